// rmtool cdr end to end on an arrangement made by the tool itself (rmtool arrange and edit
// cdtrack over a sox-made 48 kHz source): the folder export checked by sox against the
// source, the audio layouts with and without pauses, the data CD into an image file, and the
// audio CD that the image recorder refuses.

#include "support/TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Collects the values of the lines that begin with the key and ": ", in output order. The key must
// stand at the start of the line, so the same word further in is not taken. A key that never
// appears gives an empty list, so comparing the result with a one-element list also proves that
// the line was printed exactly once.
QStringList linesOf(const QByteArray &out, const QString &key)
{
    QStringList found;
    for (const QString &l : QString::fromUtf8(out).split('\n'))
        if (l.startsWith(key + ": "))
            found << l.mid(key.size() + 2);
    return found;
}

// Each test gets a fresh fixture, so it starts from its own folder, source and three-track
// arrangement. Nothing one test writes can be seen by another.
class RmtoolCdr : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT here only leaves SetUp, but googletest then doesn't run the
        // test body either, so the tests may rely on arr being set.
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        // 20 s at 48 kHz are 960000 frames. The tracks below end at 540000 + 240000 = 780000, so
        // each of them lies inside the source.
        src = dir.file("src.wav");
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", src, "synth", "20", "sine", "300", "vol",
                              "0.5"})
                      .exitCode,
                  0);
        const QString a0 = dir.file("a0.xml");
        ASSERT_EQ(run(rmtest::rmtool(), {"arrange", a0, src, "--rate", "48000"}).exitCode, 0);
        // Tracks of 4 s, 7.25 s and 5 s; the last one after a gap.
        const struct {
            const char *no, *start, *length, *title;
        } tracks[] = {{"0", "0", "191999", "Eins"},
                      {"1", "192000", "347999", "Zwei Ü"},
                      {"2", "540000", "239999", "Drei/../x"}};
        QString in = a0;
        int n = 0;
        // Each edit reads the file the one before it wrote, a0.xml to a1.xml and on to a3.xml, so
        // the tracks add up and arr ends as the document holding all three.
        for (const auto &t : tracks) {
            const QString out = dir.file(QString("a%1.xml").arg(++n));
            const auto r = run(rmtest::rmtool(), {"edit", in, out, "cdtrack", t.no, t.start, t.length,
                                                  QString::fromUtf8(t.title), "--rate", "48000"});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            in = out;
        }
        arr = in;
    }
    // Puts the subcommand and the arrangement in front, so a test passes just the options that
    // follow them.
    rmtest::ProcessResult cdr(const QStringList &args)
    {
        return run(rmtest::rmtool(), QStringList{"cdr", arr} + args);
    }

    rmtest::TempDir dir;
    QString src;
    QString arr;
};

TEST_F(RmtoolCdr, TheFolderExportIsTheSourceCutAtTheTracksAndAskedBeforeItIsOverwritten)
{
    const QString out = dir.file("out");
    const auto r = cdr({"--dest", "folder", "--folder", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The exit code and the rc line say different things: the exit code tells that the tool did
    // its run, rc how the export or burn ended. The refused audio CD further down exits with 0 and
    // still has another rc.
    EXPECT_EQ(linesOf(r.out, "rc"), QStringList{"0"}) << r.out.constData();
    // Comparing the whole sorted listing also catches a stray extra file. The slashes of the title
    // "Drei/../x" must come out as underscores, or the name would lead into other folders.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{"01 Eins.wav", QString::fromUtf8("02 Zwei Ü.wav"), "03 Drei_.._x.wav"}));
    // Start and frame count in the source's 48 kHz frames. The export is expected to keep that
    // rate, so the counts match the tracks without conversion.
    const struct {
        const char *file;
        int start, frames;
    } cases[] = {{"01 Eins.wav", 0, 192000}, {"02 Zwei Ü.wav", 192000, 348000}, {"03 Drei_.._x.wav", 540000, 240000}};
    for (const auto &c : cases) {
        const QString file = out + "/" + QString::fromUtf8(c.file);
        EXPECT_EQ(run("soxi", {"-s", file}).out.trimmed(), QByteArray::number(c.frames)) << c.file;
        const QString ref = dir.file("ref.wav");
        // The suffix s makes sox count in samples rather than seconds, so the reference is cut on
        // the exact frame. ref.wav is overwritten on each turn.
        ASSERT_EQ(run("sox", {src, ref, "trim", QString("%1s").arg(c.start), QString("%1s").arg(c.frames)}).exitCode, 0);
        // The difference of the two is silence: sample for sample the same
        const auto diff = run("sox", {"-m", "-v", "1", file, "-v", "-1", ref, "-n", "stat"});
        EXPECT_TRUE(diff.err.contains("Maximum amplitude:     0.000000")) << c.file << diff.err.constData();
    }
    // Again: every file is asked about, and the default "Abbruch" keeps it
    const QDateTime before = QFileInfo(out + "/01 Eins.wav").lastModified();
    const auto again = cdr({"--dest", "folder", "--folder", out});
    EXPECT_EQ(linesOf(again.out, "question").size(), 3) << again.out.constData();
    EXPECT_EQ(QFileInfo(out + "/01 Eins.wav").lastModified(), before);
}

TEST_F(RmtoolCdr, AudioLayoutsWithAndWithoutPauses)
{
    // One row without and one with pauses. A pregap is counted in CD sectors, 75 to the second, so
    // a pause of 2 gives 150. Track 1 has its 150 even with a pause of 0.
    const struct {
        QStringList args;
        QStringList tracks;
        bool sheet;
    } cases[] = {
        {{"--pause", "0"},
         {"1 pregap 150 sectors 300 title \"Eins\" artist \"\"",
          QString::fromUtf8("2 pregap 0 sectors 544 title \"Zwei Ü\" artist \"\""),
          "3 pregap 0 sectors 375 title \"Drei/../x\" artist \"\""},
         false},
        {{"--pause", "2", "--artist", "Sender", "--title", "Feature"},
         {"1 pregap 150 sectors 300 title \"Eins\" artist \"Sender\"",
          QString::fromUtf8("2 pregap 150 sectors 544 title \"Zwei Ü\" artist \"Sender\""),
          "3 pregap 150 sectors 375 title \"Drei/../x\" artist \"Sender\""},
         true},
    };
    for (const auto &c : cases) {
        const QString image = dir.file("never.iso");
        const auto r = cdr(QStringList{"--dest", "audio", "--drive", "stdio:" + image, "--prepare-only"} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // 44100 / 48000 = 0.91875, printed with four decimals. Track 2 becomes 348000 * 0.91875 =
        // 319725 frames; at 588 frames a sector that is 543.75, rounded up to 544. Tracks 1 and 3
        // come out even, at 300 and 375.
        EXPECT_EQ(linesOf(r.out, "ratio"), QStringList{"0.9187"});
        EXPECT_EQ(linesOf(r.out, "track"), c.tracks) << r.out.constData();
        const QStringList files = linesOf(r.out, "file");
        // An ASSERT, because the entries are indexed below and a shorter list would be read past
        // its end.
        ASSERT_EQ(files.size(), 3);
        if (c.sheet) {
            EXPECT_TRUE(files[0].endsWith("/track01.wav")) << files[0].toStdString();
            const QStringList sheet = linesOf(r.out, "cdtext");
            // contains on a string list compares whole entries, so the padding before the equals
            // sign has to match exactly. filter, used for the log, looks for a part of the entry.
            EXPECT_TRUE(sheet.contains("Album Title         = Feature")) << r.out.constData();
            EXPECT_TRUE(sheet.contains("Track 03 Title      = Drei/../x")) << r.out.constData();
        } else {
            // One gapless render: each file the track's converted length, the last the rest
            EXPECT_TRUE(files[0].startsWith("1 176400 ")) << files[0].toStdString();
            EXPECT_TRUE(files[1].startsWith("2 319725 ")) << files[1].toStdString();
            EXPECT_TRUE(files[2].startsWith("3 220500 ")) << files[2].toStdString();
            const QStringList log = linesOf(r.out, "log");
            // One warning is expected, for track 2 alone: its 543.75 sectors end inside a sector,
            // while the other two tracks fill whole ones.
            EXPECT_EQ(log.filter("ist nicht auf CDR Frames ausgerichtet").size(), 1) << r.out.constData();
            EXPECT_EQ(log.filter("Track 2 ( 192000, 348000)").size(), 1) << r.out.constData();
        }
        EXPECT_EQ(linesOf(r.out, "rc"), QStringList{"0"});
        // With --prepare-only the run stops short of the recorder, so the image named as the drive
        // must not appear. The working folder beside the arrangement must not be left either.
        EXPECT_FALSE(QFileInfo::exists(image));
        EXPECT_FALSE(QFileInfo::exists(dir.file("__cdrtmp__")));
    }
}

TEST_F(RmtoolCdr, ADataCdIsWrittenAndAnAudioCdIsRefusedByTheImageRecorder)
{
    const QString data = dir.file("d.iso");
    const auto r = cdr({"--dest", "data", "--drive", "stdio:" + data, "--title", "Mein Titel"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(linesOf(r.out, "rc"), QStringList{"0"}) << r.out.constData();
    // Has to be an ASSERT, as last() on an empty list is not allowed. The size check before
    // first() is there for the same reason.
    ASSERT_FALSE(linesOf(r.out, "log").isEmpty());
    EXPECT_EQ(linesOf(r.out, "log").last(), "Brennvorgang erfolgreich abgeschlossen");
    ASSERT_EQ(linesOf(r.out, "data").size(), 1);
    EXPECT_TRUE(linesOf(r.out, "data").first().startsWith("3 files, ")) << r.out.constData();
    // The 780000 frames of the three tracks take 3120000 bytes as 16-bit stereo, so an image above
    // 3000000 bytes has room for the audio and is more than a bare file system.
    EXPECT_GT(QFileInfo(data).size(), 3 * 1000 * 1000);
    EXPECT_FALSE(QFileInfo::exists(dir.file("__cdrtmp__")));

    const QString audio = dir.file("a.iso");
    const auto refused = cdr({"--dest", "audio", "--drive", "stdio:" + audio});
    ASSERT_EQ(refused.exitCode, 0) << refused.err.constData();
    EXPECT_NE(linesOf(refused.out, "rc"), QStringList{"0"}) << refused.out.constData();
    EXPECT_TRUE(refused.out.contains("audio track prohibited")) << refused.out.constData();
    EXPECT_EQ(linesOf(refused.out, "question").filter("Das Brennen der CD ist fehlgeschlagen.").size(), 1);
    // The refusal may come before or after the image file is opened, so a missing file and an
    // empty one both pass.
    EXPECT_TRUE(!QFileInfo::exists(audio) || QFileInfo(audio).size() == 0);
}

TEST_F(RmtoolCdr, EachServicePersonalitySpeaksItsOwnWordsAndAnAbortAssignsNoFiles)
{
    const auto v1 = cdr({"--dest", "data", "--drive", "stdio:" + dir.file("v1.iso"), "--backend", "v1"});
    ASSERT_EQ(v1.exitCode, 0) << v1.err.constData();
    EXPECT_EQ(linesOf(v1.out, "backend"), QStringList{"v1"});
    EXPECT_EQ(linesOf(v1.out, "log").filter("Initialisierung der IMAPIv1 Schnittstelle erfolgreich.").size(), 1)
        << v1.out.constData();
    EXPECT_EQ(linesOf(v1.out, "rc"), QStringList{"0"});

    // The image recorder writes no audio at all, so version 2 first offers pauses; with
    // only version 2 allowed nothing takes over and the gapless render goes on.
    const auto v2 = cdr({"--dest", "audio", "--drive", "stdio:" + dir.file("v2.iso"), "--backend", "v2", "--pause",
                         "0", "--abort-at", "2:0", "--answer", "Ja"});
    ASSERT_EQ(v2.exitCode, 0) << v2.err.constData();
    EXPECT_EQ(linesOf(v2.out, "question")
                  .filter("Der Rekorder unterstützt das Brennen von Audio-CDs ohne Pausen nicht.")
                  .size(),
              1)
        << v2.out.constData();
    EXPECT_EQ(linesOf(v2.out, "backend"), QStringList{"v2"});
    EXPECT_EQ(linesOf(v2.out, "log").filter("Initialisierung der IMAPIv2 Schnittstelle erfolgreich.").size(), 1)
        << v2.out.constData();
    EXPECT_EQ(linesOf(v2.out, "phase"), QStringList{"Mischen durch Benutzer abgebrochen."});
    EXPECT_EQ(linesOf(v2.out, "rc"), QStringList{"-942"});
    // The abort falls in the mixing phase, before files are assigned to tracks, so the output must
    // have no file line at all.
    EXPECT_TRUE(linesOf(v2.out, "file").isEmpty()) << v2.out.constData();
}

} // namespace
