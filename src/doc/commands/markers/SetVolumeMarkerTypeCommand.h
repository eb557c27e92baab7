#pragma once
// Sets the curve type of one node of an envelope (volume or pan: a pan list takes the call through its own checks).
// Mergeable per list and node. A journal element without "type" sets the envelopes'
// default curve type.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class SetVolumeMarkerTypeCommand final : public Command {
public:
    SetVolumeMarkerTypeCommand();
    SetVolumeMarkerTypeCommand(const ref_ptr<VolumeMarkerList> &list, int idx, int32_t type);
    ~SetVolumeMarkerTypeCommand() override;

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
    int32_t _value = CurveLinear;
    int32_t _old = CurveLinear;
};
