/*
 * Reads and sets the four ramp-in values as one group, so undo restores them together.
 */
#include "doc/commands/track/SetTrackClipDuckinCommand.h"

SetTrackClipDuckinCommand::Values SetTrackClipDuckinCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    // Filled by position: start, length, stretchHor, stretchVer.
    return p ? Values{p->duckinStart(), p->duckinLength(), p->duckinStretchHor(), p->duckinStretchVer()} : Values{};
}

int SetTrackClipDuckinCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipDuckin(index, v.start, v.length, v.stretchHor, v.stretchVer);
}
