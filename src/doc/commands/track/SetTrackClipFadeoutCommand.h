#pragma once
// Shapes the automatic crossfade at a placement's end: the share of the overlap it takes and its curve.
// Undoable, journalled as "SetTrackClipFadeout"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackClipFadeoutValues {
    float length = 1.0f;
    float stretchHor = 0.0f;
    float stretchVer = 0.0f;
};

class SetTrackClipFadeoutCommand
    : public TrackClipPropertyCommand<SetTrackClipFadeoutCommand, SetTrackClipFadeoutValues> {
public:
    using Values = SetTrackClipFadeoutValues;
    static constexpr const char *kTrackChild = "doc";
    static auto fields()
    {
        return std::make_tuple(trackcmd::field("len", &Values::length),
                               trackcmd::field("stretchhor", &Values::stretchHor),
                               trackcmd::field("stretchver", &Values::stretchVer));
    }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackClipFadeoutCommand() = default;
    SetTrackClipFadeoutCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, float length,
                               float stretchHor, float stretchVer)
        : TrackClipPropertyCommand(track, clip, Values{length, stretchHor, stretchVer})
    {
    }
};
