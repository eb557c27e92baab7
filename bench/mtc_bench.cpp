// One tick of the application engine's MIDI output while the arrangement plays: 25 frames
// per second time code and an arrangement with a text marker every 10 ms, half of them with
// commands. The device (null, 256-frame blocks) delivers its blocks as a synthetic 1 ms
// clock passes them; only the ticks are timed. Counters: allocations and frees made by the
// ticks (the probe counts on the ticking thread only), and messages sent per tick.

#include "RtProbe.h"

#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/midi/MidiOutput.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Counts what it is given and keeps nothing.
struct CountingOutput : IMidiOutput {
    int writeShort(uint32_t) override
    {
        ++messages;
        return 0;
    }
    int writeSysEx(const unsigned char *) override
    {
        ++messages;
        return 0;
    }
    int64_t messages = 0;
};

void waitForPass(void *engine)
{
    static_cast<BaseEngine *>(engine)->waitForAsyncPass(5000);
}

void BM_ProcessMidiOutTick(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    TextMarkerList &markers = *doc->Arranger()->TextMarkers();
    for (int i = 0; i < 20000; ++i) {
        const int index = markers._insertMarker(240 + i * 480, QStringLiteral("Marke"));
        if (i % 2 == 0)
            markers._setMarkerCommand(index, QStringLiteral("7F3C90|80"));
    }
    auto device = std::make_unique<NullStreamDevice>(0, 2);
    NullStreamDevice *null = device.get();
    MTEngine engine(nullptr, doc, std::move(device));
    AudioDeviceConfig c;
    c.inputDevice = 0;
    c.outputDevice = 0;
    c.disableInput = true;
    c.inputChannels = 0;
    c.outputChannels = 2;
    c.mixChannels = 2;
    c.sampleRate = 48000;
    c.framesPerBuffer = 256;
    if (engine.setDeviceConfig(c) != 0) {
        state.SkipWithError("the null device does not open");
        return;
    }
    null->setAfterCallback(&waitForPass, &engine);
    engine.setMtcMode(2);
    RealtimeEngine *player = engine.engine(0);
    player->setOuterRange(0, 48000 * 3600);
    CountingOutput out;
    double now = 0.0;
    engine.processMidiOut(&out, now);
    player->start();

    uint64_t allocations = 0, frees = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        now += 0.001;
        while (null->time() <= now + 1e-9)
            null->pump(nullptr, 0, nullptr);
        rtprobe::Scope probe;
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine.processMidiOut(&out, now));
        const auto t1 = std::chrono::steady_clock::now();
        const rtprobe::Counts counts = probe.counts();
        allocations += counts.allocations;
        frees += counts.frees;
        ++ticks;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    player->requestStop();
    null->pump(nullptr, 0, nullptr);
    state.counters["allocations"] = double(allocations);
    state.counters["frees"] = double(frees);
    state.counters["messages_per_tick"] = ticks ? double(out.messages) / double(ticks) : 0.0;
    state.counters["probe_installed"] = rtprobe::installed() ? 1 : 0;
}
BENCHMARK(BM_ProcessMidiOutTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60000);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
