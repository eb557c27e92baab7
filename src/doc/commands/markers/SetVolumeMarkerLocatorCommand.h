#pragma once
// Moves one node of an envelope between its neighbours; the list refuses a place on or past
// a neighbour, so the node keeps its index and the index names it for merging and undo.
// Mergeable per list and node.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class SetVolumeMarkerLocatorCommand final : public Command {
public:
    SetVolumeMarkerLocatorCommand();
    SetVolumeMarkerLocatorCommand(const ref_ptr<VolumeMarkerList> &list, int idx, int32_t loc);
    ~SetVolumeMarkerLocatorCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<VolumeMarkerList> &list() const { return _list; }
    int index() const { return _idx; }
    int32_t value() const { return _value; }
    int32_t oldValue() const { return _old; }

private:
    ref_ptr<VolumeMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    int32_t _value = 0;
    int32_t _old = 0;
};
