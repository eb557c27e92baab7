/*
 * Execute saves the track's present flag before setting the new one, and undo writes the saved
 * flag back. On replay, read stores the uid and the state, and resolveUids must find the track
 * before execute can work.
 */
#include "doc/commands/track/SetDuckingTrackCommand.h"

#include "basic/resultcodes.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

SetDuckingTrackCommand::SetDuckingTrackCommand() = default;

SetDuckingTrackCommand::SetDuckingTrackCommand(const ref_ptr<TrackDoc> &track, bool state)
    : _track(track), _state(state)
{
}

SetDuckingTrackCommand::~SetDuckingTrackCommand() = default;

int SetDuckingTrackCommand::execute()
{
    if (!_track)
        return rc::INVALID_ARGUMENT;
    _old = _track->Ducking();
    _track->setDucking(_state);
    return rc::OK;
}

int SetDuckingTrackCommand::undo()
{
    if (!_track)
        return rc::INVALID_ARGUMENT;
    _track->setDucking(_old);
    return rc::OK;
}

int SetDuckingTrackCommand::read(XML::Element &element)
{
    element.Process({trackcmd::uidHandler("track", &_trackUid), trackcmd::valueHandler("state", &_state)});
    return rc::OK;
}

int SetDuckingTrackCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("track", _track.get());
    trackcmd::writeValue(writer, "state", _state);
    return rc::OK;
}

int SetDuckingTrackCommand::resolveUids()
{
    _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
    return _track ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetDuckingTrackCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetDuckingTrackCommand *>(previous);
    // A null previous also ends here, since dynamic_cast of null gives null.
    if (!p || p->_track != _track)
        return false;
    // One undo now covers both edits: if the first went false to true and this one true to false,
    // _old changes from true to false.
    _old = p->_old;
    return true;
}
