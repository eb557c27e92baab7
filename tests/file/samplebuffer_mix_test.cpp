// The buffer operations a clip mixes with: mixing with the mono rule, scaling, spreading
// channel 0 and the peak; every range is clipped to the buffers.

#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

SampleBuffer filled(int channels, int frames, float base)
{
    SampleBuffer b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.channel(c)[i] = base * float(c + 1) + float(i);
    return b;
}

std::vector<float> frames(const SampleBuffer &b, int channel)
{
    return std::vector<float>(b.channel(channel), b.channel(channel) + b.Length());
}

TEST(SampleBufferMix, ChannelRulesAndRanges)
{
    struct Case {
        const char *what;
        int dstChannels, srcChannels;
        int32_t dstOffset, srcOffset, count;
        float gain;
        std::vector<float> ch0, ch1;
    };
    // dst: channel c holds 100 (c + 1) + i over 4 frames; src: 10 (c + 1) + i.
    const std::vector<Case> cases = {
        {"stereo into stereo", 2, 2, 1, 0, 2, 0.5f, {100, 106, 107.5f, 103}, {200, 211, 212.5f, 203}},
        {"mono into stereo feeds both", 2, 1, 0, 2, 2, 1.0f, {112, 114, 102, 103}, {212, 214, 202, 203}},
        {"stereo into mono takes the first", 1, 2, 0, 0, 1, 1.0f, {110, 101, 102, 103}, {}},
        {"gain 0 leaves it", 2, 2, 0, 0, 4, 0.0f, {100, 101, 102, 103}, {200, 201, 202, 203}},
        {"clipped to the end", 2, 2, 3, 0, 10, 1.0f, {100, 101, 102, 113}, {200, 201, 202, 223}},
    };
    for (const Case &c : cases) {
        SampleBuffer dst = filled(c.dstChannels, 4, 100);
        const SampleBuffer src = filled(c.srcChannels, 4, 10);
        dst.mixFrom(c.dstOffset, src, c.srcOffset, c.count, c.gain);
        EXPECT_EQ(frames(dst, 0), c.ch0) << c.what;
        if (c.dstChannels > 1)
            EXPECT_EQ(frames(dst, 1), c.ch1) << c.what;
    }
}

TEST(SampleBufferMix, ScaleSpreadAndPeak)
{
    SampleBuffer b = filled(3, 4, 100);
    b.scale(1, 2, 0.5f);
    EXPECT_EQ(frames(b, 0), (std::vector<float>{100, 50.5f, 51, 103}));
    EXPECT_EQ(frames(b, 2), (std::vector<float>{300, 150.5f, 151, 303}));
    b.scale(3, 100, 0.0f);
    EXPECT_EQ(b.channel(1)[3], 0.0f);

    b.copyFirstChannel(2, 0, 2);
    EXPECT_EQ(frames(b, 2), (std::vector<float>{100, 50.5f, 151, 0}));
    EXPECT_EQ(b.channel(1)[0], 200.0f); // below from: untouched
    b.copyFirstChannel(0, 2, 5);        // channel 0 never copies onto itself
    EXPECT_EQ(frames(b, 1), (std::vector<float>{200, 100.5f, 51, 0}));

    b.channel(2)[1] = -500.0f;
    EXPECT_EQ(b.peak(0, 4), 500.0f);
    EXPECT_EQ(b.peak(2, 2), 51.0f);
    EXPECT_EQ(b.peak(4, 2), 0.0f);
    EXPECT_EQ(SampleBuffer().peak(0, 10), 0.0f);
}

// The peak of every length around the eight-sample steps, with the loudest sample at each
// place, negative, beside a NaN, or infinite, and a start that is already louder.
TEST(SampleBufferMix, AbsolutePeakFindsTheLoudestSampleWherever)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(absolutePeak(nullptr, 0), 0.0f);
    EXPECT_EQ(absolutePeak(nullptr, 0, 0.25f), 0.25f);
    for (int count = 1; count <= 19; ++count)
        for (int at = 0; at < count; ++at) {
            std::vector<float> x(std::size_t(count), 0.0f);
            for (int i = 0; i < count; ++i)
                x[std::size_t(i)] = 0.01f * float(i % 5);
            x[std::size_t(at)] = -0.9f;
            EXPECT_EQ(absolutePeak(x.data(), count), 0.9f) << count << " samples, loudest at " << at;
            EXPECT_EQ(absolutePeak(x.data(), count, 1.5f), 1.5f) << count << " samples";
            x[std::size_t((at + 1) % count)] = nan;
            if (count > 1)
                EXPECT_EQ(absolutePeak(x.data(), count), 0.9f) << count << " samples, a NaN beside " << at;
            x[std::size_t(at)] = -inf;
            EXPECT_EQ(absolutePeak(x.data(), count), inf) << count << " samples, -inf at " << at;
        }
}

} // namespace
