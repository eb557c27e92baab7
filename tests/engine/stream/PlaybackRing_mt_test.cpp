// The ring under real threads: a refill thread reads a counting ramp while a reader takes
// ten million frames in random blocks along the play range, as the player walks it. The
// loop range changes while refills run, and refills stall now and then. Every frame the
// reader gets must be the one the play range names, a stall must cost only silence (the
// ring is back in step within one refill), and the reader never allocates or waits.

#include "RampSource.h"
#include "RtProbe.h"

#include "engine/stream/SharedPlayRange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

TEST(PlaybackRingMt, ReaderFollowsThePlayRangeThroughChangesAndStalls)
{
    constexpr int64_t kFrames = 10'000'000;
    constexpr int kRing = 8192;
    constexpr LocatorPos kLoopStart = 100000;
    constexpr int32_t kLoopMax = 400000;
    std::mutex engineMutex;
    SharedPlayRange range(PlayRange(0, 2000000, kLoopStart, kLoopMax, PlayRange::InnerWrapOnce));
    RampSource source(2);
    ASSERT_EQ(source.setBuffer(&range, 2, kRing), 0);
    source.setLocator(kLoopStart);
    source.fillBuffer();

    std::atomic<bool> done{false};
    std::atomic<bool> stalling{false};
    std::atomic<int> fills{0}, changes{0};

    std::thread refill([&] {
        std::mt19937 rng(7);
        while (!done) {
            if (rng() % 2000 == 0) {
                stalling = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                stalling = false;
            }
            {
                std::lock_guard lock(engineMutex);
                EXPECT_EQ(source.fillBuffer(), 0);
            }
            ++fills;
            std::this_thread::yield();
        }
    });
    // The loop end moves while the reader is early in the loop; both the old and the new end
    // lie beyond what the ring can hold ahead, so the frames already in the ring are what the
    // new range names too.
    // The reader pauses at a block's end while the change is published, so the change lands
    // exactly while it stands there.
    std::atomic<int> phase{0}; // 1 asked, 2 reader paused, 3 published, 0 reader on again
    std::thread changer([&] {
        std::mt19937 rng(11);
        while (!done) {
            phase = 1;
            while (phase.load() != 2 && !done)
                std::this_thread::yield();
            if (done)
                break;
            const int32_t length = kLoopMax / 2 + int32_t(rng() % (kLoopMax / 2));
            {
                std::lock_guard lock(engineMutex);
                range.publish(PlayRange(0, 2000000, kLoopStart, length, PlayRange::InnerWrapOnce));
            }
            ++changes;
            phase = 3;
            while (phase.load() != 0 && !done)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    int64_t taken = 0, checked = 0, underruns = 0, wrong = 0, wrongAfterCatchUp = 0;
    rtprobe::Counts readerCounts;
    {
        SampleBuffer dst(2, 1024);
        std::mt19937 rng(3);
        LocatorPos loc = kLoopStart;
        bool sinceUnderrun = false;
        rtprobe::Scope probe;
        while (taken < kFrames) {
            int n = 1 + int(rng() % 1024);
            // Paced like a callback: wait for the refill unless it stalls on purpose.
            while (!stalling.load() && source.ring()->writeCount.load() - source.ring()->readCount.load() < n)
                std::this_thread::yield();
            int off = 0;
            while (n > 0) {
                const PlayRange *r = range.current();
                const LocatorPos p = r->nextPlayablePosition(loc);
                const LocatorPos b = r->nextBoundary(p);
                const int k = int(std::min<int64_t>(n, int64_t(b) - p));
                const int rc = source.readBuffered(dst, off, p, k);
                if (rc == -994) {
                    ++underruns;
                    sinceUnderrun = true;
                } else {
                    for (int i = 0; i < k; ++i) {
                        const bool ok = dst.channel(0)[off + i] == RampSource::expected(p + i) &&
                                        dst.channel(1)[off + i] == RampSource::expected(p + i, 1);
                        wrong += !ok;
                        wrongAfterCatchUp += !ok && sinceUnderrun;
                    }
                    checked += k;
                    sinceUnderrun = false;
                }
                loc = p + k;
                off += k;
                n -= k;
                taken += k;
            }
            if (phase.load() == 1 && loc >= kLoopStart && loc < kLoopStart + kLoopMax / 16) {
                phase = 2;
                while (phase.load() != 3)
                    std::this_thread::yield();
                phase = 0;
            }
            if (stalling.load()) // a stall lasts a few blocks of real time, not millions of frames
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        readerCounts = probe.counts();
    }
    done = true;
    refill.join();
    changer.join();
    range.freeRetired();

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrongAfterCatchUp, 0);
    EXPECT_GT(checked, kFrames / 2);
    EXPECT_GT(changes.load(), 0);
    EXPECT_EQ(readerCounts.allocations, 0u);
    EXPECT_EQ(readerCounts.frees, 0u);
    EXPECT_EQ(readerCounts.lockWaits, 0u);
    RecordProperty("underruns", int(underruns));
    RecordProperty("fills", fills.load());
}
