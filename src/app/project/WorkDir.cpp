/*
 * Decides which files of a working directory may be deleted, by means of a hidden marker file.
 * claimWorkDir sets the marker only in a directory that was missing or empty. clearWorkDir reads
 * it to choose between removing all plain files and removing just those whose names
 * isProjectOwnFile accepts. The state lives on disk alone, so it outlasts the program run until
 * the marker is removed.
 */
#include "app/project/WorkDir.h"

#include "basic/fileutil.h"
#include "basic/log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

const char *const kWorkDirMarker = ".reelmonarch-workdir";

namespace {

QString markerPath(const QString &dir)
{
    return QDir(dir).filePath(QLatin1String(kWorkDirMarker));
}

// Hidden files are listed too, so that holdsForeignFiles notices them. Subdirectories are not
// listed, so clearing leaves them alone.
QStringList plainFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

bool claimWorkDir(const QString &dir)
{
    if (isMarkedWorkDir(dir))
        return true;
    // Has to be read before makePath, after which the directory exists in either case.
    const bool existed = QFileInfo::exists(dir);
    if (!makePath(dir))
        return false;
    // One hidden file or one subfolder is enough to refuse the marker.
    if (existed && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    QFile marker(markerPath(dir));
    return marker.open(QIODevice::WriteOnly);
}

bool isMarkedWorkDir(const QString &dir)
{
    // An empty name would otherwise stand for the current directory.
    return !dir.isEmpty() && QFileInfo(markerPath(dir)).isFile();
}

void unmarkWorkDir(const QString &dir)
{
    QFile::remove(markerPath(dir));
}

// The first two alternatives must fit the whole name, so "Project.xml.log" passes and
// "project2.xml" does not. The last one looks at the end only, so "demo.pjx" passes.
bool isProjectOwnFile(const QString &fileName)
{
    // Documents with an optional snapshot postfix, journals and journal copies.
    static const QRegularExpression own(
        QStringLiteral("^(project|arranger|clipboard|masterfx|cutter1fx|cutter2fx)"
                       "(-\\d{4}-\\d\\d-\\d\\dT\\d\\d_\\d\\d_\\d\\d)?\\.xml(\\.log)?$|"
                       "^settings\\.xml(\\.log)?$|\\.pjx$"),
        QRegularExpression::CaseInsensitiveOption);
    return own.match(fileName).hasMatch();
}

bool holdsForeignFiles(const QString &dir)
{
    for (const QString &name : plainFiles(dir))
        if (name != QLatin1String(kWorkDirMarker) && !isProjectOwnFile(name))
            return true;
    return false;
}

void clearWorkDir(const QString &dir)
{
    const bool marked = isMarkedWorkDir(dir);
    for (const QString &name : plainFiles(dir)) {
        // The marker is kept, so the directory can be cleared in the same way again.
        if (name == QLatin1String(kWorkDirMarker))
            continue;
        if (!marked && !isProjectOwnFile(name)) {
            logMessage("MT: kept \"%s\" in the working directory \"%s\" (not a file of the project)", qPrintable(name),
                       qPrintable(dir));
            continue;
        }
        QFile::remove(QDir(dir).filePath(name));
    }
}

QString withSlash(QString dir)
{
    // An empty name must not become "/", which is the root directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
