// rmtool clipprops and clipmixer end to end on a project made by rmtool project from sox
// sines: a −9 dBFS clip normalised in the property window, a refused gain text and a used
// title; the mixer's level of two clips against sox's mix of the same files, its normalising
// in one step, and one-line refusals of bad arguments.

#include "support/TestUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// The value after "key: " on its line of the output.
QString field(const QByteArray &out, const QString &key)
{
    // The multiline option lets ^ and $ match at each line; without it only the first line of the
    // output could be found. The first match wins, and a missing key gives an empty string, which
    // fails the comparisons with a value below.
    const QRegularExpression re(QStringLiteral("^%1: (.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(out)).captured(1).trimmed();
}

// Two sines of 2 s with different peaks, -9 and -12 dB, so a level or a gain can be told apart by
// clip. The project names the clips after their files, "q" and "r", and the tests address them by
// these titles.
class ClipToolFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        q = dir.file("q.wav");
        r = dir.file("r.wav");
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", q, "synth", "2", "sine", "440", "gain", "-9"})
                      .exitCode,
                  0);
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", r, "synth", "2", "sine", "1000", "gain",
                              "-12"})
                      .exitCode,
                  0);
        project = dir.file("proj");
        const auto made = run(rmtest::rmtool(), {"project", "new", project, "--tracks", "2", "--rate", "48000",
                                                 "--audio", q, r, "--copy"});
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    }
    rmtest::TempDir dir;
    QString q, r, project;
};

} // namespace

TEST_F(ClipToolFixture, ThePropertyWindowNormalisesOnceAndRefusesWhatItMust)
{
    // The operations run in order on clip q, and a refused one does not stop those after it.
    // Normalising again after the tick finds the peak already in place. "abc" is no gain, and the
    // title "r" belongs to the other clip.
    const auto out = run(rmtest::rmtool(), {"clipprops", "q", "--project", project, "normalize", "tick", "normalize",
                                            "gain", "abc", "pan", "L 50", "title", "r"});
    ASSERT_EQ(out.exitCode, 0) << out.err.constData();
    const QString text = QString::fromUtf8(out.out);
    EXPECT_TRUE(text.contains("op: normalize rc: 0\nop: tick rc: 0\nop: normalize rc: 0\nop: gain rc: -971\n"
                              "op: pan rc: 0\nop: title rc: -937\n"))
        << text.toStdString();
    // The peak moves from -9 to -3 dBFS, which takes 6.0 dB. The value also shows that the refused
    // "abc" left the gain as it was.
    EXPECT_EQ(field(out.out, "gain-db"), "6.0");
    EXPECT_EQ(field(out.out, "peak-dbfs"), "-3.0");
    EXPECT_EQ(field(out.out, "pan"), "L 50");
    EXPECT_EQ(field(out.out, "title"), "q");
    EXPECT_EQ(field(out.out, "files"), "1");
    EXPECT_EQ(field(out.out, "external"), "0");
    // The two steps are the first normalising and the pan. The second normalising and both
    // refusals add none, so the pan is the one undo names.
    EXPECT_EQ(field(out.out, "steps"), "2");
    EXPECT_EQ(field(out.out, "undo"), "Clippanorama ändern");
    EXPECT_EQ(field(out.out, "readonly"), "0");
    EXPECT_FALSE(field(out.out, "seconds").isEmpty());
}

TEST_F(ClipToolFixture, TheMixerMeasuresWhatSoxMixesAndNormalisesInOneStep)
{
    // pad 2 puts 2 s of silence before r, so it starts where q ends and the two don't overlap. The
    // explicit factors of 1 matter: without them sox scales the inputs down when mixing, and the
    // level would be too low.
    const auto ref = run("sox", {"-m", "-v", "1", q, "-v", "1", "|sox " + r + " -p pad 2", "-n", "stats"});
    ASSERT_EQ(ref.exitCode, 0);
    const QString stats = QString::fromUtf8(ref.err);
    // sox writes stats to stderr. The label "Pk lev dB" is 9 characters long, and the first number
    // after it is the overall value, ahead of those of the channels.
    const double expected = stats.mid(int(stats.indexOf("Pk lev dB")) + 9).trimmed().section(' ', 0, 0).toDouble();
    const auto out = run(rmtest::rmtool(), {"clipmixer", project + "/arranger.xml", "--clips", "0:0,0:1", "detect"});
    ASSERT_EQ(out.exitCode, 0) << out.err.constData();
    EXPECT_NEAR(field(out.out, "level").toDouble(), expected, 0.1);

    // Normalising twice gives one step, and the gain with shift the second. The gain command names
    // strip 0, yet strip 1 must read 3.0 too.
    const auto norm = run(rmtest::rmtool(), {"clipmixer", project + "/arranger.xml", "--clips", "0:0,0:1,0:0",
                                             "--norm", "-1", "normalize", "normalize", "gain", "0", "3", "shift"});
    ASSERT_EQ(norm.exitCode, 0) << norm.err.constData();
    const QString text = QString::fromUtf8(norm.out);
    EXPECT_TRUE(text.contains("gain: 0 3.0\ngain: 1 3.0\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("gain: 2")) << "the same clip twice is one strip";
    EXPECT_EQ(field(norm.out, "steps"), "2");
    EXPECT_EQ(field(norm.out, "undo"), "Clipverstärkung ändern");

    // The arguments of a call that must fail, and a piece of text its message has to contain.
    struct Bad {
        QStringList args;
        const char *says;
    };
    const Bad bad[] = {
        {{"clipmixer", project + "/arranger.xml", "detect"}, "--clips"},
        {{"clipmixer", project + "/arranger.xml", "--clips", "0:7", "detect"}, "no clip 0:7"},
        {{"clipmixer", project + "/arranger.xml", "--clips", "0:0", "wobble"}, "unknown operation"},
        {{"clipprops", "nobody", "--project", project, "tick"}, "no clip titled"},
    };
    for (const Bad &b : bad) {
        const auto res = run(rmtest::rmtool(), b.args);
        EXPECT_EQ(res.exitCode, 1) << b.says;
        // Both streams are joined, so the check doesn't depend on which of them carries the
        // message.
        EXPECT_TRUE(QString::fromUtf8(res.err + res.out).contains(b.says)) << b.says << ": " << res.err.constData();
    }
}
