/*
 * Sets the horizontal stretch of one marker and keeps the replaced value for undo. On the journal
 * path read() stores the uid of the list and resolveUids() turns it into the object, without which
 * execute() and undo() refuse to work. absorb() lets a later command take over the starting value
 * of an earlier one on the same marker.
 */
#include "doc/commands/markers/SetVolumeMarkerStretchHorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetVolumeMarkerStretchHorCommand::SetVolumeMarkerStretchHorCommand() = default;

SetVolumeMarkerStretchHorCommand::~SetVolumeMarkerStretchHorCommand() = default;

int SetVolumeMarkerStretchHorCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _list->Marker(_idx)->StretchHor();
    return _list->_setVolumeMarkerStretchHor(_idx, _value);
}

int SetVolumeMarkerStretchHorCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_setVolumeMarkerStretchHor(_idx, _old);
}

int SetVolumeMarkerStretchHorCommand::read(XML::Element &element)
{
    // The list's uid stands under "doc" here, and write() uses the same name; changing one without
    // the other would leave the uid unread on replay.
    element.Process({XML::Handler("doc", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("stretchHor", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetVolumeMarkerStretchHorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeDouble("stretchHor", double(_value));
    return rc::OK;
}

int SetVolumeMarkerStretchHorCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetVolumeMarkerStretchHorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetVolumeMarkerStretchHorCommand *>(previous);
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    _old = p->_old;
    return true;
}
