/*
 * Stretches audio in time through SoundTouch, converting between buffers with one array per
 * channel and its interleaved frames. Both putSamples and receiveSamples go through the shared
 * _work array, so its contents hold only within one call, and channelsFor gives both the same
 * interleaving width. _heldInput ties putSamples, flush and clear together: a flush acts only when
 * input has come in since the last one.
 */
#include "file/SoundTouchTimeStretch.h"

#include "basic/Globals.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>

SoundTouchTimeStretch::SoundTouchTimeStretch()
    : _processor(std::make_unique<soundtouch::SoundTouch>()), _work(1, 4096)
{
    // SoundTouch refuses samples until it has a rate and a channel count, so both are set here.
    _sampleRate = sampleRate();
    _channels = 2;
    _processor->setSampleRate(uint(_sampleRate));
    _processor->setChannels(uint(_channels));
    _processor->setSetting(SETTING_USE_QUICKSEEK, 0);
    _processor->setSetting(SETTING_USE_AA_FILTER, 0);
}

SoundTouchTimeStretch::~SoundTouchTimeStretch() = default;

int SoundTouchTimeStretch::setTempo(double tempo)
{
    _tempo = tempo;
    _processor->setTempo(tempo);
    return 0;
}

int SoundTouchTimeStretch::prepare(int sampleRate, int channels)
{
    if (sampleRate > 0 && sampleRate != _sampleRate) {
        _sampleRate = sampleRate;
        _processor->setSampleRate(uint(sampleRate));
    }
    if (channels > 0 && channels != _channels) {
        _channels = channels;
        _processor->setChannels(uint(channels));
    }
    return 0;
}

int32_t SoundTouchTimeStretch::channelsFor(int32_t channels)
{
    // Only widens: after a 6-channel buffer a stereo one still runs with 6, until prepare sets
    // another count.
    if (channels > _channels) {
        _channels = channels;
        _processor->setChannels(uint(channels));
    }
    return _channels;
}

int SoundTouchTimeStretch::putSamples(SampleBuffer &buffer, int32_t first, int32_t count)
{
    const int32_t ch = buffer.Channels();
    if (count <= 0 || ch <= 0)
        return 0;
    const int32_t run = channelsFor(ch);
    // The length counts floats, not frames: 1000 stereo frames need 2000. Growing discards the old
    // contents, which the loop below overwrites anyway.
    if (_work.setLength(count * run) != 0)
        return -998;
    float *w = _work.channel(0);
    for (int32_t c = 0; c < run; ++c) {
        const float *src = buffer.channel(std::min(c, ch - 1)) + first;
        for (int32_t k = 0; k < count; ++k)
            w[size_t(k) * run + c] = src[k];
    }
    _processor->putSamples(w, uint(count));
    _heldInput = true;
    return 0;
}

int SoundTouchTimeStretch::receiveSamples(SampleBuffer &buffer, int32_t first, int32_t maxCount, bool add)
{
    const int32_t ch = buffer.Channels();
    if (maxCount <= 0 || ch <= 0)
        return 0;
    const int32_t run = channelsFor(ch);
    if (_work.setLength(maxCount * run) != 0)
        return -998;
    float *w = _work.channel(0);
    const int got = int(_processor->receiveSamples(w, uint(maxCount)));
    if (got <= 0)
        return got;
    // Steps by run but fills just the buffer's own channels: a mono buffer with run 2 takes w[0],
    // w[2], w[4] and so on.
    for (int32_t c = 0; c < ch; ++c) {
        float *dst = buffer.channel(c) + first;
        if (add)
            for (int k = 0; k < got; ++k)
                dst[k] += w[size_t(k) * run + c];
        else
            for (int k = 0; k < got; ++k)
                dst[k] = w[size_t(k) * run + c];
    }
    return got;
}

int SoundTouchTimeStretch::numSamples()
{
    return int(_processor->numSamples());
}

int SoundTouchTimeStretch::flush()
{
    // The held output stays for receiveSamples: dropping it here would cut the end off
    // every tempo-changed render. Discarding is clear()'s job.
    // Whether frames are held cannot be told from the outside (the overlap of the last
    // window counts nowhere), so every input since the last flush or clear is flushed.
    if (_heldInput) {
        _processor->flush();
        _heldInput = false;
    }
    return 0;
}

TimeStretchInterface *SoundTouchTimeStretch::clone()
{
    // The new object starts at tempo 1.0 with two channels; tempo, prepared format and queued
    // audio are not carried over.
    return new SoundTouchTimeStretch();
}

int SoundTouchTimeStretch::clear()
{
    _processor->clear();
    _heldInput = false;
    return 0;
}
