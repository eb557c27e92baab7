// ClipDoc::readEx as the engine calls it: blocks of 1024 frames with all volume processing,
// on a 10-region stereo clip with crossfades, fades and 100 envelope nodes, against a
// plain AudioFile::read of the same frames; and a pitched stereo region. Heap allocations
// are counted through a malloc hook: steady blocks must make none.

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
