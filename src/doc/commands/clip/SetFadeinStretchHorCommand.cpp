/*
 * Changes the horizontal stretch of a clip's fade-in with undo, logging and merging. execute saves
 * the current stretch and sets the new one; undo sets the saved one. absorb joins this command to
 * an earlier one for the same clip, and independentOf names the earlier commands whose order
 * relative to this one does not matter.
 */
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"

SetFadeinStretchHorCommand::SetFadeinStretchHorCommand() = default;

SetFadeinStretchHorCommand::SetFadeinStretchHorCommand(const ref_ptr<ClipDoc> &clip, float stretch)
    : _clip(clip), _value(stretch)
{
}

SetFadeinStretchHorCommand::~SetFadeinStretchHorCommand() = default;

int SetFadeinStretchHorCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadein().StretchHor();
    return _clip->_setFadeinStretchHor(_value);
}

int SetFadeinStretchHorCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeinStretchHor(_old);
}

int SetFadeinStretchHorCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("stretch", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetFadeinStretchHorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeDouble("stretch", double(_value));
    return rc::OK;
}

int SetFadeinStretchHorCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeinStretchHorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeinStretchHorCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Stretch 1 to 1.5 and then 1.5 to 2 leaves _old 1 and _value 2.
    _old = p->_old;
    return true;
}

bool SetFadeinStretchHorCommand::independentOf(const Command *previous) const
{
    // The clip is not compared here, since the vertical stretch is a separate value even on the
    // same clip.
    if (dynamic_cast<const SetFadeinStretchVerCommand *>(previous))
        return true;
    auto *p = dynamic_cast<const SetFadeinStretchHorCommand *>(previous);
    // False for the same clip, where absorb applies instead, and for unrelated command types or
    // null.
    return p && p->_clip != _clip;
}
