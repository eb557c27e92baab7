#pragma once
// Sets a clip's gain. Mergeable per clip: a slider drag leaves one command whose undo
// restores the gain from before the drag.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetClipGainCommand final : public Command {
public:
    SetClipGainCommand();
    SetClipGainCommand(const ref_ptr<ClipDoc> &clip, float gain);
    ~SetClipGainCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    float value() const { return _value; }
    float oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    float _value = 0.0f;
    float _old = 0.0f;
};
