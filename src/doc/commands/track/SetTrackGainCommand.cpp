/*
 * Reads and sets the track's gain, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackGainCommand.h"

float SetTrackGainCommand::get(const TrackDoc &track) { return track.Gain(); }

int SetTrackGainCommand::set(TrackDoc &track, float value) { return track.setGain(value); }
