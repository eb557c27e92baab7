// A fade envelope keeps its outer gains beyond its nodes, where a plain envelope is 1.0.

#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/MarkerListParent.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

namespace {

// Each run places nodes at 100 and 200 and reads one sample before, between and after them.
TEST(FadeTmpVolumeMarkerList, OuterGainsHoldBeyondTheNodes)
{
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(400));
    struct Case {
        float before, after;
        float at50, at150, at350;
    };
    // Rise and fall both run, so a list that mixed up its two outer gains would fail at 50 or at
    // 350.
    for (const Case &c : {Case{0.0f, 1.0f, 0.0f, 0.5f, 1.0f}, Case{1.0f, 0.0f, 1.0f, 0.5f, 0.0f}}) {
        ref_ptr<FadeTmpVolumeMarkerList> fade(new FadeTmpVolumeMarkerList(owner.get(), c.before, c.after));
        EXPECT_STREQ(fade->typeName(), "VolumeMarkerList");
        ASSERT_GE(fade->_insertVolumeMarker(100, c.before, 0), 0);
        ASSERT_GE(fade->_insertVolumeMarker(200, c.after, 0), 0);
        SampleBuffer b(1, 400);
        // Samples of 1.0 turn into the applied gains themselves. Sample 150 lies halfway between
        // the nodes, so it reads 0.5 in both cases.
        for (int i = 0; i < 400; ++i)
            b.channel(0)[i] = 1.0f;
        ASSERT_EQ(fade->applyVolume(0, 400, b, 0, 1), 0);
        EXPECT_NEAR(b.channel(0)[50], c.at50, 1e-6);
        EXPECT_NEAR(b.channel(0)[150], c.at150, 1e-6);
        EXPECT_NEAR(b.channel(0)[350], c.at350, 1e-6);
    }
}

} // namespace
