// Tracks, arrangements and display data at working sizes.
//
//   track_bench                          Google Benchmark runs: a block read of a track of
//                                        200 placements (20 overlapping) with its allocation
//                                        count, the columns of a 2000-pixel stereo view
//   track_bench --write DIR              writes DIR/arranger.xml, 100 tracks of 100 clips
//   track_bench --load FILE              loads an arrangement file, then ends
//
// Allocations are counted by wrapping malloc: a steady-state block read must make none.

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/AudioFormats.h"
#include "file/SampleBuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QPolygon>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" void *__libc_malloc(size_t);
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

extern "C" void *malloc(size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

QString programDir()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    buf[n > 0 ? n : 0] = 0;
    // The benchmarks sit in build-bench/bench, the plug-ins in build-bench/bin.
    return QFileInfo(QString::fromLocal8Bit(buf)).absoluteDir().absoluteFilePath("../bin");
}

AudioFactory &factory()
{
    static const bool ready = [] {
        if (registerAudioFormats(processAudioFactory(), programDir()) != 0) {
            std::fprintf(stderr, "the wave plug-in cannot be loaded from %s\n", qPrintable(programDir()));
            std::exit(1);
        }
        Globals::setAudioFab(&processAudioFactory());
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        return true;
    }();
    (void)ready;
    return processAudioFactory();
}

// A 32-bit WAV of a sine at 48 kHz.
QString writeSine(const QString &path, int frames, int channels, double hz)
{
    AudioFactory &fab = factory();
    AudioFormat format(*fab.formatByName("Linear Wave"));
    format.sampleRate = 48000;
    format.channels = channels;
    format.sampleFormat = SampleFormatCode::Int32;
    AudioFileHandle out(fab.create(path, format), false, &fab);
    SampleBuffer b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.channel(c)[i] = float(0.5 * std::sin(2 * M_PI * hz * i / 48000.0 + c));
    if (!out || out->write(0, frames, b.data(), 0) != frames) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 200 placements of 2 s each, 10 files shared; every tenth overlaps its predecessor by
// half a second, so 20 of them take part in a crossfade.
ref_ptr<TrackDoc> longTrack()
{
    factory();
    std::vector<ref_ptr<ClipDoc>> clips;
    for (int f = 0; f < 10; ++f) {
        const QString p = workDir().filePath(QString("src%1.wav").arg(f));
        if (!QFileInfo::exists(p))
            writeSine(p, 96000, 1 + f % 2, 220.0 + 50 * f);
        ref_ptr<ClipDoc> c(new ClipDoc);
        c->_insertRegion(0, p, 0, -1);
        clips.push_back(c);
    }
    ref_ptr<TrackDoc> track(new TrackDoc);
    int32_t pos = 0;
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 9)
            pos -= 24000;
        ref_ptr<ClipDoc> c = clips[size_t(i % 10)]->clone(nullptr, nullptr, false);
        track->_addClip(c, pos);
        pos += 96000;
    }
    return track;
}

void BM_TrackBlockRead(benchmark::State &state)
{
    const ref_ptr<TrackDoc> track = longTrack();
    SampleBuffer block(2, 1024);
    const int32_t length = track->Length();
    int32_t pos = 0;
    // Warm-up: one pass over the whole track, so the work buffer, the clips' scratch
    // buffers and the files' read-ahead reach their sizes.
    for (int32_t p = 0; p + 1024 < length; p += 1024)
        track->readEx(p, 1024, block, 0);
    long blocks = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        block.fill(0, 1024);
        if (track->readEx(pos, 1024, block, 0) != 1024)
            state.SkipWithError("short read");
        pos = (pos + 1024) % (length - 1024);
        ++blocks;
    }
    g_counting = false;
    state.counters["allocs_per_block"] = double(g_allocations.load()) / double(std::max(blocks, 1L));
    // Real time of one block over the time it took.
    state.counters["x_realtime"] = benchmark::Counter(double(blocks) * 1024.0 / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackBlockRead);

void BM_ComputeColumns2000Stereo(benchmark::State &state)
{
    factory();
    const QString p = workDir().filePath("view.wav");
    if (!QFileInfo::exists(p))
        writeSine(p, 48000 * 600, 2, 440.0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    clip->_insertRegion(0, p, 0, -1);
    DisplayData data;
    data.setSource(clip);
    QPolygon points;
    checkClipDisplayFiles(clip);
    const int32_t count = clip->Length();
    data.computeColumns(0, 2000, 0, count, 0, 200, 0, 200, 2000, count, points, nullptr, 0);
    for (auto _ : state) {
        data.computeColumns(0, 2000, 0, count, 0, 200, 0, 200, 2000, count, points, nullptr, 0);
        benchmark::DoNotOptimize(points.data());
    }
    data.setSource(nullptr);
}
BENCHMARK(BM_ComputeColumns2000Stereo)->Unit(benchmark::kMicrosecond);

int writeArrangement(const QString &dir)
{
    factory();
    QDir().mkpath(dir);
    const QString audio = writeSine(dir + "/take.wav", 48000, 2, 330.0);
    setCurrentProjectDir(QDir(dir).absolutePath() + "/");
    ref_ptr<ArrangerDoc> a(new ArrangerDoc(100));
    for (int t = 0; t < 100; ++t) {
        const ref_ptr<TrackDoc> track = a->Track(t);
        track->setName(QStringLiteral("Spur %1").arg(t + 1));
        for (int i = 0; i < 100; ++i) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            c->_insertRegion(0, audio, 0, -1);
            c->setTitle(QStringLiteral("Beitrag %1/%2 \"live\" & mehr").arg(t).arg(i));
            track->_addClip(c, i * 60000);
            track->setClipFadein(i, 0.5f, 0.1f, 0.0f);
        }
    }
    return a->save(dir + "/arranger.xml") == 0 ? 0 : 1;
}

int loadArrangement(const QString &path)
{
    factory();
    setCurrentProjectDir(QFileInfo(path).absolutePath() + "/");
    const ref_ptr<ArrangerDoc> a = ArrangerDoc::loadFromFile(path);
    return a && a->TrackCount() == 100 ? 0 : 1;
}

void BM_LoadArrangement100x100(benchmark::State &state)
{
    const QString dir = workDir().filePath("project");
    if (!QFileInfo::exists(dir + "/arranger.xml"))
        writeArrangement(dir);
    for (auto _ : state)
        if (loadArrangement(dir + "/arranger.xml") != 0)
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadArrangement100x100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeArrangement(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return loadArrangement(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
