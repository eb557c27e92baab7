/*
 * Compiles a translation source by running Qt's lrelease as a child process. compileTranslation
 * decides by file times whether that is needed; convertTranslation checks both paths first, so
 * that a failure can be blamed on the source or the target.
 */
#include "app/shell/start/Translations.h"

#include "basic/resultcodes.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

int convertTranslation(const QString &source, const QString &target)
{
    // Opened only to prove that the source is readable.
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly))
        return rc::FILE_OPEN;
    src.close();
    if (target.isEmpty())
        return rc::FILE_WRITE;
    const QFileInfo out(target);
    // A new target needs a writable folder, an existing one must be writable itself.
    if (out.exists() ? !out.isWritable() : !QFileInfo(out.absolutePath()).isWritable())
        return rc::FILE_WRITE;
    // Called without a shell: paths with blanks or quotes reach lrelease as they are.
    QProcess lrelease;
    lrelease.start(QStringLiteral("/usr/lib/qt6/bin/lrelease"),
                   {QStringLiteral("-silent"), QStringLiteral("-nounfinished"), source, QStringLiteral("-qm"), target});
    if (!lrelease.waitForFinished(60000) || lrelease.exitStatus() != QProcess::NormalExit)
        return rc::FILE_WRITE;
    // The target was writable, so a refusal means lrelease could not read the source.
    if (lrelease.exitCode() != 0)
        return rc::FILE_OPEN;
    return QFileInfo::exists(target) ? 0 : rc::FILE_WRITE;
}

int compileTranslation(const QString &tsPath)
{
    const QFileInfo source(tsPath);
    if (!source.exists())
        return rc::FILE_OPEN;
    // Only the last suffix is replaced: "app.de.ts" becomes "app.de.qm".
    const QString target = source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".qm");
    const QFileInfo compiled(target);
    // Equal times count as outdated and compile again.
    if (compiled.exists() && source.lastModified() < compiled.lastModified())
        return 0;
    return convertTranslation(tsPath, target);
}

