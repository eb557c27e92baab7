/*
 * Deletes a marker by index after copying its contents, and rebuilds it from that copy on undo.
 * The copy is taken in execute(), so undo() is meaningful only after it, and a redo takes a fresh
 * one. A journal entry must pass through read() and resolveUids() first.
 */
#include "doc/commands/markers/RemoveMarkerCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

RemoveMarkerCommand::RemoveMarkerCommand() = default;

RemoveMarkerCommand::RemoveMarkerCommand(const ref_ptr<TextMarkerList> &list, int idx) : _list(list), _idx(idx) {}

RemoveMarkerCommand::~RemoveMarkerCommand() = default;

int RemoveMarkerCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    const TextMarker *marker = _list->Marker(_idx);
    // These copies have to come before the removal, as the marker pointer belongs to the list.
    _locator = marker->Locator();
    _text = marker->Text();
    _command = marker->Command();
    return _list->_removeMarker(_idx);
}

int RemoveMarkerCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // Insertion takes only a position and a text, so the command text is set in a second step, on
    // the index returned here rather than on _idx.
    const int idx = _list->_insertMarker(_locator, _text);
    if (idx < 0)
        return idx;
    if (!_command.isEmpty())
        RM_CHECK(_list->_setMarkerCommand(idx, _command));
    return rc::OK;
}

int RemoveMarkerCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0)});
    return rc::OK;
}

int RemoveMarkerCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("idx", _idx);
    return rc::OK;
}

int RemoveMarkerCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}
