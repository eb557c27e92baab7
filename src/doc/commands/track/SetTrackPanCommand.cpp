/*
 * Reads and sets the track's pan, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackPanCommand.h"

float SetTrackPanCommand::get(const TrackDoc &track) { return track.Pan(); }

int SetTrackPanCommand::set(TrackDoc &track, float value) { return track.setPan(value); }
