// The arranger's controller over a real box form, a real arrangement and command manager,
// with a fake engine and a fake track recorder: the document length, the time and track
// views, the view setup, the O-Ton shading and the track meters.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TrackHeadControl.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/levels.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "box/MTBoxBase.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/RemoveTrackCommand.h"
#include "doc/setup/EditorSetup.h"
#include "engine/interface/EngineInterfaces.h"
#include "engine/level/LevelInfo.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QApplication>
#include <QSplitter>

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int kRate = 48000;

using arrfake::FakeEngine;
using arrfake::FakeHost;
using arrfake::FakeRecording;

// Builds an arrangement whose content is at most one clip, at position 0 of track 0; with
// contentSeconds of 0 the tracks stay empty. The clip length is cast to 32 bits, so at 48 kHz the
// content has to stay below about 44739 seconds.
ref_ptr<ArrangerDoc> arrangementWith(int tracks, int64_t contentSeconds)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(tracks));
    if (contentSeconds > 0) {
        ref_ptr<ClipDoc> clip(new FadeClipDoc(int32_t(contentSeconds * kRate)));
        EXPECT_GE(arr->Track(0)->_addClip(clip, 0), 0);
    }
    return arr;
}

class ArrangerControl : public ::testing::Test {
protected:
    // The form is laid out without appearing on screen. It has to be shown and its events
    // processed before the controller is made, because the tests calculate with the real pixel
    // heights of its views.
    void SetUp() override
    {
        form = std::make_unique<MTBoxBase>();
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1105, 1000);
        form->show();
        QApplication::processEvents();
        control = std::make_unique<MTArrangerControl>(&host, form.get());
    }
    // The controller works on a raw pointer to the form, so it goes first.
    void TearDown() override
    {
        control.reset();
        form.reset();
    }
    // Events are processed after binding so that pending layout work is done before a test reads
    // sizes or views.
    void bind(const ref_ptr<ArrangerDoc> &arr)
    {
        control->setDoc(arr);
        QApplication::processEvents();
    }
    LocatorPos viewStart() const { return form->timePositionBar->viewStart(); }
    LocatorDiff viewLength() const { return form->timePositionBar->viewLength(); }

    // Declared before the controller, which holds its address, so the host is also destroyed after
    // it.
    FakeHost host;
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> control;
};

// The expected values fit a unit of one minute plus one more for each full ten minutes of content,
// with the length being the next multiple of that unit above the content. For 25 minutes the unit
// is 3 minutes and the result 27; for exactly 10 minutes it is 2 and the result 12, so content
// that ends on a multiple still gets room after it.
TEST(ArrangerDocLength, WholeMinutesGrowingEveryTenMinutesAndClampedToTheLargestPosition)
{
    struct Case {
        int64_t content;
        int64_t expected;
    };
    // The long long factor keeps the products in the table in 64 bits.
    const int64_t m = 60LL * kRate;
    // 11.3 h: the sum of content and unit no longer fits 32 bits, the result does.
    for (const Case &c : {Case{0, m}, Case{m, 2 * m}, Case{10 * m, 12 * m}, Case{25 * m, 27 * m},
                          Case{1952640000, 1958400000}, Case{2147483000, MaximumLocatorPosition},
                          Case{int64_t(MaximumLocatorPosition) + 5, MaximumLocatorPosition}})
        EXPECT_EQ(arrangerDocLength(c.content, kRate), c.expected) << c.content;
}

TEST_F(ArrangerControl, DocumentLengthFollowsContentAndTheRecordingMinimum)
{
    EXPECT_EQ(control->docLength(), 0) << "no arrangement";
    bind(arrangementWith(2, 0));
    EXPECT_EQ(control->docLength(), 60 * kRate);
    // "Gesamtlänge" is what the arrangement holds, not the minute the views span.
    EXPECT_EQ(form->TotalTimeDisplay->time(), formatTime(0));
    bind(arrangementWith(2, 30));
    EXPECT_EQ(control->docLength(), 60 * kRate);
    EXPECT_EQ(form->TotalTimeDisplay->time(), formatTime(30 * kRate));
    // Ten minutes of content reach the two-minute unit, which gives twelve minutes instead of
    // eleven.
    bind(arrangementWith(2, 600));
    EXPECT_EQ(control->docLength(), 12 * 60 * kRate);
    // A long track recording: past 11.2 h the sum no longer fits 32 bits.
    // A long track recording: past 11.2 h a 32-bit sum would wrap negative.
    control->setMinDocLength(LocatorDiff(1952640000)); // 11.3 h
    // 1952640000 samples are 678 minutes. With a unit of 68 minutes the next multiple is 680
    // minutes, or 1958400000 samples, although the content itself lasts ten minutes.
    EXPECT_EQ(control->docLength(), 1958400000);
    control->setMinDocLength(LocatorDiff(2147483000));
    EXPECT_EQ(control->docLength(), MaximumLocatorPosition);
    EXPECT_EQ(form->tracks->docLength(), MaximumLocatorPosition);
    // Dropping the minimum brings the length back to what the content asks for, so an earlier long
    // recording leaves nothing behind.
    control->setMinDocLength(0);
    EXPECT_EQ(control->docLength(), 12 * 60 * kRate);
    // The document shrank from the largest position to twelve minutes under the view, which still
    // has to keep a length above zero.
    EXPECT_GT(viewLength(), 0);
}

TEST_F(ArrangerControl, UnbindingLeavesAHundredSampleViewAtZero)
{
    bind(arrangementWith(2, 30));
    // Moves the view away from its start first, so that the zero below can come only from the
    // unbinding.
    control->timeViewChanged(1000, 5000);
    control->setDoc(nullptr);
    EXPECT_EQ(form->tracks->viewStart(), 0);
    EXPECT_EQ(form->tracks->viewLength(), 100);
    // A request for an empty view without an arrangement ends in the same 100 samples, so code
    // that divides by the view length does not meet a zero.
    control->timeViewChanged(0, 0);
    EXPECT_EQ(form->tracks->viewStart(), 0);
    EXPECT_EQ(form->tracks->viewLength(), 100);
}

TEST_F(ArrangerControl, BindingShowsTheWholeDocumentAndAsManyTracksAsFit)
{
    bind(arrangementWith(4, 30));
    EXPECT_EQ(viewStart(), 0);
    EXPECT_EQ(viewLength(), 60 * kRate);
    EXPECT_EQ(form->tracks->viewLength(), 60 * kRate);
    EXPECT_EQ(form->tracks->trackViewStart(), 0);
    // The vertical view counts in thousandths of a track: 4000 means four tracks, and a start of
    // 2000 means the third track is at the top.
    EXPECT_EQ(form->tracks->trackViewLength(), 4000);
    EXPECT_GE(form->trackHeads->trackHeight(), 26);
    // The four tracks share the view's height, and the heads must use the same rounded-down pixel
    // height or they would drift from their tracks.
    EXPECT_EQ(form->trackHeads->trackHeight(), form->tracks->height() * 1000 / 4000);
}

// Each case sets a known view and then asks for a position. A length or track of -1 means not
// given, and with a track of -1 the vertical view is left out of the request.
TEST_F(ArrangerControl, EnsureVisibleMovesAndZoomsByTheQuarterRule)
{
    bind(arrangementWith(8, 600)); // 12 minutes
    const int64_t sec = kRate;
    struct Case {
        const char *what;
        int64_t viewStart, viewLen;
        int64_t pos, len;
        int64_t start, length;
    };
    // Worked in seconds for a view of 40 starting at 100. Position 20 lands a quarter in: 20 - 10
    // = 10. Position 200 without a length counts as 100 samples, and its end lands at three
    // quarters: 200 s + 100 samples - 30 s. A length of 60 exceeds the view, which grows to 60 x
    // 1.5 = 90. A length of 1 is under 40 / 20 = 2, so the view shrinks to 1 x 20 = 20. In the
    // last two the start stays, because the range already fits behind it.
    const Case cases[] = {
        {"before the view: a quarter in", 100 * sec, 40 * sec, 20 * sec, -1, 10 * sec, 40 * sec},
        {"after the view: end at three quarters", 100 * sec, 40 * sec, 200 * sec, -1, 200 * sec + 100 - 30 * sec,
         40 * sec},
        {"inside: nothing", 100 * sec, 40 * sec, 110 * sec, -1, 100 * sec, 40 * sec},
        {"longer than the view: x1.5", 100 * sec, 40 * sec, 110 * sec, 60 * sec, 100 * sec, 90 * sec},
        {"under a twentieth: x20", 100 * sec, 40 * sec, 110 * sec, sec, 100 * sec, 20 * sec},
    };
    for (const Case &c : cases) {
        control->timeViewChanged(LocatorPos(c.viewStart), LocatorDiff(c.viewLen));
        // The requested view must have been taken over unclamped, or the expected values would be
        // measured from another start. Twelve minutes of document leave room for every case.
        ASSERT_EQ(viewStart(), c.viewStart) << c.what;
        control->ensureVisible(LocatorPos(c.pos), LocatorDiff(c.len), -1, -1);
        EXPECT_EQ(viewStart(), c.start) << c.what;
        EXPECT_EQ(viewLength(), c.length) << c.what;
    }
    // The track half: a track before the view comes to a quarter of it, one after it ends
    // at three quarters.
    PositionBar *bar = form->trackPositionBar;
    control->trackViewChanged(4000, 2000);
    ASSERT_EQ(bar->viewStart(), 4000);
    control->ensureVisible(-1, -1, 1000, -1);
    // A quarter of the 2000 shown is 500, so the track at 1000 starts that far below the top.
    EXPECT_EQ(bar->viewStart(), 1000 - 500);
    control->trackViewChanged(0, 2000);
    control->ensureVisible(-1, -1, 6000, -1);
    // A track without a given length counts as one whole track, 1000. Its end at 7000 comes to
    // three quarters of the view, 1500 below the top, which makes the start 5500.
    EXPECT_EQ(bar->viewStart(), 6000 + 1000 - 1500);
    EXPECT_EQ(bar->viewLength(), 2000);
}

TEST_F(ArrangerControl, TracksNeverGetLowerThan26PixelsAndACollapsedViewChangesNothing)
{
    bind(arrangementWith(40, 30));
    const int h = form->tracks->height();
    ASSERT_GT(h, 26);
    control->trackViewChanged(0, 40000);
    // The largest vertical view in which a track still has 26 pixels. At a height of 520 this is
    // 520 * 1000 / 26 = 20000, or twenty tracks, so asking for all forty is cut to that.
    const int fit = h * 1000 / 26;
    EXPECT_EQ(form->tracks->trackViewLength(), std::min(fit, 40000));
    // The height follows from the view length as clamped, not as requested. The 64-bit product
    // keeps the multiplication from overflowing.
    EXPECT_EQ(form->trackHeads->trackHeight(), std::max(26, int(int64_t(h) * 1000 / form->tracks->trackViewLength())));
    control->trackViewChanged(2000, 3000);
    const int th = form->trackHeads->trackHeight();
    // The heads scroll in pixels and the tracks in thousandths, so a start of 2000 becomes two
    // track heights.
    EXPECT_EQ(form->trackHeads->contentsY(), 2000 * th / 1000) << "the heads scroll with the tracks";

    // A collapsed splitter: the view keeps its track view, nothing divides by zero.
    control->trackViewChanged(0, 2000);
    const int kept = form->tracks->trackViewLength();
    const int keptHeight = form->trackHeads->trackHeight();
    // Qt does not resize a widget below its minimum size, so the minimum has to go before the
    // height can become 0.
    form->tracks->setMinimumSize(0, 0);
    form->tracks->resize(form->tracks->width(), 0);
    ASSERT_EQ(form->tracks->height(), 0);
    control->trackViewResized(QSize(form->tracks->width(), 0));
    // A different length is requested while the height is zero. It must be ignored, since no track
    // height can be derived from it, and the last good values stay for when the view opens again.
    control->trackViewChanged(0, 9000);
    EXPECT_EQ(form->tracks->trackViewLength(), kept);
    EXPECT_EQ(form->trackHeads->trackHeight(), keptHeight);
}

TEST_F(ArrangerControl, AddingOrRemovingATrackReclampsTheVerticalView)
{
    const ref_ptr<ArrangerDoc> arr = arrangementWith(3, 30);
    bind(arr);
    // Puts the third and last track in view, so removing it leaves the view behind the end of the
    // document.
    control->trackViewChanged(2000, 1000);
    ASSERT_EQ(form->trackPositionBar->viewStart(), 2000);
    ASSERT_EQ(host.mgr.executeCommand(new RemoveTrackCommand(arr, 2)), 0);
    // Two tracks give a document of 2000; with 1000 shown, the start can be 1000 at most. The test
    // makes no call to the controller in between: the command alone brings the view up to date.
    EXPECT_EQ(form->trackPositionBar->viewStart(), 1000) << "the view moved inside two tracks";
    EXPECT_EQ(form->trackPositionBar->docLength(), 2000);
    ASSERT_EQ(host.mgr.executeCommand(new AddTrackCommand(arr, 0)), 0);
    EXPECT_EQ(form->trackPositionBar->docLength(), 3000);
    // Changing the tracks leaves the horizontal length alone.
    EXPECT_EQ(control->docLength(), 60 * kRate);
}

TEST_F(ArrangerControl, ViewSetupAppliesStoresAndBecomesOneUndoStep)
{
    bind(arrangementWith(4, 600));
    EditorSetup clipSetup;
    // Marks the setup as belonging to a clip editor. The other fields differ from the current
    // state, so applying any of them would show up below.
    clipSetup.isClipEdit = true;
    clipSetup.viewStart = 5 * kRate;
    clipSetup.viewLength = 10 * kRate;
    clipSetup.snapToMarker = true;
    const LocatorDiff lengthBefore = viewLength();
    control->applySetup(clipSetup);
    EXPECT_EQ(viewStart(), 0) << "a clip editor's setup changes nothing";
    EXPECT_EQ(viewLength(), lengthBefore);
    EXPECT_FALSE(host.s.arrangerSnapMarker);

    EditorSetup stored;
    // The return value tells whether the setup passed in had to be changed. The second call gets
    // the values just stored and therefore returns false.
    EXPECT_TRUE(control->storeSetup(stored));
    EXPECT_FALSE(stored.isClipEdit);
    EXPECT_EQ(stored.viewLength, lengthBefore);
    EXPECT_FALSE(control->storeSetup(stored)) << "nothing changed since";

    // Starts from the stored setup, so fields not set below keep their current values.
    EditorSetup next = stored;
    next.viewStart = 60 * kRate;
    next.viewLength = 30 * kRate;
    next.locator = 90 * kRate;
    next.snapToMarker = true;
    next.followLocator = false;
    control->applySetup(next);
    EXPECT_EQ(viewStart(), 60 * kRate);
    EXPECT_EQ(viewLength(), 30 * kRate);
    EXPECT_EQ(control->locator(), 90 * kRate);
    // One snap flag has to reach three places: the settings, the arranger's view and the cutters
    // through the host.
    EXPECT_TRUE(host.s.arrangerSnapMarker);
    EXPECT_TRUE(form->tracks->snapMarker());
    EXPECT_EQ(host.cutterSnap, 1);
    EXPECT_TRUE(control->storeSetup(stored));
    EXPECT_EQ(stored.viewStart, 60 * kRate);

    const int undoBefore = host.mgr.undoCount();
    EXPECT_EQ(control->executeEditorSetupCommand(), 0);
    EXPECT_EQ(host.mgr.undoCount(), undoBefore + 1);
}

TEST_F(ArrangerControl, OtoneModeShadesEveryHeadButTheOtoneTrack)
{
    bind(arrangementWith(3, 30));
    TrackHeadScrollView *heads = form->trackHeads;
    ASSERT_EQ(heads->headCount(), 3);
    // The unshaded colour depends on the palette in use, so it is read before the mode starts and
    // serves as the reference.
    const QColor normal = heads->head(0)->palette().color(QPalette::Window);
    control->otoneTrackSelected(1);
    EXPECT_TRUE(control->otoneMode());
    EXPECT_FALSE(control->canChangeSpeed());
    EXPECT_NE(heads->head(0)->palette().color(QPalette::Window), normal);
    EXPECT_EQ(heads->head(1)->palette().color(QPalette::Window), normal);
    EXPECT_NE(heads->head(2)->palette().color(QPalette::Window), normal);
    // Binding another arrangement leaves the mode.
    bind(arrangementWith(3, 30));
    EXPECT_FALSE(control->otoneMode());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(heads->head(i)->palette().color(QPalette::Window), normal) << i;
}

TEST_F(ArrangerControl, MetersScaleTheEngineLevelsByPanAndGain)
{
    const ref_ptr<ArrangerDoc> arr = arrangementWith(2, 30);
    ASSERT_EQ(arr->Track(0)->setPan(-0.5f), 0);
    ASSERT_EQ(arr->Track(0)->setGain(2.0f), 0);
    bind(arr);
    // Only track 0 gets an entry, a level and a peak for both sides; track 1 is left out for the
    // silence check at the end.
    host.engine.levels[0] = {LevelInfo{0.25, 0.5, 0}, LevelInfo{0.25, 0.5, 0}};
    control->timer();
    VUMeterDisplay *meter = form->trackHeads->head(0)->meter();
    ASSERT_TRUE(meter);
    // The meter holds decibels, so the scaled linear value is converted before the comparison.
    EXPECT_NEAR(meter->level(0), linearToDb(0.5f), 1e-6) << "left x2.0";
    EXPECT_NEAR(meter->level(1), linearToDb(0.25f), 1e-6) << "right x1.0";
    EXPECT_NEAR(meter->peak(0), linearToDb(1.0f), 1e-6);
    EXPECT_NEAR(meter->peak(1), linearToDb(0.5f), 1e-6);
    // A track the engine has no level for shows silence.
    VUMeterDisplay *quiet = form->trackHeads->head(1)->meter();
    EXPECT_NEAR(quiet->level(0), linearToDb(0.0f), 1e-6);
}

TEST_F(ArrangerControl, APreparedTrackRecorderBlinksTheButtonEvery500ms)
{
    bind(arrangementWith(2, 30));
    Q2PixmapButton *button = form->trackRecButton;
    // The host's flag takes the place of elapsed time, so the test sets the blink moments itself
    // without waiting.
    host.due = true;
    control->timer();
    EXPECT_EQ(button->pixmapState(), 0) << "idle: no blinking";
    host.recorderState = 1;
    std::vector<int> states;
    // The button flips on a tick that is due and keeps its state on others. Starting from 0, the
    // four ticks give 1, still 1, 0 and 1.
    for (bool due : {true, false, true, true}) {
        host.due = due;
        control->timer();
        states.push_back(button->pixmapState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 1}));
    // A prepared recorder blocks speed changes even though nothing is being recorded yet.
    EXPECT_FALSE(control->canChangeSpeed());
}

TEST_F(ArrangerControl, PropertiesNeedOneSelectedClipAndForeignIdsAreNotTheArrangers)
{
    bind(arrangementWith(2, 30));
    ICommonControl &pane = *control;
    EXPECT_EQ(pane.editProperties(), rc::INVALID_ARGUMENT) << "no clip selected";
    // False says that the id was not handled here.
    EXPECT_FALSE(pane.keyAction(-12345));
    EXPECT_FALSE(pane.midiAction(-12345, 1.0f));
    EXPECT_TRUE(pane.canChangeSpeed());
}

TEST_F(ArrangerControl, DroppedClipsAreCopiedOntoTheViewOnlyWithAnArrangement)
{
    ref_ptr<ClipDoc> clip(new FadeClipDoc(kRate));
    clip->setTitle(QStringLiteral("Jingle"));
    EXPECT_EQ(control->addDropClip(clip), rc::NO_OBJECT);
    bind(arrangementWith(2, 30));
    EXPECT_EQ(control->addDropClip(clip), 0);
    // A null clip gives the same code as a missing arrangement, so the code alone does not tell
    // the two apart.
    EXPECT_EQ(control->addDropClip(nullptr), rc::NO_OBJECT);
    emit form->recButton->pressed();
    EXPECT_EQ(host.recordDialogs, 1);
}

TEST_F(ArrangerControl, TheViewsClipRequestsOpenACutterOrThePropertyWindow)
{
    bind(arrangementWith(2, 30));
    // This clip lies on no track; the requests are passed on with the clip they carry.
    ref_ptr<ClipDoc> clip(new FadeClipDoc(kRate));
    ArrangerEdit *view = control->tracks();
    ASSERT_NE(view, nullptr);
    // A double click opens the clip in a cutter; with "arrangerSyncLocator" the cutters'
    // locators follow the arranger's.
    struct Case {
        bool sync;
        size_t syncs;
    };
    for (const Case &c : {Case{false, 0}, Case{true, 1}}) {
        host.s.arrangerSyncLocator = c.sync;
        // The host collects its calls, so both lists are emptied before each round to count that
        // round alone.
        host.cutterSyncs.clear();
        host.clipWindows.clear();
        emit view->editClip(clip);
        ASSERT_EQ(host.clipWindows.size(), 1u);
        EXPECT_EQ(host.clipWindows[0].first, "cutter");
        EXPECT_EQ(host.clipWindows[0].second, clip);
        // Opening the cutter syncs the locators once when the setting is on and not at all when it
        // is off.
        EXPECT_EQ(host.cutterSyncs.size(), c.syncs);
    }
    // Shift double click: the property window, whose failure comes back; a click lets an
    // open window follow.
    host.clipWindows.clear();
    emit view->propertiesClip(clip);
    emit view->updatePropertiesClip(clip);
    ASSERT_EQ(host.clipWindows.size(), 2u);
    EXPECT_EQ(host.clipWindows[0].first, "properties");
    EXPECT_EQ(host.clipWindows[1].first, "follow");
    EXPECT_EQ(host.clipWindows[1].second, clip);
    // The window's result is handed through unchanged. It is checked by a direct call, because
    // emitting the signal gives the test no return value.
    host.propertiesResult = rc::NO_OBJECT;
    EXPECT_EQ(control->propertiesClip(clip), rc::NO_OBJECT);
    host.propertiesResult = 0;
    EXPECT_EQ(control->propertiesClip(clip), 0);
}

} // namespace
