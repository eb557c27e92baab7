// Streams replaced while the audio side reads them: a track added while playing is heard
// from the locator, and replaced streams are never freed under the reader, also when the
// audio thread does not confirm in time (AddressSanitizer and ThreadSanitizer watch).

#include "doc/ClipTestFiles.h"

#include "TestEngine.h"

#include "doc/track/ArrangerDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using cliptest::rampValue;

class EngineMt : public cliptest::ClipFixture {
protected:
    // The files are made before the threads start: making one takes a tool run, long
    // enough on a loaded machine for the played range to run out meanwhile.
    ref_ptr<TrackDoc> rampTrack(const QString &file)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, file, 0, kLength), 0);
        ref_ptr<TrackDoc> t(new TrackDoc);
        EXPECT_EQ(t->_addClip(c, 0), 0);
        return t;
    }
    static constexpr int kLength = 30000;
    static constexpr int kBlock = 64;
};

} // namespace

TEST_F(EngineMt, TracksAddedAndRemovedWhilePlaying)
{
    TestEngine engine(2048);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(0));
    const QString files[] = {ramp("t0.wav", kLength), ramp("t1.wav", kLength), ramp("t2.wav", kLength)};
    arr->_addTrack(rampTrack(files[0]), 0);
    engine._setArrangement(arr);
    {
        QMutexLocker lock(&engine.mutex());
        engine._setLocator(0);
        engine._fillStreams();
    }
    engine.running = true;

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0}, heard{0};
    std::atomic<int> maxTracks{0};
    std::atomic<bool> audioDone{false};
    // The audio side runs no further than the blocks the test waits for, and freely while a
    // change is made (the engine waits for blocks to confirm it), so that a slow machine or a
    // sanitizer cannot play the ramp to its end before the last change.
    std::atomic<int64_t> allowed{0};
    std::atomic<bool> changing{false};
    std::thread refill([&] {
        while (!done) {
            engine.refill();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    std::thread audio([&] {
        std::vector<SampleBuffer> out;
        for (int i = 0; i < 4; ++i)
            out.emplace_back(1, kBlock);
        std::vector<int> rcs(4, 0);
        while (!done && engine.audioPosition + kBlock < kLength) {
            if (!changing.load() && engine.blocks.load() >= allowed.load()) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const LocatorPos at = engine.audioPosition;
            const AudioEngine::TrackSet *set = engine.tracks();
            const int n = set ? std::min<int>(int(set->streams.size()), 4) : 0;
            std::fill(rcs.begin(), rcs.end(), -1);
            engine.block(kBlock, &out, &rcs);
            for (int t = 0; t < n; ++t) {
                if (rcs[std::size_t(t)] != 0)
                    continue;
                heard += 1;
                for (int i = 0; i < kBlock; ++i)
                    if (out[std::size_t(t)].channel(0)[i] != rampValue(at + i))
                        ++wrong;
            }
            maxTracks = std::max(maxTracks.load(), n);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        audioDone = true;
    });

    auto waitBlocks = [&](int n) {
        const int64_t until = engine.blocks.load() + n;
        allowed = until;
        while (engine.blocks.load() < until && !audioDone.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto change = [&](const std::function<void()> &f) {
        changing = true;
        f();
        changing = false;
    };
    waitBlocks(20);
    // An undone deletion: the track comes back while playing and is heard from the locator.
    change([&] { arr->_addTrack(rampTrack(files[1]), 1); });
    waitBlocks(20);
    EXPECT_EQ(engine.retiredCount(), 0);
    // A stuck callback holds its snapshot while a track goes: nothing may be freed under it.
    engine.holdInBlock = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the audio thread is inside a block now
    change([&] { arr->_removeTrack(0); });
    EXPECT_GT(engine.retiredCount(), 0);
    engine.holdInBlock = false;
    waitBlocks(5);
    // A later confirmed change frees what was kept.
    change([&] { arr->_addTrack(rampTrack(files[2]), 1); });
    EXPECT_EQ(engine.retiredCount(), 0) << "after " << engine.blocks.load() << " blocks"
                                        << (audioDone.load() ? ", the audio side at its end" : "");
    waitBlocks(20);
    done = true;
    audio.join();
    refill.join();
    engine.running = false;

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(maxTracks.load(), 2);
    EXPECT_GT(heard.load(), 60);
}
