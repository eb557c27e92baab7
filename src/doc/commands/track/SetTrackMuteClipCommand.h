#pragma once
// Mutes or unmutes one placement of a clip.
// Undoable, journalled as "SetTrackMuteClip"; repeated changes of one placement merge.

#include "doc/commands/track/TrackClipPropertyCommand.h"

struct SetTrackMuteClipValues {
    bool mute = false;
};

class SetTrackMuteClipCommand : public TrackClipPropertyCommand<SetTrackMuteClipCommand, SetTrackMuteClipValues> {
public:
    using Values = SetTrackMuteClipValues;
    static constexpr const char *kTrackChild = "doc";
    static auto fields() { return std::make_tuple(trackcmd::field("mute", &Values::mute)); }
    static Values current(const TrackDoc &track, int index);
    static int apply(TrackDoc &track, int index, const Values &v);

    SetTrackMuteClipCommand() = default;
    SetTrackMuteClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, bool mute)
        : TrackClipPropertyCommand(track, clip, Values{mute})
    {
    }
};
