#pragma once
// Adds a track to the arrangement: a new empty one, or a given one (a duplicate). The
// journal carries the track whole with the uids of the track and of its volume envelope
// and text markers, so a replay gives the rebuilt objects the uids that later commands of
// the journal name.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

class ArrangerDoc;
class TrackDoc;

class AddTrackCommand : public Command {
public:
    struct Info {
        ref_ptr<ArrangerDoc> arr;
        int trackIdx = 0;
    };

    // With a new empty track, which the journal's "track" element replaces.
    AddTrackCommand();
    AddTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, int index);
    AddTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, const ref_ptr<TrackDoc> &track, int index);
    ~AddTrackCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const Info &info() const { return _info; }
    const ref_ptr<TrackDoc> &track() const { return _track; }

private:
    void takeUids();

    Info _info;
    ref_ptr<TrackDoc> _track;
    Uid _trackUid;
    Uid _vmlistUid;
    Uid _tmlistUid;
    Uid _arrUid;
};
