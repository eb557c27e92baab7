/*
 * Moves the tail of an envelope by a signed distance and reverses it with the opposite shift. Only
 * the start and the distance are kept, so undo depends on the list being as execute() left it.
 * After read() the list is known by uid alone, and resolveUids() has to supply the object before
 * the command can run.
 */
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/markers/MarkerShiftMerge.h"

MoveVolumeMarkersCommand::MoveVolumeMarkersCommand() = default;

MoveVolumeMarkersCommand::MoveVolumeMarkersCommand(const ref_ptr<VolumeMarkerList> &list, int32_t start,
                                                   int32_t distance)
    : _list(list), _start(start), _distance(distance)
{
}

MoveVolumeMarkersCommand::~MoveVolumeMarkersCommand() = default;

int MoveVolumeMarkersCommand::execute()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_moveVolumeMarkers(_start, _distance);
}

int MoveVolumeMarkersCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // The shifted nodes now begin at the moved start: for start 200 and distance 40, a node at 200
    // sits at 240, which is where the reverse shift begins.
    return _list->_moveVolumeMarkers(_start + _distance, -_distance);
}

int MoveVolumeMarkersCommand::read(XML::Element &element)
{
    int start = 0;
    int distance = 0;
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("pos", &start, 0, 0),
                     XML::Handler("diff", &distance, 0, 0)});
    _start = start;
    _distance = distance;
    return rc::OK;
}

int MoveVolumeMarkersCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("pos", int(_start));
    writer.writeInt("diff", int(_distance));
    return rc::OK;
}

int MoveVolumeMarkersCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool MoveVolumeMarkersCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<MoveVolumeMarkersCommand *>(previous);
    // Distances that cancel out can still differ from no shift. From 100, -30 takes a node at 110
    // to 80, and a following +30 no longer reaches it, whereas a summed distance of 0 would leave
    // it at 110.
    if (!p || p->_list != _list || p->_start != _start ||
        !shiftsMergeExactly(_start, p->_distance, _distance, _list->isBounded(), _list->parentLength()))
        return false;
    _distance += p->_distance;
    return true;
}
