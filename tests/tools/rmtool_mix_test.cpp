// rmtool mix end to end: an arrangement file made here from sox ramps, one track rendered
// through the track's block read, and every sample compared with a mix built from the
// clips' own renders (rmtool render, decoded by sox), placed at their locators with the
// overlap crossfades.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using rmtest::run;

// Frames of a file as sox decodes them, interleaved floats.
std::vector<float> decode(const QString &path, int channels)
{
    const auto r = run("sox", {path, "-t", "f32", "-c", QString::number(channels), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    std::vector<float> s(size_t(r.out.size()) / 4);
    std::memcpy(s.data(), r.out.constData(), s.size() * 4);
    return s;
}

// A 16-bit ramp: frame i holds (i % 30000) / 32768 on channel 0, the negated value on 1.
QString rampFile(const rmtest::TempDir &dir, const QString &name, int frames, int channels)
{
    QByteArray raw;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = int16_t(c == 0 ? i % 30000 : -(i % 30000));
            raw.append(reinterpret_cast<const char *>(&v), 2);
        }
    const QString path = dir.file(name);
    EXPECT_TRUE(rmtest::writeAll(path + ".raw", raw));
    const auto r = run("sox", {"-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c",
                               QString::number(channels), "-L", path + ".raw", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return path;
}

TEST(RmtoolMix, OneTrackEqualsTheMixOfItsClipsWithTheirCrossfades)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    rmtest::TempDir dir;
    AudioFactory fab;
    fab.addFormats(&algGetAudioFormat);
    ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
    Globals::setAudioFab(&fab);
    Globals::AudioConfig().setSampleRate(48000);

    struct Placed {
        QString file;
        int channels, frames;
        int32_t locator;
        float gain;
    };
    // a and b overlap by 6000 frames; c lies apart, a mono clip on a stereo track.
    const Placed placed[] = {
        {rampFile(dir, "a.wav", 20000, 1), 1, 20000, 1000, 0.5f},
        {rampFile(dir, "b.wav", 15000, 2), 2, 15000, 15000, 1.0f},
        {rampFile(dir, "c.wav", 7000, 1), 1, 7000, 40000, 0.8f},
    };
    const QString arranger = dir.file("arranger.xml");
    {
        const ref_ptr<ArrangerDoc> a(new ArrangerDoc(2));
        for (const Placed &p : placed) {
            ref_ptr<ClipDoc> clip(new ClipDoc);
            ASSERT_EQ(clip->_insertRegion(0, p.file, 0, -1), 0);
            clip->setGain(p.gain);
            ASSERT_EQ(clip->save(p.file + ".clip.xml"), 0);
            ASSERT_EQ(a->Track(1)->_addClip(clip, p.locator), 0);
        }
        ASSERT_EQ(a->save(arranger), 0);
    }
    Globals::setAudioFab(nullptr);

    const QString out = dir.file("track.wav");
    const auto r = run(rmtest::rmtool(), {"mix", arranger, out, "--track", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    const std::vector<float> mixed = decode(out, 2);
    const int64_t length = 47000;
    ASSERT_EQ(int64_t(mixed.size()), 2 * length);

    std::vector<double> expected(size_t(2 * length), 0.0);
    const int64_t overlapStart = 15000, overlapEnd = 21000;
    for (const Placed &p : placed) {
        const QString render = p.file + ".render.wav";
        const auto rendered = run(rmtest::rmtool(), {"render", p.file + ".clip.xml", render, "--bits", "32"});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err.constData();
        const std::vector<float> src = decode(render, p.channels);
        ASSERT_EQ(int64_t(src.size()), int64_t(p.frames) * p.channels);
        // The render holds the clip gain; a mono source stays a mono render.
        EXPECT_NEAR(src[size_t(p.channels * 100)], p.gain * 100 / 32768.0, 1e-6);
        for (int64_t i = 0; i < p.frames; ++i) {
            const int64_t t = p.locator + i;
            double g = 1.0;
            if (t >= overlapStart && t < overlapEnd) {
                const double x = double(t - overlapStart) / double(overlapEnd - overlapStart);
                g *= p.locator < overlapStart ? 1.0 - x : x;
            }
            for (int c = 0; c < 2; ++c)
                expected[size_t(2 * t + c)] += g * src[size_t(i * p.channels + (p.channels == 2 ? c : 0))];
        }
    }
    for (int64_t k = 0; k < 2 * length; ++k)
        ASSERT_NEAR(mixed[size_t(k)], expected[size_t(k)], 1e-6) << "frame " << k / 2 << " channel " << k % 2;

    // Asking for a track the file does not have fails with a message.
    const auto bad = run(rmtest::rmtool(), {"mix", arranger, out, "--track", "2"});
    EXPECT_NE(bad.exitCode, 0);
}

} // namespace
