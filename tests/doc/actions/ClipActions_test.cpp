// Clip actions on real clips over WAV ramps: region insertion and removal with the
// crossfades of the boundaries they touch, extents that keep their neighbours' crossfades
// where they fit, the crossfade setters' rooms, the fades ahead of a cut, whole fades from
// a record. Each action is one undo step back to the same XML; a refusal part-way through
// rolls back to the same XML.

#include "../ClipActionsFixture.h"

#include "basic/log.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/clip/WritableClipDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace clipactiontest;
using cliptest::rampValue;

class ClipActionsTest : public ClipActionFixture {};

// ---- regions ----------------------------------------------------------------------------

TEST_F(ClipActionsTest, AddRegionSetsTheDefaultCrossfadeAtEveryBoundaryItTouches)
{
    // Given clips on b: R0 = [100, 600) carrying a crossfade of its own, R1 = [1000, 1500);
    // the new region is [300, 700) of b.
    struct Case {
        const char *name;
        bool empty;
        int idx;
        Lengths regions;
        Lengths xfades;
        int edits;
    };
    const Case cases[] = {
        // Alone in the clip: the insertion and nothing else.
        {"empty clip", true, 0, {{300, 400}}, {{0, 0}}, 1},
        // Before R0: rooms 100 before and 470 after the boundary, halved to 50 each.
        {"in front", false, 0, {{300, 400}, {100, 500}, {1000, 500}}, {{50, 50}, {30, 40}, {0, 0}}, 2},
        // Between R0 and R1: both boundaries get the default 128/128.
        {"between", false, 1, {{100, 500}, {300, 400}, {1000, 500}}, {{128, 128}, {128, 128}, {0, 0}}, 4},
        // Behind R1: only the boundary before it.
        {"appended", false, 2, {{100, 500}, {1000, 500}, {300, 400}}, {{30, 40}, {128, 128}, {0, 0}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = c.empty ? ref_ptr<ClipDoc>(new ClipDoc) : clipOnB({{100, 500}, {1000, 500}});
        if (!c.empty)
            ASSERT_EQ(clip->_setRegionXFade(0, 30, 40, 0.7, 0.3, 0.1), 0);
        EXPECT_EQ(step(clip, [&] { return AddRegion(&mgr, clip, c.idx, b, 300, 400); }), c.edits);
        EXPECT_EQ(extents(*clip), c.regions);
        EXPECT_EQ(xfadeLengths(*clip), c.xfades);
        EXPECT_EQ(mgr.undoText(0), QStringLiteral("Add region"));
    }
}

TEST_F(ClipActionsTest, AnInsertedRegionPlaysItsOwnAudioBetweenTheCrossfades)
{
    ref_ptr<ClipDoc> clip = clipOnB({{100, 500}, {1000, 500}});
    ASSERT_EQ(AddRegion(&mgr, clip, 1, a, 300, 400), 0);
    ASSERT_EQ(clip->Length(), 1400);
    SampleBuffer out(1, 1400);
    ASSERT_EQ(clip->readSamples(0, 1400, out, 0), 1400);
    // The new region lies at [500, 900); its crossfades reach 128 frames into it.
    for (int i = 500 + 128; i < 900 - 128; ++i)
        ASSERT_EQ(out.channel(0)[i], rampValue(300 + i - 500)) << i;
    for (int i = 0; i < 500 - 128; ++i)
        ASSERT_EQ(out.channel(0)[i], rampValue(100 + i)) << i;
}

TEST_F(ClipActionsTest, RemoveRegionJoinsTheNeighboursWithTheDefaultCrossfade)
{
    // Given R0 = b[100, 600), R1 = b[300, 1000), R2 = b[1000, 1500) (clip [500, 1200) is
    // R1) and a fade-in over the first 1100 frames
    ref_ptr<ClipDoc> clip = clipOnB({{100, 500}, {300, 700}, {1000, 500}});
    ASSERT_EQ(clip->_setRegionXFade(0, 30, 40, 0.7, 0.3, 0.1), 0);
    ASSERT_EQ(clip->_setFadeinLength(1100), 0);
    // When R1 goes with the fades checked
    EXPECT_GT(step(clip, [&] { return RemoveRegion(&mgr, clip, 1, true); }), 0);
    // Then the fade-in lost the part that went with it, and R0 and R2 meet with 128/128
    EXPECT_EQ(extents(*clip), (Lengths{{100, 500}, {1000, 500}}));
    EXPECT_EQ(xfadeLengths(*clip), (Lengths{{128, 128}, {0, 0}}));
    EXPECT_EQ(clip->Fadein().Length(), 500);
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Remove region"));

    // The first region takes its crossfade with it; nothing else changes.
    ref_ptr<ClipDoc> other = clipOnB({{100, 500}, {300, 700}});
    ASSERT_EQ(other->_setRegionXFade(0, 30, 40, 0.7, 0.3, 0.1), 0);
    EXPECT_EQ(step(other, [&] { return RemoveRegion(&mgr, other, 0, false); }), 1);
    EXPECT_EQ(extents(*other), (Lengths{{300, 700}}));
}

TEST_F(ClipActionsTest, ExtentAndLengthPutTheNeighboursCrossfadesBackCutToTheirNewRoom)
{
    // Given R0 = b[0, 400), R1 = b[600, 1000), R2 = b[1200, 1700) with crossfades 100/100
    // and 150/120
    struct Case {
        const char *name;
        std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)> action;
        Lengths regions;
        Lengths xfades;
        const char *group;
    };
    const Case cases[] = {
        // R1 shrinks to 50 frames: R0's crossfade may reach 50 into it, R1's own crossfade
        // has no frames of R1 left before its boundary.
        {"extent",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionExtent(m, c, 1, 900, 50); },
         {{0, 400}, {900, 50}, {1200, 500}},
         {{100, 50}, {0, 120}, {0, 0}},
         "Set region extent"},
        {"shorter",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionLength(m, c, 1, 100); },
         {{0, 400}, {600, 100}, {1200, 500}},
         {{100, 100}, {0, 120}, {0, 0}},
         "Set region length"},
        {"longer first region",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionLength(m, c, 0, 450); },
         {{0, 450}, {600, 400}, {1200, 500}},
         {{100, 100}, {150, 120}, {0, 0}},
         "Set region length"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOnB({{0, 400}, {600, 400}, {1200, 500}});
        ASSERT_EQ(clip->_setRegionXFade(0, 100, 100, 0.5, 0.2, 0.1), 0);
        ASSERT_EQ(clip->_setRegionXFade(1, 150, 120, 1.0, 0.0, -0.5), 0);
        EXPECT_GT(step(clip, [&] { return c.action(&mgr, clip); }), 0);
        EXPECT_EQ(extents(*clip), c.regions);
        EXPECT_EQ(xfadeLengths(*clip), c.xfades);
        // The shapes come back with the lengths.
        EXPECT_DOUBLE_EQ(clip->Region(0)->XFade().Steep(), 0.2);
        EXPECT_DOUBLE_EQ(clip->Region(1)->XFade().OffCenter(), -0.5);
        EXPECT_EQ(mgr.undoText(0), QString::fromLatin1(c.group));
    }
}

// ---- crossfades -------------------------------------------------------------------------

TEST_F(ClipActionsTest, TheDefaultCrossfadeSharesTheSmallerRoomOfItsBoundary)
{
    // Given L = b[0, len) and R = b[500, 1500): the room before the boundary is len (R
    // starts 500 frames into its file), the room after it 1000
    struct Case {
        int leftRegionLength;
        XFadeSettings def;
        int left;
        int right;
    };
    XFadeSettings shaped;
    shaped.left = 40;
    shaped.right = 60;
    shaped.equalPower = 0.5; // a default template's half bulge stays half
    shaped.steepness = 2.0;
    const Case cases[] = {
        {300, XFadeSettings(), 128, 128},
        {100, XFadeSettings(), 50, 50},
        {300, shaped, 40, 60},
        {60, shaped, 30, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leftRegionLength);
        Globals::CmdCfg().setDefaultRegionXFade(c.def);
        ref_ptr<ClipDoc> clip = clipOnB({{0, c.leftRegionLength}, {500, 1000}});
        EXPECT_EQ(step(clip, [&] { return SetRegionXFadeDefault(&mgr, clip, 0); }), 1);
        EXPECT_EQ(xfadeLengths(*clip), (Lengths{{c.left, c.right}, {0, 0}}));
        EXPECT_EQ(clip->Region(0)->XFade().EqualPower(), c.def.equalPower);
        EXPECT_EQ(clip->Region(0)->XFade().Steep(), c.def.steepness);
        EXPECT_EQ(mgr.undoText(0), QStringLiteral("set default region xfade"));
    }
}

TEST_F(ClipActionsTest, ACrossfadeIsClampedToItsRoomAndTheLastRegionKeepsOnlyItsShape)
{
    ref_ptr<ClipDoc> clip = clipOnB({{0, 300}, {500, 1000}});
    const XFadeDoc wide(500, 500, 0.25, 1.5, 0.3);
    // Without halving each side takes what its own room allows: 300 before, 500 after.
    EXPECT_EQ(step(clip, [&] { return SetRegionXFade(&mgr, clip, 0, wide, false); }), 1);
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(300, 500, 0.25, 1.5, 0.3));
    // The last region has no boundary: no room, but the shape is kept.
    EXPECT_EQ(step(clip, [&] { return SetRegionXFade(&mgr, clip, 1, wide, false); }), 1);
    EXPECT_EQ(clip->Region(1)->XFade(), XFadeDoc(0, 0, 0.25, 1.5, 0.3));
    // No crossfade clears the shape too.
    EXPECT_EQ(step(clip, [&] { return SetNoRegionXFade(&mgr, clip, 0); }), 1);
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(0, 0, 0.0, 0.0, 0.0));
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("set no region xfade"));
}

// ---- fades ------------------------------------------------------------------------------

TEST_F(ClipActionsTest, FadesAreShortenedOrMovedAheadOfACut)
{
    // Given a 1000-frame clip with a fade-in over [100, 300) and a fade-out over the same
    // stretch counted from the end, [700, 900)
    struct Case {
        const char *name;
        int start;
        int length;
        int inPos, inLen, outPos, outLen;
        int edits;
    };
    const Case cases[] = {
        {"cut swallows the fade-in", 50, 300, 50, 0, 100, 200, 2},
        {"cut takes the head of the fade-in", 50, 100, 50, 150, 100, 200, 2},
        {"cut in the silence before the fade-in", 20, 50, 50, 200, 100, 200, 1},
        {"cut inside the fade-in", 150, 100, 100, 100, 100, 200, 1},
        {"cut takes the tail of the fade-in", 250, 100, 100, 150, 100, 200, 1},
        {"cut swallows the fade-out", 650, 300, 100, 200, 50, 0, 2},
        {"cut takes the end of the fade-out", 850, 100, 100, 200, 50, 150, 2},
        {"cut in the silence after the fade-out", 930, 50, 100, 200, 50, 200, 1},
        {"cut inside the fade-out", 750, 100, 100, 200, 100, 100, 1},
        {"cut takes the start of the fade-out", 650, 100, 100, 200, 100, 150, 1},
        {"cut swallows both", 50, 900, 50, 0, 50, 0, 4},
        {"cut touches neither", 400, 100, 100, 200, 100, 200, 0},
        {"empty cut", 200, 0, 100, 200, 100, 200, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOnB({{0, 1000}});
        ASSERT_EQ(clip->_setFadeinPosition(100), 0);
        ASSERT_EQ(clip->_setFadeinLength(200), 0);
        ASSERT_EQ(clip->_setFadeoutPosition(100), 0);
        ASSERT_EQ(clip->_setFadeoutLength(200), 0);
        EXPECT_EQ(step(clip, [&] { return CheckClipFadeInOut(&mgr, clip, c.start, c.length); }), c.edits);
        EXPECT_EQ(clip->Fadein().Position(), c.inPos);
        EXPECT_EQ(clip->Fadein().Length(), c.inLen);
        EXPECT_EQ(clip->Fadeout().Position(), c.outPos);
        EXPECT_EQ(clip->Fadeout().Length(), c.outLen);
        // What the check prepared is what the cut needs: the fades fit the shorter clip.
        EXPECT_EQ(clip->_canDeleteRange(c.start, c.length), 0);
        if (c.edits > 0)
            EXPECT_EQ(mgr.undoText(0), QStringLiteral("check fade in/out"));
    }
}

TEST_F(ClipActionsTest, AWholeFadeIsTakenFromARecord)
{
    // Given a 1000-frame clip whose fades are 200 frames of type 1 with stretches 0.5/0.25
    auto record = [](int position, int length, int type, float hor, float ver) {
        FadeParams f;
        f.setPosition(position);
        f.setLength(length);
        f.setType(type);
        f.setStretchHor(hor);
        f.setStretchVer(ver);
        return f;
    };
    struct Case {
        const char *name;
        FadeParams fade;
        int length;
        int edits;
    };
    const Case cases[] = {
        {"the same record", record(0, 200, 1, 0.5f, 0.25f), 200, 0},
        {"its position is not used", record(77, 200, 1, 0.5f, 0.25f), 200, 0},
        {"longer than the clip", record(0, 5000, 1, 0.5f, 0.25f), 1000, 1},
        {"everything else", record(0, 300, 6, -0.5f, 0.75f), 300, 4},
        {"a stretch a little off", record(0, 200, 1, 0.5f, 0.2500001f), 200, 1},
    };
    for (bool fadeIn : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fadeIn ? " (in)" : " (out)"));
            ref_ptr<ClipDoc> clip = clipOnB({{0, 1000}});
            ASSERT_EQ(clip->_setFadeinLength(200), 0);
            ASSERT_EQ(clip->_setFadeinType(1), 0);
            ASSERT_EQ(clip->_setFadeinStretchHor(0.5f), 0);
            ASSERT_EQ(clip->_setFadeinStretchVer(0.25f), 0);
            ASSERT_EQ(clip->_setFadeoutLength(200), 0);
            ASSERT_EQ(clip->_setFadeoutType(1), 0);
            ASSERT_EQ(clip->_setFadeoutStretchHor(0.5f), 0);
            ASSERT_EQ(clip->_setFadeoutStretchVer(0.25f), 0);
            const int edits = step(clip, [&] {
                return fadeIn ? SetClipFadeIn(&mgr, clip, c.fade) : SetClipFadeOut(&mgr, clip, c.fade);
            });
            EXPECT_EQ(edits, c.edits);
            const FadeParams &f = fadeIn ? clip->Fadein() : clip->Fadeout();
            const FadeParams &untouched = fadeIn ? clip->Fadeout() : clip->Fadein();
            EXPECT_EQ(f.Position(), 0);
            EXPECT_EQ(f.Length(), c.length);
            EXPECT_EQ(f.Type(), c.fade.Type());
            EXPECT_EQ(f.StretchHor(), c.fade.StretchHor());
            EXPECT_EQ(f.StretchVer(), c.fade.StretchVer());
            EXPECT_EQ(untouched.Length(), 200);
            if (edits > 0)
                EXPECT_EQ(mgr.undoText(0),
                          fadeIn ? QStringLiteral("set clip fade in") : QStringLiteral("set clip fade out"));
        }
    }
}

// ---- trims ------------------------------------------------------------------------------

TEST_F(ClipActionsTest, TrimsMoveTheMarkersAndFadesWithTheAudio)
{
    // Given R0 = b[0, 400), R1 = b[600, 1000), R2 = b[1200, 1700) with crossfades 100/100
    // and 150/120, text markers at 350, 700 and 1100, a volume node at 1000 and a 50-frame
    // fade-out
    struct Case {
        const char *name;
        std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)> action;
        Lengths regions;
        Lengths xfades;
        std::vector<int> markers;
        int node;
        const char *group;
    };
    const Case cases[] = {
        // The tail of R0 goes, with the marker in it; everything behind moves left.
        {"end of R0 shortened",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 0, -100); },
         {{0, 300}, {600, 400}, {1200, 500}},
         {{100, 100}, {150, 120}, {0, 0}},
         {600, 1000},
         900,
         "Set region start"},
        // R1 grows at its end; what lay behind its old end moves right with the audio.
        {"end of R1 lengthened",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 1, 100); },
         {{0, 400}, {600, 500}, {1200, 500}},
         {{100, 100}, {150, 120}, {0, 0}},
         {350, 700, 1200},
         1100,
         "Set region start"},
        {"start of R2 shortened",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 2, 100); },
         {{0, 400}, {600, 400}, {1300, 400}},
         {{100, 100}, {150, 120}, {0, 0}},
         {350, 700, 1000},
         900,
         "Set region end"},
        {"start of R1 lengthened",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 1, -100); },
         {{0, 400}, {500, 500}, {1200, 500}},
         {{100, 100}, {150, 120}, {0, 0}},
         {350, 800, 1200},
         1100,
         "Set region end"},
        // The whole of R0 goes from its start: a region of length 0 is left, whose
        // crossfade can only reach into R1.
        {"R0 trimmed to nothing",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 0, 400); },
         {{400, 0}, {600, 400}, {1200, 500}},
         {{0, 100}, {150, 120}, {0, 0}},
         {300, 700},
         600,
         "Set region end"},
        {"no change",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 2, 0); },
         {{0, 400}, {600, 400}, {1200, 500}},
         {{100, 100}, {150, 120}, {0, 0}},
         {350, 700, 1100},
         1000,
         "Set region start"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOnB({{0, 400}, {600, 400}, {1200, 500}});
        ASSERT_EQ(clip->_setRegionXFade(0, 100, 100, 0.5, 0.2, 0.1), 0);
        ASSERT_EQ(clip->_setRegionXFade(1, 150, 120, 1.0, 0.0, -0.5), 0);
        for (int pos : {350, 700, 1100})
            ASSERT_GE(clip->TextMarkers()->_insertMarker(pos, QStringLiteral("M")), 0);
        ASSERT_EQ(clip->VolumeMarkers()->_insertVolumeMarker(1000, 0.5f, 0), 0);
        ASSERT_EQ(clip->_setFadeoutLength(50), 0);
        EXPECT_GT(step(clip, [&] { return c.action(&mgr, clip); }), 0);
        EXPECT_EQ(extents(*clip), c.regions);
        EXPECT_EQ(xfadeLengths(*clip), c.xfades);
        std::vector<int> markers;
        for (int i = 0; i < clip->TextMarkers()->Count(); ++i)
            markers.push_back(clip->TextMarkers()->Marker(i)->Locator());
        EXPECT_EQ(markers, c.markers);
        ASSERT_EQ(clip->VolumeMarkers()->Count(), 1);
        EXPECT_EQ(clip->VolumeMarkers()->Marker(0)->Locator(), c.node);
        EXPECT_EQ(clip->Fadeout().Length(), 50);
        EXPECT_EQ(mgr.undoText(0), QString::fromLatin1(c.group));
    }
}

TEST_F(ClipActionsTest, ATrimCutsIntoTheFadesBeforeTheRegionShrinks)
{
    // Given a fade-out over the last 300 frames of b[0, 1000)
    ref_ptr<ClipDoc> clip = clipOnB({{0, 1000}});
    ASSERT_EQ(clip->_setFadeoutLength(300), 0);
    // When 200 frames go from the end, the fade-out keeps what is left of it
    EXPECT_GT(step(clip, [&] { return trimRegionEnd(&mgr, clip, 0, -200); }), 0);
    EXPECT_EQ(clip->Length(), 800);
    EXPECT_EQ(clip->Fadeout().Length(), 100);
    // and the same from the start
    ASSERT_EQ(clip->_setFadeinLength(300), 0);
    EXPECT_GT(step(clip, [&] { return trimRegionStart(&mgr, clip, 0, 250); }), 0);
    EXPECT_EQ(clip->Length(), 550);
    EXPECT_EQ(clip->Fadein().Length(), 50);
}

TEST_F(ClipActionsTest, TrimsOutsideTheRegionOrItsFileAreRefusedUntouched)
{
    struct Case {
        const char *name;
        std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)> action;
        int code;
    };
    const Case cases[] = {
        {"end of a region past the last",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 2, 10); }, rc::OUT_OF_RANGE},
        {"start of a negative region",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, -1, 10); }, rc::OUT_OF_RANGE},
        {"end past the file", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 1, 501); },
         rc::INVALID_ARGUMENT},
        {"end before the start",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 0, -401); },
         rc::INVALID_ARGUMENT},
        {"start before the file",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 0, -1); },
         rc::INVALID_ARGUMENT},
        {"start past the end",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 1, 501); },
         rc::INVALID_ARGUMENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = clipOnB({{0, 400}, {1000, 500}});
        expectRefused(clip, [&] { return c.action(&mgr, clip); }, c.code);
    }
}

// ---- refusals ---------------------------------------------------------------------------

TEST_F(ClipActionsTest, ARefusalPartWayRollsTheWholeActionBack)
{
    // Given R0 = b[100, 600) with a shaped crossfade, R1 = b[300, 1000), R2 = b[1000, 1500):
    // most refusals come after the crossfade at R0 was already cleared.
    auto threeRegions = [this] {
        ref_ptr<ClipDoc> c = clipOnB({{100, 500}, {300, 700}, {1000, 500}});
        EXPECT_EQ(c->_setRegionXFade(0, 30, 40, 0.7, 0.3, 0.1), 0);
        return c;
    };
    struct Case {
        const char *name;
        std::function<void(ClipDoc &)> prepare;
        std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)> action;
        int code;
    };
    const Case cases[] = {
        {"a fade that does not fit the shorter clip", [](ClipDoc &c) { c._setFadeinLength(1100); },
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return RemoveRegion(m, c, 1, false); },
         rc::FADE_DOES_NOT_FIT},
        {"a marker in the tail the clip loses", [](ClipDoc &c) { c.TextMarkers()->_insertMarker(1500, "Ende"); },
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return RemoveRegion(m, c, 1, true); },
         rc::RANGE_BLOCKED},
        {"an extent beyond the file", [](ClipDoc &) {},
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionExtent(m, c, 1, 1900, 500); },
         rc::OUT_OF_RANGE},
        {"a region index past the end", [](ClipDoc &) {},
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return RemoveRegion(m, c, 3, true); },
         rc::INVALID_ARGUMENT},
        {"a negative region index", [](ClipDoc &) {},
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionLength(m, c, -1, 10); },
         rc::INVALID_ARGUMENT},
        {"an insertion past the end", [](ClipDoc &) {},
         [this](CommandManager *m, const ref_ptr<ClipDoc> &c) { return AddRegion(m, c, 5, b, 0, 10); },
         rc::INVALID_ARGUMENT},
        {"a cut outside the clip", [](ClipDoc &) {},
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return CheckClipFadeInOut(m, c, 1600, 200); },
         rc::OUT_OF_RANGE},
        {"a fade-in longer than the room behind its position", [](ClipDoc &c) { c._setFadeinPosition(100); },
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) {
             FadeParams f;
             f.setLength(1650);
             f.setType(3);
             return SetClipFadeIn(m, c, f);
         },
         rc::FADE_DOES_NOT_FIT},
        {"no manager", [](ClipDoc &) {},
         [this](CommandManager *, const ref_ptr<ClipDoc> &c) { return AddRegion(nullptr, c, 0, b, 0, 10); },
         rc::INVALID_ARGUMENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = threeRegions();
        c.prepare(*clip);
        expectRefused(clip, [&] { return c.action(&mgr, clip); }, c.code);
    }
}

TEST_F(ClipActionsTest, ARefusalAtAnyStepRollsTheActionBack)
{
    // Given a clip with something in every field the actions touch: three regions with
    // crossfades, text markers and a volume node (none in the last region, which may go
    // without moving them), a fade-in and a fade-out
    auto make = [this] {
        ref_ptr<ClipDoc> c = clipOnB({{0, 400}, {600, 400}, {1200, 500}});
        EXPECT_EQ(c->_setRegionXFade(0, 100, 100, 0.5, 0.2, 0.1), 0);
        EXPECT_EQ(c->_setRegionXFade(1, 150, 120, 1.0, 0.0, -0.5), 0);
        for (int pos : {350, 700})
            EXPECT_GE(c->TextMarkers()->_insertMarker(pos, QStringLiteral("M")), 0);
        EXPECT_EQ(c->VolumeMarkers()->_insertVolumeMarker(600, 0.5f, 0), 0);
        EXPECT_EQ(c->_setFadeinLength(500), 0);
        EXPECT_EQ(c->_setFadeoutLength(300), 0);
        return c;
    };
    struct Case {
        const char *name;
        std::function<int(CommandManager *, const ref_ptr<ClipDoc> &)> action;
    };
    const Case cases[] = {
        {"add between",
         [this](CommandManager *m, const ref_ptr<ClipDoc> &c) { return AddRegion(m, c, 1, b, 300, 400); }},
        {"remove with fades", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return RemoveRegion(m, c, 2, true); }},
        {"extent", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return SetRegionExtent(m, c, 1, 900, 50); }},
        {"cut into both fades",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return CheckClipFadeInOut(m, c, 300, 800); }},
        {"end shortened", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 2, -400); }},
        {"end lengthened", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionEnd(m, c, 1, 100); }},
        {"start shortened", [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 0, 300); }},
        {"start lengthened",
         [](CommandManager *m, const ref_ptr<ClipDoc> &c) { return trimRegionStart(m, c, 1, -100); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int edits = 0;
        {
            FailAfterCommandManager counting;
            ref_ptr<ClipDoc> clip = make();
            ASSERT_EQ(c.action(&counting, clip), 0);
            edits = counting.edits();
        }
        ASSERT_GT(edits, 1);
        // When the n-th edit is refused, for every n
        for (int n = 1; n <= edits; ++n) {
            SCOPED_TRACE(n);
            FailAfterCommandManager failing(n, rc::NOT_SUPPORTED);
            ref_ptr<ClipDoc> clip = make();
            const QByteArray before = doccmdtest::xmlOf(*clip);
            // Then the action fails with the refusal's code and the clip is as it was
            EXPECT_EQ(c.action(&failing, clip), rc::NOT_SUPPORTED);
            EXPECT_EQ(failing.depth(), 0);
            EXPECT_FALSE(failing.canUndo());
            EXPECT_EQ(doccmdtest::xmlOf(*clip), before);
        }
    }
}

TEST_F(ClipActionsTest, AClipBeingRecordedRefusesRegionEditsAndIsLeftAsItWas)
{
    const QString logFile = dir.file(QStringLiteral("rm.log"));
    setLogPath(logFile);
    // Given a clip that is writing its file, with a shaped crossfade on its region
    AudioFormat format(*fab.formatByName(QStringLiteral("Linear Wave")));
    format.sampleRate = 48000;
    format.channels = 1;
    format.sampleFormat = SampleFormatCode::Int16;
    ref_ptr<WritableClipDoc> rec(new WritableClipDoc(format, dir.file(QStringLiteral("take.wav"))));
    SampleBuffer in(1, 300);
    ASSERT_EQ(rec->write(0, 300, in, 0), 300);
    ASSERT_TRUE(rec->isWriting());
    ASSERT_EQ(rec->_setRegionXFade(0, 0, 0, 0.5, 0.2, 0.1), 0);
    const ref_ptr<ClipDoc> clip(rec.get());
    // Then every region edit is refused, after the crossfade had already been cleared
    expectRefused(clip, [&] { return AddRegion(&mgr, clip, 1, b, 0, 100); }, rc::CLIP_RECORDING);
    expectRefused(clip, [&] { return SetRegionLength(&mgr, clip, 0, 100); }, rc::CLIP_RECORDING);
    expectRefused(clip, [&] { return RemoveRegion(&mgr, clip, 0, true); }, rc::CLIP_RECORDING);
    expectRefused(clip, [&] { return trimRegionEnd(&mgr, clip, 0, -100); }, rc::CLIP_RECORDING);
    EXPECT_EQ(rec->close(false), 0);
    setLogPath(QString());
    // and the failing step is logged with the action and the call as written
    const QByteArray log = rmtest::readAll(logFile);
    EXPECT_TRUE(log.contains("ClipActions.cpp(")) << log.constData();
    EXPECT_TRUE(log.contains("AddRegion(): grp.execute(new AddRegionCommand(clip, idx, filename, firstsample, "
                             "length)) fails with rc=-956"))
        << log.constData();
}

} // namespace
