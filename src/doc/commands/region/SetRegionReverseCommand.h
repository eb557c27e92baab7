#pragma once
// Plays one region of a clip backwards or forwards. Made only by the journal reader;
// merges per clip and region.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetRegionReverseCommand final : public Command {
public:
    SetRegionReverseCommand();
    ~SetRegionReverseCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    bool value() const { return _value; }
    bool oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    bool _value = false;
    bool _old = false;
};
