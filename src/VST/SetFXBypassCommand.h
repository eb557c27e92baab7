/*
 * Pairs the value to set with the one execute found, and holds its slot directly or, after reading
 * from XML, by a uid still to be resolved.
 */
#pragma once
// Switches an effect slot's bypass (the rack's mute button).

#include "VST/FXDoc.h"
#include "basic/Uid.h"
#include "doc/command/Command.h"

class SetFXBypassCommand : public Command {
public:
    SetFXBypassCommand() = default;
    SetFXBypassCommand(FXDoc *slot, bool bypass);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    FXDoc *slot() const { return _slot.get(); }
    bool value() const { return _bypass; }

private:
    ref_ptr<FXDoc> _slot;
    bool _bypass = false;
    bool _oldBypass = false;
    // Filled by read, used by resolveUids.
    Uid _slotUid;
};
