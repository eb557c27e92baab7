#include "app/midi/PortMidiBackend.h"

#include "sound/PortMidiOutput.h"

#include <portmidi.h>
#include <porttime.h>

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <thread>

static_assert(MIDI_READ_OVERFLOW == pmBufferOverflow);
static_assert(MIDI_FILTER_SYSEX == PM_FILT_SYSEX && MIDI_FILTER_CLOCK == PM_FILT_CLOCK &&
              MIDI_FILTER_ACTIVE == PM_FILT_ACTIVE && MIDI_FILTER_SONG_POSITION == PM_FILT_SONG_POSITION);
static_assert(midiFilterBit(0x90) == (1 << 0x19) && midiFilterBit(0xB0) == PM_FILT_CONTROL);

PortMidiBackend::PortMidiBackend() = default;
PortMidiBackend::~PortMidiBackend()
{
    // The clock's thread reads the target kept here.
    if (_clockOwned)
        stopClock();
}

// The time code follows the heard position to the millisecond, so its tick may not wait
// behind a busy machine's ordinary threads: PortTime's thread runs at normal priority and
// sleeps to whole milliseconds, and under load it woke up to 17 ms late. Its first tick
// moves it to the real-time class; where the system refuses (no rtprio allowance), it runs
// on as it was.
void PortMidiBackend::clockTick(int32_t timestamp, void *target)
{
    thread_local bool scheduled = false;
    if (!scheduled) {
        scheduled = true;
        sched_param param{};
        param.sched_priority = kClockPriority;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
    const auto *t = static_cast<const ClockTarget *>(target);
    t->callback(timestamp, t->userData);
}

int PortMidiBackend::startClock(int resolutionMs, ClockCallback callback, void *userData)
{
    // A running clock keeps the target it was started with.
    if (Pt_Started())
        return 1;
    _clock = {callback, userData};
    const PtError err = Pt_Start(resolutionMs, &PortMidiBackend::clockTick, &_clock);
    if (err == ptNoError) {
        _clockOwned = true;
        return 0;
    }
    if (err == ptAlreadyStarted)
        return 1;
    return int(err);
}

void PortMidiBackend::stopClock()
{
    _clockOwned = false;
    Pt_Stop();
}

bool PortMidiBackend::clockStarted()
{
    return Pt_Started() != 0;
}

void PortMidiBackend::sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int PortMidiBackend::initialize()
{
    return int(Pm_Initialize());
}

void PortMidiBackend::terminate()
{
    Pm_Terminate();
}

int PortMidiBackend::countDevices()
{
    return Pm_CountDevices();
}

bool PortMidiBackend::deviceInfo(int device, MidiDeviceInfo &info)
{
    const PmDeviceInfo *pm = Pm_GetDeviceInfo(device);
    if (!pm)
        return false;
    info.name = QString::fromUtf8(pm->name ? pm->name : "");
    info.input = pm->input != 0;
    info.output = pm->output != 0;
    return true;
}

int PortMidiBackend::openInput(int device, TimeProc timeProc, void *timeInfo, void **stream)
{
    PortMidiStream *s = nullptr;
    // A buffer size of 0 asks for the library's default.
    const PmError err = Pm_OpenInput(&s, device, nullptr, 0, timeProc, timeInfo);
    *stream = err < 0 ? nullptr : s;
    return err < 0 ? int(err) : 0;
}

int PortMidiBackend::openOutput(int device, int bufferSize, TimeProc timeProc, void *timeInfo, void **stream)
{
    PortMidiStream *s = nullptr;
    const PmError err = Pm_OpenOutput(&s, device, nullptr, bufferSize, timeProc, timeInfo, 0);
    *stream = err < 0 ? nullptr : s;
    if (s && err >= 0)
        _outputs[s] = std::make_unique<PortMidiOutput>(s);
    return err < 0 ? int(err) : 0;
}

int PortMidiBackend::setFilter(void *stream, int32_t filters)
{
    const PmError err = Pm_SetFilter(static_cast<PortMidiStream *>(stream), filters);
    return err < 0 ? int(err) : 0;
}

int PortMidiBackend::read(void *stream, MidiEvent &event)
{
    PmEvent pm;
    const int n = Pm_Read(static_cast<PortMidiStream *>(stream), &pm, 1);
    if (n <= 0)
        return n;
    event.message = uint32_t(pm.message);
    event.timestamp = pm.timestamp;
    return 1;
}

int PortMidiBackend::writeShort(void *stream, uint32_t message)
{
    const PmError err = Pm_WriteShort(static_cast<PortMidiStream *>(stream), 0, PmMessage(message));
    return err < 0 ? int(err) : 0;
}

int PortMidiBackend::writeSysEx(void *stream, const unsigned char *message)
{
    const PmError err =
        Pm_WriteSysEx(static_cast<PortMidiStream *>(stream), 0, const_cast<unsigned char *>(message));
    return err < 0 ? int(err) : 0;
}

int PortMidiBackend::close(void *stream)
{
    _outputs.erase(stream);
    const PmError err = Pm_Close(static_cast<PortMidiStream *>(stream));
    return err < 0 ? int(err) : 0;
}

IMidiOutput *PortMidiBackend::outputFor(void *stream)
{
    const auto it = _outputs.find(stream);
    return it == _outputs.end() ? nullptr : it->second.get();
}
