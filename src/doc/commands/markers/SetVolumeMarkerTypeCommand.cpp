/*
 * Changes the curve type of one marker, but only to a type the list says it accepts. A command is
 * either built with its list or filled by read() and completed by resolveUids(). execute() records
 * the type it replaces, which undo() sets again and absorb() may exchange for that of an earlier
 * command.
 */
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetVolumeMarkerTypeCommand::SetVolumeMarkerTypeCommand() = default;

SetVolumeMarkerTypeCommand::SetVolumeMarkerTypeCommand(const ref_ptr<VolumeMarkerList> &list, int idx, int32_t type)
    : _list(list), _idx(idx), _value(type)
{
}

SetVolumeMarkerTypeCommand::~SetVolumeMarkerTypeCommand() = default;

int SetVolumeMarkerTypeCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    // A type no curve knows is refused before anything changes, also in a replayed journal.
    if (!_list->acceptsCurveType(_value))
        return rc::INVALID_ARGUMENT;
    // Taken after both checks, so a refused type leaves _old as it was, and before the setter,
    // which replaces the value to be saved.
    _old = _list->Marker(_idx)->Type();
    return _list->_setVolumeMarkerType(_idx, _value);
}

int SetVolumeMarkerTypeCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // The type is not checked again: after execute(), _old is one the marker already carried.
    return _list->_setVolumeMarkerType(_idx, _old);
}

int SetVolumeMarkerTypeCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("type", &_value, 0, 0)});
    return rc::OK;
}

int SetVolumeMarkerTypeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeInt("type", int(_value));
    return rc::OK;
}

int SetVolumeMarkerTypeCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetVolumeMarkerTypeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetVolumeMarkerTypeCommand *>(previous);
    // A null or different kind of command fails the cast, and another list or index is another
    // marker; in each case _old stays unchanged.
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    _old = p->_old;
    return true;
}
