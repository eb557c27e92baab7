// Working the arrangement through rmtool arrctl: fades, placement requests and states of the
// --select clips, cut/copy/paste through the run's clip ring (it lives across "+"-chained
// actions), zoom, markers, time ranges and mixdowns. Actions that change the ring print
// "ring: N" and one "ring-entry: T POS LENGTH<TAB>TITLE" per entry; marker actions print the
// markers ("marker: text|cd I POS<TAB>TEXT"); a mixdown prints "file: PATH".

#include "ArrctlActions.h"
#include "ArrctlMixdown.h"
#include "Subcommand.h"

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerMarkers.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/IMergeController.h"
#include "control/IMergeHost.h"
#include "control/settings/MTSettings.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/templates/Templates.h"
#include "recording/MixdownTools.h"

#include <cstdio>

// Named, not anonymous: the tool is built in unity batches.
namespace arrctl_clips {

using rmtool::arrctl::Context;

// The text goes through "%s" instead of being the format itself, so a percent sign in a clip title
// or marker text is printed as it stands. The toUtf8() temporary lives until the end of the
// statement, which is as long as printf needs its pointer.
void printOut(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

// Only the exact strings count: "1" gives true, "0" gives false, and "01", "on" or an empty text
// throws, so a mistyped switch can't pass as off.
bool switchArg(const QString &text)
{
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        throw rmtool::Failure{"a switch is 0 or 1, not " + text};
    return text == QLatin1String("1");
}

// True means out. The fade-shape and xfade actions both hang on this polarity, which matches the
// out parameter of fade().
bool clipSideArg(const QString &text)
{
    if (text != QLatin1String("in") && text != QLatin1String("out"))
        throw rmtool::Failure{"a side is in or out, not " + text};
    return text == QLatin1String("out");
}

// Turns a missing command manager into a Failure, so callers use the reference without a check. By
// contrast, state() and the delete action return rc::NO_OBJECT for a missing arrangement, and they
// test that before they call this.
CommandManager &manager(Context &c)
{
    CommandManager *mgr = c.arrangerCmdMgr();
    if (!mgr)
        throw rmtool::Failure{"the project has no arrangement"};
    return *mgr;
}

// The one selected clip a placement request works on.
ref_ptr<ClipDoc> oneClip(Context &c)
{
    const ClipDocList clips = c.selectedClips();
    if (clips.count() != 1)
        throw rmtool::Failure{"this action works on exactly one --select clip"};
    return clips.at(0);
}

ClipRing *ringOf(Context &)
{
    // This is the address of a function-local static, so each call gives the same ring whatever
    // context is passed, and it is not null.
    return &rmtool::arrctl::runClipRing();
}

// Track and position come from the ring object, length and title from its clip. An entry without a
// clip keeps its columns: on track 2 at 4800 it prints "ring-entry: 2 4800 0", a tab and an empty
// title. The title is filled in last, so a "%1" inside it isn't taken for a placeholder.
void printRing(Context &c)
{
    const ClipRing *ring = ringOf(c);
    const int n = ring ? ring->count() : 0;
    printOut(QStringLiteral("ring: %1").arg(n));
    for (int i = 0; i < n; ++i) {
        const ClipObject *e = ring->at(i);
        const ref_ptr<ClipDoc> clip = ring->clip(i);
        printOut(QStringLiteral("ring-entry: %1 %2 %3\t%4")
                  .arg(e->track())
                  .arg(e->position())
                  .arg(clip ? clip->Length() : 0)
                  .arg(clip ? clip->Title() : QString()));
    }
}

void printMarkers(Context &c)
{
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    if (!arr)
        return;
    // Each list is numbered from 0 on its own, so an index means something only together with its
    // kind. A null list prints nothing, because the loop condition tests the pointer before it
    // calls Count(). The marker text is the last arg() for the same reason as the title in
    // printRing.
    const auto list = [](const char *kind, const TextMarkerList *markers) {
        for (int i = 0; markers && i < markers->Count(); ++i)
            printOut(QStringLiteral("marker: %1 %2 %3\t%4")
                      .arg(QLatin1String(kind))
                      .arg(i)
                      .arg(markers->Marker(i)->Locator())
                      .arg(markers->Marker(i)->Text()));
    };
    // A temporary handle returned by TextMarkers() lasts until the end of the full expression, so
    // the raw pointer holds for the whole call. Storing that pointer for later use would lose this
    // guarantee.
    list("text", arr->TextMarkers().get());
    list("cd", arr->CDMarkers().get());
}

// The action runs first, so the printed ring is the state it leaves behind. The ring is printed
// for a non-zero result too, but a Failure thrown inside run passes straight through and skips the
// printing.
template <class F> int withRing(Context &c, F run)
{
    const int r = run();
    printRing(c);
    return r;
}

// Follows the order of withRing. Both marker lists are printed whichever one the action touched,
// and lines that run prints itself, such as the "index:" of marker-move, come ahead of them.
template <class F> int withMarkers(Context &c, F run)
{
    const int r = run();
    printMarkers(c);
    return r;
}

// The arrangement is tested before the kind, so a wrong kind is reported only when there is an
// arrangement. marker-add and marker-del pass a fixed "text", which leaves marker-move as the one
// action here that can reach the cd list.
ref_ptr<TextMarkerList> markerList(Context &c, const QString &kind)
{
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    if (!arr)
        throw rmtool::Failure{"the project has no arrangement"};
    if (kind == QLatin1String("text"))
        return arr->TextMarkers();
    if (kind == QLatin1String("cd"))
        return arr->CDMarkers();
    throw rmtool::Failure{"a marker list is text or cd, not " + kind};
}

// The target of a mixdown to a file comes from the next --file value.
void answerTargetFile(Context &c)
{
    // One value is used up per file mixdown, so two chained mixdown-file actions take the first
    // and the second --file in order. When none is left, nothing is handed to the dialogs. The
    // answer has to be in place before the merge call that may ask for it.
    if (c.dialogs && !c.dialogs->files.empty()) {
        c.dialogs->answerPath(c.dialogs->files.front());
        c.dialogs->files.pop_front();
    }
}

int mixdown(Context &c, const QStringList &a, bool take)
{
    // Both numbers are parsed before answerTargetFile, so a bad S or L throws without using up a
    // --file value.
    const LocatorPos s = Context::wholeArg(a.at(0), "S");
    const LocatorDiff l = Context::wholeArg(a.at(1), "L");
    if (!take)
        answerTargetFile(c);
    const int r = take ? c.arranger->merge2TakeArrangerSelection(c.arrangement(), s, l)
                       : c.arranger->merge2FileArrangerSelection(c.arrangement(), s, l);
    // The file line needs both a zero result and a non-empty path. The test doesn't look at take,
    // so a take mixdown prints its file as well when the arranger reports one.
    if (r == 0 && !c.arranger->lastMixdownFile().isEmpty())
        printOut(QStringLiteral("file: ") + c.arranger->lastMixdownFile());
    return r;
}

// templateDefaultPath is handed over as a function, not as a finished path, which leaves the
// lookup to fadeClips. LEN is parsed as a whole number, unlike the H and V of fade-shape.
int fade(Context &c, const QStringList &a, bool out)
{
    return arrangeractions::fadeClips(manager(c), c.selectedClips(), Context::wholeArg(a.at(0), "LEN"), out,
                                      templateDefaultPath);
}

int state(Context &c, const QStringList &a, arrangeractions::PlacementState which)
{
    // This test comes before manager() and switchArg(), so without an arrangement the result is
    // NO_OBJECT even when the switch text is wrong too.
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    if (!arr)
        return rc::NO_OBJECT;
    ArrangerEdit *view = c.view();
    // The hook is passed for mute and freeze as well as duck; setClipsState decides whether to
    // call it. It captures the view pointer by value, and that pointer may be null.
    const auto duckTemplate = [view](const ref_ptr<ClipDoc> &clip) {
        const QString path = templateDefaultPath(QStringLiteral(".duck"));
        // The || binds tighter than the ?:, so either an empty template path or a missing view
        // gives 0, the same result as success. Only with both present is the template applied.
        return path.isEmpty() || !view ? 0 : view->setDuckFromTemplate(clip, path);
    };
    return arrangeractions::setClipsState(manager(c), *arr, c.selectedClips(), which, switchArg(a.at(0)),
                                          duckTemplate);
}

int xfade(Context &c, const QStringList &a)
{
    const bool out = clipSideArg(a.at(0));
    // The cross-fade calls report in two ways, through their return value and through this out
    // parameter. It starts at 0 so that a call that leaves it alone adds no error.
    int code = 0;
    const double share = Context::numberArg(a.at(1), "SHARE");
    const double h = Context::numberArg(a.at(2), "H");
    const double v = Context::numberArg(a.at(3), "V");
    c.arranger->startCommandGroup(QStringLiteral("Überblendung"));
    const int r = out ? c.arranger->setClipCrossFadeOut(c.arrangement(), oneClip(c), share, h, v, code)
                      : c.arranger->setClipCrossFadeIn(c.arrangement(), oneClip(c), share, h, v, code);
    // Only r decides the flag that closes the group; code has no part in it.
    c.arranger->endCommandGroup(r != 0);
    // The return value wins over code: r = 7 gives 7 whatever code holds, while r = 0 with code =
    // 5 gives 5, although the group was then ended with false.
    return r != 0 ? r : code;
}

} // namespace arrctl_clips

using namespace arrctl_clips;
using rmtool::arrctl::Context;
using arrangeractions::PlacementState;

// The two numbers are the least and the most arguments the action takes. The handlers rely on
// them: they read a.at(0) and so on without a check, and QStringList::at() needs a valid index.
// Raise or lower them together with the handler.
RMTOOL_ARRCTL_ACTION("fade-in", 1, 1, "fade-in LEN", [](Context &c, const QStringList &a) { return fade(c, a, false); });
RMTOOL_ARRCTL_ACTION("fade-out", 1, 1, "fade-out LEN", [](Context &c, const QStringList &a) { return fade(c, a, true); });
// The side comes first on the command line but last in the call: "fade-shape out 0.5 0.2" passes
// 0.5, 0.2 and true.
RMTOOL_ARRCTL_ACTION("fade-shape", 3, 3, "fade-shape in|out H V", [](Context &c, const QStringList &a) {
    return arrangeractions::fadeStretchClips(manager(c), c.selectedClips(), Context::numberArg(a.at(1), "H"),
                                             Context::numberArg(a.at(2), "V"), clipSideArg(a.at(0)));
});
RMTOOL_ARRCTL_ACTION("xfade", 4, 4, "xfade in|out SHARE H V", xfade);
RMTOOL_ARRCTL_ACTION("duck-depth", 1, 1, "duck-depth D", [](Context &c, const QStringList &a) {
    c.arranger->startCommandGroup(QStringLiteral("Duck-Tiefe"));
    const int r = c.arranger->setClipDuckDepth(c.arrangement(), oneClip(c), float(Context::numberArg(a.at(0), "D")));
    c.arranger->endCommandGroup(r != 0);
    return r;
});
RMTOOL_ARRCTL_ACTION("mute", 1, 1, "mute 0|1", [](Context &c, const QStringList &a) {
    return state(c, a, PlacementState::Muted);
});
RMTOOL_ARRCTL_ACTION("freeze", 1, 1, "freeze 0|1", [](Context &c, const QStringList &a) {
    return state(c, a, PlacementState::Frozen);
});
RMTOOL_ARRCTL_ACTION("duck", 1, 1, "duck 0|1", [](Context &c, const QStringList &a) {
    return state(c, a, PlacementState::DuckMaster);
});
// There is no level argument; the target is the normalizeLevel of the run's settings.
RMTOOL_ARRCTL_ACTION("normalize", 0, 0, "normalize", [](Context &c, const QStringList &) {
    return arrangeractions::normalizeClips(manager(c), c.selectedClips(), c.settings->normalizeLevel);
});
RMTOOL_ARRCTL_ACTION("delete", 0, 0, "delete", [](Context &c, const QStringList &) {
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    if (!arr)
        return rc::NO_OBJECT;
    MTArrangerControl *control = c.arranger;
    // deleteClips gets a hook through which the arranger can stop editing a clip. It captures the
    // control pointer itself, so it doesn't depend on c.arranger staying the same.
    const int r = arrangeractions::deleteClips(manager(c), *arr, c.selectedClips(),
                                               [control](const ref_ptr<ClipDoc> &clip) { control->uneditClip(clip); });
    // The view is told after the deletion and whatever the result was. A run without a view skips
    // this step.
    if (c.view())
        c.view()->forgetRemovedClips();
    return r;
});
RMTOOL_ARRCTL_ACTION("to-pool", 0, 1, "to-pool [new]", [](Context &c, const QStringList &a) {
    if (!a.isEmpty() && a.at(0) != QLatin1String("new"))
        throw rmtool::Failure{"to-pool takes only new, not " + a.at(0)};
    // The word "new" is the only argument let through above, so a non-empty list is enough to mean
    // true here.
    return c.arranger->copyClipsToClipboard(c.selectedClips(), !a.isEmpty());
});
RMTOOL_ARRCTL_ACTION("cut", 0, 0, "cut", [](Context &c, const QStringList &) {
    return withRing(c, [&c] { return c.arranger->editCut(); });
});
RMTOOL_ARRCTL_ACTION("copy", 0, 0, "copy", [](Context &c, const QStringList &) {
    return withRing(c, [&c] { return c.arranger->editCopy(); });
});
// Without T the overload of editPaste with no position is called. The ring isn't printed, since
// this handler doesn't go through withRing.
RMTOOL_ARRCTL_ACTION("paste", 0, 1, "paste [T]", [](Context &c, const QStringList &a) {
    return a.isEmpty() ? c.arranger->editPaste() : c.arranger->editPaste(Context::wholeArg(a.at(0), "T"));
});
RMTOOL_ARRCTL_ACTION("delete-selected", 0, 0, "delete-selected",
                     [](Context &c, const QStringList &) { return c.arranger->deleteSelected(); });
RMTOOL_ARRCTL_ACTION("zoom-in", 0, 0, "zoom-in", [](Context &c, const QStringList &) { return c.arranger->zoomIn(); });
RMTOOL_ARRCTL_ACTION("zoom-out", 0, 0, "zoom-out",
                     [](Context &c, const QStringList &) { return c.arranger->zoomOut(); });
RMTOOL_ARRCTL_ACTION("marker-add", 1, 2, "marker-add P [TEXT]", [](Context &c, const QStringList &a) {
    return withMarkers(c, [&] {
        // a.value(1) gives an empty string when TEXT is left out, where a.at(1) would be out of
        // range.
        return arrangermarkers::addTextMarker(manager(c), markerList(c, QStringLiteral("text")),
                                              Context::wholeArg(a.at(0), "P"), a.value(1));
    });
});
RMTOOL_ARRCTL_ACTION("marker-move", 3, 3, "marker-move text|cd I P", [](Context &c, const QStringList &a) {
    return withMarkers(c, [&] {
        // The index starts at -1 and is printed only after a zero result, so a failed move shows
        // no "index:" line, though the marker lists still follow.
        int newIndex = -1;
        const int r = arrangermarkers::moveTextMarker(manager(c), markerList(c, a.at(0)), Context::wholeArg(a.at(1), "I"),
                                                      Context::wholeArg(a.at(2), "P"), LocatorPos(2147483647), newIndex);
        if (r == 0)
            printOut(QStringLiteral("index: %1").arg(newIndex));
        return r;
    });
});
RMTOOL_ARRCTL_ACTION("marker-del", 1, 1, "marker-del I", [](Context &c, const QStringList &a) {
    return withMarkers(c, [&] {
        return arrangermarkers::delTextMarker(manager(c), markerList(c, QStringLiteral("text")),
                                              Context::wholeArg(a.at(0), "I"));
    });
});
RMTOOL_ARRCTL_ACTION("marker-next", 0, 0, "marker-next", [](Context &c, const QStringList &) {
    const int r = c.arranger->nextMarker();
    // The locator is printed whatever r is, so a step that fails still shows where the run stands.
    printOut(QStringLiteral("locator: %1").arg(c.arranger->locator()));
    return r;
});
RMTOOL_ARRCTL_ACTION("marker-prev", 0, 0, "marker-prev", [](Context &c, const QStringList &) {
    const int r = c.arranger->prevMarker();
    printOut(QStringLiteral("locator: %1").arg(c.arranger->locator()));
    return r;
});
RMTOOL_ARRCTL_ACTION("range-copy", 2, 2, "range-copy S L", [](Context &c, const QStringList &a) {
    // S and L are parsed inside the callback, so a bad number throws before the ring is printed.
    return withRing(c, [&] {
        return c.arranger->copyArrangerSelection(c.arrangement(), Context::wholeArg(a.at(0), "S"),
                                                 Context::wholeArg(a.at(1), "L"));
    });
});
RMTOOL_ARRCTL_ACTION("range-cut", 2, 2, "range-cut S L", [](Context &c, const QStringList &a) {
    return withRing(c, [&] {
        return c.arranger->cutArrangerSelection(c.arrangement(), Context::wholeArg(a.at(0), "S"),
                                                Context::wholeArg(a.at(1), "L"));
    });
});
RMTOOL_ARRCTL_ACTION("mixdown-file", 2, 2, "mixdown-file S L (target from --file)",
                     [](Context &c, const QStringList &a) { return mixdown(c, a, false); });
RMTOOL_ARRCTL_ACTION("mixdown-take", 2, 2, "mixdown-take S L",
                     [](Context &c, const QStringList &a) { return mixdown(c, a, true); });

namespace rmtool::arrctl {

namespace {

// Renders without a progress window into the opened project.
class ToolMixdownController : public IMergeController {
public:
    // The project directory is the only state held here; the other answers are constants. There is
    // no export format or target, and registerFile2DB refuses with NOT_SUPPORTED, so a merge
    // through this controller can't register a file in a database.
    explicit ToolMixdownController(QString dir) : _dir(std::move(dir)) {}
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return rc::NOT_SUPPORTED; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return _dir; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }

private:
    QString _dir;
};

class ToolMergeHost : public IMergeHost {
public:
    // The controller is a member, so the pointer from mergeController() is good only as long as
    // this host. The settings are kept by reference and must outlive it.
    ToolMergeHost(const QString &dir, const MTSettings &settings) : _controller(dir), _settings(settings) {}
    IMergeController *mergeController() override { return &_controller; }
    IFXModeSwitch *fxModeSwitch() override { return nullptr; }
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    const MTSettings &settings() override { return _settings; }

private:
    ToolMixdownController _controller;
    const MTSettings &_settings;
};

// The tools keep the host they were made with for their whole life.
class ToolMixdownTools : private ToolMergeHost, public MixdownTools {
public:
    // ToolMergeHost has to stay the first base: bases are built in the order of the class
    // declaration, not of this list, so the host is complete when MixdownTools receives it and is
    // destroyed after it. The cast picks the host part, since a bare *this is a MixdownTools too.
    ToolMixdownTools(const QString &dir, const MTSettings &settings)
        : ToolMergeHost(dir, settings), MixdownTools(static_cast<ToolMergeHost &>(*this))
    {
    }
};

} // namespace

// The ring is built on the first call and lives until the process ends, so a returned reference
// can be held across actions.
ClipRing &runClipRing()
{
    static ClipRing ring;
    return ring;
}

// The directory is copied into the controller, but the settings are held by reference, so the
// caller must keep them alive as long as the returned tools.
std::unique_ptr<IMixdownTools> makeMixdownTools(const QString &projectDir, const MTSettings &settings)
{
    return std::make_unique<ToolMixdownTools>(projectDir, settings);
}

} // namespace rmtool::arrctl
