/*
 * Moves a region's file reference into and out of the journal and keeps placeholder files long
 * enough for undo. Writing shortens a path inside the project directory to a relative name, and
 * reading reverses that against whichever project is open then. Without an open project, names
 * pass through unchanged both ways.
 */
#include "doc/clip/RegionExecInfo.h"

#include "basic/Globals.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QFileInfo>

void RegionExecInfo::write(CommandLogWriter &writer) const
{
    writer.writeString("filename", journalFileName(filename));
    writer.writeInt("firstsample", int(firstsample));
    writer.writeInt("length", int(length));
}

void RegionExecInfo::read(XML::Element &element, const char *uidName, Uid *uid, int *idx)
{
    // The locals start at 0, so a missing child gives 0; an absent length does not mean "to the
    // end of the file".
    int first = 0;
    int len = 0;
    element.Process({XML::Handler(uidName, readXmlUid, uid), XML::Handler("idx", idx, 0, 0),
                     XML::Handler("filename", readXmlText, &filename), XML::Handler("firstsample", &first, 0, 0),
                     XML::Handler("length", &len, 0, 0)});
    firstsample = first;
    length = len;
    filename = resolveJournalFileName(filename);
}

QString journalFileName(const QString &path)
{
    const QString dir = currentProjectDir();
    if (dir.isEmpty() || path.isEmpty() || !isInsideDirectory(path, dir))
        return path;
    // Both sides resolved, so a project reached through a symbolic link still gives a
    // name relative to the directory, never a path with a leading separator.
    const QString resolved = resolvedPath(path);
    QString base = resolvedPath(dir);
    // The closing separator makes the prefix test stop at a directory boundary: "/p/song" must not
    // match "/p/song2/a.wav", while "/p/song/a.wav" gives "a.wav".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return resolved.startsWith(base) ? resolved.mid(base.size()) : path;
}

QString resolveJournalFileName(const QString &name)
{
    const QString dir = currentProjectDir();
    if (dir.isEmpty() || name.isEmpty())
        return name;
    QString base = dir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QFileInfo info(name);
    if (info.isRelative())
        return base + name;
    // An existing absolute path wins over a file of the same name in the project directory.
    if (info.exists())
        return name;
    const QFileInfo inDir(base + info.fileName());
    return inDir.exists() ? inDir.absoluteFilePath() : name;
}

void holdPlaceholder(AudioFileHandle &hold, const QString &filename, int32_t firstsample, int32_t length)
{
    AudioFactory *fab = Globals::AudioFab();
    // Opening every file an undo names would cost a file handle each; placeholders are
    // known by their suffix.
    if (!fab || firstsample < 0 || length < 0 || !filename.endsWith(QLatin1String(".alg"), Qt::CaseInsensitive))
        return;
    // hold takes over the use from openEx, so the caller has to keep it alive until the region has
    // opened the file itself.
    hold.reset(fab->openEx(filename, true, true));
    auto *alg = dynamic_cast<AlgFile *>(hold.get());
    const int64_t end = int64_t(firstsample) + length;
    if (alg && end <= INT32_MAX)
        alg->growLength(LocatorDiff(end));
}
