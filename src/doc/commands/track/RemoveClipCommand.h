#pragma once
// Takes a placed clip off its track. Undo puts the very same clip back at the same
// locator, at its former place among placements sharing that locator, with every setting
// the placement had (flags, crossfade shaping, ducking).

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/track/TrackClipData.h"

#include <cstdint>
#include <memory>

class ClipDoc;
class TrackDoc;

class RemoveClipCommand : public Command {
public:
    RemoveClipCommand() = default;
    RemoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip);
    ~RemoveClipCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<TrackDoc> &track() const { return _track; }
    const ref_ptr<ClipDoc> &clip() const { return _clip; }

private:
    ref_ptr<TrackDoc> _track;
    ref_ptr<ClipDoc> _clip;
    // Undo state: what execute took off, and where and how it sat.
    ref_ptr<ClipDoc> _removed;
    ref_ptr<TrackDoc> _undoTrack;
    int32_t _locator = 0;
    int _rank = 0;
    std::unique_ptr<TrackClipData> _params;
    Uid _trackUid;
    Uid _clipUid;
};
