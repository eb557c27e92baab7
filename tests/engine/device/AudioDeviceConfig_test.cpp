// Device settings are corrected on every copy, so an engine never opens a device with a
// channel count, buffer, rate or latency the device layer or the rings cannot take.

#include "engine/device/AudioDeviceConfig.h"
#include "engine/interface/EngineInterfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Checks at compile time that the five engine interfaces stay abstract, then pins how device
// settings are corrected. A table of cases writes one or two out-of-range fields straight into a
// default configuration, where they stay raw, and looks at the result after assign() and after
// copy construction. A second test reads back the default values, which correction has to leave
// alone.
static_assert(std::is_abstract_v<BaseEngineInterface> && std::is_abstract_v<UIPlayerEngineInterface> &&
              std::is_abstract_v<UIRealtimeEngineInterface> && std::is_abstract_v<UIRecordEngineInterface> &&
              std::is_abstract_v<UIBounceEngineInterface>);

TEST(AudioDeviceConfig, AssignCorrectsEveryField)
{
    // The setter works on the raw source and the check sees just the corrected result, so one row
    // can tie two fields together, as the mix and output rows do.
    struct Case {
        const char *what;
        std::function<void(AudioDeviceConfig &)> set;
        std::function<bool(const AudioDeviceConfig &)> expect;
    };
    // Limits the rows pin: channels 2 to 64, frames 0 to 16384, rings 1024 to 262144, latencies 0
    // to 1, rates 8000 to 192000. Mix must also be no smaller than the corrected output: mix 1
    // with output 100 gives 64 for both. NaN needs its own row because it compares false with
    // either limit, so a plain clamp would let it through.
    const std::vector<Case> cases = {
        {"input 1 becomes 2", [](auto &c) { c.inputChannels = 1; }, [](auto &c) { return c.inputChannels == 2; }},
        {"input 65 becomes 64", [](auto &c) { c.inputChannels = 65; }, [](auto &c) { return c.inputChannels == 64; }},
        {"output 0 becomes 2", [](auto &c) { c.outputChannels = 0; }, [](auto &c) { return c.outputChannels == 2; }},
        {"output -3 becomes 2", [](auto &c) { c.outputChannels = -3; }, [](auto &c) { return c.outputChannels == 2; }},
        {"mix below output follows it",
         [](auto &c) { c.mixChannels = 1; c.outputChannels = 8; },
         [](auto &c) { return c.mixChannels == 8 && c.outputChannels == 8; }},
        {"mix follows the corrected output",
         [](auto &c) { c.mixChannels = 1; c.outputChannels = 100; },
         [](auto &c) { return c.mixChannels == 64 && c.outputChannels == 64; }},
        {"mix above 64", [](auto &c) { c.mixChannels = 99; }, [](auto &c) { return c.mixChannels == 64; }},
        {"frames 20000", [](auto &c) { c.framesPerBuffer = 20000; }, [](auto &c) { return c.framesPerBuffer == 16384; }},
        {"frames negative", [](auto &c) { c.framesPerBuffer = -1; }, [](auto &c) { return c.framesPerBuffer == 0; }},
        {"record ring 100", [](auto &c) { c.recordBufSize = 100; }, [](auto &c) { return c.recordBufSize == 1024; }},
        {"playback ring huge", [](auto &c) { c.playbackBufSize = 1 << 30; },
         [](auto &c) { return c.playbackBufSize == 262144; }},
        {"latency 1.5", [](auto &c) { c.playbackLatency = 1.5; }, [](auto &c) { return c.playbackLatency == 1.0; }},
        {"latency -0.2", [](auto &c) { c.recordLatency = -0.2; }, [](auto &c) { return c.recordLatency == 0.0; }},
        {"latency NaN", [](auto &c) { c.recordLatency = std::nan(""); }, [](auto &c) { return c.recordLatency == 0.0; }},
        {"rate 7999", [](auto &c) { c.sampleRate = 7999; }, [](auto &c) { return c.sampleRate == 8000; }},
        {"rate 200000", [](auto &c) { c.sampleRate = 200000; }, [](auto &c) { return c.sampleRate == 192000; }},
        {"devices and switch copied as they are",
         [](auto &c) { c.inputDevice = 7; c.outputDevice = -5; c.disableInput = true; },
         [](auto &c) { return c.inputDevice == 7 && c.outputDevice == -5 && c.disableInput; }},
    };
    for (const Case &c : cases) {
        AudioDeviceConfig source;
        c.set(source);
        // The target starts from defaults, so the expected value can only come from what assign()
        // took over and corrected.
        AudioDeviceConfig target;
        target.assign(source);
        EXPECT_TRUE(c.expect(target)) << c.what;
        const AudioDeviceConfig copied(source); // every copy corrects
        EXPECT_TRUE(c.expect(copied)) << c.what << " (copy)";
    }
}

TEST(AudioDeviceConfig, DefaultsSurviveACopy)
{
    const AudioDeviceConfig c{AudioDeviceConfig()};
    // -1 passes because device indices are not corrected, as the row with -5 shows. The other
    // defaults lie inside the limits, for example 65536 between 1024 and 262144.
    EXPECT_EQ(c.inputDevice, -1);
    EXPECT_EQ(c.outputDevice, -1);
    EXPECT_EQ(c.inputChannels, 2);
    EXPECT_EQ(c.mixChannels, 2);
    EXPECT_EQ(c.outputChannels, 2);
    EXPECT_EQ(c.sampleRate, 48000);
    EXPECT_EQ(c.framesPerBuffer, 4096);
    EXPECT_EQ(c.recordBufSize, 65536);
    EXPECT_EQ(c.playbackBufSize, 65536);
    EXPECT_DOUBLE_EQ(c.recordLatency, 0.1);
    EXPECT_DOUBLE_EQ(c.playbackLatency, 0.1);
}
