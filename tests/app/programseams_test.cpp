// Every seam the code offers (the factories, the hosts' defaults, the library context and the
// other process-wide installation points) is filled by the program itself: the editor is
// started as main starts it (the same steps, on a JACK dummy server, with a project named on
// the command line), and each seam must hold its real implementation, answer as the real one
// does, or leave the control that needs it disabled. The hosts' defaults are checked in the
// classes the program binds: each default of an interface is overridden there.

#include "RealEngineFixture.h"

#include "app/shell/start/AppEntry.h"
#include "app/host/ArrangerHost.h"
#include "app/host/BoxHost.h"
#include "app/host/ClipBoardHost.h"
#include "app/shell/window/MTApplication.h"
#include "app/host/MTCdDialogHost.h"
#include "app/shell/window/ToolWindows.h"
#include "app/engine/ApplicationProjectEngine.h"
#include "app/shell/window/ProjectWindows.h"
#include "app/midi/PortMidiBackend.h"
#include "app/host/MTRecordingHost.h"
#include "app/host/MTSettingsHosts.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "app/shell/window/MainWindowHosts.h"
#include "arranger/MTArrangerControl.h"
#include "basic/gui/QtUserDialogs.h"
#include "basic/singlefile.h"
#include "box/ClipBoardControl.h"
#include "box/ClipBoardView.h"
#include "box/MTBoxControl.h"
#include "cd/MTCDRDialog.h"
#include "cutter/MTClipEditControl.h"
#include "dde/DigasServer.h"
#include "dde/SpooldbServer.h"
#include "doc/actions/CDRAction.h"
#include "doc/command/CommandRegistry.h"
#include "engine/device/EngineState.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFormat.h"
#include "file/AudioFormats.h"
#include "gui/fxrack/FXRackControl.h"
#include "gui/view/ClipDrag.h"
#include "gui/widgets/DragAutoScroll.h"
#include "support/OwnProcess.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>

#include <functional>
#include <type_traits>

namespace {

// Checks that the replaceable parts of the editor are the real ones when the program runs. A table
// worked out at compile time records, for pairs of interface and class, whether the class
// overrides the interface's default, and a plain test reads it without starting anything. The
// ProgramSeams fixture prepares a temporary home, a JACK server, a saved project and a settings
// file, all of which must be in place before startEditor runs. The last test walks a list of named
// checks over the live main window, each returning an empty string or what it found, and ends by
// playing a CD track from the dialog that one of those checks opened.
RM_OWN_PROCESS("ProgramSeams",
               "starts the program in this process as main does (its process-wide installations stay), on a JACK "
               "server that PortAudio finds only when it starts");

// True when Derived declares the member itself (overrides the interface's default): naming
// it through Derived then gives a member pointer of Derived, else one of the interface.
#define RM_FILLED(Derived, Interface, member)                                                                          \
    {#Interface "::" #member, #Derived,                                                                                \
     !std::is_same_v<decltype(&Derived::member), decltype(&Interface::member)>}

// One row of kOverrides, written by RM_FILLED. RM_FILLED(BoxHost, IBoxHost, clipBoard) gives the
// texts "IBoxHost::clipBoard" and "BoxHost", and true if BoxHost declares clipBoard. If BoxHost
// merely inherits it, both member pointers have the same type and the flag is false. An override
// in a class between the two also counts as filled. The member must not be overloaded in either
// class, because decltype could not choose one of the overloads.
struct Override {
    const char *seam;
    const char *filledBy;
    // Depends on declarations alone, so an override with an empty body still counts as filled; how
    // the real classes behave is left to ProgramSeams.
    bool filled;
};

// Every default of the program's hosts and interfaces that a class of the program must
// fill: a default answers an error code, nothing or an empty value, which in the running
// editor is a control that does nothing.
const Override kOverrides[] = {
    RM_FILLED(MTCdDialogHost, ICdDialogHost, masterEffects),
    RM_FILLED(MTCdDialogHost, ICdDialogHost, fxModeSwitch),
    RM_FILLED(MTCdDialogHost, ICdDialogHost, playState),
    RM_FILLED(MTCdDialogHost, ICdDialogHost, playRange),
    RM_FILLED(MTCdDialogHost, ICdDialogHost, stopPlay),
    RM_FILLED(MTCdDialogHost, ICdDialogHost, playPosition),
    RM_FILLED(ArrangerHost, IArrangerHost, clipRing),
    RM_FILLED(ArrangerHost, IArrangerHost, openMarkerDialog),
    RM_FILLED(ArrangerHost, IArrangerHost, editClip),
    RM_FILLED(ArrangerHost, IArrangerHost, uneditClip),
    RM_FILLED(ArrangerHost, IArrangerHost, clipProperties),
    RM_FILLED(ArrangerHost, IArrangerHost, updateClipProperties),
    RM_FILLED(ArrangerHost, IArrangerHost, dbAvailable),
    RM_FILLED(ArrangerHost, IArrangerHost, dropPool),
    RM_FILLED(ArrangerHost, IArrangerHost, createMergeTools),
    RM_FILLED(ArrangerHost, IArrangerHost, projectDir),
    RM_FILLED(ArrangerHost, IArrangerHost, masterFXStack),
    RM_FILLED(ArrangerHost, IArrangerHost, addTakeFromFile),
    RM_FILLED(ArrangerHost, IArrangerHost, clipPool),
    RM_FILLED(ArrangerHost, IArrangerHost, createClipMixer),
    RM_FILLED(ArrangerHost, IArrangerHost, openCdDialog),
    RM_FILLED(BoxHost, IBoxHost, mergeHost),
    RM_FILLED(BoxHost, IBoxHost, clipBoard),
    RM_FILLED(BoxHost, IBoxHost, actionOwner),
    RM_FILLED(BoxHost, IBoxHost, hotKeyMenu),
    RM_FILLED(BoxHost, IBoxHost, hotKeyToolBar),
    RM_FILLED(BoxHost, IBoxHost, focusNextTopLevel),
    RM_FILLED(BoxHost, IBoxHost, dbAvailable),
    RM_FILLED(BoxHost, IBoxHost, clipProperties),
    RM_FILLED(BoxHost, IBoxHost, openMarkerDialog),
    RM_FILLED(BoxHost, IBoxHost, loadDefaultXFade),
    RM_FILLED(ClipBoardHost, IClipBoardHost, clipRing),
    RM_FILLED(ClipBoardHost, IClipBoardHost, uneditClip),
    RM_FILLED(ClipBoardHost, IClipBoardHost, deleteArrangementClips),
    RM_FILLED(ClipBoardHost, IClipBoardHost, selectInArrangement),
    RM_FILLED(ClipBoardHost, IClipBoardHost, restartJournals),
    RM_FILLED(ClipBoardHost, IClipBoardHost, dbAvailable),
    RM_FILLED(ClipBoardHost, IClipBoardHost, exportClipToDB),
    RM_FILLED(MTClipBoardControl, IClipBoardControl, processDelayedDeletes),
    RM_FILLED(ApplicationProjectEngine, IProjectEngine, midiOutProcessor),
    RM_FILLED(ApplicationProjectEngine, IProjectEngine, isFormatSupported),
    RM_FILLED(ApplicationProjectEngine, IProjectEngine, recordEngine),
    RM_FILLED(DigasServer, IDatabaseServer, processQueue),
    RM_FILLED(SpooldbServer, IDatabaseServer, processQueue),
    RM_FILLED(MT, IMergeController, databaseServes),
    RM_FILLED(MT, IMergeController, handOverToDatabase),
    RM_FILLED(QtUserDialogs, IUserDialogs, chooseItem),
    RM_FILLED(QtUserDialogs, IUserDialogs, chooseColor),
    RM_FILLED(QtUserDialogs, IUserDialogs, newProject),
    RM_FILLED(QtUserDialogs, IUserDialogs, saveFile),
    RM_FILLED(QtUserDialogs, IUserDialogs, execDialog),
    RM_FILLED(MTSettingsValues, ISettingsValues, toDriveIndependentPath),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, isFormatSupported),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, midiInputNames),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, midiOutputNames),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, midiDeviceCount),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, openMIDIDevices),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, lastMidiMessageText),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, setMIDIActionsEnabled),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, openProjectDir),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, arrangerSelectionLength),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, settingsDir),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, colorName),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, defaultColors),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, loadColors),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, saveColors),
    RM_FILLED(MTSettingsDialogHost, ISettingsDialogHost, previewColors),
    RM_FILLED(MTMenuHost, IColorSchemeHost, shippedSchemesDir),
};

// Uses no fixture and no JACK server, so it still gives its answer on a machine where the
// ProgramSeams test is skipped. A new default in an interface is not noticed by itself: it needs
// its own RM_FILLED row.
TEST(ProgramHosts, EveryDefaultOfTheirInterfacesIsFilledByTheProgramsClass)
{
    // EXPECT instead of ASSERT keeps the loop going, so one run names each default that is left
    // open.
    for (const Override &o : kOverrides)
        EXPECT_TRUE(o.filled) << o.seam << " is left to its default in " << o.filledBy;
}

// Runs the real editor inside the test process. SetUp makes the surroundings, the test calls
// savedProject() for a document to open and then start(), and TearDown closes the editor before it
// puts the environment back. SetUp does not start the editor, so editor and mt are null until
// start() has done its work.
class ProgramSeams : public ::testing::Test {
protected:
    // GTEST_SKIP and a failed ASSERT both return from here and keep the test body from running.
    // gtest still calls TearDown afterwards, which then meets a null editor and perhaps an empty
    // saved list; both are harmless there.
    void SetUp() override
    {
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait"))
            GTEST_SKIP() << "jackd is missing";
        // A first start in a home of its own, as a user makes it.
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            saved.emplace_back(var, qgetenv(var));
        // The XDG variables are set as well as HOME because a value already present in the
        // environment would take precedence over the folders derived from HOME, and the editor
        // would then read the real user's settings.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
        // PortAudio sees the server only when it runs before the library starts.
        ASSERT_TRUE(rmtest::startJackServerOfProcess()) << "the JACK server does not answer";
        QStringList names;
        // The names of the devices are collected so that the assertion below can list what was
        // offered when "system" is not among them; a negative index means not found.
        system = rmtest::jackSystemDevice(&names);
        ASSERT_GE(system, 0) << "the JACK server offers no device \"system\": " << names.join(", ").toStdString();
    }
    void TearDown() override
    {
        // The editor goes first, while the variables still point to the temporary home, so a path
        // looked up during its shutdown does not lead into the real one.
        editor.reset();
        for (const auto &[var, value] : saved)
            qputenv(var, value);
    }

    // The settings file of the home before the program reads it: the server's device, no
    // effect plug-ins to scan.
    void writeSettings(const QString &file)
    {
        // The home is new, so the folder of the settings file may not exist yet and has to be made
        // before the save.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        MTSettings s;
        // Loading first lets the fields not set below keep the values the program itself would
        // use. The result is not checked, as a first start may have no file to read.
        s.load(file);
        // Input and output share the index that SetUp found, so this must not run before SetUp has
        // succeeded.
        s.audioDeviceConfig.inputDevice = system;
        s.audioDeviceConfig.outputDevice = system;
        s.audioDeviceConfig.sampleRate = 48000;
        // Set to the same 48000 as the device rate above and the project made by savedProject(),
        // so that the three agree.
        s.sampleRate = 48000;
        // At 48000 frames per second, 256 frames are about 5.3 ms for each buffer.
        s.audioDeviceConfig.framesPerBuffer = 256;
        // A folder of the test's own, created empty on the next line, keeps plug-ins installed on
        // the machine out of the run.
        s.vstPluginDir = home.file("Plugins");
        QDir().mkpath(s.vstPluginDir);
        ASSERT_EQ(s.save(file), 0);
    }

    // A saved project of four empty tracks with one CD track of five seconds.
    QString savedProject()
    {
        // The closing slash is part of the value: the test later compares this string unchanged
        // with ProjectDir() and currentProjectDir().
        const QString dir = home.file("Sendung") + "/";
        MTDoc doc;
        const ProjectConfig config{48000, 4};
        doc.newDocument(&config, true);
        // A command manager just for this edit. It is declared before the action that holds its
        // address, so it is destroyed after it.
        CommandManager edits;
        CDRAction tracks(doc.Arranger()->CDMarkers(), &edits);
        // 5 * 48000 = 240000 samples, five seconds at the project's rate. EXPECT is used in this
        // method because ASSERT returns without a value and does not compile in a function that
        // returns a QString.
        EXPECT_EQ(tracks.addCDTrack(0, 48000, 5 * 48000, QStringLiteral("Eins")), 0);
        EXPECT_EQ(doc.saveAs(dir), 0);
        return dir;
    }

    // The program's start as main runs it, with these arguments after the program's name.
    void start(const QStringList &arguments)
    {
        // The program's name takes the place of argv[0], so the real arguments begin at index 1 as
        // they do in main.
        std::vector<QByteArray> bytes{QByteArray("reelmonarch")};
        for (const QString &a : arguments)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        // The loop variable must be a reference: data() then points into the arrays held by bytes,
        // which live until start() returns. With a copy, the pointer would dangle after each pass.
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        // A C argument vector ends with a null pointer that argc does not count. For the three
        // arguments of the test below, argc is 4 and argv holds 5 entries.
        argv.push_back(nullptr);
        const StartupArgs args = prepareEditorStart(int(bytes.size()), argv.data());
        // The application object is the test program's; its translators are the program's.
        translators.setLanguage(args.localeCode);
        // Placed between the two steps of the start: startEditor must find the device and the
        // plug-in folder already in the file.
        writeSettings(MTSettings::defaultSettingsFile());
        // Shown in the failure text when startEditor returns no editor; -1 there means that it did
        // not set a code.
        int exitCode = -1;
        editor = startEditor(args, exitCode);
        ASSERT_TRUE(editor) << "the start ended the program with " << exitCode;
        editor->closeSplash();
        mt = editor->mt;
        ASSERT_NE(mt, nullptr);
    }

    // Polls a condition while the event loop keeps running, since queued signals and timers of
    // this thread would otherwise stand still. Returns true as soon as done() holds and false
    // after the time limit. The condition is tested before the clock, so one that already holds
    // succeeds without waiting, even with a limit of 0.
    template <typename Done>
    static bool waitUntil(Done done, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            // Handles events for up to 5 ms; the sleep after it keeps the loop from using a whole
            // processor core while the audio runs.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        return true;
    }

    // Declared first and therefore destroyed last, so the folder outlives the other members.
    rmtest::TempDir home;
    // Each variable's name with the value it had before SetUp changed it; TearDown writes them
    // back.
    std::vector<std::pair<const char *, QByteArray>> saved;
    // PortAudio's index of the device "system", or -1 until SetUp has found it.
    int system = -1;
    LanguageTranslators translators;
    std::unique_ptr<EditorStart> editor;
    // Copied from editor->mt for shorter access. The fixture does not own it, and it must not be
    // used once TearDown has reset the editor.
    MT *mt = nullptr;
};

// One seam of the running program: who must fill it and how the test sees that it does.
struct Seam {
    const char *seam;
    // Printed for the reader and not compared with anything: the actual expectation is in check,
    // so the two have to be changed together.
    const char *filledBy;
    std::function<QString(MT &)> check; // empty when filled, else what was found
};

// Turns a condition into the answer a Seam check gives. The sense is the reverse of what the name
// suggests: a filled seam gives the empty string, an unfilled one gives the text in found.
QString notEmpty(bool filled, const char *found)
{
    return filled ? QString() : QString::fromUtf8(found);
}

} // namespace

// Walks through the seams on a single start of the editor. The checks run in list order on the
// same window and some change it, such as those that open the CD dialog and the recording window,
// so their order and side effects matter to what follows.
TEST_F(ProgramSeams, TheProgramsOwnStartFillsEverySeamWithItsRealImplementation)
{
    // Given the editor started as main starts it, on a saved project with a CD track,
    const QString project = savedProject();
    // German is requested explicitly because the button captions compared at the end are the
    // German ones.
    start({QStringLiteral("-locale"), QStringLiteral("de"), project});
    ASSERT_EQ(editor->loadResult, 0);
    ASSERT_EQ(mt->Doc()->ProjectDir(), project);
    mt->show();
    // Delivers the events that show() has queued before the checks look at the window.
    QCoreApplication::processEvents();

    // then every seam holds the program's own implementation.
    const Seam seams[] = {
        {"setProjectEngineFactory", "ApplicationProjectEngine on the sound card",
         [](MT &m) {
             auto *engine = dynamic_cast<ApplicationProjectEngine *>(m.Engine());
             // The cast gives null for another engine class as well as for no engine, and the &&
             // chain then stops before the players are asked for.
             return notEmpty(engine && engine->recordEngine() && engine->UIEngine(0) && engine->UIEngine(1),
                             "no application engine with its two players");
         }},
        {"setControllerSetFactory: box", "MTBoxControl over the box form",
         [](MT &m) { return notEmpty(m.MTCtrl() && m.BoxControl() == m.MTCtrl(), "a stand-in box controller"); }},
        {"setControllerSetFactory: box actions", "MTBoxControl (its key and MIDI tables)",
         [](MT &m) { return notEmpty(m.boxActions() == m.MTCtrl(), "stand-in key actions"); }},
        {"setControllerSetFactory: arranger", "MTArrangerControl bound to the project's arrangement",
         [](MT &m) {
             auto *arranger = m.MTCtrl() ? dynamic_cast<MTArrangerControl *>(m.MTCtrl()->arranger()) : nullptr;
             // The right class is not enough: the controller must also work on the arrangement of
             // the document that was loaded, not on one left from before the load.
             return notEmpty(arranger && arranger->Doc() == m.Doc()->Arranger(), "no arranger controller on the project");
         }},
        {"setControllerSetFactory: pool", "MTClipBoardControl bound to the project's pool",
         [](MT &m) {
             auto *pool = dynamic_cast<MTClipBoardControl *>(m.ClipBoardControl());
             return notEmpty(pool && pool->Doc() == m.Doc()->ClipBoard(), "a stand-in pool controller");
         }},
        {"setMainWindowHosts", "the application's hosts: ArrangerHost, BoxHost, ClipBoardHost with AppClipBoardControl, "
                               "MTCdDialogHost, MTRecordingHost, MTSettingsDialogHost, MTMenuHost, the database servers",
         [](MT &m) {
             const MainWindowHosts &h = mainWindowHosts();
             // The makers are tested for presence before the next statement calls h.recording, as
             // calling an empty one would break off the test instead of reporting the gap.
             if (!h.arranger || !h.box || !h.clipBoard || !h.clipBoardControl || !h.cdDialog || !h.recording ||
                 !h.settingsDialog || !h.projectMenus || !h.databaseServer)
                 return QStringLiteral("a host without its maker");
             return notEmpty(dynamic_cast<ArrangerHost *>(m.arrangerHost()) != nullptr &&
                                 dynamic_cast<AppClipBoardControl *>(m.ClipBoardControl()) != nullptr &&
                                 dynamic_cast<MTRecordingHost *>(h.recording(m)) != nullptr,
                             "stand-in hosts");
         }},
        {"setControllerSetFactory: pool view", "ClipBoardView of the box form, showing the project's pool",
         [](MT &m) {
             return notEmpty(m.clipBoardView() && m.clipBoardView()->poolDocument() == m.Doc()->ClipBoard().get(),
                             "the pool list shows another pool");
         }},
        {"setCutterControlFactory", "MTClipEditControl in both cutter panes",
         [](MT &m) {
             MTBoxControl *box = m.MTCtrl();
             return notEmpty(box && dynamic_cast<MTClipEditControl *>(box->cutter(0)) &&
                                 dynamic_cast<MTClipEditControl *>(box->cutter(1)),
                             "a stand-in cutter (CutterStandIn)");
         }},
        {"the cutters' effect racks", "FXRackControl in both cutter panes",
         [](MT &m) {
             MTBoxControl *box = m.MTCtrl();
             // Without a box the loop does not run at all and the return below it reports "no
             // box". The index is raised by one for the message, so a fault at i = 1 is reported
             // for cutter 2.
             for (int i = 0; box && i < 2; ++i)
                 if (!box->cutter(i) || !dynamic_cast<FXRackControl *>(box->cutter(i)->fxRack()))
                     return QStringLiteral("a rack without widgets (RackKeeper) in cutter %1").arg(i + 1);
             return QString(box ? "" : "no box");
         }},
        {"setMasterRackFactory", "FXRackControl in the arranger's controller bar",
         [](MT &m) {
             MTBoxControl *box = m.MTCtrl();
             return notEmpty(box && dynamic_cast<FXRackControl *>(box->masterRack()), "a rack without widgets (RackKeeper)");
         }},
        {"setCdDialogFactory", "MTCDRDialog, made on first use",
         [](MT &m) {
             // The dialog is opened here because it is made on first use. The part after the loop
             // takes it from mt->cdDialog() again, so this entry has to stay in the list.
             m.openCDDialog();
             return notEmpty(dynamic_cast<MTCDRDialog *>(m.cdDialog()) != nullptr, "no CD dialog");
         }},
        {"setToolWindowFactory", "the plain windows: RecordDialog, MTMarkerDialog, UndoRedoList, RequestTextDialog, TakeList",
         [](MT &m) {
             const ToolWindowFactory &f = toolWindowFactory();
             // Here the expected state is an empty factory: any member that is set would replace
             // one of the program's plain windows.
             if (f.markerDialog || f.recordDialog || f.undoRedoList || f.requestTextDialog || f.takeList)
                 return QStringLiteral("a window factory is installed");
             m.openRecordDialog();
             const RecordDialog *window = m.recordDialog();
             // typeid asks for exactly RecordDialog, whereas a dynamic_cast would also accept a
             // derived class. The null test comes first because typeid on a dereferenced null
             // pointer throws.
             return notEmpty(window && typeid(*window) == typeid(RecordDialog), "no recording window");
         }},
        {"setDatabaseServerFactory", "DigasServer (SpooldbServer when \"useSPOOLdb\" is on)",
         [](MT &m) { return notEmpty(dynamic_cast<DigasServer *>(m.digasServer()) != nullptr, "no DIGAS server"); }},
        {"setMidiBackendFactory", "PortMidiBackend",
         [](MT &m) { return notEmpty(dynamic_cast<PortMidiBackend *>(m.midiBackend()) != nullptr, "no PortMidi"); }},
        {"Globals::AudioFab", "the process's AudioFactory with the format plug-ins",
         [](MT &) {
             return notEmpty(Globals::AudioFab() == &processAudioFactory() &&
                                 Globals::AudioFab()->formatByName(QStringLiteral("Linear Wave")),
                             "no factory with \"Linear Wave\"");
         }},
        {"setRegisteredFormatLookup", "the process's AudioFactory",
         [](MT &) { return notEmpty(lookupRegisteredFormat("Linear Wave") != nullptr, "formats are not found by name"); }},
        {"Globals::CmdRegistry", "the built-in command kinds and the effect slot commands",
         [](MT &) {
             // The test owns the command it gets, so the unique_ptr deletes it without its ever
             // being executed. With no registry the pointer stays null and the check reports it.
             std::unique_ptr<Command> bypass(Globals::CmdRegistry() ? Globals::CmdRegistry()->createCommandByXmlName("SetFXBypass") : nullptr);
             return notEmpty(bypass != nullptr, "no registry with the effect slot commands");
         }},
        {"Globals::CmdMgr", "the library's own CommandManager, outside the project's history",
         [](MT &m) {
             CommandManager *library = Globals::CmdMgr();
             // Compares addresses: the manager must be the library's own object and differ from
             // both the arranger's and the pool's, or edits made for the library would land in the
             // project's undo steps.
             return notEmpty(library && library == &libraryCmdMgr() && library != m.Doc()->ArrangerCmdMgr() &&
                                 library != m.Doc()->ClipBoardCmdMgr(),
                             "no library command manager");
         }},
        {"setJobFilePath", "the job file beside the settings",
         [](MT &) { return notEmpty(!jobFilePath().isEmpty(), "no job file"); }},
        {"setCurrentProjectDir", "the project loaded",
         [&project](MT &) { return notEmpty(currentProjectDir() == project, "another project folder"); }},
        {"setUserDialogs", "QtUserDialogs on a screen; offscreen the headless answers (nothing installed)",
         [](MT &) {
             // The setter returns what was installed before, so the current state is read by
             // installing null and at once putting the old pointer back. The checks for project
             // windows, drag, cursor and clip lookup use the same exchange.
             IUserDialogs *installed = setUserDialogs(nullptr);
             setUserDialogs(installed);
             const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
             // Reads userDialogs() after the restore, so it sees what the program sees. Nothing
             // may be installed in either case, and the Qt dialogs must answer exactly when there
             // is a screen: offscreen, finding QtUserDialogs is a failure too.
             return notEmpty(!installed && screen == (dynamic_cast<QtUserDialogs *>(&userDialogs()) != nullptr),
                             "stand-in dialogs");
         }},
        {"setNewProjectForm", "the new-project dialog",
         [](MT &) { return notEmpty(bool(newProjectForm()), "no new-project form"); }},
        {"setAudioDeviceInfo", "PortAudio's devices",
         [](MT &) {
             // The first match ends the check with an empty answer; an empty device list falls
             // through to the failure text.
             for (int d = 0; d < audioDeviceInfo().deviceCount(); ++d)
                 if (audioDeviceInfo().deviceName(d) == QLatin1String("system"))
                     return QString();
             return QStringLiteral("the JACK server's device is not listed");
         }},
        {"setEmptyWaveWriter", "the audio file factory's empty \"Linear Wave\"",
         [&project](MT &) {
             // The process number in the name keeps test processes that run at the same time from
             // writing the same file.
             const QString packed = QDir::tempPath() + QStringLiteral("/rm-seams-%1.wav").arg(QCoreApplication::applicationPid());
             const int rc = StoreAllFilesToSingleFile(project, packed, QStringLiteral("*.xml"), QString());
             // A return code of 0 is not taken as proof: the packed file must also be recognised
             // by isDavdWave. The result is kept in a variable because the file is removed before
             // the answer is given.
             const bool davd = rc == 0 && isDavdWave(packed);
             QFile::remove(packed);
             return notEmpty(davd, "a project cannot be packed into a WAV file");
         }},
        {"setClipDragLookup", "the clip pool's rows",
         [](MT &) {
             ClipDragLookup installed = setClipDragLookup({});
             // Noted before the lookup is handed back, so the answer does not depend on what the
             // setter does with its argument.
             const bool filled = bool(installed);
             setClipDragLookup(installed);
             return notEmpty(filled, "no lookup of dragged clips");
         }},
        {"setProjectWindows", "the project dialogs (nothing installed)",
         [](MT &) {
             IProjectWindows *installed = setProjectWindows(nullptr);
             setProjectWindows(installed);
             return notEmpty(installed == nullptr, "stand-in project windows");
         }},
        {"setDragRunner", "Qt's drag (nothing installed)",
         [](MT &) {
             IDragRunner *installed = setDragRunner(nullptr);
             setDragRunner(installed);
             return notEmpty(installed == nullptr, "a stand-in drag");
         }},
        {"setCursorSource", "the mouse (nothing installed)",
         [](MT &) {
             ICursorSource *installed = setCursorSource(nullptr);
             setCursorSource(installed);
             return notEmpty(installed == nullptr, "a stand-in cursor");
         }},
        {"MT::pluginScan, MT::freeSpaceSource, MT::clock", "the VST host's scan, the disk, the clock (nothing installed)",
         [](MT &) {
             return notEmpty(!MT::pluginScan && !MT::freeSpaceSource && !MT::clock, "a stand-in scan, disk or clock");
         }},
        {"MTSettings::dragMovesClipSwitch", "the arranger view",
         [](MT &) { return notEmpty(bool(MTSettings::dragMovesClipSwitch), "the setting reaches no view"); }},
        {"IDigasServer link", "none without the DIGAS program: its entries are disabled",
         [](MT &m) {
             // Two states are accepted: a link exists, or both database entries are disabled. An
             // enabled entry without a link is what fails.
             return notEmpty(m.digasLink() != nullptr || (!m.mixdown2DBAction->isEnabled() && !m.fileExportDB->isEnabled()),
                             "database entries enabled without a database");
         }},
    };
    // Each check runs under a trace with the seam and its expected filler, and EXPECT lets the
    // remaining seams be examined after a failure.
    for (const Seam &s : seams) {
        SCOPED_TRACE(std::string(s.seam) + " -> " + s.filledBy);
        const QString found = s.check(*mt);
        EXPECT_TRUE(found.isEmpty()) << found.toStdString();
    }

    // And the CD dialog's preview, through its host, plays the track on the box's player:
    // "Abspielen" starts it, "Stoppen" ends it.
    auto *dialog = dynamic_cast<MTCDRDialog *>(mt->cdDialog());
    // ASSERT from here on, since the pointers are dereferenced below and a missing widget would
    // otherwise crash the test.
    ASSERT_NE(dialog, nullptr);
    auto *play = dialog->findChild<QPushButton *>(QStringLiteral("playButton"));
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("TrackView"));
    ASSERT_TRUE(play && list);
    // Exactly the one track that savedProject() put into the document, which also shows that the
    // dialog displays the loaded project.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    play->click();
    EXPECT_EQ(play->text().toStdString(), "Stoppen");
    // Asked of the box controller, not the dialog, so a button that merely changed its caption
    // would be noticed. The state is expected at once, without events being processed in between.
    EXPECT_EQ(mt->MTCtrl()->playState(), 1);
    UIRealtimeEngineInterface *player = mt->Engine()->UIEngine(0);
    // Caption and state could change without any sound running; a locator that passes 48000 shows
    // that the engine really advances. It is polled for up to ten seconds, and its last value is
    // printed if it never gets there.
    EXPECT_TRUE(waitUntil([&] { return player->PlayLocator(2) > 48000; })) << player->PlayLocator(2);
    // The same button ends the preview, so this click works as a stop only while the play state is
    // still 1.
    play->click();
    EXPECT_EQ(play->text().toStdString(), "Abspielen");
    EXPECT_EQ(mt->MTCtrl()->playState(), 0);
}
