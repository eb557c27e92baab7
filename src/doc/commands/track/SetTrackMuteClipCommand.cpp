/*
 * Reads and sets the mute flag of one placement, not the track; without placement data it reads as
 * false.
 */
#include "doc/commands/track/SetTrackMuteClipCommand.h"

SetTrackMuteClipCommand::Values SetTrackMuteClipCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    return p ? Values{p->Muted()} : Values{};
}

int SetTrackMuteClipCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipMuted(index, v.mute);
}
