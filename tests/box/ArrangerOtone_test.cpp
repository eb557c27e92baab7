// O-Ton mode, the view toggles, the resets of the track heads, track recording through the
// arranger and the CD dialog's hold on removing and renumbering, over a real box form with
// the fake engine, player and recorder.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TrackHeadControl.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/resultcodes.h"
#include "control/CdDialogSeam.h"
#include "doc/actions/CDRAction.h"
#include "gui/QPixmapButton.h"

#include <QAction>

#include <gtest/gtest.h>

namespace arrotone {

using arrfake::kTransportRate;
using ArrangerOtone = arrfake::ControlFixture;
// Transport samples in one second; positions and lengths below are multiples of it.
constexpr int r = kTransportRate;

TEST_F(ArrangerOtone, ToggleEntersOnTheFirstTrackAndLeavesAgain)
{
    rebind(3, {{0, 0, 10 * r}, {0, 8 * r, 12 * r}, {1, 0, 5 * r}});
    control->toggleOtone();
    EXPECT_EQ(control->otoneTrack(), 0);
    EXPECT_TRUE(form->otoneButton->isChecked());
    EXPECT_EQ(form->otoneButton->pixmapState(), 1);
    // The fake engine records each request for exclusive playback. Calling back() on an empty list
    // would be undefined, so an empty list ends the test here.
    ASSERT_FALSE(host.engine.exclusive.empty());
    EXPECT_EQ(host.engine.exclusive.back(), arr->Track(0).get()) << "only the first track is heard";
    EXPECT_FALSE(control->canChangeSpeed());
    // The other heads are shaded, the O-Ton track's is not.
    TrackHeadControl *h0 = control->trackHeads()->head(0);
    TrackHeadControl *h1 = control->trackHeads()->head(1);
    ASSERT_TRUE(h0 && h1);
    // The two heads are compared with each other rather than with fixed colours, so the check
    // holds under any palette that shades the others differently.
    EXPECT_NE(h0->palette().color(QPalette::Window), h1->palette().color(QPalette::Window));

    control->toggleOtone();
    EXPECT_EQ(control->otoneTrack(), -1);
    EXPECT_FALSE(form->otoneButton->isChecked());
    EXPECT_EQ(form->otoneButton->pixmapState(), 0);
    EXPECT_EQ(host.engine.exclusive.back(), nullptr) << "all tracks heard again";
    EXPECT_EQ(h0->palette().color(QPalette::Window), h1->palette().color(QPalette::Window));
}

// Recorder states as the rows use them: 0 idle, 1 prepared, 2 recording. O-Ton mode may be entered
// from the button in state 0 only.
TEST_F(ArrangerOtone, ButtonAndViewChoiceFollowTheRecorder)
{
    struct Case {
        const char *name;
        int recorderState;
        bool on;
        int expTrack;
    };
    const Case cases[] = {
        {"button on while idle", 0, true, 0},
        {"button on while prepared", 1, true, -1},
        {"button on while recording", 2, true, -1},
        {"button off", 0, false, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each row starts with O-Ton off; the recorder is put back to 0 at the end of the row, so
        // this reset runs while it is idle.
        control->otoneTrackSelected(-1);
        host.recorderState = k.recorderState;
        control->otoneChanged(k.on);
        EXPECT_EQ(control->otoneTrack(), k.expTrack);
        // A refused request must also release the button, or it would stay checked with no O-Ton
        // track behind it.
        EXPECT_EQ(form->otoneButton->isChecked(), k.expTrack >= 0);
        host.recorderState = 0;
    }
    host.recorderState = 1;
    control->toggleOtone();
    EXPECT_EQ(control->otoneTrack(), -1) << "refused while the recorder is prepared";
    host.recorderState = 2;
    control->otoneTrackSelected(1);
    EXPECT_EQ(control->otoneTrack(), -1) << "the view's choice while recording";
    host.recorderState = 0;
    // The bound arrangement has the tracks 0 and 1, so 2 is the first index out of range. The
    // choice is dropped and the engine keeps playing all tracks.
    control->otoneTrackSelected(2);
    EXPECT_EQ(control->otoneTrack(), -1) << "a track the arrangement does not hold";
    EXPECT_EQ(host.engine.exclusive.back(), nullptr);
    control->otoneTrackSelected(1);
    EXPECT_EQ(control->otoneTrack(), 1) << "the view's choice";
    EXPECT_EQ(host.engine.exclusive.back(), arr->Track(1).get());
}

TEST_F(ArrangerOtone, LocatorGoesToTheBlockAndOnAfterAStop)
{
    // The first two clips overlap and form one block from 2 s to 20 s; the second block is 30 s to
    // 35 s. The first block does not begin at 0, so going to the first clip can be told from going
    // to the start of the document.
    rebind(2, {{0, 2 * r, 10 * r}, {0, 8 * r, 12 * r}, {0, 30 * r, 5 * r}});
    control->setLocator(5 * r);
    control->toggleOtone();
    EXPECT_EQ(control->locator(), 30 * r) << "inside a block the locator goes to the next block";
    control->setLocator(r);
    control->moveLocatorSnapped(r);
    EXPECT_EQ(control->locator(), 2 * r) << "in a gap: the block after it";
    control->startPlay();
    ASSERT_TRUE(control->playing());
    control->stopPlay(false);
    EXPECT_EQ(control->locator(), 30 * r) << "a stop goes on to the next block";
    // This playback starts at 30 s, in the last block, so the stop has no block to go on to and
    // wraps round to 2 s.
    control->startPlay();
    control->stopPlay(false);
    EXPECT_EQ(control->locator(), 2 * r) << "after the last block: the first clip";
}

TEST_F(ArrangerOtone, ViewTogglesKeepSettingViewActionAndCuttersInStep)
{
    using T = MTArrangerControl::ViewToggle;
    struct Case {
        const char *name;
        T which;
        // A pointer to the settings field lets one loop read and check a different flag for each
        // row.
        bool MTSettings::*setting;
        const char *viewProperty; // null: the view holds none
        bool cutters;
    };
    const Case cases[] = {
        {"snap to markers", T::SnapMarker, &MTSettings::arrangerSnapMarker, "snapMarker", true},
        {"snap to clips", T::SnapSample, &MTSettings::arrangerSnapSample, "snapSample", false},
        {"follow the locator", T::FollowLocator, &MTSettings::arrangerFollowLocator, nullptr, false},
        {"synchronise locators", T::SyncLocator, &MTSettings::arrangerSyncLocator, nullptr, false},
        {"adjust following clips", T::AdjustFollowing, &MTSettings::arrangerAdjustFollowing, nullptr, false},
    };
    // The array is indexed with the ViewToggle value of the row, so its entries must stand in the
    // order of that enum's values. A new toggle needs its slot here as well as its row above.
    void (MTArrangerControl::*toggled[])() = {
        &MTArrangerControl::snapMarkerToggled, &MTArrangerControl::snapSampleToggled,
        &MTArrangerControl::followLocatorToggled, &MTArrangerControl::syncLocatorToggled,
        &MTArrangerControl::adjustFollowingToggled};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QAction action;
        // Attaching an action makes it take over the current setting, checked on the next lines
        // before anything is toggled.
        control->setViewToggleAction(k.which, &action);
        // The starting value is read and not assumed, so the test works with either default of the
        // setting.
        const bool start = host.s.*k.setting;
        EXPECT_EQ(action.isChecked(), start);
        // -1 is neither on nor off, so a toggle that does not reach the cutters is noticed in the
        // rows that expect it to.
        host.cutterSnap = -1;
        // Two rounds flip the setting away from its start and back again, which tests both
        // directions whatever the default is.
        for (int round = 1; round <= 2; ++round) {
            (control.get()->*toggled[k.which])();
            const bool expect = round == 1 ? !start : start;
            EXPECT_EQ(host.s.*k.setting, expect) << "round " << round;
            EXPECT_EQ(action.isChecked(), expect) << "round " << round;
            if (k.viewProperty)
                EXPECT_EQ(control->tracks()->property(k.viewProperty).toBool(), expect) << "round " << round;
            if (k.cutters)
                EXPECT_EQ(host.cutterSnap, expect ? 1 : 0) << "round " << round;
        }
        // The user's toggle of the action reaches the setting.
        action.toggle();
        // After two rounds the setting is back at its start, so the user's first toggle has to
        // give the opposite and the second restores it.
        EXPECT_EQ(host.s.*k.setting, !start);
        action.toggle();
        EXPECT_EQ(host.s.*k.setting, start);
        // The action is local to this pass of the loop. It is detached before it is destroyed, so
        // the control is not left with a pointer to it.
        control->setViewToggleAction(k.which, nullptr);
    }
}

TEST_F(ArrangerOtone, ResetsTurnEveryFlagOffInOneStep)
{
    enum Flag { Solo, Mute, Record };
    struct Case {
        const char *name;
        Flag flag;
        std::vector<int> set;
        const char *step; // null: no step
    };
    const Case cases[] = {
        {"three muted", Mute, {0, 1, 2}, "Alle Spuren anschalten"},
        {"none muted", Mute, {}, nullptr},
        {"two solo", Solo, {0, 2}, "Alle Spuren Solo zurücknehmen"},
        {"one armed", Record, {1}, "Alle Spurenaufnahmen ausschalten"},
        {"none armed", Record, {}, nullptr},
    };
    auto flagOf = [](const ref_ptr<TrackDoc> &t, Flag f) {
        return f == Solo ? t->Solo() : f == Mute ? t->Muted() : t->Record();
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new arrangement for each row starts with its flags off. The undo at the end of a row
        // turns them on again, and the rows without a step would otherwise find something to
        // reset.
        rebind(3, {{0, 0, r}});
        for (int t : k.set)
            ASSERT_EQ(k.flag == Solo   ? arr->Track(t)->setSolo(true)
                      : k.flag == Mute ? arr->Track(t)->setMute(true)
                                       : arr->Track(t)->setRecord(true),
                      0);
        // Whatever setting up the tracks may have left on the undo stack is dropped, so what is
        // found there below comes from the reset.
        host.mgr.clear();
        const int rc = k.flag == Solo   ? control->resetTrackSolo()
                       : k.flag == Mute ? control->resetTrackMute()
                                        : control->resetTrackRecord();
        EXPECT_EQ(rc, 0);
        for (int t = 0; t < 3; ++t)
            EXPECT_FALSE(flagOf(arr->Track(t), k.flag)) << "track " << t;
        if (!k.step) {
            EXPECT_FALSE(host.mgr.canUndo()) << "nothing changed: no step";
            continue;
        }
        EXPECT_EQ(host.mgr.undoText(0), QString::fromUtf8(k.step));
        // One undo has to bring back all flags of the row. With three muted tracks, a step for
        // each track would leave two more to undo.
        ASSERT_EQ(host.mgr.undo(), 0);
        EXPECT_FALSE(host.mgr.canUndo()) << "one step";
        for (int t : k.set)
            EXPECT_TRUE(flagOf(arr->Track(t), k.flag)) << "undo gives track " << t << " back";
    }
}

TEST_F(ArrangerOtone, ArmingLeavesOtoneAndPlayAroundTheSelection)
{
    // With a selection, two steps of the loop button reach mode 4, play around the selection.
    // Arming has to give up this mode, the O-Ton track and the changed speed, so all three are set
    // up first.
    control->selectionChanged(r, 2 * r);
    control->loopModeChanged();
    control->loopModeChanged();
    ASSERT_EQ(control->loopMode(), 4);
    control->toggleOtone();
    ASSERT_EQ(control->otoneTrack(), 0);
    host.engine.speedIndex = 2;

    control->toggleTrackRecord();
    EXPECT_TRUE(form->trackRecButton->isChecked());
    EXPECT_EQ(form->trackRecButton->pixmapState(), 1);
    EXPECT_EQ(host.recorderState, 1);
    // Mode 4 falls back to 3 and not to 0, and the button's picture follows.
    EXPECT_EQ(control->loopMode(), 3);
    EXPECT_EQ(form->loopButton->pixmapState(), 2);
    EXPECT_EQ(control->otoneTrack(), -1);
    EXPECT_EQ(host.engine.exclusive.back(), nullptr) << "all tracks heard again";
    EXPECT_FALSE(form->otoneButton->isEnabled());
    EXPECT_EQ(host.engine.speedIndex, 1) << "recording runs at normal speed";
    ASSERT_FALSE(host.engine.muteArmed.empty());
    EXPECT_TRUE(host.engine.muteArmed.back()) << "armed tracks silent in playback";
    // From 3 the next step is 0, so 4 is passed over. Two further steps end on 0 again, whereas
    // two steps before arming reached 4.
    control->loopModeChanged();
    EXPECT_EQ(control->loopMode(), 0) << "play around the selection cannot be chosen while armed";
    control->loopModeChanged();
    control->loopModeChanged();
    EXPECT_EQ(control->loopMode(), 0);

    control->toggleTrackRecord();
    EXPECT_FALSE(form->trackRecButton->isChecked());
    EXPECT_EQ(host.recorderState, 0);
    EXPECT_FALSE(host.engine.muteArmed.back());
    EXPECT_TRUE(form->otoneButton->isEnabled());
    // Arming and disarming without playback just prepares and releases the recorder; no start or
    // stop comes in between.
    EXPECT_EQ(host.recorderCalls, QStringList({"prepareRecord", "unprepareRecord"}));
}

TEST_F(ArrangerOtone, PlaybackRecordsOverTheSelectionOrFromThePlayStart)
{
    struct Case {
        const char *name;
        LocatorPos selStart;
        LocatorDiff selLength;
        bool armWhilePlaying;
        QString start;
    };
    // The three numbers are the play start, the record start and the length. Without a selection
    // recording begins at the play start, 3 s, and the length is what remains up to
    // MaximumLocatorPosition, so start plus length ends exactly there. The first arg() fills both
    // places marked %1.
    const QString open = QStringLiteral("startRecord %1 %1 %2").arg(3 * r).arg(MaximumLocatorPosition - 3 * r);
    const Case cases[] = {
        {"selection 2 s at 1 s", r, 2 * r, false, QStringLiteral("startRecord %1 %2 %3").arg(3 * r).arg(r).arg(2 * r)},
        {"no selection: open-ended from the play start", -1, -1, false, open},
        {"armed during playback starts at once", -1, -1, true, open},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The host and its call list live on through all rows, so the list is emptied for the
        // exact comparison below.
        host.recorderCalls.clear();
        control->selectionChanged(k.selStart, k.selLength);
        control->setLocator(3 * r);
        if (!k.armWhilePlaying)
            control->trackRecordChanged(true);
        control->startPlay();
        ASSERT_TRUE(control->playing());
        // Armed before or during playback, the recorder must be in state 2 from here on; the last
        // row gets there without a second startPlay.
        if (k.armWhilePlaying)
            control->trackRecordChanged(true);
        EXPECT_EQ(host.recorderState, 2);
        // The fake player does not advance by itself: its position is set by hand, and timer()
        // passes it on to the recorder.
        player.position = 4 * r;
        control->timer();
        control->stopPlay(false);
        // The order matters: the first setPosition comes from the timer, the second after
        // stopRecord, so the recorder gets the final position before it is released.
        const QStringList expected = {QStringLiteral("prepareRecord"), k.start,
                                      QStringLiteral("setPosition %1").arg(4 * r), QStringLiteral("stopRecord"),
                                      QStringLiteral("setPosition %1").arg(4 * r), QStringLiteral("unprepareRecord")};
        EXPECT_EQ(host.recorderCalls, expected);
        EXPECT_EQ(host.recorderState, 0) << "every recording is armed anew";
        EXPECT_FALSE(form->trackRecButton->isChecked());
        EXPECT_FALSE(host.engine.muteArmed.back());
    }
    // Playing without arming records nothing.
    host.recorderCalls.clear();
    control->startPlay();
    control->timer();
    control->stopPlay(false);
    EXPECT_FALSE(host.recorderCalls.contains(QStringLiteral("stopRecord")));
    // The start call carries its numbers in the same string, so it is searched for as a part of
    // the joined text; stopRecord stands alone and can be matched as a whole entry.
    EXPECT_FALSE(host.recorderCalls.join(' ').contains(QStringLiteral("startRecord")));
}

// The CD dialog as the arranger reaches it: each track action it is asked for.
class OpenCdDialog : public ICdDialog {
public:
    QWidget w;
    QList<int> actions;
    void openFor(const ref_ptr<ArrangerDoc> &, LocatorPos) override {}
    void setArrangement(const ref_ptr<ArrangerDoc> &) override {}
    void setLocator(LocatorPos) override {}
    void timer() override {}
    QWidget *widget() override { return &w; }
    int selectedTrackAction(TrackAction a) override
    {
        // The action is noted and reported as done without touching the markers, so a change in
        // the CD tracks could come from the arranger alone.
        actions << int(a);
        return 0;
    }
};

TEST_F(ArrangerOtone, CdRemoveUpDownActOnTheOpenDialog)
{
    CDRAction cd(arr->CDMarkers(), &host.mgr);
    // Track a ends just before 10 s and b runs from 20 s to just before 30 s. The locator at 25 s
    // is thus in b, and 15 s lies between the two.
    ASSERT_EQ(cd.addCDTrack(0, 0, 10 * r - 1, "a"), 0);
    ASSERT_EQ(cd.addCDTrack(1, 20 * r, 10 * r - 1, "b"), 0);
    // Adding the tracks went through the undo manager; clearing it lets the canUndo check below
    // speak for the three actions alone.
    host.mgr.clear();
    control->setLocator(25 * r);
    OpenCdDialog dialog;
    host.openDialog = &dialog;
    EXPECT_EQ(control->actionRemoveCDTrack(), 0);
    EXPECT_EQ(control->actionUpCDTrack(), 0);
    EXPECT_EQ(control->actionDownCDTrack(), 0);
    EXPECT_EQ(dialog.actions, QList<int>({ICdDialog::Remove, ICdDialog::Up, ICdDialog::Down}));
    EXPECT_EQ(CDRAction(arr->CDMarkers(), nullptr).trackCount(), 2) << "the dialog's own actions decide";
    EXPECT_FALSE(host.mgr.canUndo());

    // With no dialog open, the same calls work on the markers themselves.
    host.openDialog = nullptr;
    EXPECT_EQ(control->actionDownCDTrack(), 0);
    // Moving b down gives it the first place in the order, while its start stays at 20 s.
    EXPECT_EQ(CDRAction(arr->CDMarkers(), nullptr).trackStart(0), 20 * r) << "closed: the track at the locator";
    control->setLocator(15 * r);
    EXPECT_EQ(control->actionRemoveCDTrack(), 0);
    EXPECT_EQ(CDRAction(arr->CDMarkers(), nullptr).trackCount(), 2) << "between tracks nothing";
    control->setDoc(nullptr);
    EXPECT_EQ(control->actionRemoveCDTrack(), rc::NO_OBJECT);
    EXPECT_EQ(control->actionNewCDTrack(), rc::NO_OBJECT);
}

} // namespace arrotone
