// rmtool take CLIP OUT.xml --project DIR [--sel S L] [--target cutter|pool|arranger|file|clipboard]
//   [--name TEXT] [--channels stereo|mono|left|right] [--fx none|2|3] [--duration TIME] [--file PATH]
//   [--format NAME] [--bitrate K] [--answer BUTTON]...
// A take from a cutter's selection as the editor makes it: a cutter on the clip (CLIP a clip
// file or an audio file), the take dialog answered by the options, the take rendered for real
// into DIR by the program's own merge tools. The clip lies on track 1 of a two-track
// arrangement (so that "arranger" places the take on track 2), the pool starts empty. The
// project's effect stacks are read from DIR as the program reads them ("MasterFX.xml",
// "Cutter1FX.xml", "Cutter2FX.xml" or their journal copies); the cutter shows its stack in its
// rack, so its take dialog offers "Effekte einrechnen". --fx 2 ticks it in cutter 1, --fx 3
// in cutter 2, --fx none leaves it unticked (the master stack, 1, is the arranger's choice and
// no cutter's). "file" answers the program's take-file dialog: --file, the filter entry of
// --format (a format name, e.g. "MPEG Layer3"), --channels, --fx and --duration; --bitrate is
// the MPEG bit rate setting. The sound card is the application engine on the null device,
// whose real-time effect mode stands where the cutter's playback leaves it (2 or 3). Each
// --answer answers the next message box by its button text ("&Abbruch" or "Abbruch"); a
// question left without a fitting answer fails the run, quoting it. The edited clip is
// written to OUT.xml.
// Lines: "question: TITLE | TEXT", "warning: TEXT", rc, file (the take, relative to DIR when
// inside), ratio, engine, steps, undo, length (the edited clip), pool (pool clips), fxmode
// (the engine's real-time effect mode before and after).

#include "ClipInput.h"
#include "ConsoleAnswers.h"
#include "CutterPane.h"
#include "Subcommand.h"

#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/vunoSettings.h"
#include "control/ClipRing.h"
#include "control/ControllerInterfaces.h"
#include "control/FXMergeTools.h"
#include "control/IMergeHost.h"
#include "control/ICutterHost.h"
#include "control/IMergeController.h"
#include "control/IPlayer.h"
#include "control/ITakeTools.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditControl.h"
#include "doc/actions/ClipActions.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/bounce/FXBounceEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/take/CreateTakeDialog.h"
#include "gui/fxrack/FXRackControl.h"
#include "gui/templates/Templates.h"
#include "recording/MTMergeTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const char *kTakeUsage =
    "take CLIP OUT.xml --project DIR [--sel S L] [--target cutter|pool|arranger|file|clipboard] [--name TEXT] "
    "[--channels stereo|mono|left|right] [--fx none|2|3] [--duration TIME] [--file PATH] [--format NAME] "
    "[--bitrate K] [--answer BUTTON]...";

class ToolController : public IMergeController {
public:
    ToolController(const QString &dir, const MTSettings &settings) : _dir(dir), _settings(settings) {}
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return QString(); }
    QString projectDir() override { return _dir; }
    int mpegBitrate() override { return _settings.mpegBitrate; }
    int sampleFormat() override { return SampleFormatCode::Int16; }

private:
    QString _dir;
    const MTSettings &_settings;
};

// The answers of the run's dialogs, and what its renders saw.
struct TakeRun {
    QString file;        // --file: the take-file dialog's answer
    QString formatName;  // --format: the filter entry chosen; empty keeps the dialog's
    QString channelText; // the entry of the take-file dialog's channel choice
    int fx = -1;         // --fx: -1 not given, 0 none, 2 or 3 ticked
    QString duration;    // --duration
    QString chosenFile;  // what the take-file dialog answered
    QString failure;     // an option the dialogs did not offer
    double ratio = 1.0;
    bool fxEngine = false;

    void fail(const QString &text)
    {
        if (failure.isEmpty())
            failure = text;
    }
};

// The project's stacks as the program keeps them: read from the project folder.
struct ProjectStacks {
    ref_ptr<FXStackDoc> stack[4]; // by effect mode; 0 none

    void load(const QString &dir)
    {
        static const struct {
            const char *base;
            const char *root;
        } files[4] = {
            {nullptr, nullptr}, {"MasterFX", "MasterFX"}, {"Cutter1FX", "CutterFX"}, {"Cutter2FX", "CutterFX"}};
        bool any = false;
        for (int m = 1; m <= 3; ++m) {
            const QString base = dir + files[m].base;
            any = any || QFileInfo::exists(base + ".xml") || QFileInfo::exists(base + ".xml.log");
        }
        if (!any)
            return;
        // The slots find their plug-ins through the program-wide catalogue.
        vstHost()->scanPlugins(vnVSTHost::pluginDirectory(), nullptr);
        bool journal = false;
        for (int m = 1; m <= 3; ++m) {
            ref_ptr<FXStackDoc> s(new FXStackDoc());
            if (loadFXStackFile(s, dir, QString::fromLatin1(files[m].base), files[m].root, journal) == 0)
                stack[m] = s;
        }
    }
};

class ToolMergeHost : public IMergeHost {
public:
    ToolMergeHost(ToolController &controller, IFXModeSwitch &engine, ProjectStacks &stacks, const MTSettings &settings)
        : _controller(controller), _engine(engine), _stacks(stacks), _settings(settings)
    {
    }
    IMergeController *mergeController() override { return &_controller; }
    IFXModeSwitch *fxModeSwitch() override { return &_engine; }
    ref_ptr<FXStackDoc> fxStack(int mode) override { return mode >= 1 && mode <= 3 ? _stacks.stack[mode] : nullptr; }
    const MTSettings &settings() override { return _settings; }

private:
    ToolController &_controller;
    IFXModeSwitch &_engine;
    ProjectStacks &_stacks;
    const MTSettings &_settings;
};

// The program's merge tools, watched: the tempo chosen and the engine a render is made with.
class ToolTakeTools : public MTMergeTools {
public:
    ToolTakeTools(IMergeHost &host, TakeRun &run) : MTMergeTools(host), _run(run) {}
    void setTempoRatio(double ratio) override
    {
        _run.ratio = ratio;
        MTMergeTools::setTempoRatio(ratio);
    }
    QString askTakeFileName(int sourceChannels, int &channelMode, LocatorPos length, AudioFormat &format,
                            int fxModeIfEffects) override
    {
        _run.chosenFile = MTMergeTools::askTakeFileName(sourceChannels, channelMode, length, format, fxModeIfEffects);
        return _run.chosenFile;
    }
    UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip) override
    {
        UIBounceEngineInterface *engine = MTMergeTools::createClipEngine(clip);
        if (dynamic_cast<FXBounceEngine *>(engine))
            _run.fxEngine = true;
        return engine;
    }

private:
    TakeRun &_run;
};

// The dialogs of a take: the take dialog by its script, the take-file dialog from the
// options, message boxes by their button texts.
class TakeDialogs : public ScriptedUserDialogs {
public:
    TakeDialogs(TakeRun &run, const QStringList &answers) : _run(run), _answers(answers) {}

    MessageAnswer message(const MessageRequest &request) override { return _answers.answer(request); }
    SaveFileAnswer saveFile(const SaveFileRequest &request) override
    {
        SaveFileAnswer answer;
        answer.filter = request.selectedFilter;
        answer.channel = request.channel;
        answer.includeEffects = request.includeEffects;
        answer.timeChecked = request.timeChecked;
        answer.timeText = request.timeText;
        if (_run.file.isEmpty()) {
            _answers.noteUnanswered(request.caption);
            return answer;
        }
        if (!_run.formatName.isEmpty()) {
            const QString entry = _run.formatName + QStringLiteral(" (");
            answer.filter = -1;
            for (int i = 0; i < request.filters.size(); ++i)
                if (request.filters.at(i).startsWith(entry))
                    answer.filter = i;
            if (answer.filter < 0)
                return refuse(QStringLiteral("the take-file dialog offers no format \"%1\" (it offers: %2)")
                                  .arg(_run.formatName, request.filters.join(QStringLiteral(", "))));
        }
        answer.channel = int(request.channels.indexOf(_run.channelText));
        if (answer.channel < 0)
            return refuse(QStringLiteral("the take-file dialog offers no channel choice \"%1\"").arg(_run.channelText));
        if (_run.fx >= 0) {
            if (request.effectsText.isEmpty())
                return refuse(QStringLiteral("the take-file dialog offers no \"Effekte einrechnen\""));
            answer.includeEffects = _run.fx > 0;
        }
        if (!_run.duration.isNull()) {
            if (request.timeText.isEmpty())
                return refuse(QStringLiteral("the take-file dialog offers no duration"));
            answer.timeChecked = true;
            answer.timeText = _run.duration;
        }
        answer.path = QFileInfo(_run.file).absoluteFilePath();
        return answer;
    }

    const QString &unanswered() const { return _answers.unanswered(); }

private:
    SaveFileAnswer refuse(const QString &why)
    {
        _run.fail(why);
        return SaveFileAnswer{};
    }

    TakeRun &_run;
    rmtool::ConsoleAnswers _answers;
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
        clips.push_back(ref_ptr<ClipDoc>(const_cast<ClipDoc *>(clip.get())));
        return 0;
    }
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override
    {
        return addClipFromFile(path, path, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip) override
    {
        return addClipFromFile(path, title, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, bool, ref_ptr<ClipDoc> *out, bool) override
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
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

class TakeHost : public ICutterHost {
public:
    TakeHost(TakeRun &run, int cutter) : _run(run), _cutter(cutter) {}
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    IPlayer *player() override { return &quiet; }
    ClipRing &clipRing() override { return ring; }
    void setPlaybackCutter(int) override {}
    void syncLocatorFromCutter(int, LocatorPos) override {}
    bool isArrangerVisible() override { return true; }
    void restoreArranger() override {}
    bool cutterFocused(int cutter) override { return cutter == _cutter && control && control->isFocused(); }
    QAction *setupHotKeyAction(const CutterHotKeyAction &a, QObject *receiver, const char *slot) override
    {
        return actions.hotKey(a, receiver, slot);
    }
    QAction *boxAction(const QString &text) override { return actions.box(text); }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos, const QString &title) override
    {
        if (!arr || track < 0 || track >= arr->TrackCount())
            return rc::INVALID_ARGUMENT;
        if (!title.isNull())
            clip->setTitle(title);
        const int r = arr->Track(track)->_addClip(clip, pos);
        if (r == 0)
            std::printf("placed: %d %d %d\n", track + 1, pos, clip->Length());
        return r;
    }
    std::unique_ptr<ITakeTools> takeTools() override
    {
        return mergeHost ? std::make_unique<ToolTakeTools>(*mergeHost, _run) : nullptr;
    }
    IClipBoardControl *clipBoard() override { return &pool; }
    QString uniqueName(const QString &title) override { return title; }
    void clipProperties(const ref_ptr<ClipDoc> &, bool) override {}
    void openMarkerDialog(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &, int) override {}
    void updateSpeedControls() override {}
    void loadDefaultXFade() override {}

    MTSettings s;
    CommandManager mgr;
    // The sound system stays silent: a take is a render, not a playback.
    rmtool::QuietPlayer quiet;
    ClipRing ring;
    ref_ptr<ArrangerDoc> arr;
    MTClipEditControl *control = nullptr;
    rmtool::CutterActions actions;
    ToolPool pool;
    IMergeHost *mergeHost = nullptr;

private:
    TakeRun &_run;
    int _cutter;
};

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

// The take-file dialog's entry of a channel choice.
QString channelEntry(int item)
{
    static const char *const entries[] = {"Stereo", "Mono", "Links", "Rechts"};
    return QCoreApplication::translate("MergeFileDialog", entries[item]);
}

// The application engine on the null device, with its real-time effect mode where a
// cutter's playback leaves it.
class LiveEngine {
public:
    LiveEngine(int rate, int fxMode)
    {
        auto device = std::make_unique<NullStreamDevice>(2, 2);
        _engine = std::make_unique<MTEngine>(nullptr, ref_ptr<MTDoc>(), std::move(device));
        if (const int r = _engine->setDeviceConfig(AudioDeviceConfig::onDevice(0, 512, rate)))
            throw rmtool::Failure{QStringLiteral("the null device cannot be opened (rc=%1)").arg(r)};
        _engine->setFXMode(fxMode);
    }
    ~LiveEngine() { _engine->shutdown(); }
    MTEngine &engine() { return *_engine; }

private:
    std::unique_ptr<MTEngine> _engine;
};

int fxOption(const QString &text)
{
    if (text.isNull())
        return -1;
    if (text == "none")
        return 0;
    if (text == "2" || text == "3")
        return text.toInt();
    if (text == "1")
        throw rmtool::Failure{"--fx 1 is the master stack, which only the arranger renders; a cutter takes none, 2 "
                              "(cutter 1) or 3 (cutter 2)"};
    throw rmtool::Failure{"--fx takes none, 2 or 3"};
}

// How the take dialog is to be answered: the channel entry, the name (null: as offered), the
// project folder, the cutter and the button that closes it.
struct TakeAnswer {
    int item;
    QString name;
    QString dir;
    int cutter;
    int button;
};

// Answers the take dialog as the options say; fails the run where it is to render effects
// but offers none to render.
void answerTakeDialog(TakeDialogs &dialogs, TakeRun &run, const TakeAnswer &answer)
{
    dialogs.answerDialog([&run, answer](QDialog &d) {
        auto &t = static_cast<CreateTakeDialog &>(d);
        if (t.cbChannels->isEnabled())
            t.cbChannels->setCurrentIndex(answer.item);
        if (!answer.name.isNull())
            t.textEdit->setText(answer.name);
        if (run.fx > 0 && !(t.enableFX->isVisibleTo(&t) && t.enableFX->isEnabled())) {
            run.fail(QStringLiteral("the take dialog offers no \"Effekte einrechnen\": %1 holds no active effect "
                                    "of cutter %2 (Cutter%2FX.xml)")
                         .arg(answer.dir)
                         .arg(answer.cutter + 1));
            t.done(CreateTakeDialog::Cancelled);
            return t.result();
        }
        if (run.fx >= 0)
            t.enableFX->setChecked(run.fx > 0);
        if (!run.duration.isNull()) {
            t.timeStretchEnable->setChecked(true);
            t.timeStretchDest->setText(run.duration);
        }
        t.done(answer.button);
        return t.result();
    });
}

// A file of the project folder by its name there; any other file by its path.
QString inProject(const QString &file, const QString &projectDir)
{
    if (!file.isEmpty() && QFileInfo(file).absoluteFilePath().startsWith(projectDir))
        return QFileInfo(file).absoluteFilePath().mid(projectDir.size());
    return file;
}

// The take the run wrote into the project folder: the last new file there. The journal and
// the display data written beside each audio file are not takes.
QString newTakeFile(const QString &dir, const QStringList &before)
{
    QString takeFile;
    for (const QString &f : QDir(dir).entryList(QDir::Files))
        if (!before.contains(f) && f != "arranger.journal" && !f.endsWith(".rdd"))
            takeFile = QDir(dir).filePath(f);
    return inProject(takeFile, dir + "/");
}

int take(const QStringList &argsIn)
{
    QStringList args = argsIn;
    TakeRun run;
    const QString project = rmtool::takeOption(args, "--project");
    const QString target = rmtool::takeOption(args, "--target", "pool");
    const QString name = rmtool::takeOption(args, "--name");
    const QString channels = rmtool::takeOption(args, "--channels", "stereo");
    run.duration = rmtool::takeOption(args, "--duration");
    run.file = rmtool::takeOption(args, "--file");
    run.formatName = rmtool::takeOption(args, "--format");
    run.fx = fxOption(rmtool::takeOption(args, "--fx"));
    const int bitrate = rmtool::wholeArg(rmtool::takeOption(args, "--bitrate", "128"), "--bitrate");
    QStringList sel;
    if (const int i = args.indexOf("--sel"); i >= 0) {
        if (i + 2 >= args.size())
            throw rmtool::Failure{"--sel needs S and L"};
        sel = args.mid(i + 1, 2);
        args.remove(i, 3);
    }
    QStringList answers;
    for (int i = args.indexOf("--answer"); i >= 0; i = args.indexOf("--answer")) {
        if (i + 1 >= args.size())
            throw rmtool::Failure{"--answer needs a button text"};
        answers << args.at(i + 1);
        args.remove(i, 2);
    }
    for (const QString &a : args)
        if (a.startsWith("--"))
            throw rmtool::Failure{"unknown option " + a};
    if (args.size() != 2 || project.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: ") + kTakeUsage};
    static const QStringList targets = {"cutter", "pool", "arranger", "file", "clipboard"};
    if (!targets.contains(target))
        throw rmtool::Failure{"--target takes cutter, pool, arranger, file or clipboard"};
    if (target == "file" && run.file.isEmpty())
        throw rmtool::Failure{"--target file needs --file"};
    if (bitrate < 8 || bitrate > 640)
        throw rmtool::Failure{"--bitrate takes kBit/s from 8 to 640"};
    const int item = channelItem(channels);
    run.channelText = channelEntry(item);
    // The effects of cutter 2 are rendered by cutter 2.
    const int cutter = run.fx == 3 ? 1 : 0;

    const QString dir = QDir(project).absolutePath();
    if (!QDir().mkpath(dir))
        throw rmtool::Failure{"cannot make the project folder " + dir};
    const QString projectDir = dir + "/";

    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    if (clip->SampleRate() > 0)
        Globals::AudioConfig().setSampleRate(clip->SampleRate());
    TakeDialogs dialogs(run, answers);
    IUserDialogs *previous = setUserDialogs(&dialogs);
    struct Restore {
        IUserDialogs *previous;
        ~Restore() { setUserDialogs(previous); }
    } restore{previous};

    TakeHost host(run, cutter);
    host.s.askForCutterTakeName = true;
    host.s.mpegBitrate = bitrate;
    ProjectStacks stacks;
    stacks.load(projectDir);
    // The cutter's clip played last: the engine runs the cutter's own stack.
    LiveEngine live(sampleRate(), cutter == 0 ? 2 : 3);
    ToolController controller(projectDir, host.s);
    ToolMergeHost mergeHost(controller, live.engine(), stacks, host.s);
    host.mergeHost = &mergeHost;
    host.arr = rmtool::cutterArrangement(host.mgr, clip, true, dir);
    setCurrentProjectDir(projectDir);

    const int button = target == "cutter"     ? CreateTakeDialog::ToCutter
                       : target == "arranger" ? CreateTakeDialog::ToArranger
                                              : CreateTakeDialog::ToClipboard;
    answerTakeDialog(dialogs, run, TakeAnswer{item, name, dir, cutter, button});

    const QStringList before = QDir(dir).entryList(QDir::Files);
    rmtool::CutterPane cutterPane(host, cutter, host.control);
    MTClipEditControl *control = &cutterPane.control();
    // The cutter's rack holds the project's stack, as when a project is opened.
    control->showFXRack(true);
    if (IFXRackControl *rack = control->fxRack()) {
        rack->setCmdMgr(&host.mgr);
        rack->setFXStack(stacks.stack[cutter == 0 ? 2 : 3]);
    }
    control->setClip(clip);
    if (!sel.isEmpty())
        control->setSelection(rmtool::wholeArg(sel.at(0), "--sel"), rmtool::wholeArg(sel.at(1), "--sel"));

    const int fxBefore = live.engine().FXMode();
    int result = 0;
    if (target == "file")
        result = control->SelectionToFile();
    else if (target == "clipboard")
        result = control->SelectionToClipboard();
    else
        result = control->_SelectionToTake(target == "cutter");
    const int fxAfter = live.engine().FXMode();

    const QString takeFile = target == "file" ? inProject(run.chosenFile, projectDir) : newTakeFile(dir, before);

    std::printf("rc: %d\n", result);
    std::printf("file: %s\n", takeFile.toUtf8().constData());
    std::printf("ratio: %.4f\n", run.ratio);
    std::printf("engine: %s\n", run.fxEngine ? "fx" : "plain");
    std::printf("steps: %d\n", undoSteps(host.mgr));
    std::printf("undo: %s\n", host.mgr.undoCount() > 0 ? host.mgr.undoText(0).toUtf8().constData() : "");
    std::printf("length: %d\n", clip->Length());
    std::printf("pool: %d\n", int(host.pool.clips.size()));
    std::printf("fxmode: %d %d\n", fxBefore, fxAfter);
    std::fflush(stdout);

    const int saved = clip->save(args.at(1));
    host.mgr.closeLog();
    if (IFXRackControl *rack = control->fxRack()) {
        rack->setCmdMgr(nullptr);
        rack->setFXStack({});
    }
    cutterPane.close();
    if (!run.failure.isEmpty())
        throw rmtool::Failure{run.failure};
    if (!dialogs.unanswered().isEmpty())
        throw rmtool::Failure{"unanswered question: \"" + rmtool::ConsoleAnswers::oneLine(dialogs.unanswered()) + "\""};
    if (saved != 0)
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(args.at(1)).arg(saved)};
    return result < 0 && result != rc::RENDER_CANCELLED ? 1 : 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("take", kTakeUsage, take);
