// Cut, copy and paste of the arranger's selected clips through the box's clip ring, which
// every pane shares: each entry remembers its track, its position and its placement, so a
// paste puts the set back at the locator with its distances, crossfades and ducking.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/IArrangerHost.h"
#include "doc/actions/TrackActions.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"

#include <QObject>

#include <algorithm>
#include <climits>

namespace {

// One ring entry per selected clip that lies on a track, in selection order; with a group
// the clips also leave their tracks.
int fillRing(ClipRing &ring, const ArrangerDoc &arrangement, const ClipDocList &selected, CommandGroup *cut)
{
    ring.clear();
    for (const ref_ptr<ClipDoc> &clip : selected) {
        int k = -1;
        const int t = clip ? arrangement.findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0 || k < 0)
            continue;
        const ref_ptr<TrackDoc> track = arrangement.Track(t);
        const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, true);
        if (!copy)
            return rc::OUT_OF_MEMORY;
        ring.append(new ClipObject(ref_ptr<DocumentObject>(copy.get()), t, track->ClipLocator(k), track->clipData(k)));
        if (cut)
            RM_CHECK(cut->execute(new RemoveClipCommand(track, clip)));
    }
    return 0;
}

} // namespace

int MTArrangerControl::editCut()
{
    ClipRing *ring = _host ? _host->clipRing() : nullptr;
    if (!_doc || !_tracks || _tracks->selectedClips().isEmpty())
        return 0;
    if (!ring || !CmdMgr())
        return rc::NO_OBJECT;
    CommandGroup grp(*CmdMgr(), tr("Clips ausschneiden"));
    RM_CHECK(fillRing(*ring, *_doc, _tracks->selectedClips(), &grp));
    _tracks->forgetRemovedClips();
    return grp.end();
}

int MTArrangerControl::editCopy()
{
    ClipRing *ring = _host ? _host->clipRing() : nullptr;
    if (!_doc || !_tracks || _tracks->selectedClips().isEmpty())
        return 0;
    if (!ring)
        return rc::NO_OBJECT;
    RM_CHECK(fillRing(*ring, *_doc, _tracks->selectedClips(), nullptr));
    return 0;
}

int MTArrangerControl::editPaste()
{
    return editPaste(_tracks ? _tracks->locatorTrack() : -1);
}

int MTArrangerControl::editPaste(int baseTrack)
{
    ClipRing *ring = _host ? _host->clipRing() : nullptr;
    if (!_doc || !ring || !CmdMgr())
        return rc::NO_OBJECT;
    if (ring->isEmpty())
        return 0;
    ClipPairList pairs;
    _collectClipPairs(_doc, pairs);
    int64_t minPos = INT_MAX;
    int minTrack = INT_MAX;
    for (int i = 0; i < ring->count(); ++i)
        if (ring->clip(i)) {
            minPos = std::min<int64_t>(minPos, ring->at(i)->position());
            minTrack = std::min(minTrack, ring->at(i)->track());
        }
    if (baseTrack < 0)
        baseTrack = minTrack == INT_MAX ? 0 : minTrack;

    CommandGroup grp(*CmdMgr(), tr("Clips einfügen"));
    ClipDocList pasted;
    for (int i = 0; i < ring->count(); ++i) {
        const ClipObject *entry = ring->at(i);
        int t = baseTrack;
        if (minTrack != INT_MAX)
            t = std::clamp(entry->track(), 0, std::max(_doc->TrackCount() - 1, 0)) + baseTrack - minTrack;
        // The entries keep their vertical distances: tracks are appended until they exist.
        while (t >= _doc->TrackCount())
            RM_CHECK(grp.execute(new AddTrackCommand(_doc, _doc->TrackCount())));
        const ref_ptr<TrackDoc> track = _doc->Track(std::clamp(t, 0, _doc->TrackCount() - 1));
        const int64_t pos = std::max<int64_t>(int64_t(entry->position()) - minPos, 0) + _locator;
        const ref_ptr<ClipDoc> clip = ring->clip(i);
        if (!clip)
            continue;
        // A new copy each time: pasting twice gives two independent sets.
        const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, true);
        if (!copy)
            return rc::OUT_OF_MEMORY;
        const bool placed = entry->placement() != nullptr;
        RM_CHECK(addClip2Arrangement(track, copy, LocatorPos(std::min<int64_t>(pos, INT32_MAX)), placed, placed));
        if (placed)
            RM_CHECK(CopyTrackClipData(CmdMgr(), track, copy, entry->placement()));
        pasted.append(copy);
    }
    RM_CHECK(_setNewCrossFades(_doc, pairs, pasted));
    if (_tracks)
        _tracks->setSelectedClips(pasted, true);
    return grp.end();
}
