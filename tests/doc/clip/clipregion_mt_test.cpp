// Gain, pitch, reverse and crossfade change from the editor while the audio thread reads
// the region: every read must stay inside its buffers and deliver finite audio.

#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipRegion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using RegionThreads = cliptest::ClipFixture;

TEST_F(RegionThreads, EditsDuringReadsStayInBounds)
{
    const QString p = ramp("busy.wav", 20000, 2);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 1000, 15000), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> badFrames{0};
    std::atomic<int> shortReads{0};

    std::thread audio([&] {
        SampleBuffer dst(2, 1024);
        SampleBuffer scratch; // kept like a clip keeps it: sized by earlier pitches
        int32_t pos = 1000;
        for (int block = 0; block < 3000 && !stop.load(); ++block) {
            const int got = r.readSamples(pos, 1024, dst, 0, &scratch);
            if (got != 1024)
                shortReads.fetch_add(1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1024; ++i)
                    if (!std::isfinite(dst.channel(ch)[i]))
                        badFrames.fetch_add(1);
            const XFadeDoc xf = r.XFade();
            (void)xf.gainAt(true, 10);
            pos = pos + 1024 >= 16000 - 1024 ? 1000 : pos + 1024;
        }
        stop.store(true);
    });

    const float pitches[] = {0.5f, 2.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.7f, 0.6f};
    for (int i = 0; !stop.load(); ++i) {
        r._setPitch(pitches[i % 6]);
        r._setReverse(i % 3 == 0);
        r._setGain(i % 2 ? 0.5f : 2.0f);
        r._setXFade(XFadeDoc(i % 500, 128, i % 2, i % 7, 0));
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ(badFrames.load(), 0);
    // The window stays inside the region: every read is whole at any pitch.
    EXPECT_EQ(shortReads.load(), 0);
}

} // namespace
