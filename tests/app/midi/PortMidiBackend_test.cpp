#include "app/midi/MidiConnection.h"
#include "app/midi/MidiPorts.h"
#include "app/midi/PortMidiBackend.h"

#include <gtest/gtest.h>

#include <porttime.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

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

// The time code leaves on the clock's ticks: on a busy machine an ordinary thread wakes up
// milliseconds late, so the clock's thread asks for the real-time class.
TEST(PortMidiBackend, TheClockTicksInTheRealTimeClass)
{
    // Given a system that grants this process real-time scheduling
    bool granted = false;
    std::thread([&granted] {
        sched_param p{};
        p.sched_priority = PortMidiBackend::kClockPriority;
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    }).join();
    if (!granted)
        GTEST_SKIP() << "this process may not schedule threads in real time";
    // When the clock ticks
    struct Probe {
        std::atomic<int> policy{-1};
        std::atomic<int> priority{-1};
    } probe;
    PortMidiBackend backend;
    ASSERT_EQ(backend.startClock(
                  1,
                  [](int32_t, void *data) {
                      int policy = -1;
                      sched_param p{};
                      pthread_getschedparam(pthread_self(), &policy, &p);
                      auto *probe = static_cast<Probe *>(data);
                      probe->priority.store(p.sched_priority);
                      probe->policy.store(policy);
                  },
                  &probe),
              0);
    for (int waited = 0; waited < 1000 && probe.policy.load() < 0; ++waited)
        backend.sleep(1);
    backend.stopClock();
    // Then its thread runs first in, first out, below the audio threads
    EXPECT_EQ(probe.policy.load(), SCHED_FIFO);
    EXPECT_EQ(probe.priority.load(), PortMidiBackend::kClockPriority);
}

} // namespace
