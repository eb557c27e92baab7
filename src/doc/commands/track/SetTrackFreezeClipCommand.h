/*
 * Plugs the frozen flag into the shared placement command: execute saves what current reads and
 * then calls apply, and undo calls apply again with the saved value.
 */
#pragma once
// Freezes or unfreezes a placement's position.
// Undoable, journalled as "SetTrackFreezeClip"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackFreezeClipValues {
    bool freeze = false;
};

class SetTrackFreezeClipCommand : public TrackClipPropertyCommand<SetTrackFreezeClipCommand, SetTrackFreezeClipValues> {
public:
    using Values = SetTrackFreezeClipValues;
    // Both read and write use this name for the track's uid, so changing it would leave tracks in
    // existing journals unresolved.
    static constexpr const char *kTrackChild = "doc";
    static auto fields() { return std::make_tuple(trackcmd::field("freeze", &Values::freeze)); }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackFreezeClipCommand() = default;
    SetTrackFreezeClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, bool freeze)
        : TrackClipPropertyCommand(track, clip, Values{freeze})
    {
    }
};
