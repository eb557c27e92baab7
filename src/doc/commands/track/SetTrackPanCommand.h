#pragma once
// Sets a track's pan. Undoable, journalled as "SetTrackPan"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackPanCommand : public TrackPropertyCommand<SetTrackPanCommand, float> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "pan";

    SetTrackPanCommand() = default;
    SetTrackPanCommand(const ref_ptr<TrackDoc> &track, float value) : TrackPropertyCommand(track, value) { }

    static float get(const TrackDoc &track);
    static int set(TrackDoc &track, float value);
};
