#include "arranger/DropDecode.h"

#include "basic/singlefile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

bool payloadOf(const QMimeData *mime, const QString &format, QString &text)
{
    if (!mime || !mime->hasFormat(format))
        return false;
    const QByteArray bytes = mime->data(format);
    if (bytes.size() > kMaxDropPayload)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

QString upToBracket(QStringView section)
{
    const qsizetype bracket = section.indexOf(QLatin1Char('['));
    return (bracket < 0 ? section : section.left(bracket)).trimmed().toString();
}

} // namespace

QString sectionStringFormat()
{
    return QStringLiteral("DigasSectionString");
}

bool hasSectionString(const QMimeData *mime)
{
    return mime && mime->hasFormat(sectionStringFormat());
}

bool hasDropText(const QMimeData *mime)
{
    return mime && (mime->hasText() || mime->hasUrls());
}

bool sectionStringText(const QMimeData *mime, QString &text)
{
    return payloadOf(mime, sectionStringFormat(), text);
}

bool dropText(const QMimeData *mime, QString &text)
{
    if (!mime)
        return false;
    // File managers send the list as "text/uri-list"; a plain text drag has "text/plain".
    if (mime->hasFormat(QStringLiteral("text/uri-list")))
        return payloadOf(mime, QStringLiteral("text/uri-list"), text);
    if (mime->hasFormat(QStringLiteral("text/plain")))
        return payloadOf(mime, QStringLiteral("text/plain"), text);
    if (!mime->hasText())
        return false;
    text = mime->text();
    return text.size() <= kMaxDropPayload;
}

// Each key splits the text once, so a list of thousands of entries costs what reading it
// once costs: the n-th section of a key is the n-th piece of its one split.
QList<DroppedFile> sectionStringEntries(const QString &text)
{
    const QList<QStringView> files =
        QStringView(text).split(u"[FILENAME]", Qt::KeepEmptyParts, Qt::CaseInsensitive);
    const QList<QStringView> titles = QStringView(text).split(u"[TITLE]", Qt::KeepEmptyParts, Qt::CaseSensitive);
    QList<DroppedFile> out;
    // Empty file sections do not count; section 0 is what precedes the first entry.
    qsizetype n = 0;
    for (const QStringView file : files) {
        if (file.isEmpty())
            continue;
        if (n > 0)
            out.append({upToBracket(file), upToBracket(n < titles.size() ? titles[n] : QStringView())});
        ++n;
    }
    return out;
}

QList<DroppedFile> fileListEntries(const QString &text)
{
    const QString scheme = QStringLiteral("file://");
    QList<DroppedFile> out;
    for (const QStringView piece : QStringView(text).split(scheme, Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const QUrl url(scheme + piece.trimmed().toString());
        if (!url.isValid() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
            continue;
        const QString decoded = url.path(QUrl::FullyDecoded);
        if (decoded.isEmpty())
            continue;
        const QString path = QDir::cleanPath(decoded);
        out.append({path, QFileInfo(path).completeBaseName()});
    }
    return out;
}

bool isDroppableFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo follows links: a link to a device is no regular file either.
    return info.isFile() && info.isReadable();
}

bool isPackedProjectEntry(const DroppedFile &entry)
{
    return isDroppableFile(entry.file) && isDavdWave(entry.file);
}
