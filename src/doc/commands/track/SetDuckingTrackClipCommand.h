#pragma once
// Makes a placement a duck master (it lowers the next track) or an ordinary one.
// Undoable, journalled as "SetDuckingTrackClip"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetDuckingTrackClipValues {
    bool state = false;
};

class SetDuckingTrackClipCommand
    : public TrackClipPropertyCommand<SetDuckingTrackClipCommand, SetDuckingTrackClipValues> {
public:
    using Values = SetDuckingTrackClipValues;
    static constexpr const char *kTrackChild = "track";
    static auto fields() { return std::make_tuple(trackcmd::field("state", &Values::state)); }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetDuckingTrackClipCommand() = default;
    SetDuckingTrackClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, bool state)
        : TrackClipPropertyCommand(track, clip, Values{state})
    {
    }
};
