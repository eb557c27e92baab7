/*
 * Reads and sets the track's record-arm flag, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackRecordCommand.h"

bool SetTrackRecordCommand::get(const TrackDoc &track) { return track.Record(); }

int SetTrackRecordCommand::set(TrackDoc &track, bool value) { return track.setRecord(value); }
