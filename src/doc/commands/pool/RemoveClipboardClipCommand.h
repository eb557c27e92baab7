/*
 * Declares a pool command whose target is a clip rather than an index, with separate members for
 * what to remove and for what undo needs.
 */
#pragma once
// Takes a clip out of the clip pool. Undo puts it back at the index it had. Never merged.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class RemoveClipboardClipCommand final : public Command {
public:
    RemoveClipboardClipCommand();
    RemoveClipboardClipCommand(const ref_ptr<ClipBoardDoc> &clipboard, const ref_ptr<ClipDoc> &clip);
    ~RemoveClipboardClipCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ClipBoardDoc> &clipboard() const { return _clipboard; }
    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }

private:
    ref_ptr<ClipBoardDoc> _clipboard;
    Uid _clipboardUid;
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    // Stays -1 until execute() has found the clip; neither read() nor the constructor sets it.
    int _idx = -1;
    ref_ptr<ClipBoardDoc> _undoClipboard;
    // Null before the first successful execute() and again after a successful undo(), which is how
    // undo() refuses to insert the clip twice.
    ref_ptr<ClipDoc> _removed;
};
