// rmtool trackrec end to end: an armed track records a file-fed loop into the
// arrangement, its takes and clip are checked against the source with sox, and undoing
// every step gives back the arrangement as it was loaded, byte for byte.

#include "support/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using rmtest::run;

class RmtoolTrackrec : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
    }
    // tracks: (name, input, armed).
    QString arrangement(const std::vector<std::tuple<QString, QString, bool>> &tracks)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Arrangement>\n"
                         "  <uid>00000001-0002-0003-0004-000500000001</uid>\n";
        int uid = 2;
        for (const auto &[name, input, armed] : tracks)
            xml += QStringLiteral("  <Track><uid>00000001-0002-0003-0004-0005000000%1</uid><name>%2</name>"
                                  "<inputDevice>%3</inputDevice><record>%4</record></Track>\n")
                       .arg(uid++, 2, 10, QLatin1Char('0'))
                       .arg(name, input, armed ? "true" : "false")
                       .toUtf8();
        xml += "</Arrangement>\n";
        const QString p = dir.file("arr.xml");
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return p;
    }
    // Four channels of distinct sines, 16-bit 48 kHz.
    QString source(double seconds)
    {
        const QString p = dir.file("in.wav");
        const auto r = run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "4", p, "synth", QString::number(seconds),
                                   "sine", "300", "sine", "500", "sine", "700", "sine", "900", "vol", "0.5"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    // The 16-bit samples of path after the sox effects.
    static std::vector<int16_t> samples(const QString &path, const QStringList &effects = {})
    {
        const auto r = run("sox", QStringList{path, "-t", "s16", "-"} + effects);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<int16_t> v(std::size_t(r.out.size()) / 2);
        std::memcpy(v.data(), r.out.constData(), v.size() * 2);
        return v;
    }
    static QStringList lines(const QByteArray &out, const QString &kind)
    {
        QStringList list;
        auto it = QRegularExpression("(?m)^" + kind + ": (.*)$").globalMatch(QString::fromUtf8(out));
        while (it.hasNext())
            list << it.next().captured(1);
        return list;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolTrackrec, ThreeAndAHalfPassesGiveThreeTakesAndTheHalfPassOnTheTrack)
{
    const QString in = source(5);
    const QString arr = arrangement({{"Sprache", "3/4", true}, {"Musik", "", false}});
    const QString out = dir.file("out");
    const auto r = run(rmtest::rmtool(), {"trackrec", arr, out, "--source", "file:" + in, "--loop", "48000", "48000",
                                          "--passes", "3.5", "--undo-all"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();

    // One file of three and a half passes, from inputs 3/4
    const QStringList files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 1) << r.out.constData();
    const QString take = files[0].section('\t', 0, 0);
    EXPECT_EQ(files[0].section('\t', 1).toInt(), 168000);
    EXPECT_EQ(QFileInfo(take).absolutePath(), QFileInfo(out).absoluteFilePath());
    EXPECT_EQ(samples(take), samples(in, {"remix", "3", "4", "trim", "0s", "168000s"}));
    // Takes of whole passes, one pass apart, behind the device's latency of one block
    EXPECT_EQ(lines(r.out, "take"), (QStringList{"Sprache Loop-1\t256\t48000", "Sprache Loop-2\t48256\t48000",
                                                 "Sprache Loop-3\t96256\t48000"}));
    // The half pass on the track under the fourth pass's title
    const QStringList clips = lines(r.out, "clip");
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].section('\t', 0, 1), "0\t48000");
    EXPECT_NEAR(clips[0].section('\t', 2, 2).toInt(), 24000, 512);
    EXPECT_EQ(clips[0].section('\t', 3), "Sprache Loop 4");
    // The first step starts the recording; the first pass joined it invisibly
    const QStringList steps = lines(r.out, "step");
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), "Spurenaufnahme starten");
    EXPECT_FALSE(steps.contains("Spurenaufnahme hinzufügen"));
    EXPECT_TRUE(QFileInfo(out + "/arranger.xml").isFile());
    EXPECT_EQ(bytes(out + "/undone.xml"), bytes(out + "/before.xml"));
}

TEST_F(RmtoolTrackrec, AnUnknownInputRecordsTheFirstPairAndALateStartGivesNoFirstTake)
{
    const QString in = source(3);
    const QString arr = arrangement({{"Sprache", "9/10", true}});
    const QString out = dir.file("out");
    const auto r = run(rmtest::rmtool(), {"trackrec", arr, out, "--source", "file:" + in, "--loop", "24000", "24000",
                                          "--from", "30000", "--passes", "2", "--latency", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QStringList files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 1);
    const QString take = files[0].section('\t', 0, 0);
    const int frames = files[0].section('\t', 1).toInt();
    EXPECT_EQ(frames, 24000 + 2 * 24000 - 30000);
    EXPECT_EQ(samples(take), samples(in, {"remix", "1", "2", "trim", "0s", QString::number(frames) + "s"}));
    // The first pass began 6000 frames late: only the second is a take, from the file's
    // frame where the loop start came round again
    EXPECT_EQ(lines(r.out, "take"), QStringList{"Sprache Loop-2\t18000\t24000"});
}

// The loop mode plays only the loop: a start before it begins at the loop start at once, so
// the file's first pass lies behind the device's latency alone and the passes are counted
// from there (not from the start asked for).
TEST_F(RmtoolTrackrec, AStartBeforeTheLoopPlaysFromTheLoopStartAndCountsPassesFromThere)
{
    const QString in = source(5);
    const QString arr = arrangement({{"Sprache", "1/2", true}});
    const QString out = dir.file("out");
    const auto r = run(rmtest::rmtool(), {"trackrec", arr, out, "--source", "file:" + in, "--loop", "96000", "72000",
                                          "--from", "0", "--passes", "2.5"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QStringList files = lines(r.out, "file");
    ASSERT_EQ(files.size(), 1);
    const QString take = files[0].section('\t', 0, 0);
    EXPECT_EQ(files[0].section('\t', 1).toInt(), 180000);
    EXPECT_EQ(lines(r.out, "take"), (QStringList{"Sprache Loop-1\t256\t72000", "Sprache Loop-2\t72256\t72000"}));
    // Each take holds the input of its pass: the source from the pass's file frame on
    for (int pass = 0; pass < 2; ++pass) {
        const QString first = QString::number(256 + pass * 72000) + "s";
        EXPECT_EQ(samples(take, {"trim", first, "72000s"}), samples(in, {"remix", "1", "2", "trim", first, "72000s"}))
            << "pass " << pass + 1;
    }
    // The half pass on the track at the loop start
    const QStringList clips = lines(r.out, "clip");
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].section('\t', 0, 1), "0\t96000");
    EXPECT_NEAR(clips[0].section('\t', 2, 2).toInt(), 36000 - 256, 2048);
    EXPECT_EQ(clips[0].section('\t', 3), "Sprache Loop 3");
}
