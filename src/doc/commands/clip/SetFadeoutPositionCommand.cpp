/*
 * Moves the position of a clip's fade-out and can put it back. execute stores the position it
 * replaces, so undo is meaningful only after execute. The log holds the clip reference and the new
 * position, and the earlier position is found again when the loaded command runs.
 */
#include "doc/commands/clip/SetFadeoutPositionCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeoutPositionCommand::SetFadeoutPositionCommand() = default;

SetFadeoutPositionCommand::SetFadeoutPositionCommand(const ref_ptr<ClipDoc> &clip, int32_t position)
    : _clip(clip), _value(position)
{
}

SetFadeoutPositionCommand::~SetFadeoutPositionCommand() = default;

int SetFadeoutPositionCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadeout().Position();
    return _clip->_setFadeoutPosition(_value);
}

int SetFadeoutPositionCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeoutPosition(_old);
}

int SetFadeoutPositionCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("position", &_value, 0, 0)});
    return rc::OK;
}

int SetFadeoutPositionCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("position", int(_value));
    return rc::OK;
}

int SetFadeoutPositionCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeoutPositionCommand::absorb(Command *previous)
{
    // The class is final, so the cast accepts just this command type; a null previous also ends in
    // false.
    auto *p = dynamic_cast<SetFadeoutPositionCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Positions 80 to 60 and then 60 to 10 merge into _old 80 and _value 10.
    _old = p->_old;
    return true;
}
