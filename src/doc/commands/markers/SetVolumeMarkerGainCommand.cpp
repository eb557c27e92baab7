/*
 * Sets the gain of an envelope node by index and holds the previous gain for undo. execute() must
 * run first, because it captures that gain just before overwriting it. A journal entry stores the
 * list reference, the index and the new gain; after read(), resolveUids() provides the list.
 */
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetVolumeMarkerGainCommand::SetVolumeMarkerGainCommand() = default;

SetVolumeMarkerGainCommand::SetVolumeMarkerGainCommand(const ref_ptr<VolumeMarkerList> &list, int idx, float gain)
    : _list(list), _idx(idx), _value(gain)
{
}

SetVolumeMarkerGainCommand::~SetVolumeMarkerGainCommand() = default;

int SetVolumeMarkerGainCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _list->Marker(_idx)->Gain();
    return _list->_setVolumeMarkerGain(_idx, _value);
}

int SetVolumeMarkerGainCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_setVolumeMarkerGain(_idx, _old);
}

int SetVolumeMarkerGainCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("gain", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetVolumeMarkerGainCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeDouble("gain", double(_value));
    return rc::OK;
}

int SetVolumeMarkerGainCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetVolumeMarkerGainCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetVolumeMarkerGainCommand *>(previous);
    // Equal indices are required because _old belongs to one node; merging across nodes would make
    // undo write one node's gain into another.
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    // A drag from 1.0 to 0.8 and on to 0.5 leaves _value at 0.5 and _old at 1.0, dropping the 0.8
    // in between.
    _old = p->_old;
    return true;
}
