#pragma once
// Removes a node from an envelope (volume or pan). Undo puts back its locator, value, curve
// type and both stretches of the segment behind it: the journal names only the list and
// the index, so the undo state is the only place the removed node lives on. Never merged.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class RemoveVolumeMarkerCommand final : public Command {
public:
    RemoveVolumeMarkerCommand();
    RemoveVolumeMarkerCommand(const ref_ptr<VolumeMarkerList> &list, int idx);
    ~RemoveVolumeMarkerCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<VolumeMarkerList> &list() const { return _list; }
    int index() const { return _idx; }

private:
    ref_ptr<VolumeMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    // The removed node.
    VolumeMarker _node;
};
