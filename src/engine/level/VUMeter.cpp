/*
 * Follows the peaks of each channel: the level jumps to a louder sample and decays between peaks,
 * a second value holds the peak for a while, and a third keeps the maximum. VUMeters fetches the
 * global decay and hold once per call and hands them to its meters, so the channels of a block are
 * measured alike. Stretches without samples go through skip, which computes the decay in one step
 * instead of looping. A meter is updated by load, compute and store, not as one atomic step, so
 * two threads must not feed it at once. The count in use starts at 0, so resize has to come before
 * the first block.
 */
#include "engine/level/VUMeter.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// A level below this is stored as 0, so a long decay ends instead of running on into ever smaller
// numbers.
constexpr double kFloor = 1e-10;

double globalDecay()
{
    return Globals::AudioConfig().meterDecayFactor();
}

int globalHold()
{
    return Globals::AudioConfig().meterHoldFrames();
}

} // namespace

// Walks the bits of count from the lowest: decay is squared each round and multiplied in where the
// bit is set. A count of 5 (binary 101) takes decay and decay^4 in three rounds; a count of 0
// gives 1.
double decayPower(double decay, int count)
{
    if (count < 0)
        decay = 1.0 / decay;
    // Widened before negating, because the negative of the smallest int does not fit an int.
    uint64_t n = count < 0 ? uint64_t(-int64_t(count)) : uint64_t(count);
    double result = 1.0;
    while (n) {
        if (n & 1)
            result *= decay;
        decay *= decay;
        n >>= 1;
    }
    return result;
}

void VUMeter::process(const float *samples, int count)
{
    process(samples, count, globalDecay(), globalHold());
}

void VUMeter::process(const float *samples, int count, double decay, int holdLength)
{
    VUMeter *self = this;
    processTogether<1>(&self, &samples, count, decay, holdLength);
}

template <int N>
void VUMeter::processTogether(VUMeter *const *meters, const float *const *samples, int count, double decay,
                              int holdLength)
{
    int32_t holdCounter[N];
    double hold[N], maximum[N], level[N];
    // Every comparison with NaN is false, so a NaN sample would only let the level decay:
    // it is noted here and shown after the block.
    bool sawNaN[N];
    // The block works on local copies, so readers see its result only when it is stored at the
    // end.
    for (int k = 0; k < N; ++k) {
        holdCounter[k] = meters[k]->_holdCounter.load(std::memory_order_relaxed);
        hold[k] = meters[k]->_hold.load(std::memory_order_relaxed);
        maximum[k] = meters[k]->_maximum.load(std::memory_order_relaxed);
        level[k] = meters[k]->_level.load(std::memory_order_relaxed);
        sawNaN[k] = false;
    }
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < N; ++k) {
            const double a = std::fabs(samples[k][i]);
            sawNaN[k] |= a != a;
            // An equal peak counts as a new one, so a steady tone at the maximum keeps restarting
            // the hold.
            if (a >= maximum[k]) {
                level[k] = hold[k] = maximum[k] = a;
                holdCounter[k] = holdLength;
            } else if (a >= hold[k]) {
                level[k] = hold[k] = a;
                holdCounter[k] = holdLength;
            } else {
                level[k] = a >= level[k] ? a : level[k] * decay;
                // The hold runs out after holdLength quieter samples and drops to the current
                // level. With decay 0.5 and holdLength 2, the samples 1, 0, 0 give levels 1, 0.5,
                // 0.25, and the last one sets hold to 0.25.
                if (--holdCounter[k] <= 0) {
                    hold[k] = level[k];
                    holdCounter[k] = holdLength;
                }
            }
        }
    }
    for (int k = 0; k < N; ++k) {
        if (level[k] < kFloor)
            level[k] = 0.0;
        // An infinite level stays non-finite through the decay, so testing the last level catches
        // an infinite sample from earlier in the block. All three values become 1.0, which also
        // keeps NaN and infinity out of the next block.
        if (sawNaN[k] || !std::isfinite(level[k]))
            level[k] = hold[k] = maximum[k] = 1.0;
        meters[k]->_holdCounter.store(holdCounter[k], std::memory_order_relaxed);
        meters[k]->_hold.store(hold[k], std::memory_order_relaxed);
        meters[k]->_maximum.store(maximum[k], std::memory_order_relaxed);
        meters[k]->_level.store(level[k], std::memory_order_relaxed);
    }
}

void VUMeter::skip(int count)
{
    skip(count, globalDecay(), globalHold());
}

void VUMeter::skip(int count, double decay, int holdLength)
{
    double level = _level.load(std::memory_order_relaxed) * decayPower(decay, count);
    int32_t holdCounter = _holdCounter.load(std::memory_order_relaxed) - count;
    // When the hold runs out within the gap, it takes the level at the end of the gap, not the one
    // at the moment it ran out, and a full hold starts from there.
    if (holdCounter <= 0) {
        _hold.store(level, std::memory_order_relaxed);
        holdCounter = holdLength;
    }
    if (level < kFloor)
        level = 0.0;
    _holdCounter.store(holdCounter, std::memory_order_relaxed);
    _level.store(level, std::memory_order_relaxed);
}

// The hold counter is left alone, so the new hold lasts only for what remained of the old one.
void VUMeter::resetMargins()
{
    const double level = _level.load(std::memory_order_relaxed);
    _hold.store(level, std::memory_order_relaxed);
    _maximum.store(level, std::memory_order_relaxed);
}

void VUMeter::clear()
{
    _holdCounter.store(0, std::memory_order_relaxed);
    _hold.store(0.0, std::memory_order_relaxed);
    _maximum.store(0.0, std::memory_order_relaxed);
    _level.store(0.0, std::memory_order_relaxed);
}

LevelInfo VUMeter::reading() const
{
    return {_level.load(std::memory_order_relaxed), _maximum.load(std::memory_order_relaxed),
            _hold.load(std::memory_order_relaxed)};
}

// The array's size is taken from _capacity, which therefore has to stay declared before _meters.
VUMeters::VUMeters(int capacity)
    : _capacity(std::max(capacity, 0)), _meters(std::make_unique<VUMeter[]>(std::size_t(_capacity)))
{
}

void VUMeters::process(const SampleBuffer &buffer, int offset, int count)
{
    const double decay = globalDecay();
    const int holdLength = globalHold();
    const int n = this->count();
    const int measured = std::min(n, buffer.Channels());
    if (count > 0 && offset >= 0 && offset + count <= buffer.Length()) {
        int j = 0;
        // Channels go in pairs and an odd one is measured alone: 5 channels run as 0-1, 2-3 and 4.
        for (; j + 1 < measured; j += 2) {
            VUMeter *const pair[2] = {&_meters[std::size_t(j)], &_meters[std::size_t(j + 1)]};
            const float *const channels[2] = {buffer.channel(j) + offset, buffer.channel(j + 1) + offset};
            VUMeter::processTogether<2>(pair, channels, count, decay, holdLength);
        }
        if (j < measured)
            _meters[std::size_t(j)].process(buffer.channel(j) + offset, count, decay, holdLength);
    } else {
        // A range outside the buffer measures nothing; the meters decay over it.
        for (int j = 0; j < measured; ++j)
            _meters[std::size_t(j)].skip(std::max(count, 0), decay, holdLength);
    }
    // Meters in use beyond the buffer's channels get no samples, so they decay instead of freezing
    // at their last level.
    for (int j = measured; j < n; ++j)
        _meters[std::size_t(j)].skip(count, decay, holdLength);
}

void VUMeters::skip(int count)
{
    const double decay = globalDecay();
    const int holdLength = globalHold();
    const int n = this->count();
    for (int j = 0; j < n; ++j)
        _meters[std::size_t(j)].skip(count, decay, holdLength);
}

int VUMeters::resize(int n)
{
    n = std::max(n, 0);
    // Tested before n is limited, since afterwards the excess could no longer be seen.
    const int rc = n > _capacity ? rc::INVALID_ARGUMENT : 0;
    n = std::min(n, _capacity);
    const int old = count();
    // Only meters leaving use are cleared: going from 6 to 2 clears 2 to 5, and growing clears
    // none.
    for (int j = n; j < old; ++j)
        _meters[std::size_t(j)].clear();
    _count.store(n, std::memory_order_relaxed);
    return rc;
}

void VUMeters::resetMargins()
{
    const int n = count();
    for (int j = 0; j < n; ++j)
        _meters[std::size_t(j)].resetMargins();
}

void VUMeters::levels(LevelInfos &out) const
{
    // Read once, so the size of out and the loop agree even if resize changes the count meanwhile;
    // a meter that has just left use still exists and can be read.
    const int n = count();
    out.resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        out[std::size_t(j)] = _meters[std::size_t(j)].reading();
}
