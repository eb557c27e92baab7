#pragma once
// Inserts a text marker. Never merged. The list keeps its markers sorted, so the index the
// marker got is kept for undo (and found afresh on every redo).

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

#include <QString>

class AddMarkerCommand final : public Command {
public:
    AddMarkerCommand();
    AddMarkerCommand(const ref_ptr<TextMarkerList> &list, int32_t pos, const QString &text);
    ~AddMarkerCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int32_t pos() const { return _pos; }
    const QString &text() const { return _text; }
    int newIndex() const { return _newIdx; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int32_t _pos = 0;
    QString _text;
    int _newIdx = -1;
};
