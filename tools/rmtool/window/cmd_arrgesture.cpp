// rmtool arrgesture ARR [options] STEP...: the arranger's time line of an arrangement built
// offscreen, driven by real mouse and focus events, with the requests it sends as lines.
// Dialogs answer from the command line; message boxes close with their escape button.

#include "ArrangerToolView.h"
#include "AudioToolSetup.h"
#include "ClipInput.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "control/settings/MTSettings.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPanel.h"
#include "arranger/ArrangerRequestLog.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/vunoSettings.h"
#include "doc/clip/ClipReaders.h"
#include "gui/templates/Templates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstdio>
#include <deque>
#include <memory>

namespace arrgesture_tool {

// Keeps each printed record on one line: a dialog text with line breaks would otherwise spread
// over several lines of output. "a\nb" becomes "a b"; tabs stay as they are. The text is a copy,
// so the caller's string is unchanged.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The dialogs of the tool: menus answered by --choose in order (none left: dismissed), the
// template name dialog by --template-name, message boxes printed and closed.
class ToolDialogs : public ScriptedUserDialogs {
public:
    // Used up from the front, so the first --choose value answers the first menu that opens.
    std::deque<int> menuAnswers;
    QString templateName;
    // Set by the presence of --template-name, so an empty name still counts as given. execDialog
    // clears it once the name has been handed over.
    bool nameGiven = false;
    bool saveGlobal = true;

    // Answers with the request's escape button, so a message never holds up the steps that follow.
    // Title and text are separated by a tab.
    MessageAnswer message(const MessageRequest &request) override
    {
        std::printf("message: %s\t%s\n", qPrintable(oneLine(request.title)), qPrintable(oneLine(request.text)));
        MessageAnswer a;
        a.button = request.escapeButton;
        return a;
    }
    // The items are not looked at: an id is returned even if the open menu does not offer it.
    int chooseMenu(const std::vector<MenuItem> &) override
    {
        if (menuAnswers.empty())
            return -1;
        const int id = menuAnswers.front();
        menuAnswers.pop_front();
        return id;
    }
    // Fills the dialog in without running it. The fields are found by object name, so renaming
    // nameEdit or saveGlobal in the dialog changes the outcome here: without nameEdit the dialog
    // is rejected, without saveGlobal only the check box is skipped.
    int execDialog(QDialog &dialog) override
    {
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        // A dialog that has no name field is rejected before nameGiven is cleared, so the name is
        // still there for a later one.
        if (!nameGiven || !name)
            return QDialog::Rejected;
        name->setText(templateName);
        if (auto *global = dialog.findChild<QCheckBox *>(QStringLiteral("saveGlobal")))
            global->setChecked(saveGlobal);
        // Once: a second ask (an existing name, "Ändern") is cancelled.
        nameGiven = false;
        return QDialog::Accepted;
    }
};

// A step that parseSteps has checked. For mouse steps args holds X, Y, then the button or buttons,
// then the modifiers; the values stay text and arrgesture converts them again when the step runs.
// For the apply steps it holds the arguments that followed the step's name.
struct Step {
    QString kind;
    QStringList args;
};

// Exactly one button, in lower case. Any other text throws, an empty one included.
Qt::MouseButton buttonArg(const QString &text)
{
    if (text == "left")
        return Qt::LeftButton;
    if (text == "right")
        return Qt::RightButton;
    if (text == "middle")
        return Qt::MiddleButton;
    throw rmtool::Failure{"a button is left, right or middle, not " + text};
}

// Buttons held during a move, joined by +: "left+right" sets both bits. Empty text or "none" means
// no button held. "none" counts only on its own: "none+left" throws in buttonArg, as does the
// empty part in "left+".
Qt::MouseButtons buttonsArg(const QString &text)
{
    Qt::MouseButtons b;
    if (text.isEmpty() || text == "none")
        return b;
    for (const QString &part : text.split('+'))
        b |= buttonArg(part);
    return b;
}

// Works like buttonsArg: "shift+ctrl" sets two bits, empty text or "none" sets no bit, and a name
// given twice changes nothing.
Qt::KeyboardModifiers modsArg(const QString &text)
{
    Qt::KeyboardModifiers m;
    if (text.isEmpty() || text == "none")
        return m;
    for (const QString &part : text.split('+')) {
        if (part == "shift")
            m |= Qt::ShiftModifier;
        else if (part == "ctrl")
            m |= Qt::ControlModifier;
        else if (part == "alt")
            m |= Qt::AltModifier;
        else
            throw rmtool::Failure{"modifiers are shift, ctrl and alt joined by +, not " + text};
    }
    return m;
}

// Steps from the positional arguments; each checked before any runs.
std::vector<Step> parseSteps(const QStringList &args, int from, const QSize &size)
{
    std::vector<Step> steps;
    for (int i = from; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Mouse steps carry their values after a colon: "press:10,20,left" splits into the kind
        // "press" and the args 10, 20 and left.
        const int colon = a.indexOf(':');
        const QString kind = colon < 0 ? a : a.left(colon);
        Step s{kind, {}};
        // Mouse kinds are compared by the part before the colon, the other steps by the whole
        // argument. "tick:1" is therefore an unknown step.
        if (kind == "press" || kind == "move" || kind == "release" || kind == "dbl") {
            s.args = a.mid(colon + 1).split(',');
            const int maxArgs = 4;
            // A move needs only X and Y, the others must name their button: "move:5,6" passes,
            // "press:5,6" is refused.
            const int minArgs = kind == "move" ? 2 : 3;
            if (colon < 0 || s.args.size() < minArgs || s.args.size() > maxArgs)
                throw rmtool::Failure{"bad step " + a};
            // Built only to check the numbers and the range. In a widget 400 wide, X may run from
            // 0 to 399 for a press or double click.
            const QPoint p(rmtool::wholeNumber(s.args.at(0), "X"), rmtool::wholeNumber(s.args.at(1), "Y"));
            // A drag may leave the widget; a gesture cannot start outside it.
            if ((kind == "press" || kind == "dbl") && !QRect(QPoint(0, 0), size).contains(p))
                throw rmtool::Failure{"step outside the widget: " + a};
            if (kind == "move") {
                // The results are dropped; the calls are made for the exception on bad text.
                // value() gives an empty string for a part left out, which both accept as none.
                buttonsArg(s.args.value(2));
                modsArg(s.args.value(3));
            } else {
                buttonArg(s.args.at(2));
                modsArg(s.args.value(3));
            }
        } else if (a == "focusout" || a == "tick") {
        } else if (a == "apply-fade") {
            // The length test comes first, since it guards the args.at(i + 1) behind it. Both the
            // direction and PATH must follow.
            if (i + 2 >= args.size() || (args.at(i + 1) != "in" && args.at(i + 1) != "out"))
                throw rmtool::Failure{"apply-fade takes in|out PATH [curve]"};
            s.args << args.at(i + 1) << args.at(i + 2);
            i += 2;
            // The trailing word is optional. In "apply-fade in PATH curve tick" it is consumed
            // here and the loop goes on with tick; without it, the next argument is read as a step
            // of its own.
            if (i + 1 < args.size() && args.at(i + 1) == "curve") {
                s.args << "curve";
                ++i;
            }
        } else if (a == "apply-xfade") {
            if (i + 3 >= args.size())
                throw rmtool::Failure{"apply-xfade takes T:K T:K PATH"};
            // The T:K texts are taken over unchecked; placementOf resolves them only when the step
            // runs.
            s.args = args.mid(i + 1, 3);
            i += 3;
        } else if (a == "apply-duck") {
            if (i + 2 >= args.size())
                throw rmtool::Failure{"apply-duck takes T:K PATH"};
            s.args = args.mid(i + 1, 2);
            i += 2;
        } else {
            throw rmtool::Failure{"unknown step " + a};
        }
        steps.push_back(s);
    }
    return steps;
}

// Options are taken out of a copy of the arguments, so that ARR and the steps remain. All steps
// are parsed before the arrangement is loaded, then they run in order against one view, each
// followed by its mode line. The selection and the group balance are printed last.
int arrgesture(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const rmtool::ArrangerViewOptions o = rmtool::takeArrangerViewOptions(args, 1);
    const QString project = rmtool::takeOption(args, "--project");
    const QStringList chooses = rmtool::takeEvery(args, "--choose");
    const QStringList markers = rmtool::takeEvery(args, "--marker");
    ToolDialogs dialogs;
    // Looked up before takeOption takes the option out of args; from the returned text alone an
    // empty name could not be told from a missing option.
    const int nameAt = args.indexOf("--template-name");
    dialogs.nameGiven = nameAt >= 0;
    dialogs.templateName = rmtool::takeOption(args, "--template-name");
    const QString global = rmtool::takeOption(args, "--template-global", "on");
    if (global != "on" && global != "off")
        throw rmtool::Failure{"--template-global is on or off, not " + global};
    dialogs.saveGlobal = global == "on";
    for (const QString &c : chooses)
        dialogs.menuAnswers.push_back(rmtool::wholeNumber(c, "--choose"));
    // Runs after the known options are gone and before parseSteps, so a mistyped option is
    // reported as such and not as an unknown step. A PATH that begins with "--" is refused as
    // well.
    for (const QString &a : args)
        if (a.startsWith("--"))
            throw rmtool::Failure{"unknown option " + a};
    if (args.isEmpty())
        throw rmtool::Failure{"usage: arrgesture ARR [options] STEP..."};
    // Parsing starts at 1 because args[0] is ARR. The widget size is already known from the
    // options, which lets the range check run before any view exists.
    const std::vector<Step> steps = parseSteps(args, 1, QSize(o.width, o.height));

    QString path = args.at(0);
    // A directory stands for the arranger.xml inside it.
    if (QFileInfo(path).isDir())
        path = QFileInfo(path).absoluteFilePath() + "/arranger.xml";
    rmtool::audioFactoryWithFormats();
    registerClipReaders();
    if (!project.isEmpty() && !QFileInfo(project).isDir())
        throw rmtool::Failure{"--project: no directory " + project};
    // The directory is passed with a closing slash. Without --project it is the folder of the
    // arrangement: "/p/a/arranger.xml" gives "/p/a/".
    setCurrentProjectDir((project.isEmpty() ? QFileInfo(path).absolutePath() : QDir(project).absolutePath()) + "/");
    setSettingsFilePath(MTSettings::defaultSettingsFile());
    if (!QFileInfo(path).isFile() || !rmtool::isArrangementFile(path))
        throw rmtool::Failure{path + " is no arrangement file"};
    const ref_ptr<ArrangerDoc> arr = ArrangerDoc::loadFromFile(path);
    if (!arr)
        throw rmtool::Failure{"cannot load the arrangement " + path};
    for (const QString &m : markers) {
        // Split at the first comma only, so the text may contain commas: "96,Verse, loud" is
        // position 96 with the text "Verse, loud". Without a comma the marker has no text.
        const int comma = m.indexOf(',');
        const int pos = rmtool::wholeNumber(comma < 0 ? m : m.left(comma), "--marker");
        if (arr->TextMarkers()->_insertMarker(pos, comma < 0 ? QString() : m.mid(comma + 1)) < 0)
            throw rmtool::Failure{"--marker: cannot place a marker at " + m};
    }

    // Locals are destroyed in reverse order: the view goes first, then this scope, and dialogs,
    // which the scope points to, after both.
    const ScopedUserDialogs scoped(&dialogs);
    auto edit = std::make_unique<ArrangerEdit>(nullptr, "tracks");
    ArrangerEdit *v = edit.get();
    rmtool::prepareArrangerView(v, arr, o);
    rmtool::showArrangerView(v, arr, o);
    // Handles what showing the view has queued before the log is connected, so requests made
    // during the set-up do not appear as signal lines.
    QApplication::processEvents();

    // Open command groups: one up for each start, one down for each end. 0 at the end means the
    // gestures closed what they opened; two starts and one end leave 1.
    int groups = 0;
    arrangerlog::connectRequests(v, v, [&groups](const QString &line) {
        if (line.startsWith("startCommandGroup"))
            ++groups;
        else if (line.startsWith("endCommandGroup"))
            --groups;
        std::printf("signal: %s\n", qPrintable(line));
    }, true);
    // The answers the arranger's control gives to the view-state requests.
    QObject::connect(v, &TimeViewBase::ViewChanged, v, [v](LocatorPos s, LocatorDiff l) { v->setView(s, l); });
    // The view is sender and context at once: a request is put back as state during the emission
    // itself, so the next step already meets the changed view.
    QObject::connect(v, &ArrangerEdit::changeTrackView, v, [v](int s, int l) { v->setTrackView(s, l); });
    QObject::connect(v, &TimeViewBase::LocatorChanged, v, [v](LocatorPos p) { v->setLocator(p); });
    QObject::connect(v, &TimeViewBase::SelectionChanged, v, [v](LocatorPos s, LocatorDiff l) { v->setSelection(s, l); });

    for (const Step &s : steps) {
        if (s.kind == "press" || s.kind == "release" || s.kind == "dbl" || s.kind == "move") {
            // toInt without a check is enough, as parseSteps has already refused anything but
            // whole numbers.
            const QPoint p(s.args.at(0).toInt(), s.args.at(1).toInt());
            if (s.kind == "move") {
                // A move has no button of its own; the held ones travel in the buttons set. A drag
                // step must therefore name them itself, as in "move:40,20,left".
                rmtool::sendMouse(v, QEvent::MouseMove, p, Qt::NoButton, buttonsArg(s.args.value(2)), modsArg(s.args.value(3)));
            } else {
                const Qt::MouseButton b = buttonArg(s.args.at(2));
                const Qt::KeyboardModifiers m = modsArg(s.args.value(3));
                // Following Qt's convention, the held buttons include the one just pressed but no
                // longer the one just released. A release here reports no button held at all.
                if (s.kind == "press")
                    rmtool::sendMouse(v, QEvent::MouseButtonPress, p, b, b, m);
                else if (s.kind == "release")
                    rmtool::sendMouse(v, QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
                else
                    rmtool::sendMouse(v, QEvent::MouseButtonDblClick, p, b, b, m);
            }
        } else if (s.kind == "focusout") {
            // May live on the stack, because sendEvent delivers it before returning and does not
            // take ownership.
            QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(v, &e);
        } else if (s.kind == "tick") {
            v->TimedAction();
        } else if (s.kind == "apply-fade") {
            // Works on the clips selected at this moment, so earlier steps decide what it changes.
            // A third argument can only be "curve", hence the test by count.
            const int rc = v->setFadeFromTemplate(s.args.at(0) == "out", v->selectedClips(), s.args.at(1),
                                                  s.args.size() > 2);
            std::printf("result: %d\n", rc);
        } else if (s.kind == "apply-xfade") {
            const int rc = v->setCrossFadeFromTemplate(rmtool::placementOf(arr, s.args.at(0), "apply-xfade"),
                                                       rmtool::placementOf(arr, s.args.at(1), "apply-xfade"), s.args.at(2));
            std::printf("result: %d\n", rc);
        } else {
            // parseSteps lets no other kind through, so what is left here is apply-duck. A new
            // step kind needs a branch above this one as well as in parseSteps, or it would be run
            // as a duck.
            const int rc = v->setDuckFromTemplate(rmtool::placementOf(arr, s.args.at(0), "apply-duck"), s.args.at(1));
            std::printf("result: %d\n", rc);
        }
        std::printf("mode: %d\n", v->editMode());
    }

    QStringList sel;
    // Each clip is written as track:index, for example "0:1"; one that is on no track of the
    // arrangement gives "-".
    for (const ref_ptr<ClipDoc> &c : v->selectedClips()) {
        int k = -1;
        const int t = arr->findTrackOfClip(c.get(), &k);
        sel << (t < 0 ? QStringLiteral("-") : QStringLiteral("%1:%2").arg(t).arg(k));
    }
    std::printf("selected: %s\n", qPrintable(sel.join(',')));
    std::printf("groups: %d\n", groups);
    // Negative results and unbalanced groups are output, not errors; errors leave as
    // rmtool::Failure.
    return 0;
}

} // namespace arrgesture_tool

RMTOOL_GUI_SUBCOMMAND("arrgesture",
                      "arrgesture ARR [--width W --height H] [--view S L] [--tracks START LEN] [--select T:K,...] "
                      "[--duck-clip T:K] [--selection S L] [--set PROPERTY=VALUE]... [--project DIR] [--choose ID]... "
                      "[--template-name NAME] [--template-global on|off] [--marker POS[,TEXT]]... STEP...: gestures on "
                      "the arranger's time line offscreen and the requests they send; STEP is press:X,Y,BUTTON[,MODS], "
                      "move:X,Y[,BUTTONS][,MODS], release:X,Y,BUTTON[,MODS], dbl:X,Y,BUTTON[,MODS], focusout, tick, "
                      "apply-fade in|out PATH [curve], apply-xfade T:K T:K PATH, apply-duck T:K PATH",
                      arrgesture_tool::arrgesture);
