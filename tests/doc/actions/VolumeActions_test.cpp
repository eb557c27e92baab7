// Envelope actions: the nodes each one leaves, the audio the envelope then gives, one undo
// step back to the same XML, and a failure part-way rolled back without a trace.

#include "doc/DocCommandFixture.h"
#include "doc/MarkerTestOwner.h"
#include "support/TestUtil.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandManager.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"
#include "doc/actions/VolumeActions.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using doccmdtest::editsOf;
using doccmdtest::xmlOf;

namespace {

// The type defaults to 0, so a literal such as {100, 0.5f} also demands type 0 and not just any
// type.
struct EnvelopeNode {
    int32_t loc;
    float gain;
    int type = 0;
    // Gains are compared exactly. That suits values which are stored and read back unchanged;
    // gains worked out along a curve are checked with a tolerance in the tests instead.
    bool operator==(const EnvelopeNode &o) const { return loc == o.loc && gain == o.gain && type == o.type; }
};

// Lets gtest print nodes readably when a comparison fails. It has to be in the same namespace as
// EnvelopeNode to be found.
std::ostream &operator<<(std::ostream &os, const EnvelopeNode &n)
{
    return os << "(" << n.loc << ", " << n.gain << ", t" << n.type << ")";
}

std::vector<EnvelopeNode> nodesOf(const VolumeMarkerList &vl)
{
    std::vector<EnvelopeNode> out;
    for (int i = 0; i < vl.Count(); ++i)
        out.push_back({vl.Marker(i)->Locator(), vl.Marker(i)->Gain(), vl.Marker(i)->Type()});
    return out;
}

// An envelope on an owner of 10000 samples, with the manager the actions run on.
class EnvelopeActions : public testing::Test {
protected:
    // Inserts directly into the list, so the nodes a test starts from are not an undo step of mgr.
    // A failed ASSERT ends only this helper, not the test that called it.
    void put(const std::vector<EnvelopeNode> &nodes)
    {
        for (const EnvelopeNode &n : nodes)
            ASSERT_GE(vl->_insertVolumeMarker(n.loc, n.gain, n.type), 0);
    }

    // The envelope applied to a buffer of ones: the gain every sample gets.
    std::vector<float> render()
    {
        // The owner's length is 10000, so the samples are 0 to 9999. A node at 10000 has no sample
        // of its own but still shapes the curve that leads up to it.
        const int32_t len = owner->Length();
        SampleBuffer buf(1, len);
        std::fill(buf.channel(0), buf.channel(0) + len, 1.0f);
        EXPECT_EQ(vl->applyVolume(0, len, buf, 0, 1), 0);
        return std::vector<float>(buf.channel(0), buf.channel(0) + len);
    }

    // One undo step gives back before, its redo after.
    void expectOneStep(const QByteArray &before)
    {
        // Needs a manager that holds nothing but the action's step, since canUndo() must be false
        // after one undo. Tests that loop over cases therefore clear mgr first. On return the
        // action is in effect again.
        const QByteArray after = xmlOf(*vl);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*vl), before);
        EXPECT_FALSE(mgr.canUndo());
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlOf(*vl), after);
    }

    ref_ptr<MarkerTestOwner> owner{new MarkerTestOwner(10000)};
    // Initialised from owner, so it must stay declared after it: members are initialised in the
    // order of declaration.
    ref_ptr<VolumeMarkerList> vl{owner->VolumeMarkers()};
    CommandManager mgr;
};

// Gain and type are changed by separate commands, so a node that differs in both costs two edits,
// and one that differs in a single value costs one. Even the two edits must undo as a single step.
TEST_F(EnvelopeActions, InsertSetAddsOrChangesOnlyWhatDiffers)
{
    struct Case {
        const char *what;
        std::vector<EnvelopeNode> before;
        int32_t pos;
        float gain;
        int type;
        std::vector<EnvelopeNode> after;
        int edits;
    } cases[] = {
        {"new node", {{100, 0.5f}}, 200, 0.25f, 6, {{100, 0.5f}, {200, 0.25f, 6}}, 1},
        {"gain only", {{200, 0.5f, 6}}, 200, 0.25f, 6, {{200, 0.25f, 6}}, 1},
        {"type only", {{200, 0.5f, 0}}, 200, 0.5f, 2, {{200, 0.5f, 2}}, 1},
        {"both", {{200, 0.5f, 0}}, 200, 0.75f, 2, {{200, 0.75f, 2}}, 2},
        {"same gain and type", {{200, 0.5f, 6}}, 200, 0.5f, 6, {{200, 0.5f, 6}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both are cleared: the list so that only the case's own nodes are present, and the
        // manager so that the edit count and the undo check see only this action.
        vl->clear();
        mgr.clear();
        put(c.before);
        const QByteArray before = xmlOf(*vl);
        ASSERT_EQ(VolumeActions::insertSetVolumeCmd(&mgr, vl, c.pos, c.gain, c.type), 0);
        EXPECT_EQ(nodesOf(*vl), c.after);
        EXPECT_EQ(int(editsOf(mgr).size()), c.edits);
        if (c.edits == 0) {
            // Nothing changed, so no empty step is left to undo.
            EXPECT_FALSE(mgr.canUndo());
            continue;
        }
        expectOneStep(before);
    }
}

TEST_F(EnvelopeActions, RemoveTakesExactlyTheRange)
{
    // Nodes sit on both sides of each border of [100, 200): 100 and 199 are removed, 99 and 200
    // stay.
    put({{99, 0.1f}, {100, 0.2f}, {150, 0.3f}, {199, 0.4f}, {200, 0.5f}});
    const QByteArray before = xmlOf(*vl);
    ASSERT_EQ(VolumeActions::removeVolumeCmd(&mgr, vl, 100, 100), 0);
    EXPECT_EQ(nodesOf(*vl), (std::vector<EnvelopeNode>{{99, 0.1f}, {200, 0.5f}}));
    expectOneStep(before);

    // A negative length reaches the owner's end, the node on the end included.
    mgr.clear();
    vl->clear();
    put({{10, 0.5f}, {5000, 0.5f}, {10000, 0.5f}});
    // Starting at 11 leaves the node at 10 just outside, so the open length is shown to reach only
    // forward.
    ASSERT_EQ(VolumeActions::removeVolumeCmd(&mgr, vl, 11, -1), 0);
    EXPECT_EQ(nodesOf(*vl), (std::vector<EnvelopeNode>{{10, 0.5f}}));
}

// A node goes only when both neighbours have its gain, with 1.0 implied at the ends of the clip.
// In the unity case 100 and 500 go, but 200 and 400 stay because they border the dip at 300. With
// the range [250, 350) the node at 200 stays although it lies on the same flat run.
TEST_F(EnvelopeActions, RemoveEqualNodesKeepsEveryNodeThatShapesTheCurve)
{
    struct Case {
        const char *what;
        std::vector<EnvelopeNode> before;
        int32_t start, len;
        std::vector<EnvelopeNode> after;
    } cases[] = {
        {"flat run keeps its ends", {{100, 0.5f}, {200, 0.5f}, {300, 0.5f}, {400, 0.5f}}, 0, -1,
         {{100, 0.5f}, {400, 0.5f}}},
        {"unity beside the implied unity of the ends goes",
         {{100, 1.0f}, {200, 1.0f}, {300, 0.5f}, {400, 1.0f}, {500, 1.0f}}, 0, -1,
         {{200, 1.0f}, {300, 0.5f}, {400, 1.0f}}},
        {"outside the range stays", {{100, 0.5f}, {200, 0.5f}, {300, 0.5f}, {400, 0.5f}}, 250, 100,
         {{100, 0.5f}, {200, 0.5f}, {400, 0.5f}}},
        {"a step is kept", {{100, 0.5f}, {101, 0.25f}, {102, 0.25f}, {103, 0.5f}}, 0, -1,
         {{100, 0.5f}, {101, 0.25f}, {102, 0.25f}, {103, 0.5f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vl->clear();
        put(c.before);
        ASSERT_EQ(VolumeActions::removeEqualVolumeNodes(&mgr, vl, c.start, c.len), 0);
        EXPECT_EQ(nodesOf(*vl), c.after);
    }
}

// For [1000, 1500) the first and last samples, 1000 and 1499, are pinned at the old gain and the
// ramp runs between 1001 and 1498. At an edge of the clip there is nothing outside to protect, so
// the pin is dropped and the ramp starts at 0 or ends at 9999.
TEST_F(EnvelopeActions, FadesLeaveTheirNodes)
{
    struct Case {
        const char *what;
        bool in;
        int32_t start, len;
        std::vector<EnvelopeNode> after;
    } cases[] = {
        {"fade-in inside", true, 1000, 500, {{1000, 1.0f}, {1001, 0.0f}, {1498, 1.0f}, {1499, 1.0f}}},
        {"fade-in from 0", true, 0, 500, {{0, 0.0f}, {498, 1.0f}, {499, 1.0f}}},
        {"fade-out inside", false, 1000, 500, {{1000, 1.0f}, {1001, 1.0f}, {1498, 0.0f}, {1499, 1.0f}}},
        {"fade-out to the end", false, 9500, 500, {{9500, 1.0f}, {9501, 1.0f}, {9999, 0.0f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vl->clear();
        // Without this the previous case's step would still be there and expectOneStep would fail
        // on canUndo().
        mgr.clear();
        const QByteArray before = xmlOf(*vl);
        ASSERT_EQ(c.in ? VolumeActions::fadeInCmd(&mgr, vl, c.start, c.len)
                       : VolumeActions::fadeOutCmd(&mgr, vl, c.start, c.len),
                  0);
        EXPECT_EQ(nodesOf(*vl), c.after);
        expectOneStep(before);
    }
}

TEST_F(EnvelopeActions, AFadeOutToTheEndEndsInSilence)
{
    // The ramp runs from 1.0 at 9001 to 0.0 at 9999, which is 998 samples. Sample 9500 is 499
    // along it, exactly half way, hence the 0.5 below.
    ASSERT_EQ(VolumeActions::fadeOutCmd(&mgr, vl, 9000, 1000), 0);
    const std::vector<float> g = render();
    EXPECT_FLOAT_EQ(g[8999], 1.0f);
    EXPECT_FLOAT_EQ(g[9001], 1.0f);
    EXPECT_NEAR(g[9500], 0.5f, 1e-3);
    // Compared exactly: the last sample has to be true silence, not merely a very small gain.
    EXPECT_EQ(g[9999], 0.0f);
}

TEST_F(EnvelopeActions, AFadeMultipliesTheEnvelopeItCrosses)
{
    // Given a node at 0.5 in the middle of the fade's ramp
    put({{1200, 0.5f, 6}});
    // When fading in over [1000, 1500)
    ASSERT_EQ(VolumeActions::fadeInCmd(&mgr, vl, 1000, 500), 0);
    // Then the node carries the product and its own curve; the ends are pinned at the old
    // envelope's values
    const std::vector<EnvelopeNode> n = nodesOf(*vl);
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].loc, 1000);
    // Before the fade the curve falls from the implied 1.0 at 0 to 0.5 at 1200, so at 1000 it
    // stands at about 0.583. The pin holds that value so the part before the fade sounds as it
    // did.
    EXPECT_FLOAT_EQ(n[0].gain, 1.0f - 0.5f * 1000.0f / 1200.0f);
    EXPECT_EQ(n[1], (EnvelopeNode{1001, 0.0f}));
    EXPECT_EQ(n[2].loc, 1200);
    EXPECT_EQ(n[2].type, 6);
    // The ramp runs from 1001 to 1498, 497 samples, and 1200 is 199 along it. That is a fade gain
    // of about 0.4, times the node's old 0.5, or about 0.2.
    EXPECT_NEAR(n[2].gain, 0.5f * 199.0f / 497.0f, 1e-6);
    EXPECT_EQ(n[3].loc, 1498);
    EXPECT_EQ(n[4].loc, 1499);
}

// Two ramps of 10 samples need 20. A length of 19 is refused before anything is changed, and 20 is
// the shortest that is accepted.
TEST_F(EnvelopeActions, AFadeChecksItsRampsFit)
{
    const QByteArray before = xmlOf(*vl);
    EXPECT_EQ(VolumeActions::fadeCmd(&mgr, vl, 1000, 19, 0.0f, 1.0f, 10), rc::INVALID_ARGUMENT);
    EXPECT_EQ(xmlOf(*vl), before);
    EXPECT_FALSE(mgr.canUndo());
    EXPECT_EQ(VolumeActions::fadeCmd(&mgr, vl, 1000, 20, 0.0f, 1.0f, 10), 0);
}

TEST_F(EnvelopeActions, AOneSampleFadeKeepsTheNodesBehindIt)
{
    // A range with nothing strictly inside must not clear the rest of the envelope.
    put({{3000, 0.5f}, {4000, 0.25f}});
    ASSERT_EQ(VolumeActions::fadeInCmd(&mgr, vl, 1000, 1), 0);
    const std::vector<EnvelopeNode> n = nodesOf(*vl);
    // Stops the test here if nodes are missing, because n.size() - 2 would otherwise wrap round
    // and index outside the vector.
    ASSERT_GE(n.size(), 2u);
    EXPECT_EQ(n[n.size() - 2], (EnvelopeNode{3000, 0.5f}));
    EXPECT_EQ(n.back(), (EnvelopeNode{4000, 0.25f}));
}

// The source, the target and the manager are null in turn. Each is refused up front, with no undo
// step left behind.
TEST_F(EnvelopeActions, MergeNeedsBothEnvelopes)
{
    EXPECT_EQ(VolumeActions::mergeVolumeCmd(&mgr, vl, nullptr, 0, 0, 100), rc::INVALID_ARGUMENT);
    EXPECT_EQ(VolumeActions::mergeVolumeCmd(&mgr, nullptr, vl, 0, 0, 100), rc::INVALID_ARGUMENT);
    EXPECT_EQ(VolumeActions::mergeVolumeCmd(nullptr, vl, vl, 0, 0, 100), rc::INVALID_ARGUMENT);
    EXPECT_FALSE(mgr.canUndo());
}

// The source's range [0, 1000) lands on [2000, 3000) in the target, so its nodes at 100 and 300 go
// to 2100 and 2300. The nodes at 2000 and 2999 are the ends of that range.
TEST_F(EnvelopeActions, MergeCarriesTheOtherEnvelopesNodesOverWithAnOffset)
{
    ref_ptr<TmpVolumeMarkerList> src(new TmpVolumeMarkerList);
    ASSERT_GE(src->_insertVolumeMarker(100, 0.5f, 0), 0);
    ASSERT_GE(src->_insertVolumeMarker(300, 0.5f, 6), 0);
    put({{2100, 0.8f}});
    ASSERT_EQ(VolumeActions::mergeVolumeCmd(&mgr, vl, src, 2000, 0, 1000), 0);
    const std::vector<EnvelopeNode> n = nodesOf(*vl);
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].loc, 2000);
    // The node at 2100 is dst's and src's at once: dst's type, the gain replaced by src's
    // product (src 0.5 times dst 0.8).
    EXPECT_EQ(n[1].loc, 2100);
    // The product is rounded in float, so it is compared with EXPECT_FLOAT_EQ and not bit for bit.
    EXPECT_FLOAT_EQ(n[1].gain, 0.4f);
    EXPECT_EQ(n[2].loc, 2300);
    EXPECT_EQ(n[2].type, 6);
    EXPECT_EQ(n[3].loc, 2999);
}

// Mutes as the clip editor's mute selection calls them, rendered: the selection is silent
// between its one-sample steps, and everything outside keeps its gain.
TEST_F(EnvelopeActions, MutedSelectionsRenderSilence)
{
    struct Case {
        const char *what;
        int32_t start, len;
        // The silent part is narrower than the selection by one sample at each side that lies
        // inside the clip. For 3000 with length 2000 the samples 3000 and 4999 keep their old gain
        // and 3001 to 4998 are silent; a side on the clip's edge is silent right up to it.
        int32_t silentFrom, silentTo; // inclusive
    } cases[] = {
        {"inside", 3000, 2000, 3001, 4998},
        {"from 0", 0, 2000, 0, 1998},
        {"to the end", 8000, 2000, 8001, 9999},
        {"whole clip", 0, 10000, 0, 9999},
        {"whole clip by length -1", 0, -1, 0, 9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vl->clear();
        mgr.clear();
        // Linear nodes: a pin on a straight segment keeps every value beside it.
        put({{1000, 0.5f}, {4000, 0.75f}, {9000, 0.25f}});
        // Rendered before the action, as the reference for every sample outside the silence.
        const std::vector<float> old = render();
        const QByteArray before = xmlOf(*vl);
        ASSERT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, c.start, c.len, 0.0f), 0);
        const std::vector<float> g = render();
        // Silence is compared exactly, but the rest only to 1e-5, since a pin splits a segment in
        // two and the interpolated values may then round differently.
        for (int32_t i = 0; i < 10000; ++i) {
            if (i >= c.silentFrom && i <= c.silentTo)
                ASSERT_EQ(g[size_t(i)], 0.0f) << "at " << i;
            else
                ASSERT_NEAR(g[size_t(i)], old[size_t(i)], 1e-5) << "at " << i;
        }
        expectOneStep(before);
    }
}

TEST_F(EnvelopeActions, ALevelReachesANodeTwoSamplesBeforeTheRangeEnd)
{
    // A node at e - 2 left with its old value would slope the whole range.
    put({{4998, 1.0f}});
    // The range [3000, 5001) has its last sample at 5000, so the node at 4998 is two before it.
    // The level has to hold up to 4999, and only the pin at 5000 returns to the old curve.
    ASSERT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, 3000, 2001, 0.0f), 0);
    const std::vector<float> g = render();
    for (int32_t i = 3001; i <= 4999; ++i)
        ASSERT_EQ(g[size_t(i)], 0.0f) << "at " << i;
}

TEST_F(EnvelopeActions, AShortRangeKeepsTheNodesBehindIt)
{
    put({{6000, 0.5f}, {7000, 0.25f}});
    // Three samples are the smallest case with something between the pins: 3000 and 3002 keep the
    // old gain and only 3001 is silenced.
    ASSERT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, 3000, 3, 0.0f), 0);
    const std::vector<EnvelopeNode> n = nodesOf(*vl);
    ASSERT_GE(n.size(), 2u);
    EXPECT_EQ(n[n.size() - 2], (EnvelopeNode{6000, 0.5f}));
    EXPECT_EQ(n.back(), (EnvelopeNode{7000, 0.25f}));
    EXPECT_EQ(render()[3001], 0.0f);
}

TEST_F(EnvelopeActions, UnityOverTheWholeClipRemovesEveryNodeBelowTheEnd)
{
    put({{0, 0.5f}, {1000, 0.5f}, {9999, 0.25f}, {10000, 0.5f}});
    const QByteArray before = xmlOf(*vl);
    // Without nodes the envelope is 1.0 anyway, so setting unity over the whole clip needs no
    // nodes of its own. The one at 10000 lies outside [0, 10000) and stays.
    ASSERT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, 0, 10000, 1.0f), 0);
    EXPECT_EQ(nodesOf(*vl), (std::vector<EnvelopeNode>{{10000, 0.5f}}));
    expectOneStep(before);
}

TEST_F(EnvelopeActions, ALevelInsideStepsFromAndBackToTheOldValues)
{
    put({{2000, 0.5f}});
    ASSERT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, 4000, 1000, 0.25f), 0);
    // The old curve runs linearly from 0.5 at 2000 to the implied 1.0 at 10000.
    const float atS = 0.5f + 0.5f * 2000.0f / 8000.0f;
    const float atE = 0.5f + 0.5f * 2999.0f / 8000.0f;
    const std::vector<EnvelopeNode> n = nodesOf(*vl);
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[1].loc, 4000);
    EXPECT_FLOAT_EQ(n[1].gain, atS);
    EXPECT_EQ(n[2], (EnvelopeNode{4001, 0.25f}));
    EXPECT_EQ(n[3], (EnvelopeNode{4998, 0.25f}));
    EXPECT_EQ(n[4].loc, 4999);
    EXPECT_FLOAT_EQ(n[4].gain, atE);
}

// The order depends on the direction. Moving right, the higher index goes first; moving left by
// 100 afterwards, the node at 250 must leave before the one at 350 can take its place. The gain
// argument is added to each node, so 0.5 becomes 0.75.
TEST_F(EnvelopeActions, MovingNodesGoesFrontFirstAndOntoANeighbourRollsBack)
{
    put({{100, 0.5f}, {200, 0.5f}, {300, 0.5f}, {400, 0.5f}});
    ASSERT_EQ(VolumeActions::moveMarkers(&mgr, vl, 1, 2, 50, 0.25f), 0);
    EXPECT_EQ(nodesOf(*vl), (std::vector<EnvelopeNode>{{100, 0.5f}, {250, 0.75f}, {350, 0.75f}, {400, 0.5f}}));
    const std::vector<Command *> edits = editsOf(mgr);
    ASSERT_FALSE(edits.empty());
    // The recorded edits are in the order they ran, so the front one tells which node moved first.
    auto *first = dynamic_cast<SetVolumeMarkerLocatorCommand *>(edits.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index(), 2);

    ASSERT_EQ(VolumeActions::moveMarkers(&mgr, vl, 1, 2, -100, 0.0f), 0);
    EXPECT_EQ(nodesOf(*vl), (std::vector<EnvelopeNode>{{100, 0.5f}, {150, 0.75f}, {250, 0.75f}, {400, 0.5f}}));

    // The front node cannot reach its unmoved neighbour; an empty selection does nothing.
    const QByteArray before = xmlOf(*vl);
    const int steps = mgr.undoCount();
    // The nodes are now at 150 and 250, so 150 more would put the second one exactly on the
    // unmoved node at 400.
    EXPECT_EQ(VolumeActions::moveMarkers(&mgr, vl, 1, 2, 150, 0.0f), rc::OUT_OF_RANGE);
    // First index 2 and last index 1 make an empty selection, which counts as success.
    EXPECT_EQ(VolumeActions::moveMarkers(&mgr, vl, 2, 1, 10, 0.0f), 0);
    EXPECT_EQ(xmlOf(*vl), before);
    // Neither the refused move nor the empty one may leave a step, so the count stays as it was
    // after the two moves that worked.
    EXPECT_EQ(mgr.undoCount(), steps);
}

// Adding 0.5 takes the first node from 1.0 to 1.5, which is allowed, and the second from 1.8 to
// 2.3, which is above the limit of 2.
TEST_F(EnvelopeActions, APanValueOutOfRangeRollsBackTheNodesAlreadyMoved)
{
    // Given pan nodes whose value would leave [0, 2] once moved
    ref_ptr<VolumeMarkerList> pan(owner->PanMarkers());
    ASSERT_GE(pan->_insertVolumeMarker(100, 1.0f, 0), 0);
    ASSERT_GE(pan->_insertVolumeMarker(200, 1.8f, 6), 0);
    const QByteArray before = xmlOf(*pan);
    // When the left node, moved first, is fine and the right one is refused
    EXPECT_EQ(VolumeActions::moveMarkers(&mgr, pan, 0, 1, -50, 0.5f), rc::INVALID_ARGUMENT);
    // Then the first node's move and value are undone as well
    EXPECT_EQ(xmlOf(*pan), before);
    EXPECT_FALSE(mgr.canUndo());
}

// A failure is logged at each level it passes through, so the refused insert appears twice with
// the same code: once for the command and once for the call that contained it. The strings leave
// out the source line number but repeat the calls literally, so they must follow any change to
// those lines.
TEST_F(EnvelopeActions, FailuresAreLoggedWithTheFailingCall)
{
    rmtest::TempDir dir;
    const QString logFile = dir.file("rm.log");
    setLogPath(logFile);
    // A place past the owner's end is refused by the list.
    EXPECT_EQ(VolumeActions::clearAndResetVolume(&mgr, vl, 20000, 100, 0.0f), rc::INVALID_ARGUMENT);
    put({{100, 0.5f}, {200, 0.5f}});
    // Moving the node at 100 by 100 puts it on its neighbour at 200.
    EXPECT_EQ(VolumeActions::moveMarkers(&mgr, vl, 0, 0, 100, 0.0f), rc::OUT_OF_RANGE);
    setLogPath(QString());
    const QByteArray log = rmtest::readAll(logFile);
    for (const char *line : {
             "doc/actions/VolumeActions.cpp(",
             "):VolumeActions::insertSetVolumeCmd(): cmdmgr->executeCommand( new AddVolumeMarkerCommand( vl, start, "
             "gain, ct ) ) fails with rc=-971",
             "):VolumeActions::clearAndResetVolume(): VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist, s, "
             "vmlist->VolumeAt( s ), vmlist->defaultCurveType() ) fails with rc=-971",
             "):VolumeActions::moveMarkers(): cmdmgr->executeCommand( new SetVolumeMarkerLocatorCommand( vml, *i, "
             "vml->Marker( *i )->Locator() + byl )) fails with rc=-988",
         })
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.constData();
    EXPECT_FALSE(mgr.canUndo());
}

// Every action on a real clip, with its n-th edit refused for each n it makes: the clip's
// XML comes back byte for byte, and without a refusal one undo step gives it back too.
class VolumeActionRollback : public doccmdtest::DocCommandFixture {};

// The actions run here without a group around them, unlike the marker actions, so each must roll
// itself back. The edits are counted in a first run, and the action is then repeated with each one
// refused in turn.
TEST_F(VolumeActionRollback, AFailurePartWayLeavesTheClipAsItWas)
{
    using Action = std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)>;
    struct Case {
        const char *what;
        Action action;
    } cases[] = {
        {"mute inside",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::clearAndResetVolume(m, c->VolumeMarkers(), 100, 800, 0.0f);
         }},
        {"mute whole clip",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::clearAndResetVolume(m, c->VolumeMarkers(), 0, -1, 0.0f);
         }},
        {"fade-in",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::fadeInCmd(m, c->VolumeMarkers(), 100, 700);
         }},
        {"fade-out to the end",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::fadeOutCmd(m, c->VolumeMarkers(), 1000, 700);
         }},
        {"pan fade with ramps",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::fadeCmd(m, c->PanMarkers(), 50, 1000, 0.5f, 1.5f, 20);
         }},
        {"move nodes",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             return VolumeActions::moveMarkers(m, c->VolumeMarkers(), 0, 1, 30, -0.25f);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ref_ptr<ClipDoc> clip = richClip();
        const QByteArray before = xmlOf(*clip);
        // Given no number, this manager refuses nothing and only counts the edits.
        FailAfterCommandManager mgr;
        ASSERT_EQ(c.action(&mgr, clip), 0);
        const int edits = mgr.edits();
        // With no edits the loop below would not run at all and the case would pass without
        // testing anything.
        ASSERT_GT(edits, 0);
        const QByteArray after = xmlOf(*clip);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*clip), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlOf(*clip), after);
        // Takes the redone action back again, since each refused run below has to start from the
        // unchanged clip.
        ASSERT_EQ(mgr.undo(), 0);

        for (int n = 1; n <= edits; ++n) {
            FailAfterCommandManager failing(n);
            EXPECT_EQ(c.action(&failing, clip), rc::NOT_SUPPORTED) << "edit " << n;
            EXPECT_EQ(xmlOf(*clip), before) << "edit " << n;
            EXPECT_FALSE(failing.canUndo());
            // A rolled-back action must not be offered for redo either: it never completed, so
            // there is no finished step to repeat.
            EXPECT_FALSE(failing.canRedo());
        }
    }
}

} // namespace
