/*
 * Sets the slot's bypass and notes the value found there, so undo can put it back. A command
 * filled by read knows its slot only by uid until resolveUids finds the object; without a slot,
 * execute and undo return INVALID_ARGUMENT.
 */
#include "VST/SetFXBypassCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"

SetFXBypassCommand::SetFXBypassCommand(FXDoc *slot, bool bypass) : _slot(slot), _bypass(bypass) {}

int SetFXBypassCommand::execute()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    // Read anew on each execute, so undo returns to what this run found.
    _oldBypass = _slot->Bypass();
    return _slot->setBypass(_bypass);
}

int SetFXBypassCommand::undo()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    return _slot->setBypass(_oldBypass);
}

int SetFXBypassCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_slotUid), XML::Handler("bypass", &_bypass)});
    return rc::OK;
}

int SetFXBypassCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _slot.get());
    writer.writeUInt("bypass", _bypass ? 1u : 0u);
    return rc::OK;
}

int SetFXBypassCommand::resolveUids()
{
    _slot = ref_ptr_cast<FXDoc>(manager()->findObject(_slotUid));
    return _slot ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFXBypassCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFXBypassCommand *>(previous);
    if (!p || p->_slot != _slot)
        return false;
    // With off, on, off merged, one undo returns to the first off.
    _oldBypass = p->_oldBypass;
    return true;
}
