#pragma once
// Sets a track's gain (linear). Undoable, journalled as "SetTrackGain"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackGainCommand : public TrackPropertyCommand<SetTrackGainCommand, float> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "gain";

    SetTrackGainCommand() = default;
    SetTrackGainCommand(const ref_ptr<TrackDoc> &track, float value) : TrackPropertyCommand(track, value) { }

    static float get(const TrackDoc &track);
    static int set(TrackDoc &track, float value);
};
