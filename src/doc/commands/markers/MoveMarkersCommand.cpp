/*
 * Moves the tail of a marker list by a signed distance, using one list call for both directions.
 * No marker state is saved: undo is computed from the start and distance alone. Commands read from
 * the journal need resolveUids() before they can run.
 */
#include "doc/commands/markers/MoveMarkersCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/markers/MarkerShiftMerge.h"

MoveMarkersCommand::MoveMarkersCommand() = default;

MoveMarkersCommand::MoveMarkersCommand(const ref_ptr<TextMarkerList> &list, int32_t start, int32_t distance)
    : _list(list), _start(start), _distance(distance)
{
}

MoveMarkersCommand::~MoveMarkersCommand() = default;

int MoveMarkersCommand::execute()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_moveMarkers(_start, _distance);
}

int MoveMarkersCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // With start 100 and distance 50, a marker at 120 goes to 170; undo then shifts everything
    // from 150 by -50, which brings it back to 120.
    return _list->_moveMarkers(_start + _distance, -_distance);
}

int MoveMarkersCommand::read(XML::Element &element)
{
    int start = 0;
    int distance = 0;
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("pos", &start, 0, 0),
                     XML::Handler("diff", &distance, 0, 0)});
    _start = start;
    _distance = distance;
    return rc::OK;
}

int MoveMarkersCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("pos", int(_start));
    writer.writeInt("diff", int(_distance));
    return rc::OK;
}

int MoveMarkersCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool MoveMarkersCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<MoveMarkersCommand *>(previous);
    // An equal start is not enough. From 100, shifts of -30 and then -20 take a marker at 110 to
    // 80, where the second shift misses it, while a single -50 would put it at 60.
    if (!p || p->_list != _list || p->_start != _start ||
        !shiftsMergeExactly(_start, p->_distance, _distance, _list->isBounded(), _list->parentLength()))
        return false;
    _distance += p->_distance;
    return true;
}
