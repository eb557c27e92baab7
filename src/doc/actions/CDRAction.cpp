/*
 * Manages CD tracks that are stored as pairs of text markers: the start marker has an even index
 * in the list and the end marker the odd index after it. Track number, kind and title exist only
 * in the marker text, so queries parse that text and edits rewrite it. The editing methods check
 * their arguments, then run marker commands inside a CommandGroup. Much of the code relies on the
 * pairing, so markers must be added and removed two at a time.
 */
#include "doc/actions/CDRAction.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/markers/TextMarkerList.h"

#include <QCoreApplication>

#include <cstdint>
#include <vector>

namespace {

constexpr int kNumberWidth = 4;
// Four columns for the number plus five for the kind.
constexpr int kTitleStart = 9;
const QString kStartKind = QStringLiteral("start");
// Padded to the five characters of "start", so that titles begin at the same column in both kinds.
const QString kEndKind = QStringLiteral("end  ");

QString invalidParameterText()
{
    return QCoreApplication::translate("CDRAction", "Ungültiger Parameter.");
}

QString tooShortText()
{
    return QCoreApplication::translate("CDRAction", "Eine CD-Spur muss mindestens 4 Sekunden lang sein.");
}

QString overlapText()
{
    return QCoreApplication::translate("CDRAction", "CD-Spuren dürfen nicht überlappen.");
}

// The shortest length addCDTrack and setCDTrack take: the end marker lies on the last of
// four seconds of frames, so the length (end - start) is one frame short of them.
int64_t shortestLength()
{
    // At 44100 Hz this gives 176399. The 64-bit factor keeps the product from overflowing.
    return int64_t(4) * sampleRate() - 1;
}

// The marker texts to write, gathered before any command runs: a text command never moves
// a marker, so the indexes stay valid while they execute.
struct Renumbering {
    int index;
    QString text;
};

} // namespace

// Track 3 titled "Intro" becomes "   3startIntro" or "   3end  Intro". The title is filled in
// last, so a "%1" inside it is left alone. Numbers above 9999 would push the other columns out of
// place.
QString _markertxt(int trackNo, bool isEnd, const QString &title)
{
    return QStringLiteral("%0%1%2").arg(trackNo, kNumberWidth).arg(isEnd ? kEndKind : kStartKind).arg(title);
}

// Reads the right-aligned number in the first four columns: "  12start" gives 12. Text that is too
// short, blank there, or has anything but digits after the leading blanks gives -1.
int cdMarkerTrackNumber(const QString &text)
{
    if (text.size() < kNumberWidth)
        return -1;
    int i = 0;
    while (i < kNumberWidth && text[i] == QLatin1Char(' '))
        ++i;
    if (i == kNumberWidth)
        return -1;
    int number = 0;
    for (; i < kNumberWidth; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

bool isCDStartMarker(const QString &text)
{
    // mid() on a view clamps to the text, so a short text simply compares unequal.
    return QStringView(text).mid(kNumberWidth, kStartKind.size()) == kStartKind;
}

bool isCDEndMarker(const QString &text)
{
    return QStringView(text).mid(kNumberWidth, kEndKind.size()) == kEndKind;
}

QString cdMarkerTitle(const QString &text)
{
    return text.size() > kTitleStart ? text.mid(kTitleStart) : QString();
}

// A second of CD audio has 75 frames, so a frame is 588 samples at 44100 Hz. The value is fixed
// here and does not follow a later change of the sample rate.
CDRAction::CDRAction(const ref_ptr<TextMarkerList> &markerList, CommandManager *cmdmgr)
    : _list(markerList), _cmdmgr(cmdmgr), _frameLength(sampleRate() / 75)
{
}

CDRAction::~CDRAction() = default;

int CDRAction::markerCount() const
{
    return _list ? _list->Count() : 0;
}

QString CDRAction::markerText(int i) const
{
    const TextMarker *m = _list ? _list->Marker(i) : nullptr;
    return m ? m->Text() : QString();
}

LocatorPos CDRAction::markerLocator(int i) const
{
    const TextMarker *m = _list ? _list->Marker(i) : nullptr;
    return m ? m->Locator() : -1;
}

int CDRAction::trackCount() const
{
    return markerCount() / 2;
}

int CDRAction::markerTrackNumber(int i) const
{
    if (i < 0 || i >= markerCount())
        return -1;
    return cdMarkerTrackNumber(markerText(i));
}

// Returns the number written in the marker text, not an index. Both end points count as inside:
// with markers at 100 and 500, positions 100, 300 and 500 hit the track and 501 does not.
int CDRAction::trackIndexAt(LocatorPos pos) const
{
    const int n = markerCount();
    if (n == 0)
        return -1;
    const int i = _list->markerLowerBound(pos);
    // Clearing the lowest bit leads from an end marker to its start marker.
    if (i < n && markerLocator(i) == pos)
        return markerTrackNumber(i & ~1);
    // Strictly between a start marker and the end marker after it.
    if (i < n && (i & 1))
        return markerTrackNumber(i - 1);
    return -1;
}

int CDRAction::nextTrackAfter(LocatorPos pos) const
{
    const int n = markerCount();
    // The search below starts at pos + 1, which would overflow for the largest position.
    if (n == 0 || pos == INT32_MAX)
        return -1;
    int i = _list->markerLowerBound(pos + 1);
    // An odd index is the end of the track that pos lies in, so the next track starts one marker
    // later.
    if (i & 1)
        ++i;
    return i < n ? markerTrackNumber(i) : -1;
}

int CDRAction::previousTrackBefore(LocatorPos pos) const
{
    if (markerCount() == 0)
        return -1;
    int i = _list->markerLowerBound(pos) - 1;
    // An even index is the start of a track that reaches up to pos or beyond, so step back to the
    // end marker of the track before it. From index 0 this gives -1, meaning there is none.
    if (i >= 0 && !(i & 1))
        --i;
    return i >= 1 ? markerTrackNumber(i) : -1;
}

// Finds the first marker with this number, which is the start marker because it precedes its end
// marker. Markers without a number read as -1, so ask only for numbers from 0 up.
int CDRAction::markerIndexOfTrack(int no) const
{
    const int n = markerCount();
    for (int i = 0; i < n; ++i)
        if (markerTrackNumber(i) == no)
            return i;
    return -1;
}

LocatorPos CDRAction::trackStart(int no) const
{
    const int i = markerIndexOfTrack(no);
    return i < 0 ? -1 : markerLocator(i);
}

LocatorPos CDRAction::trackEnd(int no) const
{
    const int i = markerIndexOfTrack(no);
    return (i < 0 || i + 1 >= markerCount()) ? -1 : markerLocator(i + 1);
}

LocatorDiff CDRAction::trackLength(int no) const
{
    const int i = markerIndexOfTrack(no);
    if (i < 0 || i + 1 >= markerCount())
        return -1;
    return markerLocator(i + 1) - markerLocator(i);
}

QString CDRAction::trackTitle(int no) const
{
    const int i = markerIndexOfTrack(no);
    if (i < 0 || i + 1 >= markerCount())
        return QString();
    return cdMarkerTitle(markerText(i + 1));
}

// One more than the shortest length addCDTrack() accepts: 176400 against 176399 at 44100 Hz.
LocatorDiff CDRAction::minTrackLength() const
{
    return 4 * sampleRate();
}

// Rounds down to whole CD frames but never below one: with 588 samples per frame, 1000 and 500
// both give 588.
LocatorDiff CDRAction::roundLength(LocatorDiff len) const
{
    const LocatorDiff r = len / _frameLength * _frameLength;
    return r > 0 ? r : _frameLength;
}

LocatorPos CDRAction::roundPosition(LocatorPos pos) const
{
    int64_t q = pos / _frameLength;
    // Division truncates towards zero, so negative positions need a step down to round the same
    // way as positive ones: -1 becomes -588, not 0.
    if (int64_t(q) * _frameLength > pos)
        --q;
    // The boundary below the most negative positions no longer fits a position.
    if (q * _frameLength < INT32_MIN)
        ++q;
    return LocatorPos(q * _frameLength);
}

int CDRAction::addCDTrack(int trackNo, LocatorPos start, LocatorDiff length, const QString &title)
{
    // The unsigned comparison rejects negative numbers as well. A trackNo equal to the count is
    // allowed and appends a track.
    if (!_cmdmgr || !_list || unsigned(trackNo) > unsigned(trackCount())) {
        _errorText = invalidParameterText();
        return rc::INVALID_ARGUMENT;
    }
    if (length < shortestLength()) {
        _errorText = tooShortText();
        return rc::CD_TRACK_TOO_SHORT;
    }
    // The end marker must be a position; a sum past the largest one would wrap around.
    const int64_t end64 = int64_t(start) + length;
    if (end64 > INT32_MAX) {
        _errorText = invalidParameterText();
        return rc::OUT_OF_RANGE;
    }
    const LocatorPos end = LocatorPos(end64);
    // Two free end points are not enough, since the new range could enclose a whole track. With a
    // track at 100 to 500, a range from 50 to 600 has no track before its start but one before its
    // end, so the results differ.
    if (trackIndexAt(start) >= 0 || trackIndexAt(end) >= 0 || previousTrackBefore(end) != previousTrackBefore(start)) {
        _errorText = overlapText();
        return rc::RANGE_BLOCKED;
    }

    std::vector<Renumbering> renumber;
    const int n = markerCount();
    for (int i = 0; i < n; ++i) {
        const int number = markerTrackNumber(i);
        // A marker without a number is no part of any track: its text stays as it is.
        if (number >= trackNo)
            renumber.push_back({i, _markertxt(number + 1, i & 1, cdMarkerTitle(markerText(i)))});
    }

    // The texts are rewritten before the new markers go in, because inserting those would shift
    // the collected indexes.
    CommandGroup grp(*_cmdmgr, QStringLiteral("addCDTrack"));
    for (const Renumbering &r : renumber)
        RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, r.index, r.text)));
    RM_CHECK(grp.execute(new AddMarkerCommand(_list, start, _markertxt(trackNo, false, title))));
    RM_CHECK(grp.execute(new AddMarkerCommand(_list, end, _markertxt(trackNo, true, title))));
    return grp.end();
}

int CDRAction::removeCDTrack(int trackNo)
{
    // Kept after success as well: the dialogs read it only after a failure.
    _errorText = invalidParameterText();
    if (!_cmdmgr || !_list || unsigned(trackNo) >= unsigned(trackCount()))
        return rc::INVALID_ARGUMENT;
    const int first = markerIndexOfTrack(trackNo);
    if (first < 0)
        return rc::INVALID_ARGUMENT;

    CommandGroup grp(*_cmdmgr, QStringLiteral("removeCDTrack"));
    // The end marker moves down to the start marker's index once that is gone.
    RM_CHECK(grp.execute(new RemoveMarkerCommand(_list, first)));
    RM_CHECK(grp.execute(new RemoveMarkerCommand(_list, first)));

    // Collected only now, from the shortened list, so the indexes fit. Removing track 1 of 0, 1
    // and 2 turns 2 into 1, and a whole pair is gone, so even and odd indexes keep their meaning.
    std::vector<Renumbering> renumber;
    const int n = markerCount();
    for (int i = 0; i < n; ++i) {
        const int number = markerTrackNumber(i);
        if (number > trackNo)
            renumber.push_back({i, _markertxt(number - 1, i & 1, cdMarkerTitle(markerText(i)))});
    }
    for (const Renumbering &r : renumber)
        RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, r.index, r.text)));
    return grp.end();
}

int CDRAction::setCDTrack(int trackNo, LocatorPos start, LocatorDiff length, const QString &title)
{
    _errorText = invalidParameterText();
    if (!_cmdmgr || !_list || unsigned(trackNo) >= unsigned(trackCount()) || markerIndexOfTrack(trackNo) < 0)
        return rc::INVALID_ARGUMENT;
    // Checked before the group starts, so a length that is too short fails with the old track
    // still in place.
    if (length < shortestLength()) {
        _errorText = tooShortText();
        return rc::CD_TRACK_TOO_SHORT;
    }
    CommandGroup grp(*_cmdmgr, QStringLiteral("setCDTrack"));
    // The old pair has to go first, or addCDTrack() would report an overlap with the track being
    // changed. For the last track, trackNo then equals the count, which addCDTrack() accepts.
    RM_CHECK(removeCDTrack(trackNo));
    RM_CHECK(addCDTrack(trackNo, start, length, title));
    return grp.end();
}

// Gives the track starting exactly at pos a new number and shifts the numbers in between by one.
// Markers keep their positions; only texts change. Moving track 0 to 2 turns 1 into 0 and 2 into
// 1.
int CDRAction::setCDTrackIdx(LocatorPos pos, int newNo)
{
    _errorText = invalidParameterText();
    // Compared without sign: a negative number would be written into the marker texts.
    if (!_cmdmgr || !_list || unsigned(newNo) >= unsigned(trackCount()))
        return rc::INVALID_ARGUMENT;
    const int m = _list->indexOfMarkerAt(pos);
    if (m < 0 || (m & 1) || m + 1 >= markerCount())
        return rc::INVALID_ARGUMENT;
    const int oldNo = markerTrackNumber(m);
    if (oldNo < 0)
        return rc::INVALID_ARGUMENT;
    const QString title = cdMarkerTitle(markerText(m));

    std::vector<Renumbering> renumber;
    const int n = markerCount();
    for (int i = 0; i < n; ++i) {
        const int number = markerTrackNumber(i);
        int moved = -1;
        // This range includes the moved track itself: going from 1 to 3, its markers first get 0.
        // The two commands at the end write the final number, so they must stay last.
        if (oldNo < newNo && oldNo <= number && number <= newNo)
            moved = number - 1;
        else if (newNo < oldNo && newNo <= number && number < oldNo)
            moved = number + 1;
        if (moved >= 0)
            renumber.push_back({i, _markertxt(moved, i & 1, cdMarkerTitle(markerText(i)))});
    }

    CommandGroup grp(*_cmdmgr, QStringLiteral("setCDTrackIdx"));
    for (const Renumbering &r : renumber)
        RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, r.index, r.text)));
    RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, m, _markertxt(newNo, false, title))));
    RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, m + 1, _markertxt(newNo, true, title))));
    return grp.end();
}

// Rewrites both markers of the track. If no marker has the number, the group stays empty. Unlike
// the other edits, this one leaves _errorText untouched.
int CDRAction::setTrackTitle(int trackNo, const QString &title)
{
    if (!_cmdmgr || !_list)
        return rc::INVALID_ARGUMENT;
    std::vector<int> markers;
    const int n = markerCount();
    for (int i = 0; i < n; ++i)
        if (trackNo >= 0 && markerTrackNumber(i) == trackNo)
            markers.push_back(i);
    CommandGroup grp(*_cmdmgr, QStringLiteral("setTrackTitle"));
    for (int i : markers)
        RM_CHECK(grp.execute(new SetMarkerTextCommand(_list, i, _markertxt(trackNo, i & 1, title))));
    return grp.end();
}
