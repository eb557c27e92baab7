/*
 * Opens a chosen set of MIDI inputs and one output, and services them from a millisecond clock.
 * Opening starts the clock first, then the library and the streams, and sets the open flag last;
 * from then on tick() moves input into the queue and lets the owner send output, while the GUI
 * thread takes events out. Closing clears the flag, waits a limited time for a tick to acknowledge
 * it, and then tears everything down in shutDown(), which failed openings use as well.
 */
#include "app/midi/MidiPorts.h"

#include "basic/log.h"
#include "engine/midi/MidiOutput.h"

MidiPorts::MidiPorts(IMidiBackend &backend) : _backend(backend)
{
    for (auto &slot : _inputs)
        slot.store(nullptr, std::memory_order_relaxed);
}

MidiPorts::~MidiPorts()
{
    // This returns early for a set that is not open; a failed opening has already cleaned up after
    // itself.
    closeMidiPorts();
}

int32_t MidiPorts::midiTimeProc(void *timeInfo)
{
    return static_cast<const MidiPorts *>(timeInfo)->midiTime();
}

void MidiPorts::clockCallback(int32_t, void *userData)
{
    static_cast<MidiPorts *>(userData)->tick();
}

bool MidiPorts::isInputOpen(int device) const
{
    return device >= 0 && device < kSlots && _inputs[size_t(device)].load(std::memory_order_acquire) != nullptr;
}

int MidiPorts::openInputCount() const
{
    int n = 0;
    for (int i = 0; i < kSlots; ++i)
        n += isInputOpen(i) ? 1 : 0;
    return n;
}

int MidiPorts::openMidiPorts(uint32_t inputMask, int outputDevice, IMidiOutProcessor *owner)
{
    closeMidiPorts();

    // The queue must exist before ticks can push into it. A new one also discards events left from
    // the previous set.
    _inputQueue = std::make_unique<MidiEventQueue>();
    _inSysEx = false;
    _inputEvents.store(0, std::memory_order_relaxed);
    _owner.store(owner, std::memory_order_release);

    // The clock must run before streams open (their time procedure reads its counter).
    // One that does not start would never acknowledge a close: refuse the whole set.
    const int clock = _backend.startClock(1, &MidiPorts::clockCallback, this);
    // Neither _clockRunning nor _libraryUp is set yet, so shutDown() skips stopping the clock and
    // terminating the library.
    if (clock < 0) {
        RM_LOG_FAILURE("_backend.startClock( 1, clockCallback, this )", clock);
        shutDown();
        return NO_DEVICE;
    }
    _clockRunning = true;

    const int init = _backend.initialize();
    if (init < 0)
        RM_LOG_FAILURE("_backend.initialize()", init);
    _libraryUp = true;
    const int count = _backend.countDevices();

    if (outputDevice >= 0) {
        MidiDeviceInfo info;
        if (!_backend.deviceInfo(outputDevice, info)) {
            // Nothing may stay behind: the flag stays 0, so no close would free it later.
            RM_LOG_FAILURE("_backend.deviceInfo( outputDevice, info )", NO_DEVICE);
            shutDown();
            return NO_DEVICE;
        }
        void *stream = nullptr;
        const int rc = _backend.openOutput(outputDevice, kOutputBuffer, &MidiPorts::midiTimeProc, this, &stream);
        // A device that exists but cannot be opened is only logged: the inputs still open and the
        // result is 0. Callers learn of it through isOutputOpen().
        if (rc < 0 || !stream) {
            RM_LOG_FAILURE("_backend.openOutput( outputDevice, kOutputBuffer, midiTimeProc, this, &stream )", rc);
        } else {
            _outputStream.store(stream, std::memory_order_release);
            _outputWriter.store(_backend.outputFor(stream), std::memory_order_release);
        }
    }

    // Bit i selects device i, so a mask of 0x5 opens devices 0 and 2 if they are inputs. Devices
    // from index 32 up are not reached.
    for (int i = 0; i < count && i < kSlots; ++i) {
        if (!(inputMask & (uint32_t(1) << i)))
            continue;
        MidiDeviceInfo info;
        if (!_backend.deviceInfo(i, info) || !info.input)
            continue;
        void *stream = nullptr;
        const int rc = _backend.openInput(i, &MidiPorts::midiTimeProc, this, &stream);
        if (rc < 0 || !stream) {
            RM_LOG_FAILURE("_backend.openInput( i, midiTimeProc, this, &stream )", rc);
            continue;
        }
        // If the filter cannot be set, the input stays in use and may deliver the unwanted
        // messages too.
        const int filter = _backend.setFilter(stream, kInputFilter);
        if (filter < 0)
            RM_LOG_FAILURE("_backend.setFilter( stream, kInputFilter )", filter);
        _inputs[size_t(i)].store(stream, std::memory_order_release);
    }

    // Set last: until then a tick only counts time and acknowledges. The release store pairs with
    // the acquire load in tick(), so a tick that sees 1 also sees the stored streams.
    _open.store(1, std::memory_order_release);
    return 0;
}

void MidiPorts::closeMidiPorts()
{
    if (_open.load(std::memory_order_acquire) == 0)
        return;
    // Ticks during opening have left this at 1, so it is cleared while the set is still open. A 1
    // seen afterwards comes from a tick that found the set closed.
    _acknowledged.store(0, std::memory_order_release);
    _open.store(0, std::memory_order_release);
    // The callback's next tick answers; a clock that is not running never will.
    if (_backend.clockStarted()) {
        // Each pass sleeps 1 ms, so the wait is about 200 ms at most; after that closing goes on
        // without an answer.
        for (int waited = 0; waited < kAcknowledgeWaitMs && !_acknowledged.load(std::memory_order_acquire); ++waited)
            _backend.sleep(1);
    }
    shutDown();
}

void MidiPorts::shutDown()
{
    _open.store(0, std::memory_order_release);
    // Stopping joins the clock's thread, so no tick is left that could touch a stream or
    // the queue freed below, answered or not.
    if (_clockRunning) {
        _backend.stopClock();
        _clockRunning = false;
    }
    _inputQueue.reset();
    // Cleared before the output stream closes, because closing can destroy the writer, as
    // PortMidiBackend does.
    _outputWriter.store(nullptr, std::memory_order_release);
    for (auto &slot : _inputs) {
        // The exchange empties the slot before the close, so a repeated shutDown() finds null and
        // does not close the stream twice.
        if (void *stream = slot.exchange(nullptr, std::memory_order_acq_rel))
            _backend.close(stream);
    }
    if (void *stream = _outputStream.exchange(nullptr, std::memory_order_acq_rel))
        _backend.close(stream);
    // The library goes down after its streams have been closed.
    if (_libraryUp) {
        _backend.terminate();
        _libraryUp = false;
    }
    _owner.store(nullptr, std::memory_order_release);
}

bool MidiPorts::takeInput(MidiEvent &event)
{
    if (!isOpen() || !_inputQueue)
        return false;
    return _inputQueue->pop(event);
}

void MidiPorts::tick()
{
    // Counted even while the set is not open. The counter is not reset on opening, so time runs on
    // from one set to the next.
    _milliseconds.fetch_add(1, std::memory_order_relaxed);
    if (_open.load(std::memory_order_acquire) == 0) {
        _acknowledged.store(1, std::memory_order_release);
        return;
    }
    for (auto &slot : _inputs) {
        if (void *stream = slot.load(std::memory_order_acquire))
            readInput(stream);
    }
    // The owner is called even when no output is open; the writer passed is then null.
    if (IMidiOutProcessor *owner = _owner.load(std::memory_order_acquire))
        owner->processMidiOut(_outputWriter.load(std::memory_order_acquire));
}

void MidiPorts::readInput(void *stream)
{
    for (int reads = 0; reads < kMaxReadsPerTick; ++reads) {
        MidiEvent event;
        const int n = _backend.read(stream, event);
        // An overflow uses up one of the tick's reads but does not end the loop, so events behind
        // it are still fetched.
        if (n == MIDI_READ_OVERFLOW)
            continue;
        // Zero means nothing is waiting and other negative codes are errors; both leave this
        // stream until the next tick.
        if (n <= 0)
            return;
        _inputEvents.fetch_add(1, std::memory_order_relaxed);
        _lastInputTime.store(uint32_t(_milliseconds.load(std::memory_order_relaxed)), std::memory_order_relaxed);
        keepEvent(event);
    }
}

void MidiPorts::keepEvent(const MidiEvent &event)
{
    const unsigned first = event.message & 0xFF;
    // A data byte belongs to nothing unless it continues a system-exclusive message.
    if (first < 0x80 && !_inSysEx)
        return;
    _inputQueue->push(event);
    if (first == 0xF0)
        _inSysEx = true;
    else if (first < 0xF8)
        _inSysEx = false;
    if (_inSysEx && (first == 0xF0 || first >= 0xF8)) {
        // Scans the bytes in arrival order for the end mark, so a message that fits in one event,
        // such as 0xF7017DF0, clears the flag at i = 3.
        for (int i = 0; i < 4; ++i) {
            if (((event.message >> (8 * i)) & 0xFF) == 0xF7) {
                _inSysEx = false;
                break;
            }
        }
    }
}
