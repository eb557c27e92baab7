// rmtool view and rmtool clipctl end to end on a clip made by sox: the printed view and
// lanes, the image, one undo step per edit proven by the tool itself, the normalised level
// as sox measures it, and one-line failures for input that is no clip.

#include "support/TestUtil.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Each test gets its own directory and a fresh stereo tone of 5 seconds at 48000 Hz, which is
// 240000 samples per channel, with a peak of 0.25. The lengths, ranges and levels expected in the
// tests follow from these numbers, so a change to the tone has to be carried through to them.
class RmtoolView : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        wav = dir.file("t.wav");
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "5", "sine", "440", "vol",
                              "0.25"})
                      .exitCode,
                  0);
    }
    // Returns what follows "name: " on the first line that starts so; later lines of the same name
    // are ignored. A line that is missing and one with an empty value both compare equal to "".
    // The offset is counted in characters but applied to UTF-8 bytes, so names have to be ASCII.
    static QString field(const QByteArray &out, const QString &name)
    {
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith((name + ": ").toUtf8()))
                return QString::fromUtf8(line.mid(name.size() + 2));
        return QString();
    }
    // Renders the clip to a wave file and lets sox measure it, so the level is judged
    // independently of rmtool. sox writes its statistics to the error stream, hence s.err. The
    // label "Maximum amplitude:" is 18 characters long. Without such a line the result is -1,
    // which no level check accepts.
    double soxMaximum(const QString &clipXml)
    {
        const QString out = dir.file("r.wav");
        const auto r = run(rmtest::rmtool(), {"render", clipXml, out});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        const auto s = run("sox", {out, "-n", "stat"});
        for (const QByteArray &line : s.err.split('\n'))
            if (line.startsWith("Maximum amplitude:"))
                return line.mid(18).trimmed().toDouble();
        return -1;
    }
    rmtest::TempDir dir;
    QString wav;
};

TEST_F(RmtoolView, DrawsTheClipAndPrintsItsLanes)
{
    const QString png = dir.file("v.png");
    // 96000 samples on 800 columns are 120 samples per column. The locator at sample 48000
    // therefore falls on column 400, and column 600, examined below, shows sample 72000, clear of
    // both locator and selection.
    const auto r = run(rmtest::rmtool(), {"view", wav, png, "--width", "800", "--height", "200", "--from", "0",
                                          "--to", "96000", "--selection", "24000", "24000", "--locator", "48000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(field(r.out, "view"), "0 96000");
    EXPECT_EQ(field(r.out, "level"), "1");
    EXPECT_EQ(field(r.out, "rows"), "2");
    // The 200 pixels of height are shared by two channels, so the first lane covers the pixel rows
    // 0 to 99. Only this first "lane" line is looked at.
    EXPECT_EQ(field(r.out, "lane"), "0 0 99");
    EXPECT_TRUE(r.out.trimmed().split('\n').last().startsWith("seconds:"));
    QImage img(png);
    ASSERT_EQ(img.size(), QSize(800, 200));
    int blue = 0;
    // A period of 440 Hz is about 109 samples, less than the 120 in a column, so a column holds
    // the full swing. A quarter of a 100 pixel lane is about 25 pixels, or 50 for both lanes; the
    // limit of 20 leaves room for rounding and for lines drawn over the wave.
    for (int y = 0; y < 200; ++y)
        blue += img.pixelColor(600, y) == QColor(0, 0, 255); // right of the selection
    EXPECT_GT(blue, 20) << "a sine at a quarter of full scale fills a quarter of each lane";
    img.save("/tmp/rmtool_view.png");

    // 200 samples on 300 columns leave less than one sample per column, and mixing the channels
    // leaves a single row.
    const auto mixed = run(rmtest::rmtool(), {"view", wav, png, "--width", "300", "--height", "90", "--channels",
                                              "mixed", "--from", "1000", "--to", "1200"});
    ASSERT_EQ(mixed.exitCode, 0) << mixed.err.constData();
    EXPECT_EQ(field(mixed.out, "level"), "0") << "fewer samples than columns: the samples";
    EXPECT_EQ(field(mixed.out, "rows"), "1");
}

TEST_F(RmtoolView, RefusesInputThatIsNoClipAndRangesOutsideIt)
{
    const QString text = dir.file("x.txt");
    ASSERT_TRUE(rmtest::writeAll(text, "hello"));
    // Two inputs are text instead of audio, for view and for clipctl. The other two are a good
    // clip with a range that starts before sample 0 or ends beyond its 240000 samples.
    for (const QStringList &args :
         {QStringList{"view", text, dir.file("a.png")},
          QStringList{"view", wav, dir.file("a.png"), "--from", "-5", "--to", "100"},
          QStringList{"view", wav, dir.file("a.png"), "--to", "99999999"},
          QStringList{"clipctl", text, dir.file("a.xml"), "fade-in"}}) {
        const auto r = run(rmtest::rmtool(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        // One line of ours (the platform may add its own notices).
        int ours = 0;
        for (const QByteArray &line : r.err.split('\n'))
            ours += line.startsWith("rmtool ");
        EXPECT_EQ(ours, 1) << r.err.constData();
    }
}

TEST_F(RmtoolView, ClipControlEditsAreOneStepEach)
{
    struct Case {
        QStringList args;
        QString undo;
        QString length;
    };
    // The second number of --sel is a length: deleting the inner 24000 of 240000 samples leaves
    // 216000, and deleting the outside leaves 24000. Inserting the clip into itself doubles it to
    // 480000. An empty undo text means that the name of the step is not checked.
    const Case cases[] = {
        {{"fade-in", "--sel", "0", "48000"}, "Einblenden", "240000"},
        {{"skip-inner", "--sel", "48000", "24000"}, "Inneren Bereich löschen", "216000"},
        {{"skip-outer", "--sel", "48000", "24000"}, "Äußeren Bereich löschen", "24000"},
        {{"add-marker", "--locator", "1000"}, "Marker hinzufügen", "240000"},
        {{"gain", "4000"}, "", "240000"},
        {{"add-clip", "24000", "WAV"}, "Clip einfügen", "480000"},
    };
    for (const Case &c : cases) {
        // Every case starts again from the untouched wave file, so the lengths do not build up
        // from one case to the next. The word WAV in a case is replaced by the path of that file.
        QStringList args{"clipctl", wav, dir.file("o.xml")};
        for (const QString &a : c.args)
            args << (a == "WAV" ? wav : a);
        const auto r = run(rmtest::rmtool(), args);
        ASSERT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.constData();
        EXPECT_EQ(field(r.out, "rc"), "0");
        EXPECT_EQ(field(r.out, "steps"), "1") << c.args.join(' ').toStdString();
        if (!c.undo.isEmpty())
            EXPECT_EQ(field(r.out, "undo"), c.undo);
        EXPECT_EQ(field(r.out, "length"), c.length) << c.args.join(' ').toStdString();
    }
    // A selection of only 4 samples is no error for fade-in: the run succeeds, but no undo step
    // may be left behind.
    const auto none = run(rmtest::rmtool(), {"clipctl", wav, dir.file("o.xml"), "fade-in", "--sel", "0", "4"});
    ASSERT_EQ(none.exitCode, 0);
    EXPECT_EQ(field(none.out, "steps"), "0");
    EXPECT_EQ(field(none.out, "undo"), "");
}

TEST_F(RmtoolView, NormalizedClipRendersAtTheTargetLevel)
{
    const QString once = dir.file("n1.xml"), twice = dir.file("n2.xml");
    // The target of 0.708 is about -3 dB of full scale, so the tone at 0.25 has to be raised by a
    // factor of about 2.83.
    auto r = run(rmtest::rmtool(), {"clipctl", wav, once, "normalize", "--sel", "0", "240000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(field(r.out, "undo"), "Normalisieren");
    EXPECT_NEAR(soxMaximum(once), 0.708, 0.01);
    // The second run starts from the already normalised clip and must stay at the same level.
    // Applying the factor of 2.83 once more would ask for about 2.0, far past full scale.
    r = run(rmtest::rmtool(), {"clipctl", once, twice, "normalize", "--sel", "0", "240000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_NEAR(soxMaximum(twice), 0.708, 0.01);
}

} // namespace
