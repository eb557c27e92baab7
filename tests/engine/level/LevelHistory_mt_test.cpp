// The history under load: the audio thread pushes entries while the GUI copies readings
// and swaps the track lists as tracks come and go. Every copy must be one whole entry (no
// mix of two pushes) and the audio thread must never allocate or wait.

#include "engine/level/LevelHistory.h"

#include "engine/level/VUMeter.h"
#include "file/SampleBuffer.h"
#include "RtProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(LevelHistoryMt, PushWhileReadingAndSwappingTracks)
{
    constexpr int kTracks = 4;
    ArrangerHistory h(16, 2, 2);
    auto initial = h.setTracks(kTracks, 2);
    std::vector<std::unique_ptr<VUMeters>> meters;
    std::vector<const VUMeters *> trackMeters;
    for (int t = 0; t < kTracks; ++t) {
        meters.push_back(std::make_unique<VUMeters>(2));
        meters.back()->resize(2);
        trackMeters.push_back(meters.back().get());
    }
    VUMeters out(2);
    out.resize(2);
    // Every meter set reads the push number n / 2^20 on every channel (also the maximum),
    // so a copy that mixed two pushes shows two different values.
    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    rtprobe::Counts audioCounts;
    std::thread audio([&] {
        SampleBuffer b(2, 1);
        rtprobe::Scope probe;
        for (int n = 1; n <= 200000; ++n) {
            const float v = float(n) / float(1 << 20);
            b.channel(0)[0] = b.channel(1)[0] = v;
            out.process(b, 0, 1);
            for (auto &m : meters)
                m->process(b, 0, 1);
            h.push(double(n), n, out, nullptr, trackMeters.data(), kTracks);
            blocks.fetch_add(1, std::memory_order_release);
            if (n % 16 == 0) // blocks come at a pace, not in one burst
                std::this_thread::yield();
        }
        audioCounts = probe.counts();
        done = true;
    });

    int torn = 0, copies = 0, swaps = 0;
    std::vector<std::unique_ptr<TrackLevelStore>> retired;
    int64_t retiredAt = 0;
    while (!done) {
        const int64_t now = blocks.load(std::memory_order_acquire);
        const ArrangerHistoryEntry e = h.nearest(double(now), 0);
        if (e.time != 0.0) { // (an empty copy: the reader gave up on an entry rewritten meanwhile)
            ++copies;
            const double v = e.locator / double(1 << 20);
            for (const LevelInfo &l : e.outputLevels)
                torn += l.maximum != v;
            for (const LevelInfos &t : e.trackLevels)
                for (const LevelInfo &l : t)
                    torn += l.maximum != v;
        }
        LevelInfos l;
        const int rc = h.trackLevels(double(now), 1, l);
        EXPECT_TRUE(rc == 0 || rc == -991);
        // Tracks come and go: a new store; the old one is freed once two more blocks have
        // begun, as the engine frees it after the audio thread confirmed the new streams.
        if (copies % 50 == 0) {
            retired.push_back(h.setTracks(1 + swaps % kTracks, 2));
            retiredAt = blocks.load(std::memory_order_acquire);
            ++swaps;
        }
        if (!retired.empty() && blocks.load(std::memory_order_acquire) > retiredAt + 2)
            retired.clear();
    }
    audio.join();
    EXPECT_GT(copies, 100);
    EXPECT_GT(swaps, 2);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(audioCounts.allocations, 0u);
    EXPECT_EQ(audioCounts.frees, 0u);
    EXPECT_EQ(audioCounts.lockWaits, 0u);
}
