// Readers of the "wavefile" plug-in: each caller's own way into a shared file. A reader
// must deliver exactly what the file's plain read delivers, in every sample width and for
// crash-shaped headers, and must follow its file through being written, reopened and
// renamed by the factory.

#include "PluginFixture.h"
#include "WavBytes.h"

#include "basic/log.h"
#include "file/AudioFactory.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace rmtest;

namespace {

using wavbytes::put16;
using wavbytes::put32;

// A PCM WAV made byte by byte: frames of channels samples, each sample a different value
// that fits bits; dataSize -1 gives the true size, 0 what a crashed recorder leaves.
QByteArray makeWav(int bits, int channels, int frames, int64_t dataSize = -1)
{
    const int bytes = bits / 8;
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const uint32_t v = (uint32_t(i) * 2654435761u + uint32_t(c) * 40503u) >> (32 - bits);
            for (int k = 0; k < bytes; ++k)
                data.append(char((v >> (8 * k)) & 0xff));
        }
    QByteArray b("RIFF");
    put32(b, uint32_t(dataSize == 0 ? 0 : 36 + data.size()));
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, 48000);
    put32(b, uint32_t(48000 * channels * bytes));
    put16(b, channels * bytes);
    put16(b, bits);
    b.append("data");
    put32(b, uint32_t(dataSize >= 0 ? dataSize : data.size()));
    b.append(data);
    return b;
}

using Frames = std::vector<std::vector<float>>;

// The whole file through read calls of blockFrames frames each.
Frames readBlocks(const std::function<int(int, int, float **, int)> &read, int channels, int length, int blockFrames)
{
    Frames out(std::size_t(channels), std::vector<float>(std::size_t(length), -9.0f));
    std::vector<float *> ptrs(static_cast<std::size_t>(channels));
    for (int pos = 0; pos < length; pos += blockFrames) {
        for (int c = 0; c < channels; ++c)
            ptrs[std::size_t(c)] = out[std::size_t(c)].data();
        const int want = std::min(blockFrames, length - pos);
        const int got = read(pos, want, ptrs.data(), pos);
        EXPECT_EQ(got, want) << "at " << pos;
    }
    return out;
}

TEST(WaveReader, DeliversWhatThePlainReadDelivers)
{
    static const LoadedPlugin plugin("wavefile");
    ASSERT_EQ(plugin.loadRc, 0);
    const AudioFormat *wave = plugin.format("Linear Wave");
    ASSERT_NE(wave, nullptr);
    struct Case {
        const char *what;
        QByteArray bytes;
        int frames;
    } cases[] = {
        {"16 bit stereo", makeWav(16, 2, 70000), 70000},
        {"24 bit stereo", makeWav(24, 2, 50000), 50000},
        {"8 bit mono", makeWav(8, 1, 90000), 90000},
        {"16 bit, three channels", makeWav(16, 3, 30000), 30000},
        {"crash-shaped: sizes 0", makeWav(16, 2, 40000, 0), 40000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        setLogPath(dir.file("log.txt"));
        ASSERT_TRUE(writeAll(dir.file("in.wav"), c.bytes));
        int rc = 0;
        auto f = openWith(*wave, dir.file("in.wav"), rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(f->Length(), c.frames);
        const int ch = f->Channels();
        const Frames plain = readAllFrames(*f);
        std::unique_ptr<AudioFileReader> r1(f->createReader()), r2(f->createReader());
        // Block sizes that start reads inside the read-ahead window and across its edge,
        // two readers taking turns as two clips of one file do.
        const Frames a = readBlocks([&](int p, int n, float **d, int o) { return r1->read(p, n, d, o); }, ch, c.frames, 777);
        const Frames b = readBlocks([&](int p, int n, float **d, int o) { return r2->read(p, n, d, o); }, ch, c.frames, 4099);
        EXPECT_TRUE(a == plain);
        EXPECT_TRUE(b == plain);

        // The edges: past the end, partly past it, and arguments that name no frames.
        std::vector<float> x(10), y(10), z(10);
        float *xy[] = {x.data(), y.data(), z.data()};
        EXPECT_EQ(r1->read(c.frames, 5, xy, 0), 0);
        EXPECT_EQ(r1->read(c.frames - 3, 10, xy, 0), 3);
        EXPECT_EQ(x[2], plain[0][std::size_t(c.frames - 1)]);
        EXPECT_EQ(r1->read(-1, 5, xy, 0), -988);
        EXPECT_EQ(r1->read(0, 5, xy, -1), -988);
        r1.reset();
        r2.reset();
        f.reset();
        setLogPath(QString());
        EXPECT_EQ(readAll(dir.file("in.wav")), c.bytes) << "reading must not change the file";
    }
}

TEST(WaveReader, FollowsItsFileThroughWritingReopeningAndRenaming)
{
    TempDir dir;
    setLogPath(dir.file("log.txt"));
    AudioFactory fab;
    ASSERT_EQ(fab.loadFormatLibrary(binDir() + "/wavefile.so"), 0);
    AudioFormat fmt(*fab.formatByName("Linear Wave"));
    fmt.sampleRate = 48000;
    fmt.channels = 2;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    AudioFile *take = fab.create(dir.file("take.wav"), fmt);
    ASSERT_NE(take, nullptr);
    std::unique_ptr<AudioFileReader> reader(take->createReader());

    // A stereo ramp, written in two blocks; the reader follows the growing file.
    constexpr int kFrames = 3000;
    std::vector<float> l(kFrames), r(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        l[std::size_t(i)] = float(i) / 32768.0f;
        r[std::size_t(i)] = float(-i) / 32768.0f;
    }
    float *src[] = {l.data(), r.data()};
    std::vector<float> a(kFrames), b(kFrames);
    float *dst[] = {a.data(), b.data()};
    auto readsRamp = [&](int first, int count) {
        std::fill(a.begin(), a.end(), 9.0f);
        if (reader->read(first, count, dst, 0) != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (a[std::size_t(i)] != l[std::size_t(first + i)] || b[std::size_t(i)] != r[std::size_t(first + i)])
                return false;
        return true;
    };
    ASSERT_EQ(take->write(0, 1000, src, 0), 1000);
    EXPECT_TRUE(readsRamp(0, 1000));
    EXPECT_EQ(reader->read(1000, 10, dst, 0), 0) << "nothing beyond what was written";
    ASSERT_EQ(take->write(1000, 2000, src, 1000), 2000);
    EXPECT_TRUE(readsRamp(500, 2500));

    // Closed and reopened for reading (the end of a recording), then renamed: the reader
    // reads on through handles of its own without being made anew.
    ASSERT_EQ(fab.reopenAudioFile(take, dir.file("take.wav"), false), 0);
    EXPECT_TRUE(readsRamp(0, kFrames));
    EXPECT_TRUE(readsRamp(1234, 100));
    ASSERT_EQ(fab.renameAudioFile(take, dir.file("renamed.wav")), 0);
    EXPECT_TRUE(readsRamp(0, kFrames));
    std::unique_ptr<AudioFileReader> second(take->createReader());
    std::fill(a.begin(), a.end(), 9.0f);
    EXPECT_EQ(second->read(2990, 100, dst, 0), 10);
    EXPECT_EQ(a[9], l[2999]);

    reader.reset();
    second.reset();
    fab.release(take);
    setLogPath(QString());
}

} // namespace
