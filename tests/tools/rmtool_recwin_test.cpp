// rmtool recwin end to end: the real recording window driven offscreen on a file fed as
// device input. Names on a fixed clock, splitting by length, the level trigger, takes and
// deletions while the recording goes on, checked with sox against what was fed.

#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using rmtest::run;

// The gain of the window's slider in its default position.
constexpr double kDefaultGain = 0.99975;

// One parsed output line. The frames field counts stereo frames, so a file's interleaved sample
// count is twice this number.
struct RecwinLine {
    QString path;
    long frames = 0;
};

// Each test makes a source with sox, runs the tool on it through recwin(), and then judges the run
// by the text the tool printed and by the recorded files decoded again with sox. The printed keys
// and the German log texts are therefore part of what is tested: rewording one in the tool breaks
// the patterns here.
class RmtoolRecwin : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no test gets as far as
        // calling sox without having it.
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
    }
    // A 16-bit 48 kHz stereo file made by sox from the effects given.
    QString source(const QString &name, const QStringList &synth)
    {
        // The null input -n lets the effects generate the sound, and they follow the output path
        // because sox expects effects last. A second call with the same name overwrites the first
        // file.
        const QString p = dir.file(name);
        const auto r = run("sox", QStringList{"-n", "-r", "48000", "-b", "16", "-c", "2", p} + synth);
        // An ASSERT would not compile here, since it returns without a value. A failure is
        // recorded and the path is still handed back.
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    rmtest::ProcessResult recwin(const QString &folder, const QStringList &args)
    {
        // The folder is made before the tool starts, so the tests only pass a path that need not
        // exist yet.
        QDir().mkpath(folder);
        return run(rmtest::rmtool(), QStringList{"recwin", folder} + args, 600000);
    }
    // The lines "KEY: PATH<TAB>FRAMES" in order.
    static std::vector<RecwinLine> lines(const QByteArray &out, const QString &key)
    {
        std::vector<RecwinLine> list;
        // With (?m) the anchors hold at each line, so the key "file" does not pick up "take-file:
        // " lines. The path may contain spaces, because it runs up to the tab before the final
        // digits. The key goes into the pattern unescaped and must stay free of regex characters.
        auto it = QRegularExpression("(?m)^" + key + ": (.*)\\t(\\d+)$").globalMatch(QString::fromUtf8(out));
        while (it.hasNext()) {
            const auto m = it.next();
            list.push_back({m.captured(1), m.captured(2).toLong()});
        }
        return list;
    }
    static QStringList logLines(const QByteArray &out)
    {
        // Keeps the printed order and cuts the five characters of "log: ", so patterns can anchor
        // at the start of the message itself.
        QStringList list;
        for (const QString &l : QString::fromUtf8(out).split('\n'))
            if (l.startsWith("log: "))
                list << l.mid(5);
        return list;
    }
    static std::vector<int16_t> samples(const QString &path)
    {
        // Decodes to raw 16-bit samples on stdout, left and right interleaved and in the machine's
        // byte order, which is why the bytes can be copied straight into the vector.
        const auto r = run("sox", {path, "-t", "s16", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<int16_t> v(std::size_t(r.out.size()) / 2);
        std::memcpy(v.data(), r.out.constData(), v.size() * 2);
        return v;
    }
    // The files one after another hold the source from its start, scaled by the default
    // gain: the largest difference in full scale.
    static double joinedDifference(const QString &src, const std::vector<RecwinLine> &files, long &frames)
    {
        // The files must be passed in the order they were recorded, since each is compared from
        // where the previous one ended. A recording that stops too early leaves the result small,
        // and an empty list gives 0, so callers also check the frame total returned through the
        // reference.
        const std::vector<int16_t> in = samples(src);
        // Counts interleaved samples, not frames, to match the indexing of both vectors.
        std::size_t at = 0;
        double worst = 0;
        frames = 0;
        for (const RecwinLine &f : files) {
            const std::vector<int16_t> part = samples(f.path);
            EXPECT_EQ(long(part.size() / 2), f.frames) << f.path.toStdString();
            for (std::size_t k = 0; k < part.size(); ++k) {
                // Beyond the end of the source, silence is expected, so additional sound there
                // counts as a difference.
                const double want = at + k < in.size() ? in[at + k] * kDefaultGain : 0.0;
                worst = std::max(worst, std::abs(part[k] - want) / 32768.0);
            }
            at += part.size();
            frames += long(part.size() / 2);
        }
        return worst;
    }
    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolRecwin, NamesTheFileByTheClockAndRecordsTheTone)
{
    // The source is a second longer than the recording, so the input does not run out before the
    // end.
    const QString src = source("tone.wav", {"synth", "6", "sine", "1000", "vol", "0.5"});
    const QString out = dir.file("rec");
    const auto r = recwin(out, {"--source", "file:" + src, "--seconds", "5", "--clock", "2026-12-13T14:05:33.000",
                                "--at", "2:marker", "--screenshot", dir.file("window.png")});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const auto files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 1u) << r.out.constData();
    // The name carries the clock value given above, with the day first and dashes between the
    // parts of the time.
    EXPECT_EQ(files[0].path, out + "/Aufnahme 13-12-2026 14-05-33.wav");
    // 5 s at 48000 frames per second.
    EXPECT_EQ(files[0].frames, 240000);
    // (sox rates the frequency of one channel; of two it gives a mixture.)
    const auto stat = run("sox", {files[0].path, "-n", "remix", "1", "stat"});
    // The stat effect of sox writes its report to stderr, not stdout.
    const auto freq = QRegularExpression("Rough\\s+frequency:\\s+(\\d+)").match(QString::fromUtf8(stat.err));
    ASSERT_TRUE(freq.hasMatch()) << stat.err.constData();
    EXPECT_NEAR(freq.captured(1).toInt(), 1000, 10);
    EXPECT_EQ(logLines(r.out).filter(QRegularExpression("^Datei angelegt: .*Aufnahme 13-12-2026 14-05-33\\.wav$")).size(), 1)
        << r.out.constData();
    // The newline in front ties the key to the start of a line. The one marker is the one
    // requested at second 2.
    EXPECT_TRUE(r.out.contains("\nmarkers: 1\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\nstate: 2\n")) << r.out.constData();
    // QImage is null when the file is absent or cannot be decoded, so this covers both.
    EXPECT_FALSE(QImage(dir.file("window.png")).isNull());
    // The disk passes that wrote the file were measured (the one that opened it took time).
    const auto pass = QRegularExpression("(?m)^disk-pass-max-ms: (\\d+\\.\\d{3})$").match(QString::fromUtf8(r.out));
    ASSERT_TRUE(pass.hasMatch()) << r.out.constData();
    EXPECT_GT(pass.captured(1).toDouble(), 0.0);
}

TEST_F(RmtoolRecwin, SplitByLengthLosesAndDoublesNothing)
{
    // With two sines sox puts 440 Hz on one channel and 660 Hz on the other, so swapped channels
    // would show up in the comparison as well.
    const QString src = source("long.wav", {"synth", "150", "sine", "440", "sine", "660", "vol", "0.5"});
    const auto r = recwin(dir.file("split"), {"--source", "file:" + src, "--seconds", "150", "--max-min", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const auto files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 3u) << r.out.constData();
    // One minute is 60 * 48000 = 2880000 frames. The 150 s make two full files and a rest of 30 s,
    // or 1440000 frames.
    EXPECT_EQ(files[0].frames, 2880000);
    EXPECT_EQ(files[1].frames, 2880000);
    EXPECT_EQ(files[2].frames, 1440000);
    long frames = 0;
    // Frames lost or doubled at a split would shift all that follows against the source and push
    // the difference far above this limit, which is about 33 steps of 16 bits.
    EXPECT_LE(joinedDifference(src, files, frames), 0.001);
    // Needed besides the difference, which does not notice a missing end.
    EXPECT_EQ(frames, 150L * 48000);
}

TEST_F(RmtoolRecwin, TheLevelTriggerMakesAFilePerPassage)
{
    // Tone 2 s, silence 12 s, tone 2 s.
    const QString tone = source("tone2.wav", {"synth", "2", "sine", "440", "vol", "0.5"});
    // Trimming the endless null input gives plain silence. At 12 s it outlasts the ten seconds
    // after which a file ends, so the second tone has to open a new one.
    const QString silence = source("silence.wav", {"trim", "0", "12"});
    const QString shaped = dir.file("shaped.wav");
    // Given several inputs, sox joins them one after another.
    const auto cat = run("sox", {tone, silence, tone, shaped});
    ASSERT_EQ(cat.exitCode, 0) << cat.err.constData();
    const auto r = recwin(dir.file("trig"), {"--source", "file:" + shaped, "--seconds", "16", "--trigger", "-30",
                                             "-55", "10", "--clock", "2026-12-13T10:00:00.000"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const auto files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 2u) << r.out.constData();
    // The first ends ten seconds after its tone, within a block or two.
    EXPECT_NEAR(double(files[0].frames), 12.0 * 48000, 2 * 256) << r.out.constData();
    // Both passages need a name of their own, or the second would replace the first.
    EXPECT_NE(files[0].path, files[1].path);
}

TEST_F(RmtoolRecwin, TakesWhileRecordingFollowEachOtherInTheArrangement)
{
    const QString src = source("show.wav", {"synth", "70", "sine", "300", "sine", "500", "vol", "0.5"});
    const QString out = dir.file("takes");
    // Takes at 30 s and 60 s of a 70 s recording leave about ten seconds that belong to no take.
    const auto r = recwin(out, {"--source", "file:" + src, "--seconds", "70", "--arranger-start", "480000", "--at",
                                "30:take-arr", "--at", "60:take-arr"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const auto takes = QRegularExpression("(?m)^take: arr (-?\\d+)\\t([^\\t]*)\\t(\\d+)\\t(\\d+)$")
                           .globalMatch(QString::fromUtf8(r.out));
    std::vector<std::array<long, 3>> t; // position, regions, frames
    for (auto it = takes; it.hasNext();) {
        const auto m = it.next();
        // Group 2, the name, is left out of the numbers and checked on its own below.
        t.push_back({m.captured(1).toLong(), m.captured(3).toLong(), m.captured(4).toLong()});
        EXPECT_TRUE(m.captured(2).startsWith("Aufnahme ")) << m.captured(2).toStdString();
    }
    ASSERT_EQ(t.size(), 2u) << r.out.constData();
    // The first take lands exactly at the start position passed on the command line.
    EXPECT_EQ(t[0][0], 480000);
    EXPECT_EQ(t[0][1], 1);
    // Thirty seconds, and at most two disk passes of the fast pace more.
    EXPECT_GE(t[0][2], 30L * 48000);
    EXPECT_LE(t[0][2], 30L * 48000 + 2 * 32768);
    // The second take starts where the first ends, using its real length: a first take of 1440000
    // frames puts the second at 1920000.
    EXPECT_EQ(t[1][0], 480000 + t[0][2]);
    // Log lines about renamed files must not show a path that climbs through a parent folder. If
    // no such line was printed, the loop checks nothing.
    for (const QString &l : logLines(r.out).filter(QRegularExpression("^Datei .* in .* umbenannt\\.$")))
        EXPECT_FALSE(l.contains('/' + QString("..")));
    // The files of the takes come first and the remaining ones after them. That is the order of
    // recording, which joinedDifference() depends on.
    std::vector<RecwinLine> all = lines(r.out, "take-file");
    for (const RecwinLine &f : lines(r.out, "file"))
        all.push_back(f);
    for (const RecwinLine &f : all)
        EXPECT_EQ(QFileInfo(f.path).absolutePath(), QFileInfo(out).absoluteFilePath()) << f.path.toStdString();
    long frames = 0;
    // Taking must not cost a sample: takes and rest together give back the whole source without a
    // gap or overlap.
    EXPECT_LE(joinedDifference(src, all, frames), 0.001);
    EXPECT_EQ(frames, 70L * 48000);
    EXPECT_TRUE(r.out.contains("\nmarkers: 0\n"));
}

TEST_F(RmtoolRecwin, DeleteOnlyWithYesAndTheRecordingGoesOn)
{
    const QString src = source("del.wav", {"synth", "12", "sine", "700", "vol", "0.5"});
    struct Case {
        const char *answer;
        bool deleted;
    };
    // The same run with a different answer to the question. Each answer records into its own
    // folder, so files of the first run cannot mix with the second.
    for (const Case c : {Case{"Ja", true}, Case{"Abbruch", false}}) {
        SCOPED_TRACE(c.answer);
        const QString out = dir.file(QString("del-") + c.answer);
        // Deleting at second 8 of 10 leaves time to see that the recording goes on.
        const auto r = recwin(out, {"--source", "file:" + src, "--seconds", "10", "--at", "8:delete", "--answer",
                                    c.answer, "--clock", "2026-12-13T09:00:00.000"});
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        const QStringList gone = logLines(r.out).filter(QRegularExpression("^Datei .*\\.wav gelöscht\\.$"));
        EXPECT_EQ(gone.size(), c.deleted ? 1 : 0) << r.out.constData();
        const auto files = lines(r.out, "file");
        // Without this, the existence loop below would pass on an empty list.
        ASSERT_FALSE(files.empty());
        for (const RecwinLine &f : files)
            EXPECT_TRUE(QFileInfo::exists(f.path)) << f.path.toStdString();
        long frames = 0;
        for (const RecwinLine &f : files)
            frames += f.frames;
        if (c.deleted) {
            // Cuts the path out of the message: "Datei " has 6 characters and the ending 10, so a
            // message of 24 characters holds a path of 8.
            const QString path = gone[0].mid(6, gone[0].size() - 6 - QString(" gelöscht.").size());
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
            // What is left began after the deletion: about two seconds.
            EXPECT_LE(frames, 2L * 48000 + 2 * 32768);
            // The margin of 65536 frames around 96000 allows for the deletion taking effect
            // somewhat before or after second 8.
            EXPECT_GE(frames, 2L * 48000 - 2 * 32768);
        } else {
            // After a refusal nothing may be missing, including what came in around the question.
            EXPECT_EQ(frames, 10L * 48000);
        }
    }
}
