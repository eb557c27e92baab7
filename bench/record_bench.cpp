// Free recording on the application engine and the null device:
// - the recorder's audio-thread part alone, per channel of a 256-frame block (1, 2 and 8
//   channels; the ring is emptied outside the timing);
// - 16 mono recorders at 96 kHz over 10 minutes of fed audio, an async pass after every
//   block as a sound card gives it: the longest pass (header updates and syncs included)
//   against the ring of 65536 frames, 683 ms at 96 kHz;
// - the engine's callback with two stereo recorders over 100000 blocks: the real-time
//   probes' allocation and lock-wait counts over the callbacks (both must be 0), and the
//   resident memory after the first 10000 blocks and at the end (the time-code block log
//   is written without a MIDI reader and must not grow).

#include "RtProbe.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/Recorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlock = 256;

// Registers the formats once and publishes the factory through Globals. The destructor withdraws
// the pointer, so Globals does not keep the address of a destroyed factory.
struct Formats {
    AudioFactory fab;
    Formats()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
    }
    ~Formats() { Globals::setAudioFab(nullptr); }
};

Formats &formats()
{
    static Formats f;
    return f;
}

// An application engine whose async passes are timed.
class TimedEngine : public MTEngine {
public:
    explicit TimedEngine(std::unique_ptr<AudioStreamDevice> device) : MTEngine(nullptr, nullptr, std::move(device)) {}
    // Shuts down here and not in the base destructor: by then longestMs would be gone and
    // _processAsync would no longer resolve to this class.
    ~TimedEngine() override { shutdown(); }
    int _processAsync() override
    {
        QElapsedTimer t;
        t.start();
        const int rc = MTEngine::_processAsync();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Only this thread writes; the reader looks after the run.
        if (ms > longestMs.load(std::memory_order_relaxed))
            longestMs.store(ms, std::memory_order_relaxed);
        return rc;
    }
    // Longest pass in milliseconds since the last reset. It is atomic because the passes and the
    // benchmark may run on different threads.
    std::atomic<double> longestMs{0.0};
};

// null points into the device that the engine owns, so it is valid only as long as engine lives.
struct Rig {
    NullStreamDevice *null = nullptr;
    std::unique_ptr<TimedEngine> engine;

    bool open(int inputs, int rate)
    {
        auto device = std::make_unique<NullStreamDevice>(inputs, 2);
        // Taken before the device is moved into the engine, since the unique_ptr is empty
        // afterwards.
        null = device.get();
        engine = std::make_unique<TimedEngine>(std::move(device));
        // The global rate and the device's rate are set from the same argument, so the two agree.
        Globals::AudioConfig().setSampleRate(rate);
        AudioDeviceConfig config;
        config.inputDevice = 0;
        config.outputDevice = 0;
        config.inputChannels = inputs;
        config.outputChannels = 2;
        config.mixChannels = 2;
        config.sampleRate = rate;
        config.framesPerBuffer = kBlock;
        return engine->setDeviceConfig(config) == 0;
    }
};

// A signal on every input, distinct per channel.
std::vector<std::vector<float>> inputBlock(int inputs)
{
    // Channel c advances by 0.01 * (c + 1) radians per sample. Counting from k + 1 keeps the first
    // sample off zero: about 0.003 on channel 0.
    auto in = std::vector<std::vector<float>>(std::size_t(inputs), std::vector<float>(kBlock));
    for (int c = 0; c < inputs; ++c)
        for (int k = 0; k < kBlock; ++k)
            in[std::size_t(c)][std::size_t(k)] = 0.3f * float(std::sin(0.01 * (k + 1) * (c + 1)));
    return in;
}

// The second field of statm is the resident size in pages. With 4096-byte pages, 1000 pages give
// 4000 kB. Returns 0 if the file cannot be opened or parsed.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Calls the recorder's process() directly and never pumps the null device, so the engine's own
// callback work stays out of the figure.
void BM_RecorderProcess(benchmark::State &state)
{
    const int channels = int(state.range(0));
    formats();
    QTemporaryDir dir;
    Rig rig;
    if (!rig.open(8, 48000)) {
        state.SkipWithError("the null device does not open");
        return;
    }
    Recorder rec;
    // The order matters and the chain stops at the first failure: attach to the engine, open the
    // files, then start.
    if (!rec.attach(rig.engine.get(), 0, channels, 48000) || !rec.open(dir.path(), "Take", "Linear Wave", 192, false) ||
        !rec.start()) {
        state.SkipWithError("the recorder does not start");
        return;
    }
    // The block has eight channels whatever number is recorded, so the runs with 1, 2 and 8
    // channels differ only in what the recorder takes from it.
    SampleBuffer in(8, kBlock), out(2, kBlock);
    const auto signal = inputBlock(8);
    for (int c = 0; c < 8; ++c)
        std::copy(signal[std::size_t(c)].begin(), signal[std::size_t(c)].end(), in.channel(c));
    int sinceFlush = 0;
    int failures = 0;
    for (auto _ : state) {
        // The ring holds 65536 / 256 = 256 blocks. It is emptied ahead of the 256th block, so at
        // most 255 are waiting and the ring does not fill up.
        if (++sinceFlush == Recorder::kRingFrames / kBlock) {
            state.PauseTiming();
            rec.processAsync();
            // Starts at 1 and not 0, because the block processed just below already counts towards
            // the next flush.
            sinceFlush = 1;
            state.ResumeTiming();
        }
        failures += rec.process(in, out, kBlock, 0.0) != 0;
        benchmark::ClobberMemory();
    }
    rec.stop();
    // Rate and invert together give elapsed time divided by channel blocks. 1000 blocks of 2
    // channels in 1 ms come out as 500 ns per channel.
    state.counters["ns_per_channel"] =
        benchmark::Counter(double(state.iterations()) * channels,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_RecorderProcess)->Arg(1)->Arg(2)->Arg(8);

void BM_SixteenMonoRecordersAt96k(benchmark::State &state)
{
    constexpr int kRate = 96000;
    constexpr int kRecorders = 16;
    // 57,600,000 frames, which the loop below feeds as 225,000 blocks.
    constexpr int64_t kFrames = int64_t(kRate) * 600;
    formats();
    for (auto _ : state) {
        QTemporaryDir dir;
        Rig rig;
        if (!rig.open(kRecorders, kRate)) {
            state.SkipWithError("the null device does not open");
            return;
        }
        // Declared after rig, so the recorders are destroyed before the engine they are attached
        // to.
        std::vector<std::unique_ptr<Recorder>> recs;
        for (int i = 0; i < kRecorders; ++i) {
            auto r = std::make_unique<Recorder>();
            if (!r->attach(rig.engine.get(), i, 1, kRate) ||
                !r->open(dir.path(), QString("Spur %1").arg(i + 1), "Linear Wave", 192, false) || !r->start()) {
                state.SkipWithError("a recorder does not start");
                return;
            }
            recs.push_back(std::move(r));
        }
        const auto signal = inputBlock(kRecorders);
        // These point into signal, which must stay alive and unchanged while blocks are pumped.
        std::vector<const float *> ptrs;
        for (const auto &c : signal)
            ptrs.push_back(c.data());
        // The passes of the start (the files being made) are not the steady state.
        rig.engine->waitForAsyncPass(5000);
        // Clears the maximum gathered so far, so the reported figure covers the fed audio alone.
        rig.engine->longestMs.store(0.0);
        QElapsedTimer wall;
        wall.start();
        for (int64_t fed = 0; fed < kFrames; fed += kBlock) {
            // Pumping and waiting alternate, so the audio is fed as fast as the passes allow and
            // not in real time; wall_s shows how long that took.
            rig.null->pump(ptrs.data(), kRecorders, nullptr);
            rig.engine->waitForAsyncPass(5000);
        }
        bool stopped = true;
        // stop() stands first in the expression, so a recorder is still stopped after an earlier
        // one has failed.
        for (auto &r : recs)
            stopped = r->stop() && stopped;
        // 1000 * 65536 / 96000 is about 683 ms. A longest pass of 68 ms would then show as a share
        // of roughly 0.1.
        const double ringMs = 1000.0 * Recorder::kRingFrames / kRate;
        state.counters["longest_pass_ms"] = rig.engine->longestMs.load();
        state.counters["share_of_ring"] = rig.engine->longestMs.load() / ringMs;
        state.counters["lost_blocks"] = (rig.engine->Status() & EngineStatus::RecordRingFull) ? 1 : 0;
        state.counters["stopped_cleanly"] = stopped ? 1 : 0;
        state.counters["wall_s"] = double(wall.elapsed()) / 1000.0;
    }
}
// One iteration is already a full ten-minute feed, so the library must not repeat it to gain
// precision.
BENCHMARK(BM_SixteenMonoRecordersAt96k)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EngineCallbackTwoRecorders(benchmark::State &state)
{
    constexpr int kBlocks = 100000;
    formats();
    for (auto _ : state) {
        QTemporaryDir dir;
        Rig rig;
        if (!rig.open(4, 48000)) {
            state.SkipWithError("the null device does not open");
            return;
        }
        Recorder a, b;
        // a records inputs 0 and 1, b inputs 2 and 3, which takes up the four inputs the device
        // was opened with.
        if (!a.attach(rig.engine.get(), 0, 2, 48000) || !a.open(dir.path(), "A", "Linear Wave", 192, false) ||
            !a.start() || !b.attach(rig.engine.get(), 2, 2, 48000) ||
            !b.open(dir.path(), "B", "Linear Wave", 192, false) || !b.start()) {
            state.SkipWithError("the recorders do not start");
            return;
        }
        const auto signal = inputBlock(4);
        std::vector<const float *> ptrs;
        for (const auto &c : signal)
            ptrs.push_back(c.data());
        rtprobe::Counts counts;
        long rssEarly = 0;
        // 65536 / 2 / 256 = 128 blocks, half a ring. Waiting that often lets the disk side catch
        // up before the ring can fill.
        const int waitEvery = Recorder::kRingFrames / 2 / kBlock;
        for (int i = 1; i <= kBlocks; ++i) {
            {
                // The inner block limits the probe to the pump call. The wait and the memory
                // reading below lie outside it, so their own allocations and locks are not
                // counted.
                rtprobe::Scope probe;
                rig.null->pump(ptrs.data(), 4, nullptr);
                const auto c = probe.counts();
                counts.allocations += c.allocations;
                counts.frees += c.frees;
                counts.lockWaits += c.lockWaits;
            }
            if (i % waitEvery == 0)
                rig.engine->waitForAsyncPass(5000);
            // Block 10,000 is the baseline: memory taken while starting up is left out of the
            // growth figure.
            if (i == kBlocks / 10)
                rssEarly = residentKb();
        }
        // Read before the recorders are stopped, so the figure compares two moments of running
        // recording.
        const long rssEnd = residentKb();
        const bool stopped = a.stop() && b.stop();
        // Frees are added in, so this counter is 0 only if the callbacks neither took nor returned
        // heap memory.
        state.counters["allocations"] = double(counts.allocations + counts.frees);
        state.counters["lock_waits"] = double(counts.lockWaits);
        state.counters["rss_early_kb"] = double(rssEarly);
        state.counters["rss_growth_kb"] = double(rssEnd - rssEarly);
        // Zero counts mean something only when this is 1; without the probes they would prove
        // nothing.
        state.counters["probes"] = rtprobe::installed() ? 1 : 0;
        state.counters["stopped_cleanly"] = stopped ? 1 : 0;
    }
}
BENCHMARK(BM_EngineCallbackTwoRecorders)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before formats() is first called, because the plug-in folder is derived from
    // applicationDirPath().
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
