/*
 * Puts a clip on a track and takes it off again, handing the clip back and forth between two
 * members. _clip is set while the clip waits to be placed; after execute() the placed track and
 * clip are remembered instead, and undo() refills _clip so that the command can run again. On
 * replay read() builds the clip itself from the journal, so resolveUids() has only the track to
 * look up.
 */
#include "doc/commands/track/AddClipCommand.h"

#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

AddClipCommand::AddClipCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int32_t locator)
    : _track(track), _clip(clip), _locator(locator)
{
}

int AddClipCommand::execute()
{
    if (!_track || !_clip)
        return rc::INVALID_ARGUMENT;
    const int r = _track->_addClip(_clip, _locator);
    if (r != 0)
        return r;
    _placedTrack = _track;
    _placedClip = _clip;
    // Emptying this makes a second execute() without an undo() between fail with INVALID_ARGUMENT
    // instead of placing the clip twice.
    _clip = nullptr;
    return rc::OK;
}

int AddClipCommand::undo()
{
    if (!_placedTrack || !_placedClip)
        return rc::CLIP_NOT_HELD;
    // The clip is looked up together with its locator, as the index may have changed since it was
    // placed.
    const int index = trackcmd::placementIndex(*_placedTrack, _placedClip.get(), _locator);
    _clip = _placedTrack->_removeClip(index);
    if (!_clip)
        return rc::CLIP_NOT_HELD;
    return rc::OK;
}

int AddClipCommand::read(XML::Element &element)
{
    const XML::Handler handlers[] = {
        trackcmd::uidHandler("track", &_trackUid),
        trackcmd::valueHandler("loc", &_locator),
        XML::Handler("*",
                     [this](XML::Element &e) {
                         // The element's name selects the reader for the kind of clip; elements
                         // without a reader are skipped.
                         const ClipReader reader = clipReaderFor(e.GetName());
                         if (!reader)
                             return;
                         ref_ptr<ClipDoc> clip = reader(e);
                         if (!clip)
                             return;
                         _clip = clip;
                         if (manager())
                             _clip->registerUids(manager());
                     }),
    };
    element.Process(handlers);
    return rc::OK;
}

int AddClipCommand::write(CommandLogWriter &writer) const
{
    // clip() and not _clip, because _clip is null once the command has executed.
    writer.writeDocument(clip().get());
    writer.writeObjectRef("track", _track.get());
    writer.writeInt("loc", _locator);
    return rc::OK;
}

int AddClipCommand::resolveUids()
{
    _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
    return _track ? rc::OK : rc::UID_UNRESOLVED;
}
