// rmtool take CLIP OUT.xml --project DIR [--sel S L] [--target cutter|pool|arranger|file|clipboard]
//   [--name TEXT] [--channels stereo|mono|left|right] [--duration TIME] [--file PATH] [--format NAME]
//   [--bitrate K] [--answer N]...
// A take from a cutter's selection as the editor makes it: a cutter on the clip (CLIP a clip
// file or an audio file), the take dialog answered by the options, the take rendered for real
// into DIR. The clip lies on track 1 of a two-track arrangement (so that "arranger" places the
// take on track 2), the pool starts empty. "file" answers the take-file dialog with --file,
// --channels and --format. The edited clip is written to OUT.xml. --answer N answers the next
// message box with its button N.
// Lines: rc, file (the take, relative to DIR when inside), ratio, engine, steps, undo, length
// (the edited clip), pool (pool clips), fxmode (the real-time effect mode before and after).

#include "ClipInput.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "basic/ScriptedUserDialogs.h"
#include "basic/vunoSettings.h"
#include "control/ClipRing.h"
#include "control/ControllerInterfaces.h"
#include "control/FXMergeTools.h"
#include "control/ICutterHost.h"
#include "control/IMergeController.h"
#include "control/IPlayer.h"
#include "control/ITakeTools.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/actions/ClipActions.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/take/CreateTakeDialog.h"
#include "gui/templates/Templates.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Drives a real cutter in a window that never appears, so that a take runs through the same
// control code as a user's click. take() parses the options into a TakeRun, builds a TakeHost
// around it and queues the dialog answers before it starts the take. MTClipEditControl then
// reaches the player, pool, arrangement and merge tools through that host. TakeRun is the shared
// state: options go in, and ToolTakeTools writes back the tempo ratio and whether effects were
// used, which take() prints at the end.
const char *kTakeUsage =
    "take CLIP OUT.xml --project DIR [--sel S L] [--target cutter|pool|arranger|file|clipboard] [--name TEXT] "
    "[--channels stereo|mono|left|right] [--duration TIME] [--file PATH] [--format NAME] [--bitrate K] "
    "[--answer N]...";

// The sound system stays silent: a take is a render, not a playback.
class SilentPlayer : public IPlayer {
public:
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override { return 0; }
    int playArranger(LocatorPos, LoopSettings &) override { return 0; }
    int setSpeedMode(int) override { return 0; }
    int stop(bool) override { return 0; }
    LocatorPos playPosition() override { return 0; }
    int LoopMode() override { return 0; }
    int speedMode() override { return 1; }
    int playState() override { return 0; }
    PlayingDoc playingDoc() override { return PlayingDoc{}; }
    UIRealtimeEngineInterface *Engine() override { return nullptr; }
};

// The engine's real-time effect mode as the merge tools switch it around an effect render.
class ModeSwitch : public IFXModeSwitch {
public:
    int FXMode() override { return mode; }
    void setFXMode(int m) override { mode = m; }
    // Starts at a non-zero value, so that a render which turns the mode off and does not put it
    // back shows up as "1 0" in the fxmode line.
    int mode = 1;
};

// Answers the merge tools without a user interface: the progress calls show nothing and report
// true. Only the project folder and the MPEG bitrate come from the run; the sample format is fixed
// at 16 bit.
class ToolController : public IMergeController {
public:
    ToolController(const QString &dir, int bitrate) : _dir(dir), _bitrate(bitrate) {}
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return QString(); }
    QString projectDir() override { return _dir; }
    int mpegBitrate() override { return _bitrate; }
    int sampleFormat() override { return SampleFormatCode::Int16; }

private:
    QString _dir;
    int _bitrate;
};

// What the run chose and what the renders saw.
struct TakeRun {
    // Ends with a slash once take() has set it. The test for a take inside the folder and the
    // cutting of its path both rely on that.
    QString dir;
    QString file;          // the take-file dialog's answer
    QString formatName;    // empty: the default format
    int channelMode = -1;  // -1 all, 0 mixed, 1 left, 2 right
    int bitrate = 128;
    double ratio = 1.0;
    bool fxEngine = false;
    ModeSwitch fxSwitch;
    // Not owned. It points to a local of take() and must be set before a ToolTakeTools is built,
    // because that constructor hands it to FXMergeTools.
    ToolController *controller = nullptr;
};

// The host makes a new object at each takeTools() call, so what the renders report is kept in the
// TakeRun, where take() can still read it when the object is gone.
class ToolTakeTools : public FXMergeTools, public ITakeTools {
public:
    explicit ToolTakeTools(TakeRun &run) : FXMergeTools(run.controller, &run.fxSwitch), _run(run) {}
    MergeTools &tools() override { return *this; }
    void setFXMode(int mode) override
    {
        // The flag is only ever set here, so a later switch back to mode 0 does not hide that
        // effects were used.
        if (mode != 0)
            _run.fxEngine = true;
    }
    void setTempoRatio(double ratio) override
    {
        _run.ratio = ratio;
        // The tolerance keeps a ratio that misses 1.0 only by rounding from counting as a stretch:
        // 1.05 sets the flag, 1.0000000001 does not.
        if (std::abs(ratio - 1.0) > 1e-9)
            _run.fxEngine = true;
        FXMergeTools::setTempoRatio(ratio);
    }
    QString askTakeFileName(int sourceChannels, int &channelMode, LocatorPos, AudioFormat &format, int) override
    {
        // A source with fewer than two channels has no right channel, so left and right both
        // become 1 there. With --channels right and a mono source, 2 turns into 1; the values -1
        // and 0 pass through for any source.
        channelMode = sourceChannels < 2 && _run.channelMode > 0 ? 1 : _run.channelMode;
        if (!_run.formatName.isEmpty()) {
            const AudioFormat *f = rmtool::audioFactoryWithFormats().formatByName(_run.formatName);
            if (!f)
                throw rmtool::Failure{"no audio format \"" + _run.formatName + "\" is registered"};
            // The registered format is copied, so the changes below do not touch the factory's
            // entry. Without --format the caller's format stays as it came in, apart from the
            // channel count.
            format = *f;
            format.sampleRate = 48000;
            format.sampleFormat = SampleFormatCode::Int16;
        }
        format.channels = channelMode == -1 ? 0 : 1;
        // A relative --file is resolved against the working directory, not the project folder.
        // Without --file the answer is a null string.
        return _run.file.isEmpty() ? QString() : QFileInfo(_run.file).absoluteFilePath();
    }
    QString takeDir() override { return _run.dir; }

private:
    TakeRun &_run;
};

// The pool as a cutter hands it takes: a file becomes a clip over the whole file.
class ToolPool : public IClipBoardControl {
public:
    void setCmdMgr(CommandManager *) override {}
    CommandManager *CmdMgr() const override { return nullptr; }
    void setDoc(const ref_ptr<ClipBoardDoc> &) override {}
    void uneditClip(const ref_ptr<ClipDoc> &) override {}
    void timer() override {}
    int addClip(const ref_ptr<const ClipDoc> &clip, bool, bool) override
    {
        // The pool keeps a reference to the caller's own clip, not a copy; the cast is needed
        // because the list holds non-const clips.
        clips.push_back(ref_ptr<ClipDoc>(const_cast<ClipDoc *>(clip.get())));
        return 0;
    }
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override
    {
        // Both short forms end in the long one below; here the path also serves as the title.
        return addClipFromFile(path, path, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip) override
    {
        return addClipFromFile(path, title, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, bool, ref_ptr<ClipDoc> *out, bool) override
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        // Runs through the pool's own command manager, so building a pool clip adds nothing to the
        // arranger's undo steps that the run counts. On failure the clip is neither listed nor
        // handed out, and the code goes back to the caller.
        if (const int r = AddRegion(&mgr, c, 0, path, 0, -1); r != 0)
            return r;
        c->setTitle(title);
        clips.push_back(c);
        if (out)
            *out = c;
        return 0;
    }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    int removeClipboardClip(const ref_ptr<ClipDoc> &) override { return 0; }
    void applyColors(const ColorSettings &) override {}

    CommandManager mgr;
    std::vector<ref_ptr<ClipDoc>> clips;
};

// Stands in for the editor around the cutter. The managers, pool, player and ring it returns are
// its own members, so it has to outlive the control that uses them.
class TakeHost : public ICutterHost {
public:
    explicit TakeHost(TakeRun &run) : _run(run) {}
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    IPlayer *player() override { return &silent; }
    ClipRing &clipRing() override { return ring; }
    void setPlaybackCutter(int) override {}
    void syncLocatorFromCutter(int, LocatorPos) override {}
    bool isArrangerVisible() override { return true; }
    void restoreArranger() override {}
    // control is null until take() has built the control, so a question asked during its
    // construction gets false.
    bool cutterFocused(int cutter) override { return cutter == 0 && control && control->isFocused(); }
    QAction *setupHotKeyAction(const CutterHotKeyAction &a, QObject *receiver, const char *slot) override
    {
        // Actions are kept by their text, so a second request with the same text returns the same
        // QAction. The unique connection then keeps a repeated receiver and slot from being called
        // twice per trigger.
        QAction *&action = actions[a.text];
        if (!action)
            action = new QAction(a.text, &owner);
        QObject::connect(action, SIGNAL(triggered()), receiver, slot, Qt::UniqueConnection);
        return action;
    }
    QAction *boxAction(const QString &text) override
    {
        // The "box " prefix keeps these entries apart from hot-key actions with the same text in
        // the shared map.
        QAction *&a = actions["box " + text];
        if (!a)
            a = new QAction(text, &owner);
        return a;
    }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos, const QString &title) override
    {
        // Tracks count from 0 here, while the "placed" line prints them from 1: track 1 of a
        // two-track arrangement is printed as 2, and track 2 is refused.
        if (!arr || track < 0 || track >= arr->TrackCount())
            return rc::INVALID_ARGUMENT;
        // Only a null title keeps the clip's own; an empty one that is not null replaces it.
        if (!title.isNull())
            clip->setTitle(title);
        const int r = arr->Track(track)->_addClip(clip, pos);
        if (r == 0)
            std::printf("placed: %d %d %d\n", track + 1, pos, clip->Length());
        return r;
    }
    std::unique_ptr<ITakeTools> takeTools() override { return std::make_unique<ToolTakeTools>(_run); }
    IClipBoardControl *clipBoard() override { return &pool; }
    QString uniqueName(const QString &title) override { return title; }
    void clipProperties(const ref_ptr<ClipDoc> &, bool) override {}
    void openMarkerDialog(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &, int) override {}
    void updateSpeedControls() override {}
    void loadDefaultXFade() override {}

    MTSettings s;
    CommandManager mgr;
    SilentPlayer silent;
    ClipRing ring;
    ref_ptr<ArrangerDoc> arr;
    MTClipEditControl *control = nullptr;
    // Parent of the actions made above, so they are deleted with the host; the map holds plain
    // pointers and owns nothing.
    QObject owner;
    std::map<QString, QAction *> actions;
    ToolPool pool;

private:
    TakeRun &_run;
};

// Stops at the first entry without a text, so neither that entry nor those after it count. With
// the texts "Cut", "Paste" and an empty third one the result is 2.
int undoSteps(CommandManager &mgr)
{
    int n = 0;
    while (n < mgr.undoCount() && !mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

int channelItem(const QString &name)
{
    static const std::map<QString, int> items = {{"stereo", CreateTakeDialog::ItemStereo},
                                                 {"mono", CreateTakeDialog::ItemMono},
                                                 {"left", CreateTakeDialog::ItemLeft},
                                                 {"right", CreateTakeDialog::ItemRight}};
    const auto it = items.find(name);
    if (it == items.end())
        throw rmtool::Failure{"--channels takes stereo, mono, left or right"};
    return it->second;
}

// Option parsing takes each known option out of args, which leaves just the two paths at the end.
// The setup order matters afterwards: run, controller and host come before the control that
// reaches them, and the teardown goes the other way round.
int take(const QStringList &argsIn)
{
    QStringList args = argsIn;
    TakeRun run;
    const QString project = rmtool::takeOption(args, "--project");
    const QString target = rmtool::takeOption(args, "--target", "pool");
    const QString name = rmtool::takeOption(args, "--name");
    const QString channels = rmtool::takeOption(args, "--channels", "stereo");
    const QString duration = rmtool::takeOption(args, "--duration");
    run.file = rmtool::takeOption(args, "--file");
    run.formatName = rmtool::takeOption(args, "--format");
    run.bitrate = rmtool::wholeArg(rmtool::takeOption(args, "--bitrate", "128"), "--bitrate");
    QStringList sel;
    // takeOption() handles a single value, so this two-value option is cut out by hand. In "--sel
    // 100 200" the option and both numbers go, three entries in all.
    if (const int i = args.indexOf("--sel"); i >= 0) {
        if (i + 2 >= args.size())
            throw rmtool::Failure{"--sel needs S and L"};
        sel = args.mid(i + 1, 2);
        args.remove(i, 3);
    }
    ScriptedUserDialogs dialogs;
    // Each call removes the first --answer left, so the buttons are queued in command-line order
    // until takeOption() returns an empty string.
    for (QString a = rmtool::takeOption(args, "--answer"); !a.isEmpty(); a = rmtool::takeOption(args, "--answer"))
        dialogs.answerButton(rmtool::wholeArg(a, "--answer"));
    // Has to follow all the option calls above, as whatever still begins with two dashes by now
    // was not recognised.
    for (const QString &a : args)
        if (a.startsWith("--"))
            throw rmtool::Failure{"unknown option " + a};
    if (args.size() != 2 || project.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: ") + kTakeUsage};
    static const QStringList targets = {"cutter", "pool", "arranger", "file", "clipboard"};
    if (!targets.contains(target))
        throw rmtool::Failure{"--target takes cutter, pool, arranger, file or clipboard"};
    const int item = channelItem(channels);
    // Stereo means all channels and becomes -1. For the others the subtraction gives 0 mixed, 1
    // left and 2 right, which relies on the dialog numbering mono, left and right as 1, 2 and 3.
    run.channelMode = item == CreateTakeDialog::ItemStereo ? -1 : item - 1;

    const QString dir = QDir(project).absolutePath();
    if (!QDir().mkpath(dir))
        throw rmtool::Failure{"cannot make the project folder " + dir};
    run.dir = dir + "/";
    ToolController controller(run.dir, run.bitrate);
    run.controller = &controller;

    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    installCommandSystem();
    TakeHost host(run);
    host.s.askForCutterTakeName = true;
    host.arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
    // Placed directly on the track without passing host.mgr, so this is not one of the undo steps
    // printed later.
    if (host.arr->Track(0)->_addClip(clip, 0) != 0)
        throw rmtool::Failure{"cannot place the clip on a track"};
    if (host.mgr.startLogging(dir + "/arranger.journal", host.arr.get(), false) != 0)
        throw rmtool::Failure{"cannot write the journal in " + dir};
    setCurrentProjectDir(run.dir);
    IUserDialogs *previous = setUserDialogs(&dialogs);

    // The targets pool, file and clipboard all end at ToClipboard; the last two are told apart
    // below by the control method that is called.
    const int button = target == "cutter"     ? CreateTakeDialog::ToCutter
                       : target == "arranger" ? CreateTakeDialog::ToArranger
                                              : CreateTakeDialog::ToClipboard;
    // Only stored here; the body runs when the dialog comes up during the take, so the locals it
    // captures by reference must still exist then. The cast is unchecked and needs that dialog to
    // be a CreateTakeDialog.
    dialogs.answerDialog([&](QDialog &d) {
        auto &t = static_cast<CreateTakeDialog &>(d);
        // A disabled channel box keeps the choice the dialog made itself.
        if (t.cbChannels->isEnabled())
            t.cbChannels->setCurrentIndex(item);
        if (!name.isNull())
            t.textEdit->setText(name);
        if (!duration.isNull()) {
            t.timeStretchEnable->setChecked(true);
            t.timeStretchDest->setText(duration);
        }
        // Closes the dialog with the button's code as its result, as a click on that button would.
        t.done(button);
        return t.result();
    });

    // A take chooses its own file name, so the folder is listed before the run and compared with a
    // second listing afterwards.
    const QStringList before = QDir(dir).entryList(QDir::Files);
    auto top = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(top.get());
    auto *pane = new MTClipEditor(top.get(), "clipEditor1");
    pane->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(pane);
    auto control = std::make_unique<MTClipEditControl>(&host, pane, 0);
    host.control = control.get();
    top->resize(800, 500);
    // Set before show(), so the window gets its layout and events but never appears on the screen.
    top->setAttribute(Qt::WA_DontShowOnScreen);
    top->show();
    top->activateWindow();
    // cutterFocused() depends on the control having the focus. The window is therefore made active
    // explicitly, and the pending events are handled before the clip is set.
    QApplication::setActiveWindow(top.get());
    pane->clipEdit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    control->setClip(clip);
    // Follows setClip() so that the selection applies to the loaded clip; without --sel, whatever
    // setClip() leaves selected is used.
    if (!sel.isEmpty())
        control->setSelection(rmtool::wholeArg(sel.at(0), "--sel"), rmtool::wholeArg(sel.at(1), "--sel"));

    const int fxBefore = run.fxSwitch.mode;
    int result = 0;
    if (target == "file")
        result = control->SelectionToFile();
    else if (target == "clipboard")
        result = control->SelectionToClipboard();
    else
        result = control->_SelectionToTake(target == "cutter");

    QString takeFile;
    if (target == "file") {
        takeFile = run.file.isEmpty() ? QString() : QFileInfo(run.file).absoluteFilePath();
    } else {
        // If several new files qualify, the last one listed is reported.
        for (const QString &f : QDir(dir).entryList(QDir::Files))
            // The journal and the display data written beside each audio file are not takes.
            if (!before.contains(f) && f != "arranger.journal" && !f.endsWith(".rdd"))
                takeFile = QDir(dir).filePath(f);
    }
    // Makes the path relative: with the folder "/p/", "/p/a.wav" becomes "a.wav". The closing
    // slash keeps a neighbour such as "/p2/a.wav" from matching.
    if (!takeFile.isEmpty() && QFileInfo(takeFile).absoluteFilePath().startsWith(run.dir))
        takeFile = QFileInfo(takeFile).absoluteFilePath().mid(run.dir.size());

    std::printf("rc: %d\n", result);
    std::printf("file: %s\n", takeFile.toUtf8().constData());
    std::printf("ratio: %.4f\n", run.ratio);
    std::printf("engine: %s\n", run.fxEngine ? "fx" : "plain");
    std::printf("steps: %d\n", undoSteps(host.mgr));
    std::printf("undo: %s\n", host.mgr.undoCount() > 0 ? host.mgr.undoText(0).toUtf8().constData() : "");
    std::printf("length: %d\n", clip->Length());
    std::printf("pool: %d\n", int(host.pool.clips.size()));
    std::printf("fxmode: %d %d\n", fxBefore, run.fxSwitch.mode);
    // Gets the result lines out before saving and teardown begin.
    std::fflush(stdout);

    // The return code is only looked at after the teardown, so a failed save still closes the
    // journal and takes down the widgets.
    const int saved = clip->save(args.at(1));
    host.mgr.closeLog();
    // The control works on the pane that top owns and on the host, so it goes first.
    control.reset();
    top.reset();
    setUserDialogs(previous);
    if (saved != 0)
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(args.at(1)).arg(saved)};
    // A cancelled render counts as a normal outcome and exits with 0, as do results of zero and
    // above; other negative results exit with 1.
    return result < 0 && result != rc::RENDER_CANCELLED ? 1 : 0;
}

} // namespace

// Registered as a GUI command because take() creates widgets, which need a QApplication.
RMTOOL_GUI_SUBCOMMAND("take", kTakeUsage, take);
