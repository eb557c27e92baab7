// rmtool import and stretch end to end: inputs made by sox and ffmpeg, outputs checked by
// soxi, ffprobe and the samples ffmpeg decodes from them.

#include "support/TestUtil.h"

#include "FftPeak.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace {

using rmtest::run;

// ASSERT_EQ leaves only this helper, not the test that called it: a failed run marks the test as
// failed, yet the caller goes on with a missing file.
void ffmpeg(const QStringList &args)
{
    const auto r = run("ffmpeg", QStringList{"-y", "-v", "error"} + args);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
}

// A failed soxi run gives -1, which no real length equals, so the callers' comparisons fail
// instead of passing on a made-up count.
long long soxiFrames(const QString &path)
{
    const auto r = run("soxi", {"-s", path});
    return r.exitCode == 0 ? r.out.trimmed().toLongLong() : -1;
}

// The first channel as ffmpeg decodes it, as floats.
std::vector<float> decodeMono(const QString &path)
{
    // The pan filter takes channel 0 alone rather than mixing, and the output is raw 32-bit floats
    // without a header.
    const auto r = run("ffmpeg", {"-v", "error", "-i", path, "-af", "pan=mono|c0=c0", "-f", "f32le", "-"});
    // EXPECT, because gtest's ASSERT macros need a function returning void. After a failure the
    // vector may be short or empty, so callers check its size before indexing.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // Whole samples only: 10 bytes would give 2 floats, and the copy below takes 8 bytes.
    std::vector<float> s(size_t(r.out.size()) / 4);
    std::memcpy(s.data(), r.out.constData(), s.size() * 4);
    return s;
}

using rmtest::peakFrequency;

TEST(RmtoolImport, Mp3BecomesA48kWaveThatFfprobeAgreesWith)
{
    rmtest::TempDir dir;
    const QString mp3 = dir.file("t.mp3"), wav = dir.file("t.wav");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-c:a", "libmp3lame", mp3});
    const auto r = run(rmtest::rmtool(), {"import", mp3, wav, "--rate", "48000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // 240000 frames are expected; the margin of 4096, about 85 ms, leaves room for the padding MP3
    // coding adds.
    EXPECT_NEAR(double(soxiFrames(wav)), 5.0 * 48000, 4096);
    const auto probe = run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                                       "default=nw=1", wav});
    EXPECT_TRUE(probe.out.contains("codec_name=pcm_s16le")) << probe.out.constData();
    EXPECT_TRUE(probe.out.contains("sample_rate=48000"));
    EXPECT_TRUE(probe.out.contains("channels=1"));
    // rmtool info reads the file through our own plug-in and must agree with ffprobe.
    const auto info = run(rmtest::rmtool(), {"info", wav});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("rate: 48000\n")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("channels: 1\n")) << info.out.constData();
    EXPECT_TRUE(info.out.contains(QByteArray("frames: ") + QByteArray::number(soxiFrames(wav)) + "\n"));
    const std::vector<float> s = decodeMono(wav);
    ASSERT_GT(s.size(), 65536u + 48000u);
    // Skips the first second. One FFT bin is 48000 / 65536, about 0.73 Hz, so 1 Hz allows little
    // more than one bin.
    EXPECT_NEAR(peakFrequency(s.data() + 48000, 65536, 48000), 440.0, 1.0);
}

TEST(RmtoolImport, RefusesWhatIsNoAudio)
{
    rmtest::TempDir dir;
    const QString tiny = dir.file("tiny.mp3"), video = dir.file("v.mp4");
    ASSERT_TRUE(rmtest::writeAll(tiny, QByteArray(40, 'x')));
    // A valid file with a video stream but no audio, unlike the 40 bytes above, which are no media
    // at all; both must end in the same code.
    ffmpeg({"-f", "lavfi", "-i", "testsrc", "-t", "1", "-an", video});
    for (const QString &in : {tiny, video}) {
        const auto r = run(rmtest::rmtool(), {"import", in, dir.file("out.wav"), "--rate", "48000"});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains("rc=-931")) << r.err.constData();
    }
}

TEST(RmtoolStretch, TempoShortensAndKeepsThePitch)
{
    rmtest::TempDir dir;
    const QString in = dir.file("in.wav"), out = dir.file("out.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", in, "synth", "10", "sine", "440"}).exitCode, 0);
    const auto r = run(rmtest::rmtool(), {"stretch", in, out, "--tempo", "1.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // 10 s at tempo 1.25 last 8 s: 352800 frames, give or take 3528.
    EXPECT_NEAR(double(soxiFrames(out)), 8.0 * 44100, 8.0 * 44100 * 0.01);
    const std::vector<float> s = decodeMono(out);
    ASSERT_GT(s.size(), 65536u + 44100u);
    // Within one FFT bin, about 0.67 Hz. Speeding up by plain resampling would move the tone to
    // 550 Hz.
    EXPECT_NEAR(peakFrequency(s.data() + 44100, 65536, 44100), 440.0, 44100.0 / 65536);
    // The end is there: the last tenth of a second still carries the tone.
    float tail = 0;
    // Stops 441 samples, 10 ms, before the end, so the very last samples do not matter. The size
    // check above keeps the unsigned subtraction from wrapping.
    for (size_t k = s.size() - 4410; k < s.size() - 441; ++k)
        tail = std::max(tail, std::abs(s[k]));
    EXPECT_GT(tail, 0.5f);

    EXPECT_NE(run(rmtest::rmtool(), {"stretch", in, out, "--tempo", "0"}).exitCode, 0);
}

} // namespace
