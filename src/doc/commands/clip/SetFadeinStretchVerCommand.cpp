/*
 * Changes the vertical stretch of a clip's fade-in, the counterpart of the horizontal command.
 * After read the target is only a uid, so resolveUids must run before execute. Merging works on
 * one clip and one stretch: absorb takes over the earlier start value, and independentOf lets
 * commands for the other stretch or for other clips stand in between.
 */
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"

SetFadeinStretchVerCommand::SetFadeinStretchVerCommand() = default;

SetFadeinStretchVerCommand::SetFadeinStretchVerCommand(const ref_ptr<ClipDoc> &clip, float stretch)
    : _clip(clip), _value(stretch)
{
}

SetFadeinStretchVerCommand::~SetFadeinStretchVerCommand() = default;

int SetFadeinStretchVerCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadein().StretchVer();
    return _clip->_setFadeinStretchVer(_value);
}

int SetFadeinStretchVerCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeinStretchVer(_old);
}

int SetFadeinStretchVerCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("stretch", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetFadeinStretchVerCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    // Widening float to double loses nothing, so the exact stretch reaches the writer.
    writer.writeDouble("stretch", double(_value));
    return rc::OK;
}

int SetFadeinStretchVerCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeinStretchVerCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeinStretchVerCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Stretch 0.5 to 0.8 and then 0.8 to 1.2 leaves _old 0.5.
    _old = p->_old;
    return true;
}

bool SetFadeinStretchVerCommand::independentOf(const Command *previous) const
{
    // The cast needs the complete type, hence the include of the horizontal command's header.
    if (dynamic_cast<const SetFadeinStretchHorCommand *>(previous))
        return true;
    auto *p = dynamic_cast<const SetFadeinStretchVerCommand *>(previous);
    return p && p->_clip != _clip;
}
