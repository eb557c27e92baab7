// The editor's own controller set: the box window and its controller in the main window,
// the layout toggles of the View menu, the box line of the UI dump, and the layout with a
// maximised pane kept across a restart.

#include "ControllerFixture.h"

#include "app/shell/start/UiDump.h"
#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardControl.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/IArrangerHost.h"
#include "control/ITakeTools.h"
#include "cutter/ClipPropertyDialog.h"
#include "cutter/MTClipEditControl.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "dialogs/settings/SettingsDialog.h"
#include "doc/clip/FadeClipDoc.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

namespace {

class BoxWiring : public ControllerFixture {
protected:
    MTBox &shown()
    {
        make();
        mt->resize(1400, 900);
        mt->show();
        settle();
        return *mt->MTCtrl()->Box();
    }
    QString boxLine() const
    {
        for (const QString &line : dumpUi(*mt))
            if (line.startsWith(QLatin1String("box:\t")))
                return line;
        return {};
    }
};

TEST_F(BoxWiring, TheBoxIsTheRealOneAndItsLayoutSurvivesARestart)
{
    setControllerSetFactory({});
    settings([](MTSettings &s) { s.restoreLayoutFromProject = false; });
    MTBox &box = shown();
    MTBoxControl *control = mt->MTCtrl();
    ASSERT_TRUE(control);
    EXPECT_EQ(mt->BoxControl(), control);
    EXPECT_EQ(mt->centralWidget(), &box);
    EXPECT_EQ(mt->arrangerHost()->boxPlayer(), control);
    EXPECT_TRUE(control->cutter(0) && control->cutter(1));
    // The settings' defaults give the second cutter no width.
    EXPECT_TRUE(boxLine().startsWith(QLatin1String("box:\t0 0 1\tfullright 1\tmax 0 0 0\theader ")))
        << qPrintable(boxLine());
    EXPECT_TRUE(boxLine().endsWith(QLatin1String("\tfocus arranger\tplay 0\tspeed 1"))) << qPrintable(boxLine());

    // "Clipboard anzeigen" closes the clipboard and brings it back 240 pixels wide.
    ASSERT_TRUE(mt->hideClipboardAction->isChecked());
    mt->hideClipboardAction->trigger();
    settle();
    EXPECT_EQ(box.layoutState().left(1), QStringLiteral("1"));
    mt->hideClipboardAction->trigger();
    settle();
    EXPECT_EQ(box.cbSplitter->sizes().value(1), 240);
    // "zwei Cutter darstellen" opens both cutters, then closes the first.
    ASSERT_FALSE(mt->twoCutterViewAction->isChecked());
    mt->twoCutterViewAction->trigger();
    settle();
    EXPECT_EQ(box.layoutState(), QStringLiteral("0 0 0"));
    EXPECT_TRUE(mt->twoCutterViewAction->isChecked());
    mt->twoCutterViewAction->trigger();
    settle();
    EXPECT_EQ(box.layoutState(), QStringLiteral("0 1 0"));
    EXPECT_FALSE(mt->twoCutterViewAction->isChecked());

    box.setSplitterLayout(false);
    box.maximizeArranger(true);
    settle();
    EXPECT_TRUE(boxLine().contains(QLatin1String("\tfullright 0\tmax 1 0 0\t"))) << qPrintable(boxLine());
    mt.reset();

    MTBox &again = shown();
    EXPECT_FALSE(again.isClipboardFullRight());
    EXPECT_TRUE(again.isArrangerMaximized());
    again.restoreArranger();
    settle();
    EXPECT_EQ(again.layoutState(), QStringLiteral("0 1 0"));
}

TEST_F(BoxWiring, TheClipWindowsAndTheCuttersTakesAreTheEditorsOwn)
{
    setControllerSetFactory({});
    shown();
    MTBoxControl *control = mt->MTCtrl();
    ASSERT_TRUE(control);
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    clip->setTitle(QStringLiteral("Jingle"));

    // The arranger's Shift double click opens the real property window on the clip.
    ASSERT_EQ(mt->arrangerHost()->clipProperties(clip), 0);
    settle();
    ClipPropertyDialog *window = ClipPropertyDialog::existing();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Clip(), clip);
    EXPECT_EQ(window->titleEdit->text(), QStringLiteral("Jingle"));
    // The UI tick reaches it, and a project going away takes the clip out of it.
    mt->timer();
    mt->detachProject(false);
    EXPECT_FALSE(window->Clip());

    // A double click puts the clip into a cutter.
    mt->arrangerHost()->editClip(clip);
    EXPECT_TRUE(control->cutter(0)->Clip() == clip || control->cutter(1)->Clip() == clip);

    // The cutters' takes render with the program's merge tools into the project folder and
    // go to the program's pool.
    ICutterHost &cutterHost = *control;
    EXPECT_EQ(cutterHost.clipBoard(), mt->ClipBoardControl());
    std::unique_ptr<ITakeTools> take = cutterHost.takeTools();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->takeDir(), mt->projectDir());
    EXPECT_EQ(cutterHost.uniqueName(QStringLiteral("Jingle")), QStringLiteral("Jingle"));
    control->cutter(0)->setClip(nullptr);
    control->cutter(1)->setClip(nullptr);
}

TEST_F(BoxWiring, AusSelektionTakesTheArrangersSelectionAsTheRecordDelay)
{
    setControllerSetFactory({});
    shown();
    MTArrangerControl *arranger = mt->MTCtrl()->arrangerControl();
    ASSERT_TRUE(arranger);
    mt->options(2);
    SettingsDialog *dialog = mt->settingsDialog();
    ASSERT_TRUE(dialog);
    struct Case {
        LocatorDiff selection;
        int delay;
    } cases[] = {{4410, -4410}, {200000, -99999}, {0, 0}};
    for (const Case &c : cases) {
        dialog->trackRecordDelaySpinBox->setValue(123);
        arranger->selectionChanged(48000, c.selection);
        dialog->useSelectionButton->click();
        EXPECT_EQ(dialog->trackRecordDelaySpinBox->value(), c.delay) << "selection " << c.selection;
    }
}

// A clip that leaves the project, deleted in the arranger or from the pool, leaves both
// cutters, the project's cutter slots, the marker dialog and the property window with it.
TEST_F(BoxWiring, AClipLeavingTheProjectLeavesEveryEditorAndWindow)
{
    setControllerSetFactory({});
    shown();
    MTBoxControl *control = mt->MTCtrl();
    MTArrangerControl *arranger = control->arrangerControl();
    auto *pool = dynamic_cast<MTClipBoardControl *>(mt->ClipBoardControl());
    ASSERT_TRUE(arranger && pool);
    const ref_ptr<ArrangerDoc> arr = mt->Doc()->Arranger();
    struct Case {
        const char *how;
        bool inArrangement;
    };
    for (const Case &c : {Case{"deleted in the arranger", true}, Case{"deleted from the pool", false}}) {
        SCOPED_TRACE(c.how);
        ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
        clip->setTitle(QStringLiteral("Jingle"));
        ref_ptr<ClipDoc> other(new FadeClipDoc(48000));
        if (c.inArrangement)
            ASSERT_GE(arr->Track(0)->_addClip(clip, 0), 0);
        else
            ASSERT_EQ(mt->Doc()->ClipBoard()->insertClip(0, clip), 0);
        control->cutter(0)->setClip(clip);
        control->cutter(1)->setClip(other);
        mt->Doc()->setCutterClip(0, other);
        mt->Doc()->setCutterClip(1, clip);
        mt->openMarkerDialog(clip, clip->TextMarkers(), -1);
        ASSERT_EQ(mt->ClipProperties(clip), 0);
        ASSERT_TRUE(ClipPropertyDialog::existing() && mt->markerDialog());
        ASSERT_EQ(mt->markerDialog()->Owner().get(), static_cast<MarkerListParent *>(clip.get()));

        if (c.inArrangement) {
            ClipDocList one;
            one.append(clip);
            ASSERT_EQ(arranger->deleteClips(arr, one), 0);
        } else {
            dialogs.answerButton(0); // "&Ja"
            ASSERT_EQ(pool->delClip(clip), 0);
        }
        EXPECT_FALSE(control->cutter(0)->Clip());
        EXPECT_EQ(control->cutter(1)->Clip(), other) << "another clip stays";
        EXPECT_EQ(mt->Doc()->cutterClip(0), other);
        EXPECT_FALSE(mt->Doc()->cutterClip(1));
        EXPECT_FALSE(mt->markerDialog()->Owner());
        EXPECT_FALSE(ClipPropertyDialog::existing()->Clip());
        control->cutter(1)->setClip(nullptr);
        mt->Doc()->setCutterClip(0, nullptr);
    }
}

// The cutters' properties entry and marker menu open the program's windows.
TEST_F(BoxWiring, TheCuttersReachThePropertyWindowAndTheMarkerDialog)
{
    setControllerSetFactory({});
    shown();
    MTBoxControl *control = mt->MTCtrl();
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    clip->setTitle(QStringLiteral("Atmo"));
    ASSERT_GE(clip->TextMarkers()->_insertMarker(12000, QStringLiteral("Einsatz")), 0);
    control->cutter(0)->setClip(clip);
    auto *cutter = dynamic_cast<MTClipEditControl *>(control->cutter(0));
    ASSERT_TRUE(cutter);

    ICutterHost &host = *control;
    host.clipProperties(clip, true);
    ClipPropertyDialog *window = ClipPropertyDialog::existing();
    ASSERT_TRUE(window) << "the cutter's properties open no window";
    EXPECT_EQ(window->Clip(), clip);
    host.openMarkerDialog(clip, clip->TextMarkers(), 0);
    ASSERT_TRUE(mt->markerDialog()) << "the cutter's marker entry opens no dialog";
    EXPECT_EQ(mt->markerDialog()->Owner().get(), static_cast<MarkerListParent *>(clip.get()));
    control->cutter(0)->setClip(nullptr);
}

// "Grosse Icons" switches the main window's tool bars between the style's tool bar and
// large icon sizes; the setting brings them up large at the next start.
TEST_F(BoxWiring, LargeIconsMakeTheToolBarsIconsLarge)
{
    settings([](MTSettings &s) { s.restoreLayoutFromProject = false; });
    make();
    const QSize normal = mt->iconSize();
    const int large = mt->style()->pixelMetric(QStyle::PM_LargeIconSize);
    ASSERT_LT(normal.width(), large) << "the style offers no larger icons";
    auto *undo = qobject_cast<QToolButton *>(mt->editToolbar->widgetForAction(mt->editUndoAction));
    ASSERT_TRUE(undo);
    ASSERT_FALSE(mt->largeIconsAction->isChecked());
    mt->largeIconsAction->trigger();
    EXPECT_EQ(mt->iconSize(), QSize(large, large));
    EXPECT_EQ(mt->editToolbar->iconSize(), QSize(large, large));
    EXPECT_EQ(undo->iconSize(), QSize(large, large));
    mt->largeIconsAction->trigger();
    EXPECT_EQ(mt->iconSize(), normal);
    EXPECT_EQ(undo->iconSize(), normal);

    mt->largeIconsAction->trigger();
    mt.reset();
    make();
    EXPECT_TRUE(mt->largeIconsAction->isChecked());
    EXPECT_EQ(mt->iconSize(), QSize(large, large));
}

} // namespace
