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

QString upToBracket(const QString &section)
{
    const qsizetype bracket = section.indexOf(QLatin1Char('['));
    return (bracket < 0 ? section : section.left(bracket)).trimmed();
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

QList<DroppedFile> sectionStringEntries(const QString &text)
{
    const QString fileKey = QStringLiteral("[FILENAME]");
    const QString titleKey = QStringLiteral("[TITLE]");
    QList<DroppedFile> out;
    for (int n = 1;; ++n) {
        const QString section =
            text.section(fileKey, n, n, QString::SectionSkipEmpty | QString::SectionCaseInsensitiveSeps);
        if (section.isEmpty())
            break;
        out.append({upToBracket(section), upToBracket(text.section(titleKey, n, n))});
    }
    return out;
}

QList<DroppedFile> fileListEntries(const QString &text)
{
    const QString scheme = QStringLiteral("file://");
    QList<DroppedFile> out;
    for (int i = 0;; ++i) {
        const QString piece =
            text.section(scheme, i, i, QString::SectionSkipEmpty | QString::SectionCaseInsensitiveSeps);
        if (piece.isEmpty())
            break;
        const QUrl url(scheme + piece.trimmed());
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
