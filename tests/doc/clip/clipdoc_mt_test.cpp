// The editor changes a clip while the engine renders it: region gain, pitch, reverse and
// crossfades, clip gain, pan and fades, region bounds. Every block must stay whole, finite
// and inside its buffers (AddressSanitizer), with no data race (ThreadSanitizer).

#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using ClipThreads = cliptest::ClipFixture;

TEST_F(ClipThreads, EditsDuringReadsStayInBoundsAndFinite)
{
    const QString p = ramp("busy.wav", 20000, 2);
    ref_ptr<ClipDoc> c(new ClipDoc);
    ASSERT_EQ(c->_insertRegion(0, p, 1000, 4000), 0);
    ASSERT_EQ(c->_insertRegion(1, p, 8000, 4000), 0);
    ASSERT_EQ(c->_insertRegion(2, p, 14000, 4000), 0);
    ASSERT_EQ(c->_setRegionXFade(0, 256, 256, 1, 0, 0), 0);
    ASSERT_EQ(c->_setRegionXFade(1, 256, 256, 0, 3, 0.5), 0);
    ASSERT_GE(c->VolumeMarkers()->_insertVolumeMarker(3000, 0.5f, CurveLogarithmic), 0);
    const int32_t length = c->Length();

    std::atomic<bool> stop{false};
    std::atomic<int> badFrames{0};
    std::atomic<int> shortReads{0};
    std::atomic<int> blocks{0};

    std::thread audio([&] {
        SampleBuffer dst(2, 1024);
        const ClipReadOptions all(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll);
        int32_t pos = 0;
        for (int block = 0; block < 2000 && !stop.load(); ++block) {
            // The clip may be shortened by the editor at any time: ask only for what surely exists.
            const int32_t want = std::min<int32_t>(1024, 11000 - pos);
            const int32_t got = c->readEx(pos, want, dst, 0, all);
            if (got != want)
                shortReads.fetch_add(1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < got; ++i)
                    if (!std::isfinite(dst.channel(ch)[i]) || std::fabs(dst.channel(ch)[i]) > 4.0f)
                        badFrames.fetch_add(1);
            (void)c->VolumeAt(pos, want);
            pos = pos + 1024 >= 11000 ? 0 : pos + 1024;
            blocks.fetch_add(1);
        }
        stop.store(true);
    });

    const float pitches[] = {0.5f, 2.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.7f, 0.6f};
    for (int i = 0; !stop.load(); ++i) {
        c->_setRegionPitch(i % 3, pitches[i % 6]);
        c->_setRegionReverse((i + 1) % 3, i % 4 == 0);
        c->_setRegionGain(i % 3, i % 2 ? 0.5f : 2.0f);
        c->_setRegionXFade(i % 2, i % 300, 256 - i % 200, i % 2, i % 5, (i % 3 - 1) * 0.5);
        c->setGain(i % 2 ? 0.25f : 1.0f);
        c->setPan(float(i % 3 - 1) * 0.5f);
        c->_setFadeinLength(i % 2000);
        c->_setFadeoutPosition(i % 100);
        c->_setRegionLength(2, 4000 - i % 500);
        // Regions come and go in front of the one being read: every position moves.
        if (i % 4 == 1)
            c->_insertRegion(0, p, 500, 300);
        else if (i % 4 == 3 && c->RegionCount() > 3)
            c->_removeRegion(0);
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(badFrames.load(), 0);
    EXPECT_EQ(shortReads.load(), 0);
    EXPECT_LE(c->Length(), length + 300);
}

} // namespace
