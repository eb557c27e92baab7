// Clips arriving on the arranger's tracks: one placement with a unique title and the
// standard templates, a clip editor's range inserted on a track, and a finished recording
// placed at once or hung on the pointer.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/track/AddClipCommand.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

namespace {

// Logs the failed step and hands its code back, so a caller can log and return in one statement.
int addStepFailed(const char *what, int r)
{
    RM_LOG_FAILURE(what, r);
    return r;
}

// Whether the clip placed at pos would overlap a clip of the track.
bool overlapsOnTrack(const ref_ptr<TrackDoc> &track, const ClipDoc *clip, LocatorPos pos)
{
    int cursor = -1;
    return track->findOverlap(cursor, clip, pos) != TrackDoc::NoOverlap;
}

} // namespace

// Places the clip by commands in one group; insertClip and dropRecordClip call it inside groups of
// their own. The first failing step returns its code before grp.end() is reached.
int MTArrangerControl::addClip2Arrangement(ref_ptr<TrackDoc> track, ref_ptr<ClipDoc> clip, LocatorPos pos,
                                           bool crossfade, bool duck)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !track || !clip)
        return rc::NO_OBJECT;
    CommandGroup grp(*mgr, tr("Clip zum Arrangement hinzufügen"));
    // Worked out before the clip is on the track, and set by a command once it is there.
    const QString title = uniqueClipTitle(clip->Title());
    if (const int r = grp.execute(new AddClipCommand(track, clip, pos)); r != 0)
        return addStepFailed("grp.execute(new AddClipCommand(track, clip, pos))", r);
    if (const int r = grp.execute(new SetClipTitleCommand(clip, title)); r != 0)
        return addStepFailed("grp.execute(new SetClipTitleCommand(clip, title))", r);
    // A clip placed in the arrangement no longer counts as a take; a command changes the mark, as
    // it does the title.
    if (clip->isTake()) {
        if (const int r = grp.execute(new SetClipIsTakeCommand(clip, false)); r != 0)
            return addStepFailed("grp.execute(new SetClipIsTakeCommand(clip, false))", r);
    }
    // Without a track view or a default template the fade is left out and the call still succeeds.
    // The ducking below follows the same rule.
    if (crossfade && _tracks) {
        const QString path = templateDefaultPath(QStringLiteral(".cfade"));
        if (!path.isEmpty()) {
            if (const int r = _tracks->setCrossFadeFromTemplate(clip, clip, path); r != 0)
                return addStepFailed("_tracks->setCrossFadeFromTemplate(clip, clip, path)", r);
        }
    }
    if (duck && _tracks) {
        const QString path = templateDefaultPath(QStringLiteral(".duck"));
        if (!path.isEmpty()) {
            if (const int r = _tracks->setDuckFromTemplate(clip, path); r != 0)
                return addStepFailed("_tracks->setDuckFromTemplate(clip, path)", r);
        }
    }
    return grp.end();
}

// Puts the clip on the track with the given index, making tracks as needed, and selects it.
int MTArrangerControl::insertClip(ref_ptr<ClipDoc> clip, int track, LocatorPos pos, const QString &title)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !_doc || !clip)
        return rc::NO_OBJECT;
    // A negative index names no track: refused before anything is opened.
    if (track < 0)
        return addStepFailed("track >= 0", rc::INVALID_ARGUMENT);
    CommandGroup grp(*mgr, tr("Zeitbereich als Clip einfügen"));
    // With 2 tracks and index 4 this runs until there are 5. The loop relies on each successful
    // insertTrack raising TrackCount().
    while (track >= _doc->TrackCount()) {
        if (const int r = insertTrack(_doc, _doc->TrackCount() - 1); r != 0)
            return addStepFailed("insertTrack(_doc, TrackCount() - 1)", r);
    }
    // If the place is taken, a track is inserted and the clip goes to whatever then stands at this
    // index. That is why Track(track) is looked up again below and not kept from here.
    if (overlapsOnTrack(_doc->Track(track), clip.get(), pos)) {
        if (const int r = insertTrack(_doc, track - 1); r != 0)
            return addStepFailed("insertTrack(_doc, track - 1)", r);
    }
    // A null title keeps the clip's own; an empty but non-null one is set. It must come before
    // addClip2Arrangement, which derives the unique title from the clip's current one.
    if (!title.isNull()) {
        if (const int r = grp.execute(new SetClipTitleCommand(clip, title)); r != 0)
            return addStepFailed("grp.execute(new SetClipTitleCommand(clip, title))", r);
    }
    if (const int r = addClip2Arrangement(_doc->Track(track), clip, pos, true, true); r != 0)
        return addStepFailed("addClip2Arrangement(Track(track), clip, pos, true, true)", r);
    selectClip(clip);
    return grp.end();
}

// Places a copy of the recording on the first track with room, at the locator if pos is negative.
int MTArrangerControl::dropRecordClip(const ref_ptr<const ClipDoc> &recording, LocatorPos pos)
{
    CommandManager *mgr = CmdMgr();
    if (!_doc)
        return rc::NO_OBJECT;
    if (!mgr || !recording)
        return addStepFailed("CmdMgr() && recording", rc::NO_OBJECT);
    // Collected before a track or clip is added, so that _setNewCrossFades below gets the state
    // from before the drop.
    ClipPairList pairs;
    _collectClipPairs(_doc, pairs);
    if (pos < 0)
        pos = _locator;
    // Without a track view this is -1, which equals no index, so no track is passed over.
    const int otone = _tracks ? _tracks->otoneTrack() : -1;
    int t = 0;
    // With 3 tracks, otone 0 and an overlap on track 1, t ends at 2. If track 2 is taken as well,
    // t ends at 3, the track count, and a track is added at that index.
    for (; t < _doc->TrackCount(); ++t)
        if (t != otone && !overlapsOnTrack(_doc->Track(t), recording.get(), pos))
            break;
    CommandGroup grp(*mgr, tr("Aufnahmeclip einfügen"));
    if (t == _doc->TrackCount()) {
        if (const int r = grp.execute(new AddTrackCommand(_doc, t)); r != 0)
            return addStepFailed("grp.execute(new AddTrackCommand(_doc, t))", r);
    }
    // The recording is const, while placing changes the title and the take mark; those changes go
    // to the copy.
    const ref_ptr<ClipDoc> copy = recording->clone(nullptr, nullptr, true);
    if (const int r = addClip2Arrangement(_doc->Track(t), copy, pos, true, true); r != 0)
        return addStepFailed("addClip2Arrangement(Track(t), copy, pos, true, true)", r);
    // A failure here is only logged: the clip is already placed and the drop goes on.
    if (_host) {
        if (const int r = _host->addTakesFromClip(copy); r != 0)
            RM_LOG_FAILURE("addTakesFromClip(copy)", r);
    }
    if (const int r = _setNewCrossFades(_doc, pairs, ClipDocList()); r != 0)
        return addStepFailed("_setNewCrossFades(_doc, pairs, empty)", r);
    selectClip(copy);
    return grp.end();
}

// Runs no command: the clip is only handed to the track view, and the arrangement stays as it is.
int MTArrangerControl::addDropClip(const ref_ptr<const ClipDoc> &clip)
{
    if (!_doc)
        return rc::NO_OBJECT;
    if (!clip || !_tracks)
        return addStepFailed("clip && _tracks", rc::NO_OBJECT);
    // The view carries its own copy: the caller's clip may change or go before the drop.
    _tracks->addDropClip(clip->clone(nullptr, nullptr, true));
    return 0;
}
