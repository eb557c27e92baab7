// rmtool merge end to end: the questions and their answers on the console, the take files
// checked by sox and ffprobe, the refused and the kept old files byte for byte, the markers
// in the written file, and the database export with its job file.

#include "support/TestUtil.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Looks up the value of a "key: value" line in the tool's output. The multiline option lets ^ and
// $ match at line breaks, so the key must start a line; escaping it keeps its characters literal.
// The first such line wins, and tabs stay in the value for callers to split on. A missing line
// gives a null QString, which compares equal to an empty one, so comparing with QString() means
// "absent or empty".
QString line(const QByteArray &out, const QString &key)
{
    const auto m = QRegularExpression("^" + QRegularExpression::escape(key) + R"(: (.*)$)",
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(out));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Builds sources, clips and arrangements in the test process, saves them to the temporary folder
// and then has a child process mix them. The two sides share nothing but files and the console
// output, so what the fixture sets up in Globals does not reach the child; a rate other than its
// default must go in as an argument.
class RmtoolMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        // The documents built here open their audio sources in this process, so formats must be
        // registered before a clip is made. The same factory later reads the markers back from the
        // finished takes.
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
    }
    // The global holds a bare pointer to the fixture's own factory, so it is cleared before that
    // member is destroyed. This also runs after a skipped SetUp, where clearing it changes
    // nothing.
    void TearDown() override { Globals::setAudioFab(nullptr); }

    // Generates a mono 16 bit file. The synth list starts with the length in seconds, followed by
    // the wave and its effects. The check is an EXPECT because ASSERT returns without a value and
    // cannot be used in a function that returns one.
    QString sox(const QString &name, const QStringList &synth, int rate = 48000)
    {
        const QString path = dir.file(name);
        const auto r = run("sox", QStringList{"-n", "-r", QString::number(rate), "-c", "1", "-b", "16", path, "synth"} +
                                      synth);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return path;
    }
    static ref_ptr<ClipDoc> clipOf(const QString &file)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, file, 0, -1), 0);
        return clip;
    }
    // One track per source at 0; the first `muted` clips muted.
    QString arrangement(const QString &name, const QStringList &sources, int muted = 0)
    {
        const QString path = dir.file(name);
        const ref_ptr<ArrangerDoc> a(new ArrangerDoc(int(sources.size())));
        for (int t = 0; t < sources.size(); ++t) {
            EXPECT_EQ(a->Track(t)->_addClip(clipOf(sources.at(t)), 0), 0);
            // Index 0 is the clip just added to this track. With five sources and muted = 3,
            // tracks 0 to 2 are muted and tracks 3 and 4 stay audible.
            if (t < muted)
                EXPECT_EQ(a->Track(t)->setClipMuted(0, true), 0);
        }
        EXPECT_EQ(a->save(path), 0);
        return path;
    }
    QString clipFile(const QString &name, const QString &source)
    {
        const QString path = dir.file(name);
        EXPECT_EQ(clipOf(source)->save(path), 0);
        return path;
    }
    rmtest::ProcessResult merge(const QStringList &args) { return run(rmtest::rmtool(), QStringList{"merge"} + args); }

    rmtest::TempDir dir;
    AudioFactory fab;
};

} // namespace

TEST_F(RmtoolMerge, MutedClipsAreAskedAboutAndTheAnswerDecides)
{
    // Given five tracks of one tone, three of them muted
    const QString tone = sox("tone.wav", {"1", "sine", "440", "vol", "0.1"});
    const QString arr = arrangement("five.xml", {tone, tone, tone, tone, tone}, 3);
    const QString question = "Take speichern | Die Auswahl enthält 3 stummgeschaltete Clips.";
    // "&Abbruch": -942, no file, a successful run
    const auto cancel = merge({arr, dir.file("a.wav"), "--answer", "&Abbruch"});
    EXPECT_EQ(cancel.exitCode, 0) << cancel.err.constData();
    EXPECT_EQ(line(cancel.out, "question"), question);
    EXPECT_EQ(line(cancel.out, "result"), "-942");
    EXPECT_FALSE(QFileInfo::exists(dir.file("a.wav")));
    // "&Fortfahren": the take of the two audible tracks
    const auto go = merge({arr, dir.file("b.wav"), "--answer", "&Fortfahren"});
    ASSERT_EQ(go.exitCode, 0) << go.err.constData();
    EXPECT_EQ(line(go.out, "result"), "0");
    EXPECT_EQ(line(go.out, "file"), dir.file("b.wav") + "\t48000");
    // sox writes its statistics to the error stream, so the peak is searched in stat.err, not in
    // the output.
    const auto stat = run("sox", {dir.file("b.wav"), "-n", "stat"});
    const auto peak = QRegularExpression(R"(Maximum amplitude:\s+([0-9.]+))").match(QString::fromUtf8(stat.err));
    ASSERT_TRUE(peak.hasMatch());
    // Two audible tones of amplitude 0.1 in phase add up to 0.2. If the three muted clips were
    // mixed in as well, the peak would be 0.5, far outside the tolerance.
    EXPECT_NEAR(peak.captured(1).toDouble(), 0.2, 0.002);
    // No answer: the run fails and quotes the question
    const auto silent = merge({arr, dir.file("c.wav")});
    EXPECT_NE(silent.exitCode, 0);
    EXPECT_TRUE(silent.err.contains("Die Auswahl enthält 3 stummgeschaltete Clips.")) << silent.err.constData();
}

TEST_F(RmtoolMerge, FileNamesOverwritingAndTheProjectsOwnFiles)
{
    const QString tone = sox("tone.wav", {"2", "sine", "440", "vol", "0.3"});
    const QString arr = arrangement("one.xml", {tone});
    // An extension is added after a folder with a dot
    ASSERT_TRUE(QDir(dir.path()).mkpath("takes.v2"));
    const auto named = merge({arr, dir.file("takes.v2/take1")});
    ASSERT_EQ(named.exitCode, 0) << named.err.constData();
    // The 2 s source at 48000 Hz gives 96000 frames. The dot in the folder name must not be taken
    // for the start of an extension, or ".wav" would be missing here.
    EXPECT_EQ(line(named.out, "file"), dir.file("takes.v2/take1.wav") + "\t96000");
    // Overwriting, cancelled at half way: the old file stays byte for byte
    const QByteArray before = rmtest::readAll(dir.file("takes.v2/take1.wav"));
    // Ten times as long and of another pitch than the take already there, so a partly or wholly
    // replaced file cannot pass the byte comparison below.
    const QString longTone = sox("long.wav", {"20", "sine", "220", "vol", "0.3"});
    const auto cancelled = merge({arrangement("long.xml", {longTone}), dir.file("takes.v2/take1.wav"), "--answer",
                                  "&Überschreiben", "--cancel-at", "50"});
    EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err.constData();
    EXPECT_EQ(line(cancelled.out, "question"),
              "Take speichern | Eine Datei \"" + dir.file("takes.v2/take1.wav") + "\" existiert bereits.");
    EXPECT_EQ(line(cancelled.out, "result"), "-942");
    EXPECT_EQ(line(cancelled.out, "file"), QString());
    EXPECT_EQ(rmtest::readAll(dir.file("takes.v2/take1.wav")), before);
    // A source of the arrangement is refused, and stays as it was
    const QByteArray source = rmtest::readAll(tone);
    // The answer agrees to overwriting, yet the run must still fail: consent does not extend to a
    // file the arrangement itself plays, since writing the mix there would destroy its own source.
    const auto refused = merge({arr, tone, "--answer", "&Überschreiben"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(line(refused.out, "result"), "-984");
    EXPECT_EQ(line(refused.out, "warning"), "Der Take kann nicht in die Datei \"" + tone + "\" gespeichert werden.");
    EXPECT_EQ(rmtest::readAll(tone), source);
}

TEST_F(RmtoolMerge, At96kHzAnMpegLayer3TakeIsWrittenAt48kHzWithTheSameDuration)
{
    if (!rmtest::haveTool("ffprobe") || !rmtest::haveTool("ffmpeg") || !QFileInfo::exists(rmtest::binDir() + "/mpegfile.so"))
        GTEST_SKIP() << "ffprobe or the MPEG plug-in is missing";
    const QString tone = sox("hi.wav", {"3", "sine", "1000", "vol", "0.3"}, 96000);
    const auto r = merge({clipFile("hi.xml", tone), dir.file("hi-take"), "--format", "MPEG Layer3", "--rate", "96000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    const QString take = line(r.out, "file").section('\t', 0, 0);
    ASSERT_TRUE(take.endsWith(".mp3")) << take.toStdString();
    const auto probe = run("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,duration", "-of",
                                       "default=noprint_wrappers=1", take});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
    QByteArray fields = probe.out;
    // ffprobe prints "key=value"; rewriting the separator lets line() read it like the tool's own
    // output.
    fields.replace("=", ": ");
    EXPECT_EQ(line(fields, "sample_rate"), "48000");
    // The container's duration counts the encoder delay: the frames are counted decoded,
    // by FFmpeg (which honours the gapless tag) and by the plug-in behind "file:".
    const auto decoded = run("ffmpeg", {"-v", "error", "-i", take, "-f", "s16le", "-ac", "1", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.constData();
    // 3 s at 48000 Hz are 144000 frames; the source had 288000 at 96000 Hz. The decoded stream is
    // mono with two bytes per sample, hence the division. The tolerance is one MPEG Layer III
    // frame of 1152 samples.
    EXPECT_NEAR(double(decoded.out.size() / 2), 144000.0, 1152.0);
    EXPECT_NEAR(line(r.out, "file").section('\t', 1).toDouble(), 144000.0, 1152.0);
}

TEST_F(RmtoolMerge, AClippedMixIsQuestionedAndMarkersAtTheRangeEndReachTheTake)
{
    // Two in-phase full-scale sines clip by 6 dB; "&Datei verwerfen" leaves no take
    const QString sine = sox("full.wav", {"1", "sine", "1000"});
    const QString loud = arrangement("loud.xml", {sine, sine});
    const auto discarded = merge({loud, dir.file("loud.wav"), "--answer", "&Datei verwerfen"});
    EXPECT_EQ(discarded.exitCode, 0) << discarded.err.constData();
    // Twice full scale is 20 * log10(2), about 6.02 dB, shown as 6.0. The doubled backslash
    // expects a literal \n in the output: the tool prints the line break escaped, which keeps the
    // question on one line for line() to capture whole.
    EXPECT_EQ(line(discarded.out, "question"), "Take speichern | Der Take \"" + dir.file("loud.wav") +
                                                   "\" hat einen Maximalpegel von 6.0 dB\\nund wurde daher geclippt.");
    EXPECT_EQ(line(discarded.out, "result"), "-942");
    EXPECT_FALSE(QFileInfo::exists(dir.file("loud.wav")));
    // Markers at start + length and at start - 1 of the range 1000 .. 3000
    const auto marked = merge({clipFile("sine.xml", sine), dir.file("marked.wav"), "--range", "1000", "3000",
                               "--marker", "3000", "Ende", "--marker", "999", "davor"});
    ASSERT_EQ(marked.exitCode, 0) << marked.err.constData();
    AudioFileHandle in(fab.open(dir.file("marked.wav")), false, &fab);
    ASSERT_TRUE(in);
    char buf[64];
    ASSERT_EQ(in->getParam("MarkerCount", buf, sizeof buf), 0);
    // The marker at 3000 lies on the end of the range and is kept, at 3000 - 1000 = 2000 from the
    // start of the take. The one at 999 falls one frame before the range and is dropped, so the
    // count is 1.
    EXPECT_STREQ(buf, "1");
    ASSERT_EQ(in->getParam("Marker[0]", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "2000");
    ASSERT_EQ(in->getParam("Marker[0].name", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Ende");
}

TEST_F(RmtoolMerge, TheDatabaseExportNumbersItsFilesListsThemAndRegistersNothingWhenCancelled)
{
    const QString tone = sox("tone.wav", {"0.5", "sine", "440", "vol", "0.3"});
    const QString clip = clipFile("clip.xml", tone);
    const QString db = dir.file("db");
    // The job file lies in the per-user data folder of the child process
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Child processes inherit this environment, so the job file lands in the temporary folder and
    // the user's real one stays untouched.
    qputenv("XDG_DATA_HOME", dir.file("xdg").toUtf8());
    const auto first = merge({clip, "--db", db, "Bericht [1]"});
    const auto second = merge({clip, "--db", db, "Bericht [1]"});
    const auto cancelled = merge({clip, "--db", db, "Bericht [1]", "--cancel-at", "0"});
    // A null array means the variable was not set, which differs from set but empty. It is
    // restored before the first ASSERT below, because a failing one leaves the function and would
    // carry the changed value into later tests.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    ASSERT_EQ(second.exitCode, 0) << second.err.constData();
    EXPECT_EQ(line(first.out, "registered"), db + "/VEVURE.wav\tBericht (1)");
    EXPECT_EQ(line(second.out, "registered"), db + "/VEVURE_1.wav\tBericht (1)");
    EXPECT_EQ(line(second.out, "file"), db + "/VEVURE_1.wav\t24000");
    EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err.constData();
    EXPECT_EQ(line(cancelled.out, "result"), "-942");
    EXPECT_EQ(line(cancelled.out, "registered"), QString());
    EXPECT_EQ(QDir(db).entryList(QDir::Files), (QStringList{"VEVURE.wav", "VEVURE.wav.rdd", "VEVURE_1.wav",
                                                            "VEVURE_1.wav.rdd"}));
    const QStringList job =
        QString::fromUtf8(rmtest::readAll(dir.file("xdg/reelMonarch/jobfile"))).split('\n', Qt::SkipEmptyParts);
    // Both completed runs add their take and its .rdd file, one path per line, the second run
    // after the first. The cancelled run adds no line, and the folder listing above shows no file
    // of it either.
    EXPECT_EQ(job, (QStringList{db + "/VEVURE.wav", db + "/VEVURE.wav.rdd", db + "/VEVURE_1.wav",
                                db + "/VEVURE_1.wav.rdd"}));
}

TEST_F(RmtoolMerge, ATempoOtherThanOneSqueezesTheTakeKeepingPitchAndMovingItsMarkers)
{
    const QString tone = sox("tone.wav", {"4", "sine", "440", "vol", "0.5"});
    const QString clip = clipFile("tone.xml", tone);
    const auto r = merge({clip, dir.file("fast.wav"), "--tempo", "2", "--marker", "96000", "Mitte"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(line(r.out, "result"), "0");
    // 4 s are 192000 frames, halved by tempo 2 to 96000. The stretching need not hit that exactly,
    // so 2400 frames (50 ms) are allowed, while the marker below must land exactly on 96000 / 2 =
    // 48000.
    EXPECT_NEAR(line(r.out, "file").section('\t', 1).toDouble(), 96000.0, 2400.0);
    // The pitch stays: sox's rough frequency of the squeezed take.
    const auto stat = run("sox", {dir.file("fast.wav"), "-n", "stat"});
    const auto freq = QRegularExpression(R"(Rough\s+frequency:\s+(\d+))").match(QString::fromUtf8(stat.err));
    ASSERT_TRUE(freq.hasMatch()) << stat.err.constData();
    // Simply playing the tone twice as fast would raise it to 880 Hz, so staying near 440 shows
    // that the length changed without the pitch.
    EXPECT_NEAR(freq.captured(1).toDouble(), 440.0, 9.0);
    AudioFileHandle in(fab.open(dir.file("fast.wav")), false, &fab);
    ASSERT_TRUE(in);
    char buf[64];
    ASSERT_EQ(in->getParam("Marker[0]", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "48000");
    // Tempos that are no speed are refused before anything is written.
    for (const char *bad : {"0", "-1", "x", "11"}) {
        // Covers zero, a negative number, text that is no number, and a number that is too large.
        const auto refused = merge({clip, dir.file("bad.wav"), "--tempo", bad});
        EXPECT_EQ(refused.exitCode, 1) << bad;
        EXPECT_FALSE(QFileInfo::exists(dir.file("bad.wav"))) << bad;
    }
}
