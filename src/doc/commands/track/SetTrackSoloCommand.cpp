/*
 * Reads and sets the track's solo flag, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackSoloCommand.h"

bool SetTrackSoloCommand::get(const TrackDoc &track) { return track.Solo(); }

int SetTrackSoloCommand::set(TrackDoc &track, bool value) { return track.setSolo(value); }
