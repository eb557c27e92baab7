#pragma once
// Sets a clip's colour. The journal carries the colour's packed RGB word; mergeable per
// clip, so trying colours in a picker leaves one undo step.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

#include <QColor>

class SetClipColorCommand final : public Command {
public:
    SetClipColorCommand();
    SetClipColorCommand(const ref_ptr<ClipDoc> &clip, const QColor &color);
    ~SetClipColorCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    const QColor &value() const { return _value; }
    const QColor &oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    QColor _value;
    QColor _old;
};
