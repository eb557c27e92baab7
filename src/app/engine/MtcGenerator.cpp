/*
 * Turns a sample position into a running series of time code bytes. locate sets the time code and
 * its sample position; each nextQuarterFrame call then gives one of eight pieces and, after the
 * eighth, moves the time code on by two frames. Both share the same counters, so a new locate
 * begins again at piece 0.
 */
#include "app/engine/MtcGenerator.h"

#include <QtGlobal>

namespace {

struct FrameType {
    int fps;
    int rate100;
    int rateCode;
    bool drop;
};

// Indexed by type - 1.
constexpr FrameType kTypes[] = {
    {24, 2400, 0, false}, {25, 2500, 1, false}, {30, 2997, 2, true}, {30, 2997, 3, false}, {30, 3000, 3, false},
};

} // namespace

MtcGenerator::MtcGenerator()
{
    locate(0, 48000, Fps24);
}

int MtcGenerator::start(int position, int sampleRate, int type)
{
    _started = true;
    return locate(position, sampleRate, type);
}

int MtcGenerator::locate(int position, int sampleRate, int type)
{
    if (type < Fps24 || type > Fps30 || sampleRate < 1)
        return 0;
    const FrameType &t = kTypes[type - 1];
    _fps = t.fps;
    _rate100 = t.rate100;
    _rateCode = t.rateCode;
    _drop = t.drop;
    _piece = 0;

    const int64_t p = position;
    const int64_t r = sampleRate;
    const int64_t s = r / _fps; // samples per frame
    // Starts a frame and ten samples ahead because the divisions below round down; the loop adds a
    // frame while the boundary still lies before position. At 48000 Hz and 24 fps, position 1
    // tries 2011, which gives frame 0, then 4011, which gives frame 2 at sample 4000.
    int64_t e = p + s + 10;
    int64_t framePosition = 0;
    int64_t minutes = 0, seconds = 0, frames = 0;

    if (!_drop) {
        // Even nominal rates only start a cycle on even frames: eight quarter frames span two.
        const int64_t pair = r / (_fps / 2);
        int64_t sec = 0, frame = 0;
        do {
            sec = e / r;
            const int64_t offset = e % r;
            frame = (_fps % 2) ? offset / s : (offset / pair) * 2;
            framePosition = sec * r + s * frame;
            e += s;
        } while (framePosition < p);
        frames = frame;
        seconds = sec % 60;
        minutes = sec / 60;
    } else {
        const int64_t block = r * 600; // ten minutes hold 17982 frames
        int64_t blocks = 0, g = 0;
        do {
            blocks = e / block;
            g = int64_t(double(e - blocks * block) * 17982.0 / double(block));
            framePosition = blocks * block + int64_t(double(g) * (double(block) / 17982.0));
            e += s;
        } while (framePosition < p);
        minutes = blocks * 10;
        if (g != 0) {
            // g counts real frames, while the time code skips two numbers in each minute after the
            // block's first. Frame 1799 gives extra 0 and reads 59 seconds, 29 frames; frame 1800
            // gives extra 1, becomes 1802 and reads minute 1, second 0, frame 2.
            const int64_t extra = (g - 2) / 1798;
            minutes += extra;
            g += 2 * extra;
            frames = g % 30;
            seconds = (g / 30) % 60;
        }
        if (frames == 0 && seconds == 0 && minutes % 10 != 0)
            frames = 2;
    }

    _hours = int32_t((minutes / 60) % 24);
    _minutes = int32_t(minutes % 60);
    _seconds = int32_t(seconds);
    _frames = int32_t(frames);
    _base = int32_t(framePosition);
    _accumulator = 0;
    _quarterFrames = 0;
    _samples25 = int32_t(r * 25);
    return _base;
}

void MtcGenerator::advanceTwoFrames()
{
    // Kept to detect a minute change: in drop mode, frame 28 of second 59 wraps to 0 and then
    // becomes 2.
    const int minuteBefore = _minutes;
    _frames += 2;
    if (_frames >= _fps) {
        _frames -= _fps;
        if (++_seconds >= 60) {
            _seconds = 0;
            if (++_minutes >= 60) {
                _minutes = 0;
                if (++_hours >= 24)
                    _hours = 0;
            }
        }
    }
    // Drop frame skips frame numbers 0 and 1 at every minute but each tenth.
    if (_drop && _minutes != minuteBefore && _minutes % 10 != 0)
        _frames += 2;
}

int MtcGenerator::nextQuarterFrame(char &data)
{
    if (!_started) {
        qDebug("ASSERT: \"%s\" in %s (%d)", "_started", "engine\\MtcGenerator", 122);
        return 0;
    }
    int byte = 0;
    switch (_piece) {
    case 0: byte = _frames & 0x0F; break;
    case 1: byte = 0x10 + _frames / 16; break;
    case 2: byte = 0x20 + (_seconds & 0x0F); break;
    case 3: byte = 0x30 + _seconds / 16; break;
    case 4: byte = 0x40 + (_minutes & 0x0F); break;
    case 5: byte = 0x50 + _minutes / 16; break;
    case 6: byte = 0x60 + (_hours & 0x0F); break;
    default: byte = 0x70 + _rateCode * 2 + _hours / 16; break;
    }
    data = char(byte);
    if (++_piece > 7) {
        _piece = 0;
        advanceTwoFrames();
    }
    ++_quarterFrames;
    _accumulator += _samples25;
    // _rate100 quarter frames last exactly 25 seconds, so _base takes the whole step and no
    // rounding error carries over. At 48000 Hz and 24 fps each quarter frame is 1200000 / 2400 =
    // 500 samples.
    if (_quarterFrames >= _rate100) {
        _base += _samples25;
        _quarterFrames = 0;
        _accumulator = 0;
    }
    return int32_t(_base + _accumulator / _rate100);
}
