#pragma once
// Sets the gain of a track's recording input (linear). Undoable, journalled as "SetTrackInputGain"; repeated changes of
// one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackInputGainCommand : public TrackPropertyCommand<SetTrackInputGainCommand, float> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "gain";

    SetTrackInputGainCommand() = default;
    SetTrackInputGainCommand(const ref_ptr<TrackDoc> &track, float value) : TrackPropertyCommand(track, value) { }

    static float get(const TrackDoc &track);
    static int set(TrackDoc &track, float value);
};
