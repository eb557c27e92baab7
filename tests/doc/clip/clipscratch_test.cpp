// A region edit measures only the regions it touches: positions from the edit on, the
// crossfade room around it, the widest channel count by a count of the regions that have
// it. After every edit, undo and redo the clip must hold what a measure of all regions
// gives: each position the sum of the lengths before it, the widest count, and read
// buffers at least as large as reads of the regions as they are need (they only grow).

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using cliptest::ClipFixture;

class ClipScratch : public ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        if (IsSkipped())
            return;
        mono = ramp("mono.wav", 4000);
        stereo = ramp("stereo.wav", 2000, 2);
        clip = ref_ptr<ClipDoc>(new ClipDoc);
        // Ten butted regions of 150 frames, each with post-roll in its file.
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(clip->_insertRegion(i, mono, 100 + i * 300, 150), 0);
            ASSERT_EQ(clip->_setRegionXFade(i, 0, 0, 0, 0, 0), 0);
        }
        ASSERT_EQ(clip->_setRegionPitch(8, 1.5f), 0);
    }
    void TearDown() override
    {
        ClipDoc::setLargestReadBlock(8192);
        mgr.clear();
        clip = nullptr;
        ClipFixture::TearDown();
    }

    // What the clip holds against a measure of all its regions.
    void expectMeasured(const char *when)
    {
        SCOPED_TRACE(when);
        int64_t sum = 0;
        int32_t widest = 0;
        for (int i = 0; i < clip->RegionCount(); ++i) {
            EXPECT_EQ(clip->Region(i)->Locator(), sum) << "region " << i;
            sum += clip->Region(i)->Length();
            widest = std::max(widest, clip->Region(i)->Channels());
        }
        EXPECT_EQ(clip->Length(), sum);
        EXPECT_EQ(clip->WidestFileChannels(), widest);
        const ClipDoc::ReadScratchSize need = clip->neededReadScratch();
        const ClipDoc::ReadScratchSize held = clip->heldReadScratch();
        EXPECT_GE(held.channels, need.channels);
        EXPECT_GE(held.xfadeFrames, need.xfadeFrames);
        EXPECT_GE(held.pitchFrames, need.pitchFrames);
    }

    QString mono, stereo;
    ref_ptr<ClipDoc> clip;
    CommandManager mgr;
};

TEST_F(ClipScratch, KeptSizesFollowEditsUndoAndRedo)
{
    expectMeasured("as built");
    EXPECT_EQ(clip->neededReadScratch().pitchFrames, int32_t(8192 * 1.5 + 9));
    EXPECT_EQ(clip->neededReadScratch().xfadeFrames, 0);

    const struct {
        const char *name;
        std::function<int()> edit;
    } rows[] = {
        {"a crossfade after region 2", [&] { return SetRegionXFade(&mgr, clip, 2, XFadeDoc(40, 60, 1.0, 0.0, 0.0), false); }},
        {"a stereo region put in after it",
         [&] { return AddRegion(&mgr, clip, 3, stereo, 300, 500); }},
        {"a crossfade into the stereo region",
         [&] { return SetRegionXFade(&mgr, clip, 3, XFadeDoc(90, 80, 1.0, 0.0, 0.0), false); }},
        {"the stereo region taken out again", [&] { return RemoveRegion(&mgr, clip, 3, false); }},
        {"the first region taken out", [&] { return RemoveRegion(&mgr, clip, 0, false); }},
        {"the last region taken out", [&] { return RemoveRegion(&mgr, clip, clip->RegionCount() - 1, false); }},
        {"a region shortened in the middle", [&] { return SetRegionLength(&mgr, clip, 5, 70); }},
        {"a stretch over three regions cut out", [&] { return SkipClipRegion(&mgr, clip, 200, 400); }},
        {"a larger read block, then an edit far from the pitched region",
         [&] {
             ClipDoc::setLargestReadBlock(16384);
             return AddRegion(&mgr, clip, 0, mono, 0, 100);
         }},
        {"a stereo region appended at the end",
         [&] { return AddRegion(&mgr, clip, clip->RegionCount(), stereo, 0, 200); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const int steps = mgr.undoCount();
        ASSERT_EQ(r.edit(), 0);
        ASSERT_GT(mgr.undoCount(), steps);
        expectMeasured("edited");
        ASSERT_EQ(mgr.undo(), 0);
        expectMeasured("undone");
        ASSERT_EQ(mgr.redoUser(), 0);
        expectMeasured("redone");
    }
    EXPECT_EQ(clip->WidestFileChannels(), 2);
    EXPECT_GT(clip->neededReadScratch().xfadeFrames, 0);
    EXPECT_EQ(clip->neededReadScratch().pitchFrames, int32_t(16384 * 1.5 + 9));
    // Taking out the one stereo region makes the clip mono again.
    ASSERT_EQ(RemoveRegion(&mgr, clip, clip->RegionCount() - 1, false), 0);
    EXPECT_EQ(clip->WidestFileChannels(), 1);
    expectMeasured("the stereo region gone");
}

} // namespace
