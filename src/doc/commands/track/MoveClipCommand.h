#pragma once
// Moves a placed clip to another locator, on its track or onto another track, with the
// placement's settings (flags, crossfade shaping, ducking). Dragging moves every selected
// clip at every mouse step; inside the drag's group a clip's moves merge into one move
// from where it started to where it ended, reaching past the moves of the other clips.
//
// Undo puts the placement back at its former locator and at its former place among the
// placements sharing that locator, so the track's order (and its file) is as before.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

#include <cstdint>

class ClipDoc;
class TrackDoc;

class MoveClipCommand : public Command {
public:
    struct MoveInfo {
        int32_t pos = 0;
        // How many placements sharing pos came before this one (undo only).
        int rank = 0;
    };

    MoveClipCommand() = default;
    // Onto another track.
    MoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &toTrack,
                    int32_t locator);
    // Within the track.
    MoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t locator);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;
    bool independentOf(const Command *previous) const override;
    const void *mergeTarget() const override { return _clip.get(); }

    const ref_ptr<TrackDoc> &track() const { return _track; }
    const ref_ptr<TrackDoc> &toTrack() const { return _toTrack; }
    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    const MoveInfo &execInfo() const { return _execInfo; }
    const MoveInfo &undoInfo() const { return _undoInfo; }

private:
    // The placement of the clip at index on from goes to locator/rank on to, with its
    // settings; the removal from the source comes last, so a failure changes nothing.
    int transfer(TrackDoc &from, int index, TrackDoc &to, int32_t locator, int rank);

    ref_ptr<TrackDoc> _track;
    ref_ptr<TrackDoc> _toTrack;
    ref_ptr<ClipDoc> _clip;
    MoveInfo _execInfo;
    MoveInfo _undoInfo;
    Uid _trackUid;
    Uid _toTrackUid;
    Uid _clipUid;
};
