// Rate conversion in stretches on several threads against the one-converter loop: the
// same frames (within one 16-bit step), the callbacks in the loop's order on the calling
// thread, and cancelling, failing reads and writes, and early ends on the way.

#include "basic/resultcodes.h"
#include "file/SrcConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using Channels = std::vector<std::vector<float>>;

// A sweep of sines with a little noise, so that every stretch boundary sees a different
// phase and level.
Channels signal(int channels, int frames, double rate)
{
    Channels s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.0f));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k) {
            const double t = k / rate;
            s[c][k] = float(0.4 * std::sin(2 * M_PI * (300 + 40 * c) * t + 900 * t * t / 10)
                            + 0.3 * std::sin(2 * M_PI * 5000 * t)) + noise(rng);
        }
    return s;
}

struct Result {
    int rc = 0;
    SrcStage stage = SrcStage::None;
    Channels out;
    std::vector<int> progress;
    bool wrongThread = false;
};

struct Options {
    int threads = 1;
    int chunkFrames = 0;
    bool floatSamples = false;
    int cancelAfter = -1;   // progress call that answers false
    int writeLimit = -1;    // frames the sink takes before it takes fewer
    int failReadAt = -1;    // a read that starts at or beyond this frame fails
    int sourceEndsAt = -1;  // reads deliver nothing from here on (a source shorter than said)
};

Result convert(const Channels &in, double factor, const Options &o)
{
    Result run;
    const int channels = int(in.size());
    const int len = int(in[0].size());
    const int readable = o.sourceEndsAt >= 0 ? o.sourceEndsAt : len;
    run.out.assign(size_t(channels), {});
    const std::thread::id caller = std::this_thread::get_id();
    SrcStream io;
    io.read = [&](int first, int count, float *const *dst) {
        run.wrongThread |= std::this_thread::get_id() != caller;
        if (o.failReadAt >= 0 && first + count > o.failReadAt)
            return -1;
        const int n = std::clamp(readable - first, 0, count);
        for (int c = 0; c < channels; ++c)
            std::copy_n(in[c].begin() + first, n, dst[c]);
        return n;
    };
    io.write = [&](int first, int count, const float *const *src) {
        run.wrongThread |= std::this_thread::get_id() != caller;
        EXPECT_EQ(first, int(run.out[0].size())) << "writes must be contiguous";
        int n = count;
        if (o.writeLimit >= 0)
            n = std::clamp(o.writeLimit - first, 0, count);
        for (int c = 0; c < channels; ++c)
            run.out[c].insert(run.out[c].end(), src[c], src[c] + n);
        return n;
    };
    io.progress = [&](int position) {
        run.wrongThread |= std::this_thread::get_id() != caller;
        run.progress.push_back(position);
        return int(run.progress.size()) != o.cancelAfter;
    };
    run.rc = o.threads > 1 ? convertStreamParallel(factor, channels, len, io, run.stage, o.floatSamples, o.threads,
                                                   o.chunkFrames)
                           : convertStream(factor, channels, len, io, run.stage, o.floatSamples, 1);
    return run;
}

TEST(SrcParallel, SameFramesAsOneConverter)
{
    struct Case {
        int from, to, channels, frames, chunk;
        bool floatSamples;
    };
    const Case cases[] = {
        {44100, 48000, 2, 300000, 20000, false}, // the import case, 15 stretches
        {44100, 48000, 2, 300000, 20000, true},  // floating-point target, no 16-bit step
        {48000, 44100, 1, 250001, 30000, false},
        {22050, 48000, 1, 123457, 16384, false},
        {96000, 48000, 2, 200000, 25000, false}, // the filter reaches twice as far
        {48000, 8000, 1, 200000, 20000, false},
        {44100, 48000, 3, 20000, 20000, false},  // one stretch only
        {44099, 48000, 1, 100000, 20000, false}, // ratio step too long: the one-converter loop
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << "->" << k.to << " ch=" << k.channels << " n=" << k.frames
                                        << " chunk=" << k.chunk << " float=" << k.floatSamples);
        const double f = double(k.to) / k.from;
        const Channels in = signal(k.channels, k.frames, k.from);
        Options one;
        one.floatSamples = k.floatSamples;
        const Result a = convert(in, f, one);
        Options many = one;
        many.threads = 3;
        many.chunkFrames = k.chunk;
        const Result b = convert(in, f, many);
        ASSERT_EQ(a.rc, 0);
        ASSERT_EQ(b.rc, 0);
        EXPECT_FALSE(b.wrongThread);
        const size_t expected = size_t(double(k.frames) * f);
        const float tolerance = k.floatSamples ? 1e-5f : 1.0f / 32768.0f;
        for (int c = 0; c < k.channels; ++c) {
            ASSERT_EQ(a.out[c].size(), expected);
            ASSERT_EQ(b.out[c].size(), expected);
            float worst = 0;
            size_t differing = 0;
            for (size_t i = 0; i < expected; ++i) {
                const float d = std::fabs(a.out[c][i] - b.out[c][i]);
                worst = std::max(worst, d);
                differing += d > 0;
            }
            EXPECT_LE(worst, tolerance) << "channel " << c;
            // Rounding of the filter phase flips a 16-bit step now and then, no more.
            EXPECT_LE(differing, expected / 1000 + 1) << "channel " << c;
        }
        // Progress climbs to the source's end.
        ASSERT_FALSE(b.progress.empty());
        EXPECT_TRUE(std::is_sorted(b.progress.begin(), b.progress.end()));
        EXPECT_EQ(b.progress.back(), k.frames);
    }
}

TEST(SrcParallel, CancelFailuresAndEarlyEnd)
{
    const double f = 48000.0 / 44100.0;
    const Channels in = signal(2, 200000, 44100);
    Options base;
    base.threads = 4;
    base.chunkFrames = 10000;

    Options cancel = base;
    cancel.cancelAfter = 5;
    const Result cancelled = convert(in, f, cancel);
    EXPECT_EQ(cancelled.rc, rc::COPY_CANCELLED);
    EXPECT_EQ(cancelled.stage, SrcStage::Cancel);
    EXPECT_EQ(cancelled.progress.size(), 5u);
    EXPECT_LT(cancelled.out[0].size(), size_t(200000 * f / 2));

    Options full = base;
    full.writeLimit = 50000;
    const Result disk = convert(in, f, full);
    EXPECT_EQ(disk.rc, rc::COPY_WRITE);
    EXPECT_EQ(disk.stage, SrcStage::Write);

    Options broken = base;
    broken.failReadAt = 90000;
    const Result unreadable = convert(in, f, broken);
    EXPECT_EQ(unreadable.rc, rc::COPY_READ);
    EXPECT_EQ(unreadable.stage, SrcStage::Read);

    // A source that ends before its stated length: the output follows what was read, as
    // with one converter.
    Options shortSource = base;
    shortSource.sourceEndsAt = 123456;
    const Result early = convert(in, f, shortSource);
    Options shortOne = shortSource;
    shortOne.threads = 1;
    const Result reference = convert(in, f, shortOne);
    ASSERT_EQ(early.rc, 0);
    ASSERT_EQ(reference.rc, 0);
    EXPECT_EQ(early.out[0].size(), size_t(123456 * f));
    EXPECT_EQ(early.out[0].size(), reference.out[0].size());
}

// A stream of unknown length pushed in blocks of changing size, as a render writes it,
// gives the frames of one converter over the whole input.
TEST(SrcParallel, PushedStreamGivesTheFramesOfOneConverter)
{
    struct Case {
        int from, to, channels, frames, chunk;
        bool floatSamples;
    };
    const Case cases[] = {
        {48000, 44100, 2, 300000, 20000, false}, // the audio CD's render, 15 stretches
        {44100, 48000, 1, 250001, 16384, true},
        {96000, 48000, 2, 150000, 25000, false},
        {48000, 44100, 1, 30000, 20000, false},  // shorter than a stretch and its run-out
        {48000, 44100, 1, 0, 20000, false},      // nothing pushed
    };
    const int blocks[] = {4410, 1, 17, 65536, 999, 480};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << "->" << k.to << " ch=" << k.channels << " n=" << k.frames);
        const double f = double(k.to) / k.from;
        const Channels in = signal(k.channels, k.frames, k.from);
        Options one;
        one.floatSamples = k.floatSamples;
        const Result a = convert(in, f, one);
        ASSERT_EQ(a.rc, 0);

        SrcParallelStream stream;
        ASSERT_EQ(stream.initialize(f, k.channels, k.floatSamples, 3, k.chunk), 0);
        // Twice over, so the stream is seen to start afresh after its end.
        for (int round = 0; round < 2; ++round) {
            Channels out(size_t(k.channels));
            const std::thread::id caller = std::this_thread::get_id();
            bool wrongThread = false;
            const SrcParallelStream::Sink sink = [&](const float *const *frames, int count) {
                wrongThread |= std::this_thread::get_id() != caller;
                for (int c = 0; c < k.channels; ++c)
                    out[size_t(c)].insert(out[size_t(c)].end(), frames[c], frames[c] + count);
                return 0;
            };
            std::vector<const float *> at(size_t(k.channels));
            int pos = 0;
            for (int b = 0; pos < k.frames; ++b) {
                const int n = std::min(blocks[b % std::size(blocks)], k.frames - pos);
                for (int c = 0; c < k.channels; ++c)
                    at[size_t(c)] = in[size_t(c)].data() + pos;
                ASSERT_EQ(stream.push(at.data(), n, sink), 0);
                pos += n;
            }
            EXPECT_EQ(stream.received(), k.frames);
            ASSERT_EQ(stream.finish(int64_t(double(k.frames) * f), sink), 0);
            EXPECT_EQ(stream.received(), 0);
            EXPECT_FALSE(wrongThread);
            const float tolerance = k.floatSamples ? 1e-5f : 1.0f / 32768.0f;
            for (int c = 0; c < k.channels; ++c) {
                ASSERT_EQ(out[size_t(c)].size(), a.out[size_t(c)].size()) << "round " << round;
                float worst = 0;
                size_t differing = 0;
                for (size_t i = 0; i < out[size_t(c)].size(); ++i) {
                    const float d = std::fabs(a.out[size_t(c)][i] - out[size_t(c)][i]);
                    worst = std::max(worst, d);
                    differing += d > 0;
                }
                EXPECT_LE(worst, tolerance) << "channel " << c;
                EXPECT_LE(differing, out[size_t(c)].size() / 1000 + 1) << "channel " << c;
            }
        }
    }
}

TEST(SrcParallel, PushedStreamStopsAtAFailingSinkAndRefusesWhatItCannotSplit)
{
    const double f = 44100.0 / 48000.0;
    const Channels in = signal(1, 200000, 48000);
    SrcParallelStream stream;
    ASSERT_EQ(stream.initialize(f, 1, false, 4, 10000), 0);
    int taken = 0;
    const SrcParallelStream::Sink full = [&](const float *const *, int count) {
        if (taken + count > 50000)
            return int(rc::SHORT_WRITE);
        taken += count;
        return 0;
    };
    const float *at[1] = {in[0].data()};
    int result = 0;
    int pos = 0;
    while (result == 0 && pos < 200000) {
        at[0] = in[0].data() + pos;
        result = stream.push(at, 4000, full);
        pos += 4000;
    }
    EXPECT_EQ(result, rc::SHORT_WRITE);
    EXPECT_LE(taken, 50000);
    // What it held is gone: the end hands over nothing more.
    EXPECT_EQ(stream.received(), 0);
    const int before = taken;
    EXPECT_EQ(stream.finish(0, full), 0);
    EXPECT_EQ(taken, before);

    SrcParallelStream refused;
    EXPECT_EQ(refused.initialize(f, 1, false, 1), rc::INVALID_ARGUMENT);
    EXPECT_EQ(refused.initialize(48000.0 / 44099.0, 1, false, 4, 20000), rc::INVALID_ARGUMENT);
    EXPECT_EQ(refused.push(at, 10, full), rc::INVALID_ARGUMENT);
}

// Under an affinity of two processors (taskset -c 2-3, a two-core CI machine) a long
// conversion starts two workers, not one per processor of the machine.
TEST(SrcParallel, ThreadsFollowTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all))
            cpus.push_back(c);
    EXPECT_EQ(parallelConversionThreads(), std::clamp(int(cpus.size()), 1, 8));
    for (const int allowed : {1, 2}) {
        if (int(cpus.size()) < allowed)
            continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int i = 0; i < allowed; ++i)
            CPU_SET(cpus[size_t(i)], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        const int threads = parallelConversionThreads();
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        EXPECT_EQ(threads, allowed);
    }
}

} // namespace
