/*
 * Reads and sets the fade-in's length and both stretches together, so one undo restores the whole
 * shape.
 */
#include "doc/commands/track/SetTrackClipFadeinCommand.h"

SetTrackClipFadeinCommand::Values SetTrackClipFadeinCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    // Filled by position; without placement data the defaults stand in.
    return p ? Values{p->fadeinLen(), p->fadeinStretchHor(), p->fadeinStretchVer()} : Values{};
}

int SetTrackClipFadeinCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipFadein(index, v.length, v.stretchHor, v.stretchVer);
}
