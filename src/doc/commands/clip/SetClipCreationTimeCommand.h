#pragma once
// Sets a clip's creation time. The journal carries it as ISO 8601 local time to the second
// ("2026-12-14T08:51:08"), so the command keeps its time in that form from the start: the
// live document and a replayed one then agree to the byte. Mergeable per clip.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

#include <QDateTime>

class SetClipCreationTimeCommand final : public Command {
public:
    SetClipCreationTimeCommand();
    SetClipCreationTimeCommand(const ref_ptr<ClipDoc> &clip, const QDateTime &time);
    ~SetClipCreationTimeCommand() override;

    int execute() override;
    int undo() override;
    // -971 for a time text that is not empty and not in the one format.
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    const QDateTime &value() const { return _value; }
    const QDateTime &oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    QDateTime _value;
    QDateTime _old;
};
