#pragma once
// Sets the crossfade from one region of a clip into the next: the frames before the
// boundary ("outlen", the left length), the frames after it ("inlen", the right length)
// and the shape. Mergeable per clip and region: a crossfade drag leaves one command whose
// undo restores the whole crossfade from before the drag.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/clip/XFadeDoc.h"

class SetRegionXFadeCommand final : public Command {
public:
    SetRegionXFadeCommand();
    SetRegionXFadeCommand(const ref_ptr<ClipDoc> &clip, int idx, int32_t outlen, int32_t inlen, double equalPower,
                          double steep, double offCenter);
    ~SetRegionXFadeCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    const XFadeDoc &value() const { return _value; }
    const XFadeDoc &oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    XFadeDoc _value; // left length = outlen, right length = inlen
    XFadeDoc _old;
};
