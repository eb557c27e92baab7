// Offline renders against the GUI thread: tracks added and removed while an arrangement
// renders, and effect bounces stopped at arbitrary points (while running, while paused,
// right after the start). Run under ThreadSanitizer as well.

#include "BounceTestUtil.h"
#include "VST/FxTestUtil.h"

#include "VST/FXStackDoc.h"
#include "basic/AudioConfiguration.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/FXBounceEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

using bouncetest::CaptureStream;
using bouncetest::waitFor;
using bouncetest::waitForEnd;

class BounceThreads : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        fxtest::catalogue();
    }
    ref_ptr<ClipDoc> rampClip(const QString &name, int frames)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp(name, frames, 2), 0, frames), 0);
        return c;
    }
};

} // namespace

TEST_F(BounceThreads, TracksAddedAndRemovedDuringARenderAreTakenOverBetweenBlocks)
{
    constexpr int kFrames = 200000;
    const ref_ptr<ClipDoc> clip = rampClip("ramp.wav", kFrames);
    ref_ptr<ArrangerDoc> a(new ArrangerDoc(2));
    ASSERT_EQ(a->Track(0)->_addClip(clip, 0), 0);
    auto *capture = new CaptureStream(2);
    BounceEngine e(a, capture);
    ASSERT_EQ(e.setRecordRange(0, kFrames), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    int changes = 0;
    while (e.isRendering() || changes < 4) {
        ref_ptr<TrackDoc> t(new TrackDoc);
        t->_addClip(clip, 1000);
        ASSERT_EQ(a->_addTrack(t, 1), 0);
        ASSERT_TRUE(a->_removeTrack(2));
        ++changes;
        if (changes > 100000)
            break;
    }
    ASSERT_TRUE(waitForEnd(e));
    EXPECT_EQ(e.LastError(), 0);
    EXPECT_EQ(e.Locator(), kFrames);
    EXPECT_EQ(capture->samples[0].size(), size_t(kFrames));
    EXPECT_EQ(e.trackCount(), a->TrackCount());
    EXPECT_EQ(e.stopRecord(), 0);
}

TEST_F(BounceThreads, AnEffectBounceStoppedAnywhereWritesNothingAfterTheStop)
{
    constexpr int kFrames = 100000;
    const ref_ptr<ClipDoc> clip = rampClip("long.wav", kFrames);
    std::mt19937 random(19);
    for (int round = 0; round < 24; ++round) {
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("latency")));
        stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc("gain")));
        FXBounceEngine e(clip, stack, round % 2 == 0, round % 3 == 0 ? 1.25 : 1.0);
        AudioFormat format(*fab.formatByName("Linear Wave"));
        format.channels = 2;
        ref_ptr<WritableClipDoc> take(new WritableClipDoc(format, dir.file(QStringLiteral("t%1.wav").arg(round))));
        take->setUseFilegen(false);
        take->setCreateDisplayData(false);
        ASSERT_EQ(e.setRecordFile(take, 0), 0);
        ASSERT_EQ(e.setRecordRange(0, kFrames), 0);
        ASSERT_EQ(e.startRecord(7), 0);
        switch (round % 4) {
        case 0: // right after the start
            break;
        case 1: // a cancel while running, at some block
            waitFor([&, at = int(random() % kFrames)] { return e.Locator() >= at || !e.isRendering(); });
            break;
        case 2: // paused first, as a progress dialog does while it asks
            e.pause();
            break;
        case 3: // after the end
            waitForEnd(e);
            break;
        }
        const int rc = e.stopRecord();
        EXPECT_EQ(rc, 0) << round;
        EXPECT_FALSE(e.isRendering());
        const int32_t written = take->WrittenEnd();
        // Stopping again, and letting time pass, add nothing.
        EXPECT_EQ(e.stopRecord(), 0);
        QThread::msleep(2);
        EXPECT_EQ(take->WrittenEnd(), written) << round;
        e.setRecordFile(nullptr, 0);
        EXPECT_EQ(take->close(false), 0);
    }
}

TEST_F(BounceThreads, AStopWaitsForABlockThatHangsInsteadOfCancellingIt)
{
    // A block that hangs (a plug-in taking its time, a stalled disk) holds the engine mutex:
    // the stop must let it finish, not cancel the thread inside it.
    auto *capture = new CaptureStream(2);
    std::atomic<bool> inBlock{false}, released{false};
    capture->onWrite = [&](int n) {
        if (n != 1)
            return;
        inBlock = true;
        while (!released.load())
            QThread::msleep(1);
    };
    BounceEngine e(rampClip("hang.wav", 20000), capture);
    ASSERT_EQ(e.setRecordRange(0, 20000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(waitFor([&] { return inBlock.load(); }));
    // Released only after the two and a half seconds a stop used to wait at most.
    std::thread releaser([&] {
        QThread::msleep(2500);
        released = true;
    });
    ASSERT_EQ(e.stopRecord(), 0);
    EXPECT_TRUE(released.load()) << "the stop returned while the block was still running";
    releaser.join();
    EXPECT_FALSE(e.isRendering());
    EXPECT_EQ(e.Locator(), 4096) << "the hanging block was completed";
    ASSERT_TRUE(e.mutex().tryLock()) << "the engine mutex is free again";
    e.mutex().unlock();
}
