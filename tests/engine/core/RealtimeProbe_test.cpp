// The callback counted by the real-time probes over a whole run: start, loop wraps, gain
// changes, speed entry 3 by each method and back, a second engine started and stopped,
// stop. Only the callback is counted, not the wait for the async pass after it.

#include "PlayerFixture.h"

#include "RtProbe.h"

#include "file/SoundTouchTimeStretch.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace {

class PlayerProbe : public PlayerFixture {
protected:
    rtprobe::Counts counted(int blocks)
    {
        rtprobe::Counts sum;
        for (int i = 0; i < blocks; ++i) {
            {
                rtprobe::Scope scope;
                device->pump(nullptr, 0, nullptr);
                sum += scope.counts();
            }
            base->waitForAsyncPass(2000);
        }
        return sum;
    }
};

} // namespace

TEST_F(PlayerProbe, TheCallbackNeitherAllocatesNorWaits)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    const QString file = rampFile("r.wav", 30000);
    open(256);
    device->setAfterCallback(nullptr, nullptr);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 3);
    player->setArrangement(arr);
    RealtimeEngine *preview = base->engine(1);
    preview->setClip(clipOf(file), 0);
    SoundTouchTimeStretch stretch;
    player->setTimeStretch(&stretch);
    player->setInnerRange(1000, 3000);
    player->setOuterRange(0, 30000);
    player->setLoopMode(3);
    ASSERT_EQ(player->start(), 0);
    rtprobe::Counts total;
    auto add = [&](const rtprobe::Counts &c) { total += c; };
    add(counted(40)); // loop wraps
    arr->Track(1)->setGain(0.3f);
    arr->Track(2)->setPan(-0.5f);
    add(counted(10));
    player->setSpeed(3, 2.0f);
    player->setSpeedIndex(3);
    for (int method : {0, 1}) {
        RealtimeEngine::setPlayFasterMethod(method);
        add(counted(20));
        player->setSpeedIndex(1);
        add(counted(5));
        player->setSpeedIndex(3);
    }
    player->setTimeStretch(nullptr);
    RealtimeEngine::setPlayFasterMethod(0);
    add(counted(20)); // skipping
    player->setSpeedIndex(1);
    preview->setOuterRange(0, 30000);
    ASSERT_EQ(preview->start(), 0);
    add(counted(10));
    preview->requestStop();
    player->requestStop();
    add(counted(5));
    EXPECT_TRUE(player->isStopped());
    EXPECT_EQ(total.allocations, 0u);
    EXPECT_EQ(total.frees, 0u);
    EXPECT_EQ(total.lockWaits, 0u);
    EXPECT_EQ(total.blockingCalls, 0u);
    EXPECT_EQ(total.voluntarySwitches, 0);
}

TEST_F(PlayerProbe, AStretchedSpeedSweepOverARateChangeAndMonoAndStereoNeitherAllocatesNorWaits)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    // Given a stretching player on a looped arrangement
    const QString file = rampFile("r.wav", 60000);
    open(256);
    device->setAfterCallback(nullptr, nullptr);
    player->setArrangement(arrangementOf(file, 2));
    SoundTouchTimeStretch stretch;
    player->setTimeStretch(&stretch);
    RealtimeEngine::setPlayFasterMethod(0);
    player->setInnerRange(0, 60000);
    player->setOuterRange(0, 60000);
    player->setLoopMode(3);
    const int savedRate = Globals::AudioConfig().sampleRate();
    rtprobe::Counts total;
    int blocks = 0;
    // When the speed sweeps from 0.5 to 2.0 at each rate and mix width, the stream set up
    // anew (on this side) between them
    struct Setup {
        int rate;
        int mixChannels;
    };
    for (const Setup s : {Setup{48000, 2}, Setup{44100, 2}, Setup{44100, 1}, Setup{48000, 1}, Setup{48000, 2}}) {
        SCOPED_TRACE(s.rate);
        SCOPED_TRACE(s.mixChannels);
        player->requestStop();
        counted(4);
        Globals::AudioConfig().setSampleRate(s.rate);
        AudioDeviceConfig c = base->DeviceConfig();
        c.sampleRate = s.rate;
        c.mixChannels = s.mixChannels;
        ASSERT_EQ(base->setDeviceConfig(c), 0);
        device->setAfterCallback(nullptr, nullptr);
        ASSERT_EQ(player->start(), 0);
        for (float speed = 0.5f; speed <= 2.0f + 1e-6f; speed += 0.25f) {
            player->setSpeed(3, speed);
            player->setSpeedIndex(3);
            total += counted(12);
            blocks += 12;
        }
    }
    player->requestStop();
    counted(4);
    player->setTimeStretch(nullptr);
    Globals::AudioConfig().setSampleRate(savedRate);
    // Then no callback allocated, freed or waited
    EXPECT_EQ(blocks, 5 * 7 * 12);
    EXPECT_EQ(total.allocations, 0u);
    EXPECT_EQ(total.frees, 0u);
    EXPECT_EQ(total.lockWaits, 0u);
    EXPECT_EQ(total.blockingCalls, 0u);
    EXPECT_EQ(total.voluntarySwitches, 0);
}
