#pragma once
// Switches a track's solo. Undoable, journalled as "SetTrackSolo"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackSoloCommand : public TrackPropertyCommand<SetTrackSoloCommand, bool> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "solo";

    SetTrackSoloCommand() = default;
    SetTrackSoloCommand(const ref_ptr<TrackDoc> &track, bool value) : TrackPropertyCommand(track, value) { }

    static bool get(const TrackDoc &track);
    static int set(TrackDoc &track, bool value);
};
