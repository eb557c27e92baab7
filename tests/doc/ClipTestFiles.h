#pragma once
// Audio fixtures of the clip tests: ramp WAV files made by sox from raw 16-bit data (each
// frame's value is its index / 32768, the second channel the negated value, so every
// expected sample is an exact number), opened through a factory with the real WAV plug-in.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/SampleBuffer.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace cliptest {

constexpr float kScale = 1.0f / 32768.0f;

inline float rampValue(int64_t frame, int channel = 0)
{
    return float(channel == 0 ? frame : -frame) * kScale;
}

// A 16-bit WAV of frames ramp frames at 48 kHz; false when sox is missing or fails.
inline bool writeRampWav(const QString &path, int frames, int channels = 1)
{
    QByteArray raw;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = int16_t(c == 0 ? i : -i);
            raw.append(reinterpret_cast<const char *>(&v), 2);
        }
    const QString rawPath = path + ".raw";
    if (!rmtest::writeAll(rawPath, raw))
        return false;
    const auto r = rmtest::run("sox", {"-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c",
                                       QString::number(channels), "-L", rawPath, path});
    return r.exitCode == 0;
}

// A factory with the placeholder format and the WAV plug-in, installed program-wide for
// the lifetime of the fixture.
class ClipFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
    }
    void TearDown() override { Globals::setAudioFab(nullptr); }

    QString ramp(const QString &name, int frames, int channels = 1)
    {
        const QString p = dir.file(name);
        EXPECT_TRUE(writeRampWav(p, frames, channels));
        return p;
    }

    rmtest::TempDir dir;
    AudioFactory fab;
};

} // namespace cliptest
