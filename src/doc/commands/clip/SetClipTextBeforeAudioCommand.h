#pragma once
// Sets whether a clip's text is read before its audio. Made only by the journal reader;
// mergeable per clip.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetClipTextBeforeAudioCommand final : public Command {
public:
    SetClipTextBeforeAudioCommand();
    ~SetClipTextBeforeAudioCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    bool value() const { return _value; }
    bool oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    bool _value = false;
    bool _old = false;
};
