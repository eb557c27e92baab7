// ClipDoc::readEx as the engine calls it: blocks of 1024 frames with all volume processing,
// on a 10-region stereo clip with crossfades, fades and 100 envelope nodes, against a
// plain AudioFile::read of the same frames; and a pitched stereo region. Heap allocations
// are counted through a malloc hook: steady blocks must make none.

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/SharedPlayRange.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

// ---- allocation counter -----------------------------------------------------------------

namespace {
std::atomic<long> g_allocations{0};

// One read with the allocations it made added to allocs: only the clip's own, not the
// benchmark library's between iterations.
template <class Read>
int32_t counted(long &allocs, Read read)
{
    const long before = g_allocations.load(std::memory_order_relaxed);
    const int32_t n = read();
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
    return n;
}
} // namespace

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);

void *malloc(size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void *calloc(size_t n, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

namespace {

constexpr int kRate = 48000;
constexpr int32_t kBlock = 1024;
constexpr int kRegions = 10;
constexpr int32_t kRegionLength = 30 * kRate; // 30 s each, 5 minutes of clip

struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    ref_ptr<ClipDoc> clip;
    ref_ptr<ClipDoc> curved;
    ref_ptr<ClipDoc> pitched;
    ref_ptr<ClipDoc> halves[2]; // the file's first and second five minutes, one region each
    ref_ptr<ClipDoc> copiedHalf; // the second half of a copy of the file: nothing shared
    AudioFile *file = nullptr;
    // Clip windows [start, end) that lie outside every crossfade zone, block aligned.
    std::vector<std::pair<int32_t, int32_t>> interior;

    Fixture()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        const QString wav = dir.filePath("source.wav");
        // Ten minutes of stereo noise and tone, made by sox so the bench reads a real WAV.
        const QString cmd =
            QString("sox -n -r %1 -c 2 -b 16 '%2' synth 600 pinknoise synth 600 sine mix 440 vol 0.5").arg(kRate).arg(wav);
        if (std::system(cmd.toUtf8().constData()) != 0)
            return;
        file = fab.open(wav);
        if (!file)
            return;
        clip = makeClip(wav, false);
        curved = makeClip(wav, true);
        if (!clip || !curved)
            return;
        for (int i = 0; i < kRegions; ++i) {
            const int32_t from = (i * kRegionLength + 128 + kBlock) / kBlock * kBlock;
            const int32_t to = ((i + 1) * kRegionLength - 128) / kBlock * kBlock;
            interior.emplace_back(from, to);
        }

        pitched = new ClipDoc;
        pitched->_insertRegion(0, wav, 0, 4 * 60 * kRate);
        pitched->_setRegionPitch(0, 1.37f);

        for (int i = 0; i < 2; ++i) {
            halves[i] = new ClipDoc;
            if (halves[i]->_insertRegion(0, wav, i * kRegions * kRegionLength, kRegions * kRegionLength) != 0)
                halves[i].release();
        }
        const QString copy = dir.filePath("copy.wav");
        copiedHalf = new ClipDoc;
        if (!QFile::copy(wav, copy) || copiedHalf->_insertRegion(0, copy, kRegions * kRegionLength, kRegions * kRegionLength) != 0)
            copiedHalf.release();
    }
    // Ten regions with crossfades, 100 envelope nodes (linear, the default curve, or all
    // nine curve types in turn), fades and a gain.
    static ref_ptr<ClipDoc> makeClip(const QString &wav, bool mixedCurves)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        for (int i = 0; i < kRegions; ++i) {
            // Regions from all over the file, so their pre- and post-roll exist.
            const int32_t first = 10 * kRate + ((i * 7) % kRegions) * 55 * kRate;
            if (c->_insertRegion(i, wav, first, kRegionLength) != 0)
                return nullptr;
            c->_setRegionXFade(i, 128, 128, i % 2, i % 3 == 0 ? 2.0 : 0.0, 0.0);
        }
        const int32_t length = c->Length();
        for (int n = 0; n < 100; ++n)
            c->VolumeMarkers()->_insertVolumeMarker(int32_t(int64_t(length) * (n + 1) / 102), n % 2 ? 0.5f : 1.0f,
                                                    mixedCurves ? n % 9 : CurveLinear);
        c->_setFadeinLength(kRate);
        c->_setFadeoutLength(2 * kRate);
        c->setGain(0.8f);
        return c;
    }

    ~Fixture()
    {
        clip.release();
        curved.release();
        pitched.release();
        halves[0].release();
        halves[1].release();
        copiedHalf.release();
        if (file)
            fab.release(file);
        Globals::setAudioFab(nullptr);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

const ClipReadOptions kAll(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll);

// The whole clip, crossfade zones included.
void BM_ClipReadExWholeClip(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    SampleBuffer buf(2, kBlock);
    const int32_t length = fx.clip->Length();
    int64_t frames = 0;
    long blocks = 0;
    // One pass first: the clip's scratch buffers take their size.
    for (int32_t pos = 0; pos < length; pos += kBlock)
        fx.clip->readEx(pos, std::min(kBlock, length - pos), buf, 0, kAll);
    long allocs = 0;
    for (auto _ : state) {
        for (int32_t pos = 0; pos < length; pos += kBlock) {
            frames += counted(allocs, [&] { return fx.clip->readEx(pos, std::min(kBlock, length - pos), buf, 0, kAll); });
            ++blocks;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    state.counters["allocs_per_block"] = double(allocs) / double(std::max(blocks, 1L));
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ClipReadExWholeClip)->Unit(benchmark::kMillisecond);

// The same clip through the engine's clip stream: the refill fills a 64K-frame ring under
// the stream's read, the reader takes the same 1024-frame blocks from the ring. Measured
// against BM_ClipReadExWholeClip; the ring should cost little over the clip's own read.
void BM_RefillWholeClip(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    const int32_t length = fx.clip->Length();
    SharedPlayRange range(PlayRange(0, length, 0, 0, PlayRange::Outer));
    ClipStream stream(fx.clip, nullptr);
    stream.setReadFlags(ClipDoc::kReadApplyVolume);
    stream.setVolumeFlags(ClipDoc::kApplyAll);
    stream.setBuffer(&range, 2, 65536);
    SampleBuffer buf(2, kBlock);
    int64_t frames = 0;
    long blocks = 0;
    for (auto _ : state) {
        stream.setLocator(0);
        stream.fillBuffer();
        for (int32_t pos = 0; pos < length; pos += kBlock) {
            const int n = std::min(kBlock, length - pos);
            if (stream.ring()->writeCount.load() - stream.ring()->readCount.load() < n)
                stream.fillBuffer();
            if (stream.readBuffered(buf, 0, pos, n) == 0)
                frames += n;
            if (stream.ring()->writeCount.load() - stream.ring()->readCount.load() <= stream.ring()->half)
                stream.fillBuffer();
            ++blocks;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    state.counters["blocks"] = double(blocks);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_RefillWholeClip)->Unit(benchmark::kMillisecond);

// Only blocks outside crossfade zones: the steady state of playback. Argument 1: the
// envelope runs through all nine curve types instead of straight lines.
void BM_ClipReadExOutsideCrossfades(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    ClipDoc &clip = state.range(0) ? *fx.curved : *fx.clip;
    SampleBuffer buf(2, kBlock);
    int64_t frames = 0;
    long blocks = 0;
    long allocs = 0;
    for (auto _ : state) {
        for (const auto &[from, to] : fx.interior)
            for (int32_t pos = from; pos + kBlock <= to; pos += kBlock) {
                frames += counted(allocs, [&] { return clip.readEx(pos, kBlock, buf, 0, kAll); });
                ++blocks;
            }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    state.counters["allocs_per_block"] = double(allocs) / double(std::max(blocks, 1L));
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ClipReadExOutsideCrossfades)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same frames through AudioFile::read alone: the floor the clip is measured against.
void BM_PlainFileReadSameFrames(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    SampleBuffer buf(2, kBlock);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRegions; ++i) {
            const auto [from, to] = fx.interior[size_t(i)];
            const ClipRegion *r = fx.clip->Region(i);
            for (int32_t pos = from; pos + kBlock <= to; pos += kBlock)
                frames += fx.file->read(r->FirstSample() + pos - r->Locator(), kBlock, buf.data(), 0);
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_PlainFileReadSameFrames)->Unit(benchmark::kMillisecond);

// One stereo region at pitch 1.37: sinc interpolation of every frame.
void BM_ClipReadExPitchedStereo(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.pitched) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    SampleBuffer buf(2, kBlock);
    const int32_t length = std::min<int32_t>(fx.pitched->Length(), 60 * kRate);
    int64_t frames = 0;
    long blocks = 0;
    fx.pitched->readEx(0, kBlock, buf, 0, kAll); // sizes the clip's pitch scratch
    long allocs = 0;
    for (auto _ : state) {
        for (int32_t pos = 0; pos + kBlock <= length; pos += kBlock) {
            frames += counted(allocs, [&] { return fx.pitched->readEx(pos, kBlock, buf, 0, kAll); });
            ++blocks;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    state.counters["allocs_per_block"] = double(allocs) / double(std::max(blocks, 1L));
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ClipReadExPitchedStereo)->Unit(benchmark::kMillisecond);

// Clips of one file read whole, each on a thread of its own (first argument: how many at
// once): the file object they share must not make a reader slower than it is alone. Second
// argument 0: the second clip reads a copy of the file instead, the same work with nothing
// shared, which shows what the machine itself costs a second reader. Manual time:
// the slowest reader's wall time. On a machine busy with other work a second thread may
// wait for a core, so each reader's own processor time is reported too (reader_cpu_ms).
void BM_ClipsOfOneFileOnThreads(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.halves[0] || !fx.halves[1] || !fx.copiedHalf) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    const int readers = int(state.range(0));
    ClipDoc *clips[2] = {fx.halves[0].get(), state.range(1) ? fx.halves[1].get() : fx.copiedHalf.get()};
    double wall[2] = {0, 0};
    double cpu[2] = {0, 0};
    int64_t frames[2] = {0, 0};
    auto threadCpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    };
    auto readWhole = [&](int i) {
        ClipDoc &clip = *clips[i];
        SampleBuffer buf(2, kBlock);
        const int32_t length = clip.Length();
        const double c0 = threadCpu();
        const auto t0 = std::chrono::steady_clock::now();
        for (int32_t pos = 0; pos < length; pos += kBlock)
            frames[i] += clip.readSamples(pos, std::min(kBlock, length - pos), buf, 0);
        wall[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu[i] += threadCpu() - c0;
    };
    long iterations = 0;
    for (auto _ : state) {
        const double before[2] = {wall[0], wall[1]};
        std::thread other;
        if (readers > 1)
            other = std::thread(readWhole, 1);
        readWhole(0);
        if (other.joinable())
            other.join();
        state.SetIterationTime(std::max(wall[0] - before[0], wall[1] - before[1]));
        ++iterations;
    }
    const double n = double(std::max(iterations, 1L));
    state.counters["reader_cpu_ms"] = 1000.0 * std::max(cpu[0], readers > 1 ? cpu[1] : 0.0) / n;
    // Audio seconds the first reader gets through per second of wall time.
    state.counters["x_realtime_per_reader"] = double(frames[0]) / kRate / std::max(wall[0], 1e-9);
    state.SetItemsProcessed(frames[0] + frames[1]);
}
BENCHMARK(BM_ClipsOfOneFileOnThreads)->Args({1, 1})->Args({2, 1})->Args({2, 0})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
