// Ranges across the whole arrangement on clips over real WAV material: what a range cut
// leaves of every kind of clip with the gap kept or closed (placements, lengths and the
// material each part starts with), one undo step that gives everything back, the parts a
// range copy puts into the clip ring with their fades, a failing cut rolled back with the
// ring kept, and the copy of the arrangement with only some clips and their full range.

#include "ArrangerFakes.h"
#include "doc/ClipTestFiles.h"

#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "doc/command/GroupCommands.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/clip/ClipRegion.h"
#include "doc/track/TrackClipData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using arrfake::kTransportRate;

// One placement as the tests name it: track, position, length, and the file sample its
// first region starts at.
struct Part {
    int track;
    int pos;
    int len;
    // The file holds a ramp and the clips start at its sample 0, so this value tells which part of
    // the material is left: 2000 means that the first 2000 samples were cut away. A clip without
    // regions gives -1.
    int first;
    bool operator==(const Part &) const = default;
};

// Lets a failed comparison print a placement readably, for example t0@2000+1000[2000].
std::ostream &operator<<(std::ostream &os, const Part &p)
{
    return os << "t" << p.track << "@" << p.pos << "+" << p.len << "[" << p.first << "]";
}

// Goes through the tracks in order and through each track's clips by index, so comparing two
// results also compares the order of the clips.
std::vector<Part> parts(const ArrangerDoc &arr)
{
    std::vector<Part> out;
    for (int t = 0; t < arr.TrackCount(); ++t)
        for (int k = 0; k < arr.Track(t)->ClipCount(); ++k) {
            const ref_ptr<ClipDoc> c = arr.Track(t)->Clip(k);
            out.push_back({t, arr.Track(t)->ClipLocator(k), c->Length(),
                           c->RegionCount() > 0 ? c->Region(0)->FirstSample() : -1});
        }
    return out;
}

// Fails the edit that comes after a number of good ones (group brackets pass).
class FailingManager : public CommandManager {
public:
    // Counts down the good edits and refuses the one that finds the counter at 0. Brackets are
    // tested first and so do not count, which lets a group be opened and closed around the
    // failure. After the refusal the counter is -1 and later commands pass.
    int executeCommand(Command *cmd, bool closeAutoGroup) override
    {
        const bool bracket = dynamic_cast<StartGroupCommand *>(cmd) || dynamic_cast<EndGroupCommand *>(cmd);
        if (!bracket && goodLeft-- == 0) {
            // Callers hand over a new command and do not free it, so the refusing path has to.
            delete cmd;
            return rc::INVALID_ARGUMENT;
        }
        return CommandManager::executeCommand(cmd, closeAutoGroup);
    }
    // Starting from -1, the countdown moves away from 0, so nothing is refused until a test sets a
    // number.
    int goodLeft = -1;
};

class ArrangerRanges : public arrfake::ControlFixture {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        // The factory is made global before the base fixture and the clips are set up, since the
        // regions refer to a real WAV file.
        Globals::setAudioFab(&fab);
        ASSERT_TRUE(cliptest::writeRampWav(dir.file("ramp.wav"), 8000));
        ControlFixture::SetUp();
    }
    void TearDown() override
    {
        // The undo stack, the clip ring and the arrangement can hold clips. They belong to the
        // base class and would outlive this class's factory and temporary directory, so they are
        // emptied here before the factory is withdrawn.
        ControlFixture::TearDown();
        host.mgr.clear();
        host.ring.clear();
        arr = nullptr;
        Globals::setAudioFab(nullptr);
    }
    ref_ptr<ClipDoc> clip(int len)
    {
        // Longer clips than the ramp repeat it region by region.
        ref_ptr<ClipDoc> c(new ClipDoc);
        // A clip of 10000 samples gets a region of 8000 and one of 2000, both from sample 0 of the
        // file. Up to 8000 a clip has one region, so an offset in the clip equals the sample in
        // the file.
        for (int done = 0, i = 0; done < len; done += 8000, ++i)
            EXPECT_EQ(c->_insertRegion(i, dir.file("ramp.wav"), 0, std::min(8000, len - done)), 0);
        return c;
    }
    // Binds n tracks with clips (track, position, length) of the ramp from its start.
    void place(int n, const std::vector<std::tuple<int, int, int>> &clips)
    {
        // The arrangement is filled directly and not through the undo manager, then bound once it
        // is complete. A test thus starts with nothing to undo from its clips.
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(n));
        for (const auto &[t, pos, len] : clips)
            EXPECT_GE(arr->Track(t)->_addClip(clip(len), pos), 0);
        control->setDoc(arr);
    }
    // These edits do go through the undo manager and leave steps behind, so the callers clear it
    // before they look at the steps of a cut or copy.
    void fades(const ref_ptr<ClipDoc> &c, int in, int out)
    {
        ASSERT_EQ(host.mgr.executeCommand(new SetFadeinLengthCommand(c, in)), 0);
        ASSERT_EQ(host.mgr.executeCommand(new SetFadeoutLengthCommand(c, out)), 0);
    }

    rmtest::TempDir dir;
    AudioFactory fab;
};

TEST_F(ArrangerRanges, ACutLeavesEachKindOfClipAsTheGapRuleSays)
{
    // Positions follow from the range. A clip at 1500 with length 1500 loses its first 500
    // samples: with the gap kept it starts at 2000, with the gap closed at 1000, and its material
    // starts at sample 500 either way. A clip cut in the middle becomes two placements when the
    // gap is kept, but stays one of 2000 samples when it is closed. A clip that merely touches the
    // range keeps its whole length.
    struct Case {
        const char *what;
        bool adjust;
        std::vector<std::tuple<int, int, int>> clips;
        std::vector<Part> expected;
    };
    // The range is 1000 .. 2000 in every case.
    const Case cases[] = {
        {"middle of a clip, gap kept", false, {{0, 0, 3000}}, {{0, 0, 1000, 0}, {0, 2000, 1000, 2000}}},
        {"middle of a clip, gap closed", true, {{0, 0, 3000}}, {{0, 0, 2000, 0}}},
        {"touching clips, gap kept", false, {{0, 0, 1000}, {0, 2000, 500}}, {{0, 0, 1000, 0}, {0, 2000, 500, 0}}},
        {"touching clips, gap closed: the later one moves", true, {{0, 0, 1000}, {1, 2000, 500}},
         {{0, 0, 1000, 0}, {1, 1000, 500, 0}}},
        {"head inside, gap kept", false, {{0, 1500, 1500}}, {{0, 2000, 1000, 500}}},
        {"head inside, gap closed", true, {{0, 1500, 1500}}, {{0, 1000, 1000, 500}}},
        {"tail inside", true, {{0, 500, 1000}}, {{0, 500, 500, 0}}},
        {"inside, later clip on another track moves", true, {{0, 1200, 600}, {1, 2500, 500}},
         {{1, 1500, 500, 0}}},
        {"inside, later clip stays", false, {{0, 1200, 600}, {1, 2500, 500}}, {{1, 2500, 500, 0}}},
    };
    for (const Case &c : cases) {
        host.mgr.clear();
        place(2, c.clips);
        const std::vector<Part> before = parts(*arr);
        host.s.arrangerAdjustFollowing = c.adjust;
        ASSERT_EQ(control->cutArrangerSelection(arr, 1000, 1000), 0) << c.what;
        EXPECT_EQ(parts(*arr), c.expected) << c.what;
        // Where the range meets no material and the gap is kept, the cut succeeds but must leave
        // no step, so there is nothing to undo in that row.
        if (c.expected == before) {
            EXPECT_TRUE(host.mgr.undoText(0).isEmpty()) << c.what << ": no empty step";
            continue;
        }
        EXPECT_EQ(host.mgr.undoText(0), "Bereich ausschneiden") << c.what;
        EXPECT_TRUE(host.mgr.undoText(1).isEmpty()) << c.what << ": one step";
        ASSERT_EQ(host.mgr.undo(), 0) << c.what;
        EXPECT_EQ(parts(*arr), before) << c.what;
    }
}

TEST_F(ArrangerRanges, TheRightPartOfASplitClipKeepsThePlacementsCrossfadeAndLosesItsFadeIn)
{
    place(1, {{0, 0, 3000}});
    const ref_ptr<ClipDoc> c = arr->Track(0)->Clip(0);
    fades(c, 100, 200);
    host.mgr.clear();
    // With the gap kept the clip splits into two placements; closing it would leave a single clip
    // and no right part to look at.
    host.s.arrangerAdjustFollowing = false;
    ASSERT_EQ(control->cutArrangerSelection(arr, 1000, 1000), 0);
    ASSERT_EQ(arr->Track(0)->ClipCount(), 2);
    const ref_ptr<ClipDoc> left = arr->Track(0)->Clip(0);
    const ref_ptr<ClipDoc> right = arr->Track(0)->Clip(1);
    // The left part is the original clip object, shortened, so references to it stay valid; the
    // right part is another one. Each keeps the fade at its outer end, and the ends made by the
    // cut have none.
    EXPECT_EQ(left.get(), c.get());
    EXPECT_EQ(left->Fadein().Length(), 100);
    EXPECT_EQ(left->Fadeout().Length(), 0);
    EXPECT_EQ(right->Fadein().Length(), 0);
    EXPECT_EQ(right->Fadeout().Length(), 200);
}

TEST_F(ArrangerRanges, ARangeCopyHoldsThePartsInsideWithTheFadesOfInnerClipsOnly)
{
    // The range 1000 to 2000 takes the middle of the first clip, which loses both fades because
    // both its ends are cut, and the whole clip at 1200, which keeps its 50 and 60. The end of the
    // range is exclusive, so the clip at 2000 stays out.
    place(2, {{0, 0, 3000}, {1, 1200, 300}, {1, 2000, 500}});
    fades(arr->Track(0)->Clip(0), 100, 100);
    fades(arr->Track(1)->Clip(0), 50, 60);
    const std::vector<Part> before = parts(*arr);
    host.mgr.clear();

    ASSERT_EQ(control->copyArrangerSelection(arr, 1000, 1000), 0);
    EXPECT_EQ(parts(*arr), before);
    EXPECT_TRUE(host.mgr.undoText(0).isEmpty()) << "a copy is no step";
    ASSERT_EQ(host.ring.count(), 2) << "the clip starting at the range end is not copied";
    struct Entry {
        int track, pos, len, first, fadeIn, fadeOut;
        bool operator==(const Entry &) const = default;
    };
    std::vector<Entry> got;
    for (int i = 0; i < host.ring.count(); ++i) {
        const ref_ptr<ClipDoc> e = host.ring.clip(i);
        got.push_back({host.ring.at(i)->track(), host.ring.at(i)->position(), e->Length(),
                       e->Region(0)->FirstSample(), e->Fadein().Length(), e->Fadeout().Length()});
        EXPECT_NE(host.ring.at(i)->placement(), nullptr);
    }
    EXPECT_EQ(got, (std::vector<Entry>{{0, 1000, 1000, 1000, 0, 0}, {1, 1200, 300, 0, 50, 60}}));

    // A range touching no clip empties the ring; an empty range is refused and keeps it.
    ASSERT_EQ(control->copyArrangerSelection(arr, 4000, 500), 0);
    EXPECT_EQ(host.ring.count(), 0);
    // Fills the ring again, so that the two refused calls below have something they could wrongly
    // empty.
    ASSERT_EQ(control->copyArrangerSelection(arr, 1000, 1000), 0);
    EXPECT_EQ(control->copyArrangerSelection(arr, 1000, 0), rc::NO_OBJECT);
    EXPECT_EQ(control->cutArrangerSelection(arr, 1000, -5), rc::NO_OBJECT);
    EXPECT_EQ(host.ring.count(), 2);
}

TEST_F(ArrangerRanges, AFailingCutIsRolledBackAndTheRingKeepsTheCopy)
{
    place(2, {{0, 0, 3000}, {1, 1500, 1000}, {1, 2500, 500}});
    const std::vector<Part> before = parts(*arr);
    for (const bool adjust : {false, true}) {
        // Refuses the first, second, third and fourth edit in turn, in both gap modes, so the
        // rollback is tested after zero to three edits that had already been made. The arrangement
        // is not placed anew: each pass relies on the one before having restored it.
        for (int good = 0; good < 4; ++good) {
            FailingManager failing;
            failing.goodLeft = good;
            host.mgrOverride = &failing;
            host.s.arrangerAdjustFollowing = adjust;
            EXPECT_EQ(control->cutArrangerSelection(arr, 1000, 1000), rc::INVALID_ARGUMENT) << adjust << good;
            EXPECT_EQ(parts(*arr), before) << adjust << good;
            EXPECT_TRUE(failing.undoText(0).isEmpty()) << adjust << good;
            // The two clips that reach into the range are in the ring even when the very first
            // edit fails, and rolling back the edits does not take them out.
            EXPECT_EQ(host.ring.count(), 2) << adjust << good;
            // The failing manager is local to this pass, so the host must let go of it before it
            // is destroyed.
            host.mgrOverride = nullptr;
        }
    }
}

TEST_F(ArrangerRanges, TheArrangementOfSomeClipsRunsFromTheEarliestStartToTheLatestEnd)
{
    const int s = kTransportRate;
    place(2, {{0, 1 * s, 2 * s}, {1, 5 * s, 1 * s}, {1, 8 * s, 1 * s}});
    arr->Track(0)->Clip(0)->setTitle("A");
    ClipDocList some;
    some.append(arr->Track(0)->Clip(0));
    some.append(arr->Track(1)->Clip(0));
    LocatorPos start = -1, end = -1;
    const ref_ptr<ArrangerDoc> copy = control->createArrangementFromSelection(start, end, some);
    ASSERT_TRUE(copy);
    // The range goes from the start of the first clip at 1 s to the end of the second at 5 + 1 = 6
    // s. The clip at 8 s was not chosen and does not extend it.
    EXPECT_EQ(start, 48000);
    EXPECT_EQ(end, 288000);
    EXPECT_EQ(copy->TrackCount(), 2);
    ASSERT_EQ(copy->Track(0)->ClipCount(), 1);
    EXPECT_EQ(copy->Track(1)->ClipCount(), 1);
    EXPECT_EQ(copy->Track(0)->Clip(0)->Title(), "A");
    // Clips keep their track and position in the copy; they are not moved so that the earliest one
    // starts at 0.
    EXPECT_EQ(copy->Track(1)->ClipLocator(0), 5 * s);
    EXPECT_EQ(arr->Track(1)->ClipCount(), 2) << "the arrangement itself is untouched";
    EXPECT_TRUE(host.mgr.undoText(0).isEmpty());

    // An empty list has no earliest start or latest end, so the result is a null reference instead
    // of an empty arrangement.
    EXPECT_FALSE(control->createArrangementFromSelection(start, end, ClipDocList()));
    ClipDocList stray;
    stray.append(clip(100));
    EXPECT_FALSE(control->createArrangementFromSelection(start, end, stray)) << "a clip on no track";
}

} // namespace
