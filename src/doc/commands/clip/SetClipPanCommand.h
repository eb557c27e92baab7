/*
 * Holds the requested pan beside the one found on the clip when the command ran. Both start at 0,
 * so oldValue tells nothing about the clip until execute or absorb has set it.
 */
#pragma once
// Sets a clip's pan (-1 left .. 1 right). Mergeable per clip, like the gain.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetClipPanCommand final : public Command {
public:
    SetClipPanCommand();
    SetClipPanCommand(const ref_ptr<ClipDoc> &clip, float pan);
    ~SetClipPanCommand() override;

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
    // Needed only between read and resolveUids; after that the methods work through _clip.
    Uid _clipUid;
    float _value = 0.0f;
    float _old = 0.0f;
};
