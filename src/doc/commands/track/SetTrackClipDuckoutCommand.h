#pragma once
// Sets the ramp out of a placement's duck: where it ends relative to the clip's end, its length in samples and its
// curve. Undoable, journalled as "SetTrackClipDuckout"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackClipDuckoutValues {
    int32_t end = 0;
    int32_t length = 0;
    float stretchHor = 0.0f;
    float stretchVer = 0.0f;
};

class SetTrackClipDuckoutCommand
    : public TrackClipPropertyCommand<SetTrackClipDuckoutCommand, SetTrackClipDuckoutValues> {
public:
    using Values = SetTrackClipDuckoutValues;
    static constexpr const char *kTrackChild = "doc";
    static auto fields()
    {
        return std::make_tuple(trackcmd::field("end", &Values::end), trackcmd::field("len", &Values::length),
                               trackcmd::field("stretchhor", &Values::stretchHor),
                               trackcmd::field("stretchver", &Values::stretchVer));
    }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackClipDuckoutCommand() = default;
    SetTrackClipDuckoutCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t end,
                               int32_t length, float stretchHor, float stretchVer)
        : TrackClipPropertyCommand(track, clip, Values{end, length, stretchHor, stretchVer})
    {
    }
};
