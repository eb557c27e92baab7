/*
 * Replaces a clip's text and keeps the previous text for undo. The command is filled by read,
 * bound to its clip by resolveUids, and only then executed. Both texts stay in the command, so
 * undo and a repeated execute need no outside data.
 */
#include "doc/commands/clip/SetClipTextCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipTextCommand::SetClipTextCommand() = default;

SetClipTextCommand::~SetClipTextCommand() = default;

int SetClipTextCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Must come before setText, or undo would restore the new text.
    _old = _clip->Text();
    return _clip->setText(_value);
}

int SetClipTextCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setText(_old);
}

int SetClipTextCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("text", readXmlText, &_value)});
    return rc::OK;
}

int SetClipTextCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeString("text", _value);
    return rc::OK;
}

int SetClipTextCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipTextCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipTextCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // With "a" to "b" followed by "b" to "c", undo now returns to "a".
    _old = p->_old;
    return true;
}
