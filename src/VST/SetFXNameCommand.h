/*
 * Pairs the name to set with the one execute found, and holds its slot directly or, after reading
 * from XML, by a uid still to be resolved.
 */
#pragma once
// Names an effect slot as the rack shows it.

#include "VST/FXDoc.h"
#include "basic/Uid.h"
#include "doc/command/Command.h"

#include <QString>

class SetFXNameCommand : public Command {
public:
    SetFXNameCommand() = default;
    SetFXNameCommand(FXDoc *slot, const QString &name);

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
    // Filled by read, used by resolveUids.
    Uid _slotUid;
};
