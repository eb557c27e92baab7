// Time ranges across every track: the parts of the clips inside a range copied to the box's
// clip ring, the range cut out of the arrangement (the gap closed or kept), and a copy of
// the arrangement holding only some clips, which the mixdowns and the clip mixer render.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/ClipActions.h"
#include "doc/actions/TrackActions.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/track/MoveClipCommand.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"

#include <algorithm>
#include <climits>

namespace {

// A placement against the range [start, end), in 64 bits so that no sum wraps.
struct Span {
    int64_t loc;
    int64_t len;
    int64_t end() const { return loc + len; }
    int64_t clampedStart(int64_t s, int64_t e) const { return std::clamp(loc, s, e); }
    int64_t clampedEnd(int64_t s, int64_t e) const { return std::clamp(end(), s, e); }
    // A clip that merely touches the range has both ends clamped to the same border and does not
    // count: loc 0, len 100 against [100, 200) compares 100 < 100. A clip of length 0 fails the
    // same way.
    bool inRange(int64_t s, int64_t e) const { return clampedStart(s, e) < clampedEnd(s, e); }
};

// An empty slot gets length 0, so it counts as inside no range.
Span spanOf(const TrackDoc &track, int k)
{
    const ref_ptr<ClipDoc> clip = track.Clip(k);
    return {track.ClipLocator(k), clip ? clip->Length() : 0};
}

// Compares object identity, so a clone of a listed clip is not listed.
bool listed(const ClipDocList &clips, const ClipDoc *clip)
{
    for (int i = 0; i < clips.count(); ++i)
        if (clips.at(i).get() == clip)
            return true;
    return false;
}

// Hands the result through unchanged, so a failure can be logged and returned in one expression.
int checked(const char *what, int r)
{
    if (r != 0)
        RM_LOG_FAILURE(what, r);
    return r;
}

// The part of a clip that lies inside [s, e), cut on a manager of its own so that nothing
// reaches the undo history or a journal. A cut side loses its fade.
int trimmedCopy(const ref_ptr<ClipDoc> &clip, const Span &span, int64_t s, int64_t e, ref_ptr<ClipDoc> &copy)
{
    // The flag false hands the copy the clip's creation time.
    copy = clip->clone(nullptr, nullptr, false);
    if (!copy)
        return checked("ClipDoc::clone", rc::OUT_OF_MEMORY);
    CommandManager priv;
    const int64_t cs = span.clampedStart(s, e);
    const int64_t ce = span.clampedEnd(s, e);
    // The tail goes first, while offsets in the copy still count from span.loc; cutting the head
    // first would shift them. A clip at 100 with length 400 against [200, 300) loses 200 from
    // offset 200, then 100 from offset 0, and 100 remain.
    if (span.end() > ce) {
        RM_CHECK(SkipClipRegion(&priv, copy, LocatorPos(ce - span.loc), LocatorDiff(span.end() - ce)));
        RM_CHECK(priv.executeCommand(new SetFadeoutLengthCommand(copy, 0)));
    }
    if (cs > span.loc) {
        RM_CHECK(SkipClipRegion(&priv, copy, 0, LocatorDiff(cs - span.loc)));
        RM_CHECK(priv.executeCommand(new SetFadeinLengthCommand(copy, 0)));
    }
    return 0;
}

} // namespace

// Reads _doc and not the arrangement passed in. A range that meets no clip succeeds and leaves the
// ring empty.
int MTArrangerControl::copyArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos start, LocatorDiff length)
{
    ClipRing *ring = _host ? _host->clipRing() : nullptr;
    if (!_doc || length <= 0)
        return rc::NO_OBJECT;
    if (!ring)
        return checked("_host->clipRing()", rc::NO_OBJECT);
    const int64_t s = start;
    const int64_t e = s + length;
    // Cleared after the checks above, so a refused call leaves the ring's earlier content in
    // place.
    ring->clear();
    for (int n = 0; n < _doc->TrackCount(); ++n) {
        const ref_ptr<TrackDoc> track = _doc->Track(n);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const Span span = spanOf(*track, k);
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            if (!clip || !span.inRange(s, e))
                continue;
            ref_ptr<ClipDoc> copy;
            RM_CHECK(trimmedCopy(clip, span, s, e, copy));
            // The entry keeps the track number and the clamped start: a clip that runs in from
            // before the range is placed at the range's start, matching its trimmed copy.
            ring->append(new ClipObject(ref_ptr<DocumentObject>(copy.get()), n, LocatorPos(span.clampedStart(s, e)),
                                        track->clipData(k)));
        }
    }
    return 0;
}

// Copies the range to the ring, then sorts each clip by its position against [s, e): before,
// behind, inside, reaching over one border, or surrounding the range. The edits share one command
// group. With adjust set, what lies behind the range moves up by its length; otherwise the gap
// stays.
int MTArrangerControl::cutArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length)
{
    // This is also the guard for the code below: it fails without a document or with a length of 0
    // or less, so _doc can be used from here on.
    RM_CHECK(copyArrangerSelection(arrangement, start, length));
    CommandManager *mgr = CmdMgr();
    if (!mgr)
        return checked("CmdMgr()", rc::NO_OBJECT);
    const bool adjust = _host && _host->settings().arrangerAdjustFollowing;
    const int64_t s = start;
    const int64_t e = s + length;
    CommandGroup grp(*mgr, tr("Bereich ausschneiden"));
    for (int t = 0; t < _doc->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        if (!track)
            continue;
        // The clips as they lay before the cut: a moved clip may change its rank on the
        // track, and must neither be visited twice nor make a neighbour be skipped.
        ClipDocList clips;
        for (int k = 0; k < track->ClipCount(); ++k)
            clips.append(track->Clip(k));
        for (const ref_ptr<ClipDoc> &clip : clips) {
            // The rank is looked up afresh because earlier moves and removals on this track may
            // have changed it.
            const int k = track->indexOfClip(clip.get());
            if (k < 0)
                continue;
            const Span span = spanOf(*track, k);
            if (span.end() <= s)
                continue;
            if (span.loc >= e) {
                // Here span.loc is at least s + length, so the moved clip cannot land before s.
                if (adjust)
                    RM_CHECK(grp.execute(new MoveClipCommand(track, clip, int32_t(span.loc - length))));
                continue;
            }
            // These are the parts sticking out before and behind the range, negative or 0 where
            // the clip does not stick out. Clip [100, 500) with range [200, 300) gives 100 and
            // 200.
            const int64_t startLength = s - span.loc;
            const int64_t endLength = span.end() - e;
            if (span.loc >= s && span.end() <= e) {
                RM_CHECK(grp.execute(new RemoveClipCommand(track, clip)));
            } else if (span.loc >= s) {
                // Only the last endLength samples stay. Clip [250, 500) with range [200, 300)
                // loses its first 50 and then starts at 200 if the gap closes, otherwise at 300.
                RM_CHECK(SkipClipRegion(mgr, clip, 0, LocatorDiff(span.len - endLength)));
                RM_CHECK(grp.execute(new SetFadeinLengthCommand(clip, 0)));
                RM_CHECK(grp.execute(new MoveClipCommand(track, clip, int32_t(adjust ? s : e))));
            } else if (span.end() <= e) {
                // The clip keeps its first startLength samples and its place, so it needs no move.
                RM_CHECK(SkipClipRegion(mgr, clip, LocatorPos(startLength), LocatorDiff(span.len - startLength)));
                RM_CHECK(grp.execute(new SetFadeoutLengthCommand(clip, 0)));
            } else if (adjust) {
                // The middle is skipped inside one clip, whose rear part thereby moves up. Both
                // outer ends survive, and so do their fades.
                RM_CHECK(SkipClipRegion(mgr, clip, LocatorPos(startLength), length));
            } else {
                RM_CHECK(splitAroundRange(track, clip, k, e, startLength, endLength));
            }
        }
    }
    if (_tracks)
        _tracks->forgetRemovedClips();
    return grp.end();
}

// Leaves a gap inside a clip: the clip itself becomes the part before the range, and a clone
// becomes the part behind it. All commands go to the manager on which the cut has its group open.
int MTArrangerControl::splitAroundRange(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int k,
                                        int64_t end, int64_t startLength, int64_t endLength)
{
    CommandManager *mgr = CmdMgr();
    // Fetched before the clone is added, because k may then name another clip.
    const TrackClipData *cd = track->clipData(k);
    const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, false);
    if (!copy)
        return checked("ClipDoc::clone", rc::OUT_OF_MEMORY);
    const int64_t len = clip->Length();
    RM_CHECK(addClip2Arrangement(track, copy, LocatorPos(end), false, false));
    // With clip [100, 500) and range [200, 300) the clip keeps its first 100, and the clone,
    // already placed at 300, skips 200 from its front and keeps the last 200.
    RM_CHECK(SkipClipRegion(mgr, clip, LocatorPos(startLength), LocatorDiff(len - startLength)));
    RM_CHECK(SkipClipRegion(mgr, copy, 0, LocatorDiff(copy->Length() - endLength)));
    RM_CHECK(CopyTrackClipData(mgr, track, copy, cd));
    RM_CHECK(mgr->executeCommand(new SetFadeoutLengthCommand(clip, 0)));
    RM_CHECK(mgr->executeCommand(new SetFadeinLengthCommand(copy, 0)));
    return 0;
}

// Clones the whole arrangement and removes what is not listed, so the remaining clips keep their
// track numbers and positions. start and end are written only on success; a null result leaves
// them as they were.
ref_ptr<ArrangerDoc> MTArrangerControl::createArrangementFromSelection(LocatorPos &start, LocatorPos &end,
                                                                      const ClipDocList &clips)
{
    if (!_doc || clips.isEmpty())
        return nullptr;
    const ref_ptr<ArrangerDoc> copy = _doc->clone();
    if (!copy)
        return nullptr;
    // The range grows from nothing: the earliest start and the latest end of the listed clips.
    int64_t first = INT_MAX;
    int64_t last = INT_MIN;
    CommandManager priv;
    for (int t = 0; t < _doc->TrackCount() && t < copy->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        const ref_ptr<TrackDoc> target = copy->Track(t);
        // Counts down so that a removal from the clone leaves the lower ranks in step with the
        // original, which is not changed.
        for (int k = track->ClipCount() - 1; k >= 0; --k) {
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            if (listed(clips, clip.get())) {
                const Span span = spanOf(*track, k);
                first = std::min(first, span.loc);
                last = std::max(last, span.end());
                continue;
            }
            if (checked("RemoveClipCommand", priv.executeCommand(new RemoveClipCommand(target, target->Clip(k)))) != 0)
                return nullptr;
        }
    }
    // True when no listed clip lies on a track, or when the listed ones span no time.
    if (first >= last)
        return nullptr;
    start = LocatorPos(first);
    // Start plus length is a 64-bit sum and may exceed what fits, so the end is capped.
    end = LocatorPos(std::min<int64_t>(last, INT_MAX));
    return copy;
}
