#pragma once
// Places a clip on a track at a locator. The journal carries the clip whole, so a replay
// builds the very clip (with its uid) that later commands name.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

#include <cstdint>

class ClipDoc;
class TrackDoc;

class AddClipCommand : public Command {
public:
    AddClipCommand() = default;
    AddClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t locator);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<TrackDoc> &track() const { return _track; }
    int32_t locator() const { return _locator; }
    // The clip waiting to be added (before execute and after undo), else the one placed.
    ref_ptr<ClipDoc> clip() const { return _clip ? _clip : _placedClip; }

private:
    ref_ptr<TrackDoc> _track;
    // Held only while the clip is off the track; once placed, the track holds it.
    ref_ptr<ClipDoc> _clip;
    int32_t _locator = 0;
    ref_ptr<TrackDoc> _placedTrack;
    ref_ptr<ClipDoc> _placedClip;
    Uid _trackUid;
};
