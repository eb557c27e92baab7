/*
 * Sets the length of one region and returns it to the former length on undo. The clip comes from
 * the constructor or from read() followed by resolveUids(), and a missing clip makes execute() and
 * undo() fail with INVALID_ARGUMENT.
 */
#include "doc/commands/region/SetRegionLengthCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetRegionLengthCommand::SetRegionLengthCommand() = default;

SetRegionLengthCommand::SetRegionLengthCommand(const ref_ptr<ClipDoc> &clip, int idx, int32_t length)
    : _clip(clip), _idx(idx), _value(length)
{
}

SetRegionLengthCommand::~SetRegionLengthCommand() = default;

int SetRegionLengthCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    // Read again on every execution, so a redo saves the length the region has at that moment.
    _old = _clip->Region(_idx)->Length();
    return _clip->_setRegionLength(_idx, _value);
}

int SetRegionLengthCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionLength(_idx, _old);
}

int SetRegionLengthCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("length", &_value, 0, 0)});
    return rc::OK;
}

int SetRegionLengthCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("idx", _idx);
    writer.writeInt("length", int(_value));
    return rc::OK;
}

int SetRegionLengthCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionLengthCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionLengthCommand *>(previous);
    // Both clip and index must match; otherwise the old length of one region would be given to
    // another on undo.
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    // Lengths 1000 to 900 and then 900 to 700 become one change from 1000 to 700; the earlier
    // command itself is not altered.
    _old = p->_old;
    return true;
}
