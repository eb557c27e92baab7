#pragma once
// Shifts every text marker at or after a position by a distance (the markers behind an
// inserted or removed stretch of audio). Undo shifts them back from the moved start.
// Repeated shifts from one start merge where the summed shift does exactly the same.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

class MoveMarkersCommand final : public Command {
public:
    MoveMarkersCommand();
    MoveMarkersCommand(const ref_ptr<TextMarkerList> &list, int32_t start, int32_t distance);
    ~MoveMarkersCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int32_t start() const { return _start; }
    int32_t distance() const { return _distance; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int32_t _start = 0;
    int32_t _distance = 0;
};
