/*
 * Adds an envelope node from a position, a gain and a curve type, and removes it by the index the
 * insertion returned. A command read from the journal holds only a uid until resolveUids() finds
 * the list; execute() and undo() refuse to run without it. Undo also needs a successful execute()
 * before it, because that is what sets _newIdx.
 */
#include "doc/commands/markers/AddVolumeMarkerCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

AddVolumeMarkerCommand::AddVolumeMarkerCommand() = default;

AddVolumeMarkerCommand::AddVolumeMarkerCommand(const ref_ptr<VolumeMarkerList> &list, int32_t pos, float gain,
                                               int curveType)
    : _list(list), _pos(pos), _gain(gain), _type(curveType)
{
}

AddVolumeMarkerCommand::~AddVolumeMarkerCommand() = default;

int AddVolumeMarkerCommand::execute()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    const int r = _list->_insertVolumeMarker(_pos, _gain, _type);
    // Negative results are error codes and go to the caller unchanged; zero is a valid index, so
    // the test must stay strictly below zero.
    if (r < 0)
        return r;
    _newIdx = r;
    return rc::OK;
}

int AddVolumeMarkerCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_removeVolumeMarker(_newIdx);
}

int AddVolumeMarkerCommand::read(XML::Element &element)
{
    int pos = 0;
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("pos", &pos, 0, 0),
                     XML::Handler("gain", &_gain, 0.0f, 0.0f), XML::Handler("type", &_type, 0, 0)});
    _pos = pos;
    return rc::OK;
}

int AddVolumeMarkerCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("pos", int(_pos));
    writer.writeDouble("gain", double(_gain));
    writer.writeInt("type", _type);
    return rc::OK;
}

int AddVolumeMarkerCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}
