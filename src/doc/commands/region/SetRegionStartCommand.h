#pragma once
// Sets the first sample of the file that one region of a clip begins with. Made only by
// the journal reader; merges per clip and region like the other region setters.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetRegionStartCommand final : public Command {
public:
    SetRegionStartCommand();
    ~SetRegionStartCommand() override;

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
