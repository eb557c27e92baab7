/*
 * Execute detaches the track at the stored index and keeps the reference it gets back; undo hands
 * that reference to the arrangement at the same index. On replay, read stores only a uid and the
 * index, so resolveUids must find the arrangement before execute can work.
 */
#include "doc/commands/track/RemoveTrackCommand.h"

#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

RemoveTrackCommand::RemoveTrackCommand() = default;

RemoveTrackCommand::RemoveTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, int index)
    : _arr(arrangement), _index(index)
{
}

RemoveTrackCommand::~RemoveTrackCommand() = default;

int RemoveTrackCommand::execute()
{
    if (!_arr)
        return rc::INVALID_ARGUMENT;
    _removed = _arr->_removeTrack(_index);
    return _removed ? rc::OK : rc::TRACK_NOT_HELD;
}

int RemoveTrackCommand::undo()
{
    if (!_arr || !_removed)
        return rc::TRACK_NOT_HELD;
    const int r = _arr->_addTrack(_removed, _index);
    if (r != 0)
        return r;
    // Let go only after the insert succeeds, so a failed undo still holds the track. A second undo
    // then returns TRACK_NOT_HELD.
    _removed = nullptr;
    return rc::OK;
}

int RemoveTrackCommand::read(XML::Element &element)
{
    element.Process({trackcmd::uidHandler("arranger", &_arrUid), trackcmd::valueHandler("idx", &_index)});
    return rc::OK;
}

int RemoveTrackCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("arranger", _arr.get());
    writer.writeInt("idx", _index);
    return rc::OK;
}

int RemoveTrackCommand::resolveUids()
{
    _arr = trackcmd::resolve<ArrangerDoc>(manager(), _arrUid);
    return _arr ? rc::OK : rc::UID_UNRESOLVED;
}
