#pragma once
// Chooses the output device a track plays to. Undoable, journalled as "SetTrackOutputDevice"; repeated changes of one
// track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackOutputDeviceCommand : public TrackPropertyCommand<SetTrackOutputDeviceCommand, QString> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "devicename";

    SetTrackOutputDeviceCommand() = default;
    SetTrackOutputDeviceCommand(const ref_ptr<TrackDoc> &track, const QString &value)
        : TrackPropertyCommand(track, value)
    {
    }

    static QString get(const TrackDoc &track);
    static int set(TrackDoc &track, const QString &value);
};
