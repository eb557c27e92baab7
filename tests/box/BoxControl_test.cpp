// The box controller: binding (a track-less arrangement is none and empties the clip ring),
// the cutters taking turns in editClip, the palette installed once, the CD dialog connected
// once, the common operations reaching the focused pane, and moving or maximising the
// focused pane.

#include "arranger/ArrangerEdit.h"
#include "BoxFixture.h"

#include "basic/resultcodes.h"
#include "control/settings/ColorSettings.h"
#include "cutter/MTClipEditor.h"
#include "doc/clip/FadeClipDoc.h"
#include "gui/QPixmapButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

using BoxControl = BoxFixture;

TEST_F(BoxControl, ATracklessArrangementBindsAsNoneAndEmptiesTheRing)
{
    // The spy counts the control's update signals. The first bind gives one, and the two later
    // setDoc calls together add just one more.
    QSignalSpy updates(control.get(), &MTBoxControl::update);
    const ref_ptr<ArrangerDoc> arr = bindTracks(2);
    EXPECT_EQ(control->Doc().get(), arr.get());
    EXPECT_EQ(control->arrangerControl()->Doc().get(), arr.get());
    EXPECT_EQ(updates.count(), 1);
    ref_ptr<ClipDoc> clip(new FadeClipDoc(100));
    // One clip goes into both the ring and a cutter, so that the next binds show which of the two
    // is emptied by which kind of arrangement.
    control->Ring().append(new ClipObject(ref_ptr<DocumentObject>(clip.get()), 0, 0));
    control->cutter(0)->setClip(clip);
    // Another arrangement with tracks keeps the ring but empties the cutters.
    bindTracks(1);
    EXPECT_EQ(control->Ring().count(), 1);
    EXPECT_FALSE(control->cutter(0)->Clip());
    // An arrangement with no tracks is treated like null: both the box and the arranger control
    // answer with no document, and the ring loses its clip as well.
    control->setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(0)));
    EXPECT_FALSE(control->Doc());
    EXPECT_FALSE(control->arrangerControl()->Doc());
    EXPECT_TRUE(control->Ring().isEmpty());
    EXPECT_EQ(updates.count(), 2);
}

TEST_F(BoxControl, EditClipLetsTheCutterstakeTurns)
{
    ref_ptr<ClipDoc> clips[3] = {ref_ptr<ClipDoc>(new FadeClipDoc(10)), ref_ptr<ClipDoc>(new FadeClipDoc(20)),
                                 ref_ptr<ClipDoc>(new FadeClipDoc(30))};
    // expected holds the cutter index for each of the three clips, opened one after another.
    struct Case {
        const char *what;
        bool onlySecondOpen;
        bool maximised;
        int expected[3];
    };
    // With both cutters open the clips go to 0, 1 and back to 0. A closed cutter is passed over,
    // so with only the second one open all three land in index 1, each replacing the one before.
    const Case cases[] = {{"both open and empty", false, false, {0, 1, 0}},
                          {"only cutter 2 open", true, false, {1, 1, 1}},
                          {"arranger maximised", false, true, {0, 1, 0}}};
    for (const Case &c : cases) {
        // Both cutters are emptied before each case, so that the turns start from the same state
        // and a clip left over from the case before cannot satisfy the check.
        control->cutter(0)->setClip(nullptr);
        control->cutter(1)->setClip(nullptr);
        const int width = box->clipSplitter->width();
        // A size of 0 closes the pane, which is how the first cutter is taken out of the turns.
        box->clipSplitter->setSizes(c.onlySecondOpen ? QList<int>{0, width} : QList<int>{width / 2, width / 2});
        settle();
        if (c.maximised)
            box->maximizeArranger(true);
        for (int i = 0; i < 3; ++i) {
            control->editClip(clips[i]);
            settle();
            EXPECT_EQ(control->cutter(c.expected[i])->Clip().get(), clips[i].get()) << c.what << " " << i;
            // Focus can only be checked when the window became active. focusedPane() counts the
            // arranger as 0, so cutter index 0 is pane 1.
            if (active)
                EXPECT_EQ(control->focusedPane(), c.expected[i] + 1) << c.what << " " << i;
        }
        // Opening a clip has to bring the cutters back into view, so a maximised arranger must
        // have been restored by now.
        EXPECT_FALSE(box->isArrangerMaximized()) << c.what;
    }
}

TEST_F(BoxControl, TheSamePaletteIsNotInstalledTwice)
{
    ColorSettings colors;
    control->applyColors(colors);
    // The first call may find the palette already in place, so the count can be 0 or 1. What
    // matters is that the second call with equal colours leaves it unchanged.
    const int first = control->paletteInstalls();
    control->applyColors(colors);
    EXPECT_EQ(control->paletteInstalls(), first);
    EXPECT_LE(first, 1);
}

TEST_F(BoxControl, ASecondCdDialogOpeningAddsNoConnection)
{
    const ref_ptr<ArrangerDoc> arr = bindTracks();
    control->openCDDialog();
    control->openCDDialog();
    ASSERT_TRUE(host.cd);
    EXPECT_EQ(host.cd->opens, 2);
    EXPECT_EQ(host.cd->bound.get(), arr.get());
    // Each opening has put a locator into the list, so it is cleared first. One signal must then
    // add exactly one entry; a second connection would make it 4711 twice.
    host.cd->locators.clear();
    emit control->arrangerControl()->LocatorChanged(4711);
    EXPECT_EQ(host.cd->locators, QList<LocatorPos>{4711});
    // Detaching unbinds the dialog.
    control->setDoc(nullptr);
    EXPECT_FALSE(host.cd->bound);
}

// The 39 forwarded operations, in the box's order.
struct Forwarded {
    const char *name;
    int (MTBoxControl::*op)();
};
// The order matters here: the operations are called from top to bottom, and the recorded calls are
// compared with this list as a whole.
const Forwarded kForwarded[] = {
    {"editCut", &MTBoxControl::editCut},
    {"editCopy", &MTBoxControl::editCopy},
    {"editPaste", &MTBoxControl::editPaste},
    {"editProperties", &MTBoxControl::editProperties},
    {"setMarker", &MTBoxControl::setMarker},
    {"delMarker", &MTBoxControl::delMarker},
    {"nextMarker", &MTBoxControl::nextMarker},
    {"prevMarker", &MTBoxControl::prevMarker},
    {"deleteSelected", &MTBoxControl::deleteSelected},
    {"zoomIn", &MTBoxControl::zoomIn},
    {"zoomOut", &MTBoxControl::zoomOut},
    {"zoomInVert", &MTBoxControl::zoomInVert},
    {"zoomOutVert", &MTBoxControl::zoomOutVert},
    {"zoomComplete", &MTBoxControl::zoomComplete},
    {"jumpToLocator", &MTBoxControl::jumpToLocator},
    {"zoom300s", &MTBoxControl::zoom300s},
    {"zoom60s", &MTBoxControl::zoom60s},
    {"zoom30s", &MTBoxControl::zoom30s},
    {"zoom10s", &MTBoxControl::zoom10s},
    {"zoom2s", &MTBoxControl::zoom2s},
    {"setLocatorToSelectionStart", &MTBoxControl::setLocatorToSelectionStart},
    {"setLocatorToSelectionEnd", &MTBoxControl::setLocatorToSelectionEnd},
    {"setLocatorToStart", &MTBoxControl::setLocatorToStart},
    {"setLocatorToEnd", &MTBoxControl::setLocatorToEnd},
    {"setSelectionStartToLocator", &MTBoxControl::setSelectionStartToLocator},
    {"setSelectionEndToLocator", &MTBoxControl::setSelectionEndToLocator},
    {"scrollLeft", &MTBoxControl::scrollLeft},
    {"scrollRight", &MTBoxControl::scrollRight},
    {"scrollUp", &MTBoxControl::scrollUp},
    {"scrollDown", &MTBoxControl::scrollDown},
    {"clearSelection", &MTBoxControl::clearSelection},
    {"selectAll", &MTBoxControl::selectAll},
    {"selectIncludeLoopMode", &MTBoxControl::selectIncludeLoopMode},
    {"selectExcludeLoopMode", &MTBoxControl::selectExcludeLoopMode},
    {"selectNoLoopMode", &MTBoxControl::selectNoLoopMode},
    {"SelectionToClipboard", &MTBoxControl::SelectionToClipboard},
    {"SelectionToTake", &MTBoxControl::SelectionToTake},
    {"SelectionToDB", &MTBoxControl::SelectionToDB},
    {"SelectionToFile", &MTBoxControl::SelectionToFile},
};

TEST_F(BoxControl, EveryForwardedOperationReachesTheFocusedPane)
{
    // Without an active window no pane receives the focus, and every expectation below would fail
    // for the wrong reason.
    ASSERT_TRUE(active);
    bindTracks();
    ASSERT_EQ(std::size(kForwarded), 39u);
    QStringList all;
    for (const Forwarded &f : kForwarded)
        all << QLatin1String(f.name);
    struct Case {
        const char *what;
        int focus; // -1 the pool's filter line, 0 nowhere, 1 cutter 1, 2 cutter 2
        int expectedPane;
    };
    // The filter line belongs to no pane, and focusedPane() then answers 0, the arranger. In that
    // case neither cutter may record anything.
    const Case cases[] = {{"pool list", -1, 0}, {"cutter 2", 2, 2}, {"cutter 1", 1, 1}};
    for (const Case &c : cases) {
        if (c.focus < 0)
            focusOutside();
        else
            focusCutter(c.focus - 1);
        ASSERT_EQ(control->focusedPane(), c.expectedPane) << c.what;
        // The records are cleared after the focus has moved, so that only the forwarded calls of
        // this case are compared.
        standIn(0)->calls.clear();
        standIn(1)->calls.clear();
        for (const Forwarded &f : kForwarded) {
            const int r = (control.get()->*f.op)();
            // The stand-ins refuse everything; the arranger answers for itself.
            if (c.expectedPane > 0)
                EXPECT_EQ(r, rc::NO_OBJECT) << f.name;
        }
        // resetLocator is not in the table and is called last, so it is expected behind the 39
        // names.
        control->resetLocator();
        for (int i = 0; i < 2; ++i) {
            // Pane numbers are one above the cutter indexes. The focused cutter must have the full
            // list, and the other one an empty list, which also catches operations sent to both.
            const QStringList expected = c.expectedPane == i + 1 ? all + QStringList{QStringLiteral("resetLocator")}
                                                                 : QStringList{};
            EXPECT_EQ(standIn(i)->calls, expected) << c.what << " cutter " << i + 1;
        }
    }
}

TEST_F(BoxControl, FocusNextWindowGoesRoundThePanes)
{
    ASSERT_TRUE(active);
    // from and to use the pane numbers 0 to 2, while maximised and maximisedTo are one higher so
    // that 0 can mean none. Cutter 1 is pane 1, for example, but 2 when maximised.
    struct Case {
        const char *what;
        bool cutter1Open, cutter2Open;
        int from;        // focused pane
        int maximised;   // 0 none, 1 arranger, 2 cutter 1, 3 cutter 2
        int to;          // focused pane afterwards
        int maximisedTo; // the maximised pane afterwards
    };
    // The round is arranger, cutter 1, cutter 2 and back, leaving out closed cutters. If the pane
    // being left was maximised, the next one is maximised in its place, as in the row where 1
    // becomes 2.
    const Case cases[] = {
        {"arranger to cutter 1", true, true, 0, 0, 1, 0},
        {"cutter 1 to cutter 2", true, true, 1, 0, 2, 0},
        {"cutter 2 to arranger", true, true, 2, 0, 0, 0},
        {"arranger, only cutter 2 open", false, true, 0, 0, 2, 0},
        {"cutter 1, cutter 2 closed", true, false, 1, 0, 0, 0},
        {"maximised arranger, both open", true, true, 0, 1, 1, 2},
        {"maximised cutter 1 to cutter 2", true, true, 1, 2, 2, 3},
        {"maximised cutter 2 to arranger", true, true, 2, 3, 0, 1},
    };
    const auto maximisedPane = [this] {
        return box->isArrangerMaximized() ? 1 : box->isCutter1Maximized() ? 2 : box->isCutter2Maximized() ? 3 : 0;
    };
    for (const Case &c : cases) {
        // The case before may have left a pane maximised, and that has to be undone before the
        // splitter sizes are set.
        box->restoreArranger();
        settle();
        const int width = box->clipSplitter->width();
        box->clipSplitter->setSizes({c.cutter1Open ? width / 2 : 0, c.cutter2Open ? width / 2 : 0});
        // QSplitter sends splitterMoved only when a handle is moved, not for setSizes(), so the
        // layout controls are updated explicitly here.
        box->updateLayoutControls();
        settle();
        if (c.from == 0)
            box->tracks->setFocus(Qt::OtherFocusReason);
        else
            focusCutter(c.from - 1);
        settle();
        ASSERT_EQ(control->focusedPane(), c.from) << c.what;
        // Maximising comes after the starting focus has been checked. The subtraction turns 2 and
        // 3 into the cutter indexes 0 and 1.
        if (c.maximised == 1)
            box->maximizeArranger(true);
        else if (c.maximised > 1)
            box->maximizeCutter(c.maximised - 2, true);
        settle();
        control->focusNextWindow();
        settle();
        EXPECT_EQ(control->focusedPane(), c.to) << c.what;
        EXPECT_EQ(maximisedPane(), c.maximisedTo) << c.what;
    }
}

TEST_F(BoxControl, MaximizeOrRestoreTwiceChangesNothing)
{
    ASSERT_TRUE(active);
    // The sizes are taken once, before the first pane, and compared after each one. A restore that
    // is off by a little would therefore show up even if it only adds up over the three rounds.
    const QList<int> cb = box->cbSplitter->sizes();
    const QList<int> track = box->trackSplitter->sizes();
    for (int pane : {0, 1, 2}) {
        if (pane == 0)
            box->tracks->setFocus(Qt::OtherFocusReason);
        else
            focusCutter(pane - 1);
        settle();
        ASSERT_EQ(control->focusedPane(), pane);
        control->maximizeOrRestoreFocusWindow();
        settle();
        EXPECT_TRUE(pane == 0 ? box->isArrangerMaximized()
                              : pane == 1 ? box->isCutter1Maximized() : box->isCutter2Maximized())
            << pane;
        control->maximizeOrRestoreFocusWindow();
        settle();
        EXPECT_EQ(box->layoutState(), QStringLiteral("0 0 0")) << pane;
        EXPECT_EQ(box->cbSplitter->sizes(), cb) << pane;
        EXPECT_EQ(box->trackSplitter->sizes(), track) << pane;
    }
}

TEST_F(BoxControl, TheFilterLineIsFocusedAndCleared)
{
    ASSERT_TRUE(active);
    auto *edit = box->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("abc"));
    // The focus goes to the filter line, yet the focused pane remains 0, so the common operations
    // still go to the arranger.
    control->FocusFilter();
    settle();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(control->focusedPane(), 0);
    control->ClearFilter();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(control->isArrangerVisible());
    // A maximised cutter hides the arranger, and restoreArranger() has to make it visible again.
    box->maximizeCutter(0, true);
    settle();
    EXPECT_FALSE(control->isArrangerVisible());
    control->restoreArranger();
    settle();
    EXPECT_TRUE(control->isArrangerVisible());
}

TEST_F(BoxControl, TheCuttersHostAnswersForTheBox)
{
    ASSERT_TRUE(active);
    const ref_ptr<ArrangerDoc> arr = bindTracks(2);
    ref_ptr<ClipDoc> clip(new FadeClipDoc(4800));
    // The clip is put straight into the track and not through the arranger control, so the control
    // is then told to work out the document's length anew.
    ASSERT_GE(arr->Track(1)->_addClip(clip, 96000), 0);
    control->arrangerControl()->updateDocLength();
    control->cutter(0)->setClip(clip);
    // The calls go through the interface the cutters use, not through the controller's own type.
    ICutterHost &cutterHost = *control;
    // The locator goes to the clip's place plus the cutter's position; a cutter without a
    // clip, or with one the arrangement does not hold, moves nothing.
    cutterHost.syncLocatorFromCutter(0, 100);
    // The clip starts at 96000, and position 100 inside it gives 96100.
    EXPECT_EQ(control->arrangerControl()->locator(), 96100);
    cutterHost.syncLocatorFromCutter(1, 5);
    control->cutter(1)->setClip(ref_ptr<ClipDoc>(new FadeClipDoc(10)));
    // Cutter index 1 is tried twice, first empty and then with a clip that is in no track. Both
    // times the locator has to stay at 96100.
    cutterHost.syncLocatorFromCutter(1, 5);
    EXPECT_EQ(control->arrangerControl()->locator(), 96100);
    focusCutter(1);
    EXPECT_TRUE(cutterHost.cutterFocused(1));
    EXPECT_FALSE(cutterHost.cutterFocused(0));
    // The cast gives the controller's address as an IPlayer, which with several base classes can
    // differ from the address of the object itself.
    EXPECT_EQ(cutterHost.player(), static_cast<IPlayer *>(control.get()));
    EXPECT_EQ(&cutterHost.clipRing(), &control->Ring());
    EXPECT_EQ(cutterHost.arrangement().get(), arr.get());
    EXPECT_EQ(cutterHost.arrangerCmdMgr(), &host.arrangerHost_.mgr);
    EXPECT_EQ(&cutterHost.settings(), &host.s);
    cutterHost.setPlaybackCutter(0);
    EXPECT_EQ(control->playbackCutter(), 0);
    // A clip from a cutter lands through the arranger's own insert, titled as asked.
    const ref_ptr<ClipDoc> placed(new FadeClipDoc(4800));
    EXPECT_EQ(cutterHost.insertClipIntoArranger(placed, 1, 4800, QStringLiteral("Take")), 0);
    // The lookup returns the track and writes the placement through the pointer. Starting from -1
    // shows whether it was really filled in before it is used as an index.
    int placement = -1;
    EXPECT_EQ(arr->findTrackOfClip(placed.get(), &placement), 1);
    ASSERT_GE(placement, 0);
    EXPECT_EQ(arr->Track(1)->ClipLocator(placement), 4800);
    EXPECT_EQ(placed->Title(), QStringLiteral("Take"));
    EXPECT_TRUE(cutterHost.isArrangerVisible());
    box->maximizeCutter(1, true);
    EXPECT_FALSE(cutterHost.isArrangerVisible());
    cutterHost.restoreArranger();
    EXPECT_TRUE(cutterHost.isArrangerVisible());
}


} // namespace
