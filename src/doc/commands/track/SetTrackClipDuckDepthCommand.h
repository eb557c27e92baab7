#pragma once
// Sets how far a placement's duck lowers the next track (linear gain).
// Undoable, journalled as "SetTrackClipDuckDepth"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackClipDuckDepthValues {
    float depth = 0.5f;
};

class SetTrackClipDuckDepthCommand
    : public TrackClipPropertyCommand<SetTrackClipDuckDepthCommand, SetTrackClipDuckDepthValues> {
public:
    using Values = SetTrackClipDuckDepthValues;
    static constexpr const char *kTrackChild = "doc";
    static auto fields() { return std::make_tuple(trackcmd::field("depth", &Values::depth)); }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackClipDuckDepthCommand() = default;
    SetTrackClipDuckDepthCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, float depth)
        : TrackClipPropertyCommand(track, clip, Values{depth})
    {
    }
};
