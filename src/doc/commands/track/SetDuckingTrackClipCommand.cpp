/*
 * Reads and sets the duck-master flag at the index the base class looked up; without placement
 * data it reads as false.
 */
#include "doc/commands/track/SetDuckingTrackClipCommand.h"

SetDuckingTrackClipCommand::Values SetDuckingTrackClipCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    return p ? Values{p->DuckMaster()} : Values{};
}

int SetDuckingTrackClipCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipDuckMaster(index, v.state);
}
