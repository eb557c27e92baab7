// The audio thread's side of the engine: ring reads against memcpy of the same frames,
// meters in samples per second, steady and moving gain ramps against the fixed-gain mix,
// the reader side over a long run with range changes and stalls, counted by the real-time
// probes (allocations and lock waits must stay 0), and a block of a decaying filter in
// silence with and without flush-to-zero.

#include "RtProbe.h"

#include "basic/DenormalGuard.h"
#include "engine/gain/GainRamps.h"
#include "engine/level/LevelHistory.h"
#include "engine/level/VUMeter.h"
#include "engine/stream/AudioStream.h"
#include "engine/stream/SharedPlayRange.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <optional>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include <vector>

namespace {

class NoiseSource : public AudioSourceStream {
public:
    NoiseSource() : AudioSourceStream(nullptr) {}
    int Channels() override { return 2; }
    int read(SampleBuffer &dst, int offset, LocatorPos position, int count) override
    {
        for (int c = 0; c < dst.Channels(); ++c)
            for (int i = 0; i < count; ++i)
                dst.channel(c)[offset + i] = float((position + i) % 1000) * 0.001f - 0.5f;
        return 0;
    }
};

void BM_ReadBuffered(benchmark::State &state)
{
    SharedPlayRange range(PlayRange(0, 1 << 30, 0, 0, PlayRange::Outer));
    NoiseSource s;
    s.setBuffer(&range, 2, 65536);
    s.setLocator(0);
    SampleBuffer dst(2, 256);
    LocatorPos pos = 0;
    for (auto _ : state) {
        if (s.ring()->writeCount.load() - s.ring()->readCount.load() < 256) {
            state.PauseTiming();
            s.fillBuffer();
            state.ResumeTiming();
        }
        s.readBuffered(dst, 0, pos, 256);
        pos += 256;
        benchmark::DoNotOptimize(dst.channel(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 2);
}
BENCHMARK(BM_ReadBuffered);

void BM_MemcpySameFrames(benchmark::State &state)
{
    std::vector<float> a(65536 * 2), b(512);
    size_t at = 0;
    for (auto _ : state) {
        std::memcpy(b.data(), a.data() + at, 256 * sizeof(float));
        std::memcpy(b.data() + 256, a.data() + 65536 + at, 256 * sizeof(float));
        at = (at + 256) & 65535;
        benchmark::DoNotOptimize(b[0]);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 2);
}
BENCHMARK(BM_MemcpySameFrames);

void BM_VUMeterProcess(benchmark::State &state)
{
    std::vector<float> x(4096);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * float(std::sin(double(i) * 0.01));
    VUMeter m;
    for (auto _ : state) {
        m.process(x.data(), int(x.size()), 0.9999, 144000);
        benchmark::DoNotOptimize(m.reading());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(x.size()));
}
BENCHMARK(BM_VUMeterProcess);

void BM_MixFrom(benchmark::State &state)
{
    SampleBuffer dst(2, 256), src(2, 256);
    for (auto _ : state) {
        dst.mixFrom(0, src, 0, 256, 0.5f);
        benchmark::DoNotOptimize(dst.channel(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixFrom);

void BM_RampSteady(benchmark::State &state)
{
    SampleBuffer dst(2, 256), src(2, 256);
    float g = 0.5f;
    for (auto _ : state) {
        mixWithGainRamp(dst, 0, src, 0, 256, 0.5f, &g);
        benchmark::DoNotOptimize(dst.channel(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_RampSteady);

void BM_RampMoving(benchmark::State &state)
{
    SampleBuffer dst(2, 256), src(2, 256);
    float g = 0.0f;
    float target = 1.0f;
    for (auto _ : state) {
        if (g == target)
            target = 1.0f - target;
        mixWithGainRamp(dst, 0, src, 0, 256, target, &g);
        benchmark::DoNotOptimize(dst.channel(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_RampMoving);

// Ten minutes of 256-frame blocks on the reader side, with a range change every second and
// a stalled refill now and then; the probe counters are reported (all must be 0).
void BM_ReaderSideTenMinutes(benchmark::State &state)
{
    for (auto _ : state) {
        SharedPlayRange range(PlayRange(0, 1 << 30, 0, 0, PlayRange::Outer));
        NoiseSource s;
        s.setBuffer(&range, 2, 65536);
        s.setLocator(0);
        s.fillBuffer();
        VUMeters out(2);
        out.resize(2);
        ArrangerHistory history(400, 2, 2);
        auto store = history.setTracks(1, 2);
        const VUMeters *tracks[] = {&s.meters()};
        SampleBuffer dst(2, 256);
        float g = 0.0f;
        rtprobe::Counts counts;
        LocatorPos pos = 0;
        for (int64_t block = 0; block < 48000LL * 600 / 256; ++block) {
            if (block % 188 == 0)
                range.publish(PlayRange(0, 1 << 30, 0, 0, PlayRange::Outer)); // GUI side: a range change
            if (block % 5000 != 0)
                s.fillBuffer(); // the async side, stalled once in a while
            rtprobe::Scope probe;
            s.readBuffered(dst, 0, pos, 256);
            s.readMeters(dst, 0, pos, 256);
            scaleWithGainRamp(dst, 0, 256, block % 2 ? 1.0f : 0.5f, &g);
            out.process(dst, 0, 256);
            history.push(double(block), pos, out, nullptr, tracks, 1);
            const auto c = probe.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
            counts.lockWaits += c.lockWaits;
            pos += 256;
        }
        state.counters["allocations"] = double(counts.allocations + counts.frees);
        state.counters["lock_waits"] = double(counts.lockWaits);
        range.freeRetired();
    }
}
BENCHMARK(BM_ReaderSideTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A resonant low-pass in float, as plug-ins run them, whose state has decayed into the
// subnormal range while its input is silence (a reverb or equaliser after the music
// stopped): one block of 512 stereo frames, without (0) and with (1) flush-to-zero as the
// callback sets it. The state is set back at every block, so every block is such a block.
void BM_DecayingIirInSilence(benchmark::State &state)
{
    constexpr int kFrames = 512;
    const bool flush = state.range(0) != 0;
    // Poles at radius 0.9995: the state falls by a third of a percent over a block.
    const float r = 0.9995f;
    const float a1 = 2.0f * r * float(std::cos(0.01)), a2 = -r * r;
    std::vector<float> in(kFrames, 0.0f), out(kFrames * 2, 0.0f);
    // Debian's SoundTouch is built with -ffast-math, whose start-up code switches flushing
    // on for the whole process: the plain case switches it off again (x86).
#if defined(__x86_64__)
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u);
#endif
    for (auto _ : state) {
        std::optional<DenormalGuard> scope;
        if (flush)
            scope.emplace();
        for (int c = 0; c < 2; ++c) {
            float y1 = 3e-39f, y2 = 2.9e-39f; // subnormal: below 1.18e-38
            float *o = out.data() + c * kFrames;
            for (int i = 0; i < kFrames; ++i) {
                const float y = in[size_t(i)] + a1 * y1 + a2 * y2;
                y2 = y1;
                y1 = y;
                o[i] = y;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
#if defined(__x86_64__)
    _mm_setcsr(saved);
#endif
    state.SetLabel(flush ? "flush-to-zero" : "subnormals computed");
}
BENCHMARK(BM_DecayingIirInSilence)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
