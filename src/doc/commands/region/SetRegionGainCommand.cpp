/*
 * Sets the gain of one region and keeps the gain it replaces for undo. read() stores the uid of
 * the clip, resolveUids() finds the clip, and execute() then reads the current gain before setting
 * the new one.
 */
#include "doc/commands/region/SetRegionGainCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetRegionGainCommand::SetRegionGainCommand() = default;

SetRegionGainCommand::~SetRegionGainCommand() = default;

int SetRegionGainCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _clip->Region(_idx)->Gain();
    return _clip->_setRegionGain(_idx, _value);
}

int SetRegionGainCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionGain(_idx, _old);
}

int SetRegionGainCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("gain", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetRegionGainCommand::write(CommandLogWriter &writer) const
{
    // The clip goes under "doc", the name read() looks for, not under "clip" as in the length and
    // file commands.
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("idx", _idx);
    writer.writeDouble("gain", double(_value));
    return rc::OK;
}

int SetRegionGainCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionGainCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionGainCommand *>(previous);
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    // After 1.0 to 0.8 and then 0.8 to 0.5, this command holds 0.5 with an old gain of 1.0, so
    // undo skips the step at 0.8.
    _old = p->_old;
    return true;
}
