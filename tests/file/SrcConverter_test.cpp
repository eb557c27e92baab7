// The block loop of rate conversion on in-memory signals: exact output counts, the
// per-step limit when downsampling, factors out of range, cancelling, short writes.

#include "basic/resultcodes.h"
#include "file/SrcConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Feeds convertStream from vectors instead of files, so the block loop can be checked frame by
// frame. convert() wraps a MemSignal in the read, write and progress callbacks of an SrcStream,
// runs the conversion and returns an Outcome with the frames written, the result code, the stage
// reached and the step statistics. The tests vary the factor, the cancel point and the number of
// frames the sink accepts. The callbacks refer to convert()'s own locals, so they must not be used
// after it returns.
struct MemSignal {
    int channels;
    std::vector<std::vector<float>> data;
};

MemSignal sine(int channels, int frames, double freq, double rate, double amp = 0.5)
{
    MemSignal s{channels, std::vector<std::vector<float>>(channels, std::vector<float>(frames))};
    // The channel number is added to the phase in radians, so channels carry different samples at
    // the same level and frequency.
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
            s.data[c][k] = float(amp * std::sin(2 * M_PI * freq * k / rate + c));
    return s;
}

// Covers the frames from `from` up to but not including `to`. The range must not be empty, since
// the sum is divided by its length.
double rms(const std::vector<float> &v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t k = from; k < to; ++k)
        sum += double(v[k]) * v[k];
    return std::sqrt(sum / double(to - from));
}

struct Outcome {
    int rc = 0;
    // Written by convertStream through a reference; it names the step at which a failed conversion
    // stopped.
    SrcStage stage = SrcStage::None;
    MemSignal out;
    // The largest count offered to the sink, taken before writeLimit shortens it.
    int largestStep = 0;
    int progressCalls = 0;
};

// writeLimit: frames the sink takes before it starts taking fewer (a full disk).
Outcome convert(const MemSignal &in, double factor, int cancelAfter = -1, int writeLimit = -1)
{
    Outcome run;
    run.out = MemSignal{in.channels, std::vector<std::vector<float>>(in.channels)};
    SrcStream io;
    const int len = int(in.data[0].size());
    io.read = [&](int first, int count, float *const *dst) {
        // A request that runs past the end is cut to what is left: 4096 frames asked at 0 of a
        // 4095-frame signal give 4095.
        const int n = std::min(count, len - first);
        for (int c = 0; c < in.channels; ++c)
            std::copy_n(in.data[c].begin() + first, n, dst[c]);
        return n;
    };
    io.write = [&](int first, int count, const float *const *src) {
        EXPECT_EQ(first, int(run.out.data[0].size())) << "writes must be contiguous";
        run.largestStep = std::max(run.largestStep, count);
        int n = count;
        // With a limit of 10000, a write of 2000 frames at 9000 takes 1000, and one starting at
        // 10000 or later takes none.
        if (writeLimit >= 0)
            n = std::clamp(writeLimit - first, 0, count);
        for (int c = 0; c < in.channels; ++c)
            run.out.data[c].insert(run.out.data[c].end(), src[c], src[c] + n);
        return n;
    };
    // Answers false on call number cancelAfter. The count starts at 1, so the default of -1 is not
    // met.
    io.progress = [&](int) { return ++run.progressCalls != cancelAfter; };
    run.rc = convertStream(factor, in.channels, len, io, run.stage);
    return run;
}

TEST(SrcConvert, OutputLengthIsExactlyLengthTimesFactor)
{
    struct Case {
        int from, to, channels, frames;
    };
    const Case cases[] = {
        {44100, 48000, 2, 44100}, // one second becomes exactly one second
        {48000, 44100, 2, 48000},
        {48000, 8000, 1, 48000},
        {22050, 96000, 1, 10000},
        {44100, 48000, 2, 4095}, // shorter than one block
        {44100, 48000, 6, 100000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << "->" << k.to << " ch=" << k.channels << " n=" << k.frames);
        const double f = double(k.to) / k.from;
        const Outcome run = convert(sine(k.channels, k.frames, 1000, k.from), f);
        ASSERT_EQ(run.rc, 0);
        // The fraction is dropped: 4095 frames from 44100 to 48000 make 4457.14, so 4457 are
        // expected.
        const size_t expected = size_t(double(k.frames) * f);
        for (int c = 0; c < k.channels; ++c)
            EXPECT_EQ(run.out.data[c].size(), expected);
    }
}

TEST(SrcConvert, KeepsLevelAndFrequencyUpToTheLastFrame)
{
    const MemSignal in = sine(2, 44100, 1000, 44100);
    const Outcome run = convert(in, 48000.0 / 44100.0);
    ASSERT_EQ(run.rc, 0);
    const double inRms = rms(in.data[0], 0, in.data[0].size());
    const std::vector<float> &o = run.out.data[0];
    // The filter's settling at both ends is a few hundred frames; the level in between and
    // in the last tenth (where a lost tail would show as silence) stays the input's.
    const double db = 20 * std::log10(rms(o, 1000, o.size() - 1000) / inRms);
    EXPECT_NEAR(db, 0.0, 0.1);
    // Measures the last 4800 frames without the final 200, where the filter is still settling.
    const double tailDb = 20 * std::log10(rms(o, o.size() - 4800, o.size() - 200) / inRms);
    EXPECT_NEAR(tailDb, 0.0, 0.1);

    // Frequency: zero crossings over the middle give 1000 Hz at the new rate.
    int crossings = 0;
    for (size_t k = 4801; k < 43200; ++k)
        crossings += (o[k - 1] < 0) != (o[k] < 0);
    // The 38399 steps counted last about 0.8 s at 48000, so 1000 Hz gives some 1600 crossings;
    // dividing by twice the duration returns the frequency.
    EXPECT_NEAR(crossings / (2.0 * (43200 - 4801) / 48000.0), 1000.0, 2.0);
}

TEST(SrcConvert, DownsamplingLimitsEachStep)
{
    // 8000/48000 * 4096 - 10 = 672.67: no step may write more than 672 frames.
    const Outcome run = convert(sine(1, 48000 * 3, 440, 48000), 8000.0 / 48000.0);
    ASSERT_EQ(run.rc, 0);
    EXPECT_LE(run.largestStep, 672);
    // The lower bound keeps the test meaningful: tiny steps would satisfy the upper one without
    // coming near the limit.
    EXPECT_GT(run.largestStep, 600);
    EXPECT_EQ(run.out.data[0].size(), 24000u);
}

TEST(SrcConvert, UnusableFactorsFailBeforeWriting)
{
    // Zero, a negative value, factors outside 1/256 to 256, and values that are not finite. NAN
    // needs its own case because every ordering comparison with it is false, so a plain "too small
    // or too large" test would let it through.
    const double factors[] = {0.0, -1.0, 1.0 / 300, 1.0 / 1000, 300.0, NAN, INFINITY};
    for (double f : factors) {
        SCOPED_TRACE(f);
        const Outcome run = convert(sine(1, 1000, 440, 48000), f);
        EXPECT_EQ(run.rc, rc::INVALID_ARGUMENT);
        EXPECT_EQ(run.stage, SrcStage::Setup);
        EXPECT_TRUE(run.out.data[0].empty());
    }
}

TEST(SrcConvert, CancelAndShortWriteStopWithTheirCodes)
{
    const MemSignal in = sine(2, 44100 * 2, 440, 44100);
    const Outcome cancelled = convert(in, 48000.0 / 44100.0, /*cancelAfter*/ 3);
    EXPECT_EQ(cancelled.rc, rc::COPY_CANCELLED);
    EXPECT_EQ(cancelled.stage, SrcStage::Cancel);
    // The count stops at the refused call, so progress is not asked again after a cancel.
    EXPECT_EQ(cancelled.progressCalls, 3);

    // Two seconds become 96000 frames, so a sink that stops at 10000 is certain to take fewer than
    // offered.
    const Outcome full = convert(in, 48000.0 / 44100.0, -1, /*writeLimit*/ 10000);
    EXPECT_EQ(full.rc, rc::COPY_WRITE);
    EXPECT_EQ(full.stage, SrcStage::Write);
}

TEST(SrcConvert, EmptySourceWritesNothing)
{
    // One channel holding no frames, because convert() reads the length from channel 0. An empty
    // source counts as success, not as an invalid argument.
    const Outcome run = convert(MemSignal{1, {std::vector<float>(0)}}, 2.0);
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(run.out.data[0].empty());
}

} // namespace
