// rmtool arrctl DIR ACTION [ARGS] [+ ACTION [ARGS]]... [options]: opens a project as the
// editor does (project file and journals), binds the real arranger controller and the pool
// controller to it offscreen, runs the actions in order and saves the project. With
// --undo-check every step the actions added is undone and redone, and the project's files
// must come back byte for byte (exit 3 otherwise).
//
// Output: "rc: N" per action; "steps:", "undo:", "pool-steps:", "pool-undo:"; "tracks:";
// "clip: T K POS LENGTH GAIN XIN XOUT FLAGS<TAB>TITLE" per placement; "region: T K I FIRST
// LENGTH<TAB>FILE" per region; "pool: I LENGTH TAKE<TAB>TITLE<TAB>FILE" per pool clip; the
// tool's "seconds:" last.

#include "ArrangerToolView.h"
#include "ArrctlActions.h"
#include "ArrctlMixdown.h"
#include "arrctl_pool.h"
#include "AudioToolSetup.h"
#include "ClipInput.h"
#include "ListedCards.h"
#include "Subcommand.h"

#include "app/shell/window/ControllerSeams.h"
#include "app/project/MTDoc.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/WriteFailure.h"
#include "basic/resultcodes.h"
#include "basic/vunoSettings.h"
#include "box/ClipBoardDropPool.h"
#include "box/MTBoxBase.h"
#include "control/IArrangerHost.h"
#include "control/RecordingTransport.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/command/GroupCommands.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace rmtool::arrctl {

namespace {

// The map is built on the first call, so an action can be registered during static initialisation
// whatever the order of the source files. It sorts by name, which is also the order in which
// actionUsages() lists the actions.
std::map<QString, Action> &table()
{
    static std::map<QString, Action> actions;
    return actions;
}

// Keeps one message on one output line: a text "a\nb" is printed as "a b".
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// A second action of the same name replaces the first. The constant result lets a call stand as
// the initialiser of a namespace-scope variable.
bool registerAction(const Action &action)
{
    table()[action.name] = action;
    return true;
}

namespace {

// Unlike the actions, reports have no name: they run in the order of registration, and one
// registered twice runs twice.
std::vector<ReportFn> &reports()
{
    static std::vector<ReportFn> all;
    return all;
}

} // namespace

bool registerReport(const ReportFn &report)
{
    reports().push_back(report);
    return true;
}

void printReports(const Context &c)
{
    for (const ReportFn &report : reports())
        report(c);
}

// Returns null for an unknown name. The pointer leads into the map, whose nodes stay in place when
// others are added, so parseActions() can keep it until the action runs.
const Action *findAction(const QString &name)
{
    const auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

// An action without a usage text is listed by its bare name, so that the list names all of them.
QStringList actionUsages()
{
    QStringList out;
    for (const auto &[name, a] : table())
        out << (a.usage.isEmpty() ? name : a.usage);
    return out;
}

// ---- dialogs ----

MessageAnswer ToolDialogs::message(const MessageRequest &request)
{
    // Printed before an answer is looked up, so the output shows the message even when no answer
    // was given for it.
    std::printf("message: %s\t%s\n", qPrintable(oneLine(request.title)), qPrintable(oneLine(request.text)));
    if (!answers.empty()) {
        QString given = answers.front();
        answers.pop_front();
        // A trailing "!" is not part of the button: "Yes!" means the button "Yes" with the
        // apply-to-all choice set.
        const bool applyAll = given.endsWith(QLatin1Char('!'));
        if (applyAll)
            given.chop(1);
        // The button text is tried first, without its "&" shortcut marks: "&Yes" matches "Yes".
        // Case counts, and the first match wins.
        int button = -1;
        for (int i = 0; i < request.buttons.size() && button < 0; ++i)
            if (QString(request.buttons.at(i)).remove(QLatin1Char('&')) == given)
                button = i;
        // Only an answer that matches no text is read as an index from 0. The limit is at least 1,
        // so "0" is also accepted for a request that lists no buttons.
        bool number = false;
        const int index = given.toInt(&number);
        if (button < 0 && number && index >= 0 && index < std::max<int>(int(request.buttons.size()), 1))
            button = index;
        // An answer that fits neither way has been taken off the queue all the same, and the base
        // class then decides without it.
        if (button >= 0)
            answerButton(button, applyAll);
    }
    return ScriptedUserDialogs::message(request);
}

// Each file or directory dialog uses up one --file path, in the order given, handing it to the
// base class just before that class answers. With none left, the base class answers on its own.
void ToolDialogs::takeFile()
{
    if (files.empty())
        return;
    answerPath(files.front());
    files.pop_front();
}

QString ToolDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    takeFile();
    return ScriptedUserDialogs::openFileName(caption, dir, filter);
}

QStringList ToolDialogs::openFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    takeFile();
    return ScriptedUserDialogs::openFileNames(caption, dir, filter);
}

QString ToolDialogs::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    takeFile();
    return ScriptedUserDialogs::saveFileName(caption, dir, filter);
}

QString ToolDialogs::existingDirectory(const QString &caption, const QString &dir)
{
    takeFile();
    return ScriptedUserDialogs::existingDirectory(caption, dir);
}

// ---- context ----

ref_ptr<ArrangerDoc> Context::arrangement() const { return doc ? doc->Arranger() : nullptr; }
// These accessors give null while the document, or the arranger for view(), is not set, so callers
// can test the result instead of the context.
ref_ptr<ClipBoardDoc> Context::clipBoard() const { return doc ? doc->ClipBoard() : nullptr; }
CommandManager *Context::arrangerCmdMgr() const { return doc ? doc->ArrangerCmdMgr() : nullptr; }
CommandManager *Context::poolCmdMgr() const { return doc ? doc->ClipBoardCmdMgr() : nullptr; }
ArrangerEdit *Context::view() const { return arranger ? arranger->tracks() : nullptr; }

// Before bindControllers() has set the arranger there is no view, and the selection is empty.
ClipDocList Context::selectedClips() const
{
    return view() ? view()->selectedClips() : ClipDocList();
}

int Context::wholeArg(const QString &text, const char *what) { return rmtool::wholeNumber(text, what); }

double Context::numberArg(const QString &text, const char *what) { return rmtool::numberArg(text, what); }

// A relative path is resolved against the directory the tool was started in, not against the
// project.
QString Context::fileArg(const QString &text) { return QFileInfo(text).absoluteFilePath(); }

namespace {

// The track recorder of the real engine, made when the arranger first prepares a recording:
// until then it is idle, and the engine need not run for it.
class LazyTrackRecording : public ITrackRecording {
public:
    // Only the reference is kept, so the context must outlive the recorder.
    explicit LazyTrackRecording(Context &c) : _c(c) {}
    int state() const override { return _real ? _real->state() : 0; }
    int setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override
    {
        // Kept even while there is no real recorder, because prepareRecord() has to pass it on
        // once it makes one.
        _arrangement = arrangement;
        return _real ? _real->setArrangement(arrangement) : 0;
    }
    // Unlike the arrangement, a position set before the recorder exists is not remembered.
    int setPosition(LocatorPos position) override { return _real ? _real->setPosition(position) : 0; }
    bool inputLevel(const TrackDoc *track, double levels[4]) override
    {
        return _real && _real->inputLevel(track, levels);
    }
    int prepareRecord() override
    {
        // Made once and reused for later recordings. If there is no engine or it gives no
        // recorder, _real stays null and the next call tries again.
        if (!_real) {
            SourceEngine *engine = _c.source();
            if (!engine)
                return rc::NO_ENGINE;
            _real = engine->createTrackRecorder(_c);
            if (!_real)
                return rc::NO_ENGINE;
            // The new recorder has not seen the earlier setArrangement() call, so it gets the
            // arrangement here, before it prepares.
            RM_CHECK(_real->setArrangement(_arrangement));
        }
        return _real->prepareRecord();
    }
    int unprepareRecord() override { return _real ? _real->unprepareRecord() : 0; }
    int startRecord(CommandManager *m, LocatorPos playStart, LocatorPos loopStart, int loopLength,
                    const QString &folder, const QString &format) override
    {
        // Starting without a successful prepareRecord() is an error, while stopping or unpreparing
        // then has nothing to do and returns 0.
        return _real ? _real->startRecord(m, playStart, loopStart, loopLength, folder, format) : rc::WRONG_STATE;
    }
    int stopRecord() override { return _real ? _real->stopRecord() : 0; }

private:
    Context &_c;
    ref_ptr<ArrangerDoc> _arrangement;
    std::unique_ptr<ITrackRecording> _real;
};

// The application as the arranger controller sees it in a run of the tool: the project's
// command manager, the run's settings, no cutters, and the real engine on the null device
// (or the recording fake with --engine fake).
class ToolArrangerHost : public IArrangerHost {
public:
    // The pool comes as a reference to the context's pointer, so the host sees whatever pool is
    // set there at the time of each call. The drop pool's callback captures this, so the host must
    // stay at one address.
    ToolArrangerHost(MTDoc &doc, MTSettings &settings, IClipBoardControl *&pool, Context &c)
        : _doc(doc), _settings(settings), _pool(pool),
          _dropPool([this] { return dynamic_cast<MTClipBoardControl *>(_pool); }), _c(c)
    {
    }
    // Null tells the caller that there is no pool to drop on at the moment.
    IDropPool *dropPool() override { return _dropPool.available() ? &_dropPool : nullptr; }
    MTSettings &settings() override { return _settings; }
    CommandManager *arrangerCmdMgr() override { return _doc.ArrangerCmdMgr(); }
    // The real engine plays and records unless --engine fake put the recording fake there.
    UIRealtimeEngineInterface *player() override
    {
        // Without a source engine the fake's pointer is returned, which is null unless
        // bindControllers() has set it.
        SourceEngine *real = _c.source();
        return real ? real->player() : engine;
    }
    IPlayer *boxPlayer() override
    {
        SourceEngine *real = _c.source();
        return real ? real->boxPlayer() : boxPlayer_;
    }
    // Set with --engine fake before the arranger is made.
    UIRealtimeEngineInterface *engine = nullptr;
    // Not owned: Binding holds the fake player and destroys it after the host.
    IPlayer *boxPlayer_ = nullptr;
    bool tickDue(qint64) const override { return false; }
    void syncCutterLocators(LocatorPos) override {}
    void setCutterSnapMarker(bool) override {}
    QStringList inputChannelNames(int) override { return {}; }
    QStringList outputChannelNames(int) override { return {}; }
    void openRecordDialog() override {}
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) override
    {
        // The setting overrides the caller's choice: with it on, a title must be new in both the
        // arrangement and the pool.
        if (_settings.globalUniqueClipNames)
            inArrangement = inPool = true;
        const ref_ptr<ArrangerDoc> arr = _doc.Arranger();
        const ref_ptr<ClipBoardDoc> cb = _doc.ClipBoard();
        // The callback tells whether a title is in use. With both flags off, or neither document
        // there, no title counts as used.
        return uniqueTitle(title, roundBrackets, [&](const QString &t) {
            for (int i = 0; inArrangement && arr && i < arr->TrackCount(); ++i)
                for (int k = 0; k < arr->Track(i)->ClipCount(); ++k)
                    if (arr->Track(i)->Clip(k)->Title() == t)
                        return true;
            // Takes are passed over, so a pool clip may have the same title as a take.
            for (int i = 0; inPool && cb && i < cb->ClipCount(); ++i)
                if (const ref_ptr<ClipDoc> c = cb->clipAt(i); c && !c->isTake() && c->Title() == t)
                    return true;
            return false;
        });
    }
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        // Without a pool nothing is added, and the result is 0.
        return _pool ? _pool->addTakesFromClip(clip) : 0;
    }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override
    {
        // arrctl() sets makeSource only without --engine fake, so a run on the fake gets no track
        // recorder. The recorder made here does not start the engine yet.
        return _c.makeSource ? std::make_unique<LazyTrackRecording>(_c) : nullptr;
    }
    // Ranges and mixdowns (arrctl_clips.cpp).
    ClipRing *clipRing() override { return &runClipRing(); }
    std::unique_ptr<IMixdownTools> createMergeTools() override
    {
        return makeMixdownTools(_doc.ProjectDir(), _settings);
    }
    QString projectDir() override { return _doc.ProjectDir(); }
    IClipBoardControl *clipPool() override { return _pool; }
    int addTakeFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &take) override
    {
        // addClipFromFile() is called on the concrete controller, hence the cast. A missing pool
        // and one of another class both end in NO_OBJECT.
        auto *pool = dynamic_cast<MTClipBoardControl *>(_pool);
        return pool ? pool->addClipFromFile(path, title, false, &take, true) : rc::NO_OBJECT;
    }

private:
    MTDoc &_doc;
    MTSettings &_settings;
    // Must be declared before _dropPool, whose callback reads it.
    IClipBoardControl *&_pool;
    ClipBoardDropPool _dropPool;
    Context &_c;
};

// What the binding made; destroyed in reverse order, the controllers before the form.
struct Binding {
    // Declared before the player, which is built on it, so that the player is destroyed first.
    std::unique_ptr<RecordingEngine> engine;
    std::unique_ptr<RecordingBoxPlayer> player;
    std::unique_ptr<PoolToolHost> poolHost;
    // Keeps references to the document, the settings and the context, which must all outlive it.
    std::unique_ptr<ToolArrangerHost> host;
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> arranger;
    std::unique_ptr<IClipBoardControl> pool;
    // The members' own order would destroy the pool before the arranger. Here the arranger goes
    // first, while the host's pool pointer is still valid, then the pool, then the form. Both
    // controllers let go of their document before they are deleted. The null tests cover a binding
    // that broke off halfway.
    ~Binding()
    {
        if (arranger)
            arranger->setDoc(nullptr);
        arranger.reset();
        if (pool)
            pool->setDoc(nullptr);
        pool.reset();
        form.reset();
    }
};

// The real controllers over the opened project, in one place so that a run binds the box's
// and the pool's own controllers once they are there.
void bindControllers(Context &c, Binding &b, bool fakeEngine)
{
    // The pool is bound first, so that c.pool is already set when the host and the arranger are
    // made.
    b.poolHost = std::make_unique<PoolToolHost>(*c.doc, *c.settings);
    b.pool = std::make_unique<MTClipBoardControl>(b.poolHost.get());
    // The command manager is set before the document, so the pool has it by the time it sees its
    // clips.
    b.pool->setCmdMgr(c.doc->ClipBoardCmdMgr());
    b.pool->setDoc(c.doc->ClipBoard());
    c.pool = b.pool.get();
    b.host = std::make_unique<ToolArrangerHost>(*c.doc, *c.settings, c.pool, c);
    if (fakeEngine) {
        b.engine = std::make_unique<RecordingEngine>();
        // Prints each line the fake reports as it happens, so the calls appear between the "rc:"
        // lines of the actions that caused them.
        b.engine->listener = [](const QString &line) { std::printf("engine: %s\n", qPrintable(line)); };
        b.player = std::make_unique<RecordingBoxPlayer>(*b.engine);
        b.host->engine = b.engine.get();
        b.host->boxPlayer_ = b.player.get();
        c.engine = b.engine.get();
        c.player = b.player.get();
    }
    b.form = std::make_unique<MTBoxBase>();
    // With this attribute show() makes the form visible to Qt and lays it out, but no window
    // appears.
    b.form->setAttribute(Qt::WA_DontShowOnScreen);
    // A fixed size keeps whatever depends on the view's width or height the same from run to run.
    b.form->resize(1200, 800);
    b.form->show();
    b.arranger = std::make_unique<MTArrangerControl>(b.host.get(), b.form.get());
    b.arranger->setDoc(c.doc->Arranger());
    c.arranger = b.arranger.get();
}

// Visible undo steps added since the undo list held from commands: a group at depth 0 is
// one step when it is visible, a command outside any group one step.
int stepsSince(CommandManager *mgr, int from)
{
    // Without a manager there is no history, so no steps.
    if (!mgr)
        return 0;
    int steps = 0;
    int depth = 0;
    // The undo list is read from its older end: from is the count before the actions, and so the
    // index of the first command they added.
    for (int i = std::max(from, 0); i < mgr->undoCount(); ++i) {
        Command *cmd = mgr->undoCommand(i);
        // Only the outermost group counts. Start, A, Start, B, End, End, C gives 2: one for the
        // closed outer group and one for C, which stands outside.
        if (dynamic_cast<StartGroupCommand *>(cmd)) {
            ++depth;
        } else if (auto *end = dynamic_cast<EndGroupCommand *>(cmd)) {
            // Visibility is read from the end command of the outermost group; that of nested
            // groups does not matter.
            if (--depth == 0 && !end->isInvisible())
                ++steps;
        } else if (depth == 0) {
            ++steps;
        }
    }
    return steps;
}

// Index 0 is the newest step. With no steps added, that text would belong to a step from before
// the run, so the result is empty.
QString newestUndoText(CommandManager *mgr, int steps)
{
    return mgr && steps > 0 ? mgr->undoText(0) : QString();
}

// The directory must end in a slash, as arrctl() makes sure: with "/p/song/", the file
// "/p/song/a.wav" becomes "a.wav". A file elsewhere keeps its full path.
QString fileText(const QString &dir, const QString &file)
{
    if (file.startsWith(dir))
        return file.mid(dir.size());
    return file;
}

// What the project's files hold of the arrangement and the pool, as written.
QByteArray projectText(const MTDoc &doc)
{
    // The two name lines are markers by which firstDifference() tells which file a line belongs
    // to.
    return "arranger.xml\n" + doc.Arranger()->toXml() + "\nclipboard.xml\n" + doc.ClipBoard()->toXml();
}

QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    QString file;
    for (int i = 0; i < std::max(la.size(), lb.size()); ++i) {
        // value() gives an empty array past the end, so the shorter text can be compared to the
        // length of the longer one.
        const QByteArray x = la.value(i), y = lb.value(i);
        // A marker ends in ".xml" and has no "<", which tells it from a line of XML that mentions
        // such a file.
        if (x.endsWith(".xml") && !x.contains('<'))
            file = QString::fromUtf8(x);
        // The comparison is exact; only the message trims the lines. Both go into a single arg()
        // call, so a "%4" inside the first is not taken for a placeholder.
        if (x != y)
            return QStringLiteral("%1 line %2: \"%3\" / \"%4\"")
                .arg(file)
                .arg(i + 1)
                .arg(QString::fromUtf8(x.trimmed()), QString::fromUtf8(y.trimmed()));
    }
    return QString();
}

void printProject(const Context &c)
{
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    // The line is printed even without an arrangement, with a count of 0, so that the output keeps
    // its form.
    std::printf("tracks: %d\n", arr ? arr->TrackCount() : 0);
    for (int t = 0; arr && t < arr->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arr->Track(t);
        for (int k = 0; k < track->ClipCount(); ++k) {
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            // Muting, ducking and the fades come from the placement's data, length, gain and title
            // from the clip. Both are addressed by the same index k.
            const TrackClipData *cd = track->clipData(k);
            QString flags;
            if (cd->Muted())
                flags += QLatin1Char('m');
            if (cd->Frozen())
                flags += QLatin1Char('f');
            if (cd->DuckMaster())
                flags += QLatin1Char('d');
            // The letters come in the fixed order m, f, d, so a muted duck master shows "md". The
            // dash keeps the field from being empty, which would shift the columns.
            if (flags.isEmpty())
                flags = QStringLiteral("-");
            // The title comes last, after a tab, because it may contain spaces.
            std::printf("clip: %d %d %d %d %.4f %.3f %.3f %s\t%s\n", t, k, int(track->ClipLocator(k)),
                        int(clip->Length()), double(clip->Gain()), double(cd->fadeinLen()), double(cd->fadeoutLen()),
                        qPrintable(flags), clip->Title().toUtf8().constData());
            for (int i = 0; i < clip->RegionCount(); ++i) {
                const ClipRegion *r = clip->Region(i);
                std::printf("region: %d %d %d %d %d\t%s\n", t, k, i, int(r->FirstSample()), int(r->Length()),
                            fileText(c.dir, r->Filename()).toUtf8().constData());
            }
        }
    }
    const ref_ptr<ClipBoardDoc> cb = c.clipBoard();
    for (int i = 0; cb && i < cb->ClipCount(); ++i) {
        const ref_ptr<ClipDoc> clip = cb->clipAt(i);
        // A pool clip is listed with the file of its first region only; one without regions gets
        // an empty last field.
        const QString file = clip->RegionCount() > 0 ? fileText(c.dir, clip->Region(0)->Filename()) : QString();
        std::printf("pool: %d %d %d\t%s\t%s\n", i, int(clip->Length()), clip->isTake() ? 1 : 0,
                    clip->Title().toUtf8().constData(), file.toUtf8().constData());
    }
}

struct Invocation {
    // Points into the action table and is not owned.
    const Action *action;
    QStringList args;
};

const char *const kUsage =
    "arrctl DIR ACTION [ARGS] [+ ACTION [ARGS]]... [--select T:K[,T:K...]] [--locator P] [--selection S L] "
    "[--answer BUTTON[!]]... [--choose ID]... [--file PATH]... [--set KEY=VALUE]... [--template-dir D] "
    "[--engine fake] [--source file:IN.wav] [--undo-check] [--no-save]";

// "x 1 2 + y" becomes x with the arguments 1 and 2, and y with none. All actions are checked here
// before the first one runs, so a mistake in the last leaves the project untouched.
std::vector<Invocation> parseActions(const QStringList &words)
{
    std::vector<Invocation> out;
    QStringList current;
    auto flush = [&] {
        // Reached by a "+" at the start or the end, and by two in a row.
        if (current.isEmpty())
            throw Failure{QStringLiteral("an action is missing; usage: rmtool ") + kUsage};
        const QString name = current.takeFirst();
        const Action *a = findAction(name);
        if (!a)
            throw Failure{"unknown action \"" + name + "\"; actions: " + actionUsages().join(QStringLiteral(", "))};
        // Only the number of arguments is checked here; their values are left to the action.
        if (current.size() < a->minArgs || current.size() > a->maxArgs)
            throw Failure{"usage: " + (a->usage.isEmpty() ? a->name : a->usage)};
        out.push_back({a, current});
        current.clear();
    };
    for (const QString &w : words) {
        // Only a word that is exactly "+" separates, so "+5" can be an argument but a single "+"
        // cannot.
        if (w == QLatin1String("+"))
            flush();
        else
            current << w;
    }
    // No "+" follows the last action, so it is closed here.
    flush();
    return out;
}

// The settings directory holds the global templates; the run's settings are read from
// there and never written back.
void useSettingsFileOf(const QString &templateDir)
{
    if (!templateDir.isEmpty()) {
        // Refused here, since a mistyped directory would otherwise look like one without a
        // settings file, and the run would go on with defaults.
        if (!QFileInfo(templateDir).isDir())
            throw Failure{"--template-dir: no directory " + templateDir};
        MTSettings::setSettingsFile(QDir(templateDir).absoluteFilePath(QStringLiteral("mtsettings.pjxset")));
    } else {
        MTSettings::setSettingsFile(MTSettings::defaultSettingsFile());
    }
}

// Every "--set KEY=VALUE", converted to the type the setting has.
void applySettings(MTSettings &settings, const QStringList &sets)
{
    MTSettingsValues values(settings);
    for (const QString &set : sets) {
        // Only the first "=" divides: "a=b=c" sets a to "b=c". The test refuses a missing "=" as
        // well as an empty key.
        const int eq = set.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw Failure{"--set takes KEY=VALUE, not " + set};
        const QString key = set.left(eq), text = set.mid(eq + 1);
        // The present value serves twice: an invalid one means there is no such setting, and its
        // type is the one the text must convert to.
        const QVariant now = values.value(key);
        if (!now.isValid())
            throw Failure{"--set: no setting " + key};
        QVariant v(text);
        if (!v.convert(now.metaType()))
            throw Failure{"--set: " + key + " cannot take " + text};
        // Qt turns nearly any non-empty text into true. Here only "1" and "true", in any case,
        // switch a setting on; other text that converts switches it off.
        if (now.typeId() == QMetaType::Bool)
            v = QVariant(text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        values.setValue(key, v);
    }
}

// Undoes the run's steps, which must give the project text before back, and redoes them,
// which must give the edited project back; fails with 3 otherwise.
void checkUndoAndRedo(MTDoc &doc, int steps, int poolSteps, const QByteArray &before)
{
    CommandManager *arrMgr = doc.ArrangerCmdMgr();
    CommandManager *poolMgr = doc.ClipBoardCmdMgr();
    // Must be taken before the first undo, as it is what the redo is measured against.
    const QByteArray after = projectText(doc);
    // The newer history first: a pool step may name clips an arrangement step placed.
    for (int i = 0; i < steps; ++i)
        if (const int r = arrMgr->undo(); r != 0)
            throw Failure{QStringLiteral("undo of the arrangement failed (rc=%1)").arg(r), 3};
    for (int i = 0; i < poolSteps; ++i)
        if (const int r = poolMgr->undo(); r != 0)
            throw Failure{QStringLiteral("undo of the pool failed (rc=%1)").arg(r), 3};
    // Compared only once both histories are back, because the text covers the arrangement and the
    // pool together.
    if (const QString d = firstDifference(before, projectText(doc)); !d.isEmpty())
        throw Failure{"undo did not give the project back: " + d, 3};
    // Redo runs in the opposite order to undo, so the pool clips are there again before the
    // arrangement steps that came with them.
    for (int i = 0; i < poolSteps; ++i)
        if (const int r = poolMgr->redoUser(); r != 0)
            throw Failure{QStringLiteral("redo of the pool failed (rc=%1)").arg(r), 3};
    for (int i = 0; i < steps; ++i)
        if (const int r = arrMgr->redoUser(); r != 0)
            throw Failure{QStringLiteral("redo of the arrangement failed (rc=%1)").arg(r), 3};
    if (const QString d = firstDifference(after, projectText(doc)); !d.isEmpty())
        throw Failure{"redo did not give the edited project back: " + d, 3};
}

int arrctl(const QStringList &argsIn)
{
    // The take functions remove what they find, so a copy is needed, and only the directory and
    // the actions remain in it at the end.
    QStringList args = argsIn;
    const QString select = takeOption(args, "--select");
    const QString locator = takeOption(args, "--locator");
    const QStringList selection = takePair(args, "--selection");
    const QStringList answers = takeEvery(args, "--answer");
    const QStringList files = takeEvery(args, "--file");
    const QStringList chooses = takeEvery(args, "--choose");
    const QStringList sets = takeEvery(args, "--set");
    const QString templateDir = takeOption(args, "--template-dir");
    const bool undoCheck = takeFlag(args, "--undo-check");
    const bool noSave = takeFlag(args, "--no-save");
    const QString engineKind = takeOption(args, "--engine");
    if (!engineKind.isEmpty() && engineKind != QLatin1String("fake"))
        throw Failure{"--engine takes fake, not " + engineKind};
    const QString source = takeOption(args, "--source");
    // Whatever still starts with "--" was not recognised. This also means that no action argument
    // can start that way.
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--")))
            throw Failure{"unknown option " + a};
    if (args.size() < 2)
        throw Failure{QStringLiteral("usage: rmtool ") + kUsage};
    QString dir = QDir(args.takeFirst()).absolutePath();
    // load(), saveAs() and fileText() all get the directory in this form.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Parsed before the project is opened, so a wrong command line does not start its journals.
    const std::vector<Invocation> actions = parseActions(args);
    if (!QFileInfo(dir).isDir())
        throw Failure{"no project directory " + dir};

    useSettingsFileOf(templateDir);
    // A run plays nothing: the settings' defaults are made without asking the sound system.
    static ListedCards noCards;
    // The pointer is handed out beyond this function, so the object is static.
    setAudioDeviceInfo(&noCards);
    MTSettings settings;
    settings.setWritesOnDestroy(false);
    // Without a settings file the run goes on with the defaults, and the result of load() is
    // ignored on purpose.
    if (QFileInfo::exists(settingsFilePath()))
        (void)settings.load(settingsFilePath());
    // Validated before the --set values go in, so those stay as given on the command line.
    settings.validate(false);
    applySettings(settings, sets);

    // Ignored, this signal no longer ends the process when a file grows past the size limit. The
    // write fails with an error instead, which can then be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // The formats and clip readers are registered before the project is loaded, since its clips
    // refer to audio files.
    audioFactoryWithFormats();
    registerClipReaders();
    MTDoc doc;
    clearLoadErrors();
    const ProjectConfig config = ProjectConfig::fromSettings(settings);
    const int loaded = doc.load(dir, QString(), &config);
    // The result -936 is let through like 0; any other ends the run before the journals are
    // started.
    if (loaded != 0 && loaded != -936)
        throw Failure{QStringLiteral("the project %1 does not open (rc=%2)").arg(dir).arg(loaded)};
    // The project's own rate is set for the run once it is known, before any controller is made.
    Globals::AudioConfig().setSampleRate(doc.SampleRate());
    // Cleared just before the journals start, so that a reason added to the message below comes
    // from this attempt.
    clearWriteFailure();
    if (const int r = doc.startLogging(true, true, true); r != 0)
        throw Failure{withFailureReason(QStringLiteral("the journals of %1 cannot be started (rc=%2)").arg(dir).arg(r))
                          .replace(QLatin1Char('\n'), QStringLiteral(": "))};

    ToolDialogs dialogs;
    dialogs.answers.assign(answers.begin(), answers.end());
    dialogs.files.assign(files.begin(), files.end());
    // A value that is no whole number is refused here, before any action has run.
    for (const QString &id : chooses)
        dialogs.chooses.push_back(int(wholeNumber(id, "--choose")));
    // Declared after the dialogs it points to, so it ends before they are destroyed.
    const ScopedUserDialogs scoped(&dialogs);

    Context c;
    c.doc = &doc;
    c.settings = &settings;
    c.dialogs = &dialogs;
    c.dir = dir;
    // The engine outlives the controllers that play and record on it.
    // Without --engine fake the arranger plays on the application's engine, on the null device.
    if (!engineKind.isEmpty() && !source.isEmpty())
        throw Failure{QStringLiteral("--engine fake and --source exclude each other")};
    // A source is opened before anything runs, so that a wrong one is refused first.
    std::unique_ptr<SourceEngine> sourceEngine;
    // With the fake, makeSource stays empty, which other code here tests to see whether a real
    // engine can be had.
    if (engineKind.isEmpty()) {
        if (!source.isEmpty())
            sourceEngine = makeSourceEngine(c, source);
        // Makes the engine at the first request and gives the same one afterwards. It refers to
        // local variables, so it is valid only during this function.
        c.makeSource = [&c, &sourceEngine] {
            if (!sourceEngine)
                sourceEngine = makeSourceEngine(c, QString());
            return sourceEngine.get();
        };
    }
    // Declared after the source engine and the context, so it is destroyed before them.
    Binding binding;
    // Unbinding asks the arranger for its engine once more: an engine that never ran is not
    // started for that.
    struct NoLateEngine {
        Context &c;
        std::unique_ptr<SourceEngine> &made;
        ~NoLateEngine()
        {
            // Runs before the binding is destroyed, because the guard is declared after it. From
            // then on a request gets the engine already made, or null, but never a new one.
            if (c.makeSource)
                c.makeSource = [&m = made] { return m.get(); };
        }
    } noLateEngine{c, sourceEngine};
    // Called with the guard already in place, so the guard also works if binding throws.
    bindControllers(c, binding, !engineKind.isEmpty());

    if (!select.isEmpty()) {
        ClipDocList clips;
        for (const QString &item : select.split(QLatin1Char(',')))
            clips.append(placementOf(doc.Arranger(), item, "--select"));
        // The selection, locator and range are set before the undo counts are read, so they are
        // not counted as steps of the actions.
        c.view()->setSelectedClips(clips, true);
    }
    if (!locator.isEmpty())
        c.arranger->setLocator(wholeNumber(locator, "--locator"));
    if (!selection.isEmpty())
        c.arranger->selectionChanged(wholeNumber(selection.at(0), "S"), wholeNumber(selection.at(1), "L"));

    CommandManager *arrMgr = doc.ArrangerCmdMgr();
    CommandManager *poolMgr = doc.ClipBoardCmdMgr();
    // Steps from the project's earlier history lie below these counts, so the check never undoes
    // them.
    const int arrBefore = arrMgr->undoCount();
    const int poolBefore = poolMgr->undoCount();
    // Only an undo check compares with it; a long arrangement is not written out for nothing.
    const QByteArray before = undoCheck ? projectText(doc) : QByteArray();
    for (const Invocation &inv : actions) {
        // A result other than 0 is printed but does not stop the run; the next action still
        // follows. Only an exception ends it early.
        const int rc = inv.action->run(c, inv.args);
        std::printf("rc: %d\n", rc);
    }
    // Counted before the undo check, which moves the history.
    const int steps = stepsSince(arrMgr, arrBefore);
    const int poolSteps = stepsSince(poolMgr, poolBefore);
    const QString undoText = newestUndoText(arrMgr, steps);
    const QString poolUndoText = newestUndoText(poolMgr, poolSteps);

    // A failed check throws, so saveAs() below is not reached.
    if (undoCheck)
        checkUndoAndRedo(doc, steps, poolSteps, before);

    std::printf("steps: %d\n", steps);
    std::printf("undo: %s\n", undoText.toUtf8().constData());
    std::printf("pool-steps: %d\n", poolSteps);
    std::printf("pool-undo: %s\n", poolUndoText.toUtf8().constData());
    // After a successful check this shows the redone project, which equals the edited one.
    printProject(c);
    printReports(c);
    if (!noSave) {
        // Written back to the directory it was loaded from. With --no-save this is left out,
        // though the journals were started all the same.
        const int s = doc.saveAs(dir);
        if (s != 0)
            throw Failure{QStringLiteral("the project cannot be saved (rc=%1)").arg(s)};
    }
    // The exit code is 0 even when an action returned an error; a caller has to read the "rc:"
    // lines.
    return 0;
}

} // namespace

} // namespace rmtool::arrctl

RMTOOL_GUI_SUBCOMMAND("arrctl", rmtool::arrctl::kUsage, rmtool::arrctl::arrctl);
