#pragma once
// Switches the microphone flag of a sequence clip. Made only by the journal reader;
// mergeable per clip. A uid that names a plain clip does not resolve.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetSequenceClipMicOnCommand final : public Command {
public:
    SetSequenceClipMicOnCommand();
    ~SetSequenceClipMicOnCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<SequenceClipDoc> &clip() const { return _clip; }
    bool value() const { return _value; }
    bool oldValue() const { return _old; }

private:
    ref_ptr<SequenceClipDoc> _clip;
    Uid _clipUid;
    bool _value = false;
    bool _old = false;
};
