// The application engine's MIDI output: time code that follows the position heard at the
// output, and the commands of the arrangement's text markers that playback passes. Runs on
// the MIDI timer thread, once per millisecond while a MIDI device is open.

#include "app/engine/MTEngine.h"

#include "basic/Globals.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/device/EngineState.h"

#include <algorithm>
#include <cmath>

namespace {

// A quarter frame goes out on the tick nearest to the moment it is heard, not on the first
// tick after it: with a 1 ms timer that halves the mean error against the heard time.
constexpr double kHalfTick = 0.0005;
// A logged block that sounds this far ahead of the stream clock belongs to a stream that was
// replaced (its clock started again): it will never be heard.
constexpr double kFutureLimit = 2.0;

bool validMode(int mode)
{
    return mode >= MtcGenerator::Fps24 && mode <= MtcGenerator::Fps30;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// What a command text may put on the wire: a short message of at most three bytes whose low
// byte is a status byte. 0xF0 and 0xF7 frame system-exclusive data and never travel alone.
bool sendableCommand(uint32_t value)
{
    if (value == 0 || value > 0xFFFFFF)
        return false;
    const uint32_t status = value & 0xFF;
    return status >= 0x80 && status != 0xF0 && status != 0xF7;
}

} // namespace

int MTEngine::processMidiOut(IMidiOutput *output)
{
    return processMidiOut(output, streamTime());
}

int MTEngine::processMidiOut(IMidiOutput *output, double now)
{
    // Time code never waits for the GUI: while the owner's thread changes the project or the
    // time code, this tick sends nothing and the next one sends what is due by then.
    std::unique_lock<std::mutex> lock(_midiMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return int(_blockLog.size());
    _blockLog.readerTick(now);
    takeHeardBlocks(output, now);

    const int mode = MtcMode();
    if (!validMode(mode))
        return int(_blockLog.size());

    RealtimeEngine *player = engine(0);
    const int state = player ? player->State() : EngineState::NotRunning;
    const bool playing = state == EngineState::Playing || state == EngineState::Recording;
    if (playing) {
        const Locate l = locate();
        if (l.serial != _locateHandled && l.streamTime >= 0.0 && now >= l.streamTime) {
            _locateHandled = l.serial;
            // The receiver gets the cycle it has begun complete before the jump.
            char data = 0;
            while (_mtc.started() && _mtc.pieceIndex() != 0) {
                _mtc.nextQuarterFrame(data);
                if (output)
                    output->writeShort(0xF1u | (uint32_t(uint8_t(data)) << 8));
            }
            _mtcDue = _mtc.start(l.position, ::sampleRate(), mode);
            _pendingTimeCode = _mtc.packed();
            _mtcSince = l.streamTime;
        }
    }
    if (_pendingTimeCode >= 0) {
        sendFullFrame(output, _pendingTimeCode);
        _pendingTimeCode = -1;
    }
    LocatorPos heard = 0;
    if (playing && _mtc.started() && heardPosition(now + kHalfTick, heard) && heard >= _mtcDue) {
        char data = 0;
        _mtcDue = _mtc.nextQuarterFrame(data);
        if (output)
            output->writeShort(0xF1u | (uint32_t(uint8_t(data)) << 8));
    }
    return int(_blockLog.size());
}

int MTEngine::setMtcLocator(LocatorPos position)
{
    const int mode = MtcMode();
    if (!validMode(mode))
        return 0;
    const double now = streamTime();
    std::lock_guard<std::mutex> lock(_midiMutex);
    _mtcDue = _mtc.start(position, ::sampleRate(), mode);
    _pendingTimeCode = _mtc.packed();
    // Blocks of the old place that are still to be heard say nothing about the new one.
    _mtcSince = now;
    return _pendingTimeCode;
}

void MTEngine::takeHeardBlocks(IMidiOutput *output, double now)
{
    BlockLogEntry e;
    while (_blockLog.peek(e)) {
        if (e.dacTime > now) {
            if (e.dacTime - now <= kFutureLimit)
                break;
            _blockLog.pop();
            continue;
        }
        // Blocks heard long ago (the log waited for a reader) are not announced late, and a
        // clip's positions are no places of the arrangement.
        if (!e.clip && now - e.dacTime <= BlockLog::kReaderSilence && _document)
            if (!announceMarkers(output, e))
                return; // the GUI edits the markers: this block waits for the next tick
        _blockLog.pop();
        // The pieces of one block share its DAC time and follow each other in it.
        if (e.dacTime != _heardTime) {
            _heardTime = e.dacTime;
            _heardCount = 0;
            _heardFrames = 0;
        }
        if (_heardCount < kHeardPieces)
            _heard[_heardCount++] = {e.position, _heardFrames, e.frames};
        _heardFrames += e.frames;
    }
}

bool MTEngine::announceMarkers(IMidiOutput *output, const BlockLogEntry &e)
{
    const ref_ptr<ArrangerDoc> arrangement = _document->Arranger();
    if (!arrangement || !arrangement->TextMarkers())
        return true;
    const TextMarkerList &markers = *arrangement->TextMarkers();
    // One attempt: the marker lock's waiters sleep, and the GUI may hold it for a while.
    if (!markers.lockWord().tryLockRead())
        return false;
    const int64_t end = int64_t(e.position) + e.frames;
    for (int i = markers.markerLowerBound(e.position); i < markers.Count(); ++i) {
        const TextMarker *m = markers.Marker(i);
        if (int64_t(m->Locator()) >= end)
            break;
        if (!m->Command().isEmpty())
            sendCommands(output, m->Command());
    }
    markers.lockWord().unlockRead();
    return true;
}

bool MTEngine::heardPosition(double now, LocatorPos &position) const
{
    if (_heardCount == 0 || _heardTime < _mtcSince || now < _heardTime)
        return false;
    double speed = 1.0;
    if (RealtimeEngine *player = engine(0))
        if (player->State() != EngineState::Recording) {
            const float s = player->Speed(0);
            if (s > 0.0f)
                speed = double(s);
        }
    const int rate = sampleRate() > 0 ? sampleRate() : ::sampleRate();
    const double elapsed = (now - _heardTime) * rate * speed;
    const HeardPiece &last = _heard[_heardCount - 1];
    if (elapsed >= double(_heardFrames)) {
        // The blocks taken have sounded. The next one continues them only from its own DAC
        // time: a server that lost a cycle, or called back late, sounds it later than the
        // end of the last one, and the sample after that end is not heard before.
        BlockLogEntry next;
        if (_blockLog.peek(next) && next.dacTime > _heardTime && next.dacTime <= now &&
            int64_t(next.position) == int64_t(last.position) + last.frames) {
            const double into = std::min((now - next.dacTime) * rate * speed, double(next.frames - 1));
            position = LocatorPos(int64_t(next.position) + int64_t(std::floor(into)));
        } else {
            position = LocatorPos(int64_t(last.position) + last.frames - 1);
        }
        return true;
    }
    const HeardPiece *piece = &_heard[0];
    for (int i = 0; i < _heardCount; ++i)
        if (double(_heard[i].start) <= elapsed)
            piece = &_heard[i];
    const double into = std::min(elapsed - piece->start, double(piece->frames - 1));
    position = LocatorPos(int64_t(piece->position) + int64_t(std::floor(into)));
    return true;
}

void MTEngine::sendFullFrame(IMidiOutput *output, int packed)
{
    if (!output)
        return;
    const unsigned char message[10] = {
        0xF0,
        0x7F,
        0x7F,
        0x01,
        0x01,
        static_cast<unsigned char>((_mtc.rateCode() << 5) + ((packed >> 24) & 0x1F)),
        static_cast<unsigned char>((packed >> 16) & 0xFF),
        static_cast<unsigned char>((packed >> 8) & 0xFF),
        static_cast<unsigned char>(packed & 0xFF),
        0xF7,
    };
    output->writeSysEx(message);
}

void MTEngine::sendCommands(IMidiOutput *output, const QString &commands)
{
    // Command texts come from project files: the accumulator saturates instead of wrapping,
    // so a long run of digits can never turn into some other message.
    uint32_t a = 0;
    auto send = [&]() {
        if (output && sendableCommand(a))
            output->writeShort(a);
        a = 0;
    };
    for (const QChar c : commands) {
        const int v = hexValue(c.unicode());
        if (v >= 0)
            a = a > 0x0FFFFFFFu ? 0xFFFFFFFFu : (a << 4) | uint32_t(v);
        else if (c == u'|')
            send();
    }
    send();
}
