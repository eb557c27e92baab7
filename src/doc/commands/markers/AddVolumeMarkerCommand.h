#pragma once
// Inserts a node into an envelope. A pan list checks the curve type through its own
// insertion. Never merged; the index the node got is kept for undo.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class AddVolumeMarkerCommand final : public Command {
public:
    AddVolumeMarkerCommand();
    AddVolumeMarkerCommand(const ref_ptr<VolumeMarkerList> &list, int32_t pos, float gain, int curveType);
    ~AddVolumeMarkerCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<VolumeMarkerList> &list() const { return _list; }
    int32_t pos() const { return _pos; }
    float gain() const { return _gain; }
    int curveType() const { return _type; }
    int newIndex() const { return _newIdx; }

private:
    ref_ptr<VolumeMarkerList> _list;
    Uid _listUid;
    int32_t _pos = 0;
    float _gain = 0.0f;
    int _type = CurveLinear;
    int _newIdx = -1;
};
