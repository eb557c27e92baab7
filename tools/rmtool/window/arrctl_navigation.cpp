// The arranger's navigation, O-Ton, toggle, reset, track-record and CD-track actions of
// rmtool arrctl, and the lines that show what they left: "track:" per track, "cdtrack:"
// per CD track, "displays:" (the locator's and the selection's time displays), "otone:"
// (the O-Ton track, -1 when off) and "recorder:" (0 idle, 1 prepared, 2 recording).

#include "ArrangerToolView.h"
#include "ArrctlActions.h"
#include "Subcommand.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "doc/actions/CDRAction.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/QTimeDisplay.h"

#include <QWidget>

#include <cstdio>
#include <map>

namespace {

using rmtool::arrctl::Context;

// One of the words a choosing action takes.
int choice(const QString &text, const QStringList &words, const char *what)
{
    // The position in the word list becomes the case number in the caller's switch, so the words
    // and the cases must stay in the same order: in the view action "60" is at index 3 and reaches
    // zoom60s.
    const int i = int(words.indexOf(text));
    // The comparison is exact and case-sensitive. Throwing here means that a caller's default
    // branch is reached by the last word of its list and by no unknown text.
    if (i < 0)
        throw rmtool::Failure{QStringLiteral("%1 takes %2, not %3").arg(QLatin1String(what), words.join('|'), text)};
    return i;
}

int locate(Context &c, const QStringList &a)
{
    c.arranger->setLocator(Context::wholeArg(a.at(0), "P"));
    return 0;
}

int view(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    // The default branch stands for the last word, "2". A word added to the end of the list needs
    // its own case first, or it would share that branch.
    switch (choice(a.at(0), {"zoom-complete", "jump", "300", "60", "30", "10", "2"}, "view")) {
    case 0:
        return m.zoomComplete();
    case 1:
        return m.jumpToLocator();
    case 2:
        return m.zoom300s();
    case 3:
        return m.zoom60s();
    case 4:
        return m.zoom30s();
    case 5:
        return m.zoom10s();
    default:
        return m.zoom2s();
    }
}

int locatorTo(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    // The return code of the chosen call is passed on as the result of the action, so a refusal by
    // the control reaches the caller.
    switch (choice(a.at(0), {"sel-start", "sel-end", "start", "end"}, "locator-to")) {
    case 0:
        return m.setLocatorToSelectionStart();
    case 1:
        return m.setLocatorToSelectionEnd();
    case 2:
        return m.setLocatorToStart();
    default:
        return m.setLocatorToEnd();
    }
}

int scroll(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    switch (choice(a.at(0), {"left", "right", "up", "down"}, "scroll")) {
    case 0:
        return m.scrollLeft();
    case 1:
        return m.scrollRight();
    case 2:
        return m.scrollUp();
    default:
        return m.scrollDown();
    }
}

int loop(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    switch (choice(a.at(0), {"include", "exclude", "none"}, "loop")) {
    case 0:
        return m.selectIncludeLoopMode();
    case 1:
        return m.selectExcludeLoopMode();
    default:
        return m.selectNoLoopMode();
    }
}

int selectClips(Context &c, const QStringList &a)
{
    // The whole list is resolved before the view is touched, so "0:1,2:0" becomes two placements
    // handed over in one call, and a failure thrown for one item leaves the view's selection as it
    // was.
    ClipDocList clips;
    for (const QString &item : a.at(0).split(QLatin1Char(',')))
        clips.append(rmtool::placementOf(c.arrangement(), item, "select"));
    // A missing view is found after the items were resolved, so a bad item is reported ahead of
    // NO_OBJECT.
    if (!c.view())
        return rc::NO_OBJECT;
    c.view()->setSelectedClips(clips, true);
    return 0;
}

int otoneTrack(Context &c, const QStringList &a)
{
    const int t = Context::wholeArg(a.at(0), "T");
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    // As the view would choose it; a track the arrangement does not hold leaves the mode.
    c.arranger->otoneTrackSelected(t);
    // The range check follows the call, so the control also sees numbers outside the arrangement
    // and can react to them. With 4 tracks, -1 to 3 answer 0, while -2 and 4 answer
    // INVALID_ARGUMENT. Without an arrangement every number does, and the test order keeps the
    // null pointer from being used.
    return t < -1 || !arr || t >= arr->TrackCount() ? rc::INVALID_ARGUMENT : 0;
}

int toggle(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    switch (choice(a.at(0), {"snap-marker", "snap-clip", "follow", "sync", "adjust"}, "toggle")) {
    case 0:
        m.snapMarkerToggled();
        break;
    case 1:
        m.snapSampleToggled();
        break;
    case 2:
        m.followLocatorToggled();
        break;
    case 3:
        m.syncLocatorToggled();
        break;
    default:
        m.adjustFollowingToggled();
        break;
    }
    // Nothing from the toggle calls is passed on: once the word is known, the action answers 0.
    return 0;
}

int reset(Context &c, const QStringList &a)
{
    MTArrangerControl &m = *c.arranger;
    switch (choice(a.at(0), {"solo", "mute", "record"}, "reset")) {
    case 0:
        return m.resetTrackSolo();
    case 1:
        return m.resetTrackMute();
    default:
        return m.resetTrackRecord();
    }
}

int arm(Context &c, const QStringList &a)
{
    // The index equals the value of the word, "0" giving 0 and "1" giving 1. Other spellings such
    // as "on" or "01" are refused.
    const int on = choice(a.at(0), {"0", "1"}, "arm");
    c.arranger->trackRecordChanged(on == 1);
    return 0;
}

QString oneLine(QString text)
{
    // A report entry is one line with tabs between its fields, so a name holding either character
    // would break the columns. The text is taken by value, which leaves the document's own string
    // unchanged.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

void report(const Context &c)
{
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    // The null test sits in the loop condition, so a missing arrangement prints no track lines and
    // the report goes on.
    for (int t = 0; arr && t < arr->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arr->Track(t);
        QString flags;
        if (track->Muted())
            flags += QLatin1Char('m');
        if (track->Solo())
            flags += QLatin1Char('s');
        if (track->Record())
            flags += QLatin1Char('r');
        // The dash keeps the flags column filled for a reader that splits on spaces. A track that
        // is muted and armed shows "mr", in the fixed order m, s, r.
        if (flags.isEmpty())
            flags = QStringLiteral("-");
        // The name comes last and after a tab because it may hold spaces itself.
        std::printf("track: %d %.4f %.4f %s\t%s\n", t, double(track->Gain()), double(track->Pan()), qPrintable(flags),
                    oneLine(track->Name()).toUtf8().constData());
    }
    if (arr) {
        const CDRAction cd(arr->CDMarkers(), nullptr);
        // The length column is one more than trackLength(n), so 999 is printed as 1000. The cast
        // applies before the addition, which is therefore done in 64 bits.
        for (int n = 0; n < cd.trackCount(); ++n)
            std::printf("cdtrack: %d %d %lld\t%s\n", n, int(cd.trackStart(n)), (long long)cd.trackLength(n) + 1,
                        oneLine(cd.trackTitle(n)).toUtf8().constData());
    }
    // The track lines need just the document and are already out; what follows needs a live
    // arranger.
    if (!c.arranger)
        return;
    QWidget *box = c.arranger->Box();
    // The displays are looked up by object name in the box's widget tree, so renaming one in the
    // form makes the line below disappear without an error.
    const auto *loc = box ? box->findChild<QTimeDisplay *>(QStringLiteral("LocatorTimeDisplay")) : nullptr;
    const auto *sel = box ? box->findChild<QTimeDisplay *>(QStringLiteral("SelectionTimeDisplay")) : nullptr;
    if (loc && sel)
        std::printf("displays: %s\t%s\t%s\t%s\n", loc->header().toUtf8().constData(), loc->time().toUtf8().constData(),
                    sel->header().toUtf8().constData(), sel->time().toUtf8().constData());
    std::printf("otone: %d\n", c.arranger->otoneTrack());
    // An arranger without a recorder prints 0, the same as an idle recorder.
    std::printf("recorder: %d\n", c.arranger->trackRecorder() ? c.arranger->trackRecorder()->state() : 0);
}

// The arranger's operations without arguments, by action name.
const std::map<QString, int (MTArrangerControl::*)()> &plainOperations()
{
    // The table is built on the first call, which comes from a static initialiser at the end of
    // the file, so it is ready when registration walks it. The map sorts by name, so registration
    // starts with "cd-append" and not with the first entry written here.
    static const std::map<QString, int (MTArrangerControl::*)()> ops = {
        {"next-clip", &MTArrangerControl::nextClip},
        {"prev-clip", &MTArrangerControl::prevClip},
        {"sel-start-to-locator", &MTArrangerControl::setSelectionStartToLocator},
        {"sel-end-to-locator", &MTArrangerControl::setSelectionEndToLocator},
        {"clear-selection", &MTArrangerControl::clearSelection},
        {"select-all", &MTArrangerControl::selectAll},
        {"cd-new", &MTArrangerControl::actionNewCDTrack},
        {"cd-append", &MTArrangerControl::actionAppendCDTrack},
        {"cd-end", &MTArrangerControl::actionEndCDTrack},
        {"cd-remove", &MTArrangerControl::actionRemoveCDTrack},
        {"cd-up", &MTArrangerControl::actionUpCDTrack},
        {"cd-down", &MTArrangerControl::actionDownCDTrack},
        {"cd-auto", &MTArrangerControl::actionAutoCreateCDTrack},
    };
    return ops;
}

bool registerPlainOperations()
{
    for (const auto &[name, op] : plainOperations()) {
        // The member pointer is copied because the registered handler outlives this loop, and
        // because a structured binding cannot be captured by a lambda before C++20.
        const auto fn = op;
        // These actions take no arguments, so the name also serves as the usage text.
        rmtool::arrctl::registerAction({name, 0, 0, name, [fn](Context &c, const QStringList &) {
                                            return (c.arranger->*fn)();
                                        }});
    }
    // The value carries no result. It exists so that a static variable can be initialised from
    // this call.
    return true;
}

} // namespace

// The numbers are the least and the most arguments. The handlers read a.at(0) without checking the
// size and depend on the 1 given here.
RMTOOL_ARRCTL_ACTION("locate", 1, 1, "locate P", locate);
RMTOOL_ARRCTL_ACTION("view", 1, 1, "view zoom-complete|jump|300|60|30|10|2", view);
RMTOOL_ARRCTL_ACTION("locator-to", 1, 1, "locator-to sel-start|sel-end|start|end", locatorTo);
RMTOOL_ARRCTL_ACTION("scroll", 1, 1, "scroll left|right|up|down", scroll);
RMTOOL_ARRCTL_ACTION("loop", 1, 1, "loop include|exclude|none", loop);
RMTOOL_ARRCTL_ACTION("select", 1, 1, "select T:K[,T:K...]", selectClips);
// This switches the mode as a whole, while "otone-track" names a track. The handler answers 0 in
// every case.
RMTOOL_ARRCTL_ACTION("otone", 0, 0, "otone", [](Context &c, const QStringList &) {
    c.arranger->toggleOtone();
    return 0;
});
RMTOOL_ARRCTL_ACTION("otone-track", 1, 1, "otone-track T", otoneTrack);
RMTOOL_ARRCTL_ACTION("toggle", 1, 1, "toggle snap-marker|snap-clip|follow|sync|adjust", toggle);
RMTOOL_ARRCTL_ACTION("reset", 1, 1, "reset solo|mute|record", reset);
RMTOOL_ARRCTL_ACTION("arm", 1, 1, "arm 0|1", arm);
// Initialising this constant runs the registration during static initialisation, before main looks
// up an action. The variable itself is not read.
static const bool rmtool_arrctl_plain_operations = registerPlainOperations();
RMTOOL_ARRCTL_REPORT(report);
