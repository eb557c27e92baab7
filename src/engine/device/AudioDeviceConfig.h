#pragma once
// The audio device settings of one engine: which devices, how many channels, the rate, the
// buffer sizes and the latencies. Every copy goes through assign, which corrects values
// that no device or ring could honour, so an engine never opens with an impossible setting.

#include <cstdint>

class AudioDeviceConfig {
public:
    AudioDeviceConfig() = default;
    AudioDeviceConfig(const AudioDeviceConfig &other) { assign(other); }
    AudioDeviceConfig &operator=(const AudioDeviceConfig &other)
    {
        assign(other);
        return *this;
    }

    // Copies other with the corrections applied: channel counts of 1 or less become 2 (a
    // stereo device is the least the mix and the meters expect), at most 64; the mix is
    // never narrower than the output; buffer sizes, rate and latencies are limited to what
    // the device layer and the rings take.
    void assign(const AudioDeviceConfig &other);

    // Input and output on one device, stereo throughout, with the given block and rate: how
    // the tools and benchmarks open the null device and a test server.
    static AudioDeviceConfig onDevice(int32_t device, int32_t framesPerBuffer, int32_t sampleRate)
    {
        AudioDeviceConfig config;
        config.inputDevice = device;
        config.outputDevice = device;
        config.framesPerBuffer = framesPerBuffer;
        config.sampleRate = sampleRate;
        return config;
    }

    static constexpr int32_t kMaxChannels = 64;
    static constexpr int32_t kMaxFramesPerBuffer = 16384;
    static constexpr int32_t kMinRingSize = 1024;
    static constexpr int32_t kMaxRingSize = 262144;

    int32_t inputDevice = -1;
    int32_t outputDevice = -1;
    bool disableInput = false;
    int32_t inputChannels = 2;
    int32_t mixChannels = 2;
    int32_t outputChannels = 2;
    int32_t sampleRate = 48000;
    int32_t framesPerBuffer = 4096;
    int32_t recordBufSize = 65536;
    int32_t playbackBufSize = 65536;
    double recordLatency = 0.1;
    double playbackLatency = 0.1;
};
