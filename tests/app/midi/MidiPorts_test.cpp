/*
 * Drives MidiPorts and MidiConnection against a scripted backend whose clock ticks when the test
 * says so or while a close sleeps. Events added to the backend pass through the clock callback
 * into the queue, where takeInput picks them up, and the same tick calls the engine side. The
 * tests cover which events are kept, which devices a mask or a name opens, and what a failed open
 * or a close leaves behind. Counters in the backend for streams, sleeps, initialisations and
 * closes serve as the evidence.
 */
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "engine/midi/MidiOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the engine side is handed on each tick.
class OutputSpy : public IMidiOutProcessor {
public:
    int processMidiOut(IMidiOutput *output) override
    {
        // Null is recorded too, so ticks without an open output can still be counted.
        outputs.push_back(output);
        if (output && sendOnEachTick)
            output->writeShort(0x21F1);
        return 0;
    }
    std::vector<IMidiOutput *> outputs;
    bool sendOnEachTick = false;
};

// The flags mean input and output, in that order. A device's position in the list given to
// setDevices is the index used by masks and expectations.
MidiDeviceInfo in(const char *name)
{
    return {QString::fromUtf8(name), true, false};
}
MidiDeviceInfo out(const char *name)
{
    return {QString::fromUtf8(name), false, true};
}

// Empties the queue, oldest message first, and drops the timestamps.
std::vector<uint32_t> drain(MidiPorts &ports)
{
    std::vector<uint32_t> messages;
    MidiEvent e;
    while (ports.takeInput(e))
        messages.push_back(e.message);
    return messages;
}

class MidiPortsTest : public ::testing::Test {
protected:
    ScriptedMidiBackend backend;
    MidiPorts ports{backend};
    OutputSpy spy;

    // Nothing of the library may be left behind.
    void expectNothingRunning()
    {
        EXPECT_FALSE(ports.isOpen());
        EXPECT_FALSE(backend.clockStarted());
        EXPECT_FALSE(backend.initialized());
        EXPECT_EQ(backend.openStreams(), 0);
        // Equal counts mean that each initialisation was paired with a terminate, including those
        // of opens that failed.
        EXPECT_EQ(backend.initializeCalls(), backend.terminateCalls());
        EXPECT_EQ(ports.queuedInput(), 0u);
    }
};

// The clock's callback over one input: which events reach the queue.
TEST_F(MidiPortsTest, TimerCallbackKeepsWhatTheSysExRuleKeeps)
{
    struct Case {
        const char *what;
        std::vector<uint32_t> events;   // 0xFFFFFFFF: an overflow read
        std::vector<uint32_t> queued;
    };
    const uint32_t overflow = 0xFFFFFFFFu;
    // The first byte of an event is its lowest: 0xF7017EF0 reads F0 7E 01 F7, a complete SysEx, so
    // the data byte after it is dropped. 0x037E7FF0 has no F7 and leaves the SysEx open: the next
    // data event is kept and closes it, and a third is dropped. A real-time byte such as FA passes
    // without using up that one event, unless an F7 follows in the same event, as in 0xF704FA.
    const std::vector<Case> cases = {
        {"data byte without status", {0x403C, 0x7F3C90}, {0x7F3C90}},
        {"complete SysEx in one event", {0xF7017EF0, 0x10}, {0xF7017EF0}},
        {"open SysEx keeps its next event and closes", {0x037E7FF0, 0x06050403, 0x0A0908, 0x22}, {0x037E7FF0, 0x06050403}},
        {"status byte closes an open SysEx", {0x037E7FF0, 0x407BB0, 0x11}, {0x037E7FF0, 0x407BB0}},
        {"real-time byte inside keeps it open", {0x037E7FF0, 0xFA, 0x0504, 0x09}, {0x037E7FF0, 0xFA, 0x0504}},
        {"real-time event carrying 0xF7 closes", {0x037E7FF0, 0xF704FA, 0x09}, {0x037E7FF0, 0xF704FA}},
        {"real-time byte outside SysEx", {0xFF, 0x01}, {0xFF}},
        {"overflow read is skipped", {0x7F3C90, overflow, 0x403C80}, {0x7F3C90, 0x403C80}},
        {"SysEx without 0xF7 and no end", {0x037E7FF0}, {0x037E7FF0}},
    };
    backend.setDevices({in("Keyboard")});
    for (const Case &c : cases) {
        ASSERT_EQ(ports.openMidiPorts(1, -1, &spy), 0) << c.what;
        for (uint32_t e : c.events) {
            // The marker is never sent as a message; it selects an overflow at this position in
            // the input.
            if (e == overflow)
                backend.addOverflow(0);
            else
                backend.addInput(0, e);
        }
        backend.tickClock();
        // Drain before closing, because a closed set reports an empty queue.
        EXPECT_EQ(drain(ports), c.queued) << c.what;
        ports.closeMidiPorts();
    }
}

TEST_F(MidiPortsTest, EachTickCountsAMillisecondAndDrivesTheOutput)
{
    backend.setDevices({in("Keyboard"), out("Synth")});
    ASSERT_EQ(ports.openMidiPorts(1, 1, &spy), 0);
    // Read after the open, so the check doesn't depend on where the counter starts.
    const int before = ports.midiTime();
    spy.outputs.clear();
    spy.sendOnEachTick = true;
    for (int i = 0; i < 5; ++i)
        backend.tickClock();
    EXPECT_EQ(ports.midiTime(), before + 5);
    // Must stop the test on a mismatch, since the next check indexes the list.
    ASSERT_EQ(spy.outputs.size(), 5u);
    EXPECT_EQ(spy.outputs[0], &backend.capture());
    EXPECT_EQ(backend.capture().count(), 5u);
    // Input carries the millisecond counter as its time.
    backend.addInput(0, 0x7F3C90);
    backend.tickClock();
    MidiEvent e;
    ASSERT_TRUE(ports.takeInput(e));
    // The manual clock stands still between ticks, so the counter still has the value the event
    // was stamped with.
    EXPECT_EQ(e.timestamp, ports.midiTime());
    EXPECT_EQ(ports.lastInputTime(), uint32_t(ports.midiTime()));
    ports.closeMidiPorts();
    // Without an output the engine is still driven, with no output to write to.
    spy.outputs.clear();
    // Mask 0 and output -1 open no device at all, yet the open succeeds and the clock runs. The
    // spy still has sendOnEachTick set, so its null check is what keeps this tick from writing.
    ASSERT_EQ(ports.openMidiPorts(0, -1, &spy), 0);
    backend.tickClock();
    ASSERT_EQ(spy.outputs.size(), 1u);
    EXPECT_EQ(spy.outputs[0], nullptr);
}

TEST_F(MidiPortsTest, FullQueueDropsTheNewestAndCountsThem)
{
    backend.setDevices({in("Pads")});
    ASSERT_EQ(ports.openMidiPorts(1, -1, nullptr), 0);
    const int extra = 7;
    // Seven events more than the queue holds. The note number is i % 128, which lets the first and
    // last kept events be recognised.
    for (int i = 0; i < int(MidiEventQueue::kCapacity) + extra; ++i)
        backend.addInput(0, 0x90 | uint32_t(i % 128) << 8 | 0x40 << 16);
    backend.tickClock();
    backend.tickClock();
    EXPECT_EQ(ports.droppedInput(), extra);
    const auto kept = drain(ports);
    ASSERT_EQ(kept.size(), MidiEventQueue::kCapacity);
    // Event 0 is still at the front and event kCapacity - 1 at the back, so the seven missing ones
    // are the newest.
    EXPECT_EQ(kept.front(), 0x400090u);
    EXPECT_EQ(kept.back(), 0x90 | uint32_t((MidiEventQueue::kCapacity - 1) % 128) << 8 | 0x40 << 16);
}

// Every opened input drops clock and active sensing and lets everything a binding can name
// through, SysEx and song position among it.
TEST_F(MidiPortsTest, InputFilterDropsOnlyClockAndActiveSensing)
{
    backend.setDevices({in("A"), in("B")});
    ASSERT_EQ(ports.openMidiPorts(3, -1, nullptr), 0);
    for (int device : {0, 1}) {
        const auto *stream = backend.openStreamOf(device, true);
        ASSERT_NE(stream, nullptr);
        // Compared for equality, so an additional filter bit that hides another message type fails
        // as well.
        EXPECT_EQ(stream->filter, MIDI_FILTER_ACTIVE | MIDI_FILTER_CLOCK);
    }
    // Clock (F8) and active sensing (FE) vanish, and the other four arrive in order. The SysEx
    // carries its own F7, so it has no effect on the events after it.
    for (uint32_t e : {0xF8u, 0x002A10F2u, 0xFEu, 0xF77E01F0u, 0xFAu, 0x7F3C90u})
        backend.addInput(1, e);
    backend.tickClock();
    EXPECT_EQ(drain(ports), (std::vector<uint32_t>{0x002A10F2u, 0xF77E01F0u, 0xFAu, 0x7F3C90u}));
}

TEST_F(MidiPortsTest, MaskOpensInputsBelowThirtyTwoOnly)
{
    // Given 34 input devices
    std::vector<MidiDeviceInfo> devices;
    // qPrintable points into a temporary that lives until the end of the statement; in() copies
    // the text into a QString before that.
    for (int i = 0; i < 34; ++i)
        devices.push_back(in(qPrintable(QString("Gerät %1").arg(i))));
    backend.setDevices(devices);
    // When only bit 1 is set, then device 1 opens and device 33 (the same bit) does not
    ASSERT_EQ(ports.openMidiPorts(0x2, -1, nullptr), 0);
    EXPECT_EQ(backend.openedInputs(), std::vector<int>{1});
    EXPECT_EQ(ports.openInputCount(), 1);
    ports.closeMidiPorts();
    // Every bit opens the 32 devices that have slots
    backend.resetCounts();
    ASSERT_EQ(ports.openMidiPorts(0xFFFFFFFFu, -1, nullptr), 0);
    // The backend's list of opened inputs grows with each open, which is why it was reset before
    // this one.
    EXPECT_EQ(backend.openedInputs().size(), 32u);
    // Device 32 exists but has no slot, and asking for it answers false.
    EXPECT_FALSE(ports.isInputOpen(32));
}

TEST_F(MidiPortsTest, OutputOnlyAndInputsOnly)
{
    // Inputs and outputs share one numbering: the synth is 1, and mask 0x5 (bits 0 and 2) names
    // the two inputs.
    backend.setDevices({in("Keys"), out("Synth"), in("Pads")});
    ASSERT_EQ(ports.openMidiPorts(0, 1, nullptr), 0);
    EXPECT_TRUE(ports.isOutputOpen());
    EXPECT_EQ(ports.openInputCount(), 0);
    EXPECT_EQ(backend.openStreamOf(1, false)->bufferSize, MidiPorts::kOutputBuffer);
    ports.closeMidiPorts();
    ASSERT_EQ(ports.openMidiPorts(0x5, -1, nullptr), 0);
    EXPECT_FALSE(ports.isOutputOpen());
    // The output of the previous open must not survive into a set opened without one.
    EXPECT_EQ(ports.output(), nullptr);
    EXPECT_EQ(backend.openedInputs(), (std::vector<int>{0, 2}));
}

// A missing output device used to leave the clock running, the queues allocated and the
// library initialised with the open flag 0, so that no close ever freed them.
TEST_F(MidiPortsTest, MissingOutputDeviceLeavesNothingRunning)
{
    backend.setDevices({in("Keys")});
    // The input in the mask does exist, so the failed open has to undo work already begun.
    // Repeating it would let anything left behind add up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(ports.openMidiPorts(1, 5, &spy), -9999);
        expectNothingRunning();
    }
    ports.closeMidiPorts();
    expectNothingRunning();
}

// A clock that does not start can never answer the close: the set does not open.
TEST_F(MidiPortsTest, ClockThatDoesNotStartRefusesTheOpen)
{
    backend.setDevices({in("Keys"), out("Synth")});
    backend.setClockMode(ScriptedMidiBackend::ClockMode::FailsToStart);
    EXPECT_EQ(ports.openMidiPorts(1, 1, &spy), -9999);
    expectNothingRunning();
    ports.closeMidiPorts();
    // Neither the refused open nor the close after it waits, since no clock is there to answer.
    EXPECT_EQ(backend.sleepCalls(), 0);
}

// A clock that started but stopped ticking cannot hold the close for longer than the bound.
TEST_F(MidiPortsTest, CloseWaitsForAStalledClockBoundedly)
{
    backend.setDevices({in("Keys")});
    backend.setClockMode(ScriptedMidiBackend::ClockMode::Stalled);
    ASSERT_EQ(ports.openMidiPorts(1, -1, &spy), 0);
    ports.closeMidiPorts();
    // Each sleep stands for one millisecond, so the number of sleeps measures the wait. The close
    // gives up at the bound and still releases everything.
    EXPECT_LE(backend.sleepCalls(), MidiPorts::kAcknowledgeWaitMs);
    expectNothingRunning();
}

TEST_F(MidiPortsTest, CloseWaitsForTheAcknowledgementAndTwiceDoesNothing)
{
    backend.setDevices({in("Keys"), out("Synth")});
    ASSERT_EQ(ports.openMidiPorts(1, 1, &spy), 0);
    ports.closeMidiPorts();
    // The manual clock ticks once per millisecond slept: one tick answers.
    EXPECT_EQ(backend.sleepCalls(), 1);
    expectNothingRunning();
    // Remembered so that the second close can be shown to close no stream again.
    const int closes = backend.closeCalls();
    ports.closeMidiPorts();
    EXPECT_EQ(backend.closeCalls(), closes);
    EXPECT_EQ(backend.sleepCalls(), 1);
    // Reopened without naming an output, there is none.
    ASSERT_EQ(ports.openMidiPorts(1, -1, &spy), 0);
    EXPECT_FALSE(ports.isOutputOpen());
}

// Opening devices by name, as the main controller does.
class MidiConnectionTest : public ::testing::Test {
protected:
    // Declared before the connection, which takes it by reference and so has to be destroyed
    // first.
    ScriptedMidiBackend backend;
    MidiConnection midi{backend};
};

TEST_F(MidiConnectionTest, AllDevicesOpensEveryInputBelowThirtyTwo)
{
    std::vector<MidiDeviceInfo> devices;
    // Even positions are inputs and odd ones outputs. Position 32 is an input as well, but it lies
    // beyond the 32 slots, so the expected list ends at 30.
    for (int i = 0; i < 33; ++i)
        devices.push_back(i % 2 ? out("Ausgang") : in(qPrintable(QString("Eingang %1").arg(i))));
    backend.setDevices(devices);
    ASSERT_EQ(midi.openMIDIDevices(MidiConnection::allDevicesName(), QString(), nullptr), 0);
    EXPECT_TRUE(midi.midiInputOpen());
    std::vector<int> expected;
    for (int i = 0; i < 32; i += 2)
        expected.push_back(i);
    EXPECT_EQ(backend.openedInputs(), expected);
    EXPECT_TRUE(backend.openedOutputs().empty());
}

TEST_F(MidiConnectionTest, DevicesAreFoundByName)
{
    struct Case {
        const char *what;
        const char *inName;
        const char *outName;
        std::vector<int> inputs;
        std::vector<int> outputs;
    };
    // Positions matter here: Synth is at 1 and 4 and Doppelt at 2 and 3, and the higher one wins.
    // Port is 5 as input and 6 as output, so the direction decides between equal names.
    backend.setDevices({in("Übungs-Keyboard"), out("Synth"), in("Doppelt"), in("Doppelt"), out("Synth"),
                        in("Port"), out("Port")});
    const std::vector<Case> cases = {
        {"umlauts", "Übungs-Keyboard", nullptr, {0}, {}},
        {"unknown input, known output", "Gibt es nicht", "Synth", {}, {4}},
        {"two of one name: the highest index", "Doppelt", nullptr, {3}, {}},
        {"one name for both directions", "Port", "Port", {5}, {6}},
    };
    for (const Case &c : cases) {
        // The rows don't close in between; each open replaces the previous set. Resetting the
        // counts limits the lists to the current row.
        backend.resetCounts();
        const QString inName = c.inName ? QString::fromUtf8(c.inName) : QString();
        const QString outName = c.outName ? QString::fromUtf8(c.outName) : QString();
        EXPECT_EQ(midi.openMIDIDevices(inName, outName, nullptr), 0) << c.what;
        EXPECT_EQ(backend.openedInputs(), c.inputs) << c.what;
        EXPECT_EQ(backend.openedOutputs(), c.outputs) << c.what;
        // The connection reports the names it was asked for, even one that matched no device.
        EXPECT_EQ(midi.midiInName(), inName);
        EXPECT_EQ(midi.midiOutName(), outName);
    }
}

TEST_F(MidiConnectionTest, NullNamesOnlyClose)
{
    backend.setDevices({in("Keys")});
    ASSERT_EQ(midi.openMIDIDevices("Keys", QString(), nullptr), 0);
    ASSERT_TRUE(midi.ports().isOpen());
    // Closing this way counts as success and returns 0, like an open that worked.
    EXPECT_EQ(midi.openMIDIDevices(QString(), QString(), nullptr), 0);
    EXPECT_FALSE(midi.ports().isOpen());
    EXPECT_FALSE(midi.midiInputOpen());
    EXPECT_EQ(backend.openStreams(), 0);
    EXPECT_FALSE(backend.initialized());
}

TEST_F(MidiConnectionTest, UnchangedNamesKeepTheDevicesOpen)
{
    backend.setDevices({in("Keys"), out("Synth"), in("Pads")});
    ASSERT_EQ(midi.applyDeviceNames("Keys", "Synth", nullptr), 0);
    ASSERT_TRUE(midi.ports().isOpen());
    // Both counts are taken after the first open. If they stay the same after the second call,
    // nothing was closed or opened, so the running connection was not interrupted.
    const int closes = backend.closeCalls();
    const int opened = int(backend.openedInputs().size());
    EXPECT_EQ(midi.applyDeviceNames("Keys", "Synth", nullptr), 0);
    EXPECT_EQ(backend.closeCalls(), closes);
    EXPECT_EQ(int(backend.openedInputs().size()), opened);
    // Another input name reopens the set with it.
    EXPECT_EQ(midi.applyDeviceNames("Pads", "Synth", nullptr), 0);
    // Pads is device 2. Keys, device 0, has to be closed by the same call, although the output
    // name did not change.
    EXPECT_EQ(backend.openedInputs().back(), 2);
    EXPECT_TRUE(midi.ports().isInputOpen(2));
    EXPECT_FALSE(midi.ports().isInputOpen(0));
}

} // namespace
