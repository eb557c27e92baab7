/*
 * Renames a clip in a way that can be undone, logged and merged. The target comes either directly
 * through the constructor or through read followed by resolveUids. A run of renames of one clip
 * can shrink to the last title plus the title from before the first.
 */
#include "doc/commands/clip/SetClipTitleCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipTitleCommand::SetClipTitleCommand() = default;

SetClipTitleCommand::SetClipTitleCommand(const ref_ptr<ClipDoc> &clip, const QString &title)
    : _clip(clip), _value(title)
{
}

SetClipTitleCommand::~SetClipTitleCommand() = default;

int SetClipTitleCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Title();
    return _clip->setTitle(_value);
}

int SetClipTitleCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setTitle(_old);
}

int SetClipTitleCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("title", readXmlText, &_value)});
    return rc::OK;
}

int SetClipTitleCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeString("title", _value);
    return rc::OK;
}

int SetClipTitleCommand::resolveUids()
{
    // Overwrites _clip from the uid that only read fills, so this step belongs to commands loaded
    // from XML.
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipTitleCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipTitleCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // The document is not touched here; it already holds this command's title when both have been
    // executed.
    _old = p->_old;
    return true;
}
