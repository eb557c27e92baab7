#pragma once
// Takes a track out of the arrangement. The command holds the very track object while
// it is out, so undo brings it back whole (placements, envelopes, settings, uid) at its
// former index.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

class ArrangerDoc;
class TrackDoc;

class RemoveTrackCommand : public Command {
public:
    RemoveTrackCommand();
    RemoveTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, int index);
    ~RemoveTrackCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ArrangerDoc> &arrangement() const { return _arr; }
    int index() const { return _index; }

private:
    ref_ptr<ArrangerDoc> _arr;
    int _index = 0;
    ref_ptr<TrackDoc> _removed;
    Uid _arrUid;
};
