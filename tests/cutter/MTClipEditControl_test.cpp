// The cutter controller on a real pane over a sox sweep, with the arrangement's command
// manager and journal: each gesture of the view is one undo step whose undo gives the clip's
// XML back byte for byte, the caption follows the clip once per tick, the common operations
// move locators, selection and view as the pane promises, and the context and template menus
// offer and do what they say.

#include "CutterControlFixture.h"

#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "cutter/ClipPositionBar.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackClipData.h"
#include "gui/QPixmapButton.h"
#include "gui/templates/XFadeTemplates.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QToolBar>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

using CutterControl = cuttertest::CutterControlFixture;

// One row of the step tables. prepare may be null and runs before the undo count and the XML are
// recorded, so what it does is not part of the step under test; run is the edit itself. undoText
// is UTF-8 and must equal the name of the newest undo step.
struct StepRow {
    const char *name;
    std::function<void(CutterControl &)> prepare;
    std::function<void(CutterControl &)> run;
    const char *undoText;
};

// Table test: for each row a fresh clip is put into the pane, its XML is taken before and after
// the edit, and one undo and one redo must reproduce these two texts exactly. Comparing the whole
// XML also catches a value that an undo forgets to restore.
TEST_F(CutterControl, EveryGestureIsOneStepThatUndoAndRedoTakeBackByteForByte)
{
    ASSERT_TRUE(activated);
    // Captured by value in the rows, because the lambdas are stored in std::function objects.
    auto sel = [](CutterControl &t, LocatorPos s, LocatorDiff l) { t.c().setSelection(s, l); };
    const StepRow rows[] = {
        {"move audio", nullptr,
         [](CutterControl &t) {
             // The arguments are target, start and length in samples: the second from 48000 to
             // 96000 goes to 240000, a target counted with the piece already taken out.
             t.gesture("Ausschnitt verschieben",
                       [&] { emit t.view().moveRegionTo(5 * 48000, 48000, 48000); });
         },
         "Ausschnitt verschieben"},
        {"fade-in length", nullptr,
         [](CutterControl &t) { t.gesture("Einblende Länge ändern", [&] { emit t.view().setFadeInLength(4800); }); },
         "Einblende Länge ändern"},
        {"fade-out length", nullptr,
         [](CutterControl &t) { t.gesture("Ausblende Länge ändern", [&] { emit t.view().setFadeOutLength(9600); }); },
         "Ausblende Länge ändern"},
        {"fade-in curve", [](CutterControl &t) { t.c().setFadeInLength(4800); },
         [](CutterControl &t) {
             // prepare has given the fade-in a length of 4800 samples, so there is a fade whose
             // shape can change.
             t.gesture("Einblende Kurvenform ändern", [&] { emit t.view().setFadeInStretch(0.5f, -0.25f); });
         },
         "Einblende Kurvenform ändern"},
        {"volume node drag", [](CutterControl &t) { t.c().insertVolumeMarker(48000, 0.5f, 0); },
         [](CutterControl &t) {
             t.gesture("Lautstärkeknoten verschieben", [&] {
                 // Twenty signals inside one gesture stand for the mouse moves of a drag. If each
                 // of them left a step of its own, a single undo would not bring the count and the
                 // XML back.
                 for (int k = 1; k <= 20; ++k)
                     emit t.view().moveVolumeMarkers(0, 0, 100, 0.01f);
             });
         },
         "Lautstärkeknoten verschieben"},
        {"pan node insert", nullptr,
         [](CutterControl &t) {
             t.gesture("Panoramaknoten anlegen", [&] { emit t.view().insertPanMarker(24000, 1.5f, 0); });
         },
         "Panoramaknoten anlegen"},
        {"pan node drag", [](CutterControl &t) { t.c().insertPanMarker(24000, 1.5f, 0); },
         [](CutterControl &t) {
             t.gesture("Panoramaknoten verschieben", [&] { emit t.view().movePanMarkers(0, 0, 480, -0.25f); });
         },
         "Panoramaknoten verschieben"},
        {"text marker move",
         [](CutterControl &t) {
             // setMarker puts the marker at the locator, so the move below finds a marker with
             // index 0 at 48000.
             t.c().setLocator(48000);
             t.c().setMarker();
         },
         [](CutterControl &t) {
             t.gesture("TextMarker verschieben", [&] {
                 // The slot answers through this reference. It starts at -2 so that the 0 expected
                 // below can only come from the controller; a connection that is not direct would
                 // not bring the value back.
                 int idx = -2;
                 emit t.view().moveTextMarker(0, 96000, idx);
                 EXPECT_EQ(idx, 0);
             });
         },
         "TextMarker verschieben"},
        {"trim start", [](CutterControl &t) { t.cutAt(96000, 48000); },
         [](CutterControl &t) {
             // 96000 is the position at which prepare made the cut, so both numbers have to change
             // together.
             t.gesture("Regionstart trimmen", [&] { emit t.view().trimRightRegion(96000, 2400); });
         },
         "Regionstart trimmen"},
        {"crossfade end", [](CutterControl &t) { t.cutAt(96000, 48000); },
         [](CutterControl &t) {
             t.gesture("Kreuzblendenende ändern", [&] { emit t.view().setXFadeIn(0, 2000); });
         },
         "Kreuzblendenende ändern"},
        {"mute selection", [sel](CutterControl &t) { sel(t, 48000, 48000); },
         [](CutterControl &t) { EXPECT_EQ(t.c().muteSelection(), 0); }, "Auswahl stummschalten"},
        {"remove pan nodes",
         [sel](CutterControl &t) {
             // The node at 50000 lies inside the selection from 48000 to 96000 set next, which
             // gives removePanNodes something to remove.
             t.c().insertPanMarker(50000, 1.5f, 0);
             sel(t, 48000, 48000);
         },
         [](CutterControl &t) { EXPECT_EQ(t.c().removePanNodes(), 0); }, "Panoramaeinstellungen entfernen"},
        {"duplicate selection", [sel](CutterControl &t) { sel(t, 48000, 24000); },
         [](CutterControl &t) { EXPECT_EQ(t.c().duplicateSelection(), 0); }, "Clip einfügen"},
        {"cut", [sel](CutterControl &t) { sel(t, 48000, 24000); }, [](CutterControl &t) { EXPECT_EQ(t.c().editCut(), 0); },
         "Inneren Bereich löschen"},
        {"gain slider drag", nullptr,
         [](CutterControl &t) {
             // The slider is driven on the controller itself, without the gesture helper:
             // startGain and endGain enclose the drag, and the two values between them must end up
             // as one step.
             t.c().startGain();
             t.c().setGain(7000);
             t.c().setGain(6000);
             t.c().endGain();
         },
         "Clipverstärkung ändern"},
    };
    // Journal, command manager and clip are set up anew in each pass, so no row sees the edits of
    // the row before it.
    for (const StepRow &r : rows) {
        SCOPED_TRACE(r.name);
        mgr.clear();
        ASSERT_EQ(mgr.startLogging(projectDir.file("arranger.log"), host.arr.get(), false), 0);
        clip = clipOver(sweep, 10 * 48000, "Sweep");
        c().setClip(clip);
        focus(0);
        if (r.prepare)
            r.prepare(*this);
        // Taken after prepare, which may have left steps of its own. The checks therefore compare
        // with this count and not with zero.
        const int steps = mgr.undoCount();
        const QByteArray before = clip->toXml();
        r.run(*this);
        // A group still open here would swallow the commands that follow, and the undo below would
        // not meet a finished step.
        EXPECT_EQ(c().openGroupCount(), 0);
        const QByteArray after = clip->toXml();
        // Without a change in the XML the undo and redo comparisons would hold trivially and prove
        // nothing.
        EXPECT_NE(after, before);
        ASSERT_GT(mgr.undoCount(), steps);
        EXPECT_EQ(mgr.undoText(0), QString::fromUtf8(r.undoText));
        // One undo has to lead back to the count taken before the gesture. A gesture that left two
        // steps would stop at steps + 1 and fail here, even if the XML happened to match.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(mgr.undoCount(), steps) << "one step";
        EXPECT_EQ(clip->toXml(), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(clip->toXml(), after);
        // The journal is closed before its file is read, so the text checked below is the finished
        // one.
        mgr.closeLog();
        // The journal is a sequence of elements: well-formed once a root is put around it.
        const QByteArray text = rmtest::readAll(projectDir.file("arranger.log"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.undoText).toUtf8())) << "the group reached the journal";
        const QString wrapped = dir.file("wrapped.xml");
        // An XML declaration may stand only at the very start of a document, so everything up to
        // and including its closing mark is cut off before the root element is put around the
        // rest.
        ASSERT_TRUE(rmtest::writeAll(wrapped, "<journal>" + text.mid(text.indexOf("?>") + 2) + "</journal>\n"));
        EXPECT_EQ(rmtest::xmllintErrors(wrapped), QString());
    }
}

// The sliders of the caption and the cutter's own edits name their steps in the language of
// the texts, as the mixer and the property window do.
TEST_F(CutterControl, StepsOfTheSlidersAndEditsAreNamedInTheLanguageOfTheTexts)
{
    ASSERT_TRUE(activated);
    // The translator has to be installed before the rows run, because a step gets its name while
    // the edit is made and keeps that text in the undo list.
    QTranslator english;
    ASSERT_TRUE(english.load(rmtest::binDir() + "/language_en.qm"));
    QCoreApplication::installTranslator(&english);
    // These rows look at the name of the step only; that undo and redo restore the clip is the
    // business of the test above.
    const StepRow rows[] = {
        {"gain slider", nullptr,
         [](CutterControl &t) {
             t.c().startGain();
             t.c().setGain(7000);
             t.c().endGain();
         },
         "Change clip gain"},
        {"pan slider", nullptr,
         [](CutterControl &t) {
             t.c().startPan();
             t.c().setPan(2500);
             t.c().endPan();
         },
         "Change clip pan"},
        {"mute selection", [](CutterControl &t) { t.c().setSelection(48000, 48000); },
         [](CutterControl &t) { EXPECT_EQ(t.c().muteSelection(), 0); }, "Mute selection"},
    };
    for (const StepRow &r : rows) {
        SCOPED_TRACE(r.name);
        mgr.clear();
        clip = clipOver(sweep, 10 * 48000, "Sweep");
        c().setClip(clip);
        focus(0);
        if (r.prepare)
            r.prepare(*this);
        r.run(*this);
        // Guards the next line: without a step there would be no newest name to ask for.
        ASSERT_GT(mgr.undoCount(), 0);
        EXPECT_EQ(mgr.undoText(0), QString::fromUtf8(r.undoText));
    }
    // The other tests expect the German source texts, so the translator must not stay installed.
    QCoreApplication::removeTranslator(&english);
}

// The same with real mouse gestures on the view: press, moves and release make one step.
TEST_F(CutterControl, MouseGesturesOnTheViewAreOneStepEach)
{
    ASSERT_TRUE(activated);
    // One mouse gesture. at is a function and not a fixed point, since the pixel position depends
    // on the view's size, on the visible range and on what prepare did; the loop calls it after
    // all of these are settled.
    struct Row {
        const char *name;
        std::function<void(CutterControl &)> prepare;
        // The press point in the view, the button, the modifiers and the drag in pixels.
        std::function<QPoint(CutterControl &)> at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int dx, dy;
        const char *undoText;
    };
    const Row rows[] = {
        {"shift + right drag moves the selected audio", [](CutterControl &t) { t.c().setSelection(48000, 48000); },
         [](CutterControl &t) {
             // Sample 72000 is the middle of the selection from 48000 to 96000, so the press lands
             // on the selected audio, and the vertical centre keeps it off the edges of the
             // waveform.
             return QPoint(t.view().xOfLocator(72000), t.view().waveformRect().center().y());
         },
         Qt::RightButton, Qt::ShiftModifier, 100, 0, "Ausschnitt verschieben"},
        {"fade-in length handle", [](CutterControl &t) { ASSERT_EQ(t.c().setFadeInLength(24000), 0); },
         [](CutterControl &t) { return t.view().fadeInLengthHandle().center(); }, Qt::LeftButton, Qt::NoModifier, 40,
         0, "Einblende Länge ändern"},
        {"volume node", [](CutterControl &t) {
             ASSERT_EQ(t.c().insertVolumeMarker(96000, 0.5f, 0), 0);
             t.c().toogleEditVolCurve();
         },
         [](CutterControl &t) {
             // The full height of the waveform stands for a gain of 2.0, counted from the bottom.
             // A node of gain 0.5 therefore sits a quarter of the way up: at a height of 200
             // pixels, 200 * 0.5 / 2.0 = 50 pixels above the bottom.
             const QRect w = t.view().waveformRect();
             return QPoint(t.view().xOfLocator(96000), w.bottom() - int(w.height() * 0.5 / 2.0));
         },
         Qt::LeftButton, Qt::NoModifier, 30, -20, "Lautstärkeknoten verschieben"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        clip = clipOver(sweep, 10 * 48000, "Sweep");
        c().setClip(clip);
        focus(0);
        r.prepare(*this);
        // The whole clip is made visible and painted once before at() is asked, so the press point
        // belongs to the range that the view is showing.
        c().setXView(0, clip->Length());
        (void)view().grab();
        // Drops the steps made by prepare. From here the count starts at zero, and a count of zero
        // after one undo means that the gesture was one step.
        mgr.clear();
        const QByteArray before = clip->toXml();
        const QPoint at = r.at(*this);
        MTClipEdit &v = view();
        // Builds the event as Qt itself would: b is the button that changed, held the buttons down
        // after the change. A move therefore carries NoButton with the button held, and a release
        // the button with none held. sendEvent delivers at once, so no event loop has to run.
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(p), v.mapToGlobal(QPointF(p)), b, held, r.mods);
            QApplication::sendEvent(&v, &e);
        };
        send(QEvent::MouseButtonPress, at, r.button, r.button);
        // The drag is split into four moves by integer arithmetic. For a drag of (30, -20) they
        // lie at (7, -5), (15, -10), (22, -15) and (30, -20), so the last one already reaches the
        // release point.
        for (int k = 1; k <= 4; ++k)
            send(QEvent::MouseMove, at + QPoint(r.dx * k / 4, r.dy * k / 4), Qt::NoButton, r.button);
        send(QEvent::MouseButtonRelease, at + QPoint(r.dx, r.dy), r.button, Qt::NoButton);
        // The release must have closed the controller's group as well as the manager's nesting; a
        // leftover in either would draw later edits into this step.
        EXPECT_EQ(c().openGroupCount(), 0);
        EXPECT_EQ(mgr.depth(), 0);
        const QByteArray after = clip->toXml();
        // An assertion rather than an expectation: if the press missed its handle, there would be
        // no step, and the undo below would test nothing.
        ASSERT_NE(after, before) << "the gesture changed the clip";
        EXPECT_EQ(mgr.undoText(0), QString::fromUtf8(r.undoText));
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(mgr.undoCount(), 0) << "one step";
        EXPECT_EQ(clip->toXml(), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(clip->toXml(), after);
    }
}

// A request whose inner step fails leaves no step behind and the clip as it was.
TEST_F(CutterControl, AFailingRequestLeavesNoStepAndTheClipUnchanged)
{
    ASSERT_TRUE(activated);
    // Each function returns the code of the refused request, and any value but 0 counts as
    // refusal. The first row asks for two seconds starting at 9 s and so reaches to 11 s in a clip
    // of 10 s; the second aims at 20 s.
    const std::pair<const char *, std::function<int(CutterControl &)>> rows[] = {
        {"move beyond the clip", [](CutterControl &t) { return t.c().moveRegionTo(0, 9 * 48000, 96000); }},
        {"move to beyond the end", [](CutterControl &t) { return t.c().moveRegionTo(20 * 48000, 48000, 4800); }},
        {"marker index out of range",
         [](CutterControl &t) {
             // Only needed to make the call, as no answer is expected for marker 3.
             int idx = 0;
             return t.c().moveTextMarker(3, 100, idx);
         }},
        {"pan nodes out of range", [](CutterControl &t) { return t.c().removePanMarkers(0, 2); }},
        {"pan type out of range", [](CutterControl &t) { return t.c().setPanMarkerType(0, 1, 4); }},
        {"add region of a pool clip", [](CutterControl &t) {
             // Puts another clip into the pane. The member clip is left alone, so the XML
             // comparison in the loop still concerns the original, which the next pass would
             // attach again.
             t.c().setClip(t.clipOver(t.sweep, 48000, "Pool"));
             t.c().setSelection(0, 4800);
             return t.c().addRegion();
         }},
    };
    for (const auto &[name, run] : rows) {
        SCOPED_TRACE(name);
        c().setClip(clip);
        const int steps = mgr.undoCount();
        const QByteArray before = clip->toXml();
        EXPECT_NE(run(*this), 0);
        // Comparing with the count from before, together with the depth of zero, shows that the
        // failed request neither finished a step nor left a group open.
        EXPECT_EQ(mgr.undoCount(), steps);
        EXPECT_EQ(mgr.depth(), 0);
        EXPECT_EQ(clip->toXml(), before);
    }
    EXPECT_FALSE(host.log.join("\n").contains("insertClip")) << "nothing inserted for a pool clip";
    // The refusal has to come before the arranger is brought up, not just before the insertion, so
    // neither call may appear in the host's log.
    EXPECT_FALSE(host.log.join("\n").contains("restoreArranger"));
}

// Checks the calls that reach the host, including their order: the arranger is brought up, the
// clip is inserted, and then its properties are shown.
TEST_F(CutterControl, AddRegionCopiesTheSelectionOntoTheTrackBelowAtTheSameTime)
{
    ASSERT_TRUE(activated);
    // With the arranger hidden, restoreArranger is expected as the first entry of the log.
    host.arrangerVisible = false;
    c().setSelection(24000, 4800);
    ASSERT_EQ(c().addRegion(), 0);
    // The insert position is a time in the arrangement and not in the clip: 72000 is the selection
    // start 24000 plus the 48000 at which the clip itself begins. The length stays that of the
    // selection, 4800.
    EXPECT_EQ(host.log, (QStringList{"restoreArranger", "insertClip 1 72000 4800", "clipProperties Sweep 0"}));
}

// Moving [1 s, 2 s) of the sweep to 5 s (a position after the cut) renders as the sox
// pieces in that order, sample for sample away from the crossfaded boundaries.
TEST_F(CutterControl, MovedAudioRendersAsTheSoxPiecesInTheirNewOrder)
{
    ASSERT_TRUE(activated);
    // The target of 5 s counts without the moved second: 0..1 s and 2..6 s add up to five seconds,
    // so the piece lands behind what was 6 s before the move.
    ASSERT_EQ(c().moveRegionTo(5 * 48000, 48000, 48000), 0);
    // A move takes out as much as it puts in, so the length must not change, whatever crossfades
    // are made at the new boundaries.
    ASSERT_EQ(clip->Length(), 10 * 48000);
    const QString xml = dir.file("moved.xml"), out = dir.file("moved.wav"), ref = dir.file("ref.wav");
    ASSERT_EQ(clip->save(xml), 0);
    // The clip goes through a saved file and a separate render process, so the test covers what
    // was stored and not just the state in memory.
    const auto r = rmtest::run(rmtest::rmtool(), {"render", xml, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 0..1 s, 2..6 s, 1..2 s, 6..10 s.
    const QString a = dir.file("a.wav"), b = dir.file("b.wav"), m = dir.file("m.wav"), d = dir.file("d.wav");
    ASSERT_EQ(rmtest::run("sox", {sweep, a, "trim", "0s", "48000s"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {sweep, b, "trim", "96000s", "192000s"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {sweep, m, "trim", "48000s", "48000s"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {sweep, d, "trim", "288000s"}).exitCode, 0);
    // sox joins its inputs in the order given: 48000 + 192000 + 48000 + 192000 samples make
    // 480000, the length demanded of the rendered file below.
    ASSERT_EQ(rmtest::run("sox", {a, b, m, d, ref}).exitCode, 0);
    EXPECT_EQ(rmtest::run("soxi", {"-s", out}).out.trimmed(), QByteArray("480000"));
    // Windows between the boundaries (1 s, 5 s, 6 s), 0.2 s away from each.
    const std::pair<double, double> windows[] = {{0.2, 0.6}, {1.2, 4.6}, {5.2, 5.6}, {6.2, 9.6}};
    for (const auto &[from, to] : windows) {
        SCOPED_TRACE(from);
        const QString wa = dir.file("wa.wav"), wb = dir.file("wb.wav"), diff = dir.file("diff.wav");
        const QString start = QString::number(from), len = QString::number(to - from);
        // Both windows are written as floating point, so a small difference is not lost in
        // rounding to an integer format before the comparison.
        ASSERT_EQ(rmtest::run("sox", {out, "-b", "32", "-e", "floating-point", wa, "trim", start, len}).exitCode, 0);
        ASSERT_EQ(rmtest::run("sox", {ref, "-b", "32", "-e", "floating-point", wb, "trim", start, len, "vol", "-1"})
                      .exitCode,
                  0);
        // The reference was multiplied by -1, so mixing it with the rendering leaves the
        // difference of the two, and equal samples cancel out to zero.
        ASSERT_EQ(rmtest::run("sox", {"-m", wa, wb, diff}).exitCode, 0);
        // The stat effect prints its figures to the error stream, which is why err is read here
        // and not out.
        const auto stat = rmtest::run("sox", {diff, "-n", "stat"});
        // Starts at 1.0 and not at 0: if sox printed no such line, the value would stay far above
        // the limit and the check would fail instead of passing unnoticed. The 18 cut off below is
        // the length of the label.
        double maxAbs = 1.0;
        for (const QByteArray &line : stat.err.split('\n'))
            if (line.startsWith("Maximum amplitude:"))
                maxAbs = std::max(std::fabs(line.mid(18).trimmed().toDouble()), 0.0);
        // The negative peak is needed too, since a difference that lies below zero throughout
        // would not show in the maximum.
        double minAbs = 1.0;
        for (const QByteArray &line : stat.err.split('\n'))
            if (line.startsWith("Minimum amplitude:"))
                minAbs = std::fabs(line.mid(18).trimmed().toDouble());
        // sox -m halves each input: the difference is half of the sample difference.
        EXPECT_LT(2 * std::max(maxAbs, minAbs), 1e-4);
    }
}

// ---- caption and timer ----

TEST_F(CutterControl, AnUndoOfTitleGainAndPanRefreshesTheCaptionOnceAtTheNextTick)
{
    ASSERT_TRUE(activated);
    {
        // The group makes one step of three commands, so the single undo below changes title, gain
        // and pan together and still may cause only one refresh.
        CommandGroup grp(mgr, "Clip-Eigenschaften");
        ASSERT_EQ(grp.execute(new SetClipTitleCommand(clip, "Neu")), 0);
        ASSERT_EQ(grp.execute(new SetClipGainCommand(clip, 0.5f)), 0);
        ASSERT_EQ(grp.execute(new SetClipPanCommand(clip, -0.5f)), 0);
        ASSERT_EQ(grp.end(false), 0);
    }
    c().timer();
    EXPECT_EQ(pane[0]->titleEdit->text(), "Neu");
    // The count so far is the baseline, because attaching the clip and the first tick may have
    // refreshed the caption already.
    const int refreshes = c().captionRefreshes();
    ASSERT_EQ(mgr.undo(), 0);
    // An undo only marks the caption as out of date; the fields are written when timer() runs. The
    // test calls the tick by hand, so both states can be observed.
    EXPECT_EQ(pane[0]->titleEdit->text(), "Neu") << "nothing before the tick";
    EXPECT_EQ(c().captionRefreshes(), refreshes);
    c().timer();
    EXPECT_EQ(c().captionRefreshes(), refreshes + 1);
    // A second tick with nothing new must not refresh again, so the first one has to clear the
    // mark.
    c().timer();
    EXPECT_EQ(c().captionRefreshes(), refreshes + 1);
    EXPECT_EQ(pane[0]->titleEdit->text(), "Sweep");
    EXPECT_EQ(pane[0]->panEdit->text(), panText(0.0));
    EXPECT_EQ(pane[0]->gainEdit->text(), "0.0");
    EXPECT_EQ(mgr.undoCount(), 0) << "the refresh made no command";

    // A burst of events within one tick: one refresh.
    for (int k = 0; k < 10000; ++k)
        clip->notify(k % 2 ? static_cast<Event *>(new ClipGainChangedEvent) : new ClipPanChangedEvent);
    // The 10000 events, gain and pan in turn, come to one refresh. Together with the one after the
    // undo that makes refreshes + 2.
    c().timer();
    EXPECT_EQ(c().captionRefreshes(), refreshes + 2);
}

// Runs texts through the two parsers of the caption. An accepted text gives one undo step and the
// new value; a refused one gives an error code, no step, an unchanged clip and, after the next
// tick, a field that shows the clip's value again.
TEST_F(CutterControl, CaptionFieldsReadGainAndPanTextsOrRefuseThem)
{
    ASSERT_TRUE(activated);
    // pan selects the field and the setter. In refused rows value is that of the untouched clip: 0
    // dB or the centre.
    struct Row {
        const char *text;
        bool pan;
        int rc;
        double value; // the clip's gain in dB, or its pan
    };
    // The edge cases matter most here: a comma is accepted as the decimal sign, a pan beyond the
    // range is limited to 1.0, while an overflowing number, infinity and nan are refused although
    // many number parsers would read them.
    const Row rows[] = {
        {"-6", false, 0, -6.0},       {"x", false, rc::INVALID_ARGUMENT, 0.0},
        {"", false, rc::INVALID_ARGUMENT, 0.0}, {"abc", false, rc::INVALID_ARGUMENT, 0.0},
        {"6dB+", false, rc::INVALID_ARGUMENT, 0.0}, {"1e999", false, rc::INVALID_ARGUMENT, 0.0},
        {"-inf", false, rc::INVALID_ARGUMENT, 0.0}, {"L 50", true, 0, -0.505},
        {"X 5", true, rc::INVALID_ARGUMENT, 0.0},  {"L", true, rc::INVALID_ARGUMENT, 0.0},
        {"R 300", true, 0, 1.0},           {"-4,5", false, 0, -4.5},
        {"nan", false, rc::INVALID_ARGUMENT, 0.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        mgr.clear();
        clip = clipOver(sweep, 48000, "Sweep");
        c().setClip(clip);
        (r.pan ? pane[0]->panEdit : pane[0]->gainEdit)->setText(r.text);
        // The same text was also written into the field, as if it had been typed. Otherwise the
        // check after the tick could not tell whether a refused entry is really replaced.
        const int rcGot = r.pan ? c().setPanByText(r.text) : c().setGainByText(r.text);
        EXPECT_EQ(rcGot, r.rc);
        EXPECT_EQ(mgr.undoCount(), r.rc == 0 ? 1 : 0);
        if (r.pan)
            EXPECT_NEAR(clip->Pan(), r.value, 1e-3);
        else
            EXPECT_NEAR(linearToDb(clip->Gain()), r.value, 0.05);
        // A refusal changes nothing in the clip, so no change event asks for a refresh; the tick
        // must restore the field all the same.
        c().timer();
        if (r.rc != 0 && !r.pan)
            EXPECT_EQ(pane[0]->gainEdit->text(), "0.0") << "the field shows the clip's gain again";
        if (r.rc != 0 && r.pan)
            EXPECT_EQ(pane[0]->panEdit->text(), "C");
    }
    // A title equal to the current one is no step.
    const int steps = mgr.undoCount();
    EXPECT_EQ(c().setClipTitle(clip->Title()), 0);
    EXPECT_EQ(mgr.undoCount(), steps);
}

// First attaches a clip with the locator sync switched on, then follows a playback from start to
// end by way of the fake player and the tick.
TEST_F(CutterControl, AttachingWithSyncOnDoesNotMoveTheArrangerAndPlaybackReturnsToItsStart)
{
    ASSERT_TRUE(activated);
    host.s.arrangerSyncLocator = true;
    // Emptied right before setClip, so the log holds just what the attaching causes.
    host.log.clear();
    c().setClip(clip);
    EXPECT_FALSE(host.log.join("\n").contains("syncLocatorFromCutter")) << host.log.join("\n").toStdString();
    host.s.arrangerSyncLocator = false;

    c().setLocator(48000);
    c().startPlay();
    EXPECT_EQ(host.fakePlayer.playState(), 1);
    EXPECT_EQ(c().playStartLocator(), 48000);
    // The controller learns of the player's position and state in timer(), so a change to the fake
    // player shows in the view only after the next tick.
    host.fakePlayer.position = 96000;
    c().timer();
    EXPECT_EQ(view().locator(), 96000);
    // The end of playback: the locator returns to the start.
    host.fakePlayer.state = 0;
    c().timer();
    EXPECT_EQ(view().locator(), 48000);
    // The stop button while idle does the same after a move.
    c().setLocator(200000);
    // The player is already idle here, so the return to 48000 rests on the play start that the
    // controller still remembers from the last playback.
    c().clickedStopButton();
    EXPECT_EQ(view().locator(), 48000);
}

// Showing the rack a second time must hand back the same form and add no second frame to the pane;
// hiding it is checked by the controller's answer and by the frame itself.
TEST_F(CutterControl, TheEffectRackIsMadeOnceWithTheHeaderOfItsCutter)
{
    ASSERT_TRUE(activated);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        c(i).showFXRack(true);
        QWidget *first = c(i).fxRackForm();
        c(i).showFXRack(true);
        EXPECT_EQ(c(i).fxRackForm(), first);
        EXPECT_EQ(pane[i]->fxRackFrame->findChildren<QFrame *>("FXRack").size(), 1);
        EXPECT_EQ(c(i).fxRackHeader(), i == 0 ? "Cutter1FX-Hdr.png" : "Cutter2FX-Hdr.png");
        c(i).showFXRack(false);
        EXPECT_FALSE(c(i).hasFXRack());
        EXPECT_TRUE(pane[i]->fxRackFrame->isHidden());
    }
}

// ---- common operations ----

struct OpRow {
    const char *name;
    std::function<void(CutterControl &)> prepare;
    // Gets the controller alone, and its result must be 0 in each row. An operation without a
    // result returns 0 itself, and the bool of keyAction is turned into 1 for true.
    std::function<int(MTClipEditControl &)> run;
    std::function<void(CutterControl &)> check;
};

// Each row starts with a new clip of 480000 samples, an empty undo list and an empty ring in a
// focused pane; check then looks at the state that the operation left.
TEST_F(CutterControl, CommonOperationsMoveViewLocatorsAndSelectionAsPromised)
{
    ASSERT_TRUE(activated);
    const LocatorDiff D = 10 * 48000;
    const OpRow rows[] = {
        {"zoomIn on a one-sample view keeps length 1", [](CutterControl &t) { t.c().setXView(1000, 1); },
         [](MTClipEditControl &c) { return c.zoomIn(); },
         [](CutterControl &t) { EXPECT_EQ(t.view().viewLength(), 1); }},
        {"zoomOut beyond half the clip shows all", [](CutterControl &t) { t.c().setXView(1000, 300000); },
         [](MTClipEditControl &c) { return c.zoomOut(); },
         [D](CutterControl &t) {
             // Zooming out doubles the view. 300000 samples are more than half of the clip, so
             // 600000 would reach past its 480000, and the view is limited to the whole clip,
             // starting at 0.
             EXPECT_EQ(t.view().viewStart(), 0);
             EXPECT_EQ(t.view().viewLength(), D);
         }},
        {"zoomIn around the locator", [](CutterControl &t) {
             t.c().setXView(0, 96000);
             t.c().setLocator(48000);
         },
         [](MTClipEditControl &c) { return c.zoomIn(); },
         [](CutterControl &t) {
             // The view is halved from 96000 to 48000 samples with the locator in its middle:
             // 48000 - 24000 = 24000.
             EXPECT_EQ(t.view().viewStart(), 24000);
             EXPECT_EQ(t.view().viewLength(), 48000);
         }},
        {"scrollLeft at 0 stays at 0", [](CutterControl &t) {
             t.c().setXView(0, 48000);
             t.c().setLocator(0);
         },
         [](MTClipEditControl &c) { return c.scrollLeft(); },
         [](CutterControl &t) {
             // There is nothing to the left of 0, so locator and view stay where they are instead
             // of going negative.
             EXPECT_EQ(t.view().locator(), 0);
             EXPECT_EQ(t.view().viewStart(), 0);
         }},
        {"scrollRight near the view end moves the view", [](CutterControl &t) {
             t.c().setXView(0, 50000);
             t.c().setLocator(45000);
         },
         [](MTClipEditControl &c) { return c.scrollRight(); },
         [](CutterControl &t) {
             // The locator advances by 1000 to 46000. That is still inside the view of 50000
             // samples, yet the view moves along by the same amount, before the locator reaches
             // its edge.
             EXPECT_EQ(t.view().locator(), 46000);
             EXPECT_EQ(t.view().viewStart(), 1000);
         }},
        {"selection start to a locator behind the end", [](CutterControl &t) {
             t.c().setSelection(1000, 1000);
             t.c().setLocator(5000);
         },
         [](MTClipEditControl &c) { return c.setSelectionStartToLocator(); },
         [](CutterControl &t) {
             // The old selection ended at 2000. A new start at 5000 would give a negative length,
             // so the selection collapses to an empty one at the locator.
             EXPECT_EQ(t.view().selStart(), 5000);
             EXPECT_EQ(t.view().selLength(), 0);
         }},
        {"selection end to the locator", [](CutterControl &t) {
             t.c().setSelection(1000, 1000);
             t.c().setLocator(5000);
         },
         [](MTClipEditControl &c) { return c.setSelectionEndToLocator(); },
         [](CutterControl &t) {
             // The start is kept and the length follows from the locator: 5000 - 1000 = 4000.
             EXPECT_EQ(t.view().selStart(), 1000);
             EXPECT_EQ(t.view().selLength(), 4000);
         }},
        {"nextMarker twice on one marker clears the edit locator",
         [](CutterControl &t) {
             // The first nextMarker, from 0, sets the edit locator to the marker at 48000. The
             // locator is then put in front of the same marker, so that the second call finds it
             // again and takes the edit locator back to -1, which means none.
             t.c().setLocator(48000);
             t.c().setMarker();
             t.c().setLocator(0);
             t.c().nextMarker();
             EXPECT_EQ(t.view().editLocator(), 48000);
             t.c().setLocator(47000);
         },
         [](MTClipEditControl &c) { return c.nextMarker(); },
         [](CutterControl &t) {
             EXPECT_EQ(t.view().editLocator(), -1);
             EXPECT_EQ(t.view().locator(), 48000);
         }},
        {"nextMarker without a marker after does nothing", [](CutterControl &t) { t.c().setLocator(1000); },
         [](MTClipEditControl &c) { return c.nextMarker(); },
         [](CutterControl &t) {
             EXPECT_EQ(t.view().locator(), 1000);
             EXPECT_EQ(t.view().editLocator(), -1);
         }},
        {"prevMarker without a marker before does nothing", [](CutterControl &t) { t.c().setLocator(1000); },
         [](MTClipEditControl &c) { return c.prevMarker(); },
         [](CutterControl &t) { EXPECT_EQ(t.view().locator(), 1000); }},
        {"resetLocator goes to the play start, then to 0",
         [](CutterControl &t) {
             // Playback from 24000 leaves that value as the play start. The first reset, from
             // 96000, goes there; the second finds the locator already at the play start and goes
             // on to 0.
             t.c().setLocator(24000);
             t.c().startPlay();
             t.host.fakePlayer.state = 0;
             t.c().timer();
             t.c().setLocator(96000);
             t.c().resetLocator();
             EXPECT_EQ(t.view().locator(), 24000);
         },
         [](MTClipEditControl &c) {
             c.resetLocator();
             return 0;
         },
         [](CutterControl &t) { EXPECT_EQ(t.view().locator(), 0); }},
        {"editCopy with an empty selection leaves the ring",
         [](CutterControl &t) {
             // The ring gets a clip with a recognisable title. Copying without a selection, given
             // here as -1, must neither replace it nor add another, and still counts as success.
             t.host.ring.append(new ClipObject(ref_ptr<DocumentObject>(t.clipOver(t.sweep, 10, "R").get()), -1, -1));
             t.c().setSelection(-1, -1);
         },
         [](MTClipEditControl &c) { return c.editCopy(); },
         [](CutterControl &t) {
             ASSERT_EQ(t.host.ring.count(), 1);
             EXPECT_EQ(t.host.ring.clip(0)->Title(), "R");
         }},
        {"paste with an empty ring changes nothing", [](CutterControl &t) { t.host.ring.clear(); },
         [](MTClipEditControl &c) { return c.editPaste(); },
         [](CutterControl &t) { EXPECT_EQ(t.mgr.undoCount(), 0); }},
        {"paste is one step with the selection over the pasted clip",
         [](CutterControl &t) {
             // Copying is preparation here, but it must not leave an undo step: the check below
             // expects an empty list after a single undo.
             t.c().setSelection(0, 4800);
             ASSERT_EQ(t.c().editCopy(), 0);
             t.c().setLocator(96000);
         },
         [](MTClipEditControl &c) { return c.editPaste(); },
         [D](CutterControl &t) {
             EXPECT_EQ(t.mgr.undoText(0), "Clip einfügen");
             EXPECT_EQ(t.view().selStart(), 96000);
             EXPECT_EQ(t.view().selLength(), 4800);
             EXPECT_EQ(t.view().editLocator(), 96000);
             // Pasting inserts and does not overwrite: the clip grows from 480000 to 484800
             // samples, and the undo takes it back to 480000.
             EXPECT_EQ(t.clip->Length(), D + 4800);
             ASSERT_EQ(t.mgr.undo(), 0);
             EXPECT_EQ(t.mgr.undoCount(), 0) << "one step";
             EXPECT_EQ(t.clip->Length(), D);
         }},
        {"keyAction with an id of 0 or more does nothing", nullptr,
         [](MTClipEditControl &c) { return c.keyAction(3) ? 1 : 0; },
         [](CutterControl &t) { EXPECT_TRUE(t.host.registrations.empty()); }},
        {"showAreaOfInterest on a view longer than the clip starts at 0",
         [](CutterControl &t) {
             // Deleting the first 240000 samples leaves a clip of 240000. The view is then set to
             // 480000 directly, twice as long as the clip, and bringing the locator into sight
             // must not give it a negative start.
             t.c().setSelection(0, 240000);
             t.c().deleteSelected();
             t.view().setView(0, 480000);
             t.c().setLocator(1000);
         },
         [](MTClipEditControl &c) { return c.showAreaOfInterest(); },
         [](CutterControl &t) { EXPECT_EQ(t.view().viewStart(), 0); }},
        {"showAreaOfInterest moves the view to a locator behind it",
         [](CutterControl &t) {
             // The locator at 200000 lies behind the view, which then moves so that the locator
             // stands at eight tenths of its width: 200000 - 8 * 48000 / 10 = 161600.
             t.c().setXView(0, 48000);
             t.c().setLocator(200000);
         },
         [](MTClipEditControl &c) { return c.showAreaOfInterest(); },
         [](CutterControl &t) { EXPECT_EQ(t.view().viewStart(), 200000 - 8 * 48000 / 10); }},
        {"selectAll selects the clip", nullptr, [](MTClipEditControl &c) { return c.selectAll(); },
         [D](CutterControl &t) {
             EXPECT_EQ(t.view().selStart(), 0);
             EXPECT_EQ(t.view().selLength(), D);
         }},
        {"vertical zoom in halves the y view", nullptr, [](MTClipEditControl &c) { return c.zoomInVert(); },
         [](CutterControl &t) {
             // Halving keeps the middle: a range of 100000 starting at 0 becomes 50000 starting at
             // 25000, with 50000 as the centre both times.
             EXPECT_DOUBLE_EQ(t.c().yViewLength(), 50000.0);
             EXPECT_DOUBLE_EQ(t.c().yViewStart(), 25000.0);
         }},
    };
    for (const OpRow &r : rows) {
        SCOPED_TRACE(r.name);
        // Undo list, ring and registrations outlive a row, and some checks count their entries
        // from zero, so all three are emptied first.
        mgr.clear();
        host.ring.clear();
        host.registrations.clear();
        clip = clipOver(sweep, D, "Sweep");
        c().setClip(clip);
        focus(0);
        ASSERT_TRUE(c().isFocused());
        if (r.prepare)
            r.prepare(*this);
        EXPECT_EQ(r.run(c()), 0);
        r.check(*this);
    }
}

// Two kinds of answer are fixed here: the first six operations report that there is no object,
// while those in the loop treat the empty pane as nothing to do and return 0. Callers can tell
// them apart, so moving one to the other group changes behaviour.
TEST_F(CutterControl, OperationsWithoutAClipAnswerNoObjectOrDoNothing)
{
    ASSERT_TRUE(activated);
    c().setClip(nullptr);
    EXPECT_EQ(c().editCopy(), rc::NO_OBJECT);
    EXPECT_EQ(c().editPaste(), rc::NO_OBJECT);
    EXPECT_EQ(c().editProperties(), rc::NO_OBJECT);
    EXPECT_EQ(c().zoomIn(), rc::NO_OBJECT);
    EXPECT_EQ(c().zoomOut(), rc::NO_OBJECT);
    EXPECT_EQ(c().showAreaOfInterest(), rc::NO_OBJECT);
    // The operations are called through pointers to members, which works in one list because they
    // share the same signature.
    for (auto op : {&MTClipEditControl::editCut, &MTClipEditControl::delMarker, &MTClipEditControl::nextMarker,
                    &MTClipEditControl::deleteSelected, &MTClipEditControl::selectAll,
                    &MTClipEditControl::muteSelection, &MTClipEditControl::duplicateSelection,
                    &MTClipEditControl::addRegion, &MTClipEditControl::removePanNodes})
        EXPECT_EQ((c().*op)(), 0);
    // The tick goes on while the pane is empty, so it has to cope with a missing clip and must not
    // make a command.
    c().timer();
    EXPECT_EQ(mgr.undoCount(), 0);
}

// Each click must change the picture of the button and move the arrow in the tool tip to the line
// of the new mode.
TEST_F(CutterControl, TheLoopButtonCyclesWithItsToolTipMarkingTheMode)
{
    ASSERT_TRUE(activated);
    // states and marked belong together by index: after the first click the button shows state 2
    // and the arrow stands at the repeat line, after the third it is back at 0 and plays
    // everything from the playhead.
    const int states[] = {2, 1, 0};
    const char *marked[] = {"Zeitbereich wiederholt abspielen", "Zeitbereich beim Abspielen überspringen",
                            "Alles ab Tonkopf abspielen"};
    for (int k = 0; k < 3; ++k) {
        c().LoopButtonClicked();
        EXPECT_EQ(pane[0]->loopButton->pixmapState(), states[k]);
        const QStringList lines = pane[0]->loopButton->toolTip().split('\n');
        // Asserted before the lines are indexed. The comparison below covers the first three and
        // demands an arrow on the marked line and none on the other two.
        ASSERT_EQ(lines.size(), 4);
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(lines[l].startsWith("-> "), lines[l].contains(QString::fromUtf8(marked[k])))
                << lines[l].toStdString();
    }
}

// ---- global actions ----

TEST_F(CutterControl, GlobalActionsAreRegisteredOnceAndReachOnlyTheFocusedCutter)
{
    ASSERT_TRUE(activated);
    // No cutter has the focus, so the actions come into being disabled.
    focus(-1);
    // An id below 0 asks for the registration, in contrast to keyAction(3) above, which registers
    // nothing. Both cutters ask, as both would at start-up.
    c(0).keyAction(-1);
    c(1).keyAction(-1);
    EXPECT_FALSE(MTClipEditControl::globalAction(0)->isEnabled());
    const char *expected[][2] = {{"Bis Anfang auswählen", "Shift+Home"},
                                 {"Bis Ende auswählen", "Shift+End"},
                                 {"Zeitbereich in Arranger kopieren", "Ctrl+Shift+R"},
                                 {"Zeitbereich stumm schalten", "Ctrl+Shift+M"},
                                 {"Zeitbereich duplizieren", "Ctrl+Shift+D"},
                                 {"Keine Kurven editieren", "O"},
                                 {"Lautstärkenkurve editieren", "V"},
                                 {"Panoramakurve editieren", "P"},
                                 {"Zeitbereich in Cutter zusammenführen", "Ctrl+Shift+W"}};
    // Asserted because the loop indexes the list. It compares the first nine entries, whose order
    // must match the action index, since entry i is held against globalAction(i).
    ASSERT_EQ(host.registrations.size(), 18u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(host.registrations[size_t(i)].text, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(host.registrations[size_t(i)].defaultKey, expected[i][1]);
        EXPECT_EQ(host.registrations[size_t(i)].module, "Cutter");
        EXPECT_EQ(MTClipEditControl::globalAction(i), host.globals[QString::fromUtf8(expected[i][0])]);
    }
    // Enabled while either cutter has the focus.
    focus(0);
    EXPECT_TRUE(MTClipEditControl::globalAction(0)->isEnabled());
    focus(1);
    EXPECT_TRUE(MTClipEditControl::globalAction(0)->isEnabled());
    focus(-1);
    EXPECT_FALSE(MTClipEditControl::globalAction(0)->isEnabled());

    // Only the focused cutter acts: cutter 2 shows a clip of its own.
    const ref_ptr<ClipDoc> other = clipOver(sweep, 96000, "Zwei");
    c(1).setClip(other);
    focus(1);
    c(0).setLocator(1000);
    c(1).setLocator(2000);
    MTClipEditControl::globalAction(MTClipEditControl::ActSelectToEnd)->trigger();
    // The unfocused cutter still has no selection. In the focused one it runs from the locator at
    // 2000 to the end of the clip: 96000 - 2000 = 94000.
    EXPECT_EQ(view(0).selStart(), -1);
    EXPECT_EQ(view(1).selStart(), 2000);
    EXPECT_EQ(view(1).selLength(), 94000);

    // The pane tool bars.
    const QStringList order = {"Ausschnitt verkleinern", "Ausschnitt vergrößern", "Ausschneiden",
                               "Zeitbereichsanfang an Tonkopf", "Zeitbereichsende an Tonkopf",
                               "Bis Anfang auswählen", "Bis Ende auswählen", "Zeitbereich in Arranger kopieren",
                               "Zeitbereich in Cutter zusammenführen", "Zeitbereich in Take zusammenführen",
                               "Zeitbereich in Datei exportieren", "Zeitbereich in Clipboard kopieren",
                               "Zeitbereich in Datenbank exportieren", "Lautstärkenkurve editieren",
                               "Panoramakurve editieren"};
    for (int i = 0; i < 2; ++i) {
        QToolBar *bar = c(i).paneToolBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->objectName(), i == 0 ? "Cutter1" : "Cutter2");
        QStringList texts;
        // The texts are collected in the order of the bar, so a missing, an extra and a misplaced
        // button each fail the comparison.
        for (QAction *a : bar->actions())
            texts << a->text();
        EXPECT_EQ(texts, order);
    }
    // The pane's toggle mirrors the curve being edited.
    c(1).toogleEditVolCurve();
    EXPECT_TRUE(view(1).editVolMarker());
    EXPECT_TRUE(c(1).paneVolAction()->isChecked());
    // Switching to the pan curve has to switch the volume curve off and also uncheck its button,
    // although that button was not the one used.
    c(1).toogleEditPanCurve();
    EXPECT_TRUE(view(1).editPanMarker());
    EXPECT_FALSE(view(1).editVolMarker()) << "one curve at a time";
    EXPECT_FALSE(c(1).paneVolAction()->isChecked());
}

// ---- the clip goes away ----

TEST_F(CutterControl, BothCuttersFollowOneClipAndLetGoOfItWhenEmptied)
{
    ASSERT_TRUE(activated);
    // The pane lets go of the clip first, so the count taken next holds only observers that do not
    // come from it and can serve as the baseline for the end of the test.
    c(0).setClip(nullptr);
    const int unobserved = clip->observerCount();
    c(0).setClip(clip);
    c(1).setClip(clip);
    // Set through cutter 1 and read through cutter 2: both hold the same document, so an edit
    // needs no copying between the panes.
    ASSERT_EQ(c().setFadeInLength(4800), 0);
    EXPECT_EQ(c(1).Clip()->Fadein().Length(), 4800);
    ASSERT_EQ(c(1).setClipTitle("Beide"), 0);
    // Each controller refreshes its caption in its own tick, so both have to be called before the
    // titles can agree.
    c(0).timer();
    c(1).timer();
    EXPECT_EQ(pane[0]->titleEdit->text(), "Beide");
    EXPECT_EQ(pane[1]->titleEdit->text(), "Beide");

    // Taken out of the project, the box empties both panes: nothing keeps observing it.
    EXPECT_GE(clip->observerCount(), unobserved + 6) << "each controller, view and bar";
    c(0).setClip(nullptr);
    c(1).setClip(nullptr);
    EXPECT_FALSE(c(0).Clip());
    EXPECT_FALSE(pane[0]->positionBar->clip());
    // Back at the baseline exactly: one observer too many would be left pointing at a pane that no
    // longer shows the clip.
    EXPECT_EQ(clip->observerCount(), unobserved);
    EXPECT_EQ(pane[0]->titleEdit->text(), QString());
    c(0).timer();
    EXPECT_EQ(c(0).zoomIn(), rc::NO_OBJECT);
    (void)pane[0]->clipEdit->grab();
}

// A project replaced during a drag: the open group is rolled back.
TEST_F(CutterControl, AGroupOpenWhenTheClipIsReplacedIsRolledBack)
{
    ASSERT_TRUE(activated);
    const QByteArray before = clip->toXml();
    // A group is started and given a command but not ended, which is the state in the middle of a
    // drag before the mouse is released.
    emit view().startCommandGroup("Lautstärkeknoten anlegen");
    emit view().insertVolumeMarker(4800, 0.5f, 0);
    // The member clip keeps referring to the old document, so the comparison at the end tells
    // whether the unfinished edit was taken back there.
    c().setClip(clipOver(sweep, 48000, "Anders"));
    EXPECT_EQ(c().openGroupCount(), 0);
    EXPECT_EQ(mgr.depth(), 0);
    // Rolled back and not finished: ending the group instead would also bring the depth to zero,
    // but would leave a step in the list.
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(clip->toXml(), before);
}

} // namespace
