#pragma once
// Chooses the input device a track records from. Undoable, journalled as "SetTrackInputDevice"; repeated changes of one
// track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackInputDeviceCommand : public TrackPropertyCommand<SetTrackInputDeviceCommand, QString> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "devicename";

    SetTrackInputDeviceCommand() = default;
    SetTrackInputDeviceCommand(const ref_ptr<TrackDoc> &track, const QString &value)
        : TrackPropertyCommand(track, value)
    {
    }

    static QString get(const TrackDoc &track);
    static int set(TrackDoc &track, const QString &value);
};
