/*
 * Swaps the global routing of one direction for a stored copy and can put the former one back.
 * Execute saves what is installed before replacing it, and undo reinstalls that copy or removes
 * the routing if there was none. The journal carries just the new configuration, since execute
 * gathers the undo state afresh.
 */
#include "doc/setup/setDeviceStreamConfigCommand.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"

setDeviceStreamConfigCommand::setDeviceStreamConfigCommand() = default;

setDeviceStreamConfigCommand::setDeviceStreamConfigCommand(const DeviceStreamConfig &config)
{
    _exec.assign(config);
}

int setDeviceStreamConfigCommand::execute()
{
    AudioConfiguration &audio = Globals::AudioConfig();
    const bool input = _exec.isInput();
    const DeviceStreamConfig *current = audio.streamConfig(input);
    _hadConfig = current != nullptr;
    if (current) {
        _undo.assign(*current);
    } else {
        // An empty configuration still carries the direction, which undo reads from _undo to know
        // which side to clear.
        DeviceStreamConfig none(input);
        _undo.assign(none);
    }
    audio.setStreamConfig(input, &_exec);
    return rc::OK;
}

int setDeviceStreamConfigCommand::undo()
{
    Globals::AudioConfig().setStreamConfig(_undo.isInput(), _hadConfig ? &_undo : nullptr);
    return rc::OK;
}

int setDeviceStreamConfigCommand::read(XML::Element &element)
{
    DeviceStreamConfig::read(element, &_exec);
    return rc::OK;
}

int setDeviceStreamConfigCommand::write(CommandLogWriter &writer) const
{
    _exec.write(writer.output());
    return rc::OK;
}

// Only a change of the same direction: the merged command undoes one direction, so taking
// in an output change behind an input change would leave the output changed after undo.
bool setDeviceStreamConfigCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<setDeviceStreamConfigCommand *>(previous);
    if (!p || p->_exec.isInput() != _exec.isInput())
        return false;
    // The older undo state and its flag belong together: taking one without the other could
    // reinstall an empty routing or drop a real one.
    _undo.assign(p->_undo);
    _hadConfig = p->_hadConfig;
    return true;
}
