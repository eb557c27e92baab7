// CD tracks as marker pairs of the arrangement: the marker texts, the queries over tracks
// numbered out of time order, the CD-frame rounding, and every edit with its refusals. Each
// edit must undo to the arrangement's XML byte for byte and redo to what it made; a refused
// edit leaves neither a change nor an undo step.

#include "TestUtil.h"
#include "../TrackCommandFixture.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/actions/CDRAction.h"
#include "doc/command/CommandManager.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using trackcmdtest::xmlText;

namespace {

constexpr int kRate = 44100;
// 176399 samples at this rate. A track's length is its end marker minus its start marker, so the
// shortest accepted length is one less than minTrackLength(), which gives 176400.
constexpr int kShortest = 4 * kRate - 1; // the end marker on the last of four seconds

// One track as seed() writes it. Both positions are marker locators and both belong to the track:
// with an end of 200000, position 200000 is still inside and 200001 is not.
struct Track {
    int number;
    int32_t start;
    int32_t end;
    QString title;
};

// Gives a test its own arrangement and command manager at a fixed sample rate. Tests seed markers
// past the manager, so the undo stack holds nothing but the edits under test, then build a
// CDRAction on list() and run its edits through expectOneStep() or expectRefused().
class CDTracks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample rate is global to the process; without saving and restoring it, later tests
        // would inherit 44.1 kHz.
        _oldRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(kRate);
        arr = new ArrangerDoc(1);
    }
    void TearDown() override { Globals::AudioConfig().setSampleRate(_oldRate); }

    // Writes the tracks' markers directly, as a loaded arrangement would hold them.
    void seed(const std::vector<Track> &tracks)
    {
        for (const Track &t : tracks) {
            // Inserted into the list without a command, so seeding adds no undo step. A negative
            // result means the insertion failed; the assertion then leaves only this helper, not
            // the calling test.
            ASSERT_GE(list()->_insertMarker(t.start, _markertxt(t.number, false, t.title)), 0);
            ASSERT_GE(list()->_insertMarker(t.end, _markertxt(t.number, true, t.title)), 0);
        }
    }
    // Tracks 0 "Eins", 1 "Zwei", 2 "Drei" in time order, ten seconds apart.
    void seedThree()
    {
        // The gaps of five seconds leave room for one more shortest track: one starting at 6 s
        // ends just before 10 s, where the next begins.
        seed({{0, 0, 5 * kRate, "Eins"}, {1, 10 * kRate, 15 * kRate, "Zwei"}, {2, 20 * kRate, 25 * kRate, "Drei"}});
    }

    // Looks the list up through arr at each call. A test that replaces arr must therefore build
    // its CDRAction afterwards, or the action would work on the old arrangement's markers.
    ref_ptr<TextMarkerList> list() const { return ref_ptr<TextMarkerList>(arr->CDMarkers().get()); }

    // The list as (locator, text), in locator order.
    std::vector<std::pair<int32_t, QString>> markers() const
    {
        std::vector<std::pair<int32_t, QString>> v;
        for (int i = 0; i < arr->CDMarkers()->Count(); ++i)
            v.emplace_back(arr->CDMarkers()->Marker(i)->Locator(), arr->CDMarkers()->Marker(i)->Text());
        return v;
    }

    // Runs an edit that must succeed as one undo step named group; undo gives back the
    // XML from before and redo the XML it made.
    template <class Edit> void expectOneStep(const QString &group, Edit edit)
    {
        const std::string before = xmlText(*arr);
        const int steps = mgr.undoCount();
        // Stops here if the edit failed, since the undo below would then hit an earlier step or
        // none.
        ASSERT_EQ(edit(), 0);
        const std::string after = xmlText(*arr);
        // Without a real change, the comparisons after undo and redo would pass for an edit that
        // did nothing.
        ASSERT_NE(after, before);
        EXPECT_EQ(mgr.undoText(0), group);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlText(*arr), before);
        // One undo must bring the count back to where it was; an edit recorded as two steps would
        // leave one behind. The redo that follows puts the edit back, so callers can go on to
        // check its result.
        EXPECT_EQ(mgr.undoCount(), steps);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlText(*arr), after);
    }

    // Runs an edit that must be refused with code and leave no trace.
    template <class Edit> void expectRefused(int code, Edit edit)
    {
        const std::string before = xmlText(*arr);
        const int steps = mgr.undoCount();
        // The code may be 0 as well: retitling a number that no track has reports success but must
        // still leave no change and no step.
        EXPECT_EQ(edit(), code);
        EXPECT_EQ(xmlText(*arr), before);
        EXPECT_EQ(mgr.undoCount(), steps);
        // Depth 0 means that no group was left open when the edit returned early.
        EXPECT_EQ(mgr.depth(), 0);
    }

    ref_ptr<ArrangerDoc> arr;
    // Declared after arr and so destroyed before it: the recorded commands go while the
    // arrangement they worked on is still held.
    CommandManager mgr;

private:
    int _oldRate = 0;
};

// Expected for INVALID_ARGUMENT and OUT_OF_RANGE alike, and also what errorText() holds after a
// successful removal. The three texts are compared word for word.
const QString kInvalid = QStringLiteral("Ungültiger Parameter.");
const QString kTooShort = QStringLiteral("Eine CD-Spur muss mindestens 4 Sekunden lang sein.");
const QString kOverlap = QStringLiteral("CD-Spuren dürfen nicht überlappen.");

// The layout is four columns for the number, right-aligned, five for the kind, "start" or "end"
// with two blanks, and the title from the tenth column on. In "  12end  Nachrichten" these are "
// 12", "end  " and "Nachrichten".
TEST(CDMarkerText, BuildsAndReadsTheFixedColumns)
{
    EXPECT_EQ(_markertxt(0, false, QString()), QStringLiteral("   0start"));
    EXPECT_EQ(_markertxt(12, true, QStringLiteral("Nachrichten")), QStringLiteral("  12end  Nachrichten"));
    EXPECT_EQ(_markertxt(9999, false, QStringLiteral("x")), QStringLiteral("9999startx"));

    // The number and the kind are read independently. "Abcdstart" is a start marker without a
    // number, while "   3end" has number 3 but is no end marker because its two padding blanks are
    // missing. A blank, split or negative number field, or a text shorter than four columns, reads
    // as -1.
    const struct {
        const char *text;
        int number;
        bool start;
        bool end;
        const char *title;
    } cases[] = {
        {"   7start", 7, true, false, ""},
        {"   7startA", 7, true, false, "A"},
        {"  12end  Titel mit %1", 12, false, true, "Titel mit %1"},
        {"9999end  ", 9999, false, true, ""},
        {"Abcdstart", -1, true, false, ""},
        {"    start", -1, true, false, ""},
        {" 1 2start", -1, true, false, ""},
        {"  -1start", -1, true, false, ""},
        {"12", -1, false, false, ""},
        {"   3end", 3, false, false, ""},
        {"", -1, false, false, ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cdMarkerTrackNumber(text), c.number);
        EXPECT_EQ(isCDStartMarker(text), c.start);
        EXPECT_EQ(isCDEndMarker(text), c.end);
        EXPECT_EQ(cdMarkerTitle(text), QString::fromUtf8(c.title));
    }
    // A title survives the round trip whatever it holds.
    const QString odd = QStringLiteral("Ä %2 <&> \"end  \"");
    // The title holds a "%2" that placeholder substitution could replace and an "end  " that a
    // search for the marker kind could find, so building must insert it verbatim and reading must
    // go by column.
    EXPECT_EQ(cdMarkerTitle(_markertxt(5, true, odd)), odd);
}

TEST_F(CDTracks, QueriesFollowNumbersNotTimeOrder)
{
    // Given track 1 first in time, then tracks 0 and 2
    seed({{1, 1000, 200000, "Vorne"}, {0, 300000, 500000, "Mitte"}, {2, 600000, 800000, "Hinten"}});
    CDRAction cdr(list(), &mgr);

    EXPECT_EQ(cdr.trackCount(), 3);
    // A track holds both its marker positions, whereas next and previous compare strictly. At
    // 200000, the end of track 1, that track is still the current one and not yet the previous; at
    // 200001 it is. All three results are track numbers, with -1 for none.
    const struct {
        int32_t pos;
        int at, next, previous;
    } positions[] = {
        {0, -1, 1, -1},          {1000, 1, 0, -1},       {200000, 1, 0, -1},     {200001, -1, 0, 1},
        {300000, 0, 2, 1},       {400000, 0, 2, 1},      {500000, 0, 2, 1},      {500001, -1, 2, 0},
        {600000, 2, -1, 0},      {800000, 2, -1, 0},     {800001, -1, -1, 2},    {INT32_MAX, -1, -1, 2},
        {-5, -1, 1, -1},
    };
    for (const auto &p : positions) {
        SCOPED_TRACE(p.pos);
        EXPECT_EQ(cdr.trackIndexAt(p.pos), p.at);
        EXPECT_EQ(cdr.nextTrackAfter(p.pos), p.next);
        EXPECT_EQ(cdr.previousTrackBefore(p.pos), p.previous);
    }

    // The last column is the index of the track's start marker in locator order. Track 1 comes
    // first in time, so its pair has indices 0 and 1, and track 0 starts at index 2. Length is end
    // minus start, as in 200000 - 1000 = 199000.
    const struct {
        int no;
        int32_t start, end, length;
        const char *title;
        int marker;
    } tracks[] = {
        {0, 300000, 500000, 200000, "Mitte", 2},
        {1, 1000, 200000, 199000, "Vorne", 0},
        {2, 600000, 800000, 200000, "Hinten", 4},
        {3, -1, -1, -1, "", -1},
        {-1, -1, -1, -1, "", -1},
    };
    for (const auto &t : tracks) {
        SCOPED_TRACE(t.no);
        EXPECT_EQ(cdr.trackStart(t.no), t.start);
        EXPECT_EQ(cdr.trackEnd(t.no), t.end);
        EXPECT_EQ(cdr.trackLength(t.no), t.length);
        EXPECT_EQ(cdr.trackTitle(t.no), QString::fromUtf8(t.title));
        EXPECT_EQ(cdr.markerIndexOfTrack(t.no), t.marker);
    }
    // Takes an index into the marker list, not a track number: 5 is the last of six markers, the
    // end of track 2, and indices outside the list give -1.
    EXPECT_EQ(cdr.markerTrackNumber(5), 2);
    EXPECT_EQ(cdr.markerTrackNumber(6), -1);
    EXPECT_EQ(cdr.markerTrackNumber(-1), -1);
}

TEST_F(CDTracks, RoundsToCDFramesOfTheRateAtConstruction)
{
    // A CD frame is a 75th of a second, 588 samples at 44.1 kHz and 640 at 48 kHz. Lengths round
    // down but not below one frame. Positions round towards the lower frame even when negative, so
    // -1 gives -588, where plain integer division would give 0. INT32_MIN is the exception: the
    // next lower multiple does not fit in 32 bits, so it rounds up to -2147483604.
    const struct {
        int rate;
        int frame;
        int32_t value, length, position;
    } cases[] = {
        {44100, 588, 100, 588, 0},
        {44100, 588, 587, 588, 0},
        {44100, 588, 588, 588, 588},
        {44100, 588, 1175, 588, 588},
        {44100, 588, 1176, 1176, 1176},
        {44100, 588, 0, 588, 0},
        {44100, 588, -1, 588, -588},
        {44100, 588, -588, 588, -588},
        {44100, 588, -589, 588, -1176},
        {44100, 588, INT32_MAX, INT32_MAX / 588 * 588, INT32_MAX / 588 * 588},
        {44100, 588, INT32_MIN, 588, (INT32_MIN / 588) * 588},
        {48000, 640, 1279, 640, 640},
        {48000, 640, 1280, 1280, 1280},
        {48000, 640, -1, 640, -640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.value);
        // The rate must be set before the action is built, because the action takes its frame
        // length from the rate in force at that moment.
        Globals::AudioConfig().setSampleRate(c.rate);
        CDRAction cdr(list(), &mgr);
        EXPECT_EQ(cdr.frameLength(), c.frame);
        EXPECT_EQ(cdr.roundLength(c.value), c.length);
        EXPECT_EQ(cdr.roundPosition(c.value), c.position);
        EXPECT_EQ(cdr.minTrackLength(), 4 * c.rate);
    }
}

TEST_F(CDTracks, AddingInsertsAPairAndRenumbersFromItsNumberOn)
{
    // The expected lists are in time order, while the number given decides the renumbering: tracks
    // numbered no or higher move up by one wherever they lie. In the first case the new track 0
    // lies last in time, yet all three others are renumbered. In the last, the length puts the end
    // at 20 * kRate - 1, one sample before the next start marker.
    const struct {
        const char *name;
        int no;
        int32_t start;
        int32_t length;
        std::vector<std::pair<int32_t, QString>> expected;
    } cases[] = {
        {"before all, numbered 0",
         0,
         30 * kRate,
         kShortest,
         {{0, "   1startEins"},
          {5 * kRate, "   1end  Eins"},
          {10 * kRate, "   2startZwei"},
          {15 * kRate, "   2end  Zwei"},
          {20 * kRate, "   3startDrei"},
          {25 * kRate, "   3end  Drei"},
          {30 * kRate, "   0startNeu"},
          {30 * kRate + kShortest, "   0end  Neu"}}},
        {"appended",
         3,
         6 * kRate,
         kShortest,
         {{0, "   0startEins"},
          {5 * kRate, "   0end  Eins"},
          {6 * kRate, "   3startNeu"},
          {6 * kRate + kShortest, "   3end  Neu"},
          {10 * kRate, "   1startZwei"},
          {15 * kRate, "   1end  Zwei"},
          {20 * kRate, "   2startDrei"},
          {25 * kRate, "   2end  Drei"}}},
        {"in the middle, right after an end",
         2,
         15 * kRate + 1,
         20 * kRate - 2 - 15 * kRate,
         {{0, "   0startEins"},
          {5 * kRate, "   0end  Eins"},
          {10 * kRate, "   1startZwei"},
          {15 * kRate, "   1end  Zwei"},
          {15 * kRate + 1, "   2startNeu"},
          {20 * kRate - 1, "   2end  Neu"},
          {20 * kRate, "   3startDrei"},
          {25 * kRate, "   3end  Drei"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before arr is replaced, so that no recorded step refers to the previous case's
        // arrangement.
        ASSERT_EQ(mgr.clear(), 0);
        arr = new ArrangerDoc(1);
        seedThree();
        CDRAction cdr(list(), &mgr);
        expectOneStep("addCDTrack", [&] { return cdr.addCDTrack(c.no, c.start, c.length, "Neu"); });
        EXPECT_EQ(markers(), c.expected);
        EXPECT_EQ(cdr.trackCount(), 4);
        EXPECT_EQ(cdr.trackLength(c.no), c.length);
    }
}

TEST_F(CDTracks, AddingTakesNoRoundingAndFourSecondsAtTheLeast)
{
    // Given an empty list at 44.1 kHz
    CDRAction cdr(list(), &mgr);

    // A length one frame short of four seconds is the shortest accepted, unrounded
    expectRefused(rc::CD_TRACK_TOO_SHORT, [&] { return cdr.addCDTrack(0, 1001, kShortest - 1, "Kurz"); });
    EXPECT_EQ(cdr.errorText(), kTooShort);
    expectOneStep("addCDTrack", [&] { return cdr.addCDTrack(0, 1001, kShortest, "Knapp"); });
    // Neither 1001 nor the length is a multiple of 588, so rounding inside addCDTrack() would show
    // in these locators. The end marker lies at 1001 + 176399 = 177400.
    EXPECT_EQ(markers(), (std::vector<std::pair<int32_t, QString>>{{1001, "   0startKnapp"},
                                                                    {1001 + kShortest, "   0end  Knapp"}}));
}

TEST_F(CDTracks, RefusedAddsLeaveNoTrace)
{
    // Given tracks at [0, 5 s], [10 s, 15 s], [20 s, 25 s]
    seedThree();
    // With three tracks, number 3 appends and 4 is refused. Touching counts as overlap because
    // both markers belong to a track: a start at 5 s meets the end of track 0, and 10 * kRate -
    // kShortest plus the length lands on the start of track 1. In the last case start plus length
    // is INT32_MAX + 1, which must be caught before it wraps around.
    const struct {
        const char *name;
        bool manager;
        int no;
        int32_t start;
        int32_t length;
        int code;
        // A reference to one of the constants at namespace scope, which outlive the table.
        const QString &text;
    } cases[] = {
        {"no manager", false, 0, 30 * kRate, kShortest, rc::INVALID_ARGUMENT, kInvalid},
        {"number past the count", true, 4, 30 * kRate, kShortest, rc::INVALID_ARGUMENT, kInvalid},
        {"negative number", true, -1, 30 * kRate, kShortest, rc::INVALID_ARGUMENT, kInvalid},
        {"too short", true, 3, 30 * kRate, kShortest - 1, rc::CD_TRACK_TOO_SHORT, kTooShort},
        {"negative length", true, 3, 30 * kRate, -kShortest, rc::CD_TRACK_TOO_SHORT, kTooShort},
        {"start on an end marker", true, 3, 5 * kRate, kShortest, rc::RANGE_BLOCKED, kOverlap},
        {"start inside a track", true, 3, 12 * kRate, 7 * kRate, rc::RANGE_BLOCKED, kOverlap},
        {"end on a start marker", true, 3, 10 * kRate - kShortest, kShortest, rc::RANGE_BLOCKED, kOverlap},
        {"end inside a track", true, 3, 6 * kRate, 5 * kRate, rc::RANGE_BLOCKED, kOverlap},
        {"a whole track inside", true, 3, 6 * kRate, 12 * kRate, rc::RANGE_BLOCKED, kOverlap},
        {"before all, over the first", true, 0, -10 * kRate, 16 * kRate, rc::RANGE_BLOCKED, kOverlap},
        {"end past the last position", true, 3, INT32_MAX - kShortest + 1, kShortest, rc::OUT_OF_RANGE, kInvalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CDRAction cdr(list(), c.manager ? &mgr : nullptr);
        expectRefused(c.code, [&] { return cdr.addCDTrack(c.no, c.start, c.length, "Neu"); });
        EXPECT_EQ(cdr.errorText(), c.text);
    }
}

TEST_F(CDTracks, RemovingRenumbersTheTracksAfterIt)
{
    // Tracks with a higher number than the removed one move down by one and keep their positions,
    // so the numbers stay free of gaps.
    const struct {
        int no;
        std::vector<std::pair<int32_t, QString>> expected;
    } cases[] = {
        {0,
         {{10 * kRate, "   0startZwei"},
          {15 * kRate, "   0end  Zwei"},
          {20 * kRate, "   1startDrei"},
          {25 * kRate, "   1end  Drei"}}},
        {1,
         {{0, "   0startEins"}, {5 * kRate, "   0end  Eins"}, {20 * kRate, "   1startDrei"}, {25 * kRate, "   1end  Drei"}}},
        {2,
         {{0, "   0startEins"}, {5 * kRate, "   0end  Eins"}, {10 * kRate, "   1startZwei"}, {15 * kRate, "   1end  Zwei"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.no);
        ASSERT_EQ(mgr.clear(), 0);
        arr = new ArrangerDoc(1);
        seedThree();
        CDRAction cdr(list(), &mgr);
        expectOneStep("removeCDTrack", [&] { return cdr.removeCDTrack(c.no); });
        EXPECT_EQ(markers(), c.expected);
        // The dialogs read the text only after a failure; it is set all the same.
        EXPECT_EQ(cdr.errorText(), kInvalid);
    }

    // Works on what the last case left, the two tracks numbered 0 and 1, which makes 2 the first
    // number past the end.
    CDRAction cdr(list(), &mgr);
    for (int no : {2, -1, 99})
        expectRefused(rc::INVALID_ARGUMENT, [&] { return cdr.removeCDTrack(no); });
    CDRAction unmanaged(list(), nullptr);
    expectRefused(rc::INVALID_ARGUMENT, [&] { return unmanaged.removeCDTrack(0); });
}

TEST_F(CDTracks, RenumberingMovesOneTrackAndShiftsTheOnesBetween)
{
    // The track is named by the position of its start marker, not by its number. In the first case
    // Eins goes from 0 to 2, so Zwei and Drei each drop by one, giving 2, 0, 1. Moving to a lower
    // number shifts the tracks between up instead.
    const struct {
        int32_t pos;
        int newNo;
        std::vector<int> numbers; // of the tracks in time order
    } cases[] = {
        {0, 2, {2, 0, 1}},
        {20 * kRate, 0, {1, 2, 0}},
        {10 * kRate, 2, {0, 2, 1}},
        {10 * kRate, 0, {1, 0, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " to " << c.newNo);
        ASSERT_EQ(mgr.clear(), 0);
        arr = new ArrangerDoc(1);
        seedThree();
        CDRAction cdr(list(), &mgr);
        expectOneStep("setCDTrackIdx", [&] { return cdr.setCDTrackIdx(c.pos, c.newNo); });
        const QString titles[] = {"Eins", "Zwei", "Drei"};
        for (int t = 0; t < 3; ++t) {
            // Renumbering leaves the locators alone, so the tracks stay in time order and track t
            // of that order has its markers at 2t and 2t + 1.
            EXPECT_EQ(markers()[size_t(2 * t)].second, _markertxt(c.numbers[size_t(t)], false, titles[t]));
            EXPECT_EQ(markers()[size_t(2 * t + 1)].second, _markertxt(c.numbers[size_t(t)], true, titles[t]));
        }
    }

    // Moving a track to its own number (the last case left the one at 20 s numbered 2)
    // changes nothing but is no failure.
    CDRAction cdr(list(), &mgr);
    const std::string before = xmlText(*arr);
    EXPECT_EQ(cdr.setCDTrackIdx(20 * kRate, 2), 0);
    EXPECT_EQ(xmlText(*arr), before);

    // A position one sample past a start marker or on an end marker names no track, although both
    // lie within one. The new number must belong to an existing track, so 3 is refused here
    // although adding would accept it.
    for (auto [pos, no] : std::vector<std::pair<int32_t, int>>{
             {10 * kRate + 1, 0}, {15 * kRate, 0}, {0, 3}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << pos << " to " << no);
        // The init captures copy the two values because C++17 does not allow a lambda to capture
        // structured bindings by name.
        expectRefused(rc::INVALID_ARGUMENT, [&, pos = pos, no = no] { return cdr.setCDTrackIdx(pos, no); });
        EXPECT_EQ(cdr.errorText(), kInvalid);
    }
}

TEST_F(CDTracks, RetitlingRewritesBothMarkersOfTheTrack)
{
    seedThree();
    CDRAction cdr(list(), &mgr);
    expectOneStep("setTrackTitle", [&] { return cdr.setTrackTitle(1, "Neuer Titel"); });
    EXPECT_EQ(cdr.trackTitle(1), QStringLiteral("Neuer Titel"));
    // Track 1 is also second in time, so its pair has indices 2 and 3. Both texts carry the title
    // and must change together.
    EXPECT_EQ(markers()[2].second, QStringLiteral("   1startNeuer Titel"));
    EXPECT_EQ(markers()[3].second, QStringLiteral("   1end  Neuer Titel"));
    EXPECT_EQ(cdr.trackTitle(0), QStringLiteral("Eins"));

    // A number no track has leaves no empty step behind.
    for (int no : {7, -1})
        expectRefused(0, [&] { return cdr.setTrackTitle(no, "Nichts"); });
    CDRAction unmanaged(list(), nullptr);
    expectRefused(rc::INVALID_ARGUMENT, [&] { return unmanaged.setTrackTitle(0, "X"); });
}

TEST_F(CDTracks, SettingATrackMovesItAsOneStepOrNotAtAll)
{
    // Setting a track removes it and adds it again within a single group, so a refused add must
    // also bring back the removed markers and the numbers shifted by the removal.
    seedThree();
    CDRAction cdr(list(), &mgr);

    // Over part of where it was itself: its own markers are out of the way first.
    expectOneStep("setCDTrack", [&] { return cdr.setCDTrack(1, 12 * kRate, 6 * kRate, "Zwei neu"); });
    EXPECT_EQ(cdr.trackStart(1), 12 * kRate);
    EXPECT_EQ(cdr.trackEnd(1), 18 * kRate);
    EXPECT_EQ(cdr.trackTitle(1), QStringLiteral("Zwei neu"));
    EXPECT_EQ(cdr.trackCount(), 3);

    // Onto another track: the removal rolls back with the refused add.
    expectRefused(rc::RANGE_BLOCKED, [&] { return cdr.setCDTrack(1, 21 * kRate, kShortest, "X"); });
    EXPECT_EQ(cdr.errorText(), kOverlap);
    expectRefused(rc::CD_TRACK_TOO_SHORT, [&] { return cdr.setCDTrack(1, 30 * kRate, kShortest - 1, "X"); });
    EXPECT_EQ(cdr.errorText(), kTooShort);
    // Setting needs a track that exists. Number 3 would be a valid append for addCDTrack(), but
    // here there is nothing to replace.
    expectRefused(rc::INVALID_ARGUMENT, [&] { return cdr.setCDTrack(3, 30 * kRate, kShortest, "X"); });
    EXPECT_EQ(cdr.errorText(), kInvalid);
}

TEST_F(CDTracks, AFailingCommandRollsTheWholeEditBackAndIsLogged)
{
    // Given a foreign marker without a number in the list (not part of any track), and a
    // log
    rmtest::TempDir dir;
    setLogPath(dir.file("log.txt"));
    seed({{0, 0, 5 * kRate, "Eins"}, {1, 10 * kRate, 15 * kRate, "Zwei"}});
    // Its text has neither a number nor a kind, so the overlap check, which looks at tracks, does
    // not see it. It does occupy its position, though, and that makes the insertion of a marker
    // there fail.
    ASSERT_GE(list()->_insertMarker(30 * kRate, QStringLiteral("Notiz")), 0);
    CDRAction cdr(list(), &mgr);

    // When a new track 0 would end on it: its renumbering and its start marker ran already
    expectRefused(rc::OUT_OF_RANGE, [&] { return cdr.addCDTrack(0, 30 * kRate - kShortest, kShortest, "Neu"); });
    // Takes the log off the temporary file before the test reads it and the directory goes away.
    setLogPath(QString());

    // Then the foreign marker kept its text, and the failing call is in the log
    EXPECT_EQ(markers().back().second, QStringLiteral("Notiz"));
    QFile log(dir.file("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The line number and the command's arguments are left open, but the file, the method, the
    // name grp and the result code must match. Renaming the group variable in addCDTrack() would
    // therefore break this test.
    EXPECT_TRUE(text.contains(QRegularExpression(
        R"(doc/actions/CDRAction\.cpp\(\d+\):CDRAction::addCDTrack\(\): grp\.execute\( ?new AddMarkerCommand\(.*\) ?\) fails with rc=-988)")))
        << text.toStdString();
}

} // namespace
