/*
 * Reads and sets the track's output device as a string, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackOutputDeviceCommand.h"

QString SetTrackOutputDeviceCommand::get(const TrackDoc &track) { return track.OutputDevice(); }

int SetTrackOutputDeviceCommand::set(TrackDoc &track, const QString &value) { return track.setOutputDevice(value); }
