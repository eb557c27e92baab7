#pragma once
// Shifts every node of an envelope (volume or pan) at or after a position by a distance
// (the nodes behind an inserted or removed stretch of audio). Undo shifts them back from
// the moved start. Repeated shifts from one start merge where the summed shift does
// exactly the same.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class MoveVolumeMarkersCommand final : public Command {
public:
    MoveVolumeMarkersCommand();
    MoveVolumeMarkersCommand(const ref_ptr<VolumeMarkerList> &list, int32_t start, int32_t distance);
    ~MoveVolumeMarkersCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<VolumeMarkerList> &list() const { return _list; }
    int32_t start() const { return _start; }
    int32_t distance() const { return _distance; }

private:
    ref_ptr<VolumeMarkerList> _list;
    Uid _listUid;
    int32_t _start = 0;
    int32_t _distance = 0;
};
