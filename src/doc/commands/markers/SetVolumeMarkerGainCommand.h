#pragma once
// Sets the value of one node of an envelope (volume or pan: a pan list takes the call through its own checks).
// Mergeable per list and node: a drag of the node leaves one command whose undo restores
// the value from before the drag.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class SetVolumeMarkerGainCommand final : public Command {
public:
    SetVolumeMarkerGainCommand();
    SetVolumeMarkerGainCommand(const ref_ptr<VolumeMarkerList> &list, int idx, float gain);
    ~SetVolumeMarkerGainCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<VolumeMarkerList> &list() const { return _list; }
    int index() const { return _idx; }
    float value() const { return _value; }
    float oldValue() const { return _old; }

private:
    ref_ptr<VolumeMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    float _value = 0.0f;
    float _old = 0.0f;
};
