// The "wavefile" plug-in: sample-exact round trips, the fixed 44-byte empty header, named
// markers, crash-shaped and packed files, RF64, and files that are no WAV at all.

#include "PluginFixture.h"
#include "WavBytes.h"

#include "basic/log.h"

#include <QFile>
#include <cmath>
#include <cstring>

using namespace rmtest;

namespace {

// The plug-in is loaded on the first call and then shared by the callers in this program, since
// the function-local static is constructed once and lives until the process ends. A failed load
// does not stop the program here; it shows in loadRc, which the first test checks.
const LoadedPlugin &wavePlugin()
{
    static const LoadedPlugin p("wavefile");
    return p;
}

using wavbytes::put16;
using wavbytes::put32;

// A plain PCM WAV made byte by byte; the size fields can be given wrong on purpose.
QByteArray makeWav(int bits, int channels, int rate, const std::vector<int> &interleaved,
                   int64_t riffSize = -1, int64_t dataSize = -1)
{
    // Whole-byte sample widths are required: 16 gives 2 and 24 gives 3, while a width such as 12
    // would be cut to 1 byte.
    const int bytes = bits / 8;
    QByteArray data;
    // Samples are stored low byte first, as RIFF demands. -32768 at 16 bits becomes 00 80, and -1
    // at 24 bits becomes ff ff ff.
    for (int v : interleaved)
        for (int i = 0; i < bytes; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    QByteArray b("RIFF");
    // The RIFF size counts what follows its own field: 4 bytes "WAVE", 24 for the format chunk and
    // 8 for the data header make 36, plus the audio. A negative argument asks for this true value,
    // so 0 stays free as a deliberately wrong size.
    put32(b, uint32_t(riffSize >= 0 ? riffSize : 36 + data.size()));
    b.append("WAVEfmt ");
    put32(b, 16);
    // Format tag 1 is integer PCM, whose format chunk has the 16-byte body announced just before.
    put16(b, 1);
    put16(b, channels);
    put32(b, uint32_t(rate));
    put32(b, uint32_t(rate * channels * bytes));
    // Block align is the size of one frame over all channels, 4 for 16-bit stereo. The byte rate
    // above is this number times the sample rate.
    put16(b, channels * bytes);
    put16(b, bits);
    b.append("data");
    put32(b, uint32_t(dataSize >= 0 ? dataSize : data.size()));
    // No pad byte is added, so the audio must have an even length for a well-formed chunk. The
    // callers keep to that with 16-bit samples or 24-bit stereo.
    b.append(data);
    return b;
}

// Channel c carries frame * (c + 1), so frame 5 of a stereo file is 5 on the left and 10 on the
// right, and swapped or shifted channels show up at once. For 16-bit files frames * channels has
// to stay below 32768, or the values would wrap.
std::vector<int> rampInts(int frames, int channels)
{
    std::vector<int> v;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(i * (c + 1));
    return v;
}

// Asks a reader independent of the plug-in. The trailing newline is trimmed so that results
// compare directly with strings such as "9"; if soxi prints nothing, the empty result fails the
// comparison.
QString soxi(const QString &opt, const QString &path)
{
    return QString::fromUtf8(run("soxi", {opt, path}).out).trimmed();
}

} // namespace

TEST(WaveFile, RegistersItsTwoFormats)
{
    ASSERT_EQ(wavePlugin().loadRc, 0);
    const AudioFormat *lw = wavePlugin().format("Linear Wave");
    const AudioFormat *pcm = wavePlugin().format("PCM 16-bit");
    // Both pointers are dereferenced below, so a format that was not found has to end the test
    // here.
    ASSERT_TRUE(lw && pcm);
    EXPECT_TRUE(lw->hasExtension("WAV"));
    EXPECT_TRUE(pcm->hasExtension("wav"));
    EXPECT_NE(lw->create, nullptr);
}

// Float samples as they come back from an integer file must survive a write unchanged, and
// values beyond full scale clamp instead of wrapping.
TEST(WaveFile, FloatRoundTripIsSampleExactFor16And24Bit)
{
    // scale is 2 to the power of bits - 1, the divisor between integer codes and floats: at 16
    // bits code 1 reads back as 1/32768.
    struct Case {
        int sampleFormat;
        int bits;
        double scale;
    } cases[] = {{1, 16, 32768.0}, {2, 24, 8388608.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        TempDir dir;
        const QString path = dir.file("rt.wav");
        // Full scale is not symmetric: the highest 16-bit code is 32767, so the largest float that
        // can come back is 32767/32768, while -1.0 is reached exactly.
        const double top = (c.scale - 1) / c.scale;
        std::vector<float> left = {-1.0f, float(-c.scale + 1) / float(c.scale), -0.5f, 0.0f,
                                   float(1 / c.scale), float(top), 1.0f, 1.5f, -1.5f};
        // The right channel is the left one reversed, so mixed-up channels cannot pass unnoticed.
        std::vector<float> right(left.rbegin(), left.rend());
        // 1.0 and 1.5 both come back as top, because code 32768 does not exist at 16 bits, and
        // -1.5 comes back as -1.0. The other six values are exact codes and return unchanged.
        const std::vector<float> expectLeft = {-1.0f, float(-c.scale + 1) / float(c.scale), -0.5f, 0.0f,
                                               float(1 / c.scale), float(top), float(top), float(top), -1.0f};
        int rc = 0;
        {
            auto f = createWith(linearWave(), path, 44100, 2, c.sampleFormat, rc);
            ASSERT_EQ(rc, 0);
            float *ch[] = {left.data(), right.data()};
            // Written in two calls, the second one at its position.
            ASSERT_EQ(f->write(0, 4, ch, 0), 4);
            // The first argument is the frame in the file, the last the index in the source
            // buffers. Both are 4 here, so source samples 4 to 8 land on frames 4 to 8.
            ASSERT_EQ(f->write(4, 5, ch, 4), 5);
            EXPECT_EQ(f->Length(), 9);
            EXPECT_EQ(f->_close(), 0);
        }
        auto f = openWith(linearWave(), path, rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(f->format().sampleFormat, c.sampleFormat);
        EXPECT_EQ(f->SampleRate(), 44100);
        ASSERT_EQ(f->Length(), 9);
        const auto got = readAllFrames(*f);
        for (std::size_t i = 0; i < expectLeft.size(); ++i) {
            EXPECT_EQ(got[0][i], expectLeft[i]) << i;
            // With nine frames, right index 8 - i holds what the left has at i, so the one
            // expectation list serves both channels.
            EXPECT_EQ(got[1][expectLeft.size() - 1 - i], expectLeft[i]) << i;
        }
        if (haveTool("soxi")) {
            EXPECT_EQ(soxi("-b", path), QString::number(c.bits));
            EXPECT_EQ(soxi("-s", path), "9");
        }
    }
}

TEST(WaveFile, IntegerFileReadAndWrittenBackKeepsEveryBit)
{
    // The eight values are interleaved stereo, thus four frames. They include both ends of the
    // range and their neighbours, where a rounding or clamping error of one step would show.
    struct Case {
        int sampleFormat;
        int bits;
        std::vector<int> values;
    } cases[] = {
        {1, 16, {-32768, 32767, -1, 1, 0, 12345, -23456, 32766}},
        {2, 24, {-8388608, 8388607, -1, 1, 0, 1234567, -7654321, 8388606}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        TempDir dir;
        const QByteArray src = makeWav(c.bits, 2, 48000, c.values);
        ASSERT_TRUE(writeAll(dir.file("in.wav"), src));
        int rc = 0;
        auto in = openWith(linearWave(), dir.file("in.wav"), rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(in->Length(), int(c.values.size() / 2));
        auto frames = readAllFrames(*in);
        auto out = createWith(linearWave(), dir.file("out.wav"), 48000, 2, c.sampleFormat, rc);
        ASSERT_EQ(rc, 0);
        float *ch[] = {frames[0].data(), frames[1].data()};
        ASSERT_EQ(out->write(0, in->Length(), ch, 0), in->Length());
        ASSERT_EQ(out->_close(), 0);
        const QByteArray written = readAll(dir.file("out.wav"));
        EXPECT_EQ(written.size(), src.size());
        // Audio starts at byte 44 in both files. The header bytes are left out of the comparison;
        // the sizes of the files have to agree as well.
        EXPECT_EQ(written.mid(44), src.mid(44));
    }
}

// One- and two-channel 16-bit files are converted by the plug-in itself, in one pass with
// the interleaving; every other layout by libsndfile. Both must give the same samples both
// ways, for the values where rounding and clamping decide: ties, the ends of the range,
// beyond them, infinities and NaN. The three-channel file (libsndfile's conversion) is the
// reference for the stereo and the mono file (ours), written and read in blocks of uneven
// length.
TEST(WaveFile, SixteenBitConversionEqualsLibsndfiles)
{
    const float lsb = 1.0f / 32768.0f;
    // The order matters: the checks at the end of this test address these values by index, such as
    // 7 for 32767.5 steps, 11 for 0.5 steps and 22 for NaN. New values belong at the end of the
    // list.
    std::vector<float> edge = {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 32767 * lsb, 32767.5f * lsb,
                               32766.5f * lsb, -32767.5f * lsb, -32768.5f * lsb, 0.5f * lsb, 1.5f * lsb,
                               2.5f * lsb, -0.5f * lsb, -1.5f * lsb, -2.5f * lsb, 0.49999f * lsb, 1e30f, -1e30f,
                               INFINITY, -INFINITY, NAN, 1e-40f, -1e-40f, 0.999999f, -0.999999f};
    const int frames = 10007; // several blocks and an uneven tail
    std::vector<std::vector<float>> ch(3, std::vector<float>(frames));
    // The fixed seed and the wrapping 32-bit arithmetic give the same noise on every run, so a
    // failure can be repeated.
    uint32_t x = 12345;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < frames; ++i) {
            x = x * 1664525u + 1013904223u;
            // x >> 8 leaves 24 bits, which a float holds exactly. Scaled, the noise spans about
            // -1.2 to 1.2, so roughly one sample in six lies beyond full scale and exercises the
            // clamping.
            const float noise = (float(x >> 8) / float(1 << 24)) * 2.4f - 1.2f;
            // Each channel starts with the edge values, rotated by 7 per channel: frame 0 holds
            // entry 0, 7 and 14. One frame thus mixes different special cases, while channel 0
            // keeps the list's own order.
            ch[c][i] = i < int(edge.size()) ? edge[(i + 7 * c) % edge.size()] : noise;
        }
    TempDir dir;
    int rc = 0;
    auto writeFile = [&](const QString &name, int channels, std::vector<float *> ptrs) {
        auto f = createWith(linearWave(), dir.file(name), 48000, channels, 1, rc);
        EXPECT_EQ(rc, 0);
        // A failed create has already been reported; leaving here avoids using a null file, and
        // the size checks after reading end the test.
        if (!f)
            return;
        // Uneven pieces, each at its position.
        for (int at = 0; at < frames;) {
            // Pieces of 3001 frames split 10007 into three full ones and a tail of 1004, so block
            // borders inside the plug-in do not line up with the calls.
            const int n = std::min(frames - at, 3001);
            EXPECT_EQ(f->write(at, n, ptrs.data(), at), n);
            at += n;
        }
        EXPECT_EQ(f->_close(), 0);
    };
    writeFile("three.wav", 3, {ch[0].data(), ch[1].data(), ch[2].data()});
    writeFile("two.wav", 2, {ch[0].data(), ch[1].data()});
    // The mono file carries the third channel, which is why it is compared with three[2] below.
    writeFile("one.wav", 1, {ch[2].data()});

    auto readFile = [&](const QString &name) {
        auto f = openWith(linearWave(), dir.file(name), rc);
        EXPECT_EQ(rc, 0);
        // An empty result for a file that did not open makes the channel count checks fail before
        // anything is indexed.
        return f ? readAllFrames(*f) : std::vector<std::vector<float>>{};
    };
    const auto three = readFile("three.wav");
    const auto two = readFile("two.wav");
    const auto one = readFile("one.wav");
    ASSERT_EQ(three.size(), 3u);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(one.size(), 1u);
    // Differences are counted and checked once, so a broken conversion does not print thousands of
    // lines. Just the left channel's edge values are also reported singly, with the input that
    // caused them.
    int differing = 0;
    for (int i = 0; i < frames; ++i) {
        differing += two[0][i] != three[0][i];
        differing += two[1][i] != three[1][i];
        differing += one[0][i] != three[2][i];
        if (i < int(edge.size()))
            EXPECT_EQ(two[0][i], three[0][i]) << "value " << ch[0][i];
    }
    EXPECT_EQ(differing, 0);
    // The reference itself: rounding down in 16-bit steps (1.5 and 2.5 steps give 1 and 2,
    // -0.5 gives -1), clamping at full scale, NaN to the bottom.
    EXPECT_EQ(three[0][7], 32767 * lsb);
    EXPECT_EQ(three[0][11], 0.0f);
    EXPECT_EQ(three[0][12], lsb);
    EXPECT_EQ(three[0][13], 2 * lsb);
    EXPECT_EQ(three[0][14], -lsb);
    EXPECT_EQ(three[0][10], -1.0f);
    EXPECT_EQ(three[0][22], -1.0f);
}

TEST(WaveFile, EmptyFilesHaveThePlainHeader)
{
    // The second case asks for sample format 2, which means 24 bits under "Linear Wave", and still
    // expects 16: "PCM 16-bit" keeps its own width whatever is requested.
    struct Case {
        const char *format;
        int channels;
        int sampleFormat;
        int bits;
    } cases[] = {{"Linear Wave", 1, 1, 16}, {"PCM 16-bit", 1, 2, 16}, {"Linear Wave", 2, 2, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.channels));
        TempDir dir;
        const QString path = dir.file("empty.wav");
        int rc = 0;
        auto f = createWith(*wavePlugin().format(c.format), path, 48000, c.channels, c.sampleFormat, rc);
        ASSERT_EQ(rc, 0);
        EXPECT_STREQ(f->format().name, c.format);
        ASSERT_EQ(f->_close(), 0);
        const QByteArray b = readAll(path);
        // 44 bytes are 12 for the RIFF header, 24 for the format chunk and 8 for the data header,
        // so no further chunk may be written for a file without audio, markers or time.
        EXPECT_EQ(b.size(), 44);
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(36, 4), "data");
        // Byte 34 is the low byte of the bits per sample: 12 for the RIFF header, 8 for the chunk
        // header, then 14 into the format body.
        EXPECT_EQ(uint8_t(b[34]), c.bits);
        if (haveTool("soxi"))
            EXPECT_EQ(soxi("-s", path), "0");
    }
}

TEST(WaveFile, NamedMarkersAndCreationTimeRoundTrip)
{
    TempDir dir;
    const QString path = dir.file("markers.wav");
    std::vector<float> mono(1000);
    for (int i = 0; i < 1000; ++i)
        mono[std::size_t(i)] = float(i) / 32768.0f;
    int rc = 0;
    {
        // The settings go into a copy, so the registered format that other tests use keeps its
        // values.
        AudioFormat fmt(linearWave());
        fmt.sampleRate = 44100;
        fmt.channels = 1;
        fmt.sampleFormat = 1;
        std::unique_ptr<AudioFile> f(fmt.create(path.toUtf8().constData()));
        // A parameter handed over before the file exists (as the factory does).
        ASSERT_EQ(f->setParam("CreationTime", "2024-03-05T17:08:09"), 0);
        ASSERT_EQ(f->_create(fmt), 0);
        float *ch[] = {mono.data()};
        ASSERT_EQ(f->write(0, 1000, ch, 0), 1000);
        EXPECT_EQ(f->setParam("Marker[0]", "10,Anfang"), 0);
        EXPECT_EQ(f->setParam("Marker[1]", "500"), 0);
        // The first comma ends the position; later ones belong to the name, as the read-back below
        // confirms.
        EXPECT_EQ(f->setParam("Marker[2]", "999,Übergang, mit Komma"), 0);
        // Markers 0 to 2 exist, so 3 is the next index that can be added and 4 would leave a hole.
        // A bad index, position or time gives -971, whereas an unknown key such as "Loudness"
        // gives -996.
        EXPECT_EQ(f->setParam("Marker[4]", "7,gap"), -971);
        EXPECT_EQ(f->setParam("Marker[3]", "x,bad"), -971);
        EXPECT_EQ(f->setParam("Marker[3]", "-5"), -971);
        EXPECT_EQ(f->setParam("CreationTime", "gestern"), -971);
        EXPECT_EQ(f->setParam("Loudness", "1"), -996);
        ASSERT_EQ(f->_close(), 0);
    }
    auto f = openWith(linearWave(), path, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(f->Length(), 1000);
    char buf[128];
    ASSERT_EQ(f->getParam("MarkerCount", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "3");
    struct Expect {
        const char *pos;
        const char *name;
    } expect[] = {{"10", "Anfang"}, {"500", ""}, {"999", "Übergang, mit Komma"}};
    for (int i = 0; i < 3; ++i) {
        const std::string key = "Marker[" + std::to_string(i) + "]";
        ASSERT_EQ(f->getParam(key.c_str(), buf, sizeof buf), 0);
        EXPECT_STREQ(buf, expect[i].pos);
        ASSERT_EQ(f->getParam((key + ".name").c_str(), buf, sizeof buf), 0);
        EXPECT_STREQ(buf, expect[i].name);
    }
    // One past the last marker is a well-formed key with an index out of range, hence -971 and not
    // the -996 of an unknown key.
    EXPECT_EQ(f->getParam("Marker[3]", buf, sizeof buf), -971);
    ASSERT_EQ(f->getParam("CreationTime", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "2024-03-05T17:08:09");
    // "Ü" takes two bytes in UTF-8, so "Über" and its terminator fill the six bytes exactly. A cut
    // name still counts as success.
    char tiny[6];
    ASSERT_EQ(f->getParam("Marker[2].name", tiny, sizeof tiny), 0); // cut, never split "Ü"
    EXPECT_STREQ(tiny, "Über");
    EXPECT_EQ(f->getParam("Nothing", buf, sizeof buf), -996);
    // Spellings of the index: plain digits, and what reads as a whole number besides.
    struct Key {
        const char *key;
        int rc;
        const char *value;
    } keys[] = {
        {"Marker[2]", 0, "999"},          {"Marker[02]", 0, "999"},        {"Marker[+2]", 0, "999"},
        {"Marker[0000000002]", 0, "999"}, {"Marker[1].name", 0, ""},       {"Marker[-1]", -996, nullptr},
        {"Marker[]", -996, nullptr},      {"Marker[2x]", -996, nullptr},   {"Marker[ 2]", -996, nullptr},
        {"Marker[2", -996, nullptr},      {"Marker2]", -996, nullptr},     {"Marker[99999999999]", -996, nullptr},
        {"Marker[999999999]", -971, nullptr}, {"Marker[2]x", -996, nullptr}, {"Marker[2].Name", -996, nullptr},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.key);
        // The buffer is reset so that a call that succeeds without writing cannot pass on the
        // value left by the previous key.
        std::strcpy(buf, "?");
        EXPECT_EQ(f->getParam(k.key, buf, sizeof buf), k.rc);
        if (k.value)
            EXPECT_STREQ(buf, k.value);
    }

    // The audio is untouched by the chunks behind it, and other readers accept the file.
    const auto got = readAllFrames(*f);
    for (int i = 0; i < 1000; i += 97)
        EXPECT_EQ(got[0][std::size_t(i)], float(i) / 32768.0f);
    if (haveTool("soxi")) {
        EXPECT_EQ(soxi("-s", path), "1000");
        EXPECT_EQ(run("sox", {path, "-n", "stat"}).exitCode, 0);
    }
    const QByteArray b = readAll(path);
    // The size is little-endian. The top byte is made unsigned before the shift, because shifting
    // a value of 0x80 or more by 24 would not fit a signed int.
    const uint32_t riff = uint8_t(b[4]) | uint8_t(b[5]) << 8 | uint8_t(b[6]) << 16 | uint32_t(uint8_t(b[7])) << 24;
    // The RIFF size leaves out the first 8 bytes of the file, so it matches when the chunks behind
    // the audio were counted too.
    EXPECT_EQ(riff + 8, uint32_t(b.size()));
    EXPECT_TRUE(b.contains("labl"));
    EXPECT_TRUE(b.contains("bext"));
}

TEST(WaveFile, FileWithoutMarkersOrTimeReportsNone)
{
    TempDir dir;
    ASSERT_TRUE(writeAll(dir.file("plain.wav"), makeWav(16, 1, 8000, rampInts(10, 1))));
    int rc = 0;
    auto f = openWith(linearWave(), dir.file("plain.wav"), rc);
    ASSERT_EQ(rc, 0);
    char buf[32];
    ASSERT_EQ(f->getParam("MarkerCount", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "0");
    // Having no markers is a valid answer, "0", but a missing creation time is an error, so a
    // caller can tell it from an empty one.
    EXPECT_EQ(f->getParam("CreationTime", buf, sizeof buf), -996);
}

// A recorder that crashed leaves its size fields at 0 or at what it meant to write.
TEST(WaveFile, CrashShapedFilesReadTheAudioPresent)
{
    const std::vector<int> ramp = rampInts(100, 2);
    const QByteArray whole = makeWav(16, 2, 44100, ramp);
    // The expected frames follow from the bytes present and not from the size fields: (file size -
    // 44) / 4, rounded down. With 44 + 243 bytes that is 60 frames, and the 3 bytes left over are
    // dropped.
    struct Case {
        const char *what;
        QByteArray bytes;
        int frames;
    } cases[] = {
        {"both sizes 0", makeWav(16, 2, 44100, ramp, 0, 0), 100},
        {"sizes too large", makeWav(16, 2, 44100, ramp, 1000036, 1000000), 100},
        {"riff right, data 0", makeWav(16, 2, 44100, ramp, -1, 0), 100},
        {"cut in the middle of a frame", whole.left(44 + 4 * 60 + 3), 60},
        // A take killed between two header updates: the sizes say 40 frames, the data chunk
        // ends the RIFF, and the other 60 frames follow behind it.
        {"cut between two header updates", makeWav(16, 2, 44100, ramp, 36 + 4 * 40, 4 * 40), 100},
        {"... and cut in a frame", makeWav(16, 2, 44100, ramp, 36 + 4 * 40, 4 * 40).left(44 + 4 * 70 + 1), 70},
        // Killed before its first header update: the RIFF size cuts the format chunk.
        {"riff 8, data 0", makeWav(16, 2, 44100, ramp, 8, 0), 100},
        {"riff 20, data 0", makeWav(16, 2, 44100, ramp, 20, 0), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The log is redirected before the open, because the shortfall message that is checked
        // below can be written as early as that.
        setLogPath(dir.file("log.txt"));
        ASSERT_TRUE(writeAll(dir.file("crash.wav"), c.bytes));
        int rc = 0;
        auto f = openWith(linearWave(), dir.file("crash.wav"), rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(f->Length(), c.frames);
        const auto got = readAllFrames(*f);
        for (int i = 0; i < c.frames; ++i) {
            ASSERT_EQ(got[0][std::size_t(i)], float(i) / 32768.0f) << i;
            ASSERT_EQ(got[1][std::size_t(i)], float(2 * i) / 32768.0f) << i;
        }
        // The file is closed and the log path changed before the log is read, and before the
        // temporary directory holding it goes out of scope.
        f.reset();
        setLogPath(QString());
        EXPECT_TRUE(readAll(dir.file("log.txt")).contains("bytes of audio")) << "shortfall not logged";
        EXPECT_EQ(readAll(dir.file("crash.wav")), c.bytes) << "reading must not change the file";
    }
}

TEST(WaveFile, PackedProjectReadsAsNoAudio)
{
    TempDir dir;
    // Both sizes are 0, as in a crashed recording, but here the 504 bytes behind the header must
    // not be taken for audio.
    QByteArray b = makeWav(16, 1, 48000, {}, 0, 0);
    ASSERT_EQ(b.size(), 44);
    b.append("DAVD");
    b.append(QByteArray(500, 'x'));
    ASSERT_TRUE(writeAll(dir.file("project.wav"), b));
    int rc = 0;
    auto f = openWith(linearWave(), dir.file("project.wav"), rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(f->Length(), 0);
    EXPECT_EQ(f->Channels(), 1);
    EXPECT_EQ(f->SampleRate(), 48000);
    float sink[4];
    float *ch[] = {sink};
    // Reading from a file without audio delivers 0 frames and is not an error.
    EXPECT_EQ(f->read(0, 4, ch, 0), 0);
}

TEST(WaveFile, ReadsRf64)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    ASSERT_TRUE(writeAll(dir.file("ramp.wav"), makeWav(16, 2, 48000, rampInts(3000, 2))));
    // "-rf64 always" is needed because a file this small would otherwise get an ordinary RIFF
    // header. The check of the first four bytes makes sure the test really covers RF64.
    const auto r = run("ffmpeg", {"-v", "error", "-y", "-i", dir.file("ramp.wav"), "-c:a", "pcm_s16le", "-rf64",
                                  "always", dir.file("rf64.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    ASSERT_EQ(readAll(dir.file("rf64.wav")).left(4), "RF64");
    int rc = 0;
    auto f = openWith(linearWave(), dir.file("rf64.wav"), rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(f->Length(), 3000);
    EXPECT_EQ(f->Channels(), 2);
    const auto got = readAllFrames(*f);
    for (int i = 0; i < 3000; i += 7) {
        ASSERT_EQ(got[0][std::size_t(i)], float(i) / 32768.0f);
        ASSERT_EQ(got[1][std::size_t(i)], float(2 * i) / 32768.0f);
    }
}

TEST(WaveFile, RefusesWhatIsNoWaveSoTheNextFormatCanTry)
{
    TempDir dir;
    const QByteArray wav = makeWav(16, 1, 8000, rampInts(100, 1));
    // -996 says the content is no WAV, -982 that a WAV is there but damaged. Cut at 30 bytes, the
    // format chunk has 10 of its 16 bytes; cut at 36 it is complete but no data chunk follows. The
    // AIFF literal has an explicit length because it contains zero bytes, and is split because
    // "\x20A" would read as one longer hex escape.
    struct Case {
        const char *what;
        QByteArray bytes;
        int rc;
    } cases[] = {
        {"text", QByteArray("just some text, not audio at all"), -996},
        {"empty file", QByteArray(), -996},
        {"AIFF", QByteArray("FORM\0\0\0\x20" "AIFFCOMM", 16) + QByteArray(40, '\0'), -996},
        {"header cut inside fmt", wav.left(30), -982},
        {"no data chunk", wav.left(36), -982},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(dir.file("x.wav"), c.bytes));
        int rc = 0;
        EXPECT_FALSE(openWith(linearWave(), dir.file("x.wav"), rc));
        EXPECT_EQ(rc, c.rc);
    }
    int rc = 0;
    EXPECT_FALSE(openWith(linearWave(), dir.file("missing.wav"), rc));
    // A missing file shares -982 with the damaged ones, as its content gives no reason to try
    // another format.
    EXPECT_EQ(rc, -982);
}

TEST(WaveFile, Mp3NamedWavIsRefusedWithNotSupported)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    // "-f mp3" fixes the container, since ffmpeg would otherwise choose WAV from the file name.
    const auto r = run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                  "-c:a", "libmp3lame", "-f", "mp3", dir.file("song.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    int rc = 0;
    EXPECT_FALSE(openWith(linearWave(), dir.file("song.wav"), rc));
    EXPECT_EQ(rc, -996);
}

TEST(WaveFile, WritableOpenAppendsAudioAndKeepsChunksBehindIt)
{
    TempDir dir;
    const QString path = dir.file("grow.wav");
    // 0.25 and -0.5 are exact 16-bit codes, 8192 and -16384, so the comparisons below need no
    // tolerance.
    std::vector<float> a(200, 0.25f), b(100, -0.5f);
    int rc = 0;
    {
        auto f = createWith(linearWave(), path, 44100, 1, 1, rc);
        ASSERT_EQ(rc, 0);
        float *ch[] = {a.data()};
        ASSERT_EQ(f->write(0, 200, ch, 0), 200);
        // There is no _close() in this block: the marker has to reach the file when f is
        // destroyed, or the later check for "Mitte" fails.
        ASSERT_EQ(f->setParam("Marker[0]", "150,Mitte"), 0);
    }
    {
        auto f = openWith(linearWave(), path, rc, false);
        ASSERT_EQ(rc, 0);
        float *ch[] = {b.data()};
        // Beyond the end: the gap reads as silence.
        ASSERT_EQ(f->write(250, 100, ch, 0), 100);
        EXPECT_EQ(f->Length(), 350);
        ASSERT_EQ(f->_close(), 0);
    }
    auto f = openWith(linearWave(), path, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(f->Length(), 350);
    const auto got = readAllFrames(*f);
    // Frame 199 is the last old one, 225 lies in the silent gap from 200 to 249, and 349 is the
    // last new one.
    EXPECT_EQ(got[0][199], 0.25f);
    EXPECT_EQ(got[0][225], 0.0f);
    EXPECT_EQ(got[0][349], -0.5f);
    char buf[64];
    ASSERT_EQ(f->getParam("Marker[0].name", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Mitte");
    if (haveTool("soxi"))
        EXPECT_EQ(soxi("-s", path), "350");
}

TEST(WaveFile, ReadPastTheEndDeliversWhatIsThere)
{
    TempDir dir;
    ASSERT_TRUE(writeAll(dir.file("r.wav"), makeWav(16, 1, 8000, rampInts(50, 1))));
    int rc = 0;
    auto f = openWith(linearWave(), dir.file("r.wav"), rc);
    ASSERT_EQ(rc, 0);
    // 9.0 cannot come from a 16-bit file, so it marks the places the read must leave alone.
    std::vector<float> dst(30, 9.0f);
    float *ch[] = {dst.data()};
    // Of the 20 frames asked for from 40 on, 10 exist. They go to dst[5] through dst[14], and the
    // neighbours on both sides keep their 9.0.
    ASSERT_EQ(f->read(40, 20, ch, 5), 10);
    EXPECT_EQ(dst[4], 9.0f);
    EXPECT_EQ(dst[5], 40.0f / 32768.0f);
    EXPECT_EQ(dst[14], 49.0f / 32768.0f);
    EXPECT_EQ(dst[15], 9.0f);
    EXPECT_EQ(f->read(50, 5, ch, 0), 0);
    EXPECT_EQ(f->write(0, 1, ch, 0), -996); // read-only
}

TEST(WaveFile, AHeaderUpdateMakesTheFramesSoFarReadableWithoutClosing)
{
    // Given a file being written, with 300 frames in it
    TempDir dir;
    int rc = 0;
    auto f = createWith(linearWave(), dir.file("take.wav"), 48000, 2, SampleFormatCode::Int16, rc);
    ASSERT_EQ(rc, 0);
    std::vector<float> l(300), r(300);
    for (int i = 0; i < 300; ++i) {
        l[std::size_t(i)] = float(i) / 32768.0f;
        r[std::size_t(i)] = float(-i) / 32768.0f;
    }
    float *ch[] = {l.data(), r.data()};
    ASSERT_EQ(f->write(0, 300, ch, 0), 300);
    EXPECT_EQ(f->setParam("UpdateHeader", "maybe"), -971);
    // When its header is updated (and synced) while it stays open
    ASSERT_EQ(f->setParam("UpdateHeader", "sync"), 0);
    // Then another program reads those 300 frames, and writing goes on behind them
    EXPECT_EQ(soxi("-s", dir.file("take.wav")), "300");
    // The source index is 0 again, so the first 100 samples are repeated at frames 300 to 399. The
    // header update must not have moved the place where audio is written.
    ASSERT_EQ(f->write(300, 100, ch, 0), 100);
    // "1" has to refresh the sizes as "sync" does; soxi sees 400 frames while the file is still
    // open.
    ASSERT_EQ(f->setParam("UpdateHeader", "1"), 0);
    EXPECT_EQ(soxi("-s", dir.file("take.wav")), "400");
    ASSERT_EQ(f->_close(), 0);
    EXPECT_EQ(soxi("-s", dir.file("take.wav")), "400");

    // A file opened for reading has nothing to update.
    auto g = openWith(linearWave(), dir.file("take.wav"), rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(g->setParam("UpdateHeader", "1"), -996);
}
