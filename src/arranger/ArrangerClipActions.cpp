/*
 * Turns requests about clips into commands, so that CommandManager can undo them. An edit of a set
 * opens a CommandGroup, walks the list, leaves out null entries and closes with the group's end().
 * A change to one clip's placement first finds its track through trackOf and then runs a single
 * command without opening a group. Normalising measures the whole set first and opens its group
 * only when there is a gain change to make. Copying into the pool is the exception: it issues no
 * command, so nothing here can undo it.
 */
#include "arranger/ArrangerClipActions.h"

#include "basic/levels.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/commands/track/SetDuckingTrackClipCommand.h"
#include "doc/commands/track/SetTrackClipDuckDepthCommand.h"
#include "doc/commands/track/SetTrackClipDuckinCommand.h"
#include "doc/commands/track/SetTrackClipDuckoutCommand.h"
#include "doc/commands/track/SetTrackClipFadeinCommand.h"
#include "doc/commands/track/SetTrackClipFadeoutCommand.h"
#include "doc/commands/track/SetTrackFreezeClipCommand.h"
#include "doc/commands/track/SetTrackMuteClipCommand.h"
#include "doc/track/DisplayData.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace arrangeractions {

namespace {

// The standard fade template is read once per request, at the first clip that needs it; a
// template that cannot be read leaves the curve shapes alone for the rest of the request.
class FadeTemplate {
public:
    explicit FadeTemplate(const TemplatePath &path) : _path(path) {}

    // The template's placement, or null when there is none or it cannot be read.
    const TrackClipData *get()
    {
        // A loaded template is handed out again for later clips, so the file is read only once
        // however long the list is. The pointer belongs to this object and stays valid as long as
        // it does.
        if (_state == Loaded)
            return _data.get();
        if (_state == Failed || !_path)
            return nullptr;
        const QString file = _path(QStringLiteral(".fade"));
        if (file.isEmpty())
            return nullptr; // looked up again for the next clip
        // The placement is built without a clip, because it only carries the curve values that the
        // file fills in.
        _data = std::make_unique<TrackClipData>(ref_ptr<ClipDoc>(), 0);
        const int rc = loadXMLfromFile(*_data, "fade", file);
        if (rc != 0) {
            RM_LOG_FAILURE("loadXMLfromFile", rc);
            // The partly filled object may stay in _data, but from here on the state keeps get()
            // from returning it, so no half-read shape reaches a clip.
            _state = Failed;
            return nullptr;
        }
        _state = Loaded;
        return _data.get();
    }

private:
    enum State { NotLookedUp, Loaded, Failed };
    TemplatePath _path;
    State _state = NotLookedUp;
    std::unique_ptr<TrackClipData> _data;
};

// Finds the track that holds the clip, or null for a null clip or one placed nowhere. The clip's
// index on that track goes to index when the caller passes one; a null clip leaves it unwritten,
// so callers should preset it.
ref_ptr<TrackDoc> trackOf(const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, int *index = nullptr)
{
    if (!clip)
        return nullptr;
    const int t = arrangement.findTrackOfClip(clip.get(), index);
    return t < 0 ? nullptr : arrangement.Track(t);
}

// Runs one command directly on the manager, without a group of its own. A failure is logged and
// its code returned, leaving it to the caller to react.
int runPlacementCommand(CommandManager &mgr, Command *cmd)
{
    const int rc = mgr.executeCommand(cmd, true);
    if (rc != 0)
        RM_LOG_FAILURE("executeCommand", rc);
    return rc;
}

} // namespace

int fadeClips(CommandManager &mgr, const ClipDocList &clips, LocatorDiff length, bool fadeOut,
              const TemplatePath &templatePath)
{
    CommandGroup grp(mgr, fadeOut ? QObject::tr("Clipausblende verschieben") : QObject::tr("Clipeinblende verschieben"));
    FadeTemplate shape(templatePath);
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip)
            continue;
        // The comparison is made in 64 bits before narrowing, so an overlong request is cut to the
        // clip first. For a clip of 48000, a length of 100000 becomes 48000, and -50 becomes 0,
        // which removes the fade.
        const int32_t d = length < 0 ? 0 : int32_t(std::min<int64_t>(length, clip->Length()));
        const FadeParams &fade = fadeOut ? clip->Fadeout() : clip->Fadein();
        // Leaving unchanged clips out here also means that a clip going from 0 to 0 never causes
        // the template to be read.
        if (d == fade.Length())
            continue;
        // A length of 0 marks a clip without a fade, so this test has to come before the length
        // command. A fade shortened to 0 and later drawn out again counts as a first fade and
        // takes the template's shape once more; going from 4800 to 9600 keeps the shape it has.
        if (fade.Length() == 0) {
            if (const TrackClipData *t = shape.get()) {
                const float h = fadeOut ? t->fadeoutStretchHor() : t->fadeinStretchHor();
                const float v = fadeOut ? t->fadeoutStretchVer() : t->fadeinStretchVer();
                if (h != fade.StretchHor())
                    RM_CHECK(fadeOut ? grp.execute(new SetFadeoutStretchHorCommand(clip, h))
                                     : grp.execute(new SetFadeinStretchHorCommand(clip, h)));
                if (v != fade.StretchVer())
                    RM_CHECK(fadeOut ? grp.execute(new SetFadeoutStretchVerCommand(clip, v))
                                     : grp.execute(new SetFadeinStretchVerCommand(clip, v)));
            }
        }
        // Shape and length commands share the group, so one undo takes back both.
        RM_CHECK(fadeOut ? grp.execute(new SetFadeoutLengthCommand(clip, d))
                         : grp.execute(new SetFadeinLengthCommand(clip, d)));
    }
    return grp.end();
}

// Horizontal and vertical shape are compared and set separately, so a clip that differs in one of
// them gets one command. The fade length is not looked at, so a clip without a fade takes the
// shape too.
int fadeStretchClips(CommandManager &mgr, const ClipDocList &clips, double horizontal, double vertical, bool fadeOut)
{
    CommandGroup grp(mgr,
                     fadeOut ? QObject::tr("Ausblenden Kurvenform ändern") : QObject::tr("Einblenden Kurvenform ändern"));
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip)
            continue;
        const FadeParams &fade = fadeOut ? clip->Fadeout() : clip->Fadein();
        if (horizontal != double(fade.StretchHor()))
            RM_CHECK(fadeOut ? grp.execute(new SetFadeoutStretchHorCommand(clip, float(horizontal)))
                             : grp.execute(new SetFadeinStretchHorCommand(clip, float(horizontal))));
        if (vertical != double(fade.StretchVer()))
            RM_CHECK(fadeOut ? grp.execute(new SetFadeoutStretchVerCommand(clip, float(vertical)))
                             : grp.execute(new SetFadeinStretchVerCommand(clip, float(vertical))));
    }
    return grp.end();
}

// The fade side picks the command class; share and both curve values are narrowed to float for it.
int setClipCrossFade(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, bool fadeOut,
                     double share, double horizontal, double vertical)
{
    const ref_ptr<TrackDoc> track = trackOf(arrangement, clip);
    if (!track)
        return rc::INVALID_ARGUMENT;
    if (fadeOut)
        return runPlacementCommand(
            mgr, new SetTrackClipFadeoutCommand(track, clip, float(share), float(horizontal), float(vertical)));
    return runPlacementCommand(
        mgr, new SetTrackClipFadeinCommand(track, clip, float(share), float(horizontal), float(vertical)));
}

// Start and length reach the command as 32-bit values, so callers must pass numbers within that
// range. The same holds for the end and length in setClipDuckOut.
int setClipDuckIn(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip,
                  LocatorPos start, LocatorDiff length, float horizontal, float vertical)
{
    const ref_ptr<TrackDoc> track = trackOf(arrangement, clip);
    if (!track)
        return rc::INVALID_ARGUMENT;
    return runPlacementCommand(mgr,
                               new SetTrackClipDuckinCommand(track, clip, int32_t(start), int32_t(length), horizontal,
                                                             vertical));
}

int setClipDuckOut(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, LocatorPos end,
                   LocatorDiff length, float horizontal, float vertical)
{
    const ref_ptr<TrackDoc> track = trackOf(arrangement, clip);
    if (!track)
        return rc::INVALID_ARGUMENT;
    return runPlacementCommand(mgr,
                               new SetTrackClipDuckoutCommand(track, clip, int32_t(end), int32_t(length), horizontal,
                                                              vertical));
}

int setClipDuckDepth(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, float depth)
{
    const ref_ptr<TrackDoc> track = trackOf(arrangement, clip);
    if (!track)
        return rc::INVALID_ARGUMENT;
    return runPlacementCommand(mgr, new SetTrackClipDuckDepthCommand(track, clip, depth));
}

int setClipsState(CommandManager &mgr, const ArrangerDoc &arrangement, const ClipDocList &clips, PlacementState state,
                  bool on, const std::function<int(const ref_ptr<ClipDoc> &)> &applyDuckTemplate)
{
    // The undo name depends on both the state and its new value, and it must be settled before the
    // group is opened with it.
    QString name;
    switch (state) {
    case PlacementState::Muted:
        name = on ? QObject::tr("Clips stumm schalten") : QObject::tr("Clips anschalten");
        break;
    case PlacementState::Frozen:
        name = on ? QObject::tr("Clips einfrieren") : QObject::tr("Clips auftauen");
        break;
    case PlacementState::DuckMaster:
        name = on ? QObject::tr("Clips als DuckInfo verwenden") : QObject::tr("Clips nicht als DuckInfo verwenden");
        break;
    }
    CommandGroup grp(mgr, name);
    for (const ref_ptr<ClipDoc> &clip : clips) {
        // The index is needed because the track reports mute, freeze and duck master by position,
        // while the commands take the clip itself. Clips that lie on no track are passed over
        // without an error.
        int k = -1;
        const ref_ptr<TrackDoc> track = trackOf(arrangement, clip, &k);
        if (!track || k < 0)
            continue;
        switch (state) {
        case PlacementState::Muted:
            if (track->isClipMuted(k) != on)
                RM_CHECK(grp.execute(new SetTrackMuteClipCommand(track, clip, on)));
            break;
        case PlacementState::Frozen:
            if (track->isClipFrozen(k) != on)
                RM_CHECK(grp.execute(new SetTrackFreezeClipCommand(track, clip, on)));
            break;
        case PlacementState::DuckMaster:
            if (track->isDuckMaster(k) != on) {
                RM_CHECK(grp.execute(new SetDuckingTrackClipCommand(track, clip, on)));
                // The curve is applied only after the clip has become duck master, and only for
                // clips that were not one before, so existing masters keep the curve they have. A
                // failure here ends the request like a failing command.
                if (on && applyDuckTemplate)
                    RM_CHECK(applyDuckTemplate(clip));
            }
            break;
        }
    }
    return grp.end();
}

int deleteClips(CommandManager &mgr, const ArrangerDoc &arrangement, const ClipDocList &clips,
                const std::function<void(const ref_ptr<ClipDoc> &)> &unedit)
{
    CommandGroup grp(mgr, QObject::tr("Clips löschen"));
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip)
            continue;
        // A clip on no track needs no command, but it still reaches unedit below.
        if (const ref_ptr<TrackDoc> track = trackOf(arrangement, clip))
            RM_CHECK(grp.execute(new RemoveClipCommand(track, clip)));
        if (unedit)
            unedit(clip);
    }
    return grp.end();
}

int measureClipsPeak(const ClipDocList &clips, float &peak)
{
    // The extremes start crossed over, minimum at the top of the 16-bit range and maximum at the
    // bottom, so the first measured clip replaces both. If they are still crossed after the loop,
    // no clip was measured.
    float minimum = 32767.0f, maximum = -32768.0f;
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip || clip->Length() <= 0 || clip->Channels() <= 0)
            continue;
        // The measurement reads the display files; they are made here when missing.
        checkClipDisplayFiles(clip);
        DisplayData data;
        data.setSource(clip);
        float lo = 32767.0f, hi = -32768.0f;
        const int rc = data.applyEnvelope(0, clip->Length(), lo, hi, nullptr, 0);
        // One unreadable clip is logged and left out, and the peak then comes from the remaining
        // clips.
        if (rc != 0) {
            RM_LOG_FAILURE("DisplayData::applyEnvelope", rc);
            continue;
        }
        minimum = std::min(minimum, lo);
        maximum = std::max(maximum, hi);
    }
    if (minimum > maximum)
        return rc::NO_OBJECT;
    // The larger swing counts, whichever its sign: a minimum of -12000 and a maximum of 9000 give
    // 12000. On failure peak is left as the caller set it.
    peak = std::max(std::fabs(minimum), std::fabs(maximum));
    return 0;
}

// All clips share one factor, so their levels relative to each other stay as they were. Clips that
// the measurement passed over get the factor too.
int normalizeClips(CommandManager &mgr, const ClipDocList &clips, float levelDb)
{
    float peak = 0;
    const int measured = measureClipsPeak(clips, peak);
    if (measured != 0)
        return measured;
    // The display values round towards the next step, so digital silence reads as one
    // step; raising that to the target would add some 90 dB to clips that are silent.
    if (!(peak > 1.0f))
        return 0;
    // The target is converted to the 16-bit scale of the peak. With levelDb 0 and a peak of
    // 16383.5 the factor is 2, and gains of 0.5 and 0.8 become 1.0 and 1.6. The silence test above
    // also keeps the divisor above 1.
    const float s = dbToLinear(levelDb) * 32767.0f / peak;
    // A factor this close to 1 changes the level by less than 0.001 dB, so no undo step is made
    // for it.
    if (std::fabs(s - 1.0f) < 0.0001f)
        return 0;
    CommandGroup grp(mgr, QObject::tr("Clips normalisieren"));
    for (const ref_ptr<ClipDoc> &clip : clips)
        if (clip)
            RM_CHECK(grp.execute(new SetClipGainCommand(clip, clip->Gain() * s)));
    return grp.end();
}

// The pool receives clones, so later edits of the arranged clips are made on different objects. If
// a clone fails, the copies added before it stay in the pool.
int copyClipsToClipboard(IClipBoardControl &pool, const ClipDocList &clips, bool newTime)
{
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip)
            continue;
        // clone's flag keeps the copy's own (present) creation time; without it the copy
        // takes the clip's.
        const ref_ptr<ClipDoc> copy = clip->clone(nullptr, nullptr, newTime);
        if (!copy) {
            RM_LOG_FAILURE("ClipDoc::clone", rc::OUT_OF_MEMORY);
            return rc::OUT_OF_MEMORY;
        }
        pool.addClip(copy, false, true);
    }
    return 0;
}

} // namespace arrangeractions
