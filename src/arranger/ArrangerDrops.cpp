// Clips dropped onto the arranger's tracks. A dropped clip is never placed itself: a new
// clip is filled from it, by bringing its audio into the project (copied or converted,
// with regions and markers carried over to the file's rate) or by cloning it. The whole
// drop is one step "Clips einfügen"; the filling runs on a private manager and leaves no
// history of its own. Pool clips the drop moves leave the pool only after it succeeded.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/IDropPool.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipColorCommand.h"
#include "doc/commands/clip/SetClipCreationTimeCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

int dropStepFailed(const char *what, int r)
{
    RM_LOG_FAILURE(what, r);
    return r;
}

// A path's last component without its last extension.
QString baseNameOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

// The file a silent placeholder stands for: the name without its ".alg".
QString withoutPlaceholder(const QString &file)
{
    return file.endsWith(QLatin1String(".alg")) ? file.left(file.size() - 4) : file;
}

// An open file of the audio factory, released however the scope ends.
class OpenedFile {
public:
    explicit OpenedFile(const QString &path)
        : _fab(Globals::AudioFab()), _file(_fab ? _fab->open(path) : nullptr)
    {
    }
    ~OpenedFile()
    {
        if (_file)
            _fab->release(_file);
    }
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;
    AudioFile *operator->() const { return _file; }
    explicit operator bool() const { return _file != nullptr; }

private:
    AudioFactory *_fab;
    AudioFile *_file;
};

} // namespace

bool MTArrangerControl::_needsImport(const ref_ptr<const ClipDoc> &source) const
{
    if (!source)
        return false;
    IDropPool *pool = _host ? _host->dropPool() : nullptr;
    const bool inProjectDir = _host && _host->settings().audioInProjectDir;
    // Exactly, as canonical paths: on Linux two names differing in case are two files.
    const QString projectDir = pool ? QDir(pool->projectDir()).canonicalPath() : QString();
    for (int i = 0; i < source->RegionCount(); ++i) {
        const ClipRegion *region = source->Region(i);
        AudioFile *file = region ? region->File() : nullptr;
        if (!file)
            continue;
        if ((file->format().flags & (1u | 4u)) != 0)
            return true;
        if (inProjectDir) {
            const QString dir = QFileInfo(region->Filename()).absoluteDir().canonicalPath();
            if (projectDir.isEmpty() || dir != projectDir)
                return true;
        }
        if (file->SampleRate() != sampleRate())
            return true;
    }
    return false;
}

int MTArrangerControl::importClip(ref_ptr<const ClipDoc> source, ref_ptr<ClipDoc> clip)
{
    IDropPool *pool = _host ? _host->dropPool() : nullptr;
    if (!source || !clip)
        return rc::NO_OBJECT;
    if (!pool)
        return dropStepFailed("_host->dropPool()", rc::NO_OBJECT);
    CommandManager mgr;
    CommandGroup grp(mgr, tr("Clip importieren"));
    QString title = source->Title();
    for (int i = 0; i < source->RegionCount(); ++i) {
        const ClipRegion *region = source->Region(i);
        const QString regionFile = region->Filename();
        const QString file = withoutPlaceholder(regionFile);
        // A title that is the file's own path or name would name the copy after the whole
        // path ("_home_..."): the copy keeps the file's base name then.
        const bool titleIsFile = title == regionFile || title == file || title == QFileInfo(file).fileName();
        QString target = titleIsFile ? baseNameOf(file) : title;
        const ref_ptr<TextMarkerList> markers(new TextMarkerList(nullptr, false));
        QDateTime created;
        int r = pool->createKnownFileInProjectDir(file, target, markers, created);
        // A cancel, and a file refused for its length, are not tried again as media.
        if (r != 0 && r != rc::COPY_CANCELLED && r != rc::OUT_OF_RANGE) {
            target = titleIsFile ? baseNameOf(file) : title;
            r = pool->importFileToProjectDir(file, target, markers, created);
        }
        if (r != 0)
            return dropStepFailed("pool->importFileToProjectDir(file, target, markers, created)", r);
        const OpenedFile copy(target);
        if (!copy)
            return dropStepFailed(qPrintable(QStringLiteral("AudioFab()->open( %1 )").arg(target)), rc::FILE_OPEN);
        if (i == 0 && titleIsFile)
            title = baseNameOf(target);
        // The region's bounds at the copy's rate; truncated as the original frames were.
        const int64_t newRate = copy->SampleRate();
        const int64_t oldRate = region->File() && region->File()->SampleRate() > 0 ? region->File()->SampleRate()
                                                                                   : source->SampleRate();
        const int64_t first = oldRate > 0 ? int64_t(region->FirstSample()) * newRate / oldRate : 0;
        const int64_t end =
            oldRate > 0 ? (int64_t(region->FirstSample()) + region->Length()) * newRate / oldRate : 0;
        const int64_t length = std::min<int64_t>(copy->Length(), end) - first;
        r = grp.execute(new AddRegionCommand(clip, i, target, int32_t(first), int32_t(std::max<int64_t>(length, 0))));
        if (r != 0)
            return dropStepFailed("grp.execute(new AddRegionCommand(clip, i, target, first, length))", r);
        if (i == 0) {
            r = grp.execute(new SetClipCreationTimeCommand(clip, created));
            if (r != 0)
                return dropStepFailed("grp.execute(new SetClipCreationTimeCommand(clip, created))", r);
        }
    }
    const ref_ptr<TextMarkerList> from = source->TextMarkers();
    const ref_ptr<TextMarkerList> to = clip->TextMarkers();
    const int64_t sourceRate = source->SampleRate();
    for (int m = 0; from && to && m < from->Count(); ++m) {
        const TextMarker *marker = from->Marker(m);
        const int64_t scaled = sourceRate > 0 ? int64_t(marker->Locator()) * clip->SampleRate() / sourceRate : 0;
        const int64_t pos = std::clamp<int64_t>(scaled, 0, std::max<int64_t>(clip->Length(), 0));
        if (const int r = grp.execute(new AddMarkerCommand(to, int32_t(pos), marker->Text())); r != 0)
            return dropStepFailed("grp.execute(new AddMarkerCommand(markers, pos, text))", r);
    }
    if (const int r = grp.execute(new SetClipTitleCommand(clip, title)); r != 0)
        return dropStepFailed("grp.execute(new SetClipTitleCommand(clip, title))", r);
    if (const int r = grp.execute(new SetClipColorCommand(clip, source->Color())); r != 0)
        return dropStepFailed("grp.execute(new SetClipColorCommand(clip, colour))", r);
    return grp.end();
}

int MTArrangerControl::noimportClip(ref_ptr<const ClipDoc> source, ref_ptr<ClipDoc> clip)
{
    if (!source || !clip)
        return rc::NO_OBJECT;
    if (!source->clone(clip, nullptr, true))
        return dropStepFailed("source->clone(clip, nullptr, true)", rc::OUT_OF_MEMORY);
    if (source->RegionCount() == 0)
        return 0;
    const QString file = source->Region(0)->Filename();
    if (source->Title() != file && source->Title() != QFileInfo(file).fileName())
        return 0;
    CommandManager mgr;
    CommandGroup grp(mgr, tr("Clip importieren"));
    if (const int r = grp.execute(new SetClipTitleCommand(clip, baseNameOf(file))); r != 0)
        return dropStepFailed("grp.execute(new SetClipTitleCommand(clip, base name))", r);
    return grp.end();
}

int MTArrangerControl::dropClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos,
                                 int track, bool sameTrack, ErrorCode &code, bool nameTakes)
{
    const ArrangerDropData *sending = _tracks ? _tracks->sendingDrop() : nullptr;
    const ClipDocList moved = sending ? sending->movedPoolClips : ClipDocList();
    return dropClips(arrangement, clips, pos, track, sameTrack, code, nameTakes, moved);
}

int MTArrangerControl::dropClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos,
                                 int track, bool sameTrack, ErrorCode &code, bool nameTakes,
                                 const ClipDocList &movedPoolClips)
{
    code = 0;
    CommandManager *mgr = CmdMgr();
    if (!arrangement || !mgr)
        return rc::NO_OBJECT;
    if (clips.isEmpty())
        return 0;
    const int tracks = arrangement->TrackCount();
    // A queued drop may name a track deleted meanwhile: nothing is placed then.
    if (track < 0 || track >= tracks || (!sameTrack && int64_t(track) + clips.count() > tracks))
        return dropStepFailed("track index and clip count within the arrangement", rc::INVALID_ARGUMENT);
    CommandGroup grp(*mgr, tr("Clips einfügen"));
    ClipPairList pairs;
    _collectClipPairs(arrangement, pairs);
    ClipDocList placed;
    for (const ref_ptr<ClipDoc> &source : clips) {
        if (!source)
            continue;
        ref_ptr<ClipDoc> clip(new ClipDoc);
        const ref_ptr<const ClipDoc> from(source.get());
        const int r = _needsImport(from) ? importClip(from, clip) : noimportClip(from, clip);
        if (r != 0)
            return dropStepFailed("importClip(source, clip) / noimportClip(source, clip)", r);
        if (const int a = addClip2Arrangement(arrangement->Track(track), clip, pos, true, true); a != 0)
            return dropStepFailed("addClip2Arrangement(Track(track), clip, pos, true, true)", a);
        if (sameTrack)
            pos = LocatorPos(std::min<int64_t>(int64_t(pos) + clip->Length(), MaximumLocatorPosition));
        else
            ++track;
        placed.append(clip);
    }
    code = _setNewCrossFades(arrangement, pairs, ClipDocList());
    if (code != 0)
        return dropStepFailed("_setNewCrossFades(arrangement, pairs, empty)", code);
    selectClips(placed, true);
    IDropPool *pool = _host ? _host->dropPool() : nullptr;
    for (const ref_ptr<ClipDoc> &clip : placed) {
        if (_host)
            if (const int r = _host->addTakesFromClip(clip); r != 0)
                RM_LOG_FAILURE("addTakesFromClip(clip)", r);
        if (!nameTakes || !pool)
            continue;
        for (int i = 0; i < clip->RegionCount(); ++i)
            if (const ref_ptr<ClipDoc> take = pool->findTakeByFile(clip->Region(i)->Filename()))
                if (const int r = pool->setClipTitle(take, clip->Title()); r != 0)
                    RM_LOG_FAILURE("setClipTitle(take, clip->Title())", r);
    }
    if (const int r = grp.end(); r != 0)
        return r;
    // Moved out of the pool only now: a failed drop keeps every pool clip.
    for (const ref_ptr<ClipDoc> &clip : movedPoolClips) {
        if (!clip || clip->isTake() || !pool)
            continue;
        if (const int r = pool->removeClipboardClip(clip); r != 0)
            RM_LOG_FAILURE("removeClipboardClip(clip)", r);
    }
    return 0;
}
