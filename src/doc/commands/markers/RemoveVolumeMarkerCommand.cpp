/*
 * Deletes an envelope node by index and recreates it on undo from a whole copy held in the
 * command. The copy is made by execute(), which must therefore come before undo(). For a journal
 * entry, read() supplies the uid and index, and resolveUids() the list that both operations need.
 */
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

RemoveVolumeMarkerCommand::RemoveVolumeMarkerCommand() = default;

RemoveVolumeMarkerCommand::RemoveVolumeMarkerCommand(const ref_ptr<VolumeMarkerList> &list, int idx)
    : _list(list), _idx(idx)
{
}

RemoveVolumeMarkerCommand::~RemoveVolumeMarkerCommand() = default;

int RemoveVolumeMarkerCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    // Copied by value, because the pointer from Marker() refers to a node that the next call
    // removes.
    _node = *_list->Marker(_idx);
    return _list->_removeVolumeMarker(_idx);
}

int RemoveVolumeMarkerCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // Only three of the node's values fit through the insertion; the stretches are set afterwards,
    // and on the returned index, since the list decides where the node lands.
    const int idx = _list->_insertVolumeMarker(_node.Locator(), _node.Gain(), _node.Type());
    if (idx < 0)
        return idx;
    // A new node starts unstretched; only a stretched one needs the extra change events.
    if (_node.StretchHor() != 0.0f)
        RM_CHECK(_list->_setVolumeMarkerStretchHor(idx, _node.StretchHor()));
    if (_node.StretchVer() != 0.0f)
        RM_CHECK(_list->_setVolumeMarkerStretchVer(idx, _node.StretchVer()));
    return rc::OK;
}

int RemoveVolumeMarkerCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0)});
    return rc::OK;
}

int RemoveVolumeMarkerCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("idx", _idx);
    return rc::OK;
}

int RemoveVolumeMarkerCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}
