#pragma once
// Sets the curve type of a clip's fade-out. Mergeable per clip: the steps of a handle drag
// become one command whose undo restores the value from before the drag.
// A journal element without "type" sets the envelopes' default curve type.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/markers/VolumeMarker.h"

class SetFadeoutTypeCommand final : public Command {
public:
    SetFadeoutTypeCommand();
    SetFadeoutTypeCommand(const ref_ptr<ClipDoc> &clip, int32_t type);
    ~SetFadeoutTypeCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int32_t value() const { return _value; }
    int32_t oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int32_t _value = CurveLinear;
    int32_t _old = CurveLinear;
};
