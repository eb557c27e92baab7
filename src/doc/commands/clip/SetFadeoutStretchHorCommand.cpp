/*
 * Changes the horizontal stretch of a clip's fade-out, with the previous stretch kept for undo. A
 * loaded command must pass through resolveUids before execute, as read yields just a uid. absorb
 * and independentOf work as a pair: the first merges with a matching earlier command, the second
 * tells which earlier ones may be passed over.
 */
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"

SetFadeoutStretchHorCommand::SetFadeoutStretchHorCommand() = default;

SetFadeoutStretchHorCommand::SetFadeoutStretchHorCommand(const ref_ptr<ClipDoc> &clip, float stretch)
    : _clip(clip), _value(stretch)
{
}

SetFadeoutStretchHorCommand::~SetFadeoutStretchHorCommand() = default;

int SetFadeoutStretchHorCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadeout().StretchHor();
    return _clip->_setFadeoutStretchHor(_value);
}

int SetFadeoutStretchHorCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeoutStretchHor(_old);
}

int SetFadeoutStretchHorCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("stretch", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetFadeoutStretchHorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeDouble("stretch", double(_value));
    return rc::OK;
}

int SetFadeoutStretchHorCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeoutStretchHorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeoutStretchHorCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // _value stays as it is, being the newer stretch.
    _old = p->_old;
    return true;
}

bool SetFadeoutStretchHorCommand::independentOf(const Command *previous) const
{
    // Suppose the earlier commands are horizontal on clip 1, vertical on clip 1 and horizontal on
    // clip 2. For a new horizontal one on clip 1, the last two are independent and the first is
    // left for absorb.
    if (dynamic_cast<const SetFadeoutStretchVerCommand *>(previous))
        return true;
    auto *p = dynamic_cast<const SetFadeoutStretchHorCommand *>(previous);
    return p && p->_clip != _clip;
}
