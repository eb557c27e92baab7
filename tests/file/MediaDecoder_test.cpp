// The FFmpeg decoding layer on files made by ffmpeg in the test: formats it hands over,
// decoded frame counts (not the container's duration), and the files it must refuse.

#include "basic/resultcodes.h"
#include "file/MediaDecoder.h"
#include "support/OwnProcess.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstring>

namespace {

// The decoder module lies beside the tools, not beside the test programs.
class DecoderModuleDir : public testing::Environment {
public:
    void SetUp() override { setMediaDecoderDirectory(rmtest::binDir()); }
};
testing::Environment *const g_decoderModuleDir = testing::AddGlobalTestEnvironment(new DecoderModuleDir);

void ffmpeg(const QStringList &args)
{
    const auto r = rmtest::run("ffmpeg", QStringList{"-y", "-v", "error"} + args);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
}

struct Decoded {
    int rc = 0;
    QByteArray pcm;
};

Decoded decodeAll(MediaDecoder &d)
{
    Decoded out;
    out.rc = d.decode([&](const uint8_t *data, int bytes) {
        out.pcm.append(reinterpret_cast<const char *>(data), bytes);
        return 0;
    });
    return out;
}

TEST(MediaDecoder, DeliversIntegerPcmInTheStreamsWidth)
{
    rmtest::TempDir dir;
    struct Case {
        const char *name;
        QStringList codec;
        int code, bits;
    };
    const Case cases[] = {
        {"u8.wav", {"-c:a", "pcm_u8"}, 0, 8},
        {"s16.wav", {"-c:a", "pcm_s16le"}, 1, 16},
        {"s32.wav", {"-c:a", "pcm_s32le"}, 3, 32},
        {"f32.wav", {"-c:a", "pcm_f32le"}, 1, 16}, // float decoders become 16-bit
        {"t.flac", {"-c:a", "flac", "-sample_fmt", "s16"}, 1, 16},
        {"t.mp3", {"-c:a", "libmp3lame"}, 1, 16}, // planar float decoder
        {"t.ogg", {"-c:a", "libvorbis"}, 1, 16},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.file(k.name);
        ffmpeg(QStringList{"-f", "lavfi", "-i", "sine=frequency=1000:duration=1:sample_rate=44100", "-ac", "2"}
               + k.codec + QStringList{path});
        MediaDecoder d;
        ASSERT_EQ(d.open(path), 0);
        EXPECT_EQ(d.channels(), 2);
        EXPECT_EQ(d.sampleRate(), 44100);
        EXPECT_EQ(d.sampleFormatCode(), k.code);
        EXPECT_EQ(d.bitsPerSample(), k.bits);
        const Decoded out = decodeAll(d);
        ASSERT_EQ(out.rc, 0);
        ASSERT_EQ(out.pcm.size() % d.frameBytes(), 0);
        const int frames = out.pcm.size() / d.frameBytes();
        EXPECT_EQ(frames, d.framesDecoded());
        // Lossless and gapless codecs give every frame back; the lossy ones within one
        // codec frame.
        EXPECT_NEAR(frames, 44100, 1152);

        // The lavfi sine has amplitude 1/8 and the mono-to-stereo upmix puts it at -3 dB
        // into each side: RMS 1/16. Checked in the samples' own width, so a wrong scale
        // or a byte-order slip shows.
        double sum = 0;
        int count = 0;
        for (int i = 4410; i < frames - 4410; ++i) {
            double v = 0;
            const char *p = out.pcm.constData() + size_t(i) * d.frameBytes();
            if (k.code == 0)
                v = (uint8_t(p[0]) - 128) / 128.0;
            else if (k.code == 1) {
                int16_t s;
                std::memcpy(&s, p, 2);
                v = s / 32768.0;
            } else {
                int32_t s;
                std::memcpy(&s, p, 4);
                v = s / 2147483648.0;
            }
            sum += v * v;
            ++count;
        }
        EXPECT_NEAR(std::sqrt(sum / count), 0.0625, 0.005);
    }
}

TEST(MediaDecoder, Mp3LengthIsTheDecodedFramesNotTheContainerDuration)
{
    rmtest::TempDir dir;
    const QString mp3 = dir.file("t.mp3");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-c:a", "libmp3lame", mp3});
    MediaDecoder d;
    ASSERT_EQ(d.open(mp3), 0);
    const Decoded out = decodeAll(d);
    ASSERT_EQ(out.rc, 0);
    // LAME's gapless tag lets the decoder drop the encoder delay and padding.
    EXPECT_EQ(out.pcm.size() / d.frameBytes(), 5 * 44100);
    EXPECT_GT(d.durationSeconds(), 4.9);
}

TEST(MediaDecoder, EncoderPaddingIsCutWhereTheContainerStatesTheLength)
{
    // AAC pads its last packet to 1024 frames and the decoder hands the padding out; the
    // MP4 edit list says where the audio ends.
    rmtest::TempDir dir;
    struct Case {
        const char *name;
        const char *source;
        QStringList codec;
        int frames;
    };
    const Case cases[] = {
        {"a.m4a", "sine=frequency=440:duration=3:sample_rate=44100", {"-c:a", "aac"}, 132300},
        {"b.m4a", "sine=frequency=440:duration=5.3:sample_rate=48000", {"-c:a", "aac"}, 254400},
        {"c.ogg", "sine=frequency=440:duration=3:sample_rate=44100", {"-c:a", "libvorbis"}, 132300},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.file(k.name);
        ffmpeg(QStringList{"-f", "lavfi", "-i", k.source, "-ac", "2"} + k.codec + QStringList{path});
        MediaDecoder d;
        ASSERT_EQ(d.open(path), 0);
        const Decoded out = decodeAll(d);
        ASSERT_EQ(out.rc, 0);
        EXPECT_EQ(out.pcm.size() / d.frameBytes(), k.frames);
        EXPECT_EQ(d.framesDecoded(), k.frames);
    }
}

TEST(MediaDecoder, RefusesWhatIsNoAudio)
{
    rmtest::TempDir dir;
    const QString tiny = dir.file("tiny.mp3");
    ASSERT_TRUE(rmtest::writeAll(tiny, QByteArray(40, '\x55')));
    const QString video = dir.file("v.mp4");
    ffmpeg({"-f", "lavfi", "-i", "testsrc", "-t", "1", "-an", video});
    const QString text = dir.file("notes.mp3");
    ASSERT_TRUE(rmtest::writeAll(text, QByteArray("This is a plain text file and no media at all.\n").repeated(40)));

    for (const QString &path : {tiny, video, text, dir.file("missing.mp3")}) {
        SCOPED_TRACE(path.toStdString());
        MediaDecoder d;
        EXPECT_EQ(d.open(path), rc::MEDIA_DECODE);
        EXPECT_EQ(decodeAll(d).rc, rc::MEDIA_DECODE);
    }
}

TEST(MediaDecoder, DamageInTheMiddleIsAnError)
{
    rmtest::TempDir dir;
    const QString mp3 = dir.file("t.mp3");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-c:a", "libmp3lame", mp3});
    QByteArray bytes = rmtest::readAll(mp3);
    ASSERT_GT(bytes.size(), 40000);
    // Garbage over a stretch in the middle: the frames there cannot be decoded.
    for (int i = bytes.size() / 2; i < bytes.size() / 2 + 4000; ++i)
        bytes[i] = char((i * 7919) & 0xff);
    const QString bad = dir.file("bad.mp3");
    ASSERT_TRUE(rmtest::writeAll(bad, bytes));
    MediaDecoder d;
    ASSERT_EQ(d.open(bad), 0);
    EXPECT_EQ(decodeAll(d).rc, rc::MEDIA_DECODE);
}

TEST(MediaDecoder, SinkAndStopEndTheDecoding)
{
    rmtest::TempDir dir;
    const QString wav = dir.file("s.wav");
    ffmpeg({"-f", "lavfi", "-i", "sine=duration=3", "-c:a", "pcm_s16le", wav});
    {
        MediaDecoder d;
        ASSERT_EQ(d.open(wav), 0);
        int calls = 0;
        EXPECT_EQ(d.decode([&](const uint8_t *, int) { return ++calls == 2 ? rc::COPY_WRITE : 0; }), rc::COPY_WRITE);
        EXPECT_EQ(calls, 2);
    }
    {
        MediaDecoder d;
        ASSERT_EQ(d.open(wav), 0);
        std::atomic<bool> stop{false};
        EXPECT_EQ(d.decode([&](const uint8_t *, int) { stop = true; return 0; }, &stop), rc::COPY_CANCELLED);
    }
}

} // namespace

RM_OWN_PROCESS("MediaDecoderModule", "meaningful only while no earlier test of the process has loaded the decoder module");

TEST(MediaDecoderModule, AMissingModuleIsAFailureNotACrash)
{
    // Only meaningful while the module has not been loaded by this process, which is the
    // case under ctest (a process of its own).
    rmtest::TempDir dir;
    const QString mp3 = dir.file("t.mp3");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "libmp3lame", mp3});
    setMediaDecoderDirectory(dir.path());
    MediaDecoder d;
    const int missing = d.open(mp3);
    setMediaDecoderDirectory(rmtest::binDir());
    if (missing == 0)
        GTEST_SKIP() << "an earlier test of this process has loaded the module";
    EXPECT_EQ(missing, rc::MEDIA_DECODE);
    EXPECT_EQ(d.decode([](const uint8_t *, int) { return 0; }), rc::MEDIA_DECODE);
    MediaDecoder again;
    EXPECT_EQ(again.open(mp3), 0) << "a failed load is retried from the new place";
}
