// What the audio thread and the render thread may rely on: subnormal numbers flushed inside
// every callback and render block (and the caller's own mode given back), and nothing freed
// or replaced under a callback that did not end within the wait for it, nor under one that
// still hangs when its stream is closed.

#include "PlayerFixture.h"

#include "basic/DenormalGuard.h"
#include "basic/resultcodes.h"
#include "engine/bounce/BounceTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <xmmintrin.h>

using namespace playertest;

namespace {

class AudioThreadMends : public PlayerFixture {};

// The processor's default mode on this thread while it lives. The SoundTouch library of
// Debian is built with -ffast-math, whose start-up code switches flushing on for the whole
// process: the test must not rest on that.
class SubnormalsComputed {
public:
    SubnormalsComputed() : _saved(_mm_getcsr()) { _mm_setcsr(_saved & ~0x8040u); }
    ~SubnormalsComputed() { _mm_setcsr(_saved); }

private:
    unsigned _saved;
};

// A product below the smallest normal float: zero where subnormals are flushed.
float subnormalProduct()
{
    volatile float tiny = 1e-38f;
    volatile float scale = 1e-3f;
    return tiny * scale;
}

// Notes whether the callback flushes subnormals; holds the callback while told to.
struct FlushProbe : IBlockProcessor {
    std::atomic<int> blocks{0};
    std::atomic<int> flushed{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> inside{false};
    void processBlock(SampleBuffer &, int, LocatorPos, int) override
    {
        blocks.fetch_add(1);
        if (DenormalGuard::active() && subnormalProduct() == 0.0f)
            flushed.fetch_add(1);
        while (hold.load()) {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        inside = false;
    }
    void processAsync(SampleBuffer &, int, int, int) override {}
};

} // namespace

TEST_F(AudioThreadMends, EveryCallbackFlushesSubnormalsAndGivesTheThreadItsModeBack)
{
    // Given a thread that computes subnormals (the processor's default)
    const SubnormalsComputed mode;
    ASSERT_NE(subnormalProduct(), 0.0f);
    FlushProbe probe;
    open(512);
    player->setArrangement(arrangementOf(rampFile("r.wav", 30000), 1));
    player->setBlockProcessor(&probe);
    play(player, 30000);
    // When it runs callbacks
    pumpMany(4);
    // Then each of them flushed, and the thread computes subnormals again afterwards
    EXPECT_GE(probe.blocks.load(), 4);
    EXPECT_EQ(probe.flushed.load(), probe.blocks.load());
    EXPECT_FALSE(DenormalGuard::active());
    EXPECT_NE(subnormalProduct(), 0.0f);
    player->setBlockProcessor(nullptr);
}

TEST_F(AudioThreadMends, EveryRenderBlockFlushesSubnormals)
{
    // The render thread is started from here and takes this thread's mode.
    const SubnormalsComputed mode;
    Globals::AudioConfig().setSampleRate(48000);
    auto *capture = new bouncetest::CaptureStream(1);
    std::atomic<int> flushed{0};
    capture->onWrite = [&](int) {
        if (DenormalGuard::active() && subnormalProduct() == 0.0f)
            flushed.fetch_add(1);
    };
    ref_ptr<ClipDoc> clip = clipOf(rampFile("b.wav", 20000));
    BounceEngine e(clip, capture);
    ASSERT_EQ(e.setRecordFile(nullptr, 0), 0);
    ASSERT_EQ(e.setRecordRange(0, 10000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(bouncetest::waitForEnd(e));
    EXPECT_EQ(capture->Writes().size(), 3u);
    EXPECT_EQ(flushed.load(), 3);
    EXPECT_EQ(e.stopRecord(), 0);
}

TEST_F(AudioThreadMends, TheTrackLevelStoreOutlivesACallbackThatDidNotEndInTime)
{
    // Given a playing arrangement of one track whose callback hangs (a plug-in stuck in it)
    FlushProbe probe;
    open(512);
    const QString file = rampFile("r.wav", 300000);
    player->setArrangement(arrangementOf(file, 1));
    player->setBlockProcessor(&probe);
    play(player, 300000);
    pump();
    probe.hold = true;
    std::atomic<bool> quit{false};
    std::thread callbacks([&] {
        while (!quit.load())
            pump();
    });
    while (!probe.inside.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // When the arrangement changes to three tracks meanwhile (a new level store)
    player->setArrangement(arrangementOf(file, 3));
    // Then the old streams and the old level store wait for the callback
    EXPECT_GE(player->retiredCount(), 2);
    // and are freed once a callback ended and a later change was confirmed
    probe.hold = false;
    while (probe.inside.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player->setArrangement(arrangementOf(file, 2));
    EXPECT_EQ(player->retiredCount(), 0);
    quit = true;
    callbacks.join();
    player->setBlockProcessor(nullptr);
}

namespace {

// A plug-in that works on the block it was handed after hanging in its process call, as a
// stuck plug-in does once it comes back.
struct HangingWriter : IBlockProcessor {
    std::atomic<bool> hold{false};
    std::atomic<bool> inside{false};
    void processBlock(SampleBuffer &buffer, int offset, LocatorPos, int count) override
    {
        float *block = buffer.channel(0) + offset;
        while (hold.load()) {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < count; ++i)
            block[i] *= 0.5f;
        inside = false;
    }
    void processAsync(SampleBuffer &, int, int, int) override {}
};

} // namespace

TEST_F(AudioThreadMends, AStopAndARestartWhileACallbackHangsKeepWhatItStillUses)
{
    // Given a playing arrangement whose callback hangs in a plug-in holding its block
    HangingWriter writer;
    open(512);
    const QString file = rampFile("r.wav", 300000);
    player->setArrangement(arrangementOf(file, 1));
    player->setBlockProcessor(&writer);
    play(player, 300000);
    pump();
    writer.hold = true;
    std::atomic<bool> quit{false};
    std::thread callbacks([&] {
        while (!quit.load())
            if (!device->pump(nullptr, 0, nullptr))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!writer.inside.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // When the device is configured anew with larger blocks (its stream closes without
    // waiting for the callback, as one given up does) and the arrangement is replaced
    AudioDeviceConfig larger = base->DeviceConfig();
    larger.framesPerBuffer = 4096;
    EXPECT_EQ(base->setDeviceConfig(larger), rc::WRONG_STATE);
    EXPECT_TRUE(base->callbackInside());
    player->setArrangement(arrangementOf(file, 3));
    // Then no stream starts and nothing the callback runs on is freed or replaced while it
    // hangs: its old streams wait, also through a further stop
    EXPECT_GE(player->retiredCount(), 1);
    EXPECT_EQ(base->setDeviceConfig(larger), rc::WRONG_STATE);
    EXPECT_GE(player->retiredCount(), 1);
    writer.hold = false;
    while (base->callbackInside())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    quit = true;
    callbacks.join();
    // and once it left, the stream starts and what was kept goes
    EXPECT_EQ(base->setDeviceConfig(larger), 0);
    EXPECT_EQ(player->retiredCount(), 0);
    EXPECT_EQ(device->framesPerBuffer(), 4096);
    player->setBlockProcessor(nullptr);
}
