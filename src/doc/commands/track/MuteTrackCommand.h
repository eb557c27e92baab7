#pragma once
// Mutes or unmutes a track. Undoable, journalled as "MuteTrack"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class MuteTrackCommand : public TrackPropertyCommand<MuteTrackCommand, bool> {
public:
    static constexpr const char *kTargetChild = "track";
    static constexpr const char *kValueChild = "mute";

    MuteTrackCommand() = default;
    MuteTrackCommand(const ref_ptr<TrackDoc> &track, bool value) : TrackPropertyCommand(track, value) { }

    static bool get(const TrackDoc &track);
    static int set(TrackDoc &track, bool value);
};
