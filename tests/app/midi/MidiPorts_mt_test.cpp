/*
 * Runs the ports with the backend's clock on a thread of its own, while the test thread feeds
 * input, polls and closes. One test follows 200 notes through the queue to their actions and
 * compares engine ticks with captured output. The other opens and closes the ports repeatedly
 * while input is arriving. Both expect a close to leave no clock and no open stream.
 */
#include "app/midi/MidiControllerInput.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "basic/HotKey.h"
#include "engine/midi/MidiOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class CountingOutput : public IMidiOutProcessor {
public:
    int processMidiOut(IMidiOutput *output) override
    {
        ticks.fetch_add(1);
        if (output)
            output->writeShort(0x7F3C90);
        return 0;
    }
    // Atomic because the clock thread increments it while the test thread may read it.
    std::atomic<int> ticks{0};
};

// A plain vector is enough here, since actions run inside pollMIDIInput on the test thread.
class ActionLog : public IMidiActionTarget {
public:
    void midiAction(int index, double value) override { actions.emplace_back(index, value); }
    std::vector<std::pair<int, double>> actions;
};

// The clock on a thread of its own, as PortTime runs it: input read on that thread reaches
// the GUI through the queue, the engine is driven on it, and closing while it ticks never
// lets it touch a closed stream.
TEST(MidiPortsThreads, InputAndOutputAcrossTheClockThread)
{
    ScriptedMidiBackend backend;
    backend.setClockMode(ScriptedMidiBackend::ClockMode::Thread);
    backend.setDevices({{"Keys", true, false}, {"Synth", false, true}});
    MidiPorts ports(backend);
    CountingOutput engine;
    HotKeyList bindings(false);
    bindings.add("Box", "Play", "Ch 1 NoteOn 60");
    ActionLog log;
    MidiControllerInput input(ports, &bindings, &log);

    ASSERT_EQ(ports.openMidiPorts(1, 1, &engine), 0);
    const int notes = 200;
    // Velocities run from 1 to 100 twice and never reach 0, because a NoteOn with velocity 0
    // counts as NoteOff and would miss the binding.
    for (int i = 0; i < notes; ++i)
        backend.addInput(0, 0x90 | (60 << 8) | uint32_t(1 + i % 100) << 16);
    // The deadline turns a lost message into a failed count instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (int(log.actions.size()) < notes && std::chrono::steady_clock::now() < deadline) {
        input.pollMIDIInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Close before comparing the counters: a tick between the two reads would make them differ.
    ports.closeMidiPorts();
    ASSERT_EQ(int(log.actions.size()), notes);
    for (int i = 0; i < notes; ++i)
        EXPECT_EQ(log.actions[size_t(i)].second, double(1 + i % 100));
    EXPECT_GT(engine.ticks.load(), 0);
    // The engine writes one message per tick, so both counts must agree.
    EXPECT_EQ(backend.capture().count(), size_t(engine.ticks.load()));
    EXPECT_FALSE(backend.clockStarted());
    EXPECT_EQ(backend.openStreams(), 0);
}

TEST(MidiPortsThreads, RepeatedOpenAndCloseWhileInputArrives)
{
    ScriptedMidiBackend backend;
    backend.setClockMode(ScriptedMidiBackend::ClockMode::Thread);
    backend.setDevices({{"Keys", true, false}, {"Synth", false, true}});
    MidiPorts ports(backend);
    CountingOutput engine;
    for (int cycle = 0; cycle < 30; ++cycle) {
        ASSERT_EQ(ports.openMidiPorts(1, 1, &engine), 0);
        for (int i = 0; i < 20; ++i)
            backend.addInput(0, 0x7F3C90);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        MidiEvent e;
        // How many messages arrive within the short sleep depends on the scheduler, so only their
        // content is checked.
        while (ports.takeInput(e))
            EXPECT_EQ(e.message, 0x7F3C90u);
        ports.closeMidiPorts();
        EXPECT_FALSE(backend.clockStarted());
        EXPECT_EQ(backend.openStreams(), 0);
    }
}

} // namespace
