/*
 * Keeps one target clip together with the flag to set and the flag to restore. oldValue means
 * something only after execute has stored it or absorb has inherited it.
 */
#pragma once
// Marks a clip as a take or clears the mark. Mergeable per clip.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetClipIsTakeCommand final : public Command {
public:
    SetClipIsTakeCommand();
    SetClipIsTakeCommand(const ref_ptr<ClipDoc> &clip, bool isTake);
    ~SetClipIsTakeCommand() override;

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
    // Filled by read and turned into _clip by resolveUids; the constructor that takes a clip
    // leaves it unset.
    Uid _clipUid;
    bool _value = false;
    bool _old = false;
};
