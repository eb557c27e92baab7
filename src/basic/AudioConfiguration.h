#pragma once
// The values that the engine, the meters and the time text share. The GUI thread stores
// them; the engine threads read them once per block without a lock, so every field is a
// relaxed atomic: a reader sees either the old or the new value, never a torn one.

#include "basic/Observer.h"

#include <atomic>
#include <memory>

class DeviceStreamConfig;

// Sent after the input or output routing was replaced or removed.
class ChangedDeviceIOConfigEvent : public Event {
public:
    explicit ChangedDeviceIOConfigEvent(bool input) : _input(input) {}
    bool isInput() const { return _input; }

private:
    bool _input;
};

class AudioConfiguration : public ObservedSubject {
public:
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 192000;
    static constexpr double MinMeterDecayRate = -120.0; // dB per second
    static constexpr double MaxMeterDecayRate = -1.0;
    static constexpr double MaxMeterHoldTime = 3600.0;  // seconds

    AudioConfiguration();
    ~AudioConfiguration() override;
    AudioConfiguration(const AudioConfiguration &) = delete;
    AudioConfiguration &operator=(const AudioConfiguration &) = delete;

    // Ramp lengths in frames when a player starts and stops.
    int declickFadeInLength() const { return _declickFadeIn.load(std::memory_order_relaxed); }
    int declickFadeOutLength() const { return _declickFadeOut.load(std::memory_order_relaxed); }
    void setDeclickFadeInLength(int frames);
    void setDeclickFadeOutLength(int frames);

    double meterHoldTime() const { return _meterHoldTime.load(std::memory_order_relaxed); }
    double meterDecayRate() const { return _meterDecayRate.load(std::memory_order_relaxed); }
    // Both clamp like setSampleRate does and recompute their per-frame values.
    void setMeterHoldTime(double seconds);
    void setMeterDecayRate(double dbPerSecond);

    double inputGain() const { return _inputGain.load(std::memory_order_relaxed); }
    double outputGain() const { return _outputGain.load(std::memory_order_relaxed); }
    double monitorGain() const { return _monitorGain.load(std::memory_order_relaxed); }
    void setInputGain(double gain) { _inputGain.store(gain, std::memory_order_relaxed); }
    void setOutputGain(double gain) { _outputGain.store(gain, std::memory_order_relaxed); }
    void setMonitorGain(double gain) { _monitorGain.store(gain, std::memory_order_relaxed); }

    int sampleRate() const { return _sampleRate.load(std::memory_order_relaxed); }
    // Clamps the rate to 8000..192000, the decay rate to -120..-1 dB/s and the hold time to
    // 0..3600 s, and recomputes the derived meter values. Sends no notification: the rate
    // follows the open project and nobody observes it.
    void setSampleRate(int rate);

    // Derived: hold time in frames and the decay factor per frame at the current rate.
    int meterHoldFrames() const { return _meterHoldFrames.load(std::memory_order_relaxed); }
    double meterDecayFactor() const { return _meterDecayFactor.load(std::memory_order_relaxed); }

    // The routing of each direction, or null when none is installed. Changed on the GUI
    // thread only; the engine takes copies when it opens its streams.
    DeviceStreamConfig *inputStreamConfig() const { return _inputConfig.get(); }
    DeviceStreamConfig *outputStreamConfig() const { return _outputConfig.get(); }
    DeviceStreamConfig *streamConfig(bool input) const { return input ? inputStreamConfig() : outputStreamConfig(); }
    // Copies config into the slot of that direction (creating it when empty), or removes
    // the slot's configuration for null, then notifies ChangedDeviceIOConfigEvent. Giving
    // the object the slot already holds changes nothing and sends nothing.
    void setStreamConfig(bool input, const DeviceStreamConfig *config);

private:
    void recomputeMeter();

    std::unique_ptr<DeviceStreamConfig> _inputConfig;
    std::unique_ptr<DeviceStreamConfig> _outputConfig;

    std::atomic<int> _declickFadeIn{256};
    std::atomic<int> _declickFadeOut{256};
    std::atomic<double> _meterHoldTime{3.0};
    std::atomic<double> _meterDecayRate{-80.0 / 3.0};
    std::atomic<double> _inputGain{1.0};
    std::atomic<double> _outputGain{1.0};
    std::atomic<double> _monitorGain{1.0};
    std::atomic<int> _sampleRate{48000};
    std::atomic<int> _meterHoldFrames{144000};
    std::atomic<double> _meterDecayFactor{1.0};
};
