#pragma once
// Arms or disarms a track for recording. Undoable, journalled as "SetTrackRecord"; repeated changes of one track merge.

#include "doc/commands/track/TrackPropertyCommand.h"

class SetTrackRecordCommand : public TrackPropertyCommand<SetTrackRecordCommand, bool> {
public:
    static constexpr const char *kTargetChild = "doc";
    static constexpr const char *kValueChild = "record";

    SetTrackRecordCommand() = default;
    SetTrackRecordCommand(const ref_ptr<TrackDoc> &track, bool value) : TrackPropertyCommand(track, value) { }

    static bool get(const TrackDoc &track);
    static int set(TrackDoc &track, bool value);
};
