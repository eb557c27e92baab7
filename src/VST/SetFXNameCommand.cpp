/*
 * Renames the slot and notes the name it had, so undo can restore it. A command filled by read
 * knows its slot only by uid until resolveUids finds the object; without a slot, execute and undo
 * return INVALID_ARGUMENT.
 */
#include "VST/SetFXNameCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"

SetFXNameCommand::SetFXNameCommand(FXDoc *slot, const QString &name) : _slot(slot), _name(name) {}

int SetFXNameCommand::execute()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    // Read anew on each execute, so undo returns to what this run found.
    _oldName = _slot->Name();
    return _slot->setName(_name);
}

int SetFXNameCommand::undo()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    return _slot->setName(_oldName);
}

int SetFXNameCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_slotUid), XML::Handler("name", readXmlText, &_name)});
    return rc::OK;
}

int SetFXNameCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _slot.get());
    writer.writeString("name", _name);
    return rc::OK;
}

int SetFXNameCommand::resolveUids()
{
    _slot = ref_ptr_cast<FXDoc>(manager()->findObject(_slotUid));
    return _slot ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFXNameCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFXNameCommand *>(previous);
    if (!p || p->_slot != _slot)
        return false;
    // After A to B and B to C are merged, one undo goes from C back to A.
    _oldName = p->_oldName;
    return true;
}
