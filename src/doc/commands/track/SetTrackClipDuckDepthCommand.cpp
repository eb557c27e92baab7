/*
 * Reads and sets the duck depth at the index the base class looked up; without placement data it
 * reads as 0.5.
 */
#include "doc/commands/track/SetTrackClipDuckDepthCommand.h"

SetTrackClipDuckDepthCommand::Values SetTrackClipDuckDepthCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    return p ? Values{p->duckDepth()} : Values{};
}

int SetTrackClipDuckDepthCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipDuckDepth(index, v.depth);
}
