#pragma once
// MIDI time code as the receiver sees it: the time code of a frame boundary at or after a
// sample position, then quarter-frame pieces (eight per two frames) with the sample position
// at which each following piece is due. Timing runs in whole 25-second steps with a 64-bit
// remainder, so an hour of 29.97 never drifts by more than one sample.
//
// Not thread-safe: the application engine guards it with its MIDI mutex.

#include <cstdint>

class MtcGenerator {
public:
    // Frame types (the "mtcmode" values): 24, 25, 29.97 drop, 29.97, 30 frames per second.
    enum Type : int { Fps24 = 1, Fps25 = 2, Fps2997Drop = 3, Fps2997 = 4, Fps30 = 5 };

    MtcGenerator();

    // Marks the generator started and locates; the result of locate.
    int start(int position, int sampleRate, int type);
    // Sets the frame type and the time code of the first frame boundary at or after
    // position; returns that boundary's sample position. A type outside 1..5 (or a rate
    // below 1) changes nothing and gives 0.
    int locate(int position, int sampleRate, int type);
    // The data byte of the next quarter-frame message, and the sample position at which
    // the message after it is due. 0 (and a complaint) before the first start.
    int nextQuarterFrame(char &data);

    // frames + seconds * 2^8 + minutes * 2^16 + hours * 2^24.
    int packed() const { return _frames | (_seconds << 8) | (_minutes << 16) | (_hours << 24); }
    bool started() const { return _started; }
    int pieceIndex() const { return _piece; }
    int rateCode() const { return _rateCode; }
    int basePosition() const { return _base; }

private:
    void advanceTwoFrames();

    bool _started = false;
    int32_t _base = 0;
    int32_t _fps = 24;
    int32_t _rate100 = 2400;
    int32_t _quarterFrames = 0;
    int32_t _piece = 0;
    int64_t _accumulator = 0;
    int32_t _samples25 = 48000 * 25;
    bool _drop = false;
    int32_t _frames = 0, _seconds = 0, _minutes = 0, _hours = 0;
    int32_t _rateCode = 0;
};
