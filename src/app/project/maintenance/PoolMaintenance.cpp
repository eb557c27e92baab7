/*
 * Brings audio files into a project and its clip pool, and finds free titles. Changes to existing
 * clips and to the pool go through the command manager, while a clip still being built is filled
 * directly. Both pool operations stop at the first failing command and return its code without
 * taking back what was done before, so the caller has to deal with a half-finished run.
 */
#include "app/project/maintenance/PoolMaintenance.h"

#include "basic/fileutil.h"
#include "basic/log.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/track/ClipBoardDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

int ExternalAudioCopier::copy(CommandManager *mgr, const ref_ptr<ClipDoc> &clip)
{
    if (!mgr || !clip || _dir.isEmpty())
        return -945;
    for (int i = 0; i < clip->RegionCount(); ++i) {
        const ClipRegion *rg = clip->Region(i);
        const QString source = rg->Filename();
        // Besides empty names, two kinds of region are passed over: placeholders ending in ".alg",
        // and files that already lie in the project directory. A second run over the same clip
        // therefore finds nothing left to copy.
        if (source.isEmpty() || source.endsWith(QLatin1String(".alg"), Qt::CaseInsensitive) ||
            isInsideDirectory(source, _dir))
            continue;
        auto known = _copies.constFind(source);
        if (known == _copies.constEnd()) {
            const QString target = uniqueFileName(QFileInfo(source).fileName(), _dir, QStringLiteral("_%0"));
            const int r = copyFile(source, target, _progress);
            if (r != 0) {
                RM_LOG_FAILURE("copyFile( source, target, _progress )", r);
                return r;
            }
            // Remembered only after the copy succeeded, so a source that failed is tried again on
            // the next call. Later regions and clips with the same source share this target.
            known = _copies.insert(source, target);
        }
        // Only the file changes; the region keeps its first sample and length, as the copy has the
        // same content.
        const int r = mgr->executeCommand(new SetRegionFilenameCommand(clip, i, *known, rg->FirstSample(), rg->Length()));
        if (r != 0) {
            RM_LOG_FAILURE("executeCommand( new SetRegionFilenameCommand(...) )", r);
            return r;
        }
    }
    return 0;
}

int addTakesFromDirectory(CommandManager *mgr, const ref_ptr<ClipBoardDoc> &pool, const QString &dir,
                          const QStringList &filters)
{
    if (!mgr || !pool || dir.isEmpty())
        return -945;
    // Takes are compared by bare file name, with case. A take that plays "/other/kick.wav"
    // therefore also keeps "kick.wav" of this directory from being added.
    QSet<QString> takes;
    for (int i = 0; i < pool->ClipCount(); ++i) {
        const ref_ptr<ClipDoc> clip = pool->clipAt(i);
        if (!clip || !clip->isTake())
            continue;
        for (int r = 0; r < clip->RegionCount(); ++r)
            takes.insert(QFileInfo(clip->Region(r)->Filename()).fileName());
    }
    const QDir d(dir);
    int added = 0;
    for (const QString &name : d.entryList(filters, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (takes.contains(name))
            continue;
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // A file no format can open is no take; the others still come.
        if (clip->_insertRegion(0, d.absoluteFilePath(name), 0, -1) != 0)
            continue;
        clip->setTitle(QFileInfo(name).completeBaseName());
        clip->setIsTake(true);
        // The clip count is read anew for each file, so every new take goes behind the one added
        // before, and the pool receives them in name order.
        const int r = mgr->executeCommand(new AddClipboardClipCommand(pool, clip, pool->ClipCount()));
        if (r != 0)
            return r;
        ++added;
    }
    return added;
}

// With "Kick (2)" and "Kick" both taken, round brackets lead to "Kick (1)", and to "Kick (3)" if
// that is taken too. The search has no upper limit: used must return false for some counter, or
// the loop does not end.
QString uniqueTitle(const QString &title, bool roundBrackets, const std::function<bool(const QString &)> &used)
{
    if (!used(title))
        return title;
    const QString base = stripCounterSuffix(title);
    if (!used(base))
        return base;
    for (int n = 1;; ++n) {
        // Joined, not filled in: a title's own "%2" would take the counter in a second arg().
        const QString counter = QString::number(n);
        const QString candidate = roundBrackets ? base + QStringLiteral(" (") + counter + QLatin1Char(')')
                                                : base + QStringLiteral(" [") + counter + QLatin1Char(']');
        if (!used(candidate))
            return candidate;
    }
}
