/*
 * Reads and sets the fade-out's length and both stretches together, so one undo restores the whole
 * shape.
 */
#include "doc/commands/track/SetTrackClipFadeoutCommand.h"

SetTrackClipFadeoutCommand::Values SetTrackClipFadeoutCommand::current(const TrackDoc &track, int index)
{
    const TrackClipData *p = track.clipData(index);
    // Filled by position; the default length is 1.0, not zero.
    return p ? Values{p->fadeoutLen(), p->fadeoutStretchHor(), p->fadeoutStretchVer()} : Values{};
}

int SetTrackClipFadeoutCommand::apply(TrackDoc &track, int index, const Values &v)
{
    return track.setClipFadeout(index, v.length, v.stretchHor, v.stretchVer);
}
