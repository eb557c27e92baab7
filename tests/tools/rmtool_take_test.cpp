// rmtool take end to end: a cutter's selection of a sox tone made into a take for real, the
// take dialog answered by the options, and the take file checked with soxi.

#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Finds the first output line that starts with the key and a colon, and returns the rest of it
// trimmed. A line that is absent and a line with nothing after the colon both give an empty
// string.
QString takeField(const QByteArray &out, const QString &key)
{
    // The multiline option lets ^ and $ match at every line of the output; without it only a field
    // on the very first line could be found. The key is escaped so that it is matched literally.
    const QRegularExpression re(QStringLiteral("^%1: (.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(out)).captured(1).trimmed();
}

TEST(RmtoolTake, TheTargetsRenderTheSelectionAsTheDialogWasAnswered)
{
    if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
        GTEST_SKIP() << "sox is missing";
    rmtest::TempDir dir;
    const QString st = dir.file("st.wav");
    // Ten seconds at 48000 Hz are 480000 frames, the figure every case below expects back in the
    // length field.
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", st, "synth", "10", "sine", "440", "sine", "1000",
                          "gain", "-3"})
                  .exitCode,
              0);
    // One row holds the options that answer the dialog and what must come out: the first two
    // values are read from the take file by soxi, the others are fields printed by rmtool.
    struct Case {
        QStringList options;
        QString duration;  // soxi -D of the take
        QString channels;  // soxi -c of the take
        QString ratio, engine, steps, undo, length, pool;
    };
    // The selection is given as start and length: 144000 frames at 48000 Hz make the 3.000000
    // seconds of the plain rows. Asking for 0:01.500 halves that, hence ratio 3 / 1.5 = 2.0000 and
    // the fx engine instead of plain. Only the cutter target leaves an undo step, and it adds
    // nothing to the pool.
    const Case cases[] = {
        {{"--target", "pool"}, "3.000000", "2", "1.0000", "plain", "0", "", "480000", "1"},
        {{"--target", "pool", "--channels", "mono"}, "3.000000", "1", "1.0000", "plain", "0", "", "480000", "1"},
        {{"--target", "pool", "--duration", "0:01.500"}, "1.500000", "2", "2.0000", "fx", "0", "", "480000", "1"},
        {{"--target", "cutter"},
         "3.000000",
         "2",
         "1.0000",
         "plain",
         "1",
         "Zeitbereich in Cutter zusammenführen",
         "480000",
         "0"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Every case gets a project directory of its own, p0 to p3, so the pool count of one case
        // cannot include a take of the case before.
        const QString project = dir.file(QStringLiteral("p%1").arg(n++));
        QStringList args = {"take", st, dir.file("out.xml"), "--project", project, "--sel", "96000", "144000"};
        args << c.options;
        const auto out = run(rmtest::rmtool(), args);
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // A fatal check ends the whole test, not just this round of the loop. It is used where the
        // later checks would have nothing to work on; the others are EXPECT, so one bad field does
        // not hide the rest.
        ASSERT_EQ(out.exitCode, 0) << out.err.constData() << out.out.constData();
        EXPECT_EQ(takeField(out.out, "rc"), "0");
        const QString file = takeField(out.out, "file");
        ASSERT_FALSE(file.isEmpty()) << out.out.constData();
        EXPECT_FALSE(file.startsWith('/')) << "a take inside the project is named relative to it";
        const QString path = project + "/" + file;
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-D", path}).out).trimmed(), c.duration);
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-c", path}).out).trimmed(), c.channels);
        EXPECT_EQ(takeField(out.out, "ratio"), c.ratio);
        EXPECT_EQ(takeField(out.out, "engine"), c.engine);
        EXPECT_EQ(takeField(out.out, "steps"), c.steps);
        EXPECT_EQ(takeField(out.out, "undo"), c.undo);
        EXPECT_EQ(takeField(out.out, "length"), c.length);
        EXPECT_EQ(takeField(out.out, "pool"), c.pool);
        // The field carries two values, the mode before and after the render. The size is checked
        // first because at() must not be called beyond the end of the list.
        const QStringList mode = takeField(out.out, "fxmode").split(' ');
        ASSERT_EQ(mode.size(), 2);
        EXPECT_EQ(mode.at(0), mode.at(1)) << "the real-time effect mode is put back after the render";
        // The time differs from run to run, so only its presence is checked.
        EXPECT_FALSE(takeField(out.out, "seconds").isEmpty());
    }
}

// 440 Hz left, 1 kHz right, at full level.
QString twoTones(rmtest::TempDir &dir)
{
    const QString st = dir.file("st.wav");
    // A failure is reported as an empty string because the fatal gtest macros work only in
    // functions returning void. SetUp turns the empty string into a failed assertion.
    if (run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", st, "synth", "10", "sine", "440", "sine", "1000"})
            .exitCode
        != 0)
        return QString();
    return st;
}

QStringList takeArgs(const QString &source, rmtest::TempDir &dir, const QString &project)
{
    // Returns a fresh list, so callers append their options with << directly to the result. The
    // selection starts two seconds into the source and is three seconds long.
    return {"take", source, dir.file("out.xml"), "--project", project, "--sel", "96000", "144000"};
}

// "Rough frequency" of sox's stat.
double roughFrequency(const QString &path)
{
    // The stat effect writes its report to standard error, so that stream is searched, and -n
    // means no output file is made. If the line is not found the result is 0, which lies outside
    // the tolerance of either tone.
    const QByteArray err = run("sox", {path, "-n", "stat"}).err;
    const QRegularExpression re(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"));
    return re.match(QString::fromUtf8(err)).captured(1).toDouble();
}

// Gives the highest positive sample on sox's linear scale, where full level is 1, not in decibels.
double maxAmplitude(const QString &path)
{
    const QByteArray err = run("sox", {path, "-n", "stat"}).err;
    const QRegularExpression re(QStringLiteral("Maximum amplitude:\\s+([0-9.]+)"));
    return re.match(QString::fromUtf8(err)).captured(1).toDouble();
}

// A project beside the two tones, with sox at hand.
class RmtoolTakeOfTones : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so each test of the fixture
    // may rely on sox, soxi and a filled st.
    void SetUp() override
    {
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        st = twoTones(dir);
        ASSERT_FALSE(st.isEmpty());
    }

    // gtest builds a new fixture object for every test, so each one has its own directory and its
    // own copy of the tones.
    rmtest::TempDir dir;
    QString st;
};

TEST_F(RmtoolTakeOfTones, TheTakeFileDialogWritesMpegAtTheBitRatePerChannel)
{
    if (!rmtest::haveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is missing";
    struct Case {
        const char *format, *bitrate, *channels, *codec, *file;
        int streamChannels;
        double bitsPerSecond;
    };
    // The dialog's bit rate counts per channel while ffprobe reports the whole stream: 96 kbit/s
    // in stereo must appear as 2 x 96000 = 192000 bits per second, but 64 in mono or for the left
    // channel alone stays at 64000.
    const Case cases[] = {
        {"MPEG Layer3", "96", "stereo", "mp3", "a.mp3", 2, 192000},
        {"MPEG Layer3", "64", "mono", "mp3", "b.mp3", 1, 64000},
        {"MPEG Layer2", "128", "stereo", "mp2", "c.mp2", 2, 256000},
        {"MPEG Layer2", "64", "left", "mp2", "d.mp2", 1, 64000},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString project = dir.file(QStringLiteral("m%1").arg(n++));
        // No extension given: the filter entry chosen in the dialog adds its own.
        const QString base = QString::fromLatin1(c.file).section('.', 0, 0);
        // The path is passed without its extension, so the name checked below, such as a.mp3 for
        // a, shows that the chosen format supplied it.
        const auto out = run(rmtest::rmtool(), takeArgs(st, dir, project)
                                                   << "--target" << "file" << "--file" << project + "/" + base
                                                   << "--format" << c.format << "--bitrate" << c.bitrate
                                                   << "--channels" << c.channels);
        ASSERT_EQ(out.exitCode, 0) << out.err.constData() << out.out.constData();
        EXPECT_EQ(takeField(out.out, "rc"), "0");
        EXPECT_EQ(takeField(out.out, "file"), c.file);
        EXPECT_EQ(takeField(out.out, "pool"), "0");
        // With nw=1 the section wrappers are dropped and each entry is a plain key=value line. The
        // checks below include the line end, so a longer value beginning with the same characters
        // does not match.
        const auto probe = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                           "stream=codec_name,channels,bit_rate", "-of", "default=nw=1",
                                           project + "/" + c.file});
        const QString info = QString::fromUtf8(probe.out);
        EXPECT_TRUE(info.contains(QStringLiteral("codec_name=%1\n").arg(c.codec))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("channels=%1\n").arg(c.streamChannels))) << info.toStdString();
        const QRegularExpression rate(QStringLiteral("bit_rate=(\\d+)"));
        // A missing or non-numeric rate converts to 0 and so fails the comparison; the tolerance
        // is 1000 bits per second.
        EXPECT_NEAR(rate.match(info).captured(1).toDouble(), c.bitsPerSecond, 1000) << info.toStdString();
    }

    // A format the dialog does not list cannot be chosen in it.
    const QString project = dir.file("none");
    const auto out = run(rmtest::rmtool(), takeArgs(st, dir, project) << "--target" << "file" << "--file"
                                                                      << project + "/x" << "--format" << "Nirgends");
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_TRUE(out.err.contains("the take-file dialog offers no format \"Nirgends\"")) << out.err.constData();
    // Hidden files are listed too, so a partly written file under a dotted name would count if it
    // matched. A project directory that was never created also gives an empty list.
    EXPECT_TRUE(QDir(project).entryList({"x*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RmtoolTakeOfTones, LeftAndRightKeepTheirOwnToneInBothDialogs)
{
    struct Case {
        const char *target, *channels;
        double frequency;
    };
    // The two source channels carry different tones, so the frequency of the mono take tells which
    // channel it came from. Both targets are run because each has its own dialog.
    const Case cases[] = {
        {"pool", "left", 440}, {"pool", "right", 1000}, {"file", "left", 440}, {"file", "right", 1000}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.channels);
        const QString project = dir.file(QStringLiteral("c%1").arg(n++));
        QStringList args = takeArgs(st, dir, project) << "--target" << c.target << "--channels" << c.channels;
        // Only the file target is told a name; for the pool the name is taken from the printed
        // file field.
        if (QString(c.target) == "file")
            args << "--file" << project + "/take.wav";
        const auto out = run(rmtest::rmtool(), args);
        ASSERT_EQ(out.exitCode, 0) << out.err.constData() << out.out.constData();
        const QString path = project + "/" + takeField(out.out, "file");
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-c", path}).out).trimmed(), "1");
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-D", path}).out).trimmed(), "3.000000");
        // Two percent allows 440 Hz to be off by 8.8 and 1000 Hz by 20, far less than the distance
        // between the tones, so swapped channels fail.
        EXPECT_NEAR(roughFrequency(path), c.frequency, c.frequency * 0.02);
    }
}

TEST_F(RmtoolTakeOfTones, AnExistingFileIsAskedAboutAndOnlyOverwritingReplacesIt)
{
    const QString project = dir.file("p");
    const QString target = project + "/x.wav";
    // This list stays unchanged as the common base. Each later run appends to a copy, otherwise
    // the answer of one run would still be present in the next.
    const QStringList args = takeArgs(st, dir, project) << "--target" << "file" << "--file" << target;
    ASSERT_EQ(run(rmtest::rmtool(), args).exitCode, 0);
    // The bytes of the first, stereo take are the reference for the runs that must leave the file
    // alone.
    const QByteArray first = rmtest::readAll(target);
    ASSERT_FALSE(first.isEmpty());
    // The listing includes hidden files, so comparing it later also shows any temporary file left
    // in the project.
    const QStringList files = QDir(project).entryList(QDir::Files | QDir::Hidden);
    const QString question =
        QStringLiteral("question: Take speichern | Eine Datei \"%1\" existiert bereits.").arg(target);

    // Cancelled: the question is asked once, nothing is written or added.
    auto out = run(rmtest::rmtool(), QStringList(args) << "--channels" << "mono" << "--answer" << "Abbruch");
    ASSERT_EQ(out.exitCode, 0) << out.err.constData();
    // Comparing the whole filtered list checks the wording and also that the question came exactly
    // once. Cancelling counts as a normal end, with exit code and rc both 0.
    EXPECT_EQ(QString::fromUtf8(out.out).split('\n').filter("question:"), QStringList{question});
    EXPECT_EQ(takeField(out.out, "rc"), "0");
    EXPECT_EQ(takeField(out.out, "pool"), "0");
    EXPECT_EQ(rmtest::readAll(target), first);
    EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden), files);

    // Unanswered: the run fails quoting the question, and the file stays.
    out = run(rmtest::rmtool(), QStringList(args) << "--channels" << "mono");
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_TRUE(out.err.contains("unanswered question: \"Eine Datei")) << out.err.constData();
    EXPECT_EQ(rmtest::readAll(target), first);

    // The accelerator may be given; overwriting writes the new take in place of the old.
    out = run(rmtest::rmtool(), QStringList(args) << "--channels" << "mono" << "--answer" << "&Überschreiben");
    ASSERT_EQ(out.exitCode, 0) << out.err.constData();
    EXPECT_EQ(takeField(out.out, "rc"), "0");
    // The first take was stereo and this run asks for mono, so one channel proves that the new
    // take replaced the old one.
    EXPECT_EQ(QString::fromUtf8(run("soxi", {"-c", target}).out).trimmed(), "1");
    EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden), files);
}

// The test plug-in "gain" of the rmtool under test's own build (a sanitized library does
// not load into a Release program), or empty when that build made none.
QString gainPlugin()
{
    // The path is built from the directory of the rmtool binary, so the plug-in belongs to the
    // same build as the program that loads it.
    const QString path = QFileInfo(rmtest::rmtool()).absolutePath() + "/vsttest/rmvst_gain.so";
    return QFileInfo::exists(path) ? path : QString();
}

// The test plug-in "gain" in a plug-in folder of its own, a catalogue of its own.
class PluginEnvironment {
public:
    // The old values are saved in the initializer list, before the body overwrites them. The
    // separate flags are needed because qgetenv returns an empty array both for an unset and for
    // an empty variable. The directory passed in must outlive this object, since the variables
    // point into it.
    explicit PluginEnvironment(rmtest::TempDir &dir)
        : _oldPath(qgetenv("VST_PATH")), _oldConfig(qgetenv("XDG_CONFIG_HOME")),
          _hadPath(qEnvironmentVariableIsSet("VST_PATH")), _hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(dir.file("vst"));
        QDir().mkpath(dir.file("config"));
        // QFile::copy does not overwrite and returns false when the source is absent, so ok tells
        // the test whether the plug-in is really in place.
        ok = QFile::copy(gainPlugin(), dir.file("vst/gain.so"));
        qputenv("VST_PATH", dir.file("vst").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
    }
    // The environment belongs to the whole test process; left as it is, later tests would look for
    // plug-ins and settings in a directory that is gone.
    ~PluginEnvironment()
    {
        restore("VST_PATH", _hadPath, _oldPath);
        restore("XDG_CONFIG_HOME", _hadConfig, _oldConfig);
    }
    bool ok = false;

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QByteArray _oldPath, _oldConfig;
    bool _hadPath, _hadConfig;
};

// Writes a stack with one active effect, the gain plug-in. It returns false if the file cannot be
// opened or nothing is written, and the file is closed when f goes out of scope.
bool writeStack(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CutterFX><uid>1:0:0:1</uid><FX><uid>1:0:0:2</uid>"
                      "<Name>Pegel</Name><Effect>gain</Effect><bypass>false</bypass></FX></CutterFX>\n")
                  > 0;
}

TEST_F(RmtoolTakeOfTones, TheCuttersEffectStackIsRenderedAndTheRealTimeModeComesBack)
{
    if (gainPlugin().isEmpty())
        GTEST_SKIP() << "the build of " << rmtest::rmtool().toStdString() << " has no test plug-ins";
    PluginEnvironment plugins(dir);
    ASSERT_TRUE(plugins.ok);
    // The tones are steady, so the peak of the whole source also holds for the selected three
    // seconds and can be compared with the take.
    const double sourcePeak = maxAmplitude(st);
    struct Case {
        QStringList options;
        QString engine, fxmode;
        bool effected; // the plug-in's gain is in the take
    };
    // The mode appears twice in fxmode, before and after the render, and must be the same both
    // times. With no effects and no new duration the plain engine is used; the last row combines
    // the stack with a shorter duration.
    const Case cases[] = {
        {{"--fx", "2"}, "fx", "2 2", true},
        {{"--fx", "3"}, "fx", "3 3", true},
        {{"--fx", "none"}, "plain", "2 2", false},
        {{"--fx", "2", "--target", "file", "--file", "take.wav"}, "fx", "2 2", true},
        {{"--fx", "none", "--target", "file", "--file", "take.wav"}, "plain", "2 2", false},
        {{"--fx", "2", "--duration", "0:01.500"}, "fx", "2 2", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString project = dir.file(QStringLiteral("f%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(project));
        // Both stacks must be in the project before rmtool starts, because the effects are offered
        // only when the cutter has a stack, as the bare project below shows.
        ASSERT_TRUE(writeStack(project + "/Cutter1FX.xml"));
        ASSERT_TRUE(writeStack(project + "/Cutter2FX.xml"));
        QStringList options = c.options;
        // The table holds a bare file name because the project directory is known only inside the
        // loop; here it becomes a path within this case's project. Rows without --file give index
        // -1 and stay as they are.
        if (const int f = options.indexOf("--file"); f >= 0)
            options[f + 1] = project + "/" + options[f + 1];
        const auto out = run(rmtest::rmtool(), takeArgs(st, dir, project) << options);
        ASSERT_EQ(out.exitCode, 0) << out.err.constData() << out.out.constData();
        EXPECT_FALSE(out.out.contains("warning:")) << out.out.constData();
        EXPECT_EQ(takeField(out.out, "rc"), "0");
        EXPECT_EQ(takeField(out.out, "engine"), c.engine);
        EXPECT_EQ(takeField(out.out, "fxmode"), c.fxmode) << "the real-time effects are back as they were";
        const QString path = project + "/" + takeField(out.out, "file");
        const double peak = maxAmplitude(path);
        // The effected take must be at least a tenth quieter than the source, while a plain one
        // must keep the peak to within 0.001.
        if (c.effected)
            EXPECT_LT(peak, sourcePeak * 0.9) << "the stack's gain is rendered";
        else
            EXPECT_NEAR(peak, sourcePeak, 0.001);
    }

    // Without the cutter's stack the take dialog offers no effects: asking for them fails.
    const QString bare = dir.file("bare");
    // No stack was written into this project. The run must fail and still report that nothing was
    // added to the pool.
    const auto out = run(rmtest::rmtool(), takeArgs(st, dir, bare) << "--fx" << "2");
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_TRUE(out.err.contains("offers no \"Effekte einrechnen\"")) << out.err.constData();
    EXPECT_EQ(takeField(out.out, "pool"), "0");
}

TEST(RmtoolTake, BadArgumentsFailWithOneLine)
{
    struct Bad {
        QStringList args;
        const char *says;
    };
    // Each row breaks one rule and names the start of the message expected for it. The sources
    // named here are not created by the test, so the complaint has to be about the arguments.
    const Bad bad[] = {
        {{"take"}, "usage:"},
        {{"take", "a.wav", "o.xml"}, "usage:"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--target", "nowhere"}, "--target takes"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--channels", "both"}, "--channels takes"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--sel", "1"}, "--sel needs"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--fx", "1"}, "--fx 1 is the master stack"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--fx", "all"}, "--fx takes"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--target", "file"}, "--target file needs --file"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--answer"}, "--answer needs"},
    };
    for (const Bad &b : bad) {
        const auto out = run(rmtest::rmtool(), b.args);
        EXPECT_EQ(out.exitCode, 1) << b.says;
        // Only lines with the program's prefix are counted, and there must be exactly one, which
        // also makes the at(0) below valid.
        const QStringList lines = QString::fromUtf8(out.err).split('\n').filter("rmtool take:");
        ASSERT_EQ(lines.size(), 1) << b.says << ": " << out.err.constData();
        EXPECT_TRUE(lines.at(0).contains(b.says)) << lines.at(0).toStdString();
    }
}

// A take into the pool of a project on a disk with no byte left ends before the render, and
// says why in words.
TEST(RmtoolTake, OnADiskWithNoRoomLeftTheTakeSaysWhy)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    rmtest::TempDir dir;
    const QString st = dir.file("st.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", st, "synth", "4", "sine", "440"}).exitCode, 0);
    rmtest::SmallDisk disk(512);
    // Whether a file system can be mounted depends on the machine, so the test is skipped rather
    // than failed where it cannot.
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    // The disk is filled before rmtool starts. Only the project lies on it; the source and out.xml
    // are in the ordinary temporary directory, so the lack of room concerns the project alone.
    disk.fill(0);
    const auto out = run(rmtest::rmtool(), {"take", st, dir.file("out.xml"), "--project", disk.file("p"), "--sel", "0",
                                            "96000", "--target", "pool"});
    EXPECT_NE(out.exitCode, 0);
    // The two streams are joined because the test asks only that the reason is given, not on which
    // stream.
    const QString said = QString::fromUtf8(out.out + out.err);
    EXPECT_TRUE(said.contains(QString::fromUtf8("Kein Platz mehr auf dem Datenträger"))) << said.toStdString();
}

} // namespace
