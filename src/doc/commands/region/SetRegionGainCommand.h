#pragma once
// Sets the gain of one region of a clip. Made only by the journal reader; merges per clip
// and region.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetRegionGainCommand final : public Command {
public:
    SetRegionGainCommand();
    ~SetRegionGainCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    float value() const { return _value; }
    float oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    float _value = 0.0f;
    float _old = 0.0f;
};
