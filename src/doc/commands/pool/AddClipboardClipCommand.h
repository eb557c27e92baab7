#pragma once
// Puts a clip into the clip pool at an index. The journal carries the clip whole (its own
// element, uid first), so a replay rebuilds it and enters it and its marker lists in the
// uid map, and later commands of the same journal can name them. Never merged.
//
// The clip is held in one of two places: as the clip to add before execute and after undo,
// as undo state after execute. Undo finds it in the pool by identity, so a clip the pool
// lost in between is reported (-967) rather than another one removed.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class AddClipboardClipCommand final : public Command {
public:
    AddClipboardClipCommand();
    AddClipboardClipCommand(const ref_ptr<ClipBoardDoc> &clipboard, const ref_ptr<ClipDoc> &clip, int idx);
    ~AddClipboardClipCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ClipBoardDoc> &clipboard() const { return _clipboard; }
    // The clip to add, or the one added when the command is executed.
    const ref_ptr<ClipDoc> &clip() const { return _clip ? _clip : _added; }
    int index() const { return _idx; }

private:
    ref_ptr<ClipBoardDoc> _clipboard;
    Uid _clipboardUid;
    ref_ptr<ClipDoc> _clip;
    int _idx = 0;
    ref_ptr<ClipBoardDoc> _undoClipboard;
    ref_ptr<ClipDoc> _added;
};
