// The MIDI clock's tick, which runs every millisecond on the timer thread: idle, and with
// one event waiting on each of 32 inputs (read, kept in the queue, taken by the GUI side).
#include "app/midi/MidiPorts.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "engine/midi/MidiOutput.h"

#include <benchmark/benchmark.h>

namespace {

struct NoOutput : IMidiOutProcessor {
    int processMidiOut(IMidiOutput *) override { return 0; }
};

struct Fixture {
    Fixture()
    {
        std::vector<MidiDeviceInfo> devices;
        for (int i = 0; i < 32; ++i)
            devices.push_back({QString("Eingang %1").arg(i), true, false});
        backend.setDevices(devices);
        ports.openMidiPorts(0xFFFFFFFFu, -1, &engine);
    }
    ScriptedMidiBackend backend;
    MidiPorts ports{backend};
    NoOutput engine;
};

void BM_MidiTickIdle(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        f.ports.tick();
}
BENCHMARK(BM_MidiTickIdle);

void BM_MidiTick32Inputs(benchmark::State &state)
{
    Fixture f;
    MidiEvent e;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 32; ++i)
            f.backend.addInput(i, 0x7F3C90);
        state.ResumeTiming();
        f.ports.tick();
        state.PauseTiming();
        while (f.ports.takeInput(e))
            benchmark::DoNotOptimize(e.message);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MidiTick32Inputs);

} // namespace

BENCHMARK_MAIN();
