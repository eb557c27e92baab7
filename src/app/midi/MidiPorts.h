#pragma once
// The program's MIDI devices as one set: the inputs that drive actions and the output that
// carries time code and marker commands, with the millisecond clock that reads the inputs
// into a queue and drives the output. The GUI thread opens and closes the set; the clock's
// thread runs tick(). They share only atomics (the open and acknowledgement flags, the
// millisecond counter, the stream slots) and the single-writer input queue.

#include "app/midi/MidiBackend.h"
#include "app/midi/MidiEventQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class IMidiOutProcessor;
class IMidiOutput;

class MidiPorts {
public:
    static constexpr int kSlots = 32;
    static constexpr int kOutputBuffer = 1024;
    // Clock and active sensing arrive many times a second and are bound to nothing;
    // everything else, SysEx and song position among it, reaches the queue.
    static constexpr int32_t kInputFilter = MIDI_FILTER_ACTIVE | MIDI_FILTER_CLOCK;
    // Long enough for a running 1 ms clock to answer many times over; short enough that a
    // stalled one does not freeze closing.
    static constexpr int kAcknowledgeWaitMs = 200;
    // A device that keeps the input busy cannot hold the clock's thread in one tick.
    static constexpr int kMaxReadsPerTick = 1024;
    static constexpr int NO_DEVICE = -9999;

    explicit MidiPorts(IMidiBackend &backend);
    ~MidiPorts();
    MidiPorts(const MidiPorts &) = delete;
    MidiPorts &operator=(const MidiPorts &) = delete;

    // Opens the inputs whose bit (device index mod 32) is set in inputMask and the output
    // device outputDevice (-1 for none); owner sends the engine's MIDI output on every tick.
    // 0, or -9999 when the output index names no device or the clock does not start; on
    // -9999 nothing stays open or running. An open set is closed first.
    int openMidiPorts(uint32_t inputMask, int outputDevice, IMidiOutProcessor *owner);
    // Does nothing when the set is not open.
    void closeMidiPorts();

    // The millisecond counter, the time base of every stream.
    int midiTime() const { return _milliseconds.load(std::memory_order_relaxed); }
    // The time procedure handed to the streams (timeInfo is the port set).
    static int32_t midiTimeProc(void *timeInfo);

    bool isOpen() const { return _open.load(std::memory_order_acquire) != 0; }
    bool isInputOpen(int device) const;
    int openInputCount() const;
    bool isOutputOpen() const { return _outputStream.load(std::memory_order_acquire) != nullptr; }
    // What the engine writes through while the output is open; else null.
    IMidiOutput *output() const { return _outputWriter.load(std::memory_order_acquire); }

    // The GUI side of the input queue: false when it is empty or the set is closed.
    bool takeInput(MidiEvent &event);
    size_t queuedInput() const { return _inputQueue ? _inputQueue->size() : 0; }
    int droppedInput() const { return _inputQueue ? _inputQueue->dropped() : 0; }
    // Millisecond count of the last input event read.
    uint32_t lastInputTime() const { return _lastInputTime.load(std::memory_order_relaxed); }
    // Input events read from the streams since the set was opened (kept or not).
    int inputEvents() const { return _inputEvents.load(std::memory_order_relaxed); }

    IMidiBackend &backend() { return _backend; }

    // One tick of the clock (the MIDI timer callback), on the clock's thread.
    void tick();
    static void clockCallback(int32_t timestamp, void *userData);

private:
    void readInput(void *stream);
    void keepEvent(const MidiEvent &event);
    // Undoes a partial open: clock, queues, streams, library.
    void shutDown();

    IMidiBackend &_backend;
    std::atomic<int> _open{0};
    std::atomic<int> _acknowledged{0};
    std::atomic<int> _milliseconds{0};
    std::array<std::atomic<void *>, kSlots> _inputs{};
    std::atomic<void *> _outputStream{nullptr};
    std::atomic<IMidiOutput *> _outputWriter{nullptr};
    std::atomic<IMidiOutProcessor *> _owner{nullptr};
    std::atomic<uint32_t> _lastInputTime{0};
    std::atomic<int> _inputEvents{0};
    // Created before the clock starts and destroyed after it stopped.
    std::unique_ptr<MidiEventQueue> _inputQueue;
    // The clock's thread only.
    bool _inSysEx = false;
    // The GUI thread only.
    bool _clockRunning = false;
    bool _libraryUp = false;
};
