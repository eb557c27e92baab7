// The arranger controller's edits over a real box form, arrangement and command manager:
// gesture groups, moves with a clip on no track, the standard crossfade on new overlaps
// only (also with a broken template during a real mouse drag), track operations and the
// track heads' requests as undo steps, clips inserted and recordings placed.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "basic/Globals.h"
#include "basic/vunoSettings.h"
#include "box/MTBoxBase.h"
#include "NullArrangerHost.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/track/SetTrackClipFadeinCommand.h"
#include "doc/commands/track/SetTrackClipFadeoutCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace {

// Adds to the base host a title search over the arrangement under test and a record of the takes
// handed in. The fixture must set arr once the arrangement exists; the command manager the tests
// read as host.mgr is inherited from the base.
class EditHost : public NullArrangerHost {
public:
    ref_ptr<ArrangerDoc> arr;
    std::vector<ref_ptr<ClipDoc>> takes;

    // The counter form of the program: " (n)" until the title is free in the arrangement.
    QString uniqueName(const QString &title, bool, bool, bool) override
    {
        // Titles are compared exactly, over the clips of all tracks. Without an arrangement the
        // loop never starts, so a title counts as free and comes back unchanged.
        auto used = [this](const QString &t) {
            for (int i = 0; arr && i < arr->TrackCount(); ++i)
                for (int k = 0; k < arr->Track(i)->ClipCount(); ++k)
                    if (arr->Track(i)->Clip(k)->Title() == t)
                        return true;
            return false;
        };
        QString t = title;
        // The counter is put on the original title each time, not on the last attempt: with "A"
        // and "A (1)" taken the result is "A (2)", not "A (1) (2)".
        for (int n = 1; used(t); ++n)
            t = QStringLiteral("%1 (%2)").arg(title).arg(n);
        return t;
    }
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        // Keeps a reference to the very object handed over, so a test can tell by address whether
        // the host got the original or the placed copy.
        takes.push_back(clip);
        return 0;
    }
};

ClipDocList list(std::initializer_list<ref_ptr<ClipDoc>> clips)
{
    ClipDocList l;
    for (const ref_ptr<ClipDoc> &c : clips)
        l.append(c);
    return l;
}

ref_ptr<ClipDoc> silent(int32_t length, const QString &title)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

// Three tracks: A [0, 96000) and B [120000, 216000) on track 0, C [48000, 96000) on track 1.
class EditOps : public ::testing::Test {
protected:
    // The settings path is redirected to the temporary directory first, so that the control built
    // below finds only what a test puts there. The form has to exist before the control, which is
    // given its raw pointer, and the document is bound last.
    void SetUp() override
    {
        setSettingsFilePath(settingsDir.file("mtsettings.pjxset"));
        setCurrentProjectDir(QString());
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        host.arr = arr;
        a = silent(96000, "A");
        b = silent(96000, "B");
        c = silent(48000, "C");
        // The clips go onto the tracks directly and not through a command, so the undo stack is
        // still empty when a test begins. Several tests rely on this when they expect canUndo() to
        // be false after taking back their own steps.
        EXPECT_GE(arr->Track(0)->_addClip(a, 0), 0);
        EXPECT_GE(arr->Track(0)->_addClip(b, 120000), 0);
        EXPECT_GE(arr->Track(1)->_addClip(c, 48000), 0);
        form = std::make_unique<MTBoxBase>();
        // Qt lays the form out as if it were visible but puts no window on the screen. The drag
        // test needs that real geometry for its hit tests.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1105, 1000);
        form->show();
        QApplication::processEvents();
        control = std::make_unique<MTArrangerControl>(&host, form.get());
        control->setDoc(arr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The control goes before the form because it was built on the form's raw pointer. Its
        // destructor may still roll back an open group, which also needs the host, a member that
        // outlives both.
        control.reset();
        form.reset();
        setCurrentProjectDir(QString());
    }

    // A crossfade template of the share in the settings directory, as the standard one.
    void standardCrossfade(float share)
    {
        // A placement without a clip serves only as carrier of the two shares. Saved under the
        // root name "Crossfade", it becomes the file that the default template lookup must then
        // find. A failed ASSERT leaves only this helper, so the calling test would run on without
        // a template.
        TrackClipData data(nullptr, 0);
        data.setFadein(share, 0.0f, 0.0f);
        data.setFadeout(share, 0.0f, 0.0f);
        ASSERT_EQ(saveXMLtoFile(data, "Crossfade", settingsDir.file("Standard.cfade")), 0);
        ASSERT_FALSE(templateDefaultPath(".cfade").isEmpty());
    }
    // Looks the clip up anew on each call, so the result follows a clip that has changed its
    // track. Gives null for a clip that is on no track.
    TrackClipData *placement(const ref_ptr<ClipDoc> &clip) const
    {
        int k = -1;
        const int t = arr->findTrackOfClip(clip.get(), &k);
        return t < 0 ? nullptr : arr->Track(t)->clipData(k);
    }
    // Dereferences the placement unchecked: the clip must be on a track, so a test that expects a
    // clip to be gone has to ask findTrackOfClip instead.
    LocatorPos locatorOf(const ref_ptr<ClipDoc> &clip) const { return placement(clip)->Locator(); }
    // Moves the clips by d in time and by dt tracks, and checks on the way that the out parameter
    // and the return value agree.
    int move(const ClipDocList &clips, LocatorDiff d, int dt)
    {
        // Starts at a value other than 0, so a successful call that forgets to write the code
        // fails the comparison below.
        int code = 1;
        const int r = control->moveClips(arr, clips, d, dt, code);
        EXPECT_EQ(code, r);
        return r;
    }

    // Members are destroyed in reverse order, so the directory and the host, declared first, are
    // still there while the control and the form go.
    rmtest::TempDir settingsDir;
    EditHost host;
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> a, b, c;
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> control;
};

TEST_F(EditOps, AGestureGroupHoldsItsRequestsAsOneStepAndACancelTakesThemBack)
{
    control->startCommandGroup("Clip verschieben");
    EXPECT_EQ(move(list({b}), 1000, 0), 0);
    // The second move builds on the first: B stands at 122000 on track 1 afterwards, having passed
    // through 121000 on track 0.
    EXPECT_EQ(move(list({b}), 1000, 1), 0);
    control->endCommandGroup(false);
    EXPECT_EQ(arr->findTrackOfClip(b.get()), 1);
    EXPECT_EQ(host.mgr.undoText(0), "Clip verschieben");
    // One undo has to cover both moves, from 122000 on track 1 back to 120000 on track 0.
    ASSERT_EQ(host.mgr.undo(), 0);
    EXPECT_EQ(arr->findTrackOfClip(b.get()), 0);
    EXPECT_EQ(locatorOf(b), 120000);
    EXPECT_FALSE(host.mgr.canUndo()) << "the nested moves were one step";

    control->startCommandGroup("Clip verschieben");
    // Inside the group A goes to 5000 on track 1 and C to 53000 on track 2. Ending with true must
    // put both back and leave no step behind.
    EXPECT_EQ(move(list({a, c}), 5000, 1), 0);
    control->endCommandGroup(true);
    EXPECT_EQ(locatorOf(a), 0);
    EXPECT_EQ(locatorOf(c), 48000);
    EXPECT_EQ(arr->findTrackOfClip(c.get()), 1);
    EXPECT_FALSE(host.mgr.canUndo());

    // An end without a group is passed over.
    control->endCommandGroup(false);
    // The count must not fall below zero, or the next group would start from a wrong level.
    EXPECT_EQ(control->openGroups(), 0);
}

// The command manager belongs to the host and outlives the control. A group left open there would
// swallow all later commands, so the destructor has to close it by rolling back, which the gain of
// 1.0 and the depth of 0 show.
TEST_F(EditOps, AControlDestroyedWithAnOpenGroupRollsItBack)
{
    control->startCommandGroup("Verstärkung ändern");
    EXPECT_EQ(control->setTrackGain(arr->Track(0), 0.25f), 0);
    EXPECT_FLOAT_EQ(arr->Track(0)->Gain(), 0.25f);
    control.reset();
    EXPECT_FLOAT_EQ(arr->Track(0)->Gain(), 1.0f);
    EXPECT_FALSE(host.mgr.canUndo());
    EXPECT_EQ(host.mgr.depth(), 0);
}

// A move is all or nothing: one clip without a track refuses the whole list, and A stays although
// it could have moved. Trims refuse such a clip too, while split and duplicate skip it and report
// 0.
TEST_F(EditOps, AMoveWithAClipOnNoTrackMovesNothing)
{
    const ref_ptr<ClipDoc> loose = silent(1000, "lose");
    EXPECT_EQ(move(list({a, loose}), 1000, 0), rc::INVALID_ARGUMENT);
    EXPECT_EQ(locatorOf(a), 0);
    EXPECT_FALSE(host.mgr.canUndo());
    int code = 0;
    EXPECT_EQ(control->trimClipStart(arr, list({loose}), 10, code), rc::INVALID_ARGUMENT);
    // The code was set to 0 before, so this shows that the refusal is also written to the out
    // parameter.
    EXPECT_EQ(code, rc::INVALID_ARGUMENT);
    EXPECT_EQ(control->splitClips(arr, list({loose}), 10), 0) << "a split passes it over";
    EXPECT_EQ(control->duplicateClips(arr, list({loose}), true), 0) << "a duplicate passes it over";
    EXPECT_FALSE(host.mgr.canUndo());

    // A clip of length 0 on a track is passed over by both trims.
    const ref_ptr<ClipDoc> empty = silent(0, "leer");
    // Unlike the loose clip this one has a placement, so the trims report success; there is just
    // nothing to cut, and no undo step may come from it.
    ASSERT_GE(arr->Track(2)->_addClip(empty, 5000), 0);
    EXPECT_EQ(control->trimClipStart(arr, list({empty}), 10, code), 0);
    EXPECT_EQ(control->trimClipEnd(arr, list({empty}), 10, code), 0);
    EXPECT_EQ(locatorOf(empty), 5000);
    EXPECT_FALSE(host.mgr.canUndo());
}

// Tells a newly made overlap from one that was there before the move. Only the first kind takes
// the template's shares; otherwise each later nudge would overwrite what the user has set by hand.
TEST_F(EditOps, OnlyNewOverlapsGetTheStandardCrossfade)
{
    standardCrossfade(0.5f);
    // B onto the end of A.
    EXPECT_EQ(move(list({b}), -48000, 0), 0);
    // B now starts at 72000 and A ends at 96000, so they overlap by 24000. The template's 0.5 goes
    // to the fade out of the earlier clip and the fade in of the later one.
    EXPECT_FLOAT_EQ(placement(a)->fadeoutLen(), 0.5f);
    EXPECT_FLOAT_EQ(placement(b)->fadeinLen(), 0.5f);
    EXPECT_EQ(host.mgr.undoText(0), "Clips verschieben");

    // The user sets the pair's shares; a move that starts from that overlap keeps them.
    ASSERT_EQ(host.mgr.executeCommand(new SetTrackClipFadeoutCommand(arr->Track(0), a, 0.2f, 0, 0)), 0);
    ASSERT_EQ(host.mgr.executeCommand(new SetTrackClipFadeinCommand(arr->Track(0), b, 0.2f, 0, 0)), 0);
    // B goes on to 71000 and the overlap grows to 25000, but the pair already overlapped at the
    // start, so 0.2 stays.
    EXPECT_EQ(move(list({b}), -1000, 0), 0);
    EXPECT_FLOAT_EQ(placement(a)->fadeoutLen(), 0.2f);
    EXPECT_FLOAT_EQ(placement(b)->fadeinLen(), 0.2f);

    // Undo of the first move takes the crossfade back with it.
    while (host.mgr.canUndo())
        ASSERT_EQ(host.mgr.undo(), 0);
    // A share of 1.0 is what a placement has before any crossfade is applied to it.
    EXPECT_FLOAT_EQ(placement(a)->fadeoutLen(), 1.0f);
    EXPECT_FLOAT_EQ(placement(b)->fadeinLen(), 1.0f);
    EXPECT_EQ(locatorOf(b), 120000);
}

// A missing template is a normal state and not an error: the clips overlap as in the test before,
// the shares stay at 1.0 and no dialog comes up. The scripted dialogs record the calls, so a
// message would be noticed.
TEST_F(EditOps, WithoutATemplateNoShareChanges)
{
    ScriptedUserDialogs dialogs;
    const ScopedUserDialogs scoped(&dialogs);
    EXPECT_EQ(move(list({b}), -48000, 0), 0);
    EXPECT_FLOAT_EQ(placement(a)->fadeoutLen(), 1.0f);
    EXPECT_FLOAT_EQ(placement(b)->fadeinLen(), 1.0f);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(EditOps, ABrokenTemplateSaysSoOnceInADragThatStillMovesAtEveryStep)
{
    // The XML breaks off inside a tag, so the file is found but cannot be read.
    ASSERT_TRUE(rmtest::writeAll(settingsDir.file("Standard.cfade"), "<Crossfade><fadein"));
    ScriptedUserDialogs dialogs;
    const ScopedUserDialogs scoped(&dialogs);
    ArrangerEdit *view = form->tracks;
    // Snapping would hold the clip at a sample or marker position and could swallow some of the
    // drag's steps, which are counted below.
    view->setSnapSample(false);
    view->setSnapMarker(false);
    control->timeViewChanged(0, 400000);
    control->trackViewChanged(0, 3000);
    QApplication::processEvents();
    // A point of B's body that a right drag moves.
    QPoint p;
    // The point is searched by hit test and not computed, so the test does not depend on the
    // form's layout. Both loops stop on the first match, which keeps p at that point.
    bool found = false;
    for (int y = 0; y < view->height() && !found; ++y)
        for (int x = 0; x < view->width() && !found; ++x) {
            ref_ptr<TrackDoc> t;
            ref_ptr<ClipDoc> clip;
            if (view->hitTest(QPoint(x, y), ArrangerEdit::RightButton, &t, &clip) == 28 && clip == b) {
                p = QPoint(x, y);
                found = true;
            }
        }
    ASSERT_TRUE(found);
    int moves = 0;
    // The generic lambda takes whatever arguments the signal carries, as only the number of
    // requests matters here.
    QObject::connect(view, &ArrangerEdit::moveClips, view, [&moves](auto &&...) { ++moves; });
    // sendEvent delivers at once, so the view and the control have handled each event before the
    // next is sent. A move event names no button of its own; the held buttons tell the view that
    // the drag goes on.
    auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    for (int step = 1; step <= 20; ++step)
        send(QEvent::MouseMove, p - QPoint(10 * step, 0), Qt::NoButton, Qt::RightButton);
    // The release comes at the same point as the twentieth move, 200 pixels to the left, so it
    // asks for no further move and the count stays at 20.
    send(QEvent::MouseButtonRelease, p - QPoint(200, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(moves, 20);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    // B started at 120000, so it has to travel more than 24000 to get below A's end.
    EXPECT_LT(locatorOf(b), 96000) << "the clip moved into A";
    // This is the text of the gesture's group. A move outside a group is named "Clips verschieben"
    // instead.
    EXPECT_EQ(host.mgr.undoText(0), "Clip verschieben");
    EXPECT_EQ(control->openGroups(), 0);
}

TEST_F(EditOps, TrackOperationsAreOneStepEachAndTheLastTrackStays)
{
    EXPECT_EQ(control->duplicateTrack(arr, 2), 0);
    ASSERT_EQ(arr->TrackCount(), 4);
    EXPECT_EQ(host.mgr.undoText(0), "Spur duplizieren");
    // The copy lands directly below its source, at index 1, and the tracks under it go one row
    // down.
    EXPECT_EQ(control->duplicateTrack(arr, 0), 0);
    ASSERT_EQ(arr->TrackCount(), 5);
    const ref_ptr<TrackDoc> copy = arr->Track(1);
    ASSERT_EQ(copy->ClipCount(), 2);
    EXPECT_NE(copy->Clip(0).get(), a.get()) << "the copy's clips are new clips";
    ASSERT_EQ(host.mgr.executeCommand(new SetClipGainCommand(copy->Clip(0), 0.5f)), 0);
    EXPECT_FLOAT_EQ(a->Gain(), 1.0f) << "editing the copy leaves the source";
    EXPECT_EQ(copy->ClipLocator(0), 0);

    EXPECT_EQ(control->insertTrack(arr, 4), 0);
    EXPECT_EQ(arr->TrackCount(), 6);
    EXPECT_EQ(arr->Track(5)->ClipCount(), 0);
    EXPECT_EQ(host.mgr.undoText(0), "Spur einfügen");

    // The rule counts the tracks of the arrangement passed in, not of the one bound to the
    // control. A refused delete must not leave an empty undo step either.
    ref_ptr<ArrangerDoc> single(new ArrangerDoc(1));
    const int before = host.mgr.undoCount();
    EXPECT_EQ(control->deleteTrack(single, 0), rc::INVALID_ARGUMENT);
    EXPECT_EQ(single->TrackCount(), 1);
    EXPECT_EQ(host.mgr.undoCount(), before);
    EXPECT_EQ(control->deleteTrack(arr, 0), 0);
    EXPECT_EQ(host.mgr.undoText(0), "Spur löschen");
    EXPECT_EQ(arr->findTrackOfClip(a.get()), -1);
    ASSERT_EQ(host.mgr.undo(), 0);
    // The search is by address, so undo has to bring back the same clip object and not an equal
    // one.
    EXPECT_EQ(arr->findTrackOfClip(a.get()), 0);
}

// Emits the signals of the track heads as the widget would, so the wiring from the signal through
// the control to the command manager is tested as well.
TEST_F(EditOps, TheTrackHeadsRequestsAreUndoSteps)
{
    TrackHeadScrollView *heads = form->trackHeads;
    ASSERT_NE(heads, nullptr);
    const ref_ptr<TrackDoc> t = arr->Track(1);
    // One request, the undo text it must leave, and a check of the track's state afterwards.
    struct Case {
        std::function<void()> request;
        const char *undo;
        std::function<bool()> applied;
    };
    // The order matters: each "off" row takes back what the row before switched on, so its check
    // would fail if the request did nothing.
    const Case cases[] = {
        {[&] { emit heads->setTrackMute(t, true); }, "Spur stumm schalten", [&] { return t->Muted(); }},
        {[&] { emit heads->setTrackMute(t, false); }, "Spur anschalten", [&] { return !t->Muted(); }},
        {[&] { emit heads->setTrackSolo(t, true); }, "Spur Solo setzen", [&] { return t->Solo(); }},
        {[&] { emit heads->setTrackSolo(t, false); }, "Spur Solo zurücknehmen", [&] { return !t->Solo(); }},
        {[&] { emit heads->setTrackRecord(t, true); }, "Spur auf Aufnahme stellen", [&] { return t->Record(); }},
        {[&] { emit heads->setTrackRecord(t, false); }, "Spur auf Wiedergabe stellen", [&] { return !t->Record(); }},
        {[&] { emit heads->setTrackName(t, "Moderation"); }, "Spur Name ändern",
         [&] { return t->Name() == "Moderation"; }},
    };
    for (const Case &c : cases) {
        const int before = host.mgr.undoCount();
        c.request();
        EXPECT_TRUE(c.applied()) << c.undo;
        EXPECT_EQ(host.mgr.undoText(0), QString::fromUtf8(c.undo));
        EXPECT_GT(host.mgr.undoCount(), before);
    }

    // One drag of the gain slider through 50 values: one step.
    const int steps = host.mgr.undoCount();
    emit heads->startCommandGroup("Verstärkung ändern");
    // The values run from 0.99 down to 0.5. Undo must jump straight back to 1.0, not to 0.51.
    for (int i = 1; i <= 50; ++i)
        emit heads->setTrackGain(t, 1.0f - 0.01f * float(i));
    emit heads->endCommandGroup(false);
    EXPECT_FLOAT_EQ(t->Gain(), 0.5f);
    EXPECT_EQ(host.mgr.undoText(0), "Verstärkung ändern");
    ASSERT_EQ(host.mgr.undo(), 0);
    EXPECT_FLOAT_EQ(t->Gain(), 1.0f);
    EXPECT_EQ(host.mgr.undoCount(), steps);
}

TEST_F(EditOps, InsertedClipsFindOrMakeTheirTrack)
{
    // Beyond the last track: tracks are appended until the index exists.
    const ref_ptr<ClipDoc> far = silent(1000, "A");
    // Index 5 with three tracks present means that tracks 3, 4 and 5 are appended. The single undo
    // below has to remove them together with the clip.
    EXPECT_EQ(control->insertClip(far, 5, 0), 0);
    EXPECT_EQ(arr->TrackCount(), 6);
    EXPECT_EQ(arr->findTrackOfClip(far.get()), 5);
    EXPECT_EQ(far->Title(), "A (1)") << "a title of the project gets the counter";
    EXPECT_EQ(host.mgr.undoText(0), "Zeitbereich als Clip einfügen");
    ASSERT_EQ(host.mgr.undo(), 0);
    EXPECT_EQ(arr->TrackCount(), 3);

    // Onto an occupied place: a new track at that index, the old one a row lower.
    const ref_ptr<ClipDoc> onA = silent(1000, "neu");
    // Position 500 lies inside A, which covers [0, 96000), so the clip cannot go onto track 0
    // itself.
    EXPECT_EQ(control->insertClip(onA, 0, 500, QString("")), 0);
    EXPECT_EQ(arr->TrackCount(), 4);
    EXPECT_EQ(arr->findTrackOfClip(onA.get()), 0);
    EXPECT_EQ(arr->findTrackOfClip(a.get()), 1);
    EXPECT_EQ(onA->Title(), "") << "an empty title is set, not ignored";
    // The inserted clip is left as the only selected one.
    EXPECT_EQ(form->tracks->selectedClips().count(), 1);

    // A negative track is refused before anything happens.
    const int before = host.mgr.undoCount();
    EXPECT_EQ(control->insertClip(silent(10, "x"), -1, 0), rc::INVALID_ARGUMENT);
    EXPECT_EQ(host.mgr.undoCount(), before);
    EXPECT_EQ(arr->TrackCount(), 4);
}

TEST_F(EditOps, ARecordingGoesToTheFirstFreeTrackOrANewOneAsOneStep)
{
    control->setLocator(60000);
    ref_ptr<ClipDoc> take = silent(10000, "Aufnahme");
    take->setIsTake(true);
    // At the locator A covers track 0 and C track 1: track 2 is free.
    EXPECT_EQ(control->dropRecordClip(ref_ptr<const ClipDoc>(take.get()), -1), 0);
    ASSERT_EQ(arr->Track(2)->ClipCount(), 1);
    const ref_ptr<ClipDoc> placed = arr->Track(2)->Clip(0);
    EXPECT_NE(placed.get(), take.get()) << "the arrangement gets a copy";
    EXPECT_FALSE(placed->isTake()) << "a clip on a track is no take";
    EXPECT_EQ(arr->Track(2)->ClipLocator(0), 60000);
    ASSERT_EQ(host.takes.size(), 1u);
    // The host is handed the placed copy, so the take and the clip on the track are one object.
    EXPECT_EQ(host.takes[0].get(), placed.get());
    EXPECT_EQ(host.mgr.undoText(0), "Aufnahmeclip einfügen");

    // Every track is taken now: a track is appended, and undo takes both back at once.
    EXPECT_EQ(control->dropRecordClip(ref_ptr<const ClipDoc>(take.get()), 60000), 0);
    EXPECT_EQ(arr->TrackCount(), 4);
    EXPECT_EQ(arr->Track(3)->ClipCount(), 1);
    ASSERT_EQ(host.mgr.undo(), 0);
    EXPECT_EQ(arr->TrackCount(), 3);

    // Without a document there is nowhere to put a clip, and both ways of dropping one report
    // that.
    control->setDoc(nullptr);
    EXPECT_EQ(control->dropRecordClip(ref_ptr<const ClipDoc>(take.get()), 0), rc::NO_OBJECT);
    EXPECT_EQ(control->addDropClip(ref_ptr<const ClipDoc>(take.get())), rc::NO_OBJECT);
}

} // namespace
