// The arranger controller's clip edits: moves in time and across tracks, start and end
// trims, splits at a position and duplicates, each one named undo group; and the overlap
// pairs before and after an edit, whose new members get the standard crossfade.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "doc/actions/ClipActions.h"
#include "doc/actions/TrackActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/track/MoveClipCommand.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "gui/templates/Templates.h"

#include <algorithm>

namespace {

// A step's failure, logged in the common form; the caller returns it and the group's guard
// rolls back what ran.
int editStepFailed(const char *what, int r)
{
    RM_LOG_FAILURE(what, r);
    // The code comes back unchanged, so a caller can log a failure and leave in one return
    // statement. Leaving that way skips grp.end(), which is what hands the group to its guard.
    return r;
}

bool listed(const ClipDocList &clips, const ClipDoc *clip)
{
    // Clips are matched by address, not by content: a clone of a listed clip does not count as
    // listed.
    for (int i = 0; i < clips.count(); ++i)
        if (clips.at(i).get() == clip)
            return true;
    return false;
}

} // namespace

QString MTArrangerControl::uniqueClipTitle(const QString &title, bool inPool)
{
    // Without a host there is nothing to check names against, so the title comes back as it was
    // and may repeat an existing one.
    return _host ? _host->uniqueName(title, true, true, inPool) : title;
}

// Walks the tracks in order and asks each clip for its next overlapping neighbour on the same
// track, so a clip adds at most one pair as its first member. The result is a snapshot: the edits
// take one before their first command, and _setNewCrossFades takes a second one to compare it
// with. Pairs are appended, so the caller must pass an empty list.
void MTArrangerControl::_collectClipPairs(const ref_ptr<ArrangerDoc> &arrangement, ClipPairList &pairs) const
{
    if (!arrangement)
        return;
    for (int t = 0; t < arrangement->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            const int j = track->nextOverlappingClip(clip.get(), track->ClipLocator(k));
            if (j >= 0)
                pairs.push_back({clip, track->Clip(j)});
        }
    }
}

int MTArrangerControl::_setNewCrossFades(const ref_ptr<ArrangerDoc> &arrangement, const ClipPairList &before,
                                         const ClipDocList &excluded)
{
    // Without a default crossfade template, or without the track view, new overlaps simply stay
    // without a crossfade; that counts as success, so the edit goes on.
    const QString path = templateDefaultPath(QStringLiteral(".cfade"));
    if (path.isEmpty() || !_tracks)
        return 0;
    ClipPairList now;
    _collectClipPairs(arrangement, now);
    for (const ClipPair &p : now) {
        // A pair is left out only if both of its clips are excluded; one excluded clip that
        // overlaps an outside clip still gets its crossfade. The edits here pass an empty list,
        // which leaves nothing out.
        if (listed(excluded, p.c1.get()) && listed(excluded, p.c2.get()))
            continue;
        // A pair that overlapped before the edit keeps the crossfade it has, so fades the user has
        // shaped are not overwritten by the template.
        if (std::find(before.begin(), before.end(), p) != before.end())
            continue;
        if (const int r = _tracks->setCrossFadeFromTemplate(p.c1, p.c2, path); r != 0)
            return editStepFailed("_tracks->setCrossFadeFromTemplate(c1, c2, path)", r);
    }
    return 0;
}

// Works in two passes: the first narrows diff and dt to what the whole set can do, the second
// looks each clip up again and runs one command per clip. The result is both returned and left in
// code, which a caller behind a signal can read. Clips that are null or not in the arrangement are
// passed over in the first pass but fail the second.
int MTArrangerControl::moveClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff diff, int dt,
                                 int &code)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return code = rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clips verschieben"));
    // The set moves as one block: the first of its clips to reach a limit stops all.
    int64_t d = diff;
    int t0 = dt;
    for (int i = 0; i < clips.count(); ++i) {
        int k = -1;
        const int t = clips.at(i) ? arrangement->findTrackOfClip(clips.at(i).get(), &k) : -1;
        if (t < 0)
            continue;
        const int64_t loc = arrangement->Track(t)->ClipLocator(k);
        const int64_t len = clips.at(i)->Length();
        // The shift is held so that a clip neither starts before 0 nor ends after _maxLocator.
        // With clips at 100 and 300 and a diff of -250, the first clip cuts the shift to -100 and
        // the second allows that, so they land at 0 and 200 and keep their distance.
        if (d < -loc)
            d = -loc;
        else if (d > int64_t(_maxLocator) - loc - len)
            d = int64_t(_maxLocator) - loc - len;
        if (t0 < -t)
            t0 = -t;
        else if (t0 > arrangement->TrackCount() - 1 - t)
            t0 = arrangement->TrackCount() - 1 - t;
    }
    // Nothing is left to move, for example when a clip already at 0 is dragged further left; the
    // group is closed without a command.
    if (d == 0 && t0 == 0)
        return code = grp.end();
    // The pairs have to be read before the first command runs, since afterwards an old overlap
    // could not be told from a new one.
    ClipPairList pairs;
    _collectClipPairs(arrangement, pairs);
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        // The track and index are looked up again for each clip, because a move that ran earlier
        // in this loop can have changed the order in the track's list.
        int k = -1;
        const int t = clip ? arrangement->findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0 || t + t0 < 0 || t + t0 >= arrangement->TrackCount())
            return code = editStepFailed("findTrackOfClip(clip)", rc::INVALID_ARGUMENT);
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        const int64_t loc = track->ClipLocator(k);
        code = grp.execute(new MoveClipCommand(track, clip, arrangement->Track(t + t0), int32_t(loc + d)));
        if (code != 0)
            return editStepFailed("grp.execute(new MoveClipCommand(track, clip, toTrack, loc + diff))", code);
    }
    // A broken template says so itself; the clips have moved all the same.
    (void)_setNewCrossFades(arrangement, pairs, ClipDocList());
    return code = grp.end();
}

// Trims the content first and then moves the clip by the same amount, so the audio that remains
// keeps its place in time and only the left edge travels. A clip at 1000 trimmed by 200 loses its
// first 200 samples and then starts at 1200. Unlike trimClipEnd, an entry that is null or on no
// track fails the whole edit.
int MTArrangerControl::trimClipStart(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff dIn,
                                     int &code)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return code = rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clipanfang verschieben"));
    ClipPairList pairs;
    _collectClipPairs(arrangement, pairs);
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        int k = -1;
        const int t = clip ? arrangement->findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0)
            return code = editStepFailed("findTrackOfClip(clip)", rc::INVALID_ARGUMENT);
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        const int64_t loc = track->ClipLocator(k);
        const int64_t len = clip->Length();
        if (len == 0)
            continue;
        int64_t d = dIn;
        if (d > 0) {
            // At least one sample has to remain: a clip of 500 samples trimmed by 800 is cut by
            // 499. At a length of 1 the shift becomes 0 and the move below is left out.
            d = std::min<int64_t>(d, len - 1);
            if ((code = SkipClipRegion(mgr, clip, 0, LocatorDiff(d))) != 0)
                return editStepFailed("SkipClipRegion(CmdMgr(), clip, 0, d)", code);
        } else {
            // To the left the clip can only grow by what the file holds before the first region.
            // With FirstSample() at 300, a shift of -1000 becomes -300; a clip without regions
            // gets 0 and stays as it is.
            const ClipRegion *first = clip->RegionCount() > 0 ? clip->Region(0) : nullptr;
            d = std::max<int64_t>(d, first ? -int64_t(first->FirstSample()) : 0);
            if (d != 0 && (code = trimRegionStart(mgr, clip, 0, LocatorDiff(d))) != 0)
                return editStepFailed("trimRegionStart(CmdMgr(), clip, 0, d)", code);
        }
        if (d == 0)
            continue;
        // The start has no stop at 0 here: a clip at 100 extended by 200 would begin at -100, and
        // that ends the whole edit, including the clips handled before it.
        if (loc + d < 0)
            return code = editStepFailed("MoveClipCommand(track, clip, loc + d)", rc::OUT_OF_RANGE);
        if ((code = grp.execute(new MoveClipCommand(track, clip, int32_t(loc + d)))) != 0)
            return editStepFailed("grp.execute(new MoveClipCommand(track, clip, loc + d))", code);
    }
    if ((code = _setNewCrossFades(arrangement, pairs, ClipDocList())) != 0)
        return code;
    return code = grp.end();
}

// The clip's position does not change when its end moves, so no MoveClipCommand is needed and the
// track is not looked up. Null and empty clips are passed over.
int MTArrangerControl::trimClipEnd(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff dIn,
                                   int &code)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return code = rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clipende verschieben"));
    ClipPairList pairs;
    _collectClipPairs(arrangement, pairs);
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        const int64_t len = clip ? clip->Length() : 0;
        if (len == 0)
            continue;
        int64_t d = dIn;
        if (d <= 0) {
            // The bound keeps len + d at 1 or more: with a length of 1000, a shift of -1500
            // becomes -999.
            d = std::max<int64_t>(d, 1 - len);
            if (d != 0 && (code = SkipClipRegion(mgr, clip, LocatorPos(len + d), LocatorDiff(d))) != 0)
                return editStepFailed("SkipClipRegion(CmdMgr(), clip, length + d, d)", code);
            continue;
        }
        const int last = clip->RegionCount() - 1;
        const ClipRegion *r = last >= 0 ? clip->Region(last) : nullptr;
        // The end can grow only as far as the last region's file reaches. With 48000 samples in
        // the file and a region of 30000 starting at 10000, there is room for 8000. Without a
        // region or a file the room is 0 or less, and the clip keeps its end.
        const int64_t fileLength = r && r->File() ? int64_t(r->File()->Length()) : 0;
        const int64_t room = r ? fileLength - r->FirstSample() - r->Length() : 0;
        d = std::min(d, room);
        if (d > 0 && (code = trimRegionEnd(mgr, clip, last, LocatorDiff(d))) != 0)
            return editStepFailed("trimRegionEnd(CmdMgr(), clip, last, d)", code);
    }
    if ((code = _setNewCrossFades(arrangement, pairs, ClipDocList())) != 0)
        return code;
    return code = grp.end();
}

// Each clip under pos becomes the left part and a clone of it the right part. For a clip at 1000
// with 500 samples and pos 1200, the original keeps its first 200; the clone is placed at 1200,
// loses its first 200 and ends at 1500 as before. The parts only touch, so no crossfades are
// looked for.
int MTArrangerControl::splitClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clips am Tonkopf zerschneiden"));
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        int k = -1;
        const int t = clip ? arrangement->findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0)
            continue;
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        const int64_t loc = track->ClipLocator(k);
        const int64_t len = clip->Length();
        // Both comparisons are strict: a position exactly on a clip's start or end would leave an
        // empty part, so such a clip stays whole.
        if (!(loc < pos && pos < loc + len))
            continue;
        const int64_t leftLength = pos - loc;
        // The clone has to be taken before the original is cut, while it still has the content of
        // the right part and its fade-out. Each part then loses just the fade at the cut, so that
        // the outer fades survive.
        const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, true);
        int r = SkipClipRegion(mgr, clip, LocatorPos(leftLength), LocatorDiff(len - leftLength));
        if (r != 0)
            return editStepFailed("SkipClipRegion(CmdMgr(), clip, leftLength, length - leftLength)", r);
        if ((r = grp.execute(new SetFadeoutLengthCommand(clip, 0))) != 0)
            return editStepFailed("grp.execute(new SetFadeoutLengthCommand(clip, 0))", r);
        if ((r = addClip2Arrangement(track, copy, pos, false, false)) != 0)
            return editStepFailed("addClip2Arrangement(track, copy, pos, false, false)", r);
        if ((r = SkipClipRegion(mgr, copy, 0, LocatorDiff(leftLength))) != 0)
            return editStepFailed("SkipClipRegion(CmdMgr(), copy, 0, leftLength)", r);
        if ((r = grp.execute(new SetFadeinLengthCommand(copy, 0))) != 0)
            return editStepFailed("grp.execute(new SetFadeinLengthCommand(copy, 0))", r);
        // The copy's placement may have shifted the clip's in the track's list: found anew.
        const TrackClipData *cd = track->clipData(track->indexOfClip(clip));
        if ((r = CopyTrackClipData(mgr, track, copy, cd)) != 0)
            return editStepFailed("CopyTrackClipData(CmdMgr(), track, copy, cd)", r);
    }
    return grp.end();
}

// With sameTrack a copy goes directly behind its original, otherwise to the same time on the next
// track. A clip on the last track has no next one, and that fails the whole edit instead of
// leaving out the one clip. The copies are gathered in made and selected only once the group has
// ended.
int MTArrangerControl::duplicateClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, bool sameTrack)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clips duplizieren"));
    ClipPairList pairs;
    _collectClipPairs(arrangement, pairs);
    ClipDocList made;
    for (int i = 0; i < clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = clips.at(i);
        int k = -1;
        const int t = clip ? arrangement->findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0)
            continue;
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        const int64_t loc = track->ClipLocator(k);
        int target = t;
        int64_t at = loc + clip->Length();
        if (!sameTrack) {
            target = t + 1;
            at = loc;
            if (target >= arrangement->TrackCount())
                return editStepFailed("Track(t + 1)", rc::INVALID_ARGUMENT);
        }
        if (at > _maxLocator)
            return editStepFailed("loc + length", rc::OUT_OF_RANGE);
        const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, false);
        const ref_ptr<TrackDoc> to = arrangement->Track(target);
        int r = addClip2Arrangement(to, copy, LocatorPos(at), false, false);
        if (r != 0)
            return editStepFailed("addClip2Arrangement(Track(target), copy, position, false, false)", r);
        // The index is asked for anew, because with sameTrack the copy has just been put into the
        // same list and may have shifted the original.
        if ((r = CopyTrackClipData(mgr, to, copy, track->clipData(track->indexOfClip(clip)))) != 0)
            return editStepFailed("CopyTrackClipData(CmdMgr(), Track(target), copy, cd)", r);
        made.append(copy);
    }
    if (const int r = _setNewCrossFades(arrangement, pairs, ClipDocList()); r != 0)
        return editStepFailed("_setNewCrossFades(arrangement, pairs, empty)", r);
    // A failing end (a journal that cannot be written) is the result: the duplicate may be
    // gone again, and nothing is selected then.
    const int ended = grp.end();
    if (ended != 0)
        return editStepFailed("grp.end()", ended);
    if (_tracks)
        _tracks->setSelectedClips(made, true);
    zoomToClips(made);
    return 0;
}
