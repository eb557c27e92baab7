// Marker actions over ranges of a clip (copy, shift, remove, cut), the markers an audio
// file carries, and the searches the arranger jumps with.

#include "doc/ClipTestFiles.h"
#include "doc/DocCommandFixture.h"
#include "doc/MarkerTestOwner.h"
#include "support/TestUtil.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/actions/MarkerActions.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using doccmdtest::xmlOf;

namespace {

using Locs = std::vector<int32_t>;

// Places come out in list index order, so one comparison with a Locs literal checks the count, the
// order and every position together.
Locs locsOf(const TextMarkerList &l)
{
    Locs out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.Marker(i)->Locator());
    return out;
}

Locs locsOf(const VolumeMarkerList &l)
{
    Locs out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.Marker(i)->Locator());
    return out;
}

// An owner of 1000 samples with text markers, volume and pan nodes, each list at its own
// places so that a mix-up between the lists shows.
class MarkerRanges : public testing::Test {
protected:
    // Markers go in through the lists themselves and not through mgr, so the fixture adds no undo
    // steps. A result below 0 means the list refused the insert.
    void SetUp() override
    {
        for (int32_t p : {0, 100, 300, 500})
            ASSERT_GE(doc->TextMarkers()->_insertMarker(p, QStringLiteral("M%1").arg(p)), 0);
        // The node at 1000 sits exactly on the owner's end. The remove, skip and shift tests
        // depend on it to check how a range that reaches the end is treated.
        for (int32_t p : {100, 250, 600, 1000})
            ASSERT_GE(doc->VolumeMarkers()->_insertVolumeMarker(p, 0.5f, 6), 0);
        for (int32_t p : {150, 700})
            ASSERT_GE(doc->PanMarkers()->_insertVolumeMarker(p, 1.5f, 0), 0);
    }

    // Joins the XML of all three lists, so a single comparison notices a change in any of them,
    // gains, types and texts included.
    QByteArray xml() const
    {
        return xmlOf(*doc->TextMarkers()) + xmlOf(*doc->VolumeMarkers()) + xmlOf(*doc->PanMarkers());
    }

    // The actions have no group of their own: callers put them in one.
    int inGroup(const std::function<int()> &action)
    {
        // The group lives only for this call. Whether its commands stay as one undo step or are
        // taken back depends on end() being reached before it goes out of scope.
        CommandGroup grp(mgr, QStringLiteral("Bereich"));
        const int r = action();
        // Returning without end() makes the group roll back what the action had already done. The
        // refused shifts below rely on this and on the action's own code being passed through
        // unchanged.
        if (r != 0)
            return r;
        return grp.end();
    }

    // Expects the action's state on entry and leaves it there again after undo and redo, with the
    // step still on the undo stack. A caller that wants the fixture's markers back has to undo
    // once more.
    void expectOneStep(const QByteArray &before)
    {
        const QByteArray after = xml();
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xml(), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xml(), after);
    }

    ref_ptr<MarkerTestOwner> doc{new MarkerTestOwner(1000)};
    CommandManager mgr;
};

// The range is half-open and later markers move left by its length. In the middle case [200, 400)
// takes the text marker at 300 and moves 500 to 300. From 0 with length 150, the pan node at 150
// is just outside the range and lands on 0.
TEST_F(MarkerRanges, SkipCutsTheRangeOutAndClosesTheGap)
{
    struct Case {
        const char *what;
        int32_t start, length;
        Locs text, volume, pan;
    } cases[] = {
        {"middle", 200, 200, {0, 100, 300}, {100, 400, 800}, {150, 500}},
        {"from 0", 0, 150, {150, 350}, {100, 450, 850}, {0, 550}},
        {"to the end by -1", 550, -1, {0, 100, 300, 500}, {100, 250}, {150}},
        {"up to the end", 550, 450, {0, 100, 300, 500}, {100, 250}, {150}},
    };
    // The last two cases must agree: length -1 and 550 + 450 = 1000 both mean up to the end, and
    // both take the volume node at 1000 along with the one at 600.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = xml();
        ASSERT_EQ(inGroup([&] { return SkipMarkers(&mgr, doc, c.start, c.length); }), 0);
        EXPECT_EQ(locsOf(*doc->TextMarkers()), c.text);
        EXPECT_EQ(locsOf(*doc->VolumeMarkers()), c.volume);
        EXPECT_EQ(locsOf(*doc->PanMarkers()), c.pan);
        expectOneStep(before);
        // expectOneStep leaves the cut redone, so this undo restores the markers that the next
        // case starts from.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xml(), before);
    }
}

TEST_F(MarkerRanges, RemoveToTheEndTakesTheNodeOnTheEnd)
{
    const QByteArray before = xml();
    // 600 + 400 = 1000 is the owner's length, so the node at 1000 goes although a range otherwise
    // excludes its end position.
    ASSERT_EQ(inGroup([&] { return RemoveMarkers(&mgr, doc, 600, 400); }), 0);
    EXPECT_EQ(locsOf(*doc->VolumeMarkers()), (Locs{100, 250}));
    EXPECT_EQ(locsOf(*doc->PanMarkers()), (Locs{150}));
    expectOneStep(before);

    // A range short of the end leaves it.
    ASSERT_EQ(mgr.undo(), 0);
    // This range ends at 999, one short of the length, so 600 is removed and the node at 1000
    // remains.
    ASSERT_EQ(inGroup([&] { return RemoveMarkers(&mgr, doc, 600, 399); }), 0);
    EXPECT_EQ(locsOf(*doc->VolumeMarkers()), (Locs{100, 250, 1000}));
}

// Only markers from 200 on move, each by -40: text 300 becomes 260, volume 250 becomes 210 and pan
// 700 becomes 660. Markers before 200, such as the pan node at 150, keep their places.
TEST_F(MarkerRanges, MoveShiftsEveryListFromStart)
{
    const QByteArray before = xml();
    ASSERT_EQ(inGroup([&] { return MoveMarkers(&mgr, doc, 200, -40); }), 0);
    EXPECT_EQ(locsOf(*doc->TextMarkers()), (Locs{0, 100, 260, 460}));
    EXPECT_EQ(locsOf(*doc->VolumeMarkers()), (Locs{100, 210, 560, 960}));
    EXPECT_EQ(locsOf(*doc->PanMarkers()), (Locs{150, 660}));
    expectOneStep(before);
}

// Both shifts fail at a different list, so the test covers a refusal in the volume list and one in
// the text list after earlier commands have succeeded. From 310 by -20 the shifted part would
// begin at 290, left of the marker at 300 that stays. The only moved text marker would go from 500
// to 480 and hit nothing, so the crossed stretch itself is what blocks it.
TEST_F(MarkerRanges, ARefusedShiftIsLoggedAndItsGroupRollsBack)
{
    rmtest::TempDir dir;
    const QString logFile = dir.file("rm.log");
    setLogPath(logFile);
    const QByteArray before = xml();
    // The volume node on the end cannot be pushed past it.
    EXPECT_EQ(inGroup([&] { return MoveMarkers(&mgr, doc, 200, 10); }), rc::MARKERS_PAST_END);
    // Shifting left over the text marker at 300 is refused after both envelopes moved.
    EXPECT_EQ(inGroup([&] { return MoveMarkers(&mgr, doc, 310, -20); }), rc::RANGE_BLOCKED);
    setLogPath(QString());
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(mgr.canUndo());
    const QByteArray log = rmtest::readAll(logFile);
    // The expected text is split around the source line number, so moving code within the actions
    // file does not break the test. The logged call is matched literally, however, so renaming a
    // variable or reformatting that call there means changing these strings too.
    for (const char *line : {
             "doc/actions/MarkerActions.cpp(",
             "):MoveMarkers(): cmdmgr->executeCommand( new MoveVolumeMarkersCommand( vmlist, start, distance ) ) "
             "fails with rc=-961",
             "):MoveMarkers(): cmdmgr->executeCommand( new MoveMarkersCommand( tmlist, start, distance ) ) fails "
             "with rc=-960",
         })
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.constData();
}

// Each copy lands at target + (position - start), here position + 1100. The range [100, 600) gives
// volume 100 and 250 at 1200 and 1350, while the node at 600 is on the excluded end and is not
// copied.
TEST_F(MarkerRanges, CopyPutsEveryListsMarkersAtTheTarget)
{
    ref_ptr<MarkerTestOwner> dst(new MarkerTestOwner(2000));
    // A node that the target already owns shows that copying adds to the list and does not replace
    // it. It also shifts the indexes: Marker(2) below is the copy of the source's node at 250.
    ASSERT_GE(dst->VolumeMarkers()->_insertVolumeMarker(1000, 0.25f, 0), 0);
    // The pan list is left out here because it starts empty; its count is checked after the undo
    // instead.
    const QByteArray before = xmlOf(*dst->TextMarkers()) + xmlOf(*dst->VolumeMarkers());
    ASSERT_EQ(inGroup([&] { return CopyMarkers(&mgr, doc, 100, 500, dst, 1200); }), 0);
    EXPECT_EQ(locsOf(*dst->TextMarkers()), (Locs{1200, 1400, 1600}));
    EXPECT_EQ(dst->TextMarkers()->Marker(1)->Text(), QStringLiteral("M300"));
    EXPECT_EQ(locsOf(*dst->VolumeMarkers()), (Locs{1000, 1200, 1350}));
    EXPECT_EQ(dst->VolumeMarkers()->Marker(2)->Gain(), 0.5f);
    EXPECT_EQ(dst->VolumeMarkers()->Marker(2)->Type(), 6);
    EXPECT_EQ(locsOf(*dst->PanMarkers()), (Locs{1250}));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlOf(*dst->TextMarkers()) + xmlOf(*dst->VolumeMarkers()), before);
    EXPECT_EQ(dst->PanMarkers()->Count(), 0);
}

TEST_F(MarkerRanges, CopyIntoTheSameListCopiesOnlyWhatWasThere)
{
    // The copies land inside the range being read; they must not be copied again.
    ASSERT_EQ(inGroup([&] { return CopyTextMarkers(&mgr, doc->TextMarkers(), 0, 400, doc->TextMarkers(), 50); }),
              0);
    // The range [0, 400) held 0, 100 and 300, which arrive at 50, 150 and 350. The marker at 500
    // is outside the range and has no copy at 550.
    EXPECT_EQ(locsOf(*doc->TextMarkers()), (Locs{0, 50, 100, 150, 300, 350, 500}));
}

// The two levels treat null differently. A single-list copy with either list missing succeeds and
// runs no command, whereas the owner-level actions report a missing owner or manager as an invalid
// argument.
TEST_F(MarkerRanges, CopyWithAMissingListDoesNothing)
{
    EXPECT_EQ(CopyTextMarkers(&mgr, nullptr, 0, 100, doc->TextMarkers(), 0), 0);
    EXPECT_EQ(CopyVolumeMarkers(&mgr, doc->VolumeMarkers(), 0, 100, nullptr, 0), 0);
    EXPECT_FALSE(mgr.canUndo());
    EXPECT_EQ(CopyMarkers(&mgr, doc, 0, 100, nullptr, 0), rc::INVALID_ARGUMENT);
    EXPECT_EQ(SkipMarkers(nullptr, doc, 0, 100), rc::INVALID_ARGUMENT);
}

// A cut on a real clip inside a caller's group, with its n-th command refused for every n:
// the clip's XML comes back byte for byte.
class MarkerActionRollback : public doccmdtest::DocCommandFixture {};

// A first run with nothing refused counts the commands. The action is then repeated once for each
// of them with a refusal at that point, so every possible place of failure is covered without
// fixing the number in the test.
TEST_F(MarkerActionRollback, AFailurePartWayInTheCallersGroupLeavesTheClipAsItWas)
{
    using Action = std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)>;
    struct Case {
        const char *what;
        Action action;
    } cases[] = {
        {"skip", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SkipMarkers(m, c, 120, 500); }},
        {"copy", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return CopyMarkers(m, c, 0, 700, c, 950); }},
        {"remove", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return RemoveMarkers(m, c, 100, -1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ref_ptr<ClipDoc> clip = richClip();
        const QByteArray before = xmlOf(*clip);
        FailAfterCommandManager probe;
        {
            // The inner block ends the group's lifetime before the undo below, so the undo sees a
            // finished step.
            CommandGroup grp(probe, QStringLiteral("Schnitt"));
            ASSERT_EQ(c.action(&probe, clip), 0);
            ASSERT_EQ(grp.end(), 0);
        }
        const int edits = probe.edits();
        // With a single command there would be nothing earlier to roll back, and the loop below
        // would prove little.
        ASSERT_GT(edits, 1);
        ASSERT_EQ(probe.undo(), 0);
        // The clip must be back in its first state here, because every failing run below starts
        // from it and compares with it.
        ASSERT_EQ(xmlOf(*clip), before);
        for (int n = 1; n <= edits; ++n) {
            FailAfterCommandManager failing(n);
            {
                // No end() follows on purpose: the group goes out of scope unfinished, and that is
                // what must restore the clip before the comparison after the block.
                CommandGroup grp(failing, QStringLiteral("Schnitt"));
                // This is the code the refusing manager gives, so the check also shows that the
                // action hands a command's failure on unchanged.
                EXPECT_EQ(c.action(&failing, clip), rc::NOT_SUPPORTED) << "command " << n;
            }
            EXPECT_EQ(xmlOf(*clip), before) << "command " << n;
            EXPECT_FALSE(failing.canUndo());
        }
    }
}

// A WAV at 44.1 kHz with cue points and labels, written byte by byte as the RIFF layout
// has it, read through the real WAV plug-in.
class MarkerImport : public cliptest::ClipFixture {
protected:
    struct Cue {
        uint32_t position;
        std::string label; // none when empty
    };

    // Lowest byte first, as RIFF needs: 44100 is 0xAC44 and is written as 44 AC 00 00. The shifts
    // make the result independent of the byte order of the machine running the test.
    static void put32(QByteArray &b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    }
    static void put16(QByteArray &b, uint16_t v)
    {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    }
    // The id must have four characters, which is why "fmt " and "cue " carry a trailing space. The
    // size field excludes the pad byte: the 40-character label makes a body of 4 + 40 + 1 = 45
    // bytes, stored as 45 and followed by one zero to keep the next chunk on an even offset.
    static void chunk(QByteArray &b, const char *id, const QByteArray &body)
    {
        b.append(id, 4);
        put32(b, uint32_t(body.size()));
        b.append(body);
        if (body.size() & 1)
            b.append('\0');
    }

    // Cue positions are in samples at the file's own rate and are written in the order given,
    // sorted or not. The default of 100000 frames leaves room for the largest position used here,
    // 88200.
    QString wavWithCues(const std::vector<Cue> &cues, uint32_t rate = 44100, int frames = 100000)
    {
        QByteArray fmt;
        // Uncompressed PCM with one channel. The later fields follow from 16-bit mono: two bytes
        // per frame, so the byte rate is rate * 2 and the data chunk holds frames * 2 bytes.
        put16(fmt, 1);
        put16(fmt, 1);
        put32(fmt, rate);
        put32(fmt, rate * 2);
        put16(fmt, 2);
        put16(fmt, 16);
        QByteArray data(frames * 2, '\0');
        QByteArray cue;
        put32(cue, uint32_t(cues.size()));
        QByteArray adtl("adtl");
        for (size_t i = 0; i < cues.size(); ++i) {
            // Ids count from 1 in the order written. They tie a label to its cue and are not what
            // an unnamed marker is called, as the import test at the project rate shows.
            const uint32_t id = uint32_t(i + 1);
            put32(cue, id);
            put32(cue, cues[i].position);
            cue.append("data", 4);
            put32(cue, 0);
            put32(cue, 0);
            put32(cue, cues[i].position);
            // A cue without a label gets no labl chunk at all, so the reader meets a cue with no
            // name and not one with an empty name.
            if (!cues[i].label.empty()) {
                QByteArray labl;
                put32(labl, id);
                labl.append(cues[i].label.c_str(), int(cues[i].label.size()));
                // The terminating zero belongs to the label's body and is counted in the chunk
                // size.
                labl.append('\0');
                chunk(adtl, "labl", labl);
            }
        }
        QByteArray body("WAVE");
        chunk(body, "fmt ", fmt);
        chunk(body, "data", data);
        chunk(body, "cue ", cue);
        chunk(body, "LIST", adtl);
        QByteArray file;
        chunk(file, "RIFF", body);
        const QString path = dir.file(QStringLiteral("cues.wav"));
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(rmtest::writeAll(path, file));
        return path;
    }

    void SetUp() override
    {
        ClipFixture::SetUp();
        // The sample rate is global to the process, so it is saved here and put back in TearDown;
        // otherwise tests that run later would see 48000.
        oldRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(48000);
    }
    void TearDown() override
    {
        Globals::AudioConfig().setSampleRate(oldRate);
        ClipFixture::TearDown();
    }

    int oldRate = 48000;
    ref_ptr<MarkerTestOwner> owner{new MarkerTestOwner(200000, false)};
};

// Positions scale by 48000 / 44100: 22050 becomes 24000, 44100 becomes 48000 and 88200 becomes
// 96000. The cues are written out of order, and the unnamed one has id 1 but is called "2", so the
// number is its place by position. The 40-character name is cut to 32.
TEST_F(MarkerImport, CuesOfA44kFileLandAtTheProjectRate)
{
    const std::string longName(40, 'x');
    const QString path = wavWithCues({{44100, ""}, {22050, "Einsatz"}, {88200, longName}});
    AudioFileHandle file(fab.open(path), false, &fab);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->SampleRate(), 44100);
    ASSERT_EQ(ImportMarkerFromFile(owner->TextMarkers(), file.get()), 0);
    const TextMarkerList &tm = *owner->TextMarkers();
    // The plug-in hands the markers over by position: 22050 first.
    ASSERT_EQ(locsOf(tm), (Locs{24000, 48000, 96000}));
    EXPECT_EQ(tm.Marker(0)->Text(), QStringLiteral("Einsatz"));
    EXPECT_EQ(tm.Marker(1)->Text(), QStringLiteral("2"));
    EXPECT_EQ(tm.Marker(2)->Text(), QString(32, 'x'));
}

// Numbering starts at one and not at the list index, which would give "0".
TEST_F(MarkerImport, AnUnnamedFirstMarkerIsNumberOne)
{
    const QString path = wavWithCues({{1000, ""}});
    AudioFileHandle file(fab.open(path), false, &fab);
    ASSERT_TRUE(file);
    ASSERT_EQ(ImportMarkerFromFile(owner->TextMarkers(), file.get()), 0);
    ASSERT_EQ(owner->TextMarkers()->Count(), 1);
    EXPECT_EQ(owner->TextMarkers()->Marker(0)->Text(), QStringLiteral("1"));
}

// The cues land at 24000, 48000 and 72000. The second place is taken, so the import stops there:
// "a" stays, the existing marker keeps its text and "c" is not inserted. The import is given no
// command manager, so there is no step that could take "a" back.
TEST_F(MarkerImport, AMarkerThatCannotBeInsertedEndsTheImportAndKeepsTheEarlierOnes)
{
    // Given a list that holds a marker where the second cue lands
    ASSERT_GE(owner->TextMarkers()->_insertMarker(48000, QStringLiteral("schon da")), 0);
    const QString path = wavWithCues({{22050, "a"}, {44100, "b"}, {66150, "c"}});
    AudioFileHandle file(fab.open(path), false, &fab);
    ASSERT_TRUE(file);
    EXPECT_EQ(ImportMarkerFromFile(owner->TextMarkers(), file.get()), rc::INVALID_ARGUMENT);
    EXPECT_EQ(locsOf(*owner->TextMarkers()), (Locs{24000, 48000}));
    EXPECT_EQ(owner->TextMarkers()->Marker(1)->Text(), QStringLiteral("schon da"));
}

TEST_F(MarkerImport, AFileWithoutMarkersImportsNothing)
{
    const QString path = ramp(QStringLiteral("plain.wav"), 100);
    AudioFileHandle file(fab.open(path), false, &fab);
    ASSERT_TRUE(file);
    EXPECT_EQ(ImportMarkerFromFile(owner->TextMarkers(), file.get()), 0);
    EXPECT_EQ(owner->TextMarkers()->Count(), 0);
}

// The searches over several lists: two lists of an arrangement-like owner pair.
class MarkerSearch : public testing::Test {
protected:
    // Each marker's text is its position. The lists have no owner, so no length limits the places
    // used here.
    ref_ptr<TextMarkerList> list(std::initializer_list<int32_t> locs)
    {
        ref_ptr<TextMarkerList> l(new TmpTextMarkerList);
        for (int32_t p : locs)
            EXPECT_GE(l->_insertMarker(p, QString::number(p)), 0);
        return l;
    }
};

TEST_F(MarkerSearch, NearestNextAndPrevious)
{
    const ref_ptr<TextMarkerList> a = list({0, 90, 110, 400});
    const ref_ptr<TextMarkerList> b = list({50, 95, 300});
    // The order matters for equal distances, because the search keeps the first marker it finds.
    const TextMarkerLists both{a, b};
    struct Case {
        const char *what;
        std::function<MarkerRef()> search;
        int index;
        // The list the result must point to. Null with a valid index means the list was built
        // inside the search itself, so there is no pointer to compare with and only its presence
        // is checked.
        TextMarkerList *in;
    } cases[] = {
        {"nearest: tie keeps the first found", [&] { return findNearestMarker({a}, 100, 20); }, 1, a.get()},
        {"nearest: closer in the later list", [&] { return findNearestMarker(both, 100, 20); }, 1, b.get()},
        {"nearest: maxDist is inclusive", [&] { return findNearestMarker({b}, 200, 100); }, 2, b.get()},
        {"nearest: nothing within", [&] { return findNearestMarker(both, 200, 89); }, -1, nullptr},
        {"next: over both lists", [&] { return findNextMarker(both, 95); }, 2, a.get()},
        {"next: strictly after", [&] { return findNextMarker(both, 300); }, 3, a.get()},
        {"next: none after the last", [&] { return findNextMarker(both, 400); }, -1, nullptr},
        {"previous: over both lists", [&] { return findPreviousMarker(both, 100); }, 1, b.get()},
        {"previous: strictly before", [&] { return findPreviousMarker(both, 95); }, 1, a.get()},
        {"previous: 50 before 100 without the rest", [&] { return findPreviousMarker({list({0, 50})}, 100); }, 1,
         nullptr},
        {"previous: a marker at 0 is never found", [&] { return findPreviousMarker({a}, 90); }, -1, nullptr},
    };
    // Distances decide the nearest cases. From 100, the markers at 90 and 110 tie and index 1
    // wins, while 95 in the second list is closer still. From 200, the closest is 110 at a
    // distance of 90, so a limit of 89 finds nothing, whereas 300 is found with a limit of exactly
    // 100.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MarkerRef r = c.search();
        EXPECT_EQ(r.index, c.index);
        if (c.index < 0)
            EXPECT_FALSE(r.list);
        else if (c.in)
            EXPECT_EQ(r.list.get(), c.in);
        else
            EXPECT_TRUE(r.list);
    }
    EXPECT_EQ(nearestMarkerLocator(a, 100, 10), 90);
    // From 250 the closest markers are 110 and 400, at distances of 140 and 150. Both exceed 100,
    // and the largest int32_t stands for no marker.
    EXPECT_EQ(nearestMarkerLocator(a, 250, 100), 0x7FFFFFFF);
}

} // namespace
