/*
 * Stores settings that other threads read through atomics and keeps the derived meter values in
 * step with them. The meter and sample rate setters store their value and then call
 * recomputeMeter, which writes the derived values. Stream routing is kept in owned objects
 * instead, and a change there is announced to observers.
 */
#include "basic/AudioConfiguration.h"

#include "basic/DeviceIOConfig.h"

#include <algorithm>
#include <cmath>

AudioConfiguration::AudioConfiguration()
{
    recomputeMeter();
}

AudioConfiguration::~AudioConfiguration() = default;

void AudioConfiguration::setStreamConfig(bool input, const DeviceStreamConfig *config)
{
    std::unique_ptr<DeviceStreamConfig> &slot = input ? _inputConfig : _outputConfig;
    if (config == slot.get())
        return;
    // An existing slot object is overwritten, not replaced, so a pointer obtained from
    // streamConfig stays valid until null removes it.
    if (config) {
        if (!slot)
            slot = std::make_unique<DeviceStreamConfig>(input);
        slot->assign(*config);
    } else {
        slot.reset();
    }
    notify(new ChangedDeviceIOConfigEvent(input));
}

void AudioConfiguration::setDeclickFadeInLength(int frames)
{
    _declickFadeIn.store(std::max(0, frames), std::memory_order_relaxed);
}

void AudioConfiguration::setDeclickFadeOutLength(int frames)
{
    _declickFadeOut.store(std::max(0, frames), std::memory_order_relaxed);
}

void AudioConfiguration::setMeterHoldTime(double seconds)
{
    _meterHoldTime.store(seconds, std::memory_order_relaxed);
    recomputeMeter();
}

void AudioConfiguration::setMeterDecayRate(double dbPerSecond)
{
    _meterDecayRate.store(dbPerSecond, std::memory_order_relaxed);
    recomputeMeter();
}

void AudioConfiguration::setSampleRate(int rate)
{
    _sampleRate.store(std::clamp(rate, MinSampleRate, MaxSampleRate), std::memory_order_relaxed);
    recomputeMeter();
}

void AudioConfiguration::recomputeMeter()
{
    const int rate = sampleRate();
    double decay = meterDecayRate();
    // NaN would slip through std::clamp and poison every meter value after it.
    if (std::isnan(decay))
        decay = -80.0 / 3.0;
    decay = std::clamp(decay, MinMeterDecayRate, MaxMeterDecayRate);
    _meterDecayRate.store(decay, std::memory_order_relaxed);
    // 20 dB is a factor of ten: at 48000 frames per second and -20 dB/s the exponent is
    // -20/960000, so 48000 frames multiply to 0.1.
    _meterDecayFactor.store(std::pow(10.0, decay / (double(rate) * 20.0)), std::memory_order_relaxed);

    double hold = meterHoldTime();
    if (std::isnan(hold))
        hold = 3.0;
    hold = std::clamp(hold, 0.0, MaxMeterHoldTime);
    _meterHoldTime.store(hold, std::memory_order_relaxed);
    // At most 192000 * 3600 = 691200000, which fits an int.
    _meterHoldFrames.store(int(double(rate) * hold), std::memory_order_relaxed);
}
