/*
 * Reads and sets the track's input device as a string, returning the setter's result unchanged.
 */
#include "doc/commands/track/SetTrackInputDeviceCommand.h"

QString SetTrackInputDeviceCommand::get(const TrackDoc &track) { return track.InputDevice(); }

int SetTrackInputDeviceCommand::set(TrackDoc &track, const QString &value) { return track.setInputDevice(value); }
