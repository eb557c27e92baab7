#include "basic/pathutil.h"

#include <QDir>

QString normalizeDirPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

QString absoluteDirPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString slashed = path;
    // Paths from older projects and settings files use "\"; on Linux QDir would take it as
    // part of a file name.
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalizeDirPath(QDir(slashed).absolutePath());
}
