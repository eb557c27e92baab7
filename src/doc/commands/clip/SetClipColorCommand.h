#pragma once
// Sets a clip's colour. The journal carries the colour's packed RGB word; mergeable per
// clip, so trying colours in a picker leaves one undo step.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

#include "basic/ArgbColor.h"

class SetClipColorCommand final : public Command {
public:
    SetClipColorCommand();
    SetClipColorCommand(const ref_ptr<ClipDoc> &clip, ArgbColor color);
    ~SetClipColorCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    ArgbColor value() const { return _value; }
    ArgbColor oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    ArgbColor _value;
    ArgbColor _old;
};
