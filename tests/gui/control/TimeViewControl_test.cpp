// The time view control with a fake player: the view presets, the selection rules,
// locator requests while playing, the end of playback, following the play position and
// the play requests it makes.

#include "FakePlayer.h"

#include "basic/Globals.h"
#include "gui/control/TimeViewControl.h"
#include "gui/view/TimeViewBase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using guitest::FakePlayer;

// A view that can be made without a document: the test sets its length, and painting, mouse input
// and the timed action do nothing. The tests read the result of a control call from this view's
// getters.
class ProbeView : public TimeViewBase {
public:
    LocatorDiff docLength() const override { return docLen; }
    void TimedAction() override {}
    LocatorDiff docLen = 0;

protected:
    void paintView(QPainter &) override {}
    void mousePress(QMouseEvent *) override {}
    void mouseRelease(QMouseEvent *) override {}
    void mouseMove(QMouseEvent *) override {}
};

// Answers the settings the control asks its owner for from public fields, so a test can change one
// between two calls. The lead times are in seconds and become samples at the configured rate.
class ProbeControl : public TimeViewControl {
public:
    LocatorDiff docLength() const override { return docLen; }
    bool followPlayback() override { return follow; }
    bool fixedHeadScrolling() override { return fixedHead; }
    double leadInSeconds() override { return leadIn; }
    double leadOutSeconds() override { return leadOut; }
    // Passes the request to the fake, which records start and settings before anything else. The
    // clip is null because the fake ignores it, and the answer is 0 whatever the player returned.
    int playClip(LocatorPos start, LoopSettings &settings) override
    {
        player()->playClip(nullptr, start, settings);
        return 0;
    }
    LocatorDiff docLen = 0;
    bool follow = true;
    bool fixedHead = true;
    double leadIn = 1.0;
    double leadOut = 2.0;
};

// A control answering its view, as the owner wires them.
struct Wired {
    explicit Wired(LocatorDiff doc)
    {
        // The rate is global, so each fixture sets it again instead of relying on what ran before.
        // The expected sample counts depend on it: 5 seconds are 240000 samples.
        Globals::AudioConfig().setSampleRate(48000);
        // View and control each override docLength(), so both must be given the same length or
        // they would clip against different ends.
        view.docLen = control.docLen = doc;
        control.setTimeView(&view);
        control.setPlayer(&player);
        QObject::connect(&control, &TimeViewControl::XViewChanged, &view, &TimeViewBase::setView);
        QObject::connect(&control, &TimeViewControl::LocatorChanged, &view, &TimeViewBase::setLocator);
        QObject::connect(&control, &TimeViewControl::SelectionChanged, &view, &TimeViewBase::setSelection);
        QObject::connect(&control, &TimeViewControl::StopLocatorChanged, &view, &TimeViewBase::setStopLocator);
        QObject::connect(&control, &TimeViewControl::EditLocatorChanged, &view, &TimeViewBase::setEditLocator);
    }
    ProbeView view;
    ProbeControl control;
    FakePlayer player;
};

// 300 seconds would be 14400000 samples, but the document has 60 * 48000 = 2880000, so the view
// becomes the whole document from 0. The narrow view set first makes sure that both values have to
// change.
TEST(TimeViewControl, SecondsPresetLongerThanTheDocumentShowsTheWholeDocument)
{
    Wired w(60 * 48000);
    w.control.setXView(100, 1000);
    w.control.setXView300Seconds();
    EXPECT_EQ(w.view.viewStart(), 0);
    EXPECT_EQ(w.view.viewLength(), 2880000);
}

// The first view is 0 to 960000 with its middle at 480000, and the locator at 2000000 lies outside
// it. Half of the new 240000 samples goes before the middle, which gives 360000. That view ends at
// 600000, so the locator at 500000 is then inside and takes over as the centre.
TEST(TimeViewControl, SecondsPresetCentresOnTheOldMiddleWhenTheLocatorIsOutside)
{
    Wired w(600 * 48000);
    w.control.setXView(0, 20 * 48000);
    w.control.setLocator(2000000);
    w.control.setXView5Seconds();
    EXPECT_EQ(w.view.viewStart(), 480000 - 120000);
    EXPECT_EQ(w.view.viewLength(), 240000);
    // With the locator inside, on the locator.
    w.control.setLocator(500000);
    w.control.setXView5Seconds();
    EXPECT_EQ(w.view.viewStart(), 500000 - 120000);
}

TEST(TimeViewControl, ViewOfASelectionOfTenSamplesOrLessIsRefused)
{
    Wired w(10000);
    w.control.setXView(0, 10000);
    // Created after the first setXView, so that call's signal is not counted.
    QSignalSpy spy(&w.control, &TimeViewControl::XViewChanged);
    w.control.setSelection(100, 10);
    w.control.setXViewSelection();
    EXPECT_EQ(spy.count(), 0);
    w.control.setSelection(100, 11);
    w.control.setXViewSelection();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(w.view.viewStart(), 100);
    EXPECT_EQ(w.view.viewLength(), 11);
}

TEST(TimeViewControl, SelectionIsKeptInsideTheDocument)
{
    struct Case {
        LocatorPos start;
        LocatorDiff length;
        LocatorPos wantStart;
        LocatorDiff wantLength;
    };
    // A negative start or length clears the selection to -1, -1. An end past the document is cut,
    // 900 + 500 to a length of 100, and a start past it moves to 1000 with nothing selected. In
    // the last case start + length does not fit in 32 bits, so the length has to be limited
    // without relying on such a sum.
    const Case cases[] = {
        {-5, 100, -1, -1}, {5, -1, -1, -1}, {900, 500, 900, 100}, {1200, 10, 1000, 0},
        {0, 1000, 0, 1000}, {999, INT32_MAX, 999, 1},
    };
    for (const Case &c : cases) {
        Wired w(1000);
        w.control.doSetSelection(c.start, c.length);
        EXPECT_EQ(w.view.selStart(), c.wantStart) << c.start << "+" << c.length;
        EXPECT_EQ(w.view.selLength(), c.wantLength) << c.start << "+" << c.length;
    }
}

// Setting one edge keeps the other as long as the order holds: with 1000 to 1500 selected, an end
// at 1200 leaves 200 samples, and a start at 1100 then leaves 100. When the locator lies beyond
// the opposite edge, the selection collapses to length 0 at the locator.
TEST(TimeViewControl, SelectionStartAndEndFromTheLocator)
{
    Wired w(10000);
    w.control.setSelection(1000, 500);
    w.control.setLocator(800);
    w.control.setSelectionEnd();
    EXPECT_EQ(w.view.selStart(), 800);
    EXPECT_EQ(w.view.selLength(), 0) << "end before the start";
    w.control.setSelection(1000, 500);
    w.control.setLocator(1200);
    w.control.setSelectionEnd();
    EXPECT_EQ(w.view.selLength(), 200);
    w.control.setLocator(1100);
    w.control.setSelectionStart();
    EXPECT_EQ(w.view.selStart(), 1100);
    EXPECT_EQ(w.view.selLength(), 100);
    w.control.setLocator(1300);
    w.control.setSelectionStart();
    EXPECT_EQ(w.view.selStart(), 1300);
    EXPECT_EQ(w.view.selLength(), 0) << "start after the end";
}

TEST(TimeViewControl, LocatorRequestsWhilePlayingMarkWhereToStop)
{
    Wired w(100000);
    w.control.setLocator(100);
    w.control.play();
    // Both spies start after play(), so they count what the later requests cause and not the
    // initial locator.
    QSignalSpy locators(&w.control, &TimeViewControl::LocatorChanged);
    QSignalSpy stops(&w.control, &TimeViewControl::StopLocatorChanged);
    w.control.setLocator(5000);
    EXPECT_EQ(locators.count(), 0);
    ASSERT_EQ(stops.count(), 1);
    EXPECT_EQ(stops.at(0).at(0).toInt(), 5000);
    EXPECT_EQ(w.view.locator(), 100) << "the play position is not moved";
    EXPECT_EQ(w.view.stopLocator(), 5000);

    // Finishing the locator move ends playback with a stop(false), puts the locator at 7000 and
    // takes the stop mark back to -1.
    w.control.setLocatorFinished(7000);
    ASSERT_EQ(w.player.stops.size(), 1u);
    EXPECT_FALSE(w.player.stops[0]);
    EXPECT_FALSE(w.control.playing());
    EXPECT_EQ(w.view.locator(), 7000);
    EXPECT_EQ(w.view.stopLocator(), -1);
}

// Nothing here connects stopplaying to the player, so its state stays 1 and the second tick asks
// again. The locator is held at 100000 although the position is 500 samples further. Once the
// state is 0, one more tick emits and clears playing(); the tick after that is silent.
TEST(TimeViewControl, PlayPositionPastTheEndStopsOnEveryTickUntilThePlayerStops)
{
    Wired w(100000);
    w.control.play();
    w.player.position = 100500;
    QSignalSpy stops(&w.control, &TimeViewControl::stopplaying);
    w.control.timer();
    w.control.timer();
    ASSERT_EQ(stops.count(), 2);
    EXPECT_TRUE(stops.at(0).at(0).toBool());
    EXPECT_EQ(w.view.locator(), 100000);
    w.player.state = 0;
    w.control.timer();
    EXPECT_EQ(stops.count(), 3);
    EXPECT_FALSE(w.control.playing()) << "the player was seen to stop";
    w.control.timer();
    EXPECT_EQ(stops.count(), 3);
}

TEST(TimeViewControl, FollowingThePlayPosition)
{
    struct Case {
        bool fixedHead;
        LocatorPos p, S;
        LocatorDiff L;
        LocatorPos want;
    };
    // At 48000 Hz the fixed head moves by at most max(4800, L/20) per tick and settles at
    // three quarters of the view; paging jumps when the position passes nine tenths.
    const Case cases[] = {
        {true, 10000, 0, 96000, 0},          // before the head: the view stays
        {true, 74000, 0, 96000, 2000},       // just past it: the head is put at 3/4
        {true, 80000, 0, 96000, 4800},       // far past it: one step
        {true, 5000, 10000, 96000, 0},       // before the view: p - L/8, not below 0
        {true, 200000, 0, 96000, 116000},    // after the view: p - 7L/8
        {true, 10000, 0, 5000, 6250},        // a view shorter than two steps: p - 3L/4
        {true, 999000, 800000, 96000, 904000}, // bounded by the document's end
        {false, 50000, 0, 100000, 0},
        {false, 95000, 0, 100000, 85000},
        {false, 10000, 50000, 100000, 0},
        {false, 150000, 200000, 100000, 137500},
    };
    for (const Case &c : cases) {
        Wired w(1000000);
        w.control.fixedHead = c.fixedHead;
        EXPECT_EQ(w.control.followStart(c.p, c.S, c.L), c.want)
            << (c.fixedHead ? "fixed head" : "paging") << " p " << c.p << " S " << c.S << " L " << c.L;
    }
}

// Position 80000 is 8000 past the head of a 96000 view, so a tick that follows moves by the 4800
// limit. With the scroll bar in use the same tick must leave the view alone, or it would pull
// against the user.
TEST(TimeViewControl, TimerMovesTheViewOnlyWhileFollowingAndNotScrolling)
{
    Wired w(1000000);
    w.control.setXView(0, 96000);
    w.control.play();
    w.player.position = 80000;
    w.control.ScrollBarModeChanged(true);
    w.control.timer();
    EXPECT_EQ(w.view.viewStart(), 0);
    w.control.ScrollBarModeChanged(false);
    w.control.timer();
    EXPECT_EQ(w.view.viewStart(), 4800);
    EXPECT_EQ(w.view.locator(), 80000);
}

// Six requests in a row, each stopped before the next is set up. playLoop without a selection
// loops from the locator to the end, and playNotSelection without one falls back to a plain play.
TEST(TimeViewControl, PlayRequestsCarryTheirLoopSettings)
{
    Wired w(1000000);
    w.control.setLocator(300);
    w.control.play();
    w.control.stop(false);
    w.control.setSelection(100000, 50000);
    w.control.playLoop();
    w.control.stop(false);
    w.control.setSelection(-1, -1);
    w.control.playLoop();
    w.control.stop(false);
    w.control.setSelection(100000, 50000);
    w.control.playNotSelection();
    w.control.stop(false);
    w.control.setSelection(10000, 5000);
    // 100 seconds are 4800000 samples, far past the end of the document, while the one second of
    // lead-in already reaches below 0 from 10000.
    w.control.leadOut = 100.0;
    w.control.playNotSelection();
    w.control.stop(false);
    w.control.setSelection(-1, -1);
    w.control.playNotSelection();

    const LoopSettings want[] = {
        {0, 0, 1000000, 0, 1000000},
        {3, 100000, 50000, 0, 1000000},
        {3, 300, 1000000 - 300, 0, 1000000},
        // One second of lead-in, two of lead-out at 48000 Hz.
        {4, 100000, 50000, 100000 - 48000, 50000 + 48000 + 96000},
        // Lead-in before 0 and lead-out past the end are cut at the document.
        {4, 10000, 5000, 0, 1000000},
        {0, 0, 1000000, 0, 1000000},
    };
    // Must be an ASSERT, because the loop below indexes plays by the size of want.
    ASSERT_EQ(w.player.plays.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(w.player.plays[i].settings, want[i]) << "request " << i;
        EXPECT_EQ(w.player.plays[i].start, 300) << "from the locator";
    }
    // The fake starts at speed 2, so a 1 shows that the control set the speed itself.
    EXPECT_EQ(w.player.speed, 1) << "normal speed";
    EXPECT_EQ(w.control.playEnd(), 1000000);
}

// Zooming out near the end has to keep the view in the document: once its length is the full
// 100000 samples, 0 is the one start that fits, although the edit locator is at 90000.
TEST(TimeViewControl, ZoomsAroundTheEditLocatorStayInTheDocument)
{
    Wired w(100000);
    w.control.setXView(0, 15);
    w.control.zoomIn();
    EXPECT_EQ(w.view.viewLength(), 10);
    w.control.setXView(0, 60000);
    w.control.setEditLocator(90000);
    w.control.zoomOut();
    EXPECT_EQ(w.view.viewLength(), 100000);
    EXPECT_EQ(w.view.viewStart(), 0);
}

// A locator exactly on the left edge counts as outside. Half of the 2000 samples goes before it,
// so the view starts at 1000 - 1000 = 0.
TEST(TimeViewControl, LocatorAtTheViewStartRecentresTheView)
{
    Wired w(100000);
    w.control.setXView(1000, 2000);
    w.control.setXViewLocator(1000, 2000);
    EXPECT_EQ(w.view.viewStart(), 0);
    EXPECT_EQ(w.view.locator(), 1000);
    w.control.setXView(10000, 2000);
    w.control.setXViewLocator(11000, 2000);
    EXPECT_EQ(w.view.viewStart(), 10000) << "inside: the view stays";
}

} // namespace
