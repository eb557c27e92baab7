/*
 * Changes the length of a clip's fade-out as an undoable step. The constructor takes the clip
 * directly, whereas a command from XML gets it from resolveUids after read. The setter's result
 * code is passed on, so a refusal by the clip reaches the caller of execute or undo.
 */
#include "doc/commands/clip/SetFadeoutLengthCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeoutLengthCommand::SetFadeoutLengthCommand() = default;

SetFadeoutLengthCommand::SetFadeoutLengthCommand(const ref_ptr<ClipDoc> &clip, int32_t length)
    : _clip(clip), _value(length)
{
}

SetFadeoutLengthCommand::~SetFadeoutLengthCommand() = default;

int SetFadeoutLengthCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Read from the fade-out before it changes; this is the only record undo has.
    _old = _clip->Fadeout().Length();
    return _clip->_setFadeoutLength(_value);
}

int SetFadeoutLengthCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeoutLength(_old);
}

int SetFadeoutLengthCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("length", &_value, 0, 0)});
    return rc::OK;
}

int SetFadeoutLengthCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("length", int(_value));
    return rc::OK;
}

int SetFadeoutLengthCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeoutLengthCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeoutLengthCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Lengths 300 to 250 and then 250 to 100 merge into _old 300 and _value 100.
    _old = p->_old;
    return true;
}
