#pragma once
// What a drop of files brings, read from its payload without opening anything but regular
// files: database entry lists ("DigasSectionString", a "[FILENAME]" and a "[TITLE]" key per
// entry) and plain-text lists of "file://" URIs (desktops and file managers, also as
// "text/uri-list"). The arranger view makes clips of the entries, the clip pool list queues
// them for its controller.

#include <QList>
#include <QString>

class QMimeData;

struct DroppedFile {
    QString file;
    QString title;
};

// Payloads above this many bytes are refused: nobody drags a list that long. The views read
// a drag's payload once, when it enters, and keep what it brought until it leaves or drops.
constexpr qsizetype kMaxDropPayload = 1 << 20;

QString sectionStringFormat();
bool hasSectionString(const QMimeData *mime);
// Whether the drag carries a text or a URI list at all.
bool hasDropText(const QMimeData *mime);
// The payload's text, read as UTF-8 (invalid bytes become U+FFFD, which matches no file);
// false when the payload is missing or too large.
bool sectionStringText(const QMimeData *mime, QString &text);
bool dropText(const QMimeData *mime, QString &text);

// The entries of a database entry list: the n-th "[FILENAME]" section (n from 1, empty
// sections not counted, the key in any case) with the n-th "[TITLE]" section (empty ones
// counted, the key exactly so), each up to its first "[" and trimmed. Linear in the text.
QList<DroppedFile> sectionStringEntries(const QString &text);
// The files of a URI list: every "file://" piece (in any case), trimmed, read as a URL;
// the decoded, cleaned path and the file's name up to its last dot. Pieces with a host
// other than "localhost" and pieces without a path give no entry. Linear in the text.
QList<DroppedFile> fileListEntries(const QString &text);

// A regular file that can be read: the decoding opens nothing else (a directory, a device
// or a FIFO named in a payload must not block or hang the drag).
bool isDroppableFile(const QString &path);
// A single-file packed project among the entries (only regular files are looked at).
bool isPackedProjectEntry(const DroppedFile &entry);
