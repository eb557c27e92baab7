// Media import into WAV files of a project: files made by ffmpeg in the test, the result
// read back by sox, ffprobe and the wave plug-in.

#include "AudioTools.h"
#include "ProgressRecorder.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/MediaDecoder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace {

// Drives AudioFactory::dxCopy with media made on the spot by ffmpeg and checks the WAV it writes,
// the result code and the log. A test builds its input in the temporary directory, passes a fresh
// waveAt() format to dxCopy, then measures the target from outside with sox or ffprobe, or from
// inside with readBack() through the same factory. SetUp has to load the plug-in before waveAt()
// or readBack() can work, and a failed assertion there keeps the test body from running. The log
// path is held outside the fixture, so TearDown clears it.
class MediaImport : public testing::Test {
protected:
    void SetUp() override
    {
        setMediaDecoderDirectory(rmtest::binDir());
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile"), 0);
        setLogPath(dir.file("log.txt"));
    }
    void TearDown() override { setLogPath(QString()); }

    // Fixes the rate and leaves channels, sample format and byte order as 0, -1 and 0 for the
    // import to settle. dxCopy writes the decoded layout back into the format, so a second import
    // needs a new one.
    AudioFormat waveAt(int rate)
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = rate;
        f.channels = 0;
        f.sampleFormat = -1;
        f.byteOrder = 0;
        return f;
    }
    QString mp3(const QString &name, const char *seconds = "5")
    {
        const QString p = dir.file(name);
        rmtest::makeWithFfmpeg({"-f", "lavfi", "-i", QString("sine=frequency=440:duration=") + seconds, "-c:a", "libmp3lame", p});
        return p;
    }
    // The outer vector is sized once, so the channel pointers taken from it stay valid during the
    // read. A file that does not open gives an empty result, which is why callers assert the
    // channel count before indexing.
    std::vector<std::vector<float>> readBack(const QString &path)
    {
        AudioFile *f = fab.open(path);
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        std::vector<std::vector<float>> out(size_t(f->Channels()), std::vector<float>(size_t(f->Length())));
        std::vector<float *> p;
        for (auto &c : out)
            p.push_back(c.data());
        EXPECT_EQ(f->read(0, f->Length(), p.data(), 0), f->Length());
        fab.release(f);
        return out;
    }
    QString log() { return QString::fromUtf8(rmtest::readAll(dir.file("log.txt"))); }

    rmtest::TempDir dir;
    AudioFactory fab;
};

TEST_F(MediaImport, Mp3BecomesA48kWaveOfItsLengthAndPitch)
{
    const QString in = mp3("t.mp3");
    const QString out = dir.file("t.wav");
    AudioFormat format = waveAt(48000);
    rmtest::ProgressRecorder progress;
    ASSERT_EQ(fab.dxCopy(in, out, format, true, &progress), 0) << log().toStdString();

    // The format handed in now tells the decoded stream's layout.
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.sampleFormat, 1);
    EXPECT_EQ(progress.files, QStringList{in + " -> " + out});
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.back(), 100);

    // Five seconds, within one block, as sox and ffprobe see it.
    EXPECT_NEAR(double(rmtest::soxFrames(out)), 5 * 48000, 4096);
    EXPECT_EQ(rmtest::ffprobeRateChannels(out), "48000 1");
    EXPECT_TRUE(QFile::exists(out + ".rdd"));

    const auto samples = readBack(out);
    ASSERT_EQ(samples.size(), 1u);
    const std::vector<float> &s = samples[0];
    int crossings = 0;
    // Counts sign changes over three seconds, starting one second in. A sine changes sign twice
    // per period, so 440 Hz gives about 2640 crossings, and 2640 / 2 / 3 is 440.
    for (size_t k = 48001; k < 4 * 48000; ++k)
        crossings += (s[k - 1] < 0) != (s[k] < 0);
    EXPECT_NEAR(crossings / 2.0 / 3.0, 440.0, 1.0);
    // The lavfi sine's amplitude is 1/8; the end must not be cut off or silent.
    float tailPeak = 0;
    // Looks at the last 4800 frames, a tenth of a second at 48000, but leaves out the final 100.
    for (size_t k = s.size() - 4800; k < s.size() - 100; ++k)
        tailPeak = std::max(tailPeak, std::abs(s[k]));
    EXPECT_NEAR(tailPeak, 0.125, 0.01);

    double seconds = 0;
    ASSERT_EQ(fab.dxQueryInformation(in, seconds), 0);
    EXPECT_DOUBLE_EQ(seconds, 5.0); // the decoded frames, without the encoder delay
}

// Source and target both run at 44100, so no resampling blurs the values and they can be compared
// for equality. Channel 1 is one ramp step ahead of channel 0, so swapped channels would show as
// wrong samples.
TEST_F(MediaImport, AtItsOwnRateTheSamplesArriveExactly)
{
    // Ramps of every width, stored lossless: the import must give each value back.
    struct Case {
        const char *name;
        const char *rawFormat;
        // sampleFormat is the code dxCopy must report for the width: 0 for one byte, 1 for two, 3
        // for four.
        int bytes, sampleFormat;
        QStringList codec;
    };
    const Case cases[] = {
        {"s16.flac", "s16le", 2, 1, {"-c:a", "flac"}},
        {"u8.wav", "u8", 1, 0, {"-c:a", "pcm_u8"}},
        {"s32.wav", "s32le", 4, 3, {"-c:a", "pcm_s32le"}},
    };
    const int frames = 30000;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QByteArray raw;
        std::vector<double> expected;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                if (k.bytes == 1) {
                    // Unsigned bytes are centred on 128: 0 stands for -1.0 and 255 for 127/128.
                    // The ramp wraps every 256 frames.
                    const uint8_t b = uint8_t((i + c) & 0xff);
                    raw.append(char(b));
                    expected.push_back((int(b) - 128) / 128.0);
                } else if (k.bytes == 2) {
                    // Runs from -15000 to 15000, which fits 16 bits; the first value becomes
                    // -15000 / 32768, about -0.458.
                    const int16_t v = int16_t(i - 15000 + c);
                    raw.append(reinterpret_cast<const char *>(&v), 2);
                    expected.push_back(v / 32768.0);
                } else {
                    // The 16-bit ramp moved into the upper half of the word. Its extremes, plus
                    // and minus 983040000, stay inside 32 bits.
                    const int32_t v = int32_t((i - 15000 + c) * 65536); // exact in a float
                    raw.append(reinterpret_cast<const char *>(&v), 4);
                    expected.push_back(v / 2147483648.0);
                }
            }
        const QString rawPath = dir.file(QString(k.name) + ".raw");
        ASSERT_TRUE(rmtest::writeAll(rawPath, raw));
        const QString media = dir.file(k.name);
        rmtest::makeWithFfmpeg(QStringList{"-f", k.rawFormat, "-ar", "44100", "-ac", "2", "-i", rawPath} + k.codec + QStringList{media});

        const QString out = dir.file(QString(k.name) + ".imported.wav");
        AudioFormat format = waveAt(44100);
        ASSERT_EQ(fab.dxCopy(media, out, format, false, nullptr), 0) << log().toStdString();
        EXPECT_EQ(format.sampleFormat, k.sampleFormat);
        const auto got = readBack(out);
        ASSERT_EQ(got.size(), 2u);
        // Must stop the test on a mismatch, because the loop below indexes every frame up to this
        // count.
        ASSERT_EQ(got[0].size(), size_t(frames));
        int wrong = 0;
        // expected is interleaved, so frame i of channel c sits at i * 2 + c. Counting mismatches
        // gives one failure per case instead of up to 60000.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                wrong += got[size_t(c)][size_t(i)] != float(expected[size_t(i) * 2 + size_t(c)]);
        EXPECT_EQ(wrong, 0);
    }
}

// Three inputs without a usable audio stream: 40 bytes of filler, a video made without sound, and
// a path that does not exist. The target must not appear, so a failed import leaves no empty file
// behind.
TEST_F(MediaImport, WhatIsNoAudioCreatesNothing)
{
    const QString tiny = dir.file("tiny.mp3");
    ASSERT_TRUE(rmtest::writeAll(tiny, QByteArray(40, '\x55')));
    const QString video = dir.file("v.mp4");
    rmtest::makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc", "-t", "1", "-an", video});
    int n = 0;
    for (const QString &media : {tiny, video, dir.file("missing.mp3")}) {
        SCOPED_TRACE(media.toStdString());
        const QString out = dir.file(QString("out%1.wav").arg(n++));
        AudioFormat format = waveAt(48000);
        EXPECT_EQ(fab.dxCopy(media, out, format, false, nullptr), rc::MEDIA_DECODE);
        EXPECT_FALSE(QFile::exists(out));
        double seconds = -1;
        EXPECT_EQ(fab.dxQueryInformation(media, seconds), rc::MEDIA_DECODE);
    }
}

TEST_F(MediaImport, DamagedMp3IsAnErrorNotAShortImport)
{
    QByteArray bytes = rmtest::readAll(mp3("t.mp3"));
    // Overwrites 4000 bytes from the middle on with a repeatable pattern. The first half stays
    // intact, so decoding starts normally and the damage is met part way.
    for (int i = bytes.size() / 2; i < bytes.size() / 2 + 4000; ++i)
        bytes[i] = char((i * 7919) & 0xff);
    const QString bad = dir.file("bad.mp3");
    ASSERT_TRUE(rmtest::writeAll(bad, bytes));
    for (int rate : {44100, 48000}) { // without and with rate conversion
        AudioFormat format = waveAt(rate);
        EXPECT_EQ(fab.dxCopy(bad, dir.file(QString("bad%1.wav").arg(rate)), format, false, nullptr), rc::MEDIA_DECODE);
    }
    EXPECT_TRUE(log().contains("stopped after")) << log().toStdString();
}

TEST_F(MediaImport, CancelLeavesOnlyWhatWasWritten)
{
    const QString in = mp3("t.mp3");
    {
        // Cancelled before the first buffer: the target exists, empty.
        rmtest::ProgressRecorder atStart(0, /*cancelAtNextFile*/ true);
        AudioFormat format = waveAt(48000);
        EXPECT_EQ(fab.dxCopy(in, dir.file("a.wav"), format, false, &atStart), rc::COPY_CANCELLED);
        // Zero frames rather than a missing file: the refusal from nextFile comes when the target
        // already exists as a readable WAV.
        EXPECT_EQ(rmtest::soxFrames(dir.file("a.wav")), 0);
        EXPECT_TRUE(atStart.values.empty());
    }
    {
        rmtest::ProgressRecorder during(1);
        AudioFormat format = waveAt(48000);
        EXPECT_EQ(fab.dxCopy(in, dir.file("b.wav"), format, false, &during), rc::COPY_CANCELLED);
        // One recorded value means progress was not called again after it had answered false.
        EXPECT_EQ(during.values.size(), 1u);
        EXPECT_LT(rmtest::soxFrames(dir.file("b.wav")), 5 * 48000);
    }
    // Both cancelled imports must have given their files back to the factory.
    EXPECT_EQ(fab.openFileCount(), 0);
}

TEST_F(MediaImport, FullDiskPartWayIsAWriteFailure)
{
    const QString in = mp3("t.mp3");
    // A file-size limit stands in for a full disk: writes past it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        AudioFormat format = waveAt(rate);
        rlimit limited = saved;
        // Lowers the soft limit alone, so the saved value can be put back without privileges. Five
        // seconds of 16-bit mono at 44100 need 441000 bytes, well past 100000.
        limited.rlim_cur = 100000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const int r = fab.dxCopy(in, dir.file(QString("full%1.wav").arg(rate)), format, false, nullptr);
        // The limit applies to every file this process writes, so it is lifted before the result
        // is checked and before the next round.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(r, rc::COPY_WRITE);
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

} // namespace
