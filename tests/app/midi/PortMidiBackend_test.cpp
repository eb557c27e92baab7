#include "app/midi/MidiConnection.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/PortMidiBackend.h"

#include <gtest/gtest.h>

#include <porttime.h>

namespace {

// The build machines have no MIDI devices: the library initialises with none, and its
// clock runs for real. Whatever a cycle starts must be gone after it (LeakSanitizer
// checks the library's allocations at exit).
TEST(PortMidiBackend, OpenCloseCyclesLeaveNothingRunning)
{
    PortMidiBackend backend;
    MidiPorts ports(backend);
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_EQ(ports.openMidiPorts(0xFFFFFFFFu, -1, nullptr), 0) << cycle;
        EXPECT_TRUE(ports.isOpen());
        EXPECT_TRUE(Pt_Started());
        EXPECT_EQ(ports.openInputCount(), 0);
        ports.closeMidiPorts();
        EXPECT_FALSE(ports.isOpen());
        ASSERT_FALSE(Pt_Started()) << cycle;
    }
}

TEST(PortMidiBackend, ClockCountsMilliseconds)
{
    PortMidiBackend backend;
    MidiPorts ports(backend);
    ASSERT_EQ(ports.openMidiPorts(0, -1, nullptr), 0);
    const int start = ports.midiTime();
    while (ports.midiTime() < start + 5)
        backend.sleep(1);
    ports.closeMidiPorts();
    const int stopped = ports.midiTime();
    backend.sleep(5);
    EXPECT_EQ(ports.midiTime(), stopped) << "no tick after the close";
}

TEST(PortMidiBackend, MissingOutputDeviceLeavesNothingRunning)
{
    PortMidiBackend backend;
    MidiPorts ports(backend);
    EXPECT_EQ(ports.openMidiPorts(0, 0, nullptr), -9999);
    EXPECT_FALSE(ports.isOpen());
    EXPECT_FALSE(Pt_Started());
    // By name: no device bears it, so nothing is selected and the set opens empty.
    MidiConnection midi(backend);
    EXPECT_EQ(midi.openMIDIDevices(MidiConnection::allDevicesName(), "Kein Gerät", nullptr), 0);
    EXPECT_EQ(midi.ports().openInputCount(), 0);
    EXPECT_FALSE(midi.ports().isOutputOpen());
    midi.openMIDIDevices(QString(), QString(), nullptr);
    EXPECT_FALSE(Pt_Started());
}

} // namespace
