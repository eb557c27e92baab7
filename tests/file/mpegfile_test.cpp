// The "mpegfile" plug-in: decoding an MP3 made by another encoder, and encoding Layer 3 and
// Layer 2 files that other tools read back with the right rate and channels.

#include "PluginFixture.h"

#include <cmath>

using namespace rmtest;

namespace {

// The library is loaded at the first call and shared by all tests in the process, since the static
// object lives until exit.
const LoadedPlugin &mpegPlugin()
{
    static const LoadedPlugin p("mpegfile");
    return p;
}

// Throws instead of returning null, so callers can use the reference unchecked and a missing
// plug-in fails the test with a message. The record belongs to the plug-in; copy it before
// changing it.
const AudioFormat &mpegFormat(const char *name)
{
    const AudioFormat *f = mpegPlugin().format(name);
    if (!f)
        throw std::runtime_error("mpegfile plug-in or its format missing");
    return *f;
}

// Frequency from the upward zero crossings of the middle of a signal.
double frequencyOf(const std::vector<float> &s, int rate)
{
    // The outer quarters are left out, so silence or transients that a codec adds at the ends do
    // not count.
    const std::size_t from = s.size() / 4, to = s.size() * 3 / 4;
    int crossings = 0;
    std::size_t firstCross = 0, lastCross = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (crossings == 0)
                firstCross = i;
            lastCross = i;
            ++crossings;
        }
    // One crossing bounds no period, and the division below would be by zero.
    if (crossings < 2)
        return 0.0;
    // n crossings enclose n - 1 periods: 441 crossings spread over 44100 samples at 44100 Hz give
    // 440 Hz.
    return double(crossings - 1) * rate / double(lastCross - firstCross);
}

// A full sine of amplitude a gives a / sqrt(2), about 0.354 for 0.5. Empty input gives 0 instead
// of dividing by zero.
double rms(const std::vector<float> &s)
{
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// Values stay as the text the tool printed; a field it did not report stays empty and so fails the
// comparison.
struct Probe {
    QString codec, rate, channels;
};

Probe ffprobe(const QString &path)
{
    const auto r = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=codec_name,sample_rate,channels", "-of", "default=nw=1", path});
    Probe p;
    // Each line is "key=value" and may come in any order; the offsets passed to mid are the key
    // lengths including "=", such as 11 for "codec_name=".
    for (const QByteArray &line : r.out.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith("codec_name="))
            p.codec = l.mid(11);
        else if (l.startsWith("sample_rate="))
            p.rate = l.mid(12);
        else if (l.startsWith("channels="))
            p.channels = l.mid(9);
    }
    return p;
}

} // namespace

TEST(MpegFile, RegistersLayer3AndLayer2)
{
    ASSERT_EQ(mpegPlugin().loadRc, 0);
    EXPECT_TRUE(mpegFormat("MPEG Layer3").hasExtension("mp3"));
    EXPECT_TRUE(mpegFormat("MPEG Layer2").hasExtension("MP2"));
}

TEST(MpegFile, DecodesAnMp3OfAnotherEncoderGaplessly)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    const QString path = dir.file("t.mp3");
    const auto r = run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-c:a",
                                  "libmp3lame", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    int rc = 0;
    auto f = openWith(mpegFormat("MPEG Layer3"), path, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_STREQ(f->format().name, "MPEG Layer3");
    EXPECT_EQ(f->SampleRate(), 44100);
    EXPECT_EQ(f->Channels(), 1);
    // 1152 samples are one MPEG frame, so the length may be off by at most one frame of codec
    // padding.
    EXPECT_NEAR(f->Length(), 5 * 44100, 1152);
    const auto all = readAllFrames(*f);
    EXPECT_NEAR(frequencyOf(all[0], 44100), 440.0, 1.0);
    EXPECT_GT(rms(all[0]), 0.05);

    // Reading from the middle gives the same frames as reading through.
    std::vector<float> part(1000);
    float *ch[] = {part.data()};
    // Starting at 100000 forces a seek; the spot checks below compare ten samples with the
    // sequential read, where decoder state left over from another position would show.
    ASSERT_EQ(f->read(100000, 1000, ch, 0), 1000);
    for (int i = 0; i < 1000; i += 111)
        EXPECT_FLOAT_EQ(part[std::size_t(i)], all[0][std::size_t(100000 + i)]);
    // The length is what the decoder delivers: nothing past it.
    EXPECT_EQ(f->read(f->Length() - 10, 100, ch, 0), 10);
}

TEST(MpegFile, EncodesAndDecodesBack)
{
    struct Case {
        const char *format;
        const char *file;
        const char *codec;
        int rate;
        int channels;
        int slack; // frames the decoder may add or lose (Layer 2 carries no gapless tag)
    } cases[] = {
        {"MPEG Layer3", "e.mp3", "mp3", 44100, 2, 0},
        {"MPEG Layer3", "m.mp3", "mp3", 48000, 1, 0},
        {"MPEG Layer2", "e.mp2", "mp2", 48000, 2, 2 * 1152},
        {"MPEG Layer2", "m.mp2", "mp2", 44100, 1, 2 * 1152},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const QString path = dir.file(c.file);
        const int frames = c.rate * 2;
        std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            // Different tones per channel, so swapped or mixed channels are noticed when the
            // frequencies are measured.
            left[std::size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * i / c.rate));
            right[std::size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 500.0 * i / c.rate));
        }
        int rc = 0;
        {
            // A copy, because rate and channels are set below and the plug-in's own record is
            // shared by all tests.
            AudioFormat fmt(mpegFormat(c.format));
            std::unique_ptr<AudioFile> f(fmt.create(path.toUtf8().constData()));
            // Parameters are set before _create. A value that is not a number is refused with
            // -971, and the create below still succeeds.
            ASSERT_EQ(f->setParam("Bitrate", "128"), 0);
            EXPECT_EQ(f->setParam("Bitrate", "fast"), -971);
            fmt.sampleRate = c.rate;
            fmt.channels = c.channels;
            ASSERT_EQ(f->_create(fmt), 0);
            // Both pointers are passed for mono too; the channel count in fmt decides how many are
            // used.
            float *ch[] = {left.data(), right.data()};
            // Odd block sizes on purpose: the encoder must not lose the remainders.
            ASSERT_EQ(f->write(0, 12345, ch, 0), 12345);
            // The last argument is the offset into the buffers, here equal to the file position,
            // so the second block continues where the first stopped.
            ASSERT_EQ(f->write(12345, frames - 12345, ch, 12345), frames - 12345);
            EXPECT_EQ(f->write(0, 10, ch, 0), -996); // no going back
            EXPECT_EQ(f->Length(), frames);
            // The encoder is closed and destroyed within this block, so the file is complete
            // before ffprobe and the decoder open it.
            ASSERT_EQ(f->_close(), 0);
        }
        if (haveTool("ffprobe")) {
            const Probe p = ffprobe(path);
            EXPECT_EQ(p.codec, c.codec);
            EXPECT_EQ(p.rate, QString::number(c.rate));
            EXPECT_EQ(p.channels, QString::number(c.channels));
        }
        auto f = openWith(mpegFormat("MPEG Layer3"), path, rc); // the layer comes from the file
        ASSERT_EQ(rc, 0);
        EXPECT_STREQ(f->format().name, c.format);
        EXPECT_EQ(f->SampleRate(), c.rate);
        EXPECT_EQ(f->Channels(), c.channels);
        EXPECT_NEAR(f->Length(), frames, c.slack);
        const auto got = readAllFrames(*f);
        EXPECT_NEAR(frequencyOf(got[0], c.rate), 1000.0, 2.0);
        if (c.channels == 2)
            EXPECT_NEAR(frequencyOf(got[1], c.rate), 500.0, 2.0);
        EXPECT_NEAR(rms(got[0]), 0.5 / std::sqrt(2.0), 0.03);
    }
}

TEST(MpegFile, RefusesWhatIsNoMpegAudio)
{
    TempDir dir;
    QByteArray wav("RIFF");
    // Together with "RIFF" this makes 44 bytes, the size of a plain wave header, followed by
    // filler in place of samples.
    wav.append(QByteArray(40, '\0'));
    wav.append(QByteArray(20000, '\x55'));
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {{"text", QByteArray(5000, 'a')}, {"wave-ish", wav}, {"empty", QByteArray()}};
    for (const Case &c : cases) {
        ASSERT_TRUE(writeAll(dir.file("x.mp3"), c.bytes));
        int rc = 0;
        EXPECT_FALSE(openWith(mpegFormat("MPEG Layer3"), dir.file("x.mp3"), rc)) << c.what;
        // Content that is not MPEG audio gives -996, while the missing file below gives -982, so
        // callers can tell a wrong format from a file that cannot be opened.
        EXPECT_EQ(rc, -996) << c.what;
    }
    int rc = 0;
    EXPECT_FALSE(openWith(mpegFormat("MPEG Layer3"), dir.file("missing.mp3"), rc));
    EXPECT_EQ(rc, -982);
}
