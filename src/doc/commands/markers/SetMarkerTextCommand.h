#pragma once
// Sets the text of one text marker. Mergeable per list and marker, so typing into a marker
// leaves one command whose undo restores the text from before.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

#include <QString>

class SetMarkerTextCommand final : public Command {
public:
    SetMarkerTextCommand();
    SetMarkerTextCommand(const ref_ptr<TextMarkerList> &list, int idx, const QString &text);
    ~SetMarkerTextCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int index() const { return _idx; }
    const QString &value() const { return _value; }
    const QString &oldValue() const { return _old; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    QString _value;
    QString _old;
};
