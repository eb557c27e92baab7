/*
 * Selects the curve type of a clip's fade-in and keeps the earlier type for undo. The type travels
 * as a plain integer and is passed to the clip without a check here. Loading goes through read and
 * then resolveUids, which reports UID_UNRESOLVED when no clip is found.
 */
#include "doc/commands/clip/SetFadeinTypeCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeinTypeCommand::SetFadeinTypeCommand() = default;

SetFadeinTypeCommand::SetFadeinTypeCommand(const ref_ptr<ClipDoc> &clip, int32_t type) : _clip(clip), _value(type) {}

SetFadeinTypeCommand::~SetFadeinTypeCommand() = default;

int SetFadeinTypeCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadein().Type();
    return _clip->_setFadeinType(_value);
}

int SetFadeinTypeCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeinType(_old);
}

int SetFadeinTypeCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("type", &_value, 0, 0)});
    // Returned whatever the element contained, so a missing target shows up only in resolveUids.
    return rc::OK;
}

int SetFadeinTypeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("type", int(_value));
    return rc::OK;
}

int SetFadeinTypeCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeinTypeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeinTypeCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Type 0 to 1 and then 1 to 2 merges into a change from 0 to 2.
    _old = p->_old;
    return true;
}
