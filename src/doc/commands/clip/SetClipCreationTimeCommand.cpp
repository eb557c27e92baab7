/*
 * Sets a clip's creation time and remembers the earlier one for undo. The constructor cuts the new
 * time to what the journal text can hold, while a replayed command gets it from that text in read
 * and its clip from resolveUids. An invalid time is a legal value throughout and stands for an
 * empty text.
 */
#include "doc/commands/clip/SetClipCreationTimeCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Local time, whole seconds: what the journal text can carry.
QDateTime journalTime(const QDateTime &time)
{
    if (!time.isValid())
        return QDateTime();
    const QDateTime local = time.toLocalTime();
    // Drops the milliseconds: 08:51:08.734 becomes 08:51:08.000.
    return local.addMSecs(-local.time().msec());
}

} // namespace

SetClipCreationTimeCommand::SetClipCreationTimeCommand() = default;

SetClipCreationTimeCommand::SetClipCreationTimeCommand(const ref_ptr<ClipDoc> &clip, const QDateTime &time)
    : _clip(clip), _value(journalTime(time))
{
}

SetClipCreationTimeCommand::~SetClipCreationTimeCommand() = default;

int SetClipCreationTimeCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // The old time is kept as the clip had it, not cut to seconds, so undo gives back its
    // milliseconds too.
    _old = _clip->CreationTime();
    return _clip->setCreationTime(_value);
}

int SetClipCreationTimeCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setCreationTime(_old);
}

int SetClipCreationTimeCommand::read(XML::Element &element)
{
    QString text;
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("creationTime", readXmlText, &text)});
    text = text.trimmed();
    // Cleared first, so an empty text leaves an invalid time and still counts as success.
    _value = QDateTime();
    if (text.isEmpty())
        return rc::OK;
    _value = QDateTime::fromString(text, kFormat);
    return _value.isValid() ? rc::OK : rc::INVALID_ARGUMENT;
}

int SetClipCreationTimeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeString("creationTime", _value.isValid() ? _value.toString(kFormat) : QString());
    return rc::OK;
}

int SetClipCreationTimeCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipCreationTimeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipCreationTimeCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Only the old time is taken over; the newer value is already here.
    _old = p->_old;
    return true;
}
