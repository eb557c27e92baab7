// A track read by an engine-like reader while the GUI edits what it reads. The reader
// stands in for the engine's streams: it takes its own mutex in its notification and
// holds that mutex across each track read, so an edit that announces itself while it
// still holds a document's mutex hangs both threads. A trim between the track's look at a
// clip's length and the clip's read must not cost the block. The second volume list is
// replaced while reads use it.

#include "doc/ClipTestFiles.h"

#include "basic/Observer.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackDoc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The stream: its notification marks its buffers stale under its mutex.
class StreamProbe : public Observer {
public:
    int notify(ObservedSubject *, Event *) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++notices;
        return 0;
    }
    std::mutex mutex;
    long notices = 0; // guarded by mutex
};

// Runs work on a thread of its own and waits at most limit for it. Two threads waiting
// for each other never come back, so a hang ends the program as a failure instead of
// holding the test run until its time-out. A condition variable rather than a future:
// the library's futures wait on futexes, whose ordering ThreadSanitizer cannot see.
void finishesWithin(std::chrono::seconds limit, const std::function<void()> &work, const std::atomic<const char *> &what)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread worker([&] {
        work();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, limit, [&] { return done; })) {
        ADD_FAILURE() << "the edit \"" << what.load() << "\" did not finish within " << limit.count()
                      << " s: the GUI thread and the reader wait for each other";
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
}

class TrackReadThreads : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        Globals::AudioConfig().setSampleRate(48000);
    }
};

TEST_F(TrackReadThreads, GuiEditsFinishWhileAStreamHoldsItsMutexAcrossTheTrackRead)
{
    // Given a track of two clips that a stream reads block by block, holding its own mutex
    // across each read and taking it again in its notification
    const QString file = ramp("take.wav", 48000, 2);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, file, 0, 20000), 0);
    ASSERT_EQ(clip->_insertRegion(1, file, 24000, 20000), 0);
    ref_ptr<ClipDoc> other(new ClipDoc);
    ASSERT_EQ(other->_insertRegion(0, file, 1000, 8000), 0);
    ref_ptr<ClipDoc> extra(new ClipDoc);
    ASSERT_EQ(extra->_insertRegion(0, file, 0, 4000), 0);
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clip, 0), 0);
    ASSERT_EQ(track->_addClip(other, 30000), 0);
    StreamProbe stream;
    ASSERT_EQ(track->attach(&stream), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> shortBlocks{0};
    std::thread reader([&] {
        SampleBuffer buffer(2, 512);
        int32_t pos = 0;
        while (!stop.load()) {
            {
                std::lock_guard<std::mutex> lock(stream.mutex);
                buffer.fill(0, 512);
                if (track->readEx(pos, 512, buffer, 0) != 512)
                    ++shortBlocks;
            }
            ++blocks;
            pos = (pos + 512) % 40000;
        }
    });
    while (blocks.load() == 0)
        std::this_thread::yield();

    // When the GUI thread makes each kind of edit a few hundred times
    struct Edit {
        const char *name;
        std::function<void(int)> apply;
    };
    const std::vector<Edit> edits = {
        {"clip gain", [&](int i) { clip->setGain(i % 2 ? 0.5f : 0.75f); }},
        {"clip pan", [&](int i) { clip->setPan(i % 2 ? -0.5f : 0.25f); }},
        {"fade-in length", [&](int i) { clip->_setFadeinLength(i % 2 ? 100 : 400); }},
        {"fade-out type", [&](int i) { clip->_setFadeoutType(i % 2 ? CurveCosine : CurveLinear); }},
        {"region trim", [&](int i) { clip->_setRegionLength(1, i % 2 ? 12000 : 20000); }},
        {"region start", [&](int i) { clip->_setRegionStart(1, i % 2 ? 25000 : 24000); }},
        {"region gain", [&](int i) { clip->_setRegionGain(0, i % 2 ? 0.5f : 1.0f); }},
        {"region file", [&](int i) { clip->_setRegionFilename(0, file, i % 2 ? 100 : 0, 20000); }},
        {"region added and removed",
         [&](int i) {
             if (i % 2)
                 clip->_insertRegion(2, file, 0, 1000);
             else
                 clip->_removeRegion(2);
         }},
        {"placement moved", [&](int i) { track->moveClip(track->indexOfClip(other), i % 2 ? 50000 : 30000); }},
        {"placement added and removed",
         [&](int i) {
             if (i % 2)
                 track->_addClip(extra, 60000);
             else if (const int k = track->indexOfClip(extra); k >= 0)
                 track->_removeClip(k);
         }},
    };
    std::atomic<const char *> current{""};
    finishesWithin(60s, [&] {
        for (const Edit &e : edits) {
            current = e.name;
            for (int i = 0; i < 300; ++i)
                e.apply(i);
        }
    }, current);
    stop = true;
    reader.join();

    // Then every edit finished, and each was announced to the stream
    long notices;
    {
        std::lock_guard<std::mutex> lock(stream.mutex);
        notices = stream.notices;
    }
    EXPECT_GE(notices, long(edits.size()) * 300);
    EXPECT_EQ(shortBlocks.load(), 0);
    track->detach(&stream);
}

TEST_F(TrackReadThreads, TrimsDuringTrackReadsGiveWholeBlocks)
{
    // Given a clip of a ramp placed on tracks that three readers read block by block over
    // the stretch that a trim takes away and gives back
    constexpr int32_t kLong = 48000, kShort = 24000, kBlock = 2048;
    const QString file = ramp("ramp.wav", kLong);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, file, 0, kLong), 0);
    // one placement, whose samples are checked, and two tracks of several placements
    std::vector<ref_ptr<TrackDoc>> tracks;
    for (int t = 0; t < 3; ++t) {
        ref_ptr<TrackDoc> track(new TrackDoc);
        const int placements = t == 0 ? 1 : 6;
        for (int k = 0; k < placements; ++k)
            ASSERT_EQ(track->_addClip(clip, k * 64), 0);
        tracks.push_back(track);
    }

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> brokenBlocks{0};
    std::atomic<long> wrongSamples{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            SampleBuffer buffer(1, kBlock);
            int32_t pos = kShort - 3 * kBlock;
            while (!stop.load()) {
                buffer.fill(0, kBlock);
                if (tracks[std::size_t(t)]->readEx(pos, kBlock, buffer, 0) != kBlock)
                    ++brokenBlocks;
                else if (t == 0) {
                    // the ramp up to where the clip ended during the read, silence after it
                    const float *s = buffer.channel(0);
                    bool silent = false;
                    for (int32_t i = 0; i < kBlock; ++i) {
                        const bool ok = silent ? s[i] == 0.0f
                                               : (s[i] == cliptest::rampValue(pos + i) || (s[i] == 0.0f && pos + i >= kShort));
                        silent = silent || (s[i] == 0.0f && pos + i > 0);
                        if (!ok)
                            ++wrongSamples;
                    }
                }
                ++blocks;
                pos += kBlock / 4;
                if (pos > kShort + 3 * kBlock)
                    pos = kShort - 3 * kBlock;
            }
        });
    while (blocks.load() < 3)
        std::this_thread::yield();

    // When the GUI thread trims the clip 4,000 times
    for (int i = 0; i < 4000; ++i)
        if (clip->_setRegionLength(0, i % 2 ? kLong : kShort) != 0) {
            ADD_FAILURE() << "trim " << i << " refused";
            break;
        }
    stop = true;
    for (std::thread &r : readers)
        r.join();

    // Then every block was whole: what the clip still had, and silence for the rest
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(brokenBlocks.load(), 0);
    EXPECT_EQ(wrongSamples.load(), 0);
}

TEST_F(TrackReadThreads, TheSecondVolumeListIsReplacedWhileReadsUseIt)
{
    // Given a clip and a track read with every volume stage, each with a second envelope
    const QString file = ramp("second.wav", 20000);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, file, 0, 20000), 0);
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clip, 0), 0);
    auto makeList = [](MarkerListParent *owner, float gain) {
        ref_ptr<VolumeMarkerList> list(new TmpVolumeMarkerList(owner));
        EXPECT_GE(list->_insertVolumeMarker(0, gain, CurveLinear), 0);
        EXPECT_GE(list->_insertVolumeMarker(owner->Length(), gain, CurveLinear), 0);
        return list;
    };

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> wrong{0};
    std::thread reader([&] {
        SampleBuffer buffer(1, 256);
        const ClipReadOptions all(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll);
        int32_t pos = 1000;
        while (!stop.load()) {
            buffer.fill(0, 256);
            if (clip->readEx(pos, 256, buffer, 0, all) != 256)
                ++wrong;
            // the clip's envelope is 1.0, its second one 1.0 or 0.5 over the whole clip
            for (int i = 0; i < 256; ++i) {
                const float v = buffer.channel(0)[i], r = cliptest::rampValue(pos + i);
                if (v != r && v != r * 0.5f)
                    ++wrong;
            }
            buffer.fill(0, 256);
            if (track->readEx(pos, 256, buffer, 0) != 256)
                ++wrong;
            ++blocks;
            pos = 1000 + (pos + 256) % 16000;
        }
    });
    while (blocks.load() == 0)
        std::this_thread::yield();

    // When the GUI thread installs, replaces and removes the second lists 2,000 times
    for (int i = 0; i < 2000; ++i) {
        clip->setSecondVolumeList(i % 3 == 2 ? nullptr : makeList(clip.get(), i % 2 ? 0.5f : 1.0f));
        track->setSecondVolumeList(i % 3 == 2 ? nullptr : makeList(track.get(), 1.0f));
    }
    stop = true;
    reader.join();

    // Then no read saw a list half replaced or freed
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

TEST_F(TrackReadThreads, AStreamPlaysOnWhileTheEnvelopesItReadsAreEdited)
{
    // Given a track whose clip and whose own envelope are both at 0.5, read by a stream
    // with its cursors, block after block
    const QString file = ramp("env.wav", 20000);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, file, 0, 20000), 0);
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clip, 0), 0);
    for (MarkerListParent *owner : {static_cast<MarkerListParent *>(clip.get()), static_cast<MarkerListParent *>(track.get())})
        for (int32_t at : {0, 20000})
            ASSERT_GE(owner->VolumeMarkers()->_insertVolumeMarker(at, 0.5f, CurveLinear), 0);
    TrackReadCursors cursors;
    SampleBuffer block(1, 256);
    ASSERT_EQ(track->readEx(0, 256, block, 0, &cursors), 256);

    // When both envelopes are held by an edit while the next block is read
    clip->VolumeMarkers()->lockWord().lockWrite();
    track->VolumeMarkers()->lockWord().lockWrite();
    std::atomic<bool> done{false};
    int32_t got = 0;
    std::thread reader([&] {
        block.fill(0, 256);
        got = track->readEx(256, 256, block, 0, &cursors);
        done = true;
    });
    for (int i = 0; i < 2000 && !done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool playedOn = done.load();
    track->VolumeMarkers()->lockWord().unlockWrite();
    clip->VolumeMarkers()->lockWord().unlockWrite();
    reader.join();

    // Then the block came without waiting for the edit, at the gains of the block before
    EXPECT_TRUE(playedOn) << "the stream waited for the envelope edit";
    ASSERT_EQ(got, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(block.channel(0)[i], cliptest::rampValue(256 + i) * 0.25f) << i;
}
