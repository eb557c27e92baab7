// The engine's view of an arrangement while the GUI edits it: a reader thread reads every
// track block by block and ducks it with the track above, while the main thread adds,
// removes and moves placements and tracks and changes placement settings.

#include "../ClipTestFiles.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

// Edits one ArrangerDoc from the main thread while a second thread reads it, and checks that each
// track read returns its full block length. Clips and placements are built before the reader
// starts; 3000 random edits then run beside it until the stop flag is set and the thread joined.
// The sample values are not checked, so gain, pan and ducking matter here only as concurrent
// access.
class TracksThreadTest : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        Globals::AudioConfig().setSampleRate(48000);
    }
};

TEST_F(TracksThreadTest, EngineReadsWhileTheGuiEditsTracksAndPlacements)
{
    std::vector<ref_ptr<ClipDoc>> clips;
    for (int i = 0; i < 4; ++i) {
        ref_ptr<ClipDoc> c(new ClipDoc);
        ASSERT_EQ(c->_insertRegion(0, ramp(QString("c%1.wav").arg(i), 6000, 1 + i % 2), 0, -1), 0);
        clips.push_back(c);
    }
    const ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(3));
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(arrangement->Track(t)->_addClip(clips[std::size_t(k)], k * 4000), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> shortReads{0};
    // No ASSERT_ may stand between here and the join: it would return from the test with the
    // thread still joinable, and its destructor would then end the program.
    std::thread engine([&] {
        SampleBuffer buffer(2, 1024);
        int32_t pos = 0;
        while (!stop.load()) {
            for (int i = 0; i < arrangement->TrackCount(); ++i) {
                // The count can drop between the loop test and this call, hence the null check;
                // the reference held here keeps a track removed meanwhile alive until its read is
                // done.
                const ref_ptr<TrackDoc> track = arrangement->Track(i);
                if (!track)
                    continue;
                buffer.fill(0, 1024);
                if (track->readEx(pos, 1024, buffer, 0) != 1024)
                    ++shortReads;
                // The track's own mutex is released before the track above is asked.
                const int idx = arrangement->indexOfTrack(track);
                // The index is looked up again because an edit may have shifted the track since
                // Track(i).
                if (idx > 0)
                    if (const ref_ptr<TrackDoc> above = arrangement->Track(idx - 1))
                        above->applyDucking(pos, 1024, buffer, 2, 0);
                ++blocks;
            }
            // 15360 + 1024 wraps to 384, not 0, so later passes cut the placements at other
            // offsets.
            pos = (pos + 1024) % 16000;
        }
    });

    // Removed tracks stay held here, as the undo history holds them in the program.
    std::vector<ref_ptr<TrackDoc>> removed;
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const int n = arrangement->TrackCount();
        const ref_ptr<TrackDoc> t = arrangement->Track(int(rng() % std::max(n, 1)));
        // Adding a placement has two of the eight cases and removing one has a single case, so
        // tracks tend to fill up.
        switch (rng() % 8) {
        case 0:
            if (n < 6)
                arrangement->insertNewTrack(int(rng() % (n + 1)));
            break;
        // Removing only above one track, and inserting only below six, keeps the count from 1 to
        // 6.
        case 1:
            if (n > 1)
                removed.push_back(arrangement->_removeTrack(int(rng() % n)));
            break;
        case 2:
        case 3:
            if (t)
                t->_addClip(clips[rng() % clips.size()], int32_t(rng() % 12000));
            break;
        case 4:
            if (t && t->ClipCount() > 0)
                t->_removeClip(int(rng() % t->ClipCount()));
            break;
        case 5:
            if (t && t->ClipCount() > 0)
                t->moveClip(int(rng() % t->ClipCount()), int32_t(rng() % 12000));
            break;
        case 6:
            if (t && t->ClipCount() > 0) {
                const int i = int(rng() % t->ClipCount());
                t->setClipDuckMaster(i, rng() % 2);
                t->setClipMuted(i, rng() % 4 == 0);
                t->setClipFadein(i, float(rng() % 3) * 0.5f, 0.1f, 0.0f);
                t->setClipDuckDepth(i, float(rng() % 10) / 10.0f);
            }
            break;
        default:
            if (t) {
                t->setGain(float(rng() % 10) / 10.0f);
                // The draw is unsigned, so it becomes an int before the subtraction: 0 then gives
                // -1 instead of wrapping to a huge value.
                t->setPan(float(int(rng() % 3) - 1));
                t->setMute(rng() % 2);
            }
            break;
        }
        if (round % 64 == 0)
            std::this_thread::yield();
    }
    stop = true;
    engine.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(shortReads.load(), 0);
}

} // namespace
