/*
 * Takes a clip off a track and can put it back exactly where it was. execute() saves the
 * placement's locator, its rank among placements at that locator and its settings, then holds on
 * to the removed clip. undo() adds that clip again with all three. When replayed, the clip and
 * track are found through their uids by resolveUids(), so both must already exist.
 */
#include "doc/commands/track/RemoveClipCommand.h"

#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

RemoveClipCommand::RemoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip)
    : _track(track), _clip(clip)
{
}

RemoveClipCommand::~RemoveClipCommand() = default;

int RemoveClipCommand::execute()
{
    if (!_track || !_clip)
        return rc::INVALID_ARGUMENT;
    const int index = _track->indexOfClip(_clip);
    if (index < 0)
        return rc::INVALID_ARGUMENT;
    // All placement data is read before the removal, after which the index no longer stands for
    // this placement.
    _locator = _track->ClipLocator(index);
    _rank = _track->sameLocatorRank(index);
    _params = std::make_unique<TrackClipData>(nullptr, 0);
    _track->clipData(index)->copyParams(*_params);
    _removed = _track->_removeClip(index);
    if (!_removed)
        return rc::CLIP_NOT_HELD;
    _undoTrack = _track;
    return rc::OK;
}

int RemoveClipCommand::undo()
{
    if (!_removed || !_undoTrack || !_params)
        return rc::CLIP_NOT_HELD;
    const int r = _undoTrack->_addClip(_removed, _locator, _rank, _params.get());
    if (r != 0)
        return r;
    // Cleared only once the clip is back, so a failed undo can be tried again while a repeated one
    // returns CLIP_NOT_HELD.
    _removed = nullptr;
    return rc::OK;
}

int RemoveClipCommand::read(XML::Element &element)
{
    element.Process({trackcmd::uidHandler("clip", &_clipUid), trackcmd::uidHandler("track", &_trackUid)});
    return rc::OK;
}

int RemoveClipCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeObjectRef("track", _track.get());
    return rc::OK;
}

int RemoveClipCommand::resolveUids()
{
    _clip = trackcmd::resolve<ClipDoc>(manager(), _clipUid);
    _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
    return _clip && _track ? rc::OK : rc::UID_UNRESOLVED;
}
