// rmtool arrview end to end: a project made by rmtool project new from sox files, drawn
// offscreen with distinct colours; its geometry lines, hit tests, clicks and rubber bands,
// the pixels of the locator and the clip bodies, and the refusals of bad arguments.

#include "support/TestUtil.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Draws the same kind of project as a picture and checks it twice, through the printed geometry
// and through single pixels of the PNG. With 1200 px for 2880000 samples a pixel is 2400 samples,
// and each 8 s clip is 160 px wide.
class RmtoolArrview : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        for (const char *name : {"a.wav", "b.wav"})
            ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", dir.file(name), "synth", "8", "sine", "440", "vol",
                                  "0.01"})
                          .exitCode,
                      0);
        const auto r = run(rmtest::rmtool(), {"project", "new", dir.file("proj"), "--tracks", "3", "--audio",
                                              dir.file("a.wav"), dir.file("b.wav")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    rmtest::ProcessResult arrview(QStringList extra)
    {
        // The pixel checks depend on these colours being far apart. The title background has alpha
        // 0, so it does not tint the clip body beneath it. Later options are appended, and each
        // run writes the same out.png again.
        QStringList args{"arrview", dir.file("proj"), dir.file("out.png"), "--width", "1200", "--height", "600",
                         "--set", "clipColor=#808080", "--set", "selectClipColor=#0000c0", "--set",
                         "headColor=#ff00ff", "--set", "titleBackColor=#00000000"};
        args << extra;
        return run(rmtest::rmtool(), args);
    }
    // Returns the values of one key in printed order. The colon and space belong to the match, so
    // asking for "track" would not also find "track-height".
    static QList<QByteArray> lines(const QByteArray &out, const QByteArray &key)
    {
        QList<QByteArray> found;
        for (const QByteArray &l : out.split('\n'))
            if (l.startsWith(key + ": "))
                found << l.mid(key.size() + 2);
        return found;
    }

    rmtest::TempDir dir;
};

TEST_F(RmtoolArrview, GeometryPixelsHitsAndSelection)
{
    // The band is drawn from right to left, from x = 1100 to x = 50, and must still catch both
    // clips.
    const auto r = arrview({"--locator", "700000", "--select", "0:1", "--hit", "100,100", "--hit", "100,100,2",
                            "--hit", "1000,300", "--click", "100,100,ctrl", "--band", "1100,20,50,590,shift"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r.out, "view"), QList<QByteArray>{"0 2880000"}) << "one minute for 16 s of content";
    EXPECT_EQ(lines(r.out, "tracks"), QList<QByteArray>{"0 3000"});
    EXPECT_EQ(lines(r.out, "track-height"), QList<QByteArray>{"200"});
    EXPECT_EQ(lines(r.out, "band").size(), 3);
    const QList<QByteArray> clips = lines(r.out, "clip");
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips.at(0), "0 0 0 160 0 199");
    EXPECT_EQ(clips.at(1), "0 1 160 320 0 199");
    // 700000 / 2400 is 291.67, which is rounded to column 292, the one the pixel loop below reads.
    EXPECT_EQ(lines(r.out, "locator-x"), QList<QByteArray>{"292"});
    // The same point gives 7 without a button argument and 28 with button 2. At y = 300 the point
    // is in track 1, since tracks are 200 px high, and no clip lies there.
    EXPECT_EQ(lines(r.out, "hit"), (QList<QByteArray>{"100 100 7 0 0:0", "100 100 28 0 0:0", "1000 300 1 1 -"}));
    EXPECT_EQ(lines(r.out, "selected"), QList<QByteArray>{"0:0 0:1"}) << "the band touches both clips";
    EXPECT_EQ(lines(r.out, "history"), QList<QByteArray>{"0 0"});

    const QImage img(dir.file("out.png"));
    ASSERT_EQ(img.size(), QSize(1200, 600));
    // The locator must cross all tracks without a gap; the mask drops the alpha byte, and the
    // assert stops at the first wrong row.
    for (int y = 0; y < 600; ++y)
        ASSERT_EQ(img.pixel(292, y) & 0xffffff, 0xff00ffu) << y;
    // Clip 0:0 still has the unselected colour although the printed selection holds both clips, so
    // the picture shows the state set by --select, before the click and the band. Both points are
    // 3 px inside their clip, near the bottom and away from the very quiet waveform.
    EXPECT_EQ(img.pixel(3, 195) & 0xffffff, 0x808080u);
    EXPECT_EQ(img.pixel(163, 195) & 0xffffff, 0x0000c0u) << "the selected clip";
}

TEST_F(RmtoolArrview, ZoomBandAndRefusals)
{
    auto r = arrview({"--band", "400,20,800,100,ctrl"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // With ctrl the band zooms: x = 400 to 800 becomes start 400 * 2400 = 960000 and an equal
    // length, and one history entry is added.
    EXPECT_EQ(lines(r.out, "view"), QList<QByteArray>{"960000 960000"});
    EXPECT_EQ(lines(r.out, "history"), QList<QByteArray>{"1 0"});

    // Out of range here are a sixth track and a tenth clip on a track with two; the other two are
    // an unknown property and a click without its y.
    for (const QStringList &bad : {QStringList{"--select", "5:0"}, QStringList{"--duck-clip", "0:9"},
                                   QStringList{"--set", "noSuchProperty=1"}, QStringList{"--click", "1"}}) {
        r = arrview(bad);
        EXPECT_EQ(r.exitCode, 1) << bad.join(' ').toStdString();
        // Qt's own notes about the environment may come first; the tool says one line.
        EXPECT_EQ(r.err.count("rmtool arrview: "), 1) << r.err.constData();
    }
    // The helper has the project path built in, so this call passes its own input, a plain WAV
    // file.
    r = run(rmtest::rmtool(), {"arrview", dir.file("a.wav"), dir.file("x.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count("rmtool arrview: "), 1) << "a file that is no arrangement: " << r.err.constData();
}

} // namespace
