#pragma once
// Switches a track's ducking flag. Journals of older projects carry it; the arranger of
// this program does not make it, but replays it as any other edit.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

class TrackDoc;

class SetDuckingTrackCommand : public Command {
public:
    SetDuckingTrackCommand();
    SetDuckingTrackCommand(const ref_ptr<TrackDoc> &track, bool state);
    ~SetDuckingTrackCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<TrackDoc> &track() const { return _track; }
    bool state() const { return _state; }

private:
    ref_ptr<TrackDoc> _track;
    bool _state = false;
    bool _old = false;
    Uid _trackUid;
};
