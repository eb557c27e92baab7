#pragma once
// Sets the ramp into a placement's duck: where it starts relative to the clip, its length in samples and its curve.
// Undoable, journalled as "SetTrackClipDuckin"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackClipDuckinValues {
    int32_t start = 0;
    int32_t length = 0;
    float stretchHor = 0.0f;
    float stretchVer = 0.0f;
};

class SetTrackClipDuckinCommand : public TrackClipPropertyCommand<SetTrackClipDuckinCommand, SetTrackClipDuckinValues> {
public:
    using Values = SetTrackClipDuckinValues;
    static constexpr const char *kTrackChild = "doc";
    static auto fields()
    {
        return std::make_tuple(trackcmd::field("start", &Values::start), trackcmd::field("len", &Values::length),
                               trackcmd::field("stretchhor", &Values::stretchHor),
                               trackcmd::field("stretchver", &Values::stretchVer));
    }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackClipDuckinCommand() = default;
    SetTrackClipDuckinCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t start,
                              int32_t length, float stretchHor, float stretchVer)
        : TrackClipPropertyCommand(track, clip, Values{start, length, stretchHor, stretchVer})
    {
    }
};
