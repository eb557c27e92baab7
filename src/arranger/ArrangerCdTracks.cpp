/*
 * Creates, moves, reorders and removes the CD tracks kept in an arrangement's CD markers. The
 * action functions read the locator and selection from a Context, work out positions with a
 * CDRAction that has no command manager, and pass the result to the editing functions, which open
 * a command group and change the markers through a second CDRAction. actionAutoCreateCDTrack does
 * its edits itself, in a single group. Lengths here count samples, whereas CDRAction stores one
 * less, hence the - 1 and + 1 at the calls.
 */
#include "arranger/ArrangerCdTracks.h"

#include "basic/UserInterface.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/actions/CDRAction.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/track/TrackDoc.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace arrangercd {

namespace {

// Compares by identity: a copy of a selected clip does not count.
bool isSelected(const ClipDocList &selected, const ClipDoc *clip)
{
    for (const ref_ptr<ClipDoc> &c : selected)
        if (c.get() == clip)
            return true;
    return false;
}

void critical(const QString &title, const QString &text)
{
    MessageRequest r;
    r.kind = MessageKind::Critical;
    r.title = title;
    r.text = text;
    userDialogs().message(r);
}

// Two buttons, "Weitermachen" and "Abbrechen": true to go on.
bool goOn(const QString &title, const QString &text)
{
    MessageRequest r;
    r.kind = MessageKind::Critical;
    r.title = title;
    r.text = text;
    r.buttons = {QObject::tr("Weitermachen"), QObject::tr("Abbrechen")};
    r.defaultButton = 0;
    r.escapeButton = 1;
    return userDialogs().message(r).button == 0;
}

// The text names 4 seconds literally while the callers test against minTrackLength(); the two have
// to be changed together. Returns the code so that a caller can refuse in one statement.
int refuse()
{
    critical(QObject::tr("CD-Spuren erstellen"),
             QObject::tr("CD-Spuren dürfen sich nicht überlappen und müssen mindestens 4 Sekunden lang sein."));
    return rc::INVALID_ARGUMENT;
}

// Titles a track after the clip starting nearest to it; empty if none starts within range.
QString suggestedTitle(const Context &c, LocatorPos pos, LocatorDiff range)
{
    const ref_ptr<ClipDoc> clip = nearestClipStart(*c.arrangement, pos, range, c.selected);
    return clip ? clip->Title() : QString();
}

// The track containing pos, else the last one ending before it; -1 when neither.
int trackAtOrBefore(const CDRAction &cd, LocatorPos pos)
{
    const int t = cd.trackIndexAt(pos);
    return t >= 0 ? t : cd.previousTrackBefore(pos);
}

// Covers the samples from start up to, but not including, start + length.
struct TrackRange {
    int64_t start;
    int64_t length;
};

} // namespace

// Searches the clip starts of all tracks on both sides of pos. Among equally near starts the first
// one found stays, unless it is unselected and a later one is selected.
ref_ptr<ClipDoc> nearestClipStart(const ArrangerDoc &arrangement, LocatorPos pos, LocatorDiff range,
                                  const ClipDocList &selected)
{
    // Only the size of the range counts, not its sign.
    const int64_t limit = std::llabs(int64_t(range));
    // Starting at the limit leaves the limit itself out: with range 1000 a start 999 away is
    // found, one 1000 away is not.
    int64_t best = limit;
    ref_ptr<ClipDoc> found;
    for (int t = 0; t < arrangement.TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement.Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const int64_t d = std::llabs(int64_t(track->ClipLocator(k)) - pos);
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            if (d < best) {
                best = d;
                found = clip;
            } else if (d == best && found && !isSelected(selected, found.get()) && isSelected(selected, clip.get())) {
                found = clip;
            }
        }
    }
    return best < limit ? found : nullptr;
}

int createCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length,
                  int number, const QString &title)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(mgr, QObject::tr("CD-Spur erstellen"));
    CDRAction cd(arrangement->CDMarkers(), &mgr);
    // A rounded length of 1000 samples is passed on as 999. The number is the track's place in the
    // list; the callers here give the track count, which appends.
    const int rc = cd.addCDTrack(number, cd.roundPosition(start), cd.roundLength(length) - 1, title);
    if (rc != 0) {
        critical(QObject::tr("CD-Spur erstellen"), cd.errorText());
        return rc;
    }
    return grp.end();
}

// oldStart only serves to find the track; newStart and length then replace its position. Callers
// that move just the end pass the same start twice.
int setCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos oldStart, LocatorPos newStart,
               LocatorDiff length, const QString &title)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(mgr, QObject::tr("CD-Spur setzen"));
    CDRAction cd(arrangement->CDMarkers(), &mgr);
    const int rc =
        cd.setCDTrack(cd.trackIndexAt(oldStart), cd.roundPosition(newStart), cd.roundLength(length) - 1, title);
    if (rc != 0) {
        critical(QObject::tr("CD-Spur setzen"), cd.errorText());
        return rc;
    }
    return grp.end();
}

int setCDTrackIdx(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, int index)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(mgr, QObject::tr("CD-Spur Index setzen"));
    CDRAction cd(arrangement->CDMarkers(), &mgr);
    RM_CHECK(cd.setCDTrackIdx(start, index));
    return grp.end();
}

int removeCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    CommandGroup grp(mgr, QObject::tr("CD-Spur entfernen"));
    CDRAction cd(arrangement->CDMarkers(), &mgr);
    RM_CHECK(cd.removeCDTrack(cd.trackIndexAt(start)));
    return grp.end();
}

// Moves the start of the track at the locator, or else of the next one after it, to the locator.
// If there is neither, a track of about minimum length is created there.
int actionNewCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    const LocatorPos L = c.locator;
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const LocatorDiff minimum = cd.minTrackLength();
    int t = cd.trackIndexAt(L);
    if (t < 0)
        t = cd.nextTrackAfter(L);
    if (t < 0) {
        const QString title = suggestedTitle(c, L, minimum);
        return createCDTrack(*c.mgr, c.arrangement, L, minimum + 1, cd.trackCount(), title);
    }
    // The end stays: the new start is counted in whole frames back from the sample after it.
    const int64_t after = int64_t(cd.trackStart(t)) + cd.trackLength(t) + 1;
    const LocatorDiff length = cd.roundLength(LocatorDiff(after - L));
    if (length < minimum)
        return refuse();
    return setCDTrack(*c.mgr, c.arrangement, cd.trackStart(t), LocatorPos(after - length), length, QString());
}

// Ends the track at or before the locator there and starts a new one behind it. A track that ended
// earlier is stretched up to the locator.
int actionAppendCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    const LocatorPos L = c.locator;
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const LocatorDiff minimum = cd.minTrackLength();
    const int next = cd.nextTrackAfter(L);
    // Tested before the group is opened, so a refusal leaves the markers untouched.
    if (next >= 0 && int64_t(cd.trackStart(next)) - L < minimum)
        return refuse();
    CommandGroup grp(*c.mgr, QObject::tr("Neuer CD-Index"));
    int64_t start = L;
    const int d = trackAtOrBefore(cd, L);
    if (d >= 0) {
        const LocatorPos s = cd.trackStart(d);
        const LocatorDiff length = cd.roundLength(LocatorDiff(int64_t(L) - s));
        RM_CHECK(setCDTrack(*c.mgr, c.arrangement, s, s, length, QString()));
        // The new track follows the rounded end, not the locator: with s = 0 and a rounded length
        // of 9900 it is asked for at 9901.
        start = int64_t(s) + length + 1;
    }
    // Reads the markers afresh, since cd was set up before setCDTrack changed them.
    const CDRAction now(c.arrangement->CDMarkers(), nullptr);
    const QString title = suggestedTitle(c, LocatorPos(start), minimum);
    RM_CHECK(createCDTrack(*c.mgr, c.arrangement, LocatorPos(start), minimum, now.trackCount(), title));
    return grp.end();
}

// Moves the end of the track at or before the locator to the locator; the start stays. With no
// such track it returns a code without showing a message.
int actionEndCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const int b = trackAtOrBefore(cd, c.locator);
    if (b < 0)
        return rc::INVALID_ARGUMENT;
    const LocatorPos start = cd.trackStart(b);
    if (int64_t(c.locator) - start < cd.minTrackLength())
        return refuse();
    return setCDTrack(*c.mgr, c.arrangement, start, start, cd.roundLength(LocatorDiff(int64_t(c.locator) - start)),
                      QString());
}

int actionRemoveCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    // If a dialog callback is set, it takes over completely and the locator is not looked at. It
    // receives 0 for remove, 1 for up and 2 for down.
    if (c.dialog)
        return c.dialog(0);
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const int a = cd.trackIndexAt(c.locator);
    // Between tracks nothing is meant: track 0 is not the one at the locator.
    if (a < 0)
        return 0;
    return removeCDTrack(*c.mgr, c.arrangement, cd.trackStart(a));
}

int actionUpCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    if (c.dialog)
        return c.dialog(1);
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const int a = cd.trackIndexAt(c.locator);
    if (a < 0)
        return 0;
    return setCDTrackIdx(*c.mgr, c.arrangement, cd.trackStart(a), a + 1);
}

int actionDownCDTrack(const Context &c)
{
    if (!c.arrangement || !c.mgr)
        return rc::NO_OBJECT;
    if (c.dialog)
        return c.dialog(2);
    const CDRAction cd(c.arrangement->CDMarkers(), nullptr);
    const int a = cd.trackIndexAt(c.locator);
    // Covers two cases: no track at the locator (-1) and the first track, which has no lower place
    // to go to.
    if (a <= 0)
        return 0;
    return setCDTrackIdx(*c.mgr, c.arrangement, cd.trackStart(a), a - 1);
}

// Makes CD tracks from the selected clips and the tracks that are kept. Both become ranges sorted
// by start, overlapping ranges are merged and lengths rounded; then the remaining tracks are
// removed and the list is built anew from the ranges.
int actionAutoCreateCDTrack(const Context &c)
{
    if (!c.mgr)
        return rc::NO_OBJECT;
    CommandGroup grp(*c.mgr, QObject::tr("CD-Spuren erstellen"));
    if (!c.arrangement)
        return rc::NO_OBJECT;
    CDRAction cd(c.arrangement->CDMarkers(), c.mgr);
    const LocatorDiff minimum = cd.minTrackLength();
    if (cd.trackCount() > 0) {
        MessageRequest q;
        q.kind = MessageKind::Question;
        q.title = QObject::tr("CD-Spuren erstellen");
        q.text = QObject::tr("Es sind bereits CD-Spuren definiert. Sollen diese zuerst entfernt werden?");
        q.buttons = {QObject::tr("Ja"), QObject::tr("Nein")};
        q.defaultButton = 1;
        // Leaving the question without a button gives neither 0 nor 1, which ends the action
        // before anything is removed.
        q.escapeButton = -1;
        const int answer = userDialogs().message(q).button;
        if (answer != 0 && answer != 1)
            return rc::DECLINED;
        if (answer == 0)
            while (cd.trackCount() > 0) {
                // Index 0 is removed each time, as the list shrinks. If that fails and the user
                // goes on, the loop tries the first track again.
                const int rc = cd.removeCDTrack(0);
                if (rc != 0 && !goOn(QObject::tr("CD-Spur löschen fehlgeschlagen"), cd.errorText()))
                    return rc;
            }
    }

    std::vector<TrackRange> ranges;
    const auto insert = [&](int64_t start, int64_t length) {
        // Keeps the ranges sorted by start, which the merging and rounding below rely on. Equal
        // starts stay in the order they came.
        const auto at = std::upper_bound(ranges.begin(), ranges.end(), start,
                                         [](int64_t s, const TrackRange &r) { return s < r.start; });
        ranges.insert(at, TrackRange{start, length});
    };
    for (const ref_ptr<ClipDoc> &clip : c.selected) {
        int k = -1;
        const int t = clip ? c.arrangement->findTrackOfClip(clip.get(), &k) : -1;
        if (t < 0 || k < 0)
            continue;
        // A clip shorter than the minimum is widened to it, and may thereby overlap the next range
        // and be merged with it.
        insert(c.arrangement->Track(t)->ClipLocator(k), std::max<int64_t>(clip->Length(), minimum));
    }
    // A kept track covers its last sample too; counting only to it would shorten the track
    // by a frame every time tracks are made again.
    for (int t = 0; t < cd.trackCount(); ++t)
        insert(cd.trackStart(t), int64_t(cd.trackLength(t)) + 1);

    // Ranges 0 to 100 and 80 to 150 become one of length max(100, 150) - 0 = 150. After a merge i
    // stays, because the longer range may now reach the next one too. Ranges that merely touch
    // remain separate tracks.
    for (std::size_t i = 0; i + 1 < ranges.size();) {
        const int64_t end = ranges[i].start + ranges[i].length;
        if (ranges[i + 1].start < end) {
            ranges[i].length = std::max(end, ranges[i + 1].start + ranges[i + 1].length) - ranges[i].start;
            ranges.erase(ranges.begin() + std::ptrdiff_t(i) + 1);
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const int64_t oldEnd = ranges[i].start + ranges[i].length;
        ranges[i].length = cd.roundLength(LocatorDiff(ranges[i].length));
        const int64_t newEnd = ranges[i].start + ranges[i].length;
        // Touching ranges must still touch after rounding. If 0 to 100 is rounded to 90, a
        // neighbour from 100 with length 50 starts at 90 with length 60: its end stays at 150
        // until its own turn. A neighbour behind a gap is not moved.
        if (i + 1 < ranges.size() && ranges[i + 1].start == oldEnd) {
            ranges[i + 1].length += ranges[i + 1].start - newEnd;
            ranges[i + 1].start = newEnd;
        }
    }

    // The kept tracks are already among the ranges; left in place they would be in the way of
    // their own successors.
    while (cd.trackCount() > 0)
        RM_CHECK(cd.removeCDTrack(0));
    for (const TrackRange &r : ranges) {
        const QString title = suggestedTitle(c, LocatorPos(r.start), LocatorDiff(r.length));
        // The ranges are in ascending order, so appending at the track count numbers the tracks by
        // position. If one cannot be added and the user goes on, that range is left out and the
        // next one follows.
        const int rc = cd.addCDTrack(cd.trackCount(), LocatorPos(r.start), LocatorDiff(r.length - 1), title);
        if (rc != 0 && !goOn(QObject::tr("CD-Spuren erstellen"), cd.errorText()))
            return rc;
    }
    return grp.end();
}

} // namespace arrangercd
