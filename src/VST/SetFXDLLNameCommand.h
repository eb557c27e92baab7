#pragma once
// Chooses the plug-in of an effect slot (an empty name empties it).
//
// Undo brings the earlier plug-in back with the settings it had, and redo the new one with
// the settings it had when it was undone: a plug-in's state is not part of its name, so
// the command keeps it (the journal carries only the name).

#include "VST/FXDoc.h"
#include "basic/Uid.h"
#include "doc/command/Command.h"

#include <QByteArray>
#include <QString>

class SetFXDLLNameCommand : public Command {
public:
    SetFXDLLNameCommand() = default;
    SetFXDLLNameCommand(FXDoc *slot, const QString &name);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    FXDoc *slot() const { return _slot.get(); }
    const QString &value() const { return _name; }

private:
    ref_ptr<FXDoc> _slot;
    QString _name;
    QString _oldName;
    // Whether execute really changed the plug-in; only then do the states below matter.
    bool _changed = false;
    QByteArray _oldState;
    QByteArray _newState;
    Uid _slotUid;
};
