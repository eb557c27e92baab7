/*
 * Changes the vertical stretch of a clip's fade-out and restores it on undo. The value to restore
 * comes from the clip at execute time, or from an earlier command through absorb. Commands from
 * XML need read, then resolveUids, then execute.
 */
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"

SetFadeoutStretchVerCommand::SetFadeoutStretchVerCommand() = default;

SetFadeoutStretchVerCommand::SetFadeoutStretchVerCommand(const ref_ptr<ClipDoc> &clip, float stretch)
    : _clip(clip), _value(stretch)
{
}

SetFadeoutStretchVerCommand::~SetFadeoutStretchVerCommand() = default;

int SetFadeoutStretchVerCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadeout().StretchVer();
    return _clip->_setFadeoutStretchVer(_value);
}

int SetFadeoutStretchVerCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeoutStretchVer(_old);
}

int SetFadeoutStretchVerCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("stretch", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetFadeoutStretchVerCommand::write(CommandLogWriter &writer) const
{
    // Both keys have to agree with those in read for the logged command to load again.
    writer.writeObjectRef("doc", _clip.get());
    writer.writeDouble("stretch", double(_value));
    return rc::OK;
}

int SetFadeoutStretchVerCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeoutStretchVerCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeoutStretchVerCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Stretch 2 to 1.6 and then 1.6 to 1 leaves _old 2, so one undo covers both steps.
    _old = p->_old;
    return true;
}

bool SetFadeoutStretchVerCommand::independentOf(const Command *previous) const
{
    // True for any clip, because the two stretches are set and saved separately.
    if (dynamic_cast<const SetFadeoutStretchHorCommand *>(previous))
        return true;
    auto *p = dynamic_cast<const SetFadeoutStretchVerCommand *>(previous);
    // The same clip gives false, since passing over that command would skip the one absorb can
    // merge with.
    return p && p->_clip != _clip;
}
