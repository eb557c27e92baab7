#pragma once
// Sets a clip's text (the moderation text shown with it). Made only by the journal reader;
// mergeable per clip.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

#include <QString>

class SetClipTextCommand final : public Command {
public:
    SetClipTextCommand();
    ~SetClipTextCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    const QString &value() const { return _value; }
    const QString &oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    QString _value;
    QString _old;
};
