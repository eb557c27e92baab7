// rmtool clipctl CLIP OUT.xml ACTION [ARGS] [--sel S L] [--view S L] [--locator P]
// [--edit-locator P] [--level DB] [--ramp N] [--preroll N]: runs one edit of the clip
// edit control on a command manager (normalisation level -3.0 dB, ramp 128 and pre-roll 0
// unless given), proves undo and redo byte for byte when the edit added steps (exit 3 on a
// mismatch) and writes the clip. Prints the result code, the clip's length, the view state
// after the edit, the undo steps added and the undo text of the newest step.

#include "ClipInput.h"
#include "Subcommand.h"

#include "basic/xml/XML.h"
#include "doc/command/CommandManager.h"
#include "gui/control/ClipEditControl.h"
#include "gui/view/ClipWaveView.h"

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Runs one edit on a clip through a ClipEditControl whose settings are fixed or come from the
// command line. clipctl looks the action up in a table, connects the control's signals to a
// ClipWaveView and applies the starting view, selection and locators before it runs the action.
// The clip's XML is taken before and after, so the added steps can be undone, compared, redone and
// compared again on the control's own command manager. The clip is saved only once that proof has
// passed, and the state printed is what the signals left in the view.
class ToolControl : public ClipEditControl {
public:
    CommandManager *CmdMgr() override { return &mgr; }
    bool followPlayback() override { return false; }
    bool fixedHeadScrolling() override { return false; }
    double leadInSeconds() override { return 0.0; }
    double leadOutSeconds() override { return 0.0; }
    void refreshMarkers() override {}
    float normalizeLevel() override { return level; }
    int volumeRampLength() override { return ramp; }
    int preRollSamples() override { return preRoll; }
    double yRange() override { return 100000.0; }
    double yViewStart() override { return 0.0; }
    double yViewEnd() override { return 100000.0; }
    double yViewLength() override { return 100000.0; }

    // Handed out by CmdMgr(), and read directly by clipctl to find how many steps the action
    // added.
    CommandManager mgr;
    float level = -3.0f;
    int ramp = 128;
    int preRoll = 0;
};

using Action = std::function<int(ToolControl &, const QStringList &)>;

// Maps each action name to its argument count and its call. clipctl checks the count before it
// calls, which is why the lambdas can use a.at(0) and a.at(1) unchecked. A new entry must state
// the number of arguments its lambda reads. The table is built once, on the first call.
const std::map<QString, std::pair<int, Action>> &actions()
{
    static const std::map<QString, std::pair<int, Action>> a = {
        {"skip-inner", {0, [](ToolControl &c, const QStringList &) { return c.skipInner(); }}},
        {"skip-outer", {0, [](ToolControl &c, const QStringList &) { return c.skipOuter(); }}},
        {"unskip", {0, [](ToolControl &c, const QStringList &) { return c.Unskip(); }}},
        {"fade-in", {0, [](ToolControl &c, const QStringList &) { return c.fadeIn(); }}},
        {"fade-out", {0, [](ToolControl &c, const QStringList &) { return c.fadeOut(); }}},
        {"remove-volume", {0, [](ToolControl &c, const QStringList &) { return c.removeVolumeNodes(); }}},
        {"normalize", {0, [](ToolControl &c, const QStringList &) { return c.normalize(); }}},
        {"add-marker", {0, [](ToolControl &c, const QStringList &) { return c.addMarker(); }}},
        {"delete-marker", {0, [](ToolControl &c, const QStringList &) { return c.deleteMarker(); }}},
        {"trim-left",
         {2, [](ToolControl &c, const QStringList &a) {
              return c.trimLeftRegion(rmtool::wholeNumber(a.at(0), "POS"), rmtool::wholeNumber(a.at(1), "SAMPLES"));
          }}},
        {"trim-right",
         {2, [](ToolControl &c, const QStringList &a) {
              return c.trimRightRegion(rmtool::wholeNumber(a.at(0), "POS"), rmtool::wholeNumber(a.at(1), "SAMPLES"));
          }}},
        {"add-clip",
         {2, [](ToolControl &c, const QStringList &a) {
              // The local reference keeps the loaded clip alive until addClip has returned.
              const ref_ptr<ClipDoc> other = rmtool::loadClipInput(a.at(1));
              return c.addClip(rmtool::wholeNumber(a.at(0), "POS"), ref_ptr<const ClipDoc>(other.get()));
          }}},
        {"gain", {1, [](ToolControl &c, const QStringList &a) { return c.setGain(rmtool::wholeNumber(a.at(0), "POSITION")); }}},
    };
    return a;
}

int clipctl(const QStringList &argsIn)
{
    // A working copy: the take helpers remove the options they find, so what is left at the end is
    // CLIP, OUT.xml, ACTION and the action's arguments.
    QStringList args = argsIn;
    QStringList names;
    // The names come from the table itself, so a new action shows up in the usage text without
    // further work.
    for (const auto &[name, a] : actions())
        names << name;
    const QString usage = QStringLiteral("clipctl CLIP OUT.xml ACTION [ARGS] [--sel S L] [--view S L] [--locator P] "
                                         "[--edit-locator P] [--level DB] [--ramp N] [--preroll N]; actions: ") +
                          names.join(' ');
    const QStringList sel = rmtool::takePair(args, "--sel");
    const QStringList viewArg = rmtool::takePair(args, "--view");
    const QString locator = rmtool::takeOption(args, "--locator");
    const QString editLocator = rmtool::takeOption(args, "--edit-locator");
    bool ok = true;
    // The default goes through the same conversion as a given value. Text that is not a number
    // clears ok and ends the run before the clip is loaded.
    const double level = rmtool::takeOption(args, "--level", "-3.0").toDouble(&ok);
    if (!ok)
        throw rmtool::Failure{"--level takes a level in dB"};
    const int ramp = rmtool::wholeNumber(rmtool::takeOption(args, "--ramp", "128"), "--ramp");
    const int preRoll = rmtool::wholeNumber(rmtool::takeOption(args, "--preroll", "0"), "--preroll");
    // Three words are the least: the clip, the output file and the action.
    if (args.size() < 3)
        throw rmtool::Failure{"usage: rmtool " + usage};
    const auto it = actions().find(args.at(2));
    if (it == actions().end())
        throw rmtool::Failure{QStringLiteral("unknown action \"%1\"; usage: rmtool %2").arg(args.at(2), usage)};
    const QStringList actionArgs = args.mid(3);
    // The count must match exactly: "gain 5 7" has two arguments where the table says one, and is
    // refused.
    if (actionArgs.size() != it->second.first)
        throw rmtool::Failure{QStringLiteral("%1 takes %2 arguments").arg(args.at(2)).arg(it->second.first)};
    // A ramp of 0 passes; only values below it are refused.
    if (ramp < 0)
        throw rmtool::Failure{"--ramp must not be negative"};

    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    ClipWaveView view;
    ToolControl control;
    // The overrides hand these fields to the base class, so they are filled in before the control
    // is given a clip or asked to edit.
    control.level = float(level);
    control.ramp = ramp;
    control.preRoll = preRoll;
    control.setTimeView(&view);
    // The view learns of changes in range, locators and selection through these four connections.
    // They have to exist before the first set call below, or the values printed at the end would
    // miss it.
    QObject::connect(&control, &TimeViewControl::XViewChanged, &view, &TimeViewBase::setView);
    QObject::connect(&control, &TimeViewControl::LocatorChanged, &view, &TimeViewBase::setLocator);
    QObject::connect(&control, &TimeViewControl::SelectionChanged, &view, &TimeViewBase::setSelection);
    QObject::connect(&control, &TimeViewControl::EditLocatorChanged, &view, &TimeViewBase::setEditLocator);
    control.editClip(ref_ptr<const ClipDoc>(clip.get()));
    view.setClip(clip);
    // Each starting value is set only when its option was given, and on the control rather than
    // the view, so it takes the same path as a change made by the action.
    if (!viewArg.isEmpty())
        control.setXView(rmtool::wholeNumber(viewArg.at(0), "S"), rmtool::wholeNumber(viewArg.at(1), "L"));
    if (!sel.isEmpty())
        control.setSelection(rmtool::wholeNumber(sel.at(0), "S"), rmtool::wholeNumber(sel.at(1), "L"));
    if (!locator.isEmpty())
        control.setLocator(rmtool::wholeNumber(locator, "--locator"));
    if (!editLocator.isEmpty())
        control.setEditLocator(rmtool::wholeNumber(editLocator, "--edit-locator"));

    // Taken after the starting values are set, so that only the action itself lies between before
    // and after.
    const QByteArray before = clip->toXml();
    const int undoBefore = control.mgr.undoCount();
    const int rc = it->second.second(control, actionArgs);
    const QByteArray after = clip->toXml();
    // Has to be read before the undo loop, while the newest step is still at index 0. It stays
    // empty when the action added nothing.
    const QString undoText = control.mgr.undoCount() > undoBefore ? control.mgr.undoText(0) : QString();
    int steps = 0;
    // Undoes down to the count from before the action and no further: with 0 before and 2 after,
    // the loop runs twice and steps is 2.
    while (control.mgr.undoCount() > undoBefore) {
        if (control.mgr.undo() != 0)
            throw rmtool::Failure{"undo failed", 3};
        ++steps;
    }
    // An action that added no steps has nothing to prove, and the clip is saved as it stands.
    if (steps > 0) {
        if (clip->toXml() != before)
            throw rmtool::Failure{"undo did not give the clip back byte for byte", 3};
        // Redoes exactly as many steps as were undone, so the clip should end up as the action
        // left it.
        for (int i = 0; i < steps; ++i)
            if (control.mgr.redoUser() != 0)
                throw rmtool::Failure{"redo failed", 3};
        if (clip->toXml() != after)
            throw rmtool::Failure{"redo did not give the edited clip back byte for byte", 3};
    }
    // Comes after the redo, so the file holds the edited clip. It is written even when the action
    // returned a code other than 0.
    const int saved = clip->save(args.at(1));
    if (saved != 0)
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(args.at(1)).arg(saved)};

    std::printf("rc: %d\n", rc);
    std::printf("length: %d\n", clip->Length());
    // Selection, view range and locators are read from the view, while the length comes from the
    // clip.
    std::printf("selection: %d %d\n", view.selStart(), view.selLength());
    std::printf("view: %d %d\n", view.viewStart(), view.viewLength());
    std::printf("locator: %d\n", view.locator());
    std::printf("edit-locator: %d\n", view.editLocator());
    std::printf("steps: %d\n", steps);
    std::printf("undo: %s\n", undoText.toUtf8().constData());
    // The action's code only decides between exit 0 and 1; the code itself is in the "rc" line.
    return rc == 0 ? 0 : 1;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("clipctl",
                      "clipctl CLIP OUT.xml ACTION [ARGS] [--sel S L] [--view S L] [--locator P] [--edit-locator P] "
                      "[--level DB] [--ramp N] [--preroll N]",
                      clipctl);
