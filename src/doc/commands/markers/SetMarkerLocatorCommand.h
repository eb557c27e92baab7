#pragma once
// Moves a text marker to another locator. The list stays sorted, so a marker dragged past
// others changes its index; the command follows it: it keeps the index it started from and
// the index the marker ended at. Successive steps of one drag merge into one command that
// names the marker's index before the drag (as the journal needs it) and whose undo puts
// the marker back at its first locator and index.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

class SetMarkerLocatorCommand final : public Command {
public:
    SetMarkerLocatorCommand();
    SetMarkerLocatorCommand(const ref_ptr<TextMarkerList> &list, int idx, int32_t loc);
    ~SetMarkerLocatorCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int index() const { return _idx; }
    int newIndex() const { return _newIdx; }
    int32_t locator() const { return _loc; }
    int32_t oldLocator() const { return _oldLoc; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    int32_t _loc = 0;
    int32_t _oldLoc = 0;
    int _newIdx = -1;
};
