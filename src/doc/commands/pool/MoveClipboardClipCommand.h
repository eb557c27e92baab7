#pragma once
// Moves a clip inside the clip pool: from index "oidx" to the gap before index "nidx",
// counted before the clip is taken out. Made only by the journal reader; never merged.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/command/Command.h"

class MoveClipboardClipCommand final : public Command {
public:
    MoveClipboardClipCommand();
    ~MoveClipboardClipCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ClipBoardDoc> &clipboard() const { return _clipboard; }
    int fromIndex() const { return _oidx; }
    int toIndex() const { return _nidx; }

private:
    ref_ptr<ClipBoardDoc> _clipboard;
    Uid _clipboardUid;
    int _nidx = 0;
    int _oidx = 0;
};
