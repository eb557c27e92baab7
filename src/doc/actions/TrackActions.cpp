/*
 * Groups edits on tracks and their clips, and calculates a track's ducked volume.
 * CopyTrackClipData and processTracks each open a CommandGroup, fill it and return what end()
 * reports. duckedTrackVolume issues no commands: it builds a new volume list, and each clip with a
 * duck master applies its curve on top of what earlier clips left there.
 */
#include "doc/actions/TrackActions.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/commands/track/TrackCommands.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <algorithm>
#include <cstdint>

int CopyTrackClipData(CommandManager *cmdmgr, const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip,
                      const TrackClipData *cd)
{
    // The six commands below are not checked one by one; a clip that is not on the track
    // would make every one of them fail and leave an empty group that reads as success.
    if (!cmdmgr || !track || !clip || !cd || track->indexOfClip(clip) < 0)
        return rc::INVALID_ARGUMENT;
    // Opened only after the checks, so a rejected call leaves no group behind.
    CommandGroup grp(*cmdmgr, QStringLiteral("Copy track clip data"));
    grp.execute(new SetTrackClipFadeinCommand(track, clip, cd->fadeinLen(), cd->fadeinStretchHor(),
                                              cd->fadeinStretchVer()));
    grp.execute(new SetTrackClipFadeoutCommand(track, clip, cd->fadeoutLen(), cd->fadeoutStretchHor(),
                                               cd->fadeoutStretchVer()));
    grp.execute(new SetDuckingTrackClipCommand(track, clip, cd->DuckMaster()));
    grp.execute(new SetTrackClipDuckDepthCommand(track, clip, cd->duckDepth()));
    grp.execute(new SetTrackClipDuckinCommand(track, clip, cd->duckinStart(), cd->duckinLength(),
                                              cd->duckinStretchHor(), cd->duckinStretchVer()));
    grp.execute(new SetTrackClipDuckoutCommand(track, clip, cd->duckoutEnd(), cd->duckoutLength(),
                                               cd->duckoutStretchHor(), cd->duckoutStretchVer()));
    return grp.end();
}

namespace {

// Inserts a node; an occupied locator hands back the node already there. -1 when the
// list refuses the locator (outside its bounds).
int nodeAt(VolumeMarkerList &list, int32_t pos, float gain, bool *inserted)
{
    // A node found at an occupied locator keeps its own gain and type; inserted tells the caller
    // so.
    const int idx = list._insertVolumeMarker(pos, gain, 0);
    *inserted = idx >= 0;
    return idx >= 0 ? idx : list.indexOfMarkerAt(pos);
}

} // namespace

ref_ptr<TmpVolumeMarkerList> duckedTrackVolume(const ref_ptr<TrackDoc> &track)
{
    ref_ptr<TmpVolumeMarkerList> result(new TmpVolumeMarkerList());
    if (!track)
        return result;
    for (int i = 0; i < track->ClipCount(); ++i) {
        const TrackClipData *p = track->clipData(i);
        if (!p || !p->DuckMaster())
            continue;
        ref_ptr<MarkerListParent> owner;
        const ref_ptr<FadeTmpVolumeMarkerList> curve = track->duckingCurve(i, owner);
        if (!curve)
            continue;
        const DuckPositions s = duckPositions(*p);
        // Sampled before this clip changes any gain. With a volume of 0.8 and a depth of 0.5 the
        // node at p2 becomes 0.4; a sample taken after the loop below could already include the
        // ducking and apply it twice.
        const float g1 = result->VolumeAt(s.p1);
        const float g2 = result->VolumeAt(s.p2);
        const float g3 = result->VolumeAt(s.p3);
        const float g4 = result->VolumeAt(s.p4);

        int first = -1, last = -1;
        result->markerRange(s.p1, s.p4 - s.p1, first, last);
        // Only gains change here, so the indexes stay valid; a first of -1 skips the loop.
        for (int k = first; k >= 0 && k <= last; ++k) {
            const VolumeMarker *node = result->Marker(k);
            result->_setVolumeMarkerGain(k, node->Gain() * curve->VolumeAt(node->Locator()));
        }

        bool inserted = false;
        // A new node at p1 holds the volume from before this clip, while one already there keeps
        // the gain it has after the loop above.
        int idx = nodeAt(*result, s.p1, g1, &inserted);
        if (idx >= 0) {
            result->_setVolumeMarkerStretchHor(idx, p->duckinStretchHor());
            result->_setVolumeMarkerStretchVer(idx, p->duckinStretchVer());
        }
        for (const auto &[pos, gain] : {std::pair{s.p2, p->duckDepth() * g2}, std::pair{s.p3, p->duckDepth() * g3}}) {
            idx = nodeAt(*result, pos, gain, &inserted);
            if (idx < 0)
                continue;
            // A node already at this place is overwritten, so it ends up with the same gain and
            // type as a new one.
            if (!inserted) {
                result->_setVolumeMarkerGain(idx, gain);
                result->_setVolumeMarkerType(idx, 0);
            }
            result->_setVolumeMarkerStretchHor(idx, p->duckoutStretchHor());
            result->_setVolumeMarkerStretchVer(idx, p->duckoutStretchVer());
        }
        // Ends the duck at the volume sampled at p4. A node already there is left as it is, so the
        // returned index is not needed.
        nodeAt(*result, s.p4, g4, &inserted);
    }
    return result;
}

// The processor is handed grp for one track at a time. The group is gone once this function
// returns, so the pointer must not be kept. An arranger without tracks just ends an empty group.
int processTracks(CommandManager *cmdmgr, const QString &groupName, const ref_ptr<ArrangerDoc> &arranger,
                  ITrackProcessor &processor)
{
    if (!cmdmgr || !arranger)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, groupName);
    for (int i = 0; i < arranger->TrackCount(); ++i)
        RM_CHECK(processor.process( &grp, arranger->Track( i ) ));
    return grp.end();
}
