// rmtool reopen: a writable open and close without writes leaves WAV files of every kind
// byte for byte as they were, or refuses them before touching them; rmtool info ends on a
// hostile RF64 header; copies of float files keep their values beyond full scale.

#include "doc/ClipTestFiles.h"
#include "file/WavBytes.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace wavbytes;

// One recipe for a file under test: make writes it to the path it is given and returns false when
// that failed, so the test stops before it compares anything.
struct Made {
    const char *what;
    std::function<bool(const QString &path)> make;
    bool writable; // false: refused, the file stays as it is
};

// Has sox synthesise 0.3 s of sine in the format asked for: 14400 frames at 48000 Hz, 2400 at
// 8000. The format options stand between -n and the path, where sox applies them to the output
// file.
bool sox(const QString &path, const QStringList &format, int rate = 48000, int channels = 2)
{
    QStringList args{"-n", "-r", QString::number(rate), "-c", QString::number(channels)};
    args += format;
    args += {path, "synth", "0.3", "sine", "440", "sine", "661"};
    // One sine per channel: for mono the argument list is built anew without the second tone.
    if (channels == 1)
        args = QStringList{"-n", "-r", QString::number(rate), "-c", "1"} + format + QStringList{path, "synth", "0.3", "sine", "440"};
    return rmtest::run("sox", args).exitCode == 0;
}

bool bytes(const QString &path, const QByteArray &b)
{
    return rmtest::writeAll(path, b);
}

// Builds a WAVE_FORMAT_EXTENSIBLE file (tag 0xFFFE, 40-byte fmt) by hand. bits must be a multiple
// of 8 and at least 16, because the samples are 16-bit values shifted left by bits - 16.
QByteArray extensible(int channels, int bits, bool withFact)
{
    const int frames = 777;
    QByteArray data;
    for (int i = 0; i < frames * channels; ++i) {
        // A ramp from -10000 in steps of 37 that wraps before 10000, stored low byte first. The
        // first sample, 0xD8F0, becomes F0 D8 at 16 bits and 00 F0 D8 at 24 bits.
        const int v = (i * 37) % 20000 - 10000;
        for (int k = 0; k < bits / 8; ++k)
            data.append(char((v << (bits - 16) >> (8 * k)) & 0xff));
    }
    QByteArray c = chunk("fmt ", fmt(0xFFFE, channels, 44100, bits, 40));
    // The fact chunk counts frames, not single samples: 777 for one channel as for six.
    if (withFact) {
        QByteArray f;
        put32(f, frames);
        c += chunk("fact", f);
    }
    return riff(c + chunk("data", data));
}

// The table the reopen test walks; no file exists until its make is called. The kinds marked false
// are GSM, MS-ADPCM, RF64 and RIFX.
std::vector<Made> madeFiles()
{
    // The makers run after this function has returned, so they capture this local by value; a
    // reference would dangle.
    const QByteArray stereo100 = samples16(100, 2);
    return {
        {"sox 16-bit", [](const QString &p) { return sox(p, {"-b", "16"}); }, true},
        {"sox 24-bit", [](const QString &p) { return sox(p, {"-b", "24"}); }, true},
        {"sox 32-bit", [](const QString &p) { return sox(p, {"-b", "32", "-e", "signed-integer"}); }, true},
        {"sox 32-bit float", [](const QString &p) { return sox(p, {"-b", "32", "-e", "floating-point"}); }, true},
        {"sox 64-bit float", [](const QString &p) { return sox(p, {"-b", "64", "-e", "floating-point"}); }, true},
        {"sox u-law", [](const QString &p) { return sox(p, {"-e", "u-law"}, 8000, 1); }, true},
        {"sox GSM", [](const QString &p) { return sox(p, {"-e", "gsm-full-rate"}, 8000, 1); }, false},
        {"sox MS-ADPCM", [](const QString &p) { return sox(p, {"-e", "ms-adpcm"}, 8000, 1); }, false},
        {"WAVEFORMATEX with cbSize, 100 frames",
         [stereo100](const QString &p) { return bytes(p, riff(chunk("fmt ", fmt(1, 2, 44100, 16, 18)) + chunk("data", stereo100))); },
         true},
        {"WAVEFORMAT without cbSize",
         [stereo100](const QString &p) { return bytes(p, riff(chunk("fmt ", fmt(1, 2, 44100, 16, 16)) + chunk("data", stereo100))); },
         true},
        {"u-law with a 16-byte fmt",
         [](const QString &p) { return bytes(p, riff(chunk("fmt ", fmt(7, 1, 8000, 8, 16)) + chunk("data", QByteArray(301, 'x')))); },
         true},
        {"extensible mono 16-bit with fact", [](const QString &p) { return bytes(p, extensible(1, 16, true)); }, true},
        {"extensible stereo 24-bit without fact", [](const QString &p) { return bytes(p, extensible(2, 24, false)); }, true},
        {"extensible 6 channels with fact", [](const QString &p) { return bytes(p, extensible(6, 16, true)); }, true},
        {"extensible 6 channels without fact", [](const QString &p) { return bytes(p, extensible(6, 16, false)); }, true},
        {"RF64", [](const QString &p) { return bytes(p, rf64(fmt(1, 2, 48000, 16), samples16(400, 2), 1600)); }, false},
        {"RF64 with JUNK",
         [](const QString &p) { return bytes(p, rf64(fmt(1, 2, 48000, 16), samples16(400, 2), 1600, true)); }, false},
        {"LIST/INFO before the data, cue and labl behind it",
         [](const QString &p) {
             // Chunks on both sides of the audio: a rewritten header would disturb the INFO text,
             // a cut behind the data the cues. Cues and labels belong together by their ids 1 and
             // 2.
             return bytes(p, riff(chunk("fmt ", fmt(1, 1, 48000, 16)) + info("Titel") + chunk("data", samples16(1001, 1))
                                  + cue({{1, 10}, {2, 500}}) + labels({{1, "Anfang"}, {2, "Übergang"}})));
         },
         true},
        {"BWF bext",
         [](const QString &p) {
             // Here bext comes first, so a reader that expects fmt right behind the RIFF header
             // would miss it.
             return bytes(p, riff(bext("2024-03-05", "17:08:09") + chunk("fmt ", fmt(1, 2, 48000, 16))
                                  + chunk("data", samples16(500, 2))));
         },
         true},
        {"big-endian RIFX",
         [](const QString &p) {
             // RIFX stores its numbers high byte first, so format, samples and outer header each
             // have to be built that way.
             return bytes(p, riff(chunk("fmt ", fmt(1, 1, 8000, 16, 16, 1, true), -1, true, true)
                                      + chunk("data", samples16(50, 1, true), -1, true, true),
                                  "RIFX", true));
         },
         false},
        {"rmtool render",
         [](const QString &p) {
             // The ramp and the clip description lie beside the target under longer names, such as
             // f20.wav.src.wav, and so cannot collide with another entry's f%1.wav.
             const QString a = p + ".src.wav";
             const QString clip = p + ".xml";
             // The clip takes 300 samples from 100 on, which ends at 400, well inside the ramp. If
             // either helper file cannot be written, the tool is not run at all.
             if (!cliptest::writeRampWav(a, 1000)
                 || !rmtest::writeAll(clip, QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Clip><Title>R</Title>"
                                                    "<Region><Filename>%1</Filename><Firstsample>100</Firstsample>"
                                                    "<Length>300</Length></Region></Clip>\n")
                                                .arg(a)
                                                .toUtf8()))
                 return false;
             return rmtest::run(rmtest::rmtool(), {"render", clip, p}).exitCode == 0;
         },
         true},
    };
}

// What our reader makes of each of the files, in one run of rmtool info (a run per file
// costs seconds on a busy machine): its block of lines, without the "file:" line.
std::vector<QByteArray> infoBlocks(const QStringList &paths)
{
    std::vector<QByteArray> blocks;
    for (const QByteArray &line : rmtest::run(rmtest::rmtool(), QStringList{"info"} + paths).out.split('\n')) {
        // Each "file: " line opens a block, and lines before the first are dropped. The exit code
        // is not looked at; callers compare the number of blocks with the number of paths instead.
        if (line.startsWith("file: "))
            blocks.emplace_back();
        else if (!blocks.empty() && !line.startsWith("seconds:")) // the run's wall time
            blocks.back() += line + '\n';
    }
    return blocks;
}

// What sox makes of a file: its samples.
QByteArray decoded(const QString &path)
{
    const auto dec = rmtest::run("sox", {path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"});
    // A failure gets a text of its own, so a file sox can read only before or only after the
    // reopen still shows up as a difference.
    return dec.exitCode == 0 ? dec.out : QByteArray("sox failed");
}

// Takes three pictures of each file (bytes, sox's samples, our info), reopens them all, then takes
// the pictures again. Refused files go through the same comparison as writable ones.
TEST(RmtoolReopen, LeavesEveryKindOfFileAsItWasOrRefusesIt)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const std::vector<Made> made = madeFiles();
    rmtest::TempDir dir;
    QStringList paths;
    std::vector<QByteArray> before, decodedBefore;
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].what);
        paths << dir.file(QStringLiteral("f%1.wav").arg(i));
        ASSERT_TRUE(made[i].make(paths.last()));
        before.push_back(rmtest::readAll(paths.last()));
        decodedBefore.push_back(decoded(paths.last()));
    }
    const std::vector<QByteArray> infoBefore = infoBlocks(paths);
    // The blocks are matched to the files by index below, so a missing one would shift all that
    // follow.
    ASSERT_EQ(infoBefore.size(), made.size());

    std::vector<rmtest::ProcessResult> reopened;
    for (const QString &path : paths)
        reopened.push_back(rmtest::run(rmtest::rmtool(), {"reopen", path}));

    const std::vector<QByteArray> infoAfter = infoBlocks(paths);
    ASSERT_EQ(infoAfter.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Made &m = made[i];
        SCOPED_TRACE(m.what);
        const auto &r = reopened[i];
        // The strictest check comes first; the two after it tell whether a changed file also reads
        // differently.
        EXPECT_EQ(rmtest::readAll(paths[int(i)]), before[i]) << "the file changed";
        EXPECT_EQ(infoAfter[i], infoBefore[i]);
        EXPECT_EQ(decoded(paths[int(i)]), decodedBefore[i]);
        if (m.writable) {
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            const QByteArray &info = infoAfter[i];
            // "frames: " is 8 characters long, so "frames: 777" gives 777. Text that is no number
            // turns into 0, which the next check rejects.
            const int frames = info.mid(info.indexOf("frames: ") + 8).split('\n').first().toInt();
            EXPECT_GT(frames, 0);
            // The closing newline keeps 777 from matching 7770.
            EXPECT_TRUE(r.out.contains("frames: " + QByteArray::number(frames) + "\n")) << r.out.constData();
            // Info prints a "marker: " line per marker, reopen only their count; a file without
            // markers must report "markers: 0".
            EXPECT_TRUE(r.out.contains("markers: " + QByteArray::number(info.count("marker: ")) + "\n"))
                << r.out.constData();
        } else {
            EXPECT_EQ(r.exitCode, 2) << r.out.constData() << r.err.constData();
            EXPECT_TRUE(r.err.contains("not opened for writing")) << r.err.constData();
        }
    }
}

TEST(RmtoolReopen, InfoEndsAtOnceOnAnRf64SizeBeyondAnyFile)
{
    rmtest::TempDir dir;
    // 96 bytes whose ds64 data size (2^64 - 68) read as a signed number led the walk from the
    // audio at offset 80 back to the first chunk, for ever.
    const QByteArray b = rf64(fmt(1, 2, 48000, 16), samples16(4, 2), ~uint64_t(0) - 67);
    // 12 bytes of RIFF header, 36 of ds64, 24 of fmt, 8 of data header and 16 of samples. The
    // audio thus starts at 80, and 80 - 68 = 12 is the first chunk.
    ASSERT_EQ(b.size(), 96);
    ASSERT_TRUE(rmtest::writeAll(dir.file("hostile.wav"), b));
    // The run has its own time limit, so an endless walk fails the check below instead of hanging
    // the test.
    const auto r = rmtest::run(rmtest::rmtool(), {"info", dir.file("hostile.wav")}, 20000);
    EXPECT_NE(r.err, "timeout");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, -1);
}

// The float samples of a WAV file's data chunk (sox would clip them on decoding).
std::vector<float> floatData(const QString &path)
{
    const QByteArray b = rmtest::readAll(path);
    // Takes the first "data" in the bytes without walking the chunks; the size follows at + 4, the
    // samples at + 8.
    const int at = b.indexOf("data");
    std::vector<float> v;
    if (at < 0)
        return v;
    uint32_t size = 0;
    std::memcpy(&size, b.constData() + at + 4, 4);
    // The smaller of the declared size and the bytes present, in whole floats: 38400 bytes give
    // 9600. Chunks behind the audio stay out.
    v.resize(std::min<std::size_t>(size, std::size_t(b.size() - at - 8)) / 4);
    std::memcpy(v.data(), b.constData() + at + 8, v.size() * 4);
    return v;
}

// A float file peaking at 2.0, copied as it is and with a rate conversion: the copy is a
// float file again and its peak is not clipped to full scale.
TEST(RmtoolCopy, FloatSourceStaysFloatBeyondFullScale)
{
    rmtest::TempDir dir;
    const QString src = dir.file("hot.wav");
    QByteArray data;
    std::vector<float> hot;
    for (int i = 0; i < 9600; ++i) {
        // 100 Hz at 48000 is 480 samples a period, so sample 120 is the first to reach 2.0.
        hot.push_back(float(2.0 * std::sin(2 * M_PI * 100 * i / 48000.0)));
        uint32_t bits;
        std::memcpy(&bits, &hot.back(), 4);
        put32(data, bits);
    }
    QByteArray fact;
    put32(fact, 9600);
    // Format tag 3 is IEEE float; fact holds the 9600 frames.
    ASSERT_TRUE(rmtest::writeAll(src, riff(chunk("fmt ", fmt(3, 1, 48000, 32, 18)) + chunk("fact", fact) + chunk("data", data))));
    struct Case {
        const char *what;
        QStringList more;
    } cases[] = {{"same rate", {}}, {"converted to 44100", {"--rate", "44100"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Named after the number of extra arguments: copy0.wav and copy2.wav. The comparison after
        // the loop relies on copy0.wav.
        const QString out = dir.file(QString("copy%1.wav").arg(c.more.size()));
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"copy", src, out} + c.more);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        if (rmtest::haveTool("soxi"))
            EXPECT_EQ(QString::fromUtf8(rmtest::run("soxi", {"-e", out}).out).trimmed(), "Floating Point PCM");
        const std::vector<float> got = floatData(out);
        // The conversion leaves about 9600 * 44100 / 48000 = 8820 samples, so one bound serves
        // both cases.
        ASSERT_GT(got.size(), 8000u);
        float peak = 0;
        for (float v : got)
            peak = std::max(peak, std::abs(v));
        // Clipping would bring the peak down to 1.0; the margin is for the rate conversion.
        EXPECT_GT(peak, 1.99f);
        EXPECT_LT(peak, 2.01f);
    }
    // Same rate: every sample as it was.
    EXPECT_EQ(floatData(dir.file("copy0.wav")), hot);
}

} // namespace
