// The MIDI clock's tick, which runs every millisecond on the timer thread: idle, and with
// one event waiting on each of 32 inputs (read, kept in the queue, taken by the GUI side).
// And the way of one controller message from the input to the box's action: the clock's
// thread (a real 1 ms thread) queues it, the UI tick (every 40 ms) reads the queue and runs
// the binding; the event arrives at a random moment between two ticks.
#include "app/midi/MidiControllerInput.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "basic/HotKey.h"
#include "engine/midi/MidiOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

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

struct ActionClock : IMidiActionTarget {
    void midiAction(int, double) override { at = std::chrono::steady_clock::now(); ++count; }
    std::chrono::steady_clock::time_point at;
    int count = 0;
};

// Seconds (manual time) from handing the event to the input until the action ran.
void BM_MidiEventToAction(benchmark::State &state)
{
    using clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(40);
    ScriptedMidiBackend backend;
    backend.setClockMode(ScriptedMidiBackend::ClockMode::Thread);
    backend.setDevices({{QStringLiteral("Fader"), true, false}});
    MidiPorts ports{backend};
    NoOutput engine;
    ports.openMidiPorts(1, -1, &engine);
    HotKeyList bindings(false);
    bindings.add(QStringLiteral("Box"), QStringLiteral("Fader 1"), QStringLiteral("Ch 1 Ctrl 7"));
    ActionClock target;
    MidiControllerInput input(ports, &bindings, &target);
    // Each repetition runs this function anew: one generator for all of them, or every
    // event would come at the same moment after a tick.
    static std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 39999);
    clock::time_point nextTick = clock::now() + kTick;
    for (auto _ : state) {
        // The event comes somewhere between two UI ticks.
        std::this_thread::sleep_until(nextTick - kTick + std::chrono::microseconds(phase(random)));
        const int before = target.count;
        const clock::time_point sent = clock::now();
        backend.addInput(0, 0x4007B0);
        int ticks = 0;
        clock::time_point tick;
        while (target.count == before) {
            std::this_thread::sleep_until(nextTick);
            tick = nextTick;
            nextTick += kTick;
            ++ticks;
            input.pollMIDIInput();
        }
        state.SetIterationTime(std::chrono::duration<double>(target.at - sent).count());
        // The UI ticks the event waited for (1: the first one after it came), and how late
        // the action ran after the moment its tick was due (the tick thread's own wake-up).
        state.counters["ticks"] = ticks;
        state.counters["after_tick_ms"] = std::chrono::duration<double, std::milli>(target.at - tick).count();
    }
    ports.closeMidiPorts();
}
// One event per repetition: the aggregates are the distribution over 100 events.
BENCHMARK(BM_MidiEventToAction)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("p90",
                        [](const std::vector<double> &v) {
                            std::vector<double> s = v;
                            std::sort(s.begin(), s.end());
                            return s[std::min(s.size() - 1, s.size() * 9 / 10)];
                        })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
