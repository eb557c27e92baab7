/*
 * Reads and sets the recording input's gain, separate from the track's own gain.
 */
#include "doc/commands/track/SetTrackInputGainCommand.h"

float SetTrackInputGainCommand::get(const TrackDoc &track) { return track.InputGain(); }

int SetTrackInputGainCommand::set(TrackDoc &track, float value) { return track.setInputGain(value); }
