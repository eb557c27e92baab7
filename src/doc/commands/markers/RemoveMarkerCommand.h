#pragma once
// Removes a text marker. Undo puts back its locator, its text and its MIDI command text:
// the journal names only the list and the index, so the undo state is the only place the
// removed marker lives on. Never merged.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

#include <QString>

class RemoveMarkerCommand final : public Command {
public:
    RemoveMarkerCommand();
    RemoveMarkerCommand(const ref_ptr<TextMarkerList> &list, int idx);
    ~RemoveMarkerCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int index() const { return _idx; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    // The removed marker.
    int32_t _locator = 0;
    QString _text;
    QString _command;
};
