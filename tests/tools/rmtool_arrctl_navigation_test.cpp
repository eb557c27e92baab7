// rmtool arrctl's O-Ton, reset, track-record and CD-track actions end to end: a project
// written by the program's own project code, the lines the tool prints afterwards
// ("track:", "cdtrack:", "displays:", "otone:", "recorder:") and, for track recording, the
// real engine on the null device fed from a 4-channel sine file.

#include "ArrctlToolFixture.h"

#include "app/project/MTDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"

#include <QDir>

#include <map>

namespace arrctlnav {

using arrctltest::kRate;

class ArrctlNavigationTool : public arrctltest::ArrctlToolTest {
protected:
    ref_ptr<ClipDoc> clip(const QString &title, int length) { return ArrctlToolTest::clip(title, "a.wav", 0, length); }

    // tracks tracks; on track 0 the clips (start, length) in seconds, titled "K0", "K1", ...
    void makeProject(int tracks, std::initializer_list<std::pair<int, int>> clips)
    {
        // A new directory each time: the journals of an earlier run would be replayed.
        ASSERT_TRUE(QDir(project).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(project));
        sox({"-n", "-r", QString::number(kRate), "-c", "1", "-b", "16", project + "a.wav", "synth", "30", "sine",
             "440"});
        setCurrentProjectDir(project);
        MTDoc doc;
        const ProjectConfig config{kRate, tracks};
        doc.newDocument(&config, true);
        int k = 0;
        for (const auto &[start, length] : clips)
            ASSERT_GE(doc.Arranger()->Track(0)->_addClip(clip(QStringLiteral("K%1").arg(k++), length * kRate),
                                                          start * kRate),
                      0);
        ASSERT_EQ(doc.saveAs(project), 0);
        setCurrentProjectDir(QString());
    }
};

TEST_F(ArrctlNavigationTool, OtoneCountsWithinTheBlockAndResetsAreOneStep)
{
    struct Case {
        const char *what;
        QStringList args;
        QList<QByteArray> rcs;
        int steps;
        const char *undo;
        const char *displays;
        int otone;
        QList<QByteArray> tracks;
    };
    const QList<QByteArray> plain = {"0 1.0000 0.0000 -\t", "1 1.0000 0.0000 -\t", "2 1.0000 0.0000 -\t"};
    const Case cases[] = {
        {"O-Ton block of two overlapping clips, 5 s in",
         {"otone", "+", "locate", "240000"}, {"0", "0"}, 0, "", "OTon-Zeit\t0:05\tOTon-Restzeit\t0:15", 0, plain},
        {"pressed twice: normal displays",
         {"otone", "+", "otone", "+", "locate", "240000"}, {"0", "0", "0"}, 0, "", "Tonkopf\t", -1,
         plain},
        {"a track the arrangement does not hold",
         {"otone-track", "7"}, {"-971"}, 0, "", "Tonkopf", -1, plain},
        {"the view's choice of track 2", {"otone-track", "2"}, {"0"}, 0, "", "OTon-Zeit", 2, plain},
        {"reset mute with none muted", {"reset", "mute"}, {"0"}, 0, "", "Tonkopf", -1, plain},
        {"three muted, reset in one step",
         {"track-mute", "0", "1", "+", "track-mute", "1", "1", "+", "track-mute", "2", "1", "+", "reset", "mute"},
         {"0", "0", "0", "0"}, 4, "Alle Spuren anschalten", "Tonkopf", -1, plain},
        {"solo and arm kept apart",
         {"track-solo", "1", "1", "+", "track-arm", "2", "1", "+", "reset", "solo"},
         {"0", "0", "0"}, 3, "Alle Spuren Solo zurücknehmen", "Tonkopf", -1,
         {"0 1.0000 0.0000 -\t", "1 1.0000 0.0000 -\t", "2 1.0000 0.0000 r\t"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The journals keep every step: each case starts from the project as written.
        makeProject(3, {{0, 10}, {8, 12}});
        const auto r = arrctl(c.args + QStringList{"--no-save"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(lines(r.out, "rc"), c.rcs);
        EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), c.steps);
        EXPECT_EQ(QString::fromUtf8(rmtest::lineValue(r.out, "undo")), QString::fromUtf8(c.undo));
        ASSERT_EQ(lines(r.out, "displays").size(), 1);
        EXPECT_TRUE(lines(r.out, "displays").at(0).startsWith(c.displays)) << lines(r.out, "displays").at(0).constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "otone").toInt(), c.otone);
        QList<QByteArray> tracks;
        for (const QByteArray &t : lines(r.out, "track"))
            tracks << t.left(t.indexOf('\t') + 1);
        EXPECT_EQ(tracks, c.tracks);
        EXPECT_EQ(rmtest::lineValue(r.out, "recorder").toInt(), 0);
    }
}

TEST_F(ArrctlNavigationTool, CdActionsAtTheEdgesOfTheDocument)
{
    struct Case {
        const char *what;
        QStringList args;
        QList<QByteArray> rcs;
        QList<QByteArray> cdtracks;
        int steps;
    };
    const Case cases[] = {
        {"a track at 0 titled after the clip within 4 s", {"cd-new", "--locator", "0"}, {"0"},
         {"0 0 192000\tK0"}, 1},
        {"a track near the clip at 20 s", {"cd-new", "--locator", "100000"}, {"0"}, {"0 99840 192000\tK0"}, 1},
        {"cd-new past the document end is clamped to it", {"cd-new", "--locator", "2147483646"}, {"0"},
         {"0 2880000 192000\t"}, 1},
        {"remove, up and down with no track at the locator", {"cd-remove", "+", "cd-up", "+", "cd-down"},
         {"0", "0", "0"}, {}, 0},
        {"end without a track", {"cd-end", "--locator", "960000"}, {"-971"}, {}, 0},
        {"auto with nothing selected", {"cd-auto"}, {"0"}, {}, 0},
        {"auto on both clips", {"cd-auto", "--select", "0:0,0:1"}, {"0"},
         {"0 96000 192000\tK0", "1 960000 240000\tK1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeProject(2, {{2, 3}, {20, 5}});
        const auto r = arrctl(c.args + QStringList{"--no-save"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(lines(r.out, "rc"), c.rcs);
        EXPECT_EQ(lines(r.out, "cdtrack"), c.cdtracks);
        EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), c.steps);
        for (const QByteArray &t : lines(r.out, "cdtrack"))
            EXPECT_EQ(t.split(' ').at(1).toInt() % 640, 0) << "on the frame grid: " << t.constData();
    }
}

TEST_F(ArrctlNavigationTool, BadInputIsRefusedBeforeAnythingRuns)
{
    makeProject(2, {{0, 5}});
    sox({"-n", "-r", "44100", "-c", "2", "-b", "16", dir.file("44k.wav"), "synth", "1", "sine", "440"});
    struct Case {
        const char *what;
        QStringList args;
        const char *err;
    };
    const Case cases[] = {
        {"arm takes 0 or 1", {"arm", "2"}, "arm takes 0|1"},
        {"otone-track takes a number", {"otone-track", "x"}, "T"},
        {"run needs the real engine", {"run", "1", "--engine", "fake"}, "--engine fake"},
        {"a fake engine has no source", {"run", "1", "--engine", "fake", "--source", "file:" + project + "a.wav"},
         "exclude"},
        {"run takes no negative time", {"run", "-1", "--source", "file:" + project + "a.wav"}, "run takes"},
        {"a source that is not there", {"run", "1", "--source", "file:" + dir.file("none.wav")}, "no file"},
        {"a source of another kind", {"run", "1", "--source", "jack:system"}, "file:"},
        {"a source at another rate", {"run", "1", "--source", "file:" + dir.file("44k.wav")}, "44100"},
        {"toggle of something unknown", {"toggle", "grid"}, "toggle takes"},
        {"reset of something unknown", {"reset", "gain"}, "reset takes"},
    };
    const QByteArray before = rmtest::readAll(project + "arranger.xml");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = arrctl(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
        EXPECT_TRUE(lines(r.out, "rc").isEmpty());
        EXPECT_EQ(rmtest::readAll(project + "arranger.xml"), before);
    }
}

// Two armed tracks on the inputs 1/2 and 3/4 of a 4-channel sine file, the selection 2 s at
// 1 s looped: every completed pass over the selection goes to the pool, the tracks keep one
// clip of the selection, and the stop leaves the recorder idle.
TEST_F(ArrctlNavigationTool, ArmedTracksRecordTheLoopedSelectionFromTheSource)
{
    if (!rmtest::haveTool("soxi"))
        GTEST_SKIP() << "soxi is missing";
    makeProject(3, {});
    const QString in = dir.file("in.wav");
    sox({"-n", "-r", QString::number(kRate), "-c", "4", "-b", "16", in, "synth", "8", "sine", "440", "sine", "550",
         "sine", "660", "sine", "770"});
    const auto r = arrctl({"track-input", "0", "1/2", "+", "track-input", "1", "3/4", "+", "track-arm", "0", "1", "+",
                           "track-arm", "1", "1", "+", "loop", "include", "+", "arm", "1", "+", "play", "+", "run",
                           "5.5", "+", "stop", "--selection", "48000", "96000", "--source", "file:" + in});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    for (const QByteArray &rc : lines(r.out, "rc"))
        EXPECT_EQ(rc, "0");
    EXPECT_EQ(rmtest::lineValue(r.out, "recorder").toInt(), 0);
    QStringList placed;
    for (const QByteArray &line : lines(r.out, "clip")) {
        const QList<QByteArray> f = line.split('\t').at(0).split(' ');
        placed << QStringLiteral("%1:%2:%3").arg(f.at(0), f.at(2), f.at(3));
    }
    // One clip per armed track at the selection, holding the pass the stop ended.
    ASSERT_EQ(placed.size(), 2) << r.out.constData();
    for (int t = 0; t < 2; ++t) {
        const QStringList f = placed.at(t).split(':');
        EXPECT_EQ(f.at(0).toInt(), t);
        EXPECT_EQ(f.at(1).toInt(), 48000);
        EXPECT_GT(f.at(2).toInt(), 0);
        EXPECT_LE(f.at(2).toInt(), 96000);
    }
    // The completed passes of each track went to the pool as clips of one pass each, on the
    // track's recorded file.
    std::map<QByteArray, int> passesPerTrack;
    for (const QByteArray &line : lines(r.out, "pool")) {
        const QList<QByteArray> f = line.split('\t');
        const int loop = int(f.at(1).indexOf(" Loop-"));
        if (loop < 0)
            continue;
        EXPECT_EQ(f.at(0).split(' ').at(1).toInt(), 96000) << line.constData();
        const auto soxi = rmtest::run("soxi", {"-s", project + QString::fromUtf8(f.at(2))});
        ASSERT_EQ(soxi.exitCode, 0) << soxi.err.constData();
        EXPECT_GE(soxi.out.trimmed().toLongLong(), 2 * 96000) << f.at(2).constData();
        ++passesPerTrack[f.at(1).left(loop)];
    }
    EXPECT_EQ(passesPerTrack.size(), 2u) << r.out.constData();
    for (const auto &[track, n] : passesPerTrack)
        EXPECT_GE(n, 2) << track.constData();
    EXPECT_EQ(lines(r.out, "track").at(0).left(lines(r.out, "track").at(0).indexOf('\t')), "0 1.0000 0.0000 r");

    // Pass N of a track is the source's pair of that track from the file frame where the
    // selection's start came round for the N-th time: the device's latency of one block
    // after the first (playback starts at the selection start), then one selection on.
    setCurrentProjectDir(project);
    MTDoc doc;
    ASSERT_EQ(doc.load(project), 0);
    int checked = 0;
    for (const ref_ptr<ClipDoc> &take : doc.ClipBoard()->Clips()) {
        const int loop = int(take->Title().indexOf(QStringLiteral(" Loop-")));
        if (loop < 0)
            continue;
        const int track = take->Title().left(loop) == QStringLiteral("Spur 1") ? 0 : 1;
        const int pass = take->Title().mid(loop + 6).toInt();
        SCOPED_TRACE(take->Title().toStdString());
        ASSERT_EQ(take->RegionCount(), 1);
        const ClipRegion *rg = take->Region(0);
        EXPECT_EQ(rg->FirstSample(), 256 + (pass - 1) * 96000);
        const QString first = QString::number(rg->FirstSample()) + "s";
        const QString file = QDir(project).absoluteFilePath(rg->Filename());
        const auto recorded = rmtest::run("sox", {file, "-t", "s16", "-", "trim", first, "96000s"});
        const auto fed = rmtest::run("sox", {in, "-t", "s16", "-", "remix", QString::number(2 * track + 1),
                                             QString::number(2 * track + 2), "trim", first, "96000s"});
        ASSERT_EQ(recorded.out.size(), 96000 * 4);
        EXPECT_TRUE(recorded.out == fed.out) << "the pass holds the source's audio of that pass";
        ++checked;
    }
    EXPECT_EQ(checked, 4);
    setCurrentProjectDir(QString());
}

// Without a selection the recording runs from the play start: one clip of the played
// length, less the device's latency of one block.
TEST_F(ArrctlNavigationTool, WithoutASelectionOneClipHoldsWhatWasPlayed)
{
    makeProject(2, {});
    const QString in = dir.file("in.wav");
    sox({"-n", "-r", QString::number(kRate), "-c", "2", "-b", "16", in, "synth", "3", "sine", "440", "sine", "550"});
    const auto r = arrctl({"track-input", "0", "1/2", "+", "track-arm", "0", "1", "+", "locate", "24000", "+", "arm",
                           "1", "+", "play", "+", "run", "2", "+", "stop", "--source", "file:" + in});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> clips = lines(r.out, "clip");
    ASSERT_EQ(clips.size(), 1) << r.out.constData();
    const QList<QByteArray> f = clips.at(0).split('\t').at(0).split(' ');
    EXPECT_EQ(f.at(0).toInt(), 0);
    EXPECT_EQ(f.at(2).toInt(), 24000);
    EXPECT_NEAR(f.at(3).toInt(), 2 * kRate, 256);
    EXPECT_TRUE(lines(r.out, "pool").isEmpty()) << "no loop, no takes";
    EXPECT_EQ(rmtest::lineValue(r.out, "recorder").toInt(), 0);
}

} // namespace arrctlnav
