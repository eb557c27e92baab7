#pragma once
// Sets the vertical stretch of the segment behind one envelope node. Made only by the
// journal reader; mergeable per list and node.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarkerList.h"

class SetVolumeMarkerStretchVerCommand final : public Command {
public:
    SetVolumeMarkerStretchVerCommand();
    ~SetVolumeMarkerStretchVerCommand() override;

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
