// The "wavefile" plug-in on existing files opened for writing: the header stays as the
// other program wrote it, audio grows over the chunks behind it without losing them, marker
// changes keep foreign chunks, and a process that dies before the close leaves a file with
// its audio and the markers of the last close.

#include "PluginFixture.h"
#include "WavBytes.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace rmtest;
using namespace wavbytes;

namespace {

float expected16(int frame, int channel)
{
    return float(int16_t(frame * (channel + 1) - 1000)) / 32768.0f;
}

// Mono 16-bit, 1001 frames (odd data size), INFO before the audio, markers and a foreign
// chunk behind it.
QByteArray fileWithChunksAround()
{
    return riff(chunk("fmt ", fmt(1, 1, 48000, 16)) + info("Sendung") + chunk("data", samples16(1001, 1))
                + cue({{7, 10}, {3, 900}}) + labels({{3, "Ende"}, {7, "Anfang"}}) + chunk("zzzz", "fremd"));
}

std::string markerName(AudioFile &f, int i)
{
    char buf[128] = "";
    const std::string key = "Marker[" + std::to_string(i) + "].name";
    EXPECT_EQ(f.getParam(key.c_str(), buf, sizeof buf), 0);
    return buf;
}

int markerCount(AudioFile &f)
{
    char buf[32] = "";
    EXPECT_EQ(f.getParam("MarkerCount", buf, sizeof buf), 0);
    return std::atoi(buf);
}

// Reads the file back and checks the old audio, the appended ramp and both markers.
void expectGrownFile(const QString &path, int oldFrames, int firstNew, int newFrames)
{
    int rc = 0;
    auto f = openWith(linearWave(), path, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(f->Length(), firstNew + newFrames);
    const auto got = readAllFrames(*f);
    for (int i = 0; i < oldFrames; ++i)
        ASSERT_EQ(got[0][std::size_t(i)], expected16(i, 0)) << i;
    for (int i = oldFrames; i < firstNew; ++i)
        ASSERT_EQ(got[0][std::size_t(i)], 0.0f) << i;
    for (int i = 0; i < newFrames; ++i)
        ASSERT_EQ(got[0][std::size_t(firstNew + i)], float(i % 2000 - 1000) / 32768.0f) << firstNew + i;
    ASSERT_EQ(markerCount(*f), 2);
    EXPECT_EQ(markerName(*f, 0), "Anfang");
    EXPECT_EQ(markerName(*f, 1), "Ende");
    const QByteArray b = readAll(path);
    EXPECT_TRUE(b.contains(QByteArray("zzzz\x05\0\0\0fremd", 13))) << "foreign chunk lost";
    EXPECT_TRUE(b.contains("INAMSendung") || b.contains("Sendung")) << "INFO lost";
    if (haveTool("soxi"))
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-s", path}).out).trimmed(), QString::number(firstNew + newFrames));
}

std::vector<float> ramp(int n)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = float(i % 2000 - 1000) / 32768.0f;
    return v;
}

} // namespace

TEST(WaveInPlace, OpenAndCloseWithoutWritesKeepsEveryByte)
{
    TempDir dir;
    const QString path = dir.file("f.wav");
    const QByteArray src = fileWithChunksAround();
    ASSERT_TRUE(writeAll(path, src));
    int rc = 0;
    auto f = openWith(linearWave(), path, rc, false);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(f->Length(), 1001);
    EXPECT_EQ(markerCount(*f), 2);
    const auto got = readAllFrames(*f);
    EXPECT_EQ(got[0][1000], expected16(1000, 0));
    EXPECT_EQ(f->_close(), 0);
    EXPECT_EQ(readAll(path), src);
}

// Audio appended in steps of every size: smaller than a chunk header, exactly one, large
// enough to move the chunks twice, and with a gap filled with silence.
TEST(WaveInPlace, AppendedAudioGrowsOverTheChunksBehindIt)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> writes; // first, count
    } cases[] = {
        {"one frame at a time", {{1001, 1}, {1002, 1}, {1003, 1}, {1004, 1}, {1005, 1}, {1006, 1}, {1007, 1}}},
        {"four frames", {{1001, 4}, {1005, 4}}},
        {"a block", {{1001, 5000}}},
        {"more than the room made at once", {{1001, 400000}, {401001, 300000}}},
        {"behind the end", {{1500, 100}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.file("f.wav");
        const QByteArray src = fileWithChunksAround();
        ASSERT_TRUE(writeAll(path, src));
        const int dataOffset = int(src.indexOf("data")) + 8;
        int rc = 0;
        int firstNew = c.writes.front().first;
        int end = 0;
        {
            auto f = openWith(linearWave(), path, rc, false);
            ASSERT_EQ(rc, 0);
            for (const auto &[first, count] : c.writes) {
                std::vector<float> v = ramp(first - firstNew + count);
                float *ch[] = {v.data()};
                ASSERT_EQ(f->write(first, count, ch, first - firstNew), count);
                end = first + count;
                EXPECT_EQ(f->Length(), end);
            }
            // What was written reads back before the close.
            std::vector<float> back(1);
            float *ch[] = {back.data()};
            ASSERT_EQ(f->read(end - 1, 1, ch, 0), 1);
            EXPECT_EQ(back[0], float((end - 1 - firstNew) % 2000 - 1000) / 32768.0f);
            ASSERT_EQ(f->_close(), 0);
        }
        const QByteArray b = readAll(path);
        // The header before the audio is the other program's, only the sizes changed.
        EXPECT_EQ(b.mid(8, dataOffset - 12), src.mid(8, dataOffset - 12));
        EXPECT_EQ(uint32_t(uint8_t(b[4]) | uint8_t(b[5]) << 8 | uint8_t(b[6]) << 16 | uint32_t(uint8_t(b[7])) << 24) + 8,
                  uint32_t(b.size()));
        expectGrownFile(path, 1001, firstNew, end - firstNew);
    }
}

// A writer killed after its writes and before the close: the file reads with the audio
// written and the markers it had, in our reader and in sox.
TEST(WaveInPlace, ProcessKilledBeforeTheCloseLeavesAudioAndMarkers)
{
    struct Case {
        const char *what;
        int frames;
        bool changeMarkers;
    } cases[] = {{"small growth", 3, false}, {"chunks moved", 20000, false}, {"markers changed, not closed", 5000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.file("f.wav");
        ASSERT_TRUE(writeAll(path, fileWithChunksAround()));
        const AudioFormat &fmt = linearWave();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int rc = 0;
            auto f = openWith(fmt, path, rc, false);
            if (rc != 0)
                ::_exit(3);
            std::vector<float> v = ramp(c.frames);
            float *ch[] = {v.data()};
            if (f->write(1001, c.frames, ch, 0) != c.frames)
                ::_exit(4);
            if (c.changeMarkers && f->setParam("Marker[0]", "5,Neu") != 0)
                ::_exit(5);
            ::_exit(0); // no close, no destructor: as if killed
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        expectGrownFile(path, 1001, 1001, c.frames);
    }
}

TEST(WaveInPlace, ChangedMarkersKeepForeignChunksAndTheAudio)
{
    TempDir dir;
    const QString path = dir.file("f.wav");
    const QByteArray src = fileWithChunksAround();
    ASSERT_TRUE(writeAll(path, src));
    const int dataOffset = int(src.indexOf("data")) + 8;
    int rc = 0;
    {
        auto f = openWith(linearWave(), path, rc, false);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(f->setParam("Marker[2]", "950,Übergang"), 0);
        ASSERT_EQ(f->setParam("Marker[0]", "10,Beginn"), 0);
        ASSERT_EQ(f->_close(), 0);
    }
    const QByteArray b = readAll(path);
    EXPECT_EQ(b.mid(8, dataOffset + 2002 - 8), src.mid(8, dataOffset + 2002 - 8)) << "header or audio changed";
    EXPECT_TRUE(b.contains(QByteArray("zzzz\x05\0\0\0fremd", 13)));
    auto f = openWith(linearWave(), path, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(markerCount(*f), 3);
    EXPECT_EQ(markerName(*f, 0), "Beginn");
    EXPECT_EQ(markerName(*f, 1), "Ende");
    EXPECT_EQ(markerName(*f, 2), "Übergang");
    EXPECT_EQ(f->Length(), 1001);
    if (haveTool("sox"))
        EXPECT_EQ(run("sox", {path, "-n", "stat"}).exitCode, 0);
}

// Layouts whose header libsndfile would rewrite are refused before anything changes.
TEST(WaveInPlace, LayoutsThatCannotBeKeptAreRefusedUntouched)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"RF64", rf64(fmt(1, 2, 48000, 16), samples16(400, 2), 1600)},
        {"RIFX", riff(chunk("fmt ", fmt(1, 1, 8000, 16, 16, 1, true), -1, true, true)
                          + chunk("data", samples16(50, 1, true), -1, true, true),
                      "RIFX", true)},
        {"IMA ADPCM tag", riff(chunk("fmt ", fmt(0x11, 1, 8000, 4, 20)) + chunk("data", QByteArray(256, '\x11')))},
        {"extensible with a sub-format of its own", riff(chunk("fmt ", fmt(0xFFFE, 2, 48000, 16, 40, 0x55)) + chunk("data", samples16(10, 2)))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(writeAll(dir.file("f.wav"), c.bytes));
        int rc = 0;
        EXPECT_FALSE(openWith(linearWave(), dir.file("f.wav"), rc, false));
        EXPECT_EQ(rc, -996);
        EXPECT_EQ(readAll(dir.file("f.wav")), c.bytes);
    }
}
