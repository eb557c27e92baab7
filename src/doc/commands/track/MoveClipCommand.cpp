/*
 * Moves a placement of a clip in time, across tracks, or both. Moves within one track go through
 * the track's moveClip(), while moves between tracks go through transfer(), which adds at the
 * target and then removes from the source. execute() records the old locator and rank, and undo()
 * finds the clip at its new locator and runs the move in the other direction. On replay read()
 * collects three uids, and resolveUids() must find all three objects before the move can run.
 */
#include "doc/commands/track/MoveClipCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

MoveClipCommand::MoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip,
                                 const ref_ptr<TrackDoc> &toTrack, int32_t locator)
    : _track(track), _toTrack(toTrack), _clip(clip)
{
    // Only pos is set; the rank stays 0, and execute() passes 0 when it changes tracks.
    _execInfo.pos = locator;
}

MoveClipCommand::MoveClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t locator)
    : MoveClipCommand(track, clip, track, locator)
{
}

int MoveClipCommand::transfer(TrackDoc &from, int index, TrackDoc &to, int32_t locator, int rank)
{
    // A temporary carrier for the placement's settings, so that the new placement receives them as
    // it is added.
    TrackClipData params(nullptr, 0);
    from.clipData(index)->copyParams(params);
    RM_CHECK(to._addClip(_clip, locator, rank, &params));
    // The clip may sit on the source more than once: the placement taken is the one at
    // the index found before, which the insertion into another track did not shift.
    from._removeClip(index);
    return rc::OK;
}

int MoveClipCommand::execute()
{
    if (!_track || !_clip || !_toTrack)
        return rc::INVALID_ARGUMENT;
    const int index = _track->indexOfClip(_clip);
    if (index < 0 || index >= _track->ClipCount())
        return rc::INVALID_ARGUMENT;
    // Both are taken before the move, because the index and the neighbours change with it. For the
    // third of three placements at locator 48 this stores pos 48 and rank 2, and undo puts it back
    // behind the other two.
    _undoInfo.pos = _track->ClipLocator(index);
    _undoInfo.rank = _track->sameLocatorRank(index);
    if (_toTrack == _track)
        return _track->moveClip(index, _execInfo.pos);
    return transfer(*_track, index, *_toTrack, _execInfo.pos, 0);
}

int MoveClipCommand::undo()
{
    if (!_track || !_clip || !_toTrack)
        return rc::INVALID_ARGUMENT;
    // The locator picks out the moved placement when the clip is on the target track more than
    // once.
    const int index = trackcmd::placementIndex(*_toTrack, _clip.get(), _execInfo.pos);
    if (index < 0)
        return rc::INVALID_ARGUMENT;
    if (_toTrack == _track)
        return _track->moveClip(index, _undoInfo.pos, _undoInfo.rank);
    return transfer(*_toTrack, index, *_track, _undoInfo.pos, _undoInfo.rank);
}

int MoveClipCommand::read(XML::Element &element)
{
    element.Process({trackcmd::uidHandler("track", &_trackUid), trackcmd::uidHandler("toTrack", &_toTrackUid),
                     trackcmd::uidHandler("clip", &_clipUid), trackcmd::valueHandler("pos", &_execInfo.pos)});
    // Older journals wrote no target for a move within the track.
    if (_toTrackUid.isNull())
        _toTrackUid = _trackUid;
    return rc::OK;
}

int MoveClipCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("track", _track.get());
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("pos", _execInfo.pos);
    writer.writeObjectRef("toTrack", _toTrack.get());
    return rc::OK;
}

int MoveClipCommand::resolveUids()
{
    _clip = trackcmd::resolve<ClipDoc>(manager(), _clipUid);
    _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
    _toTrack = trackcmd::resolve<TrackDoc>(manager(), _toTrackUid);
    return _clip && _track && _toTrack ? rc::OK : rc::UID_UNRESOLVED;
}

bool MoveClipCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<MoveClipCommand *>(previous);
    // The earlier move must have ended on the track where this one starts. A to B followed by B to
    // C becomes A to C.
    if (!p || p->_clip != _clip || p->_toTrack != _track)
        return false;
    // The target and new locator remain this command's own. A to B followed by B back to A gives
    // equal tracks, so undo and redo then take the moveClip() path.
    _track = p->_track;
    _undoInfo = p->_undoInfo;
    return true;
}

bool MoveClipCommand::independentOf(const Command *previous) const
{
    // A null pointer or any other kind of command fails the cast and counts as dependent.
    auto *p = dynamic_cast<const MoveClipCommand *>(previous);
    return p && p->_clip != _clip;
}
