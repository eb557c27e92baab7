/*
 * Switches the reverse flag of one region of a clip and can switch it back. read() fills in the
 * uid, index and flag, resolveUids() finds the clip by that uid, and only then can execute() pass
 * its checks. The flag found by execute() is what undo() writes back, unless absorb() has replaced
 * it with the one from an earlier command.
 */
#include "doc/commands/region/SetRegionReverseCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetRegionReverseCommand::SetRegionReverseCommand() = default;

SetRegionReverseCommand::~SetRegionReverseCommand() = default;

int SetRegionReverseCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _clip->Region(_idx)->Reverse();
    return _clip->_setRegionReverse(_idx, _value);
}

int SetRegionReverseCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionReverse(_idx, _old);
}

int SetRegionReverseCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("Reverse", &_value)});
    return rc::OK;
}

int SetRegionReverseCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("idx", _idx);
    writer.writeUInt("Reverse", _value ? 1u : 0u);
    return rc::OK;
}

int SetRegionReverseCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionReverseCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionReverseCommand *>(previous);
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    // Turning a region on and then off again merges into value false with old value false, so
    // undoing the merged command leaves the flag off.
    _old = p->_old;
    return true;
}
