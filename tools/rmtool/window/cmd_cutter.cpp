// rmtool cutter CLIP OUT.xml [options] OP...: the cutter controller on a focused pane over a
// clip, with the project folder's templates and journal, a player that plays nothing, a
// clip ring and scripted dialogs. Runs the operations in order, prints each one's result
// code, proves every one that added undo steps (undo gives the clip's XML back byte for
// byte, redo the result; exit 3 on a mismatch), then prints the pane's state and writes the
// clip (and, with --png, a picture of the pane).

#include "ClipInput.h"
#include "CutterPane.h"
#include "CutterSteps.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/vunoSettings.h"
#include "control/ClipRing.h"
#include "control/ICutterHost.h"
#include "control/ITakeTools.h"
#include "control/IPlayer.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace cutter_tool {

// Dialogs answered from the command line: menus by id, message boxes by button text, the
// template name dialog by name and check box; everything else as cancelled.
class ToolDialogs : public IUserDialogs {
public:
    // Picks the button for a message box and prints its text. The answer starts as the escape
    // button; a queued text replaces it when it equals a button's text. A queued text that matches
    // no button is still used up, and the escape button stands.
    MessageAnswer message(const MessageRequest &r) override
    {
        MessageAnswer a;
        a.button = r.escapeButton;
        // A request without buttons is treated as having a single "OK", so a queued "OK" finds
        // index 0.
        const QStringList buttons = r.buttons.isEmpty() ? QStringList{"OK"} : r.buttons;
        if (!buttonTexts.empty()) {
            const int i = buttons.indexOf(buttonTexts.front());
            buttonTexts.pop_front();
            if (i >= 0)
                a.button = i;
        } else if (r.buttons.isEmpty()) {
            a.button = 0;
        }
        std::printf("message: %s\n", r.text.simplified().toUtf8().constData());
        return a;
    }
    // Prints the menu on one line, such as "3=Cut | - | 4=Copy", and returns the next queued id,
    // or -1 when none is left. The id is not compared with the items, so a wrong --choose reaches
    // the caller as it is.
    int chooseMenu(const std::vector<MenuItem> &items) override
    {
        QStringList texts;
        for (const MenuItem &m : items)
            texts << (m.separator ? QStringLiteral("-") : QStringLiteral("%1=%2").arg(m.id).arg(m.text));
        std::printf("menu: %s\n", texts.join(" | ").toUtf8().constData());
        if (menuIds.empty())
            return -1;
        const int id = menuIds.front();
        menuIds.pop_front();
        return id;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        // Callers may pass no ok pointer, so it is tested before the cancel is reported.
        if (ok)
            *ok = false;
        return {};
    }
    // Accepts only a dialog that has a "nameEdit" field, and only when a template name was given;
    // any other dialog is rejected. The test is for a null name, so an empty but non-null one
    // would still be entered.
    int execDialog(QDialog &dialog) override
    {
        auto *name = dialog.findChild<QLineEdit *>("nameEdit");
        if (!name || templateName.isNull())
            return QDialog::Rejected;
        name->setText(templateName);
        // With templateGlobal at -1 the check box keeps the state the dialog gave it.
        if (auto *global = dialog.findChild<QCheckBox *>("saveGlobal"); global && templateGlobal >= 0)
            global->setChecked(templateGlobal == 1);
        return QDialog::Accepted;
    }

    // Both queues are used up from the front, one entry for each menu or message box.
    std::deque<int> menuIds;
    std::deque<QString> buttonTexts;
    QString templateName;
    // -1 when the option was not given, 0 for off, 1 for on.
    int templateGlobal = -1;
};

// The surroundings the cutter controller works in. Settings, command manager, clip ring and
// arrangement are real objects that the run shares with the controller; requests that would leave
// the pane, such as inserting a clip or opening a dialog, are printed or ignored.
class ToolHost : public ICutterHost {
public:
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    IPlayer *player() override { return &quiet; }
    ClipRing &clipRing() override { return ring; }
    void setPlaybackCutter(int) override {}
    void syncLocatorFromCutter(int, LocatorPos) override {}
    bool isArrangerVisible() override { return true; }
    void restoreArranger() override {}
    // There is one pane, cutter 0. The control pointer starts as null, so it is tested before it
    // is used, and the answer is false until it has been set.
    bool cutterFocused(int cutter) override { return cutter == 0 && control && control->isFocused(); }
    QAction *setupHotKeyAction(const CutterHotKeyAction &a, QObject *receiver, const char *slot) override
    {
        return actions.hotKey(a, receiver, slot);
    }
    QAction *boxAction(const QString &text) override { return actions.box(text); }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    // Reports track, position and clip length and returns success, but places nothing in the
    // arrangement. A null clip is shown with length -1.
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos, const QString &) override
    {
        std::printf("insert: %d %d %d\n", track, pos, clip ? clip->Length() : -1);
        return 0;
    }
    // Null here and for the clip board below: this host offers neither.
    std::unique_ptr<ITakeTools> takeTools() override { return nullptr; }
    IClipBoardControl *clipBoard() override { return nullptr; }
    // Gives the title back unchanged, without a search for duplicates.
    QString uniqueName(const QString &title) override { return title; }
    void clipProperties(const ref_ptr<ClipDoc> &clip, bool) override
    {
        std::printf("properties: %s\n", clip ? clip->Title().toUtf8().constData() : "");
    }
    void openMarkerDialog(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &, int index) override
    {
        std::printf("marker-dialog: %d\n", index);
    }
    void updateSpeedControls() override {}
    void loadDefaultXFade() override {}

    MTSettings s;
    CommandManager mgr;
    rmtool::QuietPlayer quiet;
    ClipRing ring;
    ref_ptr<ArrangerDoc> arr;
    // Null at first; cutter passes it to the CutterPane constructor.
    MTClipEditControl *control = nullptr;
    rmtool::CutterActions actions;
};

// One operation with exactly the arguments parseOps cut out for it, so the code that runs it can
// index args without a check.
struct Op {
    QString name;
    QStringList args;
};

// The operations that take arguments, with their count; all others take none.
const std::map<QString, int> kArgCounts = {
    {"moveRegionTo", 3},      {"setFadeInLength", 1}, {"setFadeOutLength", 1}, {"setFadeInStretch", 2},
    {"setFadeOutStretch", 2}, {"markRegion", 1},      {"setClipTitle", 1},     {"setGainByText", 1},
    {"setPanByText", 1},      {"do", 1},
};

using NoArg = std::function<int(MTClipEditControl &)>;

// Maps operation names to calls without arguments. Member functions that return a code are stored
// directly, and those without a usable result are wrapped in a lambda that returns 0. parseOps
// checks names against this same table, so the later at() finds its entry.
const std::map<QString, NoArg> &noArgOps()
{
    using C = MTClipEditControl;
    static const std::map<QString, NoArg> ops = {
        {"editCut", &C::editCut},
        {"editCopy", &C::editCopy},
        {"editPaste", &C::editPaste},
        {"editProperties", &C::editProperties},
        {"delMarker", &C::delMarker},
        {"setMarker", &C::setMarker},
        {"nextMarker", &C::nextMarker},
        {"prevMarker", &C::prevMarker},
        {"deleteSelected", &C::deleteSelected},
        {"zoomIn", &C::zoomIn},
        {"zoomOut", &C::zoomOut},
        {"zoomInVert", &C::zoomInVert},
        {"zoomOutVert", &C::zoomOutVert},
        {"zoomComplete", &C::zoomComplete},
        {"jumpToLocator", &C::jumpToLocator},
        {"zoom300s", &C::zoom300s},
        {"zoom60s", &C::zoom60s},
        {"zoom30s", &C::zoom30s},
        {"zoom10s", &C::zoom10s},
        {"zoom2s", &C::zoom2s},
        {"setLocatorToSelectionStart", &C::setLocatorToSelectionStart},
        {"setLocatorToSelectionEnd", &C::setLocatorToSelectionEnd},
        {"setLocatorToStart", &C::setLocatorToStart},
        {"setLocatorToEnd", &C::setLocatorToEnd},
        {"setSelectionStartToLocator", &C::setSelectionStartToLocator},
        {"setSelectionEndToLocator", &C::setSelectionEndToLocator},
        {"scrollLeft", &C::scrollLeft},
        {"scrollRight", &C::scrollRight},
        {"scrollUp", &C::scrollUp},
        {"scrollDown", &C::scrollDown},
        {"clearSelection", &C::clearSelection},
        {"selectAll", &C::selectAll},
        {"selectIncludeLoopMode", &C::selectIncludeLoopMode},
        {"selectExcludeLoopMode", &C::selectExcludeLoopMode},
        {"selectNoLoopMode", &C::selectNoLoopMode},
        {"startPlay", [](C &c) { c.startPlay(); return 0; }},
        {"stopPlay", [](C &c) { c.stopPlay(false); return 0; }},
        {"resetLocator", [](C &c) { c.resetLocator(); return 0; }},
        {"registerActions", [](C &c) { return c.keyAction(-1) ? 0 : 1; }},
        {"muteSelection", &C::muteSelection},
        {"duplicateSelection", &C::duplicateSelection},
        {"addRegion", &C::addRegion},
        {"removePanNodes", &C::removePanNodes},
        {"selectToStart", &C::selectToStart},
        {"selectToEnd", &C::selectToEnd},
        {"showAreaOfInterest", &C::showAreaOfInterest},
        {"editNoCurve", [](C &c) { c.editNoCurve(); return 0; }},
        {"toogleEditVolCurve", [](C &c) { c.toogleEditVolCurve(); return 0; }},
        {"toogleEditPanCurve", [](C &c) { c.toogleEditPanCurve(); return 0; }},
        {"LoopButtonClicked", [](C &c) { c.LoopButtonClicked(); return 0; }},
        {"clickedStopButton", [](C &c) { c.clickedStopButton(); return 0; }},
    };
    return ops;
}

using WithArgs = std::function<int(MTClipEditControl &, const QStringList &)>;

// The editing operations that take arguments (kArgCounts says how many).
const std::map<QString, WithArgs> &argOps()
{
    using C = MTClipEditControl;
    using A = const QStringList &;
    // The lambdas index their arguments unchecked and rely on the counts in kArgCounts; an entry
    // added here needs its count there too. "do" has a count but no entry, because cutter handles
    // it itself.
    static const std::map<QString, WithArgs> ops = {
        {"moveRegionTo",
         [](C &c, A a) {
             return c.moveRegionTo(rmtool::wholeNumber(a[0], "D"), rmtool::wholeNumber(a[1], "S"),
                                   rmtool::wholeNumber(a[2], "L"));
         }},
        {"setFadeInLength", [](C &c, A a) { return c.setFadeInLength(rmtool::wholeNumber(a[0], "N")); }},
        {"setFadeOutLength", [](C &c, A a) { return c.setFadeOutLength(rmtool::wholeNumber(a[0], "N")); }},
        {"setFadeInStretch",
         [](C &c, A a) {
             return c.setFadeInStretch(float(rmtool::numberArg(a[0], "H")), float(rmtool::numberArg(a[1], "V")));
         }},
        {"setFadeOutStretch",
         [](C &c, A a) {
             return c.setFadeOutStretch(float(rmtool::numberArg(a[0], "H")), float(rmtool::numberArg(a[1], "V")));
         }},
        {"markRegion", [](C &c, A a) { return c.markRegion(rmtool::wholeNumber(a[0], "P")); }},
        {"setClipTitle", [](C &c, A a) { return c.setClipTitle(a[0]); }},
        {"setGainByText", [](C &c, A a) { return c.setGainByText(a[0]); }},
        {"setPanByText", [](C &c, A a) { return c.setPanByText(a[0]); }},
    };
    return ops;
}

// Opens one of the controller's menus; the choice comes from the ids queued in ToolDialogs. The
// first six kinds return before a number is looked at, and only the kinds below them read a second
// argument.
int menuOp(MTClipEditControl &c, const QStringList &a)
{
    const QString kind = a.value(0);
    if (kind == "fade-in")
        return c.openFadeInMenu();
    if (kind == "fade-out")
        return c.openFadeOutMenu();
    if (kind == "xfade")
        return c.openXFadeMenu();
    if (kind == "selection")
        return c.openSelectionMenu();
    if (kind == "marker")
        return c.openMarkerMenu();
    if (kind == "general")
        return c.openMenu();
    const int n = rmtool::wholeNumber(a.value(1), "menu argument");
    if (kind == "volume-node")
        return c.openVolumeMarkerMenu(uint(n));
    if (kind == "pan-node")
        return c.openPanMarkerMenu(uint(n));
    if (kind == "region-border")
        return c.openRegionBorderMenu(n);
    throw rmtool::Failure{"unknown menu " + kind};
}

// Has to name the same kinds for which menuOp reads a number. If the two lists differed, parseOps
// would cut the words at the wrong place.
bool menuTakesNumber(const QString &kind)
{
    return kind == "volume-node" || kind == "pan-node" || kind == "region-border";
}

// Cuts the flat word list into operations and checks names and argument counts before anything is
// run. For "menu volume-node 2 undo", the menu takes two arguments, i moves from 0 to 3, and undo
// follows with none.
std::vector<Op> parseOps(const QStringList &tokens)
{
    std::vector<Op> ops;
    for (int i = 0; i < tokens.size();) {
        Op op{tokens[i], {}};
        int n = 0;
        if (op.name == "menu") {
            // The kind has to be there before the count is known, since it decides whether a
            // number follows.
            if (i + 1 >= tokens.size())
                throw rmtool::Failure{"menu needs a kind"};
            n = menuTakesNumber(tokens[i + 1]) ? 2 : 1;
        } else if (auto it = kArgCounts.find(op.name); it != kArgCounts.end()) {
            n = it->second;
        } else if (!noArgOps().count(op.name) && op.name != "undo" && op.name != "redo" && op.name != "tick") {
            throw rmtool::Failure{"unknown operation " + op.name};
        }
        // The last argument sits at i + n, which must still be inside the list: with three words,
        // i = 1 and n = 2, index 3 is past the end and the operation is refused.
        if (i + n >= tokens.size())
            throw rmtool::Failure{QStringLiteral("%1 takes %2 arguments").arg(op.name).arg(n)};
        op.args = tokens.mid(i + 1, n);
        ops.push_back(op);
        i += 1 + n;
    }
    return ops;
}

// Turns one parsed step into a call or a Qt event, which sendEvent delivers before it returns.
// held belongs to the caller and carries the pressed buttons from one step to the next.
void sendStep(QWidget *w, const cutterview_tool::Step &s, Qt::MouseButtons &held)
{
    // The cast is unchecked, so the widget passed in must be the pane's MTClipEdit.
    auto *view = static_cast<MTClipEdit *>(w);
    // A tick is no event: it calls the view's timed action directly.
    if (s.tick) {
        view->TimedAction();
        return;
    }
    // A step of type None stands for the loss of focus.
    if (s.type == QEvent::None) {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(w, &e);
        return;
    }
    // Updated before the event is built, as Qt expects of the button state: a press already
    // includes its own button, and a release no longer does. A move brings its own set of buttons,
    // which replaces the one carried over.
    if (s.type == QEvent::MouseButtonPress)
        held |= s.button;
    else if (s.type == QEvent::MouseButtonRelease)
        held &= ~Qt::MouseButtons(s.button);
    else if (s.type == QEvent::MouseMove)
        held = s.buttons;
    QMouseEvent e(s.type, QPointF(s.at), w->mapToGlobal(QPointF(s.at)), s.button, held, s.mods);
    QApplication::sendEvent(w, &e);
}

QString stretchText(double v)
{
    // Four fixed decimals, so 0.5 prints as "0.5000" and the output keeps one form.
    return QString::number(v, 'f', 4);
}

// Every "--choose ID" and "--answer TEXT", in order, for the dialogs of the run.
void takeDialogAnswers(QStringList &args, ToolDialogs &dialogs)
{
    for (;;) {
        // Searches from the start each time and removes the option with its value, so the ids are
        // queued in the order given and neither word is left over for the list of operations.
        const int i = args.indexOf("--choose");
        if (i < 0)
            break;
        if (i + 1 >= args.size())
            throw rmtool::Failure{"--choose needs an id"};
        dialogs.menuIds.push_back(rmtool::wholeNumber(args.at(i + 1), "--choose"));
        args.remove(i, 2);
    }
    for (;;) {
        const int i = args.indexOf("--answer");
        if (i < 0)
            break;
        // The value is taken as it stands, so only its absence is an error here.
        if (i + 1 >= args.size())
            throw rmtool::Failure{"--answer needs a button text"};
        dialogs.buttonTexts.push_back(args.at(i + 1));
        args.remove(i, 2);
    }
}

// Proves every step an operation added: undo gives the clip back byte for byte, redo the
// result; the number of steps added.
int proveAddedSteps(CommandManager &mgr, const ClipDoc &clip, const QByteArray &before, int undoBefore,
                    const QString &name)
{
    // Taken before the first undo, as the state the redo has to arrive at.
    const QByteArray after = clip.toXml();
    int added = 0;
    // Stops at the count from before the operation. While the manager's depth() is not 0 no step
    // is undone, so an operation that ends in that state adds 0 to the total.
    while (mgr.undoCount() > undoBefore && mgr.depth() == 0) {
        if (mgr.undo() != 0)
            throw rmtool::Failure{"undo failed", 3};
        ++added;
    }
    if (added > 0) {
        if (clip.toXml() != before)
            throw rmtool::Failure{"undo did not give the clip back byte for byte after " + name, 3};
        // Redoes as many steps as were undone, so the next operation starts from the edited clip
        // and the undo stack is as deep as before the proof.
        for (int i = 0; i < added; ++i)
            if (mgr.redoUser() != 0)
                throw rmtool::Failure{"redo failed", 3};
        if (clip.toXml() != after)
            throw rmtool::Failure{"redo did not give the edited clip back byte for byte after " + name, 3};
    }
    return added;
}

// What the view shows and the clip holds after the operations.
void printCutterState(const ClipDoc &clip, MTClipEditControl &control, MTClipEditor &pane, CommandManager &mgr,
                      int steps)
{
    // Selection, range and locators come from the view, the length and fades from the clip, and
    // the caption from the pane's edit fields, so the output shows whether the three agree.
    MTClipEdit *v = pane.clipEdit;
    std::printf("length: %d\n", clip.Length());
    std::printf("selection: %d %d\n", v->selStart(), v->selLength());
    std::printf("view: %d %d\n", v->viewStart(), v->viewLength());
    std::printf("locator: %d\n", v->locator());
    std::printf("edit-locator: %d\n", v->editLocator());
    // The running total kept by cutter, not the manager's own count.
    std::printf("steps: %d\n", steps);
    std::printf("undo: %s\n", mgr.undoCount() > 0 ? mgr.undoText(0).toUtf8().constData() : "");
    std::printf("fade-in: %d %s %s\n", clip.Fadein().Length(), qPrintable(stretchText(clip.Fadein().StretchHor())),
                qPrintable(stretchText(clip.Fadein().StretchVer())));
    std::printf("fade-out: %d %s %s\n", clip.Fadeout().Length(), qPrintable(stretchText(clip.Fadeout().StretchHor())),
                qPrintable(stretchText(clip.Fadeout().StretchVer())));
    std::printf("caption: %s|%s|%s\n", pane.titleEdit->text().toUtf8().constData(),
                pane.gainEdit->text().toUtf8().constData(), pane.panEdit->text().toUtf8().constData());
    std::printf("refreshes: %d\n", control.captionRefreshes());
}

int cutter(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString project = rmtool::takeOption(args, "--project");
    const QStringList sel = rmtool::takePair(args, "--sel");
    const QStringList viewArg = rmtool::takePair(args, "--view");
    const QString locator = rmtool::takeOption(args, "--locator");
    const QString editLocator = rmtool::takeOption(args, "--edit-locator");
    const QString ringClip = rmtool::takeOption(args, "--ring");
    const bool pool = rmtool::takeFlag(args, "--pool");
    const QString png = rmtool::takeOption(args, "--png");
    ToolDialogs dialogs;
    // The default is a null string, by which execDialog can tell that no name was given.
    dialogs.templateName = rmtool::takeOption(args, "--template-name", QString());
    const QString global = rmtool::takeOption(args, "--template-global");
    if (!global.isEmpty()) {
        if (global != "on" && global != "off")
            throw rmtool::Failure{"--template-global is on or off, not " + global};
        dialogs.templateGlobal = global == "on" ? 1 : 0;
    }
    takeDialogAnswers(args, dialogs);
    // Comes after all known options have been taken out, so a word that still starts with "--" is
    // an error. Numbers such as -3 pass, as they have a single dash.
    for (const QString &a : args)
        if (a.startsWith("--"))
            throw rmtool::Failure{"unknown option " + a};
    const QString usage = "cutter CLIP OUT.xml [options] OP...";
    if (args.size() < 2)
        throw rmtool::Failure{"usage: rmtool " + usage};
    // Parsed before the project folder is made or the clip is read, so a mistyped operation ends
    // the run with nothing written.
    const std::vector<Op> ops = parseOps(args.mid(2));
    // The mouse steps are parsed ahead as well, one for each "do" and in the same order; the main
    // loop walks through them with stepIndex.
    std::vector<cutterview_tool::Step> mouseSteps;
    for (const Op &op : ops)
        if (op.name == "do")
            mouseSteps.push_back(cutterview_tool::parseStep(op.args.at(0)));

    // The project folder: the templates and the journal; a temporary one when not given.
    QTemporaryDir temp;
    // The temporary folder belongs to temp and lasts until the function returns, which is after
    // the journal has been closed.
    const QString dir = project.isEmpty() ? temp.path() : QDir(project).absolutePath();
    if (!QDir().mkpath(dir))
        throw rmtool::Failure{"cannot make the project folder " + dir};

    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    ToolHost host;
    // Without a settings file the host keeps the values MTSettings starts with.
    if (QFileInfo::exists(settingsFilePath()))
        host.s.load(settingsFilePath());
    // In place before the pane is built, since the host hands out this arrangement when asked.
    host.arr = rmtool::cutterArrangement(host.mgr, clip, !pool, dir);
    if (!ringClip.isEmpty())
        host.ring.append(new ClipObject(ref_ptr<DocumentObject>(rmtool::loadClipInput(ringClip).get()), -1, -1));
    // After the clips: reading them points the project folder at theirs.
    setCurrentProjectDir(dir + "/");
    // The earlier dialogs are remembered here and put back after the pane has been closed.
    IUserDialogs *previous = setUserDialogs(&dialogs);

    rmtool::CutterPane cutterPane(host, 0, host.control);
    MTClipEditControl *control = &cutterPane.control();
    MTClipEditor *pane = cutterPane.pane();
    // The clip goes in first; range, selection and locators from the command line are then set on
    // it, each only when its option was given.
    control->setClip(clip);
    if (!viewArg.isEmpty())
        control->setXView(rmtool::wholeNumber(viewArg.at(0), "--view"), rmtool::wholeNumber(viewArg.at(1), "--view"));
    if (!sel.isEmpty())
        control->setSelection(rmtool::wholeNumber(sel.at(0), "--sel"), rmtool::wholeNumber(sel.at(1), "--sel"));
    if (!locator.isEmpty())
        control->setLocator(rmtool::wholeNumber(locator, "--locator"));
    // Named with its class, so the base version runs even if MTClipEditControl has its own
    // setEditLocator.
    if (!editLocator.isEmpty())
        control->TimeViewControl::setEditLocator(rmtool::wholeNumber(editLocator, "--edit-locator"));

    CommandManager &mgr = host.mgr;
    // The net number of steps: an operation that adds two brings it to 2, and a following undo to
    // 1.
    int steps = 0;
    int failures = 0;
    std::size_t stepIndex = 0;
    // Lives outside the loop so that a press, a move and a release given as separate "do"
    // operations form one drag.
    Qt::MouseButtons held;
    for (const Op &op : ops) {
        // Taken anew for each operation, so each proof covers that operation alone and a mismatch
        // can be reported with its name.
        const QByteArray before = clip->toXml();
        const int undoBefore = mgr.undoCount();
        int rc = 0;
        if (op.name == "undo") {
            // Changes the total only on success, and redo below does the opposite.
            rc = mgr.undo();
            if (rc == 0)
                --steps;
        } else if (op.name == "redo") {
            rc = mgr.redoUser();
            if (rc == 0)
                ++steps;
        } else if (op.name == "tick") {
            control->timer();
        } else if (op.name == "menu") {
            rc = menuOp(*control, op.args);
        } else if (op.name == "do") {
            // Takes the next parsed step, which belongs to this "do" because both lists were
            // filled in the same order. rc stays 0.
            sendStep(pane->clipEdit, mouseSteps[stepIndex++], held);
        } else if (const auto it = argOps().find(op.name); it != argOps().end()) {
            rc = it->second(*control, op.args);
        } else {
            // Whatever gets here passed parseOps, so the name is in the table.
            rc = noArgOps().at(op.name)(*control);
        }
        std::printf("op: %s rc: %d\n", op.name.toUtf8().constData(), rc);
        // Only negative codes count as failures, and the run goes on after one. A menu's code is
        // printed but never counted.
        if (rc < 0 && op.name != "menu")
            ++failures;
        // undo and redo have already adjusted the total, and proving them the same way would make
        // no sense. A mouse step may be one part of a drag, so it is not undone and redone in
        // between, and the steps it adds are not counted.
        if (op.name == "undo" || op.name == "redo" || op.name == "do")
            continue;
        steps += proveAddedSteps(mgr, *clip, before, undoBefore, op.name);
    }
    // One last tick, so that the view and the caption get their timed update before they are
    // printed.
    control->timer();
    printCutterState(*clip, *control, *pane, mgr, steps);
    std::printf("ring: %d\n", host.ring.count());
    // The picture is taken here because the pane is closed further down.
    if (!png.isEmpty() && !cutterPane.window()->grab().save(png, "PNG"))
        throw rmtool::Failure{"cannot write " + png};
    // The result is only kept for now: the journal is closed, the pane shut and the earlier
    // dialogs put back before a failed save is reported.
    const int saved = clip->save(args.at(1));
    mgr.closeLog();
    cutterPane.close();
    setUserDialogs(previous);
    if (saved != 0)
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(args.at(1)).arg(saved)};
    // Any counted failure gives exit 1, although the clip has been written by then.
    return failures == 0 ? 0 : 1;
}

} // namespace cutter_tool

// Stands outside the namespace, so the function is given with its full name.
RMTOOL_GUI_SUBCOMMAND("cutter",
                      "cutter CLIP OUT.xml [--project DIR] [--sel S L] [--view S L] [--locator P] [--edit-locator P] "
                      "[--ring CLIP2] [--pool] [--png PANE.png] [--choose ID]... [--answer BUTTON]... [--template-name NAME] "
                      "[--template-global on|off] OP...",
                      cutter_tool::cutter);
