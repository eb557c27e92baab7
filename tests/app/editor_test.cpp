// The editor program itself, started as a user would: offscreen, in folders of its own.

#include "TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A user of their own: configuration, data, runtime folder and an empty plug-in folder.
class Editor : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the folders made here and the
    // environment set here start afresh every time. The environment takes effect in start(), which
    // hands env to the child process; a test that changes env must do so before it calls start()
    // or run().
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, and gtest then skips the test body, so no
        // editor is started with half of its folders missing.
        for (const char *sub : {"config", "data", "run", "vst", "share"})
            ASSERT_TRUE(QDir().mkpath(home.file(sub)));
        // The XDG rules want a runtime folder that its owner alone can enter, and Qt checks the
        // permissions of this folder. mkpath follows the umask, which usually leaves it open to
        // others.
        QFile::setPermissions(home.file("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The system's variables come first so that PATH and the library paths survive; the
        // inserts below then replace single entries.
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.file("config"));
        env.insert("XDG_DATA_HOME", home.file("data"));
        env.insert("XDG_RUNTIME_DIR", home.file("run"));
        env.insert("XDG_DATA_DIRS", home.file("share"));
        // An empty folder keeps the plug-ins installed on the machine out of the run. The crash
        // test puts its own libraries here before it starts the editor.
        env.insert("VST_PATH", home.file("vst"));
        // LC_ALL outranks LANG and the other LC_ variables, so the umlauts in the tests' paths are
        // read as UTF-8 whatever the machine is set to.
        env.insert("LC_ALL", "C.UTF-8");
        // Leaks are looked for in the tests that build the same objects in-process.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }

    QString program() const { return rmtest::binDir() + "/reelmonarch"; }

    // Starts exe, or the built editor when exe is empty, and returns without waiting for its end.
    // The caller owns the process. A failed start is reported by EXPECT, since ASSERT cannot be
    // used in a function that returns a value; the returned pointer is not null even then.
    std::unique_ptr<QProcess> start(const QStringList &args, const QString &exe = QString())
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(exe.isEmpty() ? program() : exe, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    struct Result {
        // The value stays -1 after a timeout and is also used for a crash, so neither can pass for
        // one of the exit codes 0, 1 and 2 that the tests expect.
        int code = -1;
        QString out;
        QString err;
    };

    // Runs the editor to its end and collects both output streams. waitForFinished keeps reading
    // the pipes while it waits, so a long dump cannot block the child on a full pipe.
    Result run(const QStringList &args, int timeoutMs = 60000, const QString &exe = QString())
    {
        auto p = start(args, exe);
        Result r;
        if (!p->waitForFinished(timeoutMs)) {
            // The second wait collects the killed process before its QProcess object is destroyed.
            // The test goes on after the failure with code -1 and empty output.
            p->kill();
            p->waitForFinished();
            ADD_FAILURE() << "the editor did not end: " << qPrintable(args.join(' '));
            return r;
        }
        // exitCode() has a meaning after a normal exit only, so a crash is turned into -1 here.
        r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        return r;
    }

    // Polls about every 50 ms and returns true as soon as the condition holds. The condition is
    // tested before the clock, so it is tried at least once even with ms at 0. The time is a lower
    // bound for giving up: a slow condition can run past it.
    static bool waitFor(const std::function<bool()> &condition, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // The root of the paths a test hands out; settings, lock socket and plug-in catalogue
    // therefore cannot leak from one test into the next.
    rmtest::TempDir home;
    QProcessEnvironment env;
};

// The window maximised on a small and at a large scale on a wide screen: every part a user
// looks for lies on the screen, the tool bars with the clock, the pool, the status bar with
// the version (a minimum width of 1,096 pixels left them off a 1024 pixel screen).
TEST_F(Editor, AMaximisedWindowShowsAllItsPartsOnItsScreen)
{
    struct Case {
        int width, height;
        // Step 2 gives 150 %, so the 1920x1080 screen has the room of 1280x720 unscaled pixels,
        // and step 0 leaves 1024x768 as it is.
        int scaleStep; // "Skalierung": 100 % + 25 % a step
    };
    // Both cases run in the same home folder, so the screen file and the settings folder carry the
    // width in their names.
    for (const Case c : {Case{1024, 768, 0}, Case{1920, 1080, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at step %3").arg(c.width).arg(c.height).arg(c.scaleStep).toStdString());
        // Qt's offscreen platform takes its screens from a JSON file named in the platform string.
        // A logical DPI of 96 is the usual 100 %, which leaves the scale step as the one source of
        // scaling.
        const QString screen = home.file(QStringLiteral("screen %1.json").arg(c.width));
        ASSERT_TRUE(rmtest::writeAll(screen, QStringLiteral("{ \"screens\": [ { \"name\": \"s\", \"x\": 0, \"y\": 0, "
                                                            "\"width\": %1, \"height\": %2, \"logicalDpi\": 96 } ] }")
                                                 .arg(c.width)
                                                 .arg(c.height)
                                                 .toUtf8()));
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
        // A first start writes the settings; the user then maximised the window.
        const QString settings = home.file(QStringLiteral("Einstellungen %1/s.pjxset").arg(c.width));
        // This run is needed for its settings file: the replacements below change elements that
        // are already there and do nothing if one is absent.
        ASSERT_EQ(run({"-locale", "de", "-Settings", settings, "-HideNewProjectDialog", "--quit-after-load"}).code, 0);
        QString text = QString::fromUtf8(rmtest::readAll(settings));
        text.replace(QRegularExpression("<windowMaximized>[^<]*</windowMaximized>"), "<windowMaximized>true</windowMaximized>");
        text.replace(QRegularExpression("<appScaleMode>[^<]*</appScaleMode>"),
                     QStringLiteral("<appScaleMode>%1</appScaleMode>").arg(c.scaleStep));
        ASSERT_TRUE(rmtest::writeAll(settings, text.toUtf8()));

        const Result r = run({"-locale", "de", "-Settings", settings, "-HideNewProjectDialog", "--dump-ui"});
        // env is a member that later starts read, so the plain platform is put back before the
        // assertion below can leave the test.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        QRect area, window;
        std::vector<std::pair<QString, QRect>> parts;
        // Reads "x y width height". Text with another number of words gives a null rectangle,
        // which then fails the comparison or containment check instead of passing unnoticed.
        const auto rectOf = [](const QString &text) {
            const QStringList v = text.split(' ');
            return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
        };
        for (const QString &line : r.out.split('\n')) {
            // value() returns an empty string for a field that is not there, so blank and short
            // lines fall through the comparisons without an index error.
            const QStringList f = line.split('\t');
            if (f.value(0) == "screen")
                area = rectOf(f.value(1));
            else if (f.value(0) == "window") {
                window = rectOf(f.value(1));
                EXPECT_EQ(f.value(2), "maximized 1");
                // (its parts have the room they need: nothing squeezed or cut off)
                const QStringList least = f.value(3).split(' ');
                // The second word of this field is the least width the window needs. Together with
                // the check against the screen below, the window's width must lie between that and
                // the screen's width.
                EXPECT_GE(window.width(), least.value(1).toInt()) << qPrintable(line);
            } else if (f.value(0) == "place" && f.value(3) == "1")
                parts.emplace_back(f.value(1), rectOf(f.value(2)));
        }
        // Shows that the screen file was really used. Otherwise the checks that follow would
        // measure the platform's default screen.
        ASSERT_EQ(area, QRect(0, 0, c.width, c.height));
        EXPECT_LE(window.width(), area.width());
        QStringList names;
        for (const auto &[name, rect] : parts) {
            names << name;
            EXPECT_TRUE(area.contains(rect)) << qPrintable(name) << " at " << rect.x() << "," << rect.y() << " "
                                             << rect.width() << "x" << rect.height();
        }
        // The tool bars are listed by their translated titles, which is why the runs above fix the
        // locale to German.
        for (const char *wanted : {"toolbar:Uhrzeit", "toolbar:Projekt", "pool", "status:versionLabel"})
            EXPECT_TRUE(names.contains(QLatin1String(wanted))) << wanted << " not shown: " << qPrintable(names.join(", "));
    }
}

// "reelmonarch --help" lists the options and ends: no window, no settings file, no project
// folder named "--help".
TEST_F(Editor, HelpPrintsTheOptionsAndStartsNothing)
{
    // Each spelling gets a settings path of its own, so a file left by the first run could not be
    // mistaken for one written by the second.
    for (const char *ask : {"--help", "-h"}) {
        SCOPED_TRACE(ask);
        const QString settings = home.file(QStringLiteral("Einstellungen %1/neu.pjxset").arg(QLatin1String(ask)));
        const Result r = run({"-Settings", settings, QString::fromLatin1(ask)});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.out.startsWith("Usage: reelmonarch ")) << qPrintable(r.out);
        // An option must stand at the start of a line after two spaces and be followed by a space
        // or comma. Thus the line for "-SettingsPath" does not satisfy the search for "-Settings".
        for (const char *option : {"-Log", "-Single", "-locale", "-Trace", "-Settings", "-SettingsPath",
                                   "-ShowNewProjectDialog", "-HideNewProjectDialog", "-scale", "--help"})
            EXPECT_TRUE(r.out.contains(QRegularExpression(
                QStringLiteral("^  %1[ ,]").arg(QRegularExpression::escape(QLatin1String(option))),
                QRegularExpression::MultilineOption)))
                << option;
        // A normal run writes a missing settings file at exit, so its absence shows that the
        // program ended before that stage.
        EXPECT_FALSE(QFileInfo::exists(settings)) << "the program started";
        EXPECT_FALSE(r.out.contains("load: ")) << "a project was opened";
    }
}

TEST_F(Editor, ScreenshotOfTheGermanMainWindow)
{
    const QString png = home.file("Fenster mit Ümlaut.png");
    // The folder is not created here, and its name holds an umlaut, so the editor has to make it
    // itself and get the encoding right.
    const QString settings = home.file("Einstellungen Ä/neu.pjxset");
    const Result r = run({"-locale", "de", "-Settings", settings, "--screenshot", png});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 600);
    EXPECT_GE(img.height(), 400);
    EXPECT_TRUE(QFileInfo::exists(settings)) << "a missing settings file is written at exit";
}

// A project with an arrangement opens in the arranger's time line: black track bands, grey
// clip bodies with yellow waveforms. The picture is kept beside the test results.
TEST_F(Editor, ScreenshotShowsTheArrangementOfTheProject)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    for (const char *name : {"a.wav", "b.wav"})
        ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", home.file(name), "synth", "6", "sine", "440",
                                      "vol", "0.7"})
                      .exitCode,
                  0);
    const QString project = home.file("Projekt");
    const auto made = rmtest::run(rmtest::rmtool(), {"project", "new", project, "--tracks", "3", "--audio",
                                                     home.file("a.wav"), home.file("b.wav")});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const QString png = home.file("arr.png");
    const Result r = run({"-Settings", home.file("s.pjxset"), project, "--screenshot", png, "--dump-ui"}, 120000);
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    // The result of save() is ignored on purpose of the check: a missing Testing folder does not
    // fail the test.
    img.save(rmtest::binDir() + "/../Testing/arranger-window.png");
    // The clip pool takes the right of the window; the arranger's share is left of it.
    int width = img.width();
    // Field 3 of a widget line is its left edge. Taking the smaller value cuts the counted area
    // off where the pool begins; without such a line the full width is counted.
    for (const QString &line : r.out.split('\n'))
        if (line.startsWith("widget\tClipboardFrame\t"))
            width = std::min(width, line.section('\t', 3, 3).toInt());
    int black = 0, grey = 0, yellow = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < width; ++x) {
            // The mask drops the alpha byte, so the colours compare by red, green and blue alone.
            const QRgb c = img.pixel(x, y) & 0xffffff;
            black += c == 0x000000 ? 1 : 0;
            // The match is exact, so pixels blended at an edge do not count; the limits below are
            // minimums for that reason.
            grey += c == (QColor(Qt::gray).rgb() & 0xffffff) ? 1 : 0;
            yellow += c == 0xffff00 ? 1 : 0;
        }
    // The clipboard takes the right of the window, the cutters the lower part of the rest.
    EXPECT_GT(black, width * img.height() / 5) << "the track bands";
    EXPECT_GT(grey, 200) << "the clip bodies";
    EXPECT_GT(yellow, 2000) << "the waveforms";
}

// The box fills the window: the dump names its widgets and the arranger's views, and the
// picture shows each clip where those lines place it.
TEST_F(Editor, DumpAndScreenshotShowTheBoxWithEveryClipInPlace)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString tone = home.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "10", "sine", "440", "vol",
                                  "0.5"})
                  .exitCode,
              0);
    const QString project = home.file("P");
    const auto made =
        rmtest::run(rmtest::rmtool(), {"project", "new", project, "--tracks", "4", "--clips", "3", "--audio", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const QString png = home.file("box.png");
    const Result r = run({"-Settings", home.file("s.pjxset"), "-HideNewProjectDialog", project, "--dump-ui",
                          "--screenshot", png},
                         120000);
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    QStringList tracksLine, arranger;
    for (const QString &line : r.out.split('\n')) {
        const QStringList f = line.split('\t');
        // The size is tested before the fields are indexed, as operator[] on a short list would be
        // out of range.
        if (f.size() == 9 && f[0] == "widget" && f[1] == "tracks")
            tracksLine = f;
        if (f.value(0) == "arranger:")
            arranger = f;
    }
    for (const char *name : {"TotalTimeDisplay", "clipEditor1", "clipEditor2", "clipBoard", "marginButton"})
        EXPECT_TRUE(r.out.contains(QString("widget\t%1\t").arg(name))) << name;
    // The form's start text until the box timer's first tick, then silence's.
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("\t-96dB\n")) || r.out.contains(QString::fromUtf8("\t-192dB\n")))
        << "the margin button's text";
    // These two assertions guard the fixed indexes used from here on.
    ASSERT_EQ(tracksLine.size(), 9) << qPrintable(r.out);
    ASSERT_EQ(arranger.size(), 7) << qPrintable(r.out);
    EXPECT_EQ(arranger[1], "tracks 4");
    // 2880000 samples are 60 seconds at 48000 a second, while three clips of 10 seconds fill the
    // first 30.
    EXPECT_EQ(arranger[4], "doclength 2880000") << "30 s of content give one minute";
    const QStringList time = arranger[2].split(' '), track = arranger[3].split(' ');
    // S is the sample position at the left edge of the view and L the number of samples across its
    // width.
    const double S = time[1].toDouble(), L = time[2].toDouble();
    const int X = tracksLine[3].toInt(), Y = tracksLine[4].toInt(), W = tracksLine[5].toInt();
    const int th = arranger[5].section(' ', 1).toInt();
    ASSERT_GE(th, 26);
    // The figure counts thousandths of a track, so 2000 means that track 2 is the topmost.
    const int firstTrack = track[1].toInt() / 1000;
    // The division drops a track that is cut off at the bottom: 250 pixels at 60 a track give 4.
    const int shownTracks = tracksLine[6].toInt() / th;
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    // Maps a sample position to a pixel column of the picture. With S 0, L 2880000 and W 1200,
    // five seconds (240000 samples) lie 100 pixels right of X.
    const auto xAt = [&](double pos) { return X + int((pos - S) * W / L); };
    int checked = 0;
    for (int t = firstTrack; t < std::min(4, firstTrack + shownTracks); ++t) {
        // The row lies at 80 % of the track's height, 20 pixels below its top when a track is 26
        // high.
        const int y = Y + (t - firstTrack) * th + th * 8 / 10;
        // 45 seconds is past the last clip but within the one-minute document, so this pixel gives
        // the colour of an empty track.
        const QColor background = img.pixelColor(xAt(45 * 48000.0), y);
        const QColor first = img.pixelColor(xAt(5 * 48000.0), y);
        for (int k = 0; k < 3; ++k) {
            // The columns are the middles of the clips at 5, 15 and 25 seconds. Equal colours
            // there, different from the empty track's, show that no clip is missing or misplaced
            // by half its length.
            const QColor c = img.pixelColor(xAt((10 * k + 5) * 48000.0), y);
            EXPECT_EQ(c, first) << "track " << t << " clip " << k;
            EXPECT_NE(c, background) << "track " << t << " clip " << k;
            ++checked;
        }
    }
    EXPECT_GE(checked, 3) << "at least one whole track in view";
}

TEST_F(Editor, ScreenshotThatCannotBeWrittenEndsWithTwo)
{
    // Folders cannot be created under /proc, not even by root, so the write fails on whatever
    // account runs the test.
    const Result r = run({"--screenshot", "/proc/no/such/w.png"});
    // The code differs from the 1 with which the editor refuses to start, so a caller can tell the
    // two apart.
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("/proc/no/such/w.png")) << qPrintable(r.err);
}

TEST_F(Editor, DumpFollowsTheLanguage)
{
    // Separate settings files keep what the first run saves away from the second.
    const Result de = run({"-locale", "de", "-Settings", home.file("de.pjxset"), "--dump-ui"});
    const Result en = run({"-locale", "en", "-Settings", home.file("en.pjxset"), "--dump-ui"});
    ASSERT_EQ(de.code, 0) << qPrintable(de.err);
    ASSERT_EQ(en.code, 0) << qPrintable(en.err);
    EXPECT_TRUE(de.out.contains("action\tfileNewAction\tNeues Projekt\t&Neu\tCtrl+N\t0\tfilenew\n")) << qPrintable(de.out);
    EXPECT_TRUE(de.out.contains("menu\t1\t&Projekt\t"));
    EXPECT_TRUE(de.out.contains("toolbar\t10\tUhrzeit\t"));
    EXPECT_TRUE(en.out.contains("menu\t1\t&Project\t")) << qPrintable(en.out);
    EXPECT_TRUE(en.out.contains("toolbar\t10\tClock\t"));
    EXPECT_NE(de.out, en.out);
    // The search needs a line break before the word, so an action on the very first line is added
    // by hand. The total has to be changed along with the editor's set of actions.
    EXPECT_EQ(de.out.count("\naction\t") + (de.out.startsWith("action\t") ? 1 : 0), 43);
}

TEST_F(Editor, BadStartupValuesAreSurvived)
{
    // "nan" and "inf" are accepted by common number parsers, so a test for failed conversion alone
    // would let them through as a scale.
    for (const QStringList &args : {QStringList{"-Log", home.file("fehlt/ordner/rm.log")}, QStringList{"-scale", "0"},
                                    QStringList{"-scale", "-2"}, QStringList{"-scale", "nan"}, QStringList{"-scale", "inf"},
                                    QStringList{"-SettingsPath", "/proc/rm-settings"}}) {
        const Result r = run(args + QStringList{"--quit-after-load"});
        EXPECT_EQ(r.code, 0) << qPrintable(args.join(' ')) << qPrintable(r.err);
    }
    // The missing log folder must not be created by the run either.
    EXPECT_FALSE(QFileInfo::exists(home.file("fehlt")));
}

TEST_F(Editor, LogRecordsTheStartAndTheSettingsFile)
{
    const QString settings = home.file("s.pjxset");
    // The file holds a single setting with a recognisable value; finding it in the log below shows
    // that the log repeats the file's content.
    ASSERT_TRUE(rmtest::writeAll(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MTSettings>\n<timermsec>55</timermsec>\n</MTSettings>\n"));
    const QString log = home.file("rm.log");
    const Result r = run({"-Log", log, "-Settings", settings, "--quit-after-load"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QString text = QString::fromUtf8(rmtest::readAll(log));
    EXPECT_TRUE(text.contains("Startup arguments: ")) << qPrintable(text);
    EXPECT_TRUE(text.contains(": START Settingfile: " + settings));
    EXPECT_TRUE(text.contains("<timermsec>55</timermsec>"));
    EXPECT_TRUE(text.contains("Settingfile END"));
}

TEST_F(Editor, WithoutTheWavPluginTheEditorRefusesToStart)
{
    // The program gets a folder of its own with copies of the plug-ins except wavefile.so, so the
    // build folder stays untouched for tests running beside this one.
    const QString bin = home.file("prog");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(program(), bin + "/reelmonarch"));
    QFile::setPermissions(bin + "/reelmonarch", QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    for (const QString &name : QDir(rmtest::binDir()).entryList({"*.so"}, QDir::Files))
        if (name != "wavefile.so")
            ASSERT_TRUE(QFile::copy(rmtest::binDir() + "/" + name, bin + "/" + name));
    // A text file in the place of a plug-in is no plug-in.
    ASSERT_TRUE(rmtest::writeAll(bin + "/tdxfile.so", "kein Plug-in\n"));
    const Result r = run({"--quit-after-load"}, 60000, bin + "/reelmonarch");
    EXPECT_EQ(r.code, 1);
    // The streams are joined because the test does not care on which of them the message appears.
    EXPECT_TRUE((r.out + r.err).contains("Der Wav-Codec konnte nicht geladen werden. Bitte installieren Sie neu."))
        << qPrintable(r.err);
}

TEST_F(Editor, OldExportsOfTheJobFileAreDeleted)
{
    const QString exportDir = home.file("export Ü/");
    ASSERT_TRUE(QDir().mkpath(exportDir));
    const QString old = exportDir + "VEVURE_1.wav";
    const QString fresh = exportDir + "VEVURE_2.wav";
    ASSERT_TRUE(rmtest::writeAll(old, "alt"));
    ASSERT_TRUE(rmtest::writeAll(fresh, "neu"));
    // touch moves both the access and the modification time back, so the two exports differ in age
    // whichever time is looked at.
    ASSERT_EQ(rmtest::run("touch", {"-a", "-m", "-d", "3 days ago", old}).exitCode, 0);
    const QString settings = home.file("s.pjxset");
    ASSERT_TRUE(rmtest::writeAll(settings, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MTSettings>\n<ExportDir>" + exportDir +
                                            "</ExportDir>\n</MTSettings>\n")
                                               .toUtf8()));
    // This folder lies under the XDG_DATA_HOME set in SetUp. The job file lists one path a line
    // and must be in place before the editor starts.
    const QString jobDir = home.file("data/reelMonarch");
    ASSERT_TRUE(QDir().mkpath(jobDir));
    ASSERT_TRUE(rmtest::writeAll(jobDir + "/jobfile", (old + "\n" + fresh + "\n").toUtf8()));

    const Result r = run({"-Settings", settings, "--quit-after-load"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    const QString job = QString::fromUtf8(rmtest::readAll(jobDir + "/jobfile"));
    // The entry has to go together with its file, while the younger export keeps both.
    EXPECT_FALSE(job.contains("VEVURE_1")) << qPrintable(job);
    EXPECT_TRUE(job.contains("VEVURE_2")) << qPrintable(job);
}

TEST_F(Editor, FirstStartSurvivesAPluginThatCrashesWhileItLoads)
{
    // A plug-in folder with one library whose entry point segfaults beside a good one.
    for (const char *variant : {"segv", "gain"})
        ASSERT_TRUE(QFile::copy(rmtest::binDir() + "/vsttest/rmvst_" + variant + ".so",
                                home.file(QString("vst/%1.so").arg(variant))));
    const Result r = run({"--quit-after-load"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    // The catalogue is searched for by name, so the test does not depend on the subfolder the
    // editor picks below its configuration folder.
    QDirIterator it(home.file("config"), {"plugins.cache"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext()) << "the catalogue was written";
    const QString cache = QString::fromUtf8(rmtest::readAll(it.next()));
    // The library that crashed is listed too, beside the good one, and -1 stands among the channel
    // counts where a usable plug-in has a real number.
    EXPECT_TRUE(cache.contains("<name>segv</name>")) << qPrintable(cache);
    EXPECT_TRUE(cache.contains("<channels>-1</channels>")) << qPrintable(cache);
    EXPECT_TRUE(cache.contains("<name>gain</name>")) << qPrintable(cache);
    EXPECT_TRUE(cache.contains("<channels>2</channels>")) << qPrintable(cache);

    // The second start takes the catalogue as it is.
    EXPECT_EQ(run({"--quit-after-load"}).code, 0);
}

TEST_F(Editor, MissingJobFileAndRuntimeFolderAreNoProblem)
{
    // Takes back what SetUp inserted; -Single then has to find another place for its lock.
    env.remove("XDG_RUNTIME_DIR");
    // Without a runtime folder the fallback lies under the temporary folder; a private one
    // keeps another editor of this user (a parallel test, a developer's own) out of the way.
    ASSERT_TRUE(QDir().mkpath(home.file("tmp")));
    env.insert("TMPDIR", home.file("tmp"));
    const Result r = run({"-Single", "--quit-after-load"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
}

// ---- one running instance --------------------------------------------------------------

class SingleEditor : public Editor {
protected:
    // This file appears once an instance started with -Single listens, so the tests use its
    // existence as the signal to go on.
    QString socket() const { return home.file("run/reelMonarch.single"); }

    // Returns when the first instance's socket is there, or after 30 seconds with a failure noted.
    // The editor ends itself after 60 seconds, so one left behind does not stay for good.
    std::unique_ptr<QProcess> startFirst(const QString &log)
    {
        auto first = start({"-Single", "-Log", log, "--quit-after-ms", "60000"});
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(socket()); }, 30000)) << "the first instance listens";
        return first;
    }

    // Also serves the test that halts the process: SIGCONT wakes it and does nothing to one that
    // is running. The wait then collects it, so it is gone before the home folder is removed.
    static void stop(QProcess &p)
    {
        ::kill(pid_t(p.processId()), SIGCONT);
        p.kill();
        p.waitForFinished(10000);
    }
};

TEST_F(SingleEditor, SecondStartAsksTheFirstAndEnds)
{
    const QString log = home.file("first.log");
    auto first = startFirst(log);
    // Ends with 1 because the first instance holds the lock; the same arguments give 0 further
    // down once that instance is dead.
    const Result second = run({"-Single", "--quit-after-load"});
    EXPECT_EQ(second.code, 1);
    // The first listens from early in its start and answers once its start is done: opening
    // its sound devices (PortAudio asks JACK) took a busy machine longer than the ten seconds
    // this waited (its log ended before them).
    EXPECT_TRUE(waitFor([&] { return rmtest::readAll(log).contains("single instance: activation request"); }, 45000))
        << rmtest::readAll(log).constData();
    EXPECT_EQ(first->state(), QProcess::Running);

    // A lock whose process was killed is stale: the next start takes it over.
    ::kill(pid_t(first->processId()), SIGKILL);
    // SIGKILL leaves the editor no chance to remove its socket. Until this wait collects it, the
    // dead process still has its process number and could look alive to the next start.
    first->waitForFinished(10000);
    const Result third = run({"-Single", "--quit-after-load"});
    EXPECT_EQ(third.code, 0) << qPrintable(third.err);
}

TEST_F(SingleEditor, StoppedFirstInstanceStillKeepsTheSecondOut)
{
    auto first = startFirst(home.file("first.log"));
    // A halted process keeps its socket open but cannot answer, so the second start has to reach
    // its decision without a reply.
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    QElapsedTimer t;
    t.start();
    const Result second = run({"-Single", "--quit-after-load"}, 30000);
    EXPECT_EQ(second.code, 1);
    // The limit is tighter than the 30 seconds given to run(), so a start that ends but waits too
    // long for the reply fails as well.
    EXPECT_LT(t.elapsed(), 20000);
    stop(*first);
}

TEST_F(SingleEditor, WithoutSingleBothRun)
{
    auto first = startFirst(home.file("first.log"));
    // The first instance holds the lock here as well, but without -Single the second start is not
    // bound by it and ends with 0 instead of 1.
    const Result second = run({"--quit-after-load"});
    EXPECT_EQ(second.code, 0) << qPrintable(second.err);
    stop(*first);
}

} // namespace
