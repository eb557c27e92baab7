#include "VST/SetFXDLLNameCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"

namespace {
// What the slot would write to the project now: the live state, or the one it keeps for a
// plug-in that is not there.
QByteArray currentState(FXDoc &slot)
{
    QByteArray state = slot.Effect() ? slot.stateChunk(false) : QByteArray();
    return state.isEmpty() ? slot.StoredChunk() : state;
}
} // namespace

SetFXDLLNameCommand::SetFXDLLNameCommand(FXDoc *slot, const QString &name) : _slot(slot), _name(name) {}

int SetFXDLLNameCommand::execute()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    _oldName = _slot->EffectName();
    _changed = _oldName != _name;
    if (_changed)
        _oldState = currentState(*_slot);
    const int r = _slot->setEffectDll(_name);
    // A redo: the plug-in comes back as it was when it was undone.
    if (r == rc::OK && _changed && !_newState.isEmpty())
        _slot->setStateChunk(_newState);
    return r;
}

int SetFXDLLNameCommand::undo()
{
    if (!_slot)
        return rc::INVALID_ARGUMENT;
    if (_changed)
        _newState = currentState(*_slot);
    const int r = _slot->setEffectDll(_oldName);
    if (r == rc::OK && _changed)
        _slot->setStateChunk(_oldState);
    return r;
}

int SetFXDLLNameCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_slotUid), XML::Handler("DLLName", readXmlText, &_name)});
    return rc::OK;
}

int SetFXDLLNameCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _slot.get());
    writer.writeString("DLLName", _name);
    return rc::OK;
}

int SetFXDLLNameCommand::resolveUids()
{
    _slot = ref_ptr_cast<FXDoc>(manager()->findObject(_slotUid));
    return _slot ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFXDLLNameCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFXDLLNameCommand *>(previous);
    if (!p || p->_slot != _slot)
        return false;
    // Undo goes back to what was there before the earlier command, settings included.
    _oldName = p->_oldName;
    if (p->_changed) {
        _oldState = p->_oldState;
        _changed = true;
    }
    return true;
}
