/*
 * Copies device settings field by field while forcing the numeric ones into range; the copy
 * constructor and the assignment operator both end in assign. Device indices and the input switch
 * pass through unchanged.
 */
#include "engine/device/AudioDeviceConfig.h"

#include <algorithm>

namespace {

int32_t channelCount(int32_t n)
{
    if (n <= 1)
        return 2;
    return std::min(n, AudioDeviceConfig::kMaxChannels);
}

} // namespace

void AudioDeviceConfig::assign(const AudioDeviceConfig &other)
{
    inputChannels = channelCount(other.inputChannels);
    outputChannels = channelCount(other.outputChannels);
    // Reads outputChannels after its own correction above, so that line must stay first: a mix of
    // 2 with an output of 6 gives 6.
    mixChannels = std::min(std::max(other.mixChannels, outputChannels), kMaxChannels);
    framesPerBuffer = std::clamp(other.framesPerBuffer, 0, kMaxFramesPerBuffer);
    sampleRate = std::clamp(other.sampleRate, 8000, 192000);
    recordBufSize = std::clamp(other.recordBufSize, kMinRingSize, kMaxRingSize);
    playbackBufSize = std::clamp(other.playbackBufSize, kMinRingSize, kMaxRingSize);
    // A NaN latency would reach the device layer as a request it cannot meet.
    auto latency = [](double v) { return v > 0.0 ? std::min(v, 1.0) : 0.0; };
    recordLatency = latency(other.recordLatency);
    playbackLatency = latency(other.playbackLatency);
    disableInput = other.disableInput;
    inputDevice = other.inputDevice;
    outputDevice = other.outputDevice;
}
