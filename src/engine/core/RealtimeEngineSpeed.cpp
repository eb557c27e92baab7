// Playing faster than recorded: the speed table, and the three methods that turn source
// blocks of the normal block processing into one output block (time stretching, resampling
// with an anti-alias filter, block skipping with crossfades).

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/core/RealtimeStretch.h"
#include "engine/gain/GainRamps.h"
#include "engine/speed/AntiAliasFilter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

std::atomic<int> g_playFasterMethod{0};

// A stretcher that never delivers must not hold the callback: a few feeds at most.
constexpr int kStretchFeedsPerChunk = 64;

constexpr int kCrossfade = 256;

// Runs a stretcher once through its largest buffers (the highest and the lowest tempo on
// blocks of frames frames), then empties it: afterwards feeding and draining it reuses
// what it allocated here.
void prime(TimeStretchInterface *t, int width, int frames)
{
    SampleBuffer in(width, frames), out(width, frames);
    for (int c = 0; c < width; ++c)
        for (int i = 0; i < frames; ++i)
            in.channel(c)[i] = float(std::sin(0.05 * i + c));
    for (double tempo : {4.0, 0.1}) {
        t->setTempo(tempo);
        for (int k = 0; k < 8; ++k) {
            t->putSamples(in, 0, frames);
            while (t->numSamples() > 0)
                if (t->receiveSamples(out, 0, frames, false) <= 0)
                    break;
        }
    }
    t->clear();
    t->setTempo(1.0);
}

} // namespace

void RealtimeEngine::setPlayFasterMethod(int method)
{
    g_playFasterMethod.store(method, std::memory_order_relaxed);
}

int RealtimeEngine::playFasterMethod()
{
    return g_playFasterMethod.load(std::memory_order_relaxed);
}

RealtimeEngine::StretchSet *RealtimeEngine::StretchSet::make(TimeStretchInterface *installed, int channels,
                                                            int frames)
{
    if (!installed)
        return nullptr;
    auto *set = new StretchSet;
    set->installed = installed;
    const int pairs = std::max(1, (channels + 1) / 2);
    for (int i = 1; i < pairs; ++i)
        set->clones.emplace_back(installed->clone());
    set->rate = sampleRate();
    for (int i = 0; i < pairs; ++i) {
        const int width = (i == pairs - 1 && channels % 2 == 1) ? 1 : 2;
        set->pair(i)->prepare(set->rate, width);
        prime(set->pair(i), width, std::max(frames, 1));
    }
    set->frames = std::max(frames, 1);
    return set;
}

int64_t RealtimeEngine::sourceFramesPerCallbackAtMost(int frames) const
{
    const int index = _speedIndex.load(std::memory_order_relaxed);
    const double speed = double(_speedTable[index].load(std::memory_order_relaxed));
    if (!speedActive())
        return frames;
    // Resampling reads a block whenever its position runs past what it holds; skipping
    // plays two blocks and passes over at most one; stretching feeds its stretcher until it
    // delivers, at most a fixed number of times for each piece of the callback.
    const int64_t resampling = int64_t(std::ceil(std::max(speed, 1.0)) + 1.0) * frames;
    const int64_t skipping = int64_t(3) * frames;
    const int64_t stretching = int64_t(kStretchFeedsPerChunk) * frames;
    return std::max({resampling, skipping, stretching});
}

bool RealtimeEngine::speedActive() const
{
    const int index = _speedIndex.load(std::memory_order_relaxed);
    // In double: the float 1.001 lies a hair above 1.001, its difference from 1 in float a
    // hair below 0.001.
    return std::fabs(double(_speedTable[index].load(std::memory_order_relaxed)) - 1.0) >= 0.001;
}

int RealtimeEngine::setSpeedIndex(int index)
{
    if (index < 1 || index > 4)
        return rc::INVALID_ARGUMENT;
    _speedIndex.store(index, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::setSpeed(int index, float factor)
{
    if (index == 0)
        index = _speedIndex.load(std::memory_order_relaxed);
    if (index < 1 || index > 4 || !(factor >= 0.1f && factor <= 4.0f))
        return rc::INVALID_ARGUMENT;
    if (index != 1) // entry 1 is normal speed, always
        _speedTable[index].store(factor, std::memory_order_relaxed);
    return 0;
}

float RealtimeEngine::Speed(int index)
{
    if (index == 0)
        index = _speedIndex.load(std::memory_order_relaxed);
    if (index < 1 || index > 4)
        return -1.0f;
    return _speedTable[index].load(std::memory_order_relaxed);
}

TimeStretchInterface *RealtimeEngine::timeStretcher(int pair) const
{
    const StretchSet *set = _stretch.load();
    return set ? set->pair(pair) : nullptr;
}

int RealtimeEngine::stretcherCount() const
{
    const StretchSet *set = _stretch.load();
    return set ? set->pairs() : 0;
}

int RealtimeEngine::setTimeStretch(TimeStretchInterface *stretch)
{
    StretchSet *current = _stretch.load();
    if ((current ? current->installed : nullptr) == stretch)
        return 0;
    StretchSet *fresh = StretchSet::make(stretch, _channels, std::max(_frames, 4096));
    StretchSet *old = _stretch.exchange(fresh, std::memory_order_seq_cst);
    // The caller may delete the stretcher it replaced once we return: the audio thread must
    // have let go of it first.
    if (waitForTakeover())
        delete old;
    else if (old)
        _retiredStretch.emplace_back(old);
    return 0;
}

void RealtimeEngine::clearStretchers()
{
    if (StretchSet *set = _stretchSnapshot)
        for (int i = 0; i < set->pairs(); ++i)
            set->pair(i)->clear();
}

int RealtimeEngine::_processSpeed(SampleBuffer &input, SampleBuffer &output, int frames)
{
    const double s = Speed(0);
    const bool active = speedActive();
    if (!active && !_speedWasActive)
        return _processBlock(input, output, frames);
    StretchSet *set = _stretchSnapshot;
    const int method = playFasterMethod();
    if (!set)
        return method ? resampleChunk(input, output, frames, s) : skipChunk(input, output, frames, SpeedIndex());
    if (method)
        return resampleChunk(input, output, frames, s);
    const int pairs = std::min((output.Channels() + 1) / 2, set->pairs());
    for (int i = 0; i < pairs; ++i)
        if (set->pair(i)->setTempo(s) != 0)
            return skipChunk(input, output, frames, SpeedIndex());
    return stretchChunk(input, output, frames, s);
}

int RealtimeEngine::stretchChunk(SampleBuffer &input, SampleBuffer &output, int frames, double)
{
    StretchSet *set = _stretchSnapshot;
    const int channels = output.Channels();
    const int pairs = std::min((channels + 1) / 2, set->pairs());
    auto width = [&](int i) { return std::min(2, channels - 2 * i); };
    int done = 0;
    bool fed = false;
    for (int round = 0; done < frames && round < kStretchFeedsPerChunk; ++round) {
        int want = frames - done;
        for (int i = 0; i < pairs; ++i) {
            const int ready = set->pair(i)->numSamples();
            if (ready < 0)
                return ready;
            want = std::min(want, ready);
        }
        if (want > 0) {
            for (int i = 0; i < pairs; ++i) {
                _pairBuffer.setChannelCount(width(i));
                const int got = set->pair(i)->receiveSamples(_pairBuffer, 0, want, false);
                for (int c = 0; c < width(i) && got > 0; ++c) {
                    float *d = output.channel(2 * i + c) + done;
                    const float *p = _pairBuffer.channel(c);
                    for (int k = 0; k < got; ++k)
                        d[k] += p[k];
                }
            }
            done += want;
            continue;
        }
        _speedInput.fill(0, frames);
        if (const int rc = _processBlock(input, _speedInput, frames))
            return rc;
        fed = true;
        if (speedActive() && !_speedWasActive) {
            // Entering: the first frames of the source fade out of the output while the
            // stretched sound fades in.
            const int m = std::min(frames, kCrossfade);
            output.addFrom(0, _speedInput, 0, m);
            fadeOutLinear(output, 0, m, 0, m);
            fadeInLinear(_speedInput, 0, m, 0, m);
            _speedWasActive = true;
        }
        for (int i = 0; i < pairs; ++i) {
            _pairBuffer.setChannelCount(width(i));
            for (int c = 0; c < width(i); ++c)
                std::memcpy(_pairBuffer.channel(c), _speedInput.channel(2 * i + c), sizeof(float) * std::size_t(frames));
            set->pair(i)->putSamples(_pairBuffer, 0, frames);
        }
        _stretchHeld = true;
    }
    _pairBuffer.setChannelCount(2);
    if (!speedActive() && _speedWasActive && fed) {
        // Leaving: the stretched sound fades out over the last frames while the source
        // of the same frames fades in.
        const int m = std::min(frames, kCrossfade);
        fadeOutLinear(output, frames - m, m, 0, m);
        fadeInLinear(_speedInput, frames - m, m, 0, m);
        output.addFrom(frames - m, _speedInput, frames - m, m);
        _speedWasActive = false;
    }
    return 0;
}

int RealtimeEngine::resampleChunk(SampleBuffer &input, SampleBuffer &output, int frames, double s)
{
    if (!_speedWasActive) {
        _antiAliasFilter.reset();
        _varispeedFrames = 0;
        _varispeedPosition = 0.0;
        _speedInput.fill(0, frames);
    }
    if (s > 1.0)
        _antiAliasFilter.design(0.5 / s);
    else
        _antiAliasFilter.reset();
    const auto &table = varispeedTable();
    const int channels = std::min(output.Channels(), _varispeedBuffer.Channels());
    for (int i = 0; i < frames; ++i) {
        while (_varispeedPosition >= double(_varispeedFrames - 8)) {
            const int keep = std::min(_varispeedFrames, 8);
            _speedInput.fill(0, frames);
            if (const int rc = _processBlock(input, _speedInput, frames))
                return rc;
            if (s > 1.0)
                _antiAliasFilter.process(_speedInput, frames);
            for (int c = 0; c < channels; ++c) {
                float *b = _varispeedBuffer.channel(c);
                std::memmove(b, b + (_varispeedFrames - keep), sizeof(float) * std::size_t(keep));
                std::memcpy(b + keep, _speedInput.channel(c), sizeof(float) * std::size_t(frames));
            }
            _varispeedPosition -= double(_varispeedFrames - keep);
            _varispeedFrames = keep + frames;
        }
        const int k = int(_varispeedPosition);
        const uint32_t u = uint32_t((_varispeedPosition - k) * 4294967296.0);
        const int phase = int(u >> 27);
        const float f = float(double(u & 0x7ffffffu) * (1.0 / 134217728.0));
        for (int c = 0; c < channels; ++c) {
            const float *b = _varispeedBuffer.channel(c) + k;
            float y0 = 0.0f, y1 = 0.0f;
            for (int t = 0; t < 8; ++t) {
                y0 += table[phase][t] * b[t];
                y1 += table[phase + 1][t] * b[t];
            }
            output.channel(c)[i] += y0 + f * (y1 - y0);
        }
        _varispeedPosition += s;
    }
    _speedWasActive = speedActive();
    return 0;
}

int RealtimeEngine::skipChunk(SampleBuffer &input, SampleBuffer &output, int frames, int entry)
{
    if (entry == 2) {
        const int64_t block = int64_t(locator()) / std::max(frames, 1);
        if (((block % 3) + 3) % 3 == 1) {
            const int rc = _processBlock(input, output, frames);
            _speedWasActive = speedActive();
            return rc;
        }
    }
    _speedInput.fill(0, frames);
    if (const int rc = _processBlock(input, _speedInput, frames))
        return rc;
    fadeOutCosine(_speedInput, 0, frames, 0, frames);
    output.addFrom(0, _speedInput, 0, frames);
    // Entries above 3 skip entry - 3 more blocks.
    for (int skip = 0; skip < entry - 3; ++skip) {
        _speedInput.fill(0, frames);
        if (const int rc = _processBlock(input, _speedInput, frames))
            return rc;
    }
    _speedInput.fill(0, frames);
    if (const int rc = _processBlock(input, _speedInput, frames))
        return rc;
    fadeInCosine(_speedInput, 0, frames, 0, frames);
    output.addFrom(0, _speedInput, 0, frames);
    _speedWasActive = speedActive();
    return 0;
}
