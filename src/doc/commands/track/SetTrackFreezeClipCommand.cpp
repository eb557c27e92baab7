/*
 * Reads and sets the frozen flag at the index the base class looked up; without placement data it
 * reads as false.
 */
#include "doc/commands/track/SetTrackFreezeClipCommand.h"

SetTrackFreezeClipCommand::Values SetTrackFreezeClipCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    return p ? Values{p->Frozen()} : Values{};
}

int SetTrackFreezeClipCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipFrozen(index, v.freeze);
}
