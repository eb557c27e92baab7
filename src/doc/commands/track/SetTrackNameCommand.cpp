/*
 * Reads the name through Title and writes it through setName, returning that result.
 */
#include "doc/commands/track/SetTrackNameCommand.h"

QString SetTrackNameCommand::get(const TrackDoc &track) { return track.Title(); }

int SetTrackNameCommand::set(TrackDoc &track, const QString &value) { return track.setName(value); }
