// Playing faster: the speed table, and what resampling, stretching and block skipping do
// to a 1 kHz sine and to the locator; leaving the speed again; the speed off while recording.

#include "PlayerFixture.h"

#include "support/FftPeak.h"

#include "engine/device/EngineState.h"
#include "file/SoundTouchTimeStretch.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace playertest;

namespace {

class Speed : public PlayerFixture {
protected:
    void TearDown() override
    {
        // The method is static and shared by all players, so a test that chose resampling would
        // otherwise change the tests after it.
        RealtimeEngine::setPlayFasterMethod(0);
        PlayerFixture::TearDown();
    }
    // A 16-bit mono sine at 48000 Hz with amplitude 0.5 that starts at phase 0. Tests can
    // therefore compute the expected sample at a frame n as 0.5 * sin(2 pi * 1000 * n / 48000).
    // The default of 8 seconds matches the range that run plays.
    QString sine(const QString &name, int seconds = 8)
    {
        const QString p = dir.file(name);
        const auto r = rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", p, "synth",
                                           QString::number(seconds), "sine", "1000", "vol", "0.5"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    // Plays file from 0 at entry 3 = factor for blocks blocks after warm blocks; the
    // output of the measured blocks, and the source frames they consumed.
    Block run(const QString &file, int method, float factor, int warm, int blocks, int64_t *consumed,
              TimeStretchInterface *stretch = nullptr)
    {
        // Method, stretcher and speed are all set before play, so the very first block already
        // runs at the factor. The stretcher is not detached at the end; a caller passing a local
        // one must do that before it goes out of scope.
        RealtimeEngine::setPlayFasterMethod(method);
        player->setArrangement(arrangementOf(file, 1));
        if (stretch)
            player->setTimeStretch(stretch);
        EXPECT_EQ(player->setSpeed(3, factor), 0);
        EXPECT_EQ(player->setSpeedIndex(3), 0);
        play(player, 48000 * 8);
        pumpMany(warm);
        // Measured from after the warm blocks, which keeps the start fade and the filling of the
        // resampler or stretcher out of both the output and the count of source frames.
        const LocatorPos from = player->locator();
        Block b = pumpMany(blocks);
        *consumed = player->locator() - from;
        return b;
    }
};

} // namespace

TEST_F(Speed, TheTable)
{
    open(512);
    // Entry 1 is fixed at normal speed: setting it returns 0 but has no effect.
    EXPECT_EQ(player->setSpeed(1, 2.0f), 0);
    EXPECT_EQ(player->Speed(1), 1.0f);
    EXPECT_EQ(player->setSpeed(3, 0.05f), -971);
    EXPECT_EQ(player->setSpeed(3, 4.5f), -971);
    EXPECT_EQ(player->setSpeed(5, 2.0f), -971);
    EXPECT_EQ(player->setSpeedIndex(5), -971);
    // Index 0 is not an entry of its own. Speed and setSpeed take it as the current entry, as
    // shown below with entry 4, but it cannot be selected.
    EXPECT_EQ(player->setSpeedIndex(0), -971);
    EXPECT_EQ(player->Speed(5), -1.0f);
    EXPECT_EQ(player->Speed(2), 1.5f);
    EXPECT_EQ(player->Speed(4), 2.5f);
    ASSERT_EQ(player->setSpeedIndex(4), 0);
    EXPECT_EQ(player->Speed(0), 2.5f);
    ASSERT_EQ(player->setSpeed(0, 3.0f), 0);
    EXPECT_EQ(player->Speed(4), 3.0f);
}

TEST_F(Speed, NormalWithinAThousandth)
{
    const QString file = rampFile("r.wav", 30000);
    struct Case {
        float factor;
        bool normal;
    };
    // Within a thousandth of 1 the speed counts as normal and the source passes bit for bit; 1.001
    // already goes through the resampler.
    for (const Case c : {Case{1.0005f, true}, Case{1.001f, false}}) {
        open(512);
        int64_t consumed = 0;
        const Block b = run(file, 1, c.factor, 2, 8, &consumed);
        if (c.normal) {
            EXPECT_EQ(consumed, 8 * 512);
            // Two warm blocks put the first measured frame at 1024, so index 100 is source frame
            // 1124.
            EXPECT_EQ(b[0][100], ramp(2 * 512 + 100));
        } else {
            // Through the resampler: its interpolation stands a few frames behind.
            EXPECT_NE(b[0][100], ramp(2 * 512 + 100));
            EXPECT_NEAR(b[0][100], ramp(2 * 512 + 100), 16.0f / 32768.0f);
        }
        // The engine is torn down so that the next case opens a fresh one, with no position or
        // speed left over.
        base.reset();
    }
}

TEST_F(Speed, ResamplingDoublesPitchAndConsumesTwoBlocks)
{
    const QString file = sine("s.wav");
    open(512);
    int64_t consumed = 0;
    const Block b = run(file, 1, 2.0f, 4, 16, &consumed);
    // 16 output blocks at factor 2 take 16384 source frames, give or take one block because the
    // resampler reads ahead.
    EXPECT_NEAR(double(consumed), 2.0 * 16 * 512, 512.0);
    // 16 * 512 = 8192 is exactly the measured output. Reading twice as fast turns 1000 Hz into
    // 2000 Hz.
    const double f = rmtest::peakFrequency(b[0].data(), 8192, 48000);
    EXPECT_NEAR(f, 2000.0, 20.0);
}

TEST_F(Speed, StretchingKeepsPitchAndConsumesTwice)
{
    const QString file = sine("s.wav");
    open(512);
    SoundTouchTimeStretch stretch;
    int64_t consumed = 0;
    const Block b = run(file, 0, 2.0f, 8, 48, &consumed, &stretch);
    // The ratio may be off by 2 percent, since a stretcher takes its source in portions that do
    // not line up with the blocks.
    EXPECT_NEAR(double(consumed) / (48 * 512), 2.0, 0.04);
    const double f = rmtest::peakFrequency(b[0].data(), 16384, 48000);
    EXPECT_NEAR(f, 1000.0, 10.0);

    // Back to entry 1: one block crossfades out of the stretcher over its last 256 frames,
    // then the source plays as it is. No frame of the switch jumps further than the
    // 1 kHz sine of amplitude 0.5 moves in a frame (0.065), and the block ends on the source.
    ASSERT_EQ(player->setSpeedIndex(1), 0);
    const LocatorPos from = player->locator();
    const Block t = pump();
    // Starting from the last stretched sample includes the seam between the two blocks in the
    // search for jumps.
    float previous = b[0].back();
    float jump = 0.0f;
    for (float v : t[0]) {
        jump = std::max(jump, std::fabs(v - previous));
        previous = v;
    }
    EXPECT_LT(jump, 0.08f);
    EXPECT_NEAR(t[0][511], 0.5f * float(std::sin(2 * M_PI * 1000.0 * (from + 511) / 48000.0)), 0.01);
    const LocatorPos at = player->locator();
    const Block normal = pump();
    EXPECT_EQ(player->locator(), at + 512);
    const float expected = 0.5f * float(std::sin(2 * M_PI * 1000.0 * (at + 300) / 48000.0));
    EXPECT_NEAR(normal[0][300], expected, 2e-4);
    // stretch is a local and is destroyed before TearDown runs, so the player must release it
    // here.
    player->setTimeStretch(nullptr);
}

TEST_F(Speed, AFourChannelMixUsesASecondStretcher)
{
    open(512, 4, 4);
    SoundTouchTimeStretch stretch;
    // One stretcher serves a pair of channels. The one passed in takes the first pair, and the
    // player provides the second by itself for channels 2 and 3.
    ASSERT_EQ(player->setTimeStretch(&stretch), 0);
    EXPECT_EQ(player->stretcherCount(), 2);
    EXPECT_EQ(player->timeStretcher(0), &stretch);
    ASSERT_NE(player->timeStretcher(1), nullptr);
    EXPECT_EQ(player->timeStretcher(2), nullptr);
    const QString file = sine("s.wav", 4);
    player->setArrangement(arrangementOf(file, 1));
    player->setSpeed(3, 2.0f);
    player->setSpeedIndex(3);
    play(player, 48000 * 4);
    pumpMany(8);
    // The second stretcher must follow the speed too, or the channel pairs would drift apart. Its
    // tempo is read after pumping, when the callback has worked at entry 3.
    EXPECT_EQ(static_cast<SoundTouchTimeStretch *>(player->timeStretcher(1))->tempo(), 2.0);
    player->setTimeStretch(nullptr);
    EXPECT_EQ(player->stretcherCount(), 0);
}

TEST_F(Speed, SkippingCrossfadesPairsOfBlocks)
{
    const QString file = rampFile("r.wav", 30000);
    struct Case {
        int entry;
        int64_t consumed; // over 6 blocks
    };
    // Without a stretcher, method 0 skips whole blocks. Entry 3 takes 2 source blocks per output
    // block, 12 over six; entry 4, whose factor is 2.5, takes 3, so 18 and not 15.
    for (const Case c : {Case{3, 12 * 512}, Case{4, 18 * 512}}) {
        open(512);
        RealtimeEngine::setPlayFasterMethod(0);
        player->setArrangement(arrangementOf(file, 1));
        player->setSpeedIndex(c.entry);
        play(player, 30000);
        pumpMany(2);
        const LocatorPos from = player->locator();
        pumpMany(6);
        EXPECT_EQ(player->locator() - from, c.consumed) << c.entry;
        base.reset();
    }
    // Entry 2: every third block (by locator) plays as it is, the others skip one.
    open(512);
    player->setArrangement(arrangementOf(file, 1));
    player->setSpeedIndex(2);
    play(player, 30000);
    std::vector<int> steps;
    for (int i = 0; i < 9; ++i) {
        const LocatorPos before = player->locator();
        pump();
        // Each step is the number of source blocks one output block used up. If blocks 0, 3 and 6
        // play as they are, the steps run 1, 2, 1, 2, about 1.5 on average. The bounds below leave
        // open where the pattern begins.
        steps.push_back((player->locator() - before) / 512);
    }
    int ones = 0, twos = 0;
    for (int s : steps) {
        ones += s == 1;
        twos += s == 2;
    }
    EXPECT_EQ(ones + twos, 9);
    EXPECT_GE(ones, 2);
    EXPECT_GE(twos, 4);
}

TEST_F(Speed, NothingOfItWhileRecording)
{
    const QString file = rampFile("r.wav", 30000);
    open(512);
    RealtimeEngine::setPlayFasterMethod(1);
    player->setArrangement(arrangementOf(file, 1));
    player->setSpeed(3, 2.0f);
    player->setSpeedIndex(3);
    // Recording is switched on before play, with entry 3 at factor 2 still selected. The player
    // must then ignore the speed: four blocks advance by four blocks, and the samples equal the
    // source exactly.
    player->startRecord(RecordTracks);
    play(player, 30000);
    pumpMany(2);
    const LocatorPos from = player->locator();
    const Block b = pumpMany(4);
    EXPECT_EQ(player->locator() - from, 4 * 512);
    EXPECT_EQ(b[0][1000], ramp(from + 1000));
    player->startRecord(0);
}
