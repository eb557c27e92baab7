/*
 * Reads and sets the four ramp-out values as one group, so undo restores them together.
 */
#include "doc/commands/track/SetTrackClipDuckoutCommand.h"

SetTrackClipDuckoutCommand::Values SetTrackClipDuckoutCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    // Filled by position, with the end first, not a start.
    return p ? Values{p->duckoutEnd(), p->duckoutLength(), p->duckoutStretchHor(), p->duckoutStretchVer()} : Values{};
}

int SetTrackClipDuckoutCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipDuckout(index, v.end, v.length, v.stretchHor, v.stretchVer);
}
