// Taking the recording so far over as a clip of its own, and deleting it, while the
// recording goes on in a new file.

#include "recording/RecordDialog.h"
#include "gui/widgets/WheelLineEdit.h"

#include "basic/Globals.h"
#include "doc/actions/MarkerActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/DataExtremaStream.h"
#include "basic/fileutil.h"
#include "recording/RecordingRules.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QDateTime createdAt(const QString &path)
{
    const QFileInfo info(path);
    // Not every file system records a creation time; the last change then stands in for it.
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

QString replaceCI(QString text, const char *placeholder, const QString &value)
{
    return text.replace(QLatin1String(placeholder), value, Qt::CaseInsensitive);
}

QString expandTimes(QString text, const QDateTime &when)
{
    // Hyphens instead of colons, because the result also goes into file names: seven minutes past
    // two in the afternoon becomes "14-07-00".
    text = replaceCI(text, "%t", when.toString(QStringLiteral("hh-mm-ss")));
    return replaceCI(text, "%d", when.toString(QStringLiteral("dd-MM-yyyy")));
}

} // namespace

int RecordDialog::regionCountLocked(const WritableClipDoc &clip)
{
    // A disk pass that holds the lock this long is stalled: the caller gives up, as when
    // the pass does not close the current file in time.
    std::unique_lock<QMutex> lock = _recorder->tryLockClip(kClipLockWaitMs);
    // -1 keeps a lock that timed out apart from an empty clip, which gives 0; callers log the
    // first and quietly return on the second.
    if (!lock.owns_lock())
        return -1;
    // The lock ends with the return, so the count is a snapshot and the disk pass may add regions
    // right after.
    return clip.RegionCount();
}

bool RecordDialog::separateRecording(int n)
{
    // n is the region count from before the split. With n = 3, a file being written must now be
    // region 4; if the clip is writing and still has 3 regions, the open file is among those to be
    // taken, and the call fails.
    bool ok = _recorder->requestUpdate(true);
    if (ok) {
        ref_ptr<WritableClipDoc> clip = _recorder->Clip();
        std::unique_lock<QMutex> lock = _recorder->lockClip();
        // The file being written must lie behind the regions that go.
        ok = clip && !(clip->isWriting() && clip->RegionCount() <= n);
    }
    if (!ok)
        LogEntry(tr("Aufnahme konnte nicht getrennt werden, bitte erneut versuchen."), true);
    return ok;
}

ref_ptr<ClipDoc> RecordDialog::takeRecording(bool toArrangement)
{
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    // The disk pass adds regions under the recorder's lock.
    const int n = clip ? regionCountLocked(*clip) : 0;
    if (n < 0)
        LogEntry(tr("Aufnahme konnte nicht getrennt werden, bitte erneut versuchen."), true);
    if (n <= 0)
        return nullptr;
    // A stopped recorder has no open file to split off. On failure nothing has been changed yet,
    // so the user can simply try again.
    if (recordState() > 1 && !separateRecording(n))
        return nullptr;
    ref_ptr<ClipDoc> take(new WritableClipDoc);
    {
        std::unique_lock<QMutex> lock = _recorder->lockClip();
        clip->clone(take, "WritableClip", true);
    }
    // The clone also holds regions begun since the count, the new open file among them. They are
    // dropped from the back, which leaves the first n in place.
    while (take->RegionCount() > n)
        take->_removeRegion(take->RegionCount() - 1);
    // A negative start position means none is set. Otherwise it moves on by the length taken, so
    // the next take follows this one.
    if (_recorder->StartPosition() >= 0)
        _recorder->setStartPosition(_recorder->StartPosition() + take->Length());
    // The files are kept, because the regions of the take still play from them.
    removeRecordedRegions(true, n);
    renameTakeFiles(take, titleEdit->text(), toArrangement);
    return take;
}

void RecordDialog::removeRecordedRegions(bool keepFiles, int n)
{
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    if (!clip)
        return;
    std::unique_lock<QMutex> lock = _recorder->lockClip();
    // The names are collected before the regions go, since afterwards the clip can no longer tell
    // them.
    QStringList files;
    if (!keepFiles) {
        for (int i = 0; i < n && i < clip->RegionCount(); ++i) {
            const QString audio = clip->Region(i)->Filename();
            // Several regions can share one audio file, which must be deleted and logged once.
            if (!files.contains(audio))
                files << audio;
            // The file with the display data goes along with its audio file, if there is one.
            const QString display = rdd::rddFileName(audio);
            if (QFileInfo::exists(display) && !files.contains(display))
                files << display;
        }
    }
    {
        // The command manager lives only for this block, so the removal cannot be undone from it
        // later.
        CommandManager once;
        // The length is read while the regions are still there, and is at least 1 so that the
        // range is not empty.
        RemoveMarkers(&once, clip, 0, std::max<LocatorDiff>(clip->Length(), 1));
    }
    if (clip->removeClosedFrontRegions(n) != 0)
        LogEntry(tr("Aufnahme konnte nicht getrennt werden, bitte erneut versuchen."), true);
    // Lets the next timer() pass rebuild the marker list.
    _markersChanged = true;
    // Deleted only after the clip has let go of the regions. A file that cannot be deleted is
    // logged and the rest still follow.
    for (const QString &file : files) {
        if (QFile::remove(file))
            LogEntry(tr("Datei %1 gelöscht.").arg(file));
        else
            LogEntry(tr("Datei %1 kann nicht gelöscht werden.").arg(file), true);
    }
}

void RecordDialog::renameTakeFiles(const ref_ptr<ClipDoc> &take, const QString &pattern, bool toArrangement)
{
    if (!take || take->RegionCount() == 0)
        return;
    // Without a host no title counts as used.
    auto used = [&](const QString &title) { return _host && _host->clipTitleUsed(title, toArrangement); };
    const QString first = take->Region(0)->Filename();
    // The title covers the whole take, so the region number and the counter become blanks, and the
    // times come from its first file.
    QString title = expandTimes(replaceCI(replaceCI(pattern, "%c", QStringLiteral(" ")), "%i", QStringLiteral(" ")),
                                createdAt(first));
    const bool taken = used(title);
    if (!taken)
        take->setTitle(title);
    // If the title is in use, the loop below gives the take the first file name that it keeps or
    // finds free.
    bool titleSet = !taken;

    std::unique_lock<QMutex> lock = _recorder->lockClip();
    for (int i = 0; i < take->RegionCount(); ++i) {
        ClipRegion *region = take->Region(i);
        const QString f = region->Filename();
        const QFileInfo info(f);
        const QString folder = info.absolutePath();
        const QString extension = info.suffix();
        // Regions count from 1 and each uses the time of its own file: "Talk %c" names the second
        // one "Talk 2".
        QString h = toSafeFileName(expandTimes(replaceCI(pattern, "%c", QString::number(i + 1)), createdAt(f)));
        const QString l = QString(h).remove(QStringLiteral("%i"), Qt::CaseInsensitive);
        const QString b = info.completeBaseName();
        // A file that already has the wanted name stays as it is. The first one must also be free
        // as a title, because it may become the title of the take.
        if (b == l && (i > 0 || !used(b))) {
            if (!titleSet) {
                take->setTitle(b);
                titleSet = true;
            }
            continue;
        }
        // Added after l was formed, so the plain name is tried first: "Talk", then "Talk (1)",
        // then "Talk (2)".
        if (!h.contains(QStringLiteral("%i"), Qt::CaseInsensitive))
            h += QStringLiteral(" (%i)");
        auto target = [&](const QString &base) { return folder + QLatin1Char('/') + base + QLatin1Char('.') + extension; };
        QString accepted;
        for (int k = 0; k < 100000; ++k) {
            const QString candidate =
                k == 0 ? l : QString(h).replace(QStringLiteral("%i"), QString::number(k), Qt::CaseInsensitive);
            // No existing file is chosen as the target, and the first region also avoids titles in
            // use.
            if (!QFileInfo::exists(target(candidate)) && !(i == 0 && used(candidate))) {
                accepted = candidate;
                break;
            }
        }
        if (!titleSet && !accepted.isEmpty()) {
            take->setTitle(accepted);
            titleSet = true;
        }
        const QString newPath = target(accepted);
        // A name made from the title stays a name inside the recording's folder.
        AudioFactory *fab = Globals::AudioFab();
        // The checks run from left to right, so the rename is tried only with a name, a target in
        // the same folder, a factory and an open file object. On failure the region keeps its old
        // file and the loop goes on.
        if (accepted.isEmpty() || !recording::liesDirectlyIn(newPath, folder) || !fab || !region->File() ||
            fab->renameAudioFile(region->File(), newPath) != 0) {
            LogEntry(tr("Datei %1 kann nicht in %2 umbenannt werden.").arg(f, newPath), true);
            continue;
        }
        LogEntry(tr("Datei %1 in %2 umbenannt.").arg(f, newPath));
    }
}

void RecordDialog::cutAndPlaceAudio()
{
    if (!_recorder)
        return;
    // Read before the take, because takeRecording() moves the start position on behind it.
    const LocatorPos start = _recorder->StartPosition();
    ref_ptr<ClipDoc> take = takeRecording(true);
    if (take)
        emit addToArrangement(take, start);
}

void RecordDialog::cutAndDropAudio()
{
    ref_ptr<ClipDoc> take = takeRecording(false);
    if (take)
        emit addToClipBoard(take, false, false);
}

void RecordDialog::closeAndPlace()
{
    // Stopping first leaves no open file, so takeRecording() needs no split.
    stop();
    hide();
    ref_ptr<ClipDoc> take = takeRecording(true);
    if (take)
        emit dropToArrangement(take);
    close();
}

void RecordDialog::deleteAudio()
{
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    const int n = clip ? regionCountLocked(*clip) : 0;
    if (n < 0)
        LogEntry(tr("Aufnahme konnte nicht getrennt werden, bitte erneut versuchen."), true);
    if (n <= 0)
        return;
    const bool recording = recordState() > 1;
    const QString text = recording ? tr("Die Aufnahme läuft noch. Soll die bisherige Aufnahme gelöscht werden?")
                                   : tr("Soll die bisherige Aufnahme gelöscht werden?");
    // Only the first button, index 0, deletes; the default is the cancel button.
    if (ask(tr("Aufnahme löschen"), text, {tr("Ja"), tr("Abbruch")}, 1) != 0)
        return;
    if (recording && !separateRecording(n))
        return;
    LocatorDiff length = 0;
    {
        std::unique_lock<QMutex> lock = _recorder->lockClip();
        // The first region that stays tells where the deleted part ends: with n = 2 and two
        // regions of 1000 each, region 2 begins at 2000. If none stays, the whole length goes.
        length = clip->RegionCount() > n ? clip->Region(n)->Locator() : clip->Length();
    }
    removeRecordedRegions(false, n);
    // Moves the start by the deleted length, measured before the removal, so that what stays keeps
    // its place in the arrangement.
    if (_recorder->StartPosition() >= 0)
        _recorder->setStartPosition(_recorder->StartPosition() + length);
}
