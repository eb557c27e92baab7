// Clearing a range of a track: what lies inside goes, what reaches into it is cut back, a
// clip spanning it is split, and nothing outside moves. The track plays the same ramp
// frames as before outside the range and silence inside it; the whole clearing is one undo
// step back to the track's XML, and a failure at any command leaves no trace at all.

#include "../TrackCommandFixture.h"

#include "basic/resultcodes.h"
#include "doc/command/CommandManager.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/actions/TrackActions.h"

#include <vector>

namespace {

using namespace trackcmdtest;

struct Placed {
    ClipDoc *clip;
    int32_t locator;
    int32_t length;
    int32_t firstSample; // of the clip's audio in the ramp
};

class ClearTrackRangeTest : public TrackCommandFixture {
protected:
    void SetUp() override
    {
        TrackCommandFixture::SetUp();
        if (IsSkipped())
            return;
        rampPath = ramp("long.wav", 4000);
    }

    // A clip of the ramp's frames [locator, locator + length) placed at locator, so the
    // track plays frame p of the ramp at every position p it covers.
    ref_ptr<ClipDoc> place(const ref_ptr<TrackDoc> &track, int32_t locator, int32_t length)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, rampPath, locator, length), 0);
        EXPECT_EQ(track->_addClip(c, locator), 0);
        return c;
    }

    static std::vector<Placed> placements(const TrackDoc &track)
    {
        std::vector<Placed> v;
        for (int i = 0; i < track.ClipCount(); ++i) {
            const ref_ptr<ClipDoc> c = track.Clip(i);
            v.push_back({c.get(), track.ClipLocator(i), c->Length(), c->Region(0)->FirstSample()});
        }
        return v;
    }

    static void expectPlacements(const TrackDoc &track, const std::vector<Placed> &expected)
    {
        const std::vector<Placed> got = placements(track);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            if (expected[i].clip)
                EXPECT_EQ(got[i].clip, expected[i].clip);
            EXPECT_EQ(got[i].locator, expected[i].locator);
            EXPECT_EQ(got[i].length, expected[i].length);
            EXPECT_EQ(got[i].firstSample, expected[i].firstSample);
        }
    }

    // Up to frames, the track plays ramp frame p at p outside [silentFrom, silentTo) and
    // silence inside.
    static void expectPlays(TrackDoc &track, int32_t frames, int32_t silentFrom, int32_t silentTo)
    {
        SampleBuffer buf(1, frames);
        ASSERT_EQ(track.readSamples(0, frames, buf, 0), frames);
        for (int32_t p = 0; p < frames; ++p) {
            const float expected = (p >= silentFrom && p < silentTo) ? 0.0f : cliptest::rampValue(p);
            ASSERT_FLOAT_EQ(buf.channel(0)[p], expected) << p;
        }
    }

    QString rampPath;
};

TEST_F(ClearTrackRangeTest, CutsBackRemovesAndLeavesTheRestWhereItWas)
{
    // Given clips at [0, 150), [120, 180), [190, 400) and [400, 500)
    ref_ptr<TrackDoc> t(new TrackDoc);
    ref_ptr<ClipDoc> c1 = place(t, 0, 150);
    ref_ptr<ClipDoc> c2 = place(t, 120, 60);
    ref_ptr<ClipDoc> c3 = place(t, 190, 210);
    ref_ptr<ClipDoc> c4 = place(t, 400, 100);
    const std::string before = xmlText(*t);
    CommandManager mgr;

    // When [100, 200) is cleared
    ASSERT_EQ(ClearTrackRange(&mgr, t, nullptr, 100, 100), 0);

    // Then the first keeps [0, 100), the second is gone, the third lost its first 10
    // frames and lies at 200 playing what it played there before, the fourth is untouched
    expectPlacements(*t, {{c1.get(), 0, 100, 0}, {c3.get(), 200, 200, 200}, {c4.get(), 400, 100, 400}});
    expectPlays(*t, 500, 100, 200);

    // and it is one step
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("clear track range"));
    const std::string after = xmlText(*t);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*t), before);
    EXPECT_FALSE(mgr.canUndo());
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(xmlText(*t), after);
}

TEST_F(ClearTrackRangeTest, SplitsASpanningClipAndPlacesTheTailAsTheOriginal)
{
    // Given a clip over [0, 1000) whose placement has fades and ducking
    ref_ptr<TrackDoc> t(new TrackDoc);
    ref_ptr<ClipDoc> s = place(t, 0, 1000);
    ASSERT_EQ(t->setClipFadein(0, 0.25f, 0.5f, -0.5f), 0);
    ASSERT_EQ(t->setClipFadeout(0, 0.75f, -0.25f, 0.125f), 0);
    ASSERT_EQ(t->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(t->setClipDuckDepth(0, 0.3f), 0);
    ASSERT_EQ(t->setClipDuckin(0, -100, 400, 0.1f, 0.2f), 0);
    ASSERT_EQ(t->setClipDuckout(0, 50, 300, 0.3f, 0.4f), 0);
    ASSERT_EQ(t->setClipFrozen(0, true), 0);
    const std::string before = xmlText(*t);
    CommandManager mgr;

    // When [300, 400) is cleared
    ASSERT_EQ(ClearTrackRange(&mgr, t, nullptr, 300, 100), 0);

    // Then the clip keeps [0, 300) and a new clip at 400 holds the audio of [400, 1000)
    expectPlacements(*t, {{s.get(), 0, 300, 0}, {nullptr, 400, 600, 400}});
    ASSERT_NE(t->Clip(1), s);
    expectPlays(*t, 1000, 300, 400);

    // with the fades and ducking of the original placement (not its freezing)
    const TrackClipData *src = t->clipData(0);
    const TrackClipData *cpy = t->clipData(1);
    EXPECT_EQ(cpy->fadeinLen(), src->fadeinLen());
    EXPECT_EQ(cpy->fadeinStretchHor(), src->fadeinStretchHor());
    EXPECT_EQ(cpy->fadeinStretchVer(), src->fadeinStretchVer());
    EXPECT_EQ(cpy->fadeoutLen(), src->fadeoutLen());
    EXPECT_EQ(cpy->fadeoutStretchHor(), src->fadeoutStretchHor());
    EXPECT_EQ(cpy->fadeoutStretchVer(), src->fadeoutStretchVer());
    EXPECT_TRUE(cpy->DuckMaster());
    EXPECT_EQ(cpy->duckDepth(), src->duckDepth());
    EXPECT_EQ(cpy->duckinStart(), src->duckinStart());
    EXPECT_EQ(cpy->duckinLength(), src->duckinLength());
    EXPECT_EQ(cpy->duckinStretchHor(), src->duckinStretchHor());
    EXPECT_EQ(cpy->duckinStretchVer(), src->duckinStretchVer());
    EXPECT_EQ(cpy->duckoutEnd(), src->duckoutEnd());
    EXPECT_EQ(cpy->duckoutLength(), src->duckoutLength());
    EXPECT_EQ(cpy->duckoutStretchHor(), src->duckoutStretchHor());
    EXPECT_EQ(cpy->duckoutStretchVer(), src->duckoutStretchVer());
    EXPECT_FALSE(cpy->Frozen());

    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*t), before);
    EXPECT_FALSE(mgr.canUndo());
}

TEST_F(ClearTrackRangeTest, SparesTheExceptedClipAndCatchesClipsAMoveShifted)
{
    // Given the clip being recorded inside the range, and two clips that start inside it
    // and end after it, the second placed after the first
    ref_ptr<TrackDoc> t(new TrackDoc);
    ref_ptr<ClipDoc> rec = place(t, 120, 50);
    ref_ptr<ClipDoc> a = place(t, 100, 200);
    ref_ptr<ClipDoc> b = place(t, 150, 100);
    CommandManager mgr;

    // When [100, 200) is cleared except for the recording
    ASSERT_EQ(ClearTrackRange(&mgr, t, rec, 100, 100), 0);

    // Then the recording is untouched, and the clip that moved down an index when the
    // first was moved to the range end was cut back as well
    ASSERT_EQ(t->ClipCount(), 3);
    const struct {
        ClipDoc *clip;
        int32_t locator, length;
    } expected[] = {{rec.get(), 120, 50}, {a.get(), 200, 100}, {b.get(), 200, 50}};
    for (const auto &e : expected) {
        const int i = t->indexOfClip(e.clip);
        ASSERT_GE(i, 0);
        EXPECT_EQ(t->ClipLocator(i), e.locator);
        EXPECT_EQ(e.clip->Length(), e.length);
        EXPECT_EQ(e.clip->Region(0)->FirstSample(), e.locator);
    }
}

TEST_F(ClearTrackRangeTest, AFailureAtAnyCommandLeavesNoTrace)
{
    // Given the layout whose first clip only loses its tail: its cut runs before any
    // placement command of the clearing
    ref_ptr<TrackDoc> t(new TrackDoc);
    place(t, 0, 150);
    place(t, 120, 60);
    place(t, 190, 210);
    place(t, 300, 700);
    const std::string before = xmlText(*t);

    // When each command in turn fails, the track is as before and nothing can be undone;
    // once no command fails, the clearing is a single step
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        FailAfterCommandManager mgr(failAt);
        const int r = ClearTrackRange(&mgr, t, nullptr, 100, 250);
        if (!mgr.refused()) {
            ASSERT_EQ(r, 0);
            ASSERT_EQ(mgr.undo(), 0);
            EXPECT_FALSE(mgr.canUndo());
            EXPECT_EQ(xmlText(*t), before);
            break;
        }
        EXPECT_NE(r, 0);
        EXPECT_EQ(xmlText(*t), before);
        EXPECT_FALSE(mgr.canUndo());
        EXPECT_EQ(mgr.depth(), 0);
        ASSERT_LT(failAt, 1000);
    }
    EXPECT_GT(failAt, 4);
}

TEST_F(ClearTrackRangeTest, AnEmptyRangeOrOneWithoutClipsLeavesNoStep)
{
    ref_ptr<TrackDoc> t(new TrackDoc);
    place(t, 0, 100);
    place(t, 300, 100);
    const std::string before = xmlText(*t);
    CommandManager mgr;
    const struct {
        int32_t start, length;
    } ranges[] = {{100, 200}, {150, 0}, {50, -20}, {0, 0}, {400, 1000}, {-500, 500}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(testing::Message() << r.start << " " << r.length);
        EXPECT_EQ(ClearTrackRange(&mgr, t, nullptr, r.start, r.length), 0);
        EXPECT_EQ(xmlText(*t), before);
        EXPECT_FALSE(mgr.canUndo());
    }
    EXPECT_EQ(ClearTrackRange(nullptr, t, nullptr, 0, 50), rc::INVALID_ARGUMENT);
    EXPECT_EQ(ClearTrackRange(&mgr, nullptr, nullptr, 0, 50), rc::INVALID_ARGUMENT);
    EXPECT_EQ(ClearTrackRange(&mgr, t, nullptr, INT32_MAX - 10, 50), rc::OUT_OF_RANGE);
    EXPECT_EQ(xmlText(*t), before);
}

} // namespace
