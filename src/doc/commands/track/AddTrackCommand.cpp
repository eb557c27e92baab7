/*
 * Inserts a track into the arrangement and removes it on undo, keeping the same track object for a
 * later redo. The uids of the track, its volume markers and its text markers are held apart from
 * the objects: the constructors take them from the track, and read() overwrites them from the
 * journal. execute() then stamps them back onto the objects. Replay needs read() and resolveUids()
 * before execute(), since the arrangement is known only by uid until then.
 */
#include "doc/commands/track/AddTrackCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"

// The arrangement stays null here, so execute() refuses to run until resolveUids() has found it.
AddTrackCommand::AddTrackCommand() : _track(new TrackDoc) { takeUids(); }

AddTrackCommand::AddTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, int index)
    : AddTrackCommand(arrangement, ref_ptr<TrackDoc>(new TrackDoc), index)
{
}

AddTrackCommand::AddTrackCommand(const ref_ptr<ArrangerDoc> &arrangement, const ref_ptr<TrackDoc> &track, int index)
    : _info{arrangement, index}, _track(track)
{
    takeUids();
}

AddTrackCommand::~AddTrackCommand() = default;

void AddTrackCommand::takeUids()
{
    if (!_track)
        return;
    // Three uids are kept because later commands can name the marker lists directly as well as the
    // track.
    _trackUid = _track->uid();
    _vmlistUid = _track->VolumeMarkers()->uid();
    _tmlistUid = _track->TextMarkers()->uid();
}

int AddTrackCommand::execute()
{
    if (!_info.arr || !_track)
        return rc::INVALID_ARGUMENT;
    RM_CHECK(_info.arr->_addTrack(_track, _info.trackIdx));
    // With a manager the object is registered under the stored uid; without one it merely takes
    // the uid.
    const auto enter = [this](const ref_ptr<DocumentObject> &object, const Uid &uid) {
        if (manager())
            manager()->registerObjectAs(object, uid);
        else
            object->setUid(uid);
    };
    // This follows the insertion and runs on every execute(), so a redo enters the same three uids
    // again.
    enter(ref_ptr<DocumentObject>(_track.get()), _trackUid);
    enter(ref_ptr<DocumentObject>(_track->VolumeMarkers().get()), _vmlistUid);
    enter(ref_ptr<DocumentObject>(_track->TextMarkers().get()), _tmlistUid);
    return rc::OK;
}

int AddTrackCommand::undo()
{
    if (!_info.arr)
        return rc::TRACK_NOT_HELD;
    // Only the track this command added: anything else at that index means the history
    // and the arrangement went apart, and removing it would lose another track.
    if (_info.arr->Track(_info.trackIdx) != _track)
        return rc::TRACK_NOT_HELD;
    if (!_info.arr->_removeTrack(_info.trackIdx))
        return rc::TRACK_NOT_HELD;
    return rc::OK;
}

int AddTrackCommand::read(XML::Element &element)
{
    const XML::Handler handlers[] = {
        trackcmd::uidHandler("arranger", &_arrUid),
        trackcmd::valueHandler("idx", &_info.trackIdx),
        trackcmd::uidHandler("uid", &_trackUid),
        trackcmd::uidHandler("vmlist", &_vmlistUid),
        trackcmd::uidHandler("tmlist", &_tmlistUid),
        XML::Handler("track",
                     [this](XML::Element &e) {
                         // The stored uid members are left alone here, so it makes no difference
                         // whether "uid", "vmlist" and "tmlist" are handled before or after the
                         // track.
                         ref_ptr<TrackDoc> track(new TrackDoc);
                         track->read(e);
                         _track = track;
                         if (manager())
                             _track->registerUids(manager());
                     }),
    };
    element.Process(handlers);
    return rc::OK;
}

int AddTrackCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("arranger", _info.arr.get());
    writer.writeInt("idx", _info.trackIdx);
    // These come from the command's own members, the same ones that execute() gives to the
    // objects.
    writer.writeUid("uid", _trackUid);
    writer.writeUid("vmlist", _vmlistUid);
    writer.writeUid("tmlist", _tmlistUid);
    writer.writeObject("track", _track.get());
    return rc::OK;
}

int AddTrackCommand::resolveUids()
{
    _info.arr = trackcmd::resolve<ArrangerDoc>(manager(), _arrUid);
    return _info.arr ? rc::OK : rc::UID_UNRESOLVED;
}
