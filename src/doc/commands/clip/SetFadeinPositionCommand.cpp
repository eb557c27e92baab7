/*
 * Moves the position of a clip's fade-in and remembers the earlier position for undo. A loaded
 * command passes through read and resolveUids before execute, while a constructed one already has
 * its clip. Without a clip both execute and undo return INVALID_ARGUMENT.
 */
#include "doc/commands/clip/SetFadeinPositionCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeinPositionCommand::SetFadeinPositionCommand() = default;

SetFadeinPositionCommand::SetFadeinPositionCommand(const ref_ptr<ClipDoc> &clip, int32_t position)
    : _clip(clip), _value(position)
{
}

SetFadeinPositionCommand::~SetFadeinPositionCommand() = default;

int SetFadeinPositionCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadein().Position();
    return _clip->_setFadeinPosition(_value);
}

int SetFadeinPositionCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeinPosition(_old);
}

int SetFadeinPositionCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("position", &_value, 0, 0)});
    return rc::OK;
}

int SetFadeinPositionCommand::write(CommandLogWriter &writer) const
{
    // Logs the resolved clip and not _clipUid, which a constructed command never fills.
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("position", int(_value));
    return rc::OK;
}

int SetFadeinPositionCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeinPositionCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeinPositionCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Positions 0 to 40 and then 40 to 90 merge into _old 0 and _value 90, so one undo goes back
    // to 0.
    _old = p->_old;
    return true;
}
