/*
 * Reads and sets a track's mute state for the TrackPropertyCommand base.
 */
#include "doc/commands/track/MuteTrackCommand.h"

bool MuteTrackCommand::get(const TrackDoc &track) { return track.Muted(); }

int MuteTrackCommand::set(TrackDoc &track, bool value) { return track.setMute(value); }
