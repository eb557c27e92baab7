/*
 * Replaces the command text of the marker at an index and keeps the former text for undo.
 * Execution reads the old value from the list each time, so a redo refreshes it. A journal entry
 * carries the list's uid, the index and the new text, and runs only once resolveUids() has found
 * the list.
 */
#include "doc/commands/markers/SetMarkerCommandCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetMarkerCommandCommand::SetMarkerCommandCommand() = default;

SetMarkerCommandCommand::SetMarkerCommandCommand(const ref_ptr<TextMarkerList> &list, int idx, const QString &command)
    : _list(list), _idx(idx), _value(command)
{
}

SetMarkerCommandCommand::~SetMarkerCommandCommand() = default;

int SetMarkerCommandCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _list->Marker(_idx)->Command();
    return _list->_setMarkerCommand(_idx, _value);
}

int SetMarkerCommandCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // The marker is addressed by the same index as in execute(), so later changes that shifted
    // indices must have been undone first.
    return _list->_setMarkerCommand(_idx, _old);
}

int SetMarkerCommandCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("command", readXmlText, &_value)});
    return rc::OK;
}

int SetMarkerCommandCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeString("command", _value);
    return rc::OK;
}

int SetMarkerCommandCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetMarkerCommandCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetMarkerCommandCommand *>(previous);
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    // This command keeps its own newer _value and takes only the older _old: X to Y followed by Y
    // to Z becomes X to Z.
    _old = p->_old;
    return true;
}
