// Peak meters: what a user sees on the level displays. Checked against the default
// configuration (48000 Hz, -26.67 dB per second decay, 3 s hold).

#include "engine/level/VUMeter.h"

#include "basic/Globals.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Feeds made-up samples to peak meters and checks the level, hold and maximum they report. A
// single meter takes samples through process, or a bare frame count through skip, and gives its
// three values in reading; a bank takes a SampleBuffer with an offset and a count, and hands its
// readings out through levels. SetUp fixes the sample rate in the global audio configuration
// before a test makes its meters, because the tests count time in frames: 48000 frames are one
// second of decay or hold.
class VUMeterTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::AudioConfig().setSampleRate(48000); }

    // A 1000 Hz sine of amplitude a whose last sample is a crest.
    static std::vector<float> sine(float a, int periods)
    {
        // One period is 48 samples at this rate, and the 13 more put the last index a quarter
        // period further on. With 100 periods that is index 4812, where the sine is sin(2 pi *
        // 100.25) = 1.
        std::vector<float> s(std::size_t(48 * periods + 13));
        for (std::size_t n = 0; n < s.size(); ++n)
            s[n] = a * float(std::sin(2.0 * M_PI * 1000.0 * double(n) / 48000.0));
        return s;
    }
    static std::vector<float> silence(int n) { return std::vector<float>(std::size_t(n), 0.0f); }
    static double db(double ratio) { return 20.0 * std::log10(ratio); }
};

} // namespace

TEST_F(VUMeterTest, SineReadsItsAmplitudeThenDecaysAndHolds)
{
    VUMeter m;
    const auto s = sine(0.5f, 100);
    m.process(s.data(), int(s.size()));
    // Exact equality holds because the crest is the last sample, so no decay has run since.
    EXPECT_EQ(m.reading(), (LevelInfo{0.5, 0.5, 0.5}));

    // One second of silence: -26.67 dB, the hold still up (it lasts 3 s).
    const auto quiet = silence(48000);
    m.process(quiet.data(), int(quiet.size()));
    // -80 / 3 dB is a ratio of about 0.046, which leaves the level near 0.023.
    EXPECT_NEAR(db(m.reading().level / 0.5), -80.0 / 3.0, 0.1);
    EXPECT_EQ(m.reading().hold, 0.5);
    EXPECT_EQ(m.reading().maximum, 0.5);

    // The hold falls back to the level exactly 3 s after the crest.
    const auto rest = silence(144000 - 48000 - 1);
    // 3 s are 144000 frames. After the 48000 silent ones above, these 95999 bring the count to
    // 143999, so the single sample that follows is the one that ends the hold.
    m.process(rest.data(), int(rest.size()));
    EXPECT_EQ(m.reading().hold, 0.5);
    const float one = 0.0f;
    m.process(&one, 1);
    // The hold drops to the level, not to zero: 80 dB below 0.5 is about 0.00005.
    EXPECT_EQ(m.reading().hold, m.reading().level);
    EXPECT_LT(m.reading().hold, 0.5);
    EXPECT_EQ(m.reading().maximum, 0.5);
}

TEST_F(VUMeterTest, SkipDecaysLikeSilence)
{
    VUMeter a, b;
    const auto s = sine(0.5f, 10);
    a.process(s.data(), int(s.size()));
    b.process(s.data(), int(s.size()));
    const auto quiet = silence(48000);
    a.process(quiet.data(), int(quiet.size()));
    b.skip(48000);
    // The tolerance leaves room for different rounding between 48000 samples and one skip.
    EXPECT_NEAR(a.reading().level, b.reading().level, 1e-9);
    EXPECT_NEAR(db(b.reading().level / 0.5), -80.0 / 3.0, 0.1);
    EXPECT_EQ(b.reading().maximum, 0.5);
    // A negative exponent gives the reciprocal: 0.5 to the power -2 is 1 / 0.25 = 4.
    EXPECT_DOUBLE_EQ(decayPower(0.5, -2), 4.0);
    EXPECT_DOUBLE_EQ(decayPower(0.5, 10), std::pow(0.5, 10));
}

TEST_F(VUMeterTest, TinyLevelsReadZero)
{
    VUMeter m;
    const std::vector<float> tiny(64, 1e-11f);
    m.process(tiny.data(), int(tiny.size()));
    EXPECT_EQ(m.reading().level, 0.0);

    VUMeter d;
    const float loud = 1.0f;
    d.process(&loud, 1);
    // 60 s take off 1600 dB, a ratio of 1e-80. That is tiny but not zero, so the exact 0.0
    // expected below needs a cut-off, not just decay.
    d.skip(48000 * 60); // a minute at -26.67 dB/s is far below 1e-10
    EXPECT_EQ(d.reading().level, 0.0);
    EXPECT_EQ(d.reading().maximum, 1.0);
}

TEST_F(VUMeterTest, NotANumberOrInfinitySetsEverythingToFullScale)
{
    struct Case {
        const char *what;
        float bad;
    };
    for (const Case &c : {Case{"NaN", std::numeric_limits<float>::quiet_NaN()},
                          Case{"infinity", std::numeric_limits<float>::infinity()},
                          Case{"minus infinity", -std::numeric_limits<float>::infinity()}}) {
        VUMeter m;
        std::vector<float> block(256, 0.25f);
        // 155 ordinary samples follow the bad one, and the level must still read exactly 1.0 after
        // them. NaN needs its own case because a comparison such as x > peak is false for it.
        block[100] = c.bad;
        m.process(block.data(), int(block.size()));
        EXPECT_EQ(m.reading(), (LevelInfo{1.0, 1.0, 1.0})) << c.what;
    }
}

TEST_F(VUMeterTest, ResetMarginsBringsHoldAndMaximumToTheLevel)
{
    VUMeter m;
    const float loud = 0.9f;
    m.process(&loud, 1);
    // Half a second takes off 13.3 dB, so the level is near 0.19 while the 3 s hold is still
    // running. Hold and maximum therefore differ from the level until the reset.
    m.skip(24000);
    m.resetMargins();
    const LevelInfo r = m.reading();
    EXPECT_LT(r.level, 0.9);
    EXPECT_EQ(r.hold, r.level);
    EXPECT_EQ(r.maximum, r.level);
}

TEST_F(VUMeterTest, MetersBeyondTheBufferDecay)
{
    VUMeters meters(4);
    ASSERT_EQ(meters.resize(4), 0);
    SampleBuffer four(4, 64);
    for (int c = 0; c < 4; ++c)
        four.channel(c)[10] = 0.1f * float(c + 1);
    meters.process(four, 0, 64);
    LevelInfos l;
    meters.levels(l);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(l[3].maximum, 0.4, 1e-7);

    SampleBuffer two(2, 4800);
    // The peak sits on the last frame, so meters 0 and 1 read it undecayed. Meters 2 and 3 have no
    // channel in this buffer and must decay over the same 4800 frames.
    for (int c = 0; c < 2; ++c)
        two.channel(c)[4799] = 0.8f;
    meters.process(two, 0, 4800);
    meters.levels(l);
    EXPECT_NEAR(l[0].level, 0.8, 1e-7);
    EXPECT_NEAR(l[1].level, 0.8, 1e-7);
    // -2.67 dB is a factor of about 0.74, so 0.3 falls to about 0.22, well under the limit of
    // 0.27.
    EXPECT_LT(l[2].level, 0.3 * 0.9); // 0.1 s of decay is -2.67 dB
    EXPECT_LT(l[3].level, 0.4 * 0.9);
    EXPECT_NEAR(l[3].maximum, 0.4, 1e-7);
}

// The meters of a buffer's channels are measured side by side; each must read exactly what a
// meter fed with its own channel alone reads, block after block, whatever the others carry.
TEST_F(VUMeterTest, EachChannelOfABufferReadsAsItsOwnMeterAlone)
{
    // Only channel 2 carries the NaN, in one sample of the third block; its neighbours must not be
    // drawn to full scale with it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One signal per channel: sample n of block b.
    const std::vector<std::function<float(int, int)>> waves = {
        [](int b, int n) { return 0.7f * float(std::sin(0.05 * double(b * 512 + n))); },
        [](int b, int n) { return b == 1 && n > 100 ? 0.0f : -0.3f + 0.001f * float(n % 200); },
        [nan](int b, int n) { return b == 2 && n == 7 ? nan : 0.2f; },
        [](int b, int) { return b == 0 ? 0.9f : 0.0f; },
        [](int, int n) { return n % 97 == 0 ? 0.5f : 0.01f; },
    };
    // Running one to five channels covers odd and even counts, so a channel left over from a group
    // measured together is checked too.
    for (int channels = 1; channels <= int(waves.size()); ++channels) {
        SCOPED_TRACE(channels);
        VUMeters together(channels);
        ASSERT_EQ(together.resize(channels), 0);
        const auto alone = std::make_unique<VUMeter[]>(std::size_t(channels));
        // Both sets of meters outlive the blocks, so decay and hold carry over from one block to
        // the next.
        for (int b = 0; b < 4; ++b) {
            SampleBuffer buffer(channels, 512);
            for (int c = 0; c < channels; ++c)
                for (int n = 0; n < 512; ++n)
                    buffer.channel(c)[n] = waves[std::size_t(c)](b, n);
            together.process(buffer, 0, 512);
            for (int c = 0; c < channels; ++c)
                alone[std::size_t(c)].process(buffer.channel(c), 512);
            LevelInfos read;
            together.levels(read);
            ASSERT_EQ(read.size(), std::size_t(channels));
            for (int c = 0; c < channels; ++c) {
                const LevelInfo own = alone[std::size_t(c)].reading();
                // No tolerance here: measuring side by side must round exactly as the single meter
                // does. A NaN reading would fail as well, since NaN equals nothing.
                EXPECT_EQ(read[std::size_t(c)].level, own.level) << "channel " << c << ", block " << b;
                EXPECT_EQ(read[std::size_t(c)].hold, own.hold) << "channel " << c << ", block " << b;
                EXPECT_EQ(read[std::size_t(c)].maximum, own.maximum) << "channel " << c << ", block " << b;
            }
        }
    }
}

TEST_F(VUMeterTest, ResizeNeverGoesBeyondTheCapacityAndRestartsMetersAtZero)
{
    VUMeters meters(2);
    EXPECT_EQ(meters.resize(3), -971);
    EXPECT_EQ(meters.count(), 2);
    SampleBuffer b(2, 8);
    b.channel(1)[0] = 0.5f;
    meters.process(b, 0, 8);
    // Shrinking drops the second meter, which had seen 0.5. Growing again must start it afresh
    // instead of showing the old peak.
    meters.resize(1);
    meters.resize(2);
    LevelInfos l;
    meters.levels(l);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], LevelInfo());
}
