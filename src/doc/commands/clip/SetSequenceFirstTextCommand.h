#pragma once
// Sets the first text of a sequence. Made only by the journal reader. No sequence document
// exists in this program, so the command's target never resolves when a journal is
// replayed; older journals that hold the element fail there with -954 instead of being
// misread.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/clip/SequenceDoc.h"

#include <QString>

class SetSequenceFirstTextCommand final : public Command {
public:
    SetSequenceFirstTextCommand();
    ~SetSequenceFirstTextCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<SequenceDoc> &sequence() const { return _seq; }
    const QString &value() const { return _value; }
    const QString &oldValue() const { return _old; }

private:
    ref_ptr<SequenceDoc> _seq;
    Uid _seqUid;
    QString _value;
    QString _old;
};
