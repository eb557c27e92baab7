// Cutting material out of clips, bringing it back, inserting clips into clips and
// appending tracks: the regions and crossfades they leave, the envelopes kept continuous
// across the seams, and one undo step that gives back the clip's XML byte for byte (also
// when the edit is refused part-way). The cut is also rendered and compared with the same
// splice made by sox.

#include "doc/DocCommandFixture.h"

#include "doc/command/FailAfterCommandManager.h"

#include "doc/actions/ClipActions.h"
#include "doc/command/CommandGroup.h"
#include "doc/track/TrackDoc.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/clip/XFadeDoc.h"
#include "file/AudioFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using doccmdtest::xmlOf;

// One region as the tests name it: file tag ('a' or 'b'), first sample, length.
struct Rg {
    // Maps to one of the two fixture files: 'a' stands for the file name in a, 'b' for the one in
    // b. A '?' from regionsOf matches neither.
    char file;
    // Counted in the file, not in the clip. The clip position of a region follows from the lengths
    // of the regions before it.
    int first;
    int length;
    // Member-wise equality is what lets EXPECT_EQ compare whole vectors of regions in one go.
    bool operator==(const Rg &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rg. A
// failed comparison then prints regions as a[300+100] instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Rg &r)
{
    return os << r.file << "[" << r.first << "+" << r.length << "]";
}

// One envelope node in the order _insertVolumeMarker takes its arguments. The type belongs to the
// stretch that starts at the node: in the case with nodes at 0 (type 0) and 600 (type 6), the
// values before 600 lie on a straight line.
struct Node {
    int locator;
    float gain;
    int type;
};

// Base of the cutting, inserting and appending tests. Clips are built and prepared with the
// underscore methods, which get no command manager, so the undo list holds only what the actions
// under test put there.
class ClipCut : public doccmdtest::DocCommandFixture {
protected:
    // The commands hold the clips, whose regions give their files back to the factory:
    // they go before the factory is uninstalled.
    void TearDown() override
    {
        mgr.clear();
        DocCommandFixture::TearDown();
    }

    // Builds a clip from regions laid back to back: each one is inserted at the current region
    // count, that is at the end. With {a, 0, 400} and {b, 200, 800} the boundary lies at clip
    // frame 400 and the clip is 1200 frames long.
    ref_ptr<ClipDoc> clipOf(const std::vector<Rg> &regions)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        for (const Rg &r : regions)
            EXPECT_EQ(c->_insertRegion(c->RegionCount(), r.file == 'a' ? a : b, r.first, r.length), 0);
        return c;
    }

    // The inverse of clipOf, telling the files apart by name. A region of some other file becomes
    // '?', so the comparison fails with a readable list.
    std::vector<Rg> regionsOf(const ClipDoc &c) const
    {
        std::vector<Rg> out;
        for (int i = 0; i < c.RegionCount(); ++i) {
            const ClipRegion *r = c.Region(i);
            out.push_back({r->Filename() == a ? 'a' : r->Filename() == b ? 'b' : '?', r->FirstSample(), r->Length()});
        }
        return out;
    }

    // Keeps the order of the list, so a comparison with the result checks the sorting of the
    // markers as well as their places.
    static std::vector<int> markerLocators(const TextMarkerList &l)
    {
        std::vector<int> out;
        for (int i = 0; i < l.Count(); ++i)
            out.push_back(l.Marker(i)->Locator());
        return out;
    }

    // Runs the action as one undo step: undo must give back the XML from before it, redo
    // the XML it made. A refused action must leave the clip's XML and the undo list as
    // they were.
    int undoable(ClipDoc &clip, const std::function<int()> &action)
    {
        // The XML serves as the full state of the clip: whatever it records, such as crossfades,
        // fades, markers and envelopes, is compared without naming each part.
        const QByteArray before = xmlOf(clip);
        // The list may already hold steps from earlier cases of the same test, so a refusal is
        // judged against this count and not against zero.
        const int undoCount = mgr.undoCount();
        const int r = action();
        const QByteArray after = xmlOf(clip);
        if (r != 0) {
            EXPECT_EQ(after, before) << "a refused edit rolls back to the same XML";
            EXPECT_EQ(mgr.undoCount(), undoCount) << "and leaves no step";
            return r;
        }
        // An action that succeeds with nothing to do, such as a cut of length 0, has no change to
        // take back. Calling undo here could revert an earlier edit instead. Callers that care
        // about the undo count check it themselves.
        if (after == before)
            return r;
        EXPECT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(clip), before) << "undo gives back the XML from before";
        // The redo is also needed by the callers: it leaves the clip in its edited state, and they
        // go on to check regions, markers and envelopes there.
        EXPECT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlOf(clip), after) << "redo gives back the XML of the edit";
        return r;
    }

    // The caller's group that UnskipClipRegion runs in.
    int unskipInGroup(const ref_ptr<ClipDoc> &clip, int pos)
    {
        // Declared before the unskip so that its commands land in this group and form one undo
        // step.
        CommandGroup grp(mgr, QStringLiteral("Schnitt rückgängig"));
        const int r = UnskipClipRegion(&mgr, clip, pos);
        // A refused unskip returns without end(), so the group leaves scope unfinished. The tests
        // expect the clip and the undo list to be as before in that case.
        return r != 0 ? r : grp.end();
    }

    // GoogleTest builds a new fixture for each test, so the list starts empty there, but it is
    // shared by all cases that one test loops over.
    CommandManager mgr;
};

// ---------------------------------------------------------------------------------------
// SkipClipRegion: the regions and crossfades a cut leaves.

struct SkipCase {
    // Goes into SCOPED_TRACE, so a failure inside the loop names its row.
    const char *name;
    std::vector<Rg> regions;
    int start;
    // A length of -1 cuts from start to the end of the clip.
    int length;
    std::vector<Rg> expected;
};

TEST_F(ClipCut, SkipLeavesTheMaterialAroundTheCut)
{
    // Boundaries at clip frames 400 and 1200, length 1700. Cutting 600 frames from 300 removes
    // [300, 900): the first region keeps 300 frames, and the second loses 900 - 400 = 500 from its
    // front, so it starts at 200 + 500 = 700 with 300 left. Cutting [200, 1500) drops the middle
    // region and 300 frames of the last, which then starts at 800.
    const std::vector<Rg> three = {{'a', 0, 400}, {'b', 200, 800}, {'a', 500, 500}};
    const SkipCase cases[] = {
        {"inside one region", {{'a', 0, 1000}}, 300, 200, {{'a', 0, 300}, {'a', 500, 500}}},
        {"across a boundary", three, 300, 600, {{'a', 0, 300}, {'b', 700, 300}, {'a', 500, 500}}},
        {"up to a boundary: the next region keeps its extent", three, 100, 300, {{'a', 0, 100}, {'b', 200, 800}, {'a', 500, 500}}},
        {"from a region start", three, 400, 100, {{'a', 0, 400}, {'b', 300, 700}, {'a', 500, 500}}},
        {"a whole middle region", three, 400, 800, {{'a', 0, 400}, {'a', 500, 500}}},
        {"over three regions", three, 200, 1300, {{'a', 0, 200}, {'a', 1000 - 200, 200}}},
        {"to the end", three, 1000, -1, {{'a', 0, 400}, {'b', 200, 600}}},
        {"the whole clip", three, 0, -1, {}},
        {"the whole clip of two regions", {{'a', 0, 400}, {'b', 200, 800}}, 0, -1, {}},
        {"the first frames", three, 0, 50, {{'a', 50, 350}, {'b', 200, 800}, {'a', 500, 500}}},
    };
    for (const SkipCase &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOf(c.regions);
        const int l0 = clip->Length();
        // The number of frames really removed, worked out apart from the action: for start 1000
        // and length -1 it is 1700 - 1000 = 700, so 1000 frames must remain.
        const int cut = c.length < 0 ? l0 - c.start : c.length;
        ASSERT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, c.start, c.length); }), 0);
        EXPECT_EQ(regionsOf(*clip), c.expected);
        EXPECT_EQ(clip->Length(), l0 - cut);
        // With an empty undo list the comparison gets an empty string and fails, instead of asking
        // for the name of a step that does not exist.
        ASSERT_EQ(mgr.undoCount() > 0 ? mgr.undoText(0, nullptr, false) : QString(), QStringLiteral("SkipClipRegion"));
    }
}

TEST_F(ClipCut, SkipInsideOneRegionCarriesItsCrossfadeAndGetsTheDefaultAtTheSeam)
{
    // Given a region whose crossfade towards the next one is (30, 40)
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 600}, {'b', 100, 1000}});
    // A region holds the crossfade towards its successor, so index 0 sets the one between a and b.
    // After the cut that border belongs to the region at index 1.
    ASSERT_EQ(clip->_setRegionXFade(0, 30, 40, 1.0, 0.0, 0.0), 0);
    // When a stretch inside it is cut
    ASSERT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, 200, 100); }), 0);
    // Then its second part carries that crossfade, and the seam the default, halved to
    // the room there (200 frames before it) and at most 128 on each side
    ASSERT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 0, 200}, {'a', 300, 300}, {'b', 100, 1000}}));
    EXPECT_EQ(clip->Region(1)->XFade(), XFadeDoc(30, 40, 1.0, 0.0, 0.0));
    EXPECT_EQ(clip->Region(0)->XFade().LeftLength(), 100);
    EXPECT_EQ(clip->Region(0)->XFade().RightLength(), 100);

    // Here 300 frames lie before the seam and 500 behind it. Half of 300 is 150, which is above
    // 128, so the upper limit decides and not the room.
    ref_ptr<ClipDoc> one = clipOf({{'a', 0, 1000}});
    ASSERT_EQ(SkipClipRegion(&mgr, one, 300, 200), 0);
    EXPECT_EQ(one->Region(0)->XFade().LeftLength(), 128);
    EXPECT_EQ(one->Region(0)->XFade().RightLength(), 128);
}

TEST_F(ClipCut, SkipMovesFadesAndMarkersOutOfTheCut)
{
    ref_ptr<ClipDoc> clip = richClip();
    // Fade-in [10, 60), fade-out 60 frames ending 5 before the end; markers 100, 300, 800.
    ASSERT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, 30, 200); }), 0);
    // The rich clip has 1700 frames, of which the cut takes [30, 230).
    EXPECT_EQ(clip->Length(), 1500);
    EXPECT_EQ(clip->Fadein().Position(), 10);
    // The fade-in starts before the cut and ends inside it, so only [10, 30) is left of [10, 60).
    EXPECT_EQ(clip->Fadein().Length(), 20) << "the cut took the tail of the fade-in";
    EXPECT_EQ(clip->Fadeout().Length(), 60);
    // The marker at 100 lay inside the cut and is gone. Those at 300 and 800 move forward by 200.
    EXPECT_EQ(markerLocators(*clip->TextMarkers()), (std::vector<int>{100, 600}));
    // This works on the clip as the first cut left it. With 1500 frames the fade-out covers [1435,
    // 1495), which lies wholly behind 1400.
    ASSERT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, 1400, -1); }), 0);
    EXPECT_EQ(clip->Fadeout().Length(), 0) << "a cut over the whole fade-out";
    EXPECT_EQ(clip->Length(), 1400);
}

TEST_F(ClipCut, SkipRefusesBadInputWithoutATrace)
{
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 1000}});
    // Positions outside the clip give -988, a missing manager or clip gives -971. A range that
    // runs over the end is refused and not shortened: 900 + 101 is one frame too many. Start 1000
    // is still valid in a clip of 1000 frames, as the empty range at its end.
    struct Bad {
        const char *name;
        CommandManager *mgr;
        ref_ptr<ClipDoc> clip;
        int start, length, rc;
    } cases[] = {
        {"start before 0", &mgr, clip, -1, 10, -988},
        {"start past the end", &mgr, clip, 1001, -1, -988},
        {"end past the end", &mgr, clip, 900, 101, -988},
        {"no manager", nullptr, clip, 0, 10, -971},
        {"no clip", &mgr, nullptr, 0, 10, -971},
        {"nothing to cut", &mgr, clip, 500, 0, 0},
        {"at the end to the end", &mgr, clip, 1000, -1, 0},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        // The clip watched here is the valid one, also in the rows that pass a null clip or
        // manager to the action.
        EXPECT_EQ(undoable(*clip, [&] { return SkipClipRegion(c.mgr, c.clip, c.start, c.length); }), c.rc);
        // Covers the rows that return 0 too, for which undoable does not look at the undo list.
        EXPECT_EQ(mgr.undoCount(), 0);
        EXPECT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 0, 1000}}));
    }
}

// ---------------------------------------------------------------------------------------
// Envelopes across the seam.

struct EnvelopeCase {
    const char *name;
    // Nodes set before the cut, for volume and pan separately, as the two envelopes must be
    // handled independently. An empty list leaves the envelope flat.
    std::vector<Node> volume;
    std::vector<Node> pan;
    int start, length;
    std::vector<Node> expectedVolume; // empty: not checked node by node
};

TEST_F(ClipCut, SkipKeepsTheEnvelopesOnBothSidesOfTheSeam)
{
    // The ramp shows the pattern: after cutting [400, 600), frame 399 is pinned to the value of
    // old frame 400, frame 400 gets that of old frame 600, and the last node moves from 999 to
    // 799. In the dip both seam values are 0.5. The two nodes are needed all the same: without
    // them the curve would run flat at 1.0 from 300 to the node that moved from 700 to 500.
    const EnvelopeCase cases[] = {
        {"flat: no nodes added", {}, {}, 400, 200, {}},
        {"a ramp 0.5 to 1.0 across the cut",
         {{0, 0.5f, 0}, {999, 1.0f, 0}},
         {{0, 0.5f, 0}, {999, 1.5f, 6}},
         400,
         200,
         {{0, 0.5f, 0}, {399, 0.5f + 0.5f * 400 / 999, 0}, {400, 0.5f + 0.5f * 600 / 999, 0}, {799, 1.0f, 0}}},
        {"a dip inside the cut whose ends have equal gains",
         {{300, 1.0f, 0}, {500, 0.0f, 0}, {700, 1.0f, 0}},
         {},
         400,
         200,
         {{300, 1.0f, 0}, {399, 0.5f, 0}, {400, 0.5f, 0}, {500, 1.0f, 0}}},
        {"a node at the cut's end keeps its curve",
         {{0, 0.2f, 0}, {600, 0.8f, 6}},
         {},
         400,
         200,
         {{0, 0.2f, 0}, {399, 0.6f, 0}, {400, 0.8f, 6}}},
        {"a cut from the start", {{0, 0.0f, 0}, {999, 1.0f, 0}}, {}, 0, 300, {}},
        {"a cut to the end", {{0, 0.0f, 0}, {999, 1.0f, 0}}, {}, 700, -1, {}},
    };
    for (const EnvelopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 1000}});
        for (const Node &n : c.volume)
            ASSERT_GE(clip->VolumeMarkers()->_insertVolumeMarker(n.locator, n.gain, n.type), 0);
        for (const Node &n : c.pan)
            ASSERT_GE(clip->PanMarkers()->_insertVolumeMarker(n.locator, n.gain, n.type), 0);
        const int l0 = clip->Length();
        const int cut = c.length < 0 ? l0 - c.start : c.length;
        // Both envelopes are sampled frame by frame before the cut, because afterwards the nodes
        // that shaped them may have been moved or replaced.
        std::vector<float> volBefore, panBefore;
        for (int x = 0; x < l0; ++x) {
            volBefore.push_back(clip->VolumeMarkers()->VolumeAt(x));
            panBefore.push_back(clip->PanMarkers()->VolumeAt(x));
        }

        ASSERT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, c.start, c.length); }), 0);

        // A flat envelope has to stay without nodes, since pins at the seam would change the XML
        // without changing the sound.
        if (c.volume.empty()) {
            EXPECT_EQ(clip->VolumeMarkers()->Count(), 0);
        }
        if (!c.expectedVolume.empty()) {
            const VolumeMarkerList &vl = *clip->VolumeMarkers();
            // The count is asserted first, as the loop below indexes the expected nodes by the
            // positions in the list.
            ASSERT_EQ(vl.Count(), int(c.expectedVolume.size()));
            for (int i = 0; i < vl.Count(); ++i) {
                EXPECT_EQ(vl.Marker(i)->Locator(), c.expectedVolume[i].locator) << i;
                EXPECT_NEAR(vl.Marker(i)->Gain(), c.expectedVolume[i].gain, 1e-6) << i;
                EXPECT_EQ(vl.Marker(i)->Type(), c.expectedVolume[i].type) << i;
            }
        }
        // The material keeps its gain: behind the seam exactly as it had at the same
        // material, before it as it was, but for the one frame by which the seam's value
        // moved forward (the pin before the seam carries the value at the seam).
        auto step = [&](const std::vector<float> &g) {
            return c.start > 0 ? std::fabs(g[size_t(c.start)] - g[size_t(c.start) - 1]) + 1e-5 : 1e-5;
        };
        for (int x = 0; x < clip->Length(); ++x) {
            // The frame of the pin itself holds the value of its successor and is left out. With
            // start 0 this matches no frame.
            if (x == c.start - 1)
                continue;
            const bool behind = x >= c.start;
            // Index of the same material before the cut: behind the seam of [400, 600), frame 400
            // now plays what frame 600 played.
            const int from = behind ? x + cut : x;
            ASSERT_NEAR(clip->VolumeMarkers()->VolumeAt(x), volBefore[size_t(from)], behind ? 1e-5 : step(volBefore))
                << "volume at " << x;
            ASSERT_NEAR(clip->PanMarkers()->VolumeAt(x), panBefore[size_t(from)], behind ? 1e-5 : step(panBefore))
                << "pan at " << x;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bringing cut material back.

TEST_F(ClipCut, UnskipJoinsTheSeamOfACutBack)
{
    // Given a cut inside one region, with a marker behind it
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 800}, {'b', 100, 500}});
    // The cut hands this crossfade to the second part and gives the first part the default one.
    // Joining has to take the one from the second part, or the border to b would change.
    ASSERT_EQ(clip->_setRegionXFade(0, 50, 60, 0.0, 0.0, 0.0), 0);
    ASSERT_EQ(clip->TextMarkers()->_insertMarker(600, QStringLiteral("Schluss")), 0);
    // Taken before the cut, so the last check spans the cut and its return together. The check in
    // undoable only spans the unskip.
    const QByteArray original = xmlOf(*clip);
    ASSERT_EQ(SkipClipRegion(&mgr, clip, 200, 300), 0);
    // Frame 200 is now a boundary between a[0, 200) and a[500, 800), and the 300 file frames
    // between them are what can come back.
    ASSERT_TRUE(canUnskipClipRegion(clip, 200));

    // When the seam is unskipped inside the caller's group
    ASSERT_EQ(undoable(*clip, [&] { return unskipInGroup(clip, 200); }),
              0);

    // Then the region has its extent from before the cut, with its crossfade, and the
    // marker is back where it was
    EXPECT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 0, 800}, {'b', 100, 500}}));
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(50, 60, 0.0, 0.0, 0.0));
    // The cut moved the marker from 600 to 300, and the returned 300 frames push it back.
    EXPECT_EQ(markerLocators(*clip->TextMarkers()), std::vector<int>{600});
    EXPECT_EQ(clip->Length(), 1300);
    EXPECT_EQ(xmlOf(*clip), original) << "without envelopes, the cut and its return leave nothing behind";
}

// Two different files have no common gap to close, so each side gets all the material its file has
// there: a gains 600 frames up to its end at 1000, b gains the 200 before its first sample.
TEST_F(ClipCut, UnskipBetweenFilesExtendsBothRegionsToTheirFiles)
{
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 400}, {'b', 200, 800}});
    ASSERT_EQ(clip->TextMarkers()->_insertMarker(500, QStringLiteral("B")), 0);
    ASSERT_EQ(undoable(*clip, [&] { return unskipInGroup(clip, 400); }),
              0);
    EXPECT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 0, 1000}, {'b', 0, 1000}}));
    // Cross-check by the audio: the marker stood 100 frames into b, on its file frame 300. Now b
    // starts at clip frame 1000 with file frame 0, so the same sample lies at 1300.
    EXPECT_EQ(markerLocators(*clip->TextMarkers()), std::vector<int>{500 + 600 + 200});
}

TEST_F(ClipCut, UnskipKeepsTheRestoredStretchAtTheSeamGain)
{
    // Given a volume ramp cut in the middle
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 1000}});
    ASSERT_GE(clip->VolumeMarkers()->_insertVolumeMarker(0, 0.0f, 0), 0);
    ASSERT_GE(clip->VolumeMarkers()->_insertVolumeMarker(600, 0.8f, 6), 0);
    // Moves the node from 600 to 400 and pins frame 399 to the value that frame 400 had, about
    // 0.533.
    ASSERT_EQ(SkipClipRegion(&mgr, clip, 400, 200), 0);
    // The reference is the envelope after the cut, not the one before it. The part of the ramp
    // that lay over the removed frames is not expected to return.
    std::vector<float> cut;
    for (int x = 0; x < clip->Length(); ++x)
        cut.push_back(clip->VolumeMarkers()->VolumeAt(x));
    // The moved node sits at frame 400, so this is 0.8, and the returned frames are expected flat
    // at that gain.
    const float seam = clip->VolumeMarkers()->VolumeAt(400);

    CommandGroup grp(mgr, QStringLiteral("Schnitt rückgängig"));
    ASSERT_EQ(UnskipClipRegion(&mgr, clip, 400), 0);
    ASSERT_EQ(grp.end(), 0);

    // Then the returned 200 frames play at the seam's gain, the material around them as
    // it did, and the curve after the seam keeps its type
    ASSERT_EQ(clip->Length(), 1000);
    for (int x = 400; x < 600; ++x)
        ASSERT_NEAR(clip->VolumeMarkers()->VolumeAt(x), seam, 1e-6) << x;
    // The material behind the seam starts 200 frames later again, hence the offset into the values
    // taken after the cut.
    for (int x = 600; x < 1000; ++x)
        ASSERT_NEAR(clip->VolumeMarkers()->VolumeAt(x), cut[x - 200], 1e-6) << x;
    // Stops before frame 399, the one that holds the pin set by the cut.
    for (int x = 0; x < 399; ++x)
        ASSERT_NEAR(clip->VolumeMarkers()->VolumeAt(x), cut[x], 1e-6) << x;
    const VolumeMarkerList &vl = *clip->VolumeMarkers();
    // Asserted first, because the returned index is used to fetch the marker in the next line.
    ASSERT_GE(vl.indexOfMarkerAt(600), 0);
    EXPECT_EQ(vl.Marker(vl.indexOfMarkerAt(600))->Type(), 6);
}

TEST_F(ClipCut, WhereAudioCanBeBroughtBack)
{
    // idx1 is the region left of pos whose file goes on behind it, idx2 the region right of pos
    // whose file has frames before it, and -1 means no such region. File a has 1000 frames, so {a,
    // 500, 500} has no room at its end, while {a, 0, 500} has. A position inside a region offers
    // nothing, whatever the file holds.
    struct Case {
        const char *name;
        std::vector<Rg> regions;
        int pos;
        bool can;
        int idx1, idx2;
    } cases[] = {
        {"inside a region", {{'a', 100, 500}}, 300, false, -1, -1},
        {"a boundary of file ends", {{'a', 500, 500}, {'b', 0, 800}}, 500, false, -1, -1},
        {"a boundary with room on the left", {{'a', 0, 500}, {'b', 0, 800}}, 500, true, 0, -1},
        {"a boundary with room on the right", {{'a', 500, 500}, {'b', 10, 800}}, 500, true, -1, 1},
        {"the start of a region from frame 0", {{'a', 0, 500}}, 0, false, -1, -1},
        {"the start of a region from frame 100", {{'a', 100, 500}}, 0, true, -1, 0},
        {"the end of a region short of its file end", {{'a', 100, 500}}, 500, true, 0, -1},
        {"the end of a region at its file end", {{'a', 100, 900}}, 900, false, -1, -1},
        {"an empty clip", {}, 0, false, -1, -1},
        {"past the end", {{'a', 100, 500}}, 600, false, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOf(c.regions);
        // Start values that no row expects, so the check also proves that both outputs are set to
        // -1 when nothing can be brought back.
        int idx1 = 7, idx2 = 7;
        EXPECT_EQ(findUnskipRegions(clip, c.pos, idx1, idx2), c.can);
        EXPECT_EQ(canUnskipClipRegion(clip, c.pos), c.can);
        EXPECT_EQ(idx1, c.idx1);
        EXPECT_EQ(idx2, c.idx2);
        if (!c.can) {
            // The group is left without end(), which suits a refused unskip: there is no step to
            // keep.
            CommandGroup grp(mgr, QStringLiteral("Schnitt rückgängig"));
            EXPECT_EQ(UnskipClipRegion(&mgr, clip, c.pos), -988);
        }
    }
    ref_ptr<ClipDoc> clip = clipOf({{'a', 100, 500}});
    EXPECT_EQ(UnskipClipRegion(nullptr, clip, 0), -971);
}

// ---------------------------------------------------------------------------------------
// InsertClipIntoClip.

TEST_F(ClipCut, InsertSplitsARegionAndMovesWhatFollows)
{
    // Given a region with a crossfade towards the next one, and a take starting at frame 0
    ref_ptr<ClipDoc> dst = clipOf({{'a', 0, 600}, {'b', 100, 1000}});
    ASSERT_EQ(dst->_setRegionXFade(0, 30, 40, 0.5, 0.0, 0.0), 0);
    ASSERT_EQ(dst->TextMarkers()->_insertMarker(100, QStringLiteral("vor")), 0);
    // The second marker is expected back as 1, its place in the list behind the one at 100.
    ASSERT_EQ(dst->TextMarkers()->_insertMarker(450, QStringLiteral("nach")), 1);
    ref_ptr<ClipDoc> take = clipOf({{'b', 0, 300}, {'a', 200, 100}});
    ASSERT_EQ(take->_setRegionXFade(0, 20, 20, 0.0, 0.0, 0.0), 0);
    ASSERT_EQ(take->TextMarkers()->_insertMarker(50, QStringLiteral("Einspieler")), 0);

    // When the take goes in inside the first region
    ASSERT_EQ(undoable(*dst, [&] { return InsertClipIntoClip(&mgr, dst, take, 300); }), 0);

    // Then the region is split around it, the take's inner crossfade comes along, the
    // split part keeps the crossfade to the next region, and markers follow their audio
    EXPECT_EQ(regionsOf(*dst),
              (std::vector<Rg>{{'a', 0, 300}, {'b', 0, 300}, {'a', 200, 100}, {'a', 300, 300}, {'b', 100, 1000}}));
    // Regions 1 and 2 come from the take, so its inner crossfade sits at index 1. Index 3 is the
    // rear part of the split region and borders on b.
    EXPECT_EQ(dst->Region(1)->XFade(), XFadeDoc(20, 20, 0.0, 0.0, 0.0));
    EXPECT_EQ(dst->Region(3)->XFade(), XFadeDoc(30, 40, 0.5, 0.0, 0.0));
    EXPECT_EQ(dst->Length(), 2000);
    // The marker at 100 lies before the insertion and stays. The take's own goes from 50 to 300 +
    // 50, and the one at 450 is pushed back by the take's 400 frames.
    EXPECT_EQ(markerLocators(*dst->TextMarkers()), (std::vector<int>{100, 350, 850}));
    EXPECT_EQ(dst->TextMarkers()->Marker(1)->Text(), QStringLiteral("Einspieler"));
    EXPECT_EQ(dst->VolumeMarkers()->Count(), 0) << "flat envelopes on both sides need no nodes";
}

TEST_F(ClipCut, InsertAtTheEndAppendsAndIntoAnEmptyClipCopies)
{
    ref_ptr<ClipDoc> take = clipOf({{'b', 0, 300}, {'a', 200, 100}});
    ASSERT_EQ(take->_setRegionXFade(0, 20, 25, 1.0, 0.0, 0.0), 0);
    ASSERT_EQ(take->TextMarkers()->_insertMarker(50, QStringLiteral("Einspieler")), 0);
    // The same take is inserted twice below, so it also has to come out of the first insertion
    // unchanged.
    ASSERT_GE(take->VolumeMarkers()->_insertVolumeMarker(100, 0.25f, 0), 0);

    ref_ptr<ClipDoc> dst = clipOf({{'a', 0, 500}});
    ASSERT_EQ(undoable(*dst, [&] { return InsertClipIntoClip(&mgr, dst, take, 500); }), 0);
    EXPECT_EQ(regionsOf(*dst), (std::vector<Rg>{{'a', 0, 500}, {'b', 0, 300}, {'a', 200, 100}}));
    EXPECT_EQ(markerLocators(*dst->TextMarkers()), std::vector<int>{550});
    EXPECT_NEAR(dst->VolumeMarkers()->VolumeAt(600), 0.25f, 1e-6) << "the take's envelope comes along";

    // Position 0 is both start and end of an empty clip and therefore valid, and there is neither
    // a region to split nor an envelope to keep.
    ref_ptr<ClipDoc> empty(new ClipDoc);
    ASSERT_EQ(undoable(*empty, [&] { return InsertClipIntoClip(&mgr, empty, take, 0); }), 0);
    EXPECT_EQ(regionsOf(*empty), regionsOf(*take));
    EXPECT_EQ(empty->Region(0)->XFade(), XFadeDoc(20, 25, 1.0, 0.0, 0.0));
    EXPECT_EQ(markerLocators(*empty->TextMarkers()), std::vector<int>{50});
    // An odd stride samples the curve at varying distances from the node at 100 without comparing
    // all 400 frames.
    for (int x = 0; x < take->Length(); x += 37)
        EXPECT_NEAR(empty->VolumeMarkers()->VolumeAt(x), take->VolumeMarkers()->VolumeAt(x), 1e-5) << x;
}

TEST_F(ClipCut, InsertKeepsTheDestinationEnvelopeAroundTheTake)
{
    // Given a destination ramp and a take at its own level
    ref_ptr<ClipDoc> dst = clipOf({{'a', 0, 1000}});
    ASSERT_GE(dst->VolumeMarkers()->_insertVolumeMarker(0, 0.2f, 0), 0);
    ASSERT_GE(dst->VolumeMarkers()->_insertVolumeMarker(999, 1.0f, 0), 0);
    std::vector<float> before;
    for (int x = 0; x < 1000; ++x)
        before.push_back(dst->VolumeMarkers()->VolumeAt(x));
    ref_ptr<ClipDoc> take = clipOf({{'b', 0, 400}});
    // Nodes on the first and last frame of the take hold it at 0.5 over its whole length, which
    // makes it easy to tell from the ramp around it.
    ASSERT_GE(take->VolumeMarkers()->_insertVolumeMarker(0, 0.5f, 0), 0);
    ASSERT_GE(take->VolumeMarkers()->_insertVolumeMarker(399, 0.5f, 0), 0);

    ASSERT_EQ(undoable(*dst, [&] { return InsertClipIntoClip(&mgr, dst, take, 500); }), 0);

    // Then the destination's material sounds as before on both sides and the take at its level
    ASSERT_EQ(dst->Length(), 1400);
    // The ramp rises by 0.8 / 999, about 0.0008, per frame, so 2e-3 leaves room for a seam value
    // that moved by one frame. Frame 499 next to the seam is left out, as is 899 below.
    for (int x = 0; x < 499; ++x)
        ASSERT_NEAR(dst->VolumeMarkers()->VolumeAt(x), before[x], 2e-3) << x;
    for (int x = 500; x < 899; ++x)
        ASSERT_NEAR(dst->VolumeMarkers()->VolumeAt(x), 0.5f, 1e-6) << x;
    // The rear half of the ramp moves back by the 400 frames of the take: frame 900 is compared
    // with old frame 500.
    for (int x = 900; x < 1400; ++x)
        ASSERT_NEAR(dst->VolumeMarkers()->VolumeAt(x), before[x - 400], 2e-3) << x;
}

// Source and destination are the same object here, so the source grows while the edit runs. The
// result must hold its regions and its marker exactly twice, as they were before the insertion
// started.
TEST_F(ClipCut, InsertOfAClipIntoItselfDoublesIt)
{
    ref_ptr<ClipDoc> clip = clipOf({{'a', 0, 300}, {'b', 0, 200}});
    ASSERT_EQ(clip->TextMarkers()->_insertMarker(100, QStringLiteral("M")), 0);
    ASSERT_EQ(undoable(*clip, [&] { return InsertClipIntoClip(&mgr, clip, clip, 500); }), 0);
    EXPECT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 0, 300}, {'b', 0, 200}, {'a', 0, 300}, {'b', 0, 200}}));
    EXPECT_EQ(markerLocators(*clip->TextMarkers()), (std::vector<int>{100, 600}));
}

TEST_F(ClipCut, InsertRefusesBadInput)
{
    ref_ptr<ClipDoc> dst = clipOf({{'a', 0, 500}});
    ref_ptr<ClipDoc> take = clipOf({{'b', 0, 300}});
    ref_ptr<ClipDoc> empty(new ClipDoc);
    // Position 500 would be the valid append position of this clip, 501 is the first one refused.
    // An empty clip to insert counts as a missing argument with -971, not as an edit with nothing
    // to do.
    struct Bad {
        const char *name;
        CommandManager *mgr;
        ref_ptr<ClipDoc> dst, clip;
        int pos, rc;
    } cases[] = {
        {"before 0", &mgr, dst, take, -1, -988},
        {"past the end", &mgr, dst, take, 501, -988},
        {"an empty clip", &mgr, dst, empty, 100, -971},
        {"no clip", &mgr, dst, nullptr, 100, -971},
        {"no destination", &mgr, nullptr, take, 0, -971},
        {"no manager", nullptr, dst, take, 100, -971},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(undoable(*dst, [&] { return InsertClipIntoClip(c.mgr, c.dst, c.clip, c.pos); }), c.rc);
    }
    EXPECT_EQ(mgr.undoCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Appending tracks.

class ClipAppend : public ClipCut {
protected:
    // Clips of 300 frames of a at 0 and 400 frames of b at locator.
    ref_ptr<TrackDoc> trackOf(int secondLocator)
    {
        // The track ends at secondLocator + 400: 1000 leaves a gap of 700 frames between the
        // clips, 300 leaves none. The second clip has two regions, so ranges can also be cut
        // across a border inside a clip.
        ref_ptr<TrackDoc> t(new TrackDoc);
        EXPECT_EQ(t->_addClip(clipOf({{'a', 0, 300}}), 0), 0);
        EXPECT_EQ(t->_addClip(clipOf({{'b', 100, 200}, {'b', 500, 200}}), secondLocator), 0);
        return t;
    }
};

TEST_F(ClipAppend, TrackClipsAreAppendedBackToBack)
{
    ref_ptr<TrackDoc> track = trackOf(1000);
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(150, 0.5f, 0), 0);
    // The gap is dropped, so the appended material is 300 + 400 = 700 frames and reads the track
    // envelope over [0, 700) only. This node lies behind that range and must do no harm.
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(1300, 0.5f, 0), 0) << "beyond the appended material";
    ref_ptr<ClipDoc> clip = clipOf({{'a', 500, 100}});
    ASSERT_EQ(undoable(*clip, [&] { return AppendTrackToClip(&mgr, clip, track); }), 0);
    EXPECT_EQ(regionsOf(*clip), (std::vector<Rg>{{'a', 500, 100}, {'a', 0, 300}, {'b', 100, 200}, {'b', 500, 200}}));
    EXPECT_EQ(clip->Length(), 800) << "shorter than the track of 1400 frames";
    // Track frame 150 lands at 100 + 150, behind the 100 frames the clip already had.
    EXPECT_NEAR(clip->VolumeMarkers()->VolumeAt(250), 0.5f, 1e-6) << "the track's envelope read from 0 on";
    EXPECT_NEAR(clip->VolumeMarkers()->VolumeAt(50), 1.0f, 1e-6) << "the clip's own material untouched";

    ref_ptr<TrackDoc> empty(new TrackDoc);
    EXPECT_EQ(undoable(*clip, [&] { return AppendTrackToClip(&mgr, clip, empty); }), 0);
    EXPECT_EQ(AppendTrackToClip(&mgr, clip, nullptr), -971);
    EXPECT_EQ(AppendTrackToClip(nullptr, clip, track), -971);
}

TEST_F(ClipAppend, InnerAndOuterRangesOfATrack)
{
    // Clips back to back from 0: a[0,300) then b[100,300) b[500,700): 700 frames.
    struct Case {
        const char *name;
        bool inner;
        int p, l;
        std::vector<Rg> expected;
    } cases[] = {
        {"inner: all of it", true, 0, -1, {{'a', 0, 300}, {'b', 100, 200}, {'b', 500, 200}}},
        {"inner: a range", true, 200, 250, {{'a', 200, 100}, {'b', 100, 150}}},
        {"inner: to the end", true, 400, -1, {{'b', 200, 100}, {'b', 500, 200}}},
        {"inner: nothing", true, 100, 0, {}},
        {"outer: before p only", false, 350, -1, {{'a', 0, 300}, {'b', 100, 50}}},
        {"outer: around a range", false, 200, 250, {{'a', 0, 200}, {'b', 250, 50}, {'b', 500, 200}}},
        {"outer: past the track end", false, 600, 500, {{'a', 0, 300}, {'b', 100, 200}, {'b', 500, 100}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<TrackDoc> track = trackOf(300);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(undoable(*clip,
                           [&] {
                               return c.inner ? AppendInnerTrackToClip(&mgr, clip, track, c.p, c.l)
                                              : AppendOuterTrackToClip(&mgr, clip, track, c.p, c.l);
                           }),
                  0);
        EXPECT_EQ(regionsOf(*clip), c.expected);
    }
    ref_ptr<ClipDoc> clip(new ClipDoc);
    EXPECT_EQ(AppendInnerTrackToClip(&mgr, clip, trackOf(300), -1, 10), -988);
    // The track has 700 frames, so 701 is the first position behind its end.
    EXPECT_EQ(AppendOuterTrackToClip(&mgr, clip, trackOf(300), 701, 10), -988);
}

// ---------------------------------------------------------------------------------------
// Refusals part-way roll the whole edit back.

class ClipCutRecording : public ClipCut {
protected:
    // A clip being recorded: a first file written, the recording still going on.
    ref_ptr<WritableClipDoc> recording()
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = 48000;
        f.channels = 1;
        f.sampleFormat = SampleFormatCode::Int16;
        f.byteOrder = 0;
        // The file goes into the test's own directory, and the clip stays in its writing state
        // until the test closes it.
        ref_ptr<WritableClipDoc> c(new WritableClipDoc(f, dir.file("take.wav")));
        SampleBuffer in(1, 1000);
        for (int i = 0; i < 1000; ++i)
            in.channel(0)[i] = cliptest::rampValue(i);
        EXPECT_EQ(c->write(0, 1000, in, 0), 1000);
        // The refusals expected below depend on this state.
        EXPECT_TRUE(c->isWriting());
        // This marker and the node at 700 lie behind both the cut [100, 300) and the insertion at
        // 500. Both actions thus have something to move before the region edit is refused, and the
        // rollback has something to restore.
        EXPECT_EQ(c->TextMarkers()->_insertMarker(900, QStringLiteral("Ende")), 0);
        EXPECT_GE(c->VolumeMarkers()->_insertVolumeMarker(700, 0.5f, 0), 0);
        return c;
    }
};

TEST_F(ClipCutRecording, ARecordingClipRefusesAndEverythingRollsBack)
{
    ref_ptr<WritableClipDoc> rec = recording();
    // The actions take a reference to a ClipDoc pointer. Both pointers share one object, so the
    // recording can be closed through rec at the end.
    ref_ptr<ClipDoc> clip = rec;
    ASSERT_EQ(clip->Length(), 1000);
    ref_ptr<ClipDoc> take = clipOf({{'a', 0, 300}});
    ASSERT_EQ(take->TextMarkers()->_insertMarker(10, QStringLiteral("x")), 0);
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clipOf({{'b', 0, 300}}), 0), 0);

    // The markers move first, then the region edit is refused.
    EXPECT_EQ(undoable(*clip, [&] { return SkipClipRegion(&mgr, clip, 100, 200); }), -956);
    EXPECT_EQ(undoable(*clip, [&] { return InsertClipIntoClip(&mgr, clip, take, 500); }), -956);
    EXPECT_EQ(undoable(*clip, [&] { return AppendTrackToClip(&mgr, clip, track); }), -956);
    EXPECT_EQ(undoable(*clip, [&] { return AppendOuterTrackToClip(&mgr, clip, track, 100, 50); }), -956);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(rec->close(false), 0);
}

// ---------------------------------------------------------------------------------------
// A cut as it sounds: rendered by rmtool and compared with sox's splice.

std::vector<int16_t> pcm16(const QString &wav)
{
    // Headerless signed 16-bit little-endian samples, copied as they are into int16_t, which fits
    // a little-endian host. -D switches off dither, so the same input gives the same samples on
    // each run.
    const rmtest::ProcessResult r = rmtest::run("sox", {"-D", wav, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<int16_t> out(size_t(r.out.size()) / 2);
    std::memcpy(out.data(), r.out.constData(), out.size() * 2);
    return out;
}

TEST_F(ClipCut, ACutSoundsLikeTheSpliceAndItsReturnLikeTheOriginal)
{
    // The test needs the built command line program, so without it the test is skipped rather than
    // failed.
    if (!QFile::exists(rmtest::rmtool()))
        GTEST_SKIP() << "rmtool is not built";
    // Given 5 s of noise in one clip
    const QString src = dir.file("noise.wav");
    ASSERT_EQ(rmtest::run("sox", {"-D", "-n", "-r", "48000", "-b", "16", "-c", "1", src, "synth", "5", "whitenoise",
                                  "vol", "0.5"})
                  .exitCode,
              0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    // The length of -1 takes the file to its end, as the next check shows: 5 s at 48000 frames are
    // 240000.
    ASSERT_EQ(clip->_insertRegion(0, src, 0, -1), 0);
    ASSERT_EQ(clip->Length(), 240000);
    // Writes the clip's current XML, lets rmtool render it and reads the result back through sox,
    // so the cut is judged by its output and not by its regions.
    auto render = [&](const QString &name) {
        const QString xml = dir.file(name + ".xml");
        const QString wav = dir.file(name + ".wav");
        EXPECT_TRUE(rmtest::writeAll(xml, xmlOf(*clip)));
        const rmtest::ProcessResult r = rmtest::run(rmtest::rmtool(), {"render", xml, wav});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return pcm16(wav);
    };
    const std::vector<int16_t> original = pcm16(src);

    // When [1 s, 2 s) is cut
    ASSERT_EQ(SkipClipRegion(&mgr, clip, 48000, 48000), 0);
    const std::vector<int16_t> cut = render("cut");
    const QString ref = dir.file("ref.wav");
    // The positions switch copying on and off in turn, counted from the start of the file: keep
    // from 0, drop from 48000, keep again from 96000.
    ASSERT_EQ(rmtest::run("sox", {"-D", src, ref, "trim", "0s", "=48000s", "=96000s"}).exitCode, 0);
    const std::vector<int16_t> splice = pcm16(ref);

    // Then it matches sox's splice away from the seam, and at the seam both sides cross
    // over the default 128 + 128 frames
    ASSERT_EQ(cut.size(), 192000u);
    ASSERT_EQ(splice.size(), 192000u);
    constexpr int zone0 = 48000 - 128;
    constexpr int zone1 = 48000 + 128;
    for (int k = 0; k < 192000; ++k) {
        // Inside this zone both sides play at once, each reading on into the material that was
        // cut: the first part runs up to frame 48128 of the file, the second starts at 95872.
        if (k >= zone0 && k < zone1) {
            // Weight of the incoming side: 0 at the first frame of the zone, 0.5 at the seam
            // itself, 255/256 at the last one.
            const double g = double(k - zone0) / 256.0;
            const double expected = original[size_t(k)] * (1.0 - g) + original[size_t(k) + 48000] * g;
            // Allows for rounding the mixed value to whole 16-bit steps. Outside the zone nothing
            // is mixed, so there the samples must match exactly.
            ASSERT_NEAR(cut[size_t(k)], expected, 1.01) << "in the crossfade at " << k;
        } else {
            ASSERT_EQ(cut[size_t(k)], splice[size_t(k)]) << k;
        }
    }

    // When the cut is brought back, the clip sounds as the file again
    CommandGroup grp(mgr, QStringLiteral("Schnitt rückgängig"));
    ASSERT_EQ(UnskipClipRegion(&mgr, clip, 48000), 0);
    ASSERT_EQ(grp.end(), 0);
    // Exact equality, so no trace of the crossfade may remain at the former seam.
    EXPECT_EQ(render("back"), original);
}

// The whole rich clip (fades, markers, envelopes, crossfades, a pitched reversed region)
// through every action: each one undo step back to the same bytes.
TEST_F(ClipCut, EveryActionUndoesToTheSameXml)
{
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clipOf({{'b', 0, 300}}), 0), 0);
    ASSERT_EQ(track->_addClip(clipOf({{'a', 0, 200}}), 300), 0);
    // With clips of 300 and 200 frames back to back, this node lies inside the range [100, 400)
    // that the inner and outer rows use.
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(250, 0.3f, 0), 0);
    // Each action takes the clip as an argument, so the loop can hand it a new one. The rows that
    // insert build their own rich clip as the take, which keeps source and destination apart.
    const std::pair<const char *, std::function<int(const ref_ptr<ClipDoc> &)>> actions[] = {
        {"skip across two regions", [&](const ref_ptr<ClipDoc> &c) { return SkipClipRegion(&mgr, c, 350, 700); }},
        {"skip inside the reversed region", [&](const ref_ptr<ClipDoc> &c) { return SkipClipRegion(&mgr, c, 500, 100); }},
        {"skip over the fade-out", [&](const ref_ptr<ClipDoc> &c) { return SkipClipRegion(&mgr, c, 1200, -1); }},
        {"unskip at a boundary", [&](const ref_ptr<ClipDoc> &c) { return unskipInGroup(c, 400); }},
        {"insert in a region", [&](const ref_ptr<ClipDoc> &c) { return InsertClipIntoClip(&mgr, c, richClip(), 700); }},
        {"insert at the start", [&](const ref_ptr<ClipDoc> &c) { return InsertClipIntoClip(&mgr, c, richClip(), 0); }},
        {"append a track", [&](const ref_ptr<ClipDoc> &c) { return AppendTrackToClip(&mgr, c, track); }},
        {"append inside a track", [&](const ref_ptr<ClipDoc> &c) { return AppendInnerTrackToClip(&mgr, c, track, 100, 300); }},
        {"append around a track", [&](const ref_ptr<ClipDoc> &c) { return AppendOuterTrackToClip(&mgr, c, track, 100, 300); }},
    };
    for (const auto &entry : actions) {
        SCOPED_TRACE(entry.first);
        // A new clip for each action, so the positions in the table hold for the same 1700 frames
        // each time.
        ref_ptr<ClipDoc> clip = richClip();
        EXPECT_EQ(undoable(*clip, [&] { return entry.second(clip); }), 0);
    }
}

// Every command of every action refused in turn, as a full disk or a clip that starts
// recording would refuse it: each time the action reports the refusal and the clip is
// back to the bytes it had, with nothing left in the undo list.
TEST_F(ClipCut, ARefusalAtAnyStepRollsTheWholeActionBack)
{
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clipOf({{'b', 0, 300}}), 0), 0);
    ASSERT_EQ(track->_addClip(clipOf({{'a', 0, 200}}), 300), 0);
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(250, 0.3f, 0), 0);
    using Action = std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)>;
    // Here the manager is an argument as well, because each action runs first with a counting
    // manager and then with refusing ones.
    const std::pair<const char *, Action> actions[] = {
        {"skip across two regions", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SkipClipRegion(m, c, 350, 700); }},
        {"skip inside a region", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SkipClipRegion(m, c, 500, 100); }},
        {"unskip at a boundary", [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             // Built on the manager passed in. The helper unskipInGroup is tied to the fixture's
             // own manager and would go past the refusing one.
             CommandGroup grp(*m, QStringLiteral("Schnitt rückgängig"));
             const int r = UnskipClipRegion(m, c, 400);
             return r != 0 ? r : grp.end();
         }},
        {"insert in a region", [&](CommandManager *m, const ref_ptr<ClipDoc> &c) { return InsertClipIntoClip(m, c, richClip(), 700); }},
        {"append around a track", [&](CommandManager *m, const ref_ptr<ClipDoc> &c) { return AppendOuterTrackToClip(m, c, track, 100, 300); }},
    };
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        // Built without arguments it lets the edits through, as the expected 0 shows, and counts
        // them, which gives the upper bound for the loop below.
        FailAfterCommandManager counting;
        ASSERT_EQ(action(&counting, richClip()), 0);
        const int edits = counting.edits();
        // With at least two edits, some round refuses after an earlier edit has already changed
        // the clip. With a single one there would be nothing to roll back.
        ASSERT_GT(edits, 1);
        for (int n = 1; n <= edits; ++n) {
            SCOPED_TRACE(n);
            // Built the same way as the clip that was counted, so edit number n is the same edit
            // here.
            ref_ptr<ClipDoc> clip = richClip();
            const QByteArray before = xmlOf(*clip);
            // The n-th edit is refused with this code. It is unrelated to cutting, so getting it
            // back shows that the action passes the reason on instead of replacing it with one of
            // its own.
            FailAfterCommandManager refusing(n, rc::FADE_DOES_NOT_FIT);
            ASSERT_EQ(action(&refusing, clip), rc::FADE_DOES_NOT_FIT);
            ASSERT_EQ(xmlOf(*clip), before);
            // Neither the edits before the refusal nor an unfinished group may stay in the list,
            // or the user could undo something that no longer took place.
            ASSERT_EQ(refusing.undoCount(), 0);
        }
    }
}

} // namespace
