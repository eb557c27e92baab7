/*
 * Carries the editor from its command line to the event loop and back to an exit code. runEditor
 * first lets prepareEditorStart settle what must stand before the application object, then creates
 * that object and has startEditor fill an EditorStart, which owns the main window, the splash and
 * the single-instance lock. Once the event loop runs, runProgramOptions does the dump, screenshot,
 * key tables and timed quit that the arguments ask for. Teardown runs backwards: the EditorStart
 * goes before the application object, because its windows need one.
 */
#include "app/shell/start/AppEntry.h"
#include "app/engine/ProjectEngine.h"

#include "VST/FXCommands.h"
#include "VST/vnVSTHost.h"
#include "app/shell/MT.h"
#include "app/shell/window/MTFaderStart.h"
#include "app/shell/window/MTApplication.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/project/SettingsFiles.h"
#include "app/shell/start/SingleInstance.h"
#include "app/shell/start/SplashProgressCallBack.h"
#include "app/shell/start/StartupArgs.h"
#include "app/shell/start/Translations.h"
#include "app/shell/start/KeyTables.h"
#include "recording/RecordDialog.h"
#include "app/shell/start/UiDump.h"
#include "gui/view/RepaintScheduler.h"
#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/gui/MimeSourceFactory.h"
#include "gui/view/RepaintScheduler.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSocketNotifier>
#include <QSplashScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Also handed to setProductFolderName, so a change here reaches further than the version text.
const char *const kProductName = "reelMonarch";
const char *const kVersion = "1.45";
const char *const kBuild = "2223";
const char *const kBuildDate = "Jul 13 2019";

void logStartup(int argc, char **argv, const QString &settingsFile)
{
    if (logPath().isEmpty())
        return;
    logMessage("Startup arguments: %s", argc > 0 ? argv[0] : "");
    for (int i = 1; i < argc; ++i)
        logMessage("                   %s", argv[i]);
    logMessage("START Settingfile: %s", qPrintable(settingsFile));
    QFile settings(settingsFile);
    QFile log(logPath());
    // Copies the settings file byte for byte between the START and END lines. With an empty or
    // unreadable path both lines still appear, with nothing between them.
    if (!settingsFile.isEmpty() && settings.open(QIODevice::ReadOnly) && log.open(QIODevice::Append))
        log.write(settings.readAll());
    // Closing flushes the buffered copy, so it is in the file before the END line is logged.
    log.close();
    logMessage("Settingfile END");
}

void registerStartupSteps()
{
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    addFXCommandsStartupHook();
    // The same plain crossfade that MT::loadDefaultXFade falls back to without a template; keep
    // the two alike.
    Globals::CmdCfg().setDefaultRegionXFade(XFadeSettings{128, 128, 0.0, 0.0, 0.0});
    addClipReaderStartupHook();
    addAudioFormatStartupHook(applicationDir());
}

// The "ExportDir" of the settings file, read through an object that writes nothing.
QString exportDirOfSettings()
{
    // startEditor needs this folder for the job file before the main window and its own settings
    // exist.
    MTSettings values;
    values.load(settingsFilePath());
    values.validate(false);
    return values.ExportDir;
}

// The state after start-up for outside checks: one UI tick first, so the labels show what
// a user would see.
void printLoadState(MT *mt, int loadResult)
{
    mt->timer();
    const ref_ptr<MTDoc> &doc = mt->Doc();
    const QStringList lines = {
        QStringLiteral("project: ") + doc->ProjectDir(),
        QStringLiteral("load: %1").arg(loadResult),
        QStringLiteral("modified: %1").arg(doc->isModified() ? 1 : 0),
        QStringLiteral("logging: %1").arg(doc->isLogging() ? 1 : 0),
        QStringLiteral("tracks: %1").arg(doc->Arranger() ? doc->Arranger()->TrackCount() : 0),
        QStringLiteral("rate: %1").arg(doc->SampleRate()),
        QStringLiteral("caption: ") + mt->windowTitle(),
        QStringLiteral("labels: [%1][%2][%3][%4]")
            .arg(mt->diskSpaceLabel()->text(), mt->sampleRateLabel()->text(), mt->modifiedLabel()->text(),
                 mt->versionLabel()->text()),
    };
    for (const QString &line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    // The clip pool: what a database handed over lands there.
    const ref_ptr<ClipBoardDoc> pool = doc->ClipBoard();
    const int count = pool ? pool->ClipCount() : 0;
    std::printf("pool: %d\n", count);
    for (int i = 0; i < count; ++i) {
        const ref_ptr<ClipDoc> clip = pool->clipAt(i);
        // A null clip or one without regions still gets its line, with empty fields, so the number
        // of pool-clip lines matches the count printed above.
        const QString file = clip && clip->RegionCount() > 0 ? clip->Region(0)->Filename() : QString();
        std::printf("pool-clip: %s\t%s\n", clip ? clip->Title().toUtf8().constData() : "",
                    file.toUtf8().constData());
    }
    std::fflush(stdout);
}

// A script that runs the editor for a while (--quit-after-ms) ends it early with SIGTERM
// once it has seen what it waited for, instead of guessing a time that a busy machine
// outlasts. The handler only writes a byte into a pipe; the event loop reads it. Installed
// at once, so a signal during start-up waits in the pipe until the loop runs.
int termPipe[2] = {-1, -1};

void onTerm(int)
{
    // write() is among the few calls POSIX permits in a signal handler. The pipe does not block,
    // so a full one cannot hang the program, and the result can be ignored: one waiting byte is
    // enough to wake the loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(termPipe[1], &byte, 1);
}

void catchTerm()
{
    // O_CLOEXEC keeps both ends out of programs started from here. If the pipe cannot be made, no
    // handler is installed, SIGTERM keeps its former action, and the -1 tells runProgramOptions to
    // set up no notifier.
    if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        termPipe[0] = termPipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &onTerm;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are restarted where possible, so start-up code need
    // not deal with EINTR for them.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

// Dump, screenshot and quit, once the window stands and the splash is gone.
void runProgramOptions(const StartupArgs &args, MT *mt, int loadResult)
{
    // Layouts and polish of the freshly shown window first, so the dump and the picture
    // show what a user sees.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Lists and views lay out on the coalesced repaint: the dump shows them laid out.
    RepaintScheduler::flush();
    if (args.dumpUi) {
        for (const QString &line : dumpUi(*mt))
            std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
    if (!args.screenshotPath.isEmpty()) {
        // A failed screenshot ends the run with code 2 and returns, so neither the key tables nor
        // the quit timer below are reached.
        if (!mt->grab().save(args.screenshotPath, "PNG")) {
            std::fprintf(stderr, "cannot write the screenshot %s\n", qPrintable(args.screenshotPath));
            QCoreApplication::exit(2);
            return;
        }
    }
    if (!args.keyTablesPath.isEmpty()) {
        // The recording window adds its keys to the table when it is first made.
        mt->openRecordDialog();
        if (RecordDialog *recording = mt->recordDialog())
            recording->close();
        QFile out(args.keyTablesPath);
        // flush() is checked as well because QFile buffers: a full disk may show up only there and
        // not in write().
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(keyTablesHtml(mt->Settings()->ShortCuts()).toUtf8()) < 0 || !out.flush()) {
            std::fprintf(stderr, "cannot write the key tables %s\n", qPrintable(args.keyTablesPath));
            QCoreApplication::exit(2);
            return;
        }
    }
    // Quitting keeps the journals, as leaving after a sound-card failure does.
    if (args.quitAfterMs >= 0) {
        // The timer and the notifier each keep a copy of this lambda. The shared flag makes the
        // copies act as one, so the state is printed once even if the time runs out just as
        // SIGTERM arrives.
        auto quit = [mt, loadResult, done = std::make_shared<bool>(false)] {
            if (*done)
                return;
            *done = true;
            printLoadState(mt, loadResult);
            QCoreApplication::exit(0);
        };
        // With mt as context object the callback is dropped if the window is destroyed first, so
        // the captured pointer is not used after that.
        QTimer::singleShot(args.quitAfterMs, mt, quit);
        if (termPipe[0] >= 0) {
            auto *term = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, mt);
            QObject::connect(term, &QSocketNotifier::activated, mt, quit);
        }
    } else if (args.quitsAfterLoad()) {
        // Reached only without a quit time: with quitAfterMs at 0 or more, the branch above prints
        // the state when it quits.
        printLoadState(mt, loadResult);
        QCoreApplication::exit(0);
    }
}

// The program's folder before the application object exists (Qt answers it only after).
QString programDirBeforeApp()
{
    // The link is resolved to the real executable and its file name cut off: /opt/x/bin/prog gives
    // /opt/x/bin, whatever the working directory or argv[0].
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

} // namespace

QString buildVersionString()
{
    return QStringLiteral("%1 v%2.%3 (%4)").arg(QLatin1String(kProductName), QLatin1String(kVersion),
                                                 QLatin1String(kBuild), QLatin1String(kBuildDate));
}

void registerLanguages()
{
    // Emptied first, so that a second call does not list the languages twice.
    clearLanguages();
    addLanguage(QStringLiteral("en"), QStringLiteral("English"));
    addLanguage(QStringLiteral("de"), QStringLiteral("Deutsch"));
}

StartupArgs prepareEditorStart(int argc, char **argv)
{
    setProductFolderName(QLatin1String(kProductName));
    setVersionString(buildVersionString());
    MTDoc::installSpooleditImporter();
    registerLanguages();

    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    const StartupArgs args = parseStartupArgs(rawArgs, systemLocaleCode());
    // Before anything is started: no window, no settings file, no log.
    if (args.help) {
        const QString name = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("reelmonarch");
        std::fputs(startupUsage(name).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return args;
    }
    // Without a quit time SIGTERM keeps its usual effect.
    if (args.quitAfterMs >= 0)
        catchTerm();
    // The flag decides, not the path, so a path given as empty is passed on too.
    if (args.logGiven)
        setLogPath(args.logPath);
    if (args.scale)
        setGuiScale(float(*args.scale));
    // The folder is prepared before logStartup below, which reads the settings file.
    if (!args.settingsDir.isEmpty())
        prepareSettingsDirectory(args.settingsDir, productCommonDataDir(), programDirBeforeApp());
    if (!args.settingsFile.isEmpty())
        MTSettings::setSettingsFile(args.settingsFile);
    logStartup(argc, argv, args.settingsFile);
    setCurrentLanguageCode(args.localeCode);

    // For the code "de" this looks for language_de.ts, vunolib_de.ts and qt_de.ts beside the
    // program and compiles those that exist. It has to happen before runEditor calls setLanguage
    // with the same code.
    for (const char *prefix : {"/language_", "/vunolib_", "/qt_"}) {
        const QString base = programDirBeforeApp() + QLatin1String(prefix) + args.localeCode;
        if (QFileInfo::exists(base + QStringLiteral(".ts")))
            compileTranslation(base + QStringLiteral(".ts"));
    }

    installVunoLibImages();
    installMtLibImages();
    return args;
}

EditorStart::~EditorStart()
{
    // The splash goes first because finish() needs the window. The server goes before the lock, so
    // that a new instance which gets the lock does not meet this one's server.
    closeSplash();
    delete mt;
    server.reset();
    instance.reset();
}

void EditorStart::closeSplash()
{
    // Makes a second call harmless: runEditor closes the splash before the loop, and the
    // destructor calls this again. If the start broke off before the window existed, the splash is
    // just deleted.
    if (!splash)
        return;
    if (mt)
        splash->finish(mt);
    delete splash;
    splash = nullptr;
}

std::unique_ptr<EditorStart> startEditor(const StartupArgs &args, int &exitCode)
{
    registerStartupSteps();
    if (registerClipTypesAndCodecs() != 0) {
        exitCode = 1;
        return nullptr;
    }

    auto editor = std::make_unique<EditorStart>();
    if (args.single) {
        const QString folder = runtimeFolder();
        editor->instance = std::make_unique<InstanceMutex>(folder, QStringLiteral("reelMonarch.lock"));
        const QString socket = QDir(folder).filePath(QStringLiteral("reelMonarch.single"));
        // The lock is held elsewhere: ask that instance to come forward and end with code 1.
        // Returning destroys the half-filled EditorStart, whose other members are still null.
        if (!editor->instance->acquire()) {
            requestActivation(socket, 1000);
            exitCode = 1;
            return nullptr;
        }
        editor->server = std::make_unique<SingleInstanceServer>();
        editor->server->listen(socket);
    }

    editor->splash = createSplashScreen(applicationDir());
    // The event loop does not run yet, so the splash gets its first paint here.
    QCoreApplication::processEvents();

    setJobFilePath(defaultJobFilePath());
    const QString exportDir = exportDirOfSettings();
    processJobFile(jobFilePath(), exportDir.isEmpty() ? QStringList() : QStringList{exportDir});

    // Set before the MT below is constructed, so that the window is built on the application's
    // engine.
    setProjectEngineFactory(&createApplicationEngine);
    MT *mt = editor->mt = new MT(nullptr, nullptr, {});
    if (editor->server)
        QObject::connect(editor->server.get(), &SingleInstanceServer::activationRequested, mt,
                         &MT::activateFromOtherInstance);

    {
        // The block ends the progress object right after the scan, while the splash it was given
        // still exists.
        SplashProgressCallBack progress(editor->splash);
        vstHost()->scanPlugins(mt->Settings()->vstPluginDir, &progress);
    }
    mt->finishStartup();
    // The program's own start only; the box is searched for beside the start.
    openFaderStartBox(mt->faderStartWindow());

    editor->loadResult = mt->openAtStartup(args.projectPath, args.newProjectDialog);
    // Only -938 without a project on the command line ends the program. If a project was named,
    // the window stays open even with that result, and exitCode is 0 in both cases; the load
    // result is only reported by printLoadState.
    editor->quitAtOnce = editor->loadResult == -938 && args.projectPath.isEmpty();
    exitCode = 0;
    return editor;
}

int runEditor(int argc, char **argv)
{
    const StartupArgs args = prepareEditorStart(argc, argv);
    if (args.help)
        return 0;
    auto app = std::make_unique<TranslatingApplication<MTApplication>>(argc, argv);
    app->setLanguage(args.localeCode);

    int exitCode = 0;
    std::unique_ptr<EditorStart> editor = startEditor(args, exitCode);
    if (!editor)
        return exitCode;
    MT *mt = editor->mt;
    const int loadResult = editor->loadResult;

    QObject::connect(app.get(), &QGuiApplication::lastWindowClosed, app.get(), &QCoreApplication::quit);
    editor->closeSplash();

    // Stays -1 when quitAtOnce is set, since exec() is then never called.
    int result = -1;
    if (editor->quitAtOnce) {
        if (args.quitsAfterLoad() || args.quitAfterMs >= 0)
            printLoadState(mt, loadResult);
    } else {
        // Queued for the first turn of the loop, because QCoreApplication::exit() has no effect
        // before exec() runs. Capturing args by reference works since it lives in this function
        // until exec() returns.
        QTimer::singleShot(0, mt, [&args, mt, loadResult] { runProgramOptions(args, mt, loadResult); });
        result = app->exec();
    }
    // Explicit order: the window, splash and server must be gone before the application object is.
    editor.reset();
    app.reset();
    return result;
}
