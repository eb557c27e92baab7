#pragma once
// Sets the length of one region of a clip. Mergeable per clip and region, so a trim drag
// leaves one command whose undo restores the length from before the drag.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetRegionLengthCommand final : public Command {
public:
    SetRegionLengthCommand();
    SetRegionLengthCommand(const ref_ptr<ClipDoc> &clip, int idx, int32_t length);
    ~SetRegionLengthCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    int32_t value() const { return _value; }
    int32_t oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    int32_t _value = 0;
    int32_t _old = 0;
};
