// The arranger's transport over a real box form and arrangement, with a fake engine that
// records the calls the box's player makes: the ranges of the loop modes, playing faster,
// the way back to the play start, the speed slider and field, and the view following the
// play position.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "box/MTBoxBase.h"
#include "doc/clip/FadeClipDoc.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using arrfake::kTransportRate;

using ArrangerTransport = arrfake::ControlFixture;

// Each click on the loop button moves to the next mode, and the two ranges are checked for mode 4.
// The inner range is the selection itself, and the outer one adds innerOuterPlayTime seconds on
// either side. At 48000 samples a second the selection starts at 2880000 and is 480000 long. With
// 3 s around it, the outer range starts at 57 s (2736000) and lasts 16 s (768000).
TEST_F(ArrangerTransport, LoopModesHandTheEngineTheirRanges)
{
    host.s.innerOuterPlayTime = 3;
    control->selectionChanged(60 * kTransportRate, 10 * kTransportRate);
    form->loopButton->click(); // 3: the selection repeated
    form->loopButton->click(); // 4: skip over it
    ASSERT_EQ(control->loopMode(), 4);
    EXPECT_EQ(form->loopButton->pixmapState(), 1);
    control->startPlay();
    ASSERT_TRUE(control->playing());
    EXPECT_TRUE(called("setOuterRange 2736000 768000")) << host.engine.calls.join('|').toStdString();
    EXPECT_TRUE(called("setInnerRange 2880000 480000"));
    EXPECT_TRUE(called("setLoopMode 4"));
    // A new selection while playing moves both ranges.
    host.engine.calls.clear();
    // The whole call list is compared, so the order counts as well: inner range first, then outer,
    // and no new setLoopMode or start. The outer range again follows from the 3 s margin: 120 s -
    // 3 s = 5616000, and 5 s + 6 s = 528000.
    control->selectionChanged(120 * kTransportRate, 5 * kTransportRate);
    EXPECT_EQ(host.engine.calls,
              QStringList({"setInnerRange 5760000 240000", "setOuterRange 5616000 528000"}));
    // Mode 4 back to 0 while playing: the engine plays on without a loop.
    host.engine.calls.clear();
    form->loopButton->click();
    EXPECT_EQ(control->loopMode(), 0);
    EXPECT_EQ(host.engine.calls, QStringList({"setLoopMode 0"}));
}

TEST_F(ArrangerTransport, WithoutASelectionTheWholeArrangementPlaysOnce)
{
    // The click asks for a loop mode, but with nothing selected the settings handed to the player
    // still run from 0 to the document's length. The locator of 10 s goes to the engine
    // separately, as 480000.
    form->loopButton->click();
    control->setLocator(10 * kTransportRate);
    control->startPlay();
    ASSERT_EQ(player.plays.size(), 1u);
    const LoopSettings &l = player.plays[0];
    const LocatorDiff end = control->docLength();
    EXPECT_EQ(l, (LoopSettings{0, 0, end, 0, end}));
    EXPECT_TRUE(called("setLocator 480000"));

    // An armed track may record past the end.
    control->stopPlay(false);
    // With a track armed, the range is no longer bounded by the document's length but by the
    // largest locator position.
    arr->Track(1)->setRecord(true);
    control->startPlay();
    EXPECT_EQ(player.plays.back().rangeLength, MaximumLocatorPosition);
}

TEST_F(ArrangerTransport, PlayWhilePlayingPlaysFasterAndAFailedStartLeavesItStopped)
{
    control->startPlay();
    ASSERT_TRUE(control->playing());
    std::vector<int> modes;
    // Starting again while playing only steps the engine's speed index. Three calls give 2, 3 and
    // then 1, so the index wraps back to normal speed instead of running past 3.
    for (int i = 0; i < 3; ++i) {
        control->startPlay();
        modes.push_back(host.engine.speedIndex);
    }
    EXPECT_EQ(modes, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(player.plays.size(), 1u) << "playing faster starts nothing anew";
    control->stopPlay(false);
    EXPECT_FALSE(control->playing());

    // A start refused by the player must leave the control not playing and the play button in its
    // state 0, as if it had never been pressed.
    player.startResult = rc::ENGINE_NOT_RUNNING;
    control->startPlay();
    EXPECT_FALSE(control->playing());
    EXPECT_EQ(form->playButton->pixmapState(), 0);
}

TEST_F(ArrangerTransport, StopAndResetReturnToThePlayStartThenToZero)
{
    // The control remembers where playback began, here 5 s, apart from the moving locator. The
    // first reset after stopping goes back to that point, and a reset made while already there
    // goes to 0.
    control->setLocator(5 * kTransportRate);
    control->startPlay();
    player.position = 7 * kTransportRate;
    control->timer();
    EXPECT_EQ(control->locator(), 7 * kTransportRate);
    control->stopPlay(false);
    control->resetLocator();
    EXPECT_EQ(control->locator(), 5 * kTransportRate);
    control->resetLocator();
    EXPECT_EQ(control->locator(), 0);

    // The stop button while stopped goes back to where the last playback started.
    control->setLocator(20 * kTransportRate);
    // The remembered 5 s has outlived both resets and the move to 20 s, because only a new
    // playback replaces it.
    control->clickedStopButton();
    EXPECT_EQ(control->locator(), 5 * kTransportRate);
}

TEST_F(ArrangerTransport, TheLocatorFollowsPlaybackAndPlaybackEndsAtTheEnd)
{
    // With this setting on, timer() passes each followed position on to the cutters too, which the
    // host records in cutterSyncs.
    host.s.arrangerSyncLocator = true;
    control->startPlay();
    player.position = 3 * kTransportRate;
    control->timer();
    EXPECT_EQ(control->locator(), 3 * kTransportRate);
    EXPECT_EQ(host.cutterSyncs.back(), 3 * kTransportRate);
    // Reaching the document's length counts as the end, so the tick that reads this position stops
    // playback.
    player.position = control->docLength();
    control->timer();
    EXPECT_FALSE(control->playing());
    // The box stopped by itself (a clip preview took over): the arranger stops too.
    control->startPlay();
    host.engine.state = 2;
    control->timer();
    EXPECT_FALSE(control->playing());
}

TEST(ArrangerFollow, PageAndFixedHeadScrolling)
{
    // S is the start of the view, L its length and pos the play position. The expected value is
    // the view's new start, which equals S where no scrolling is due.
    struct Case {
        const char *name;
        bool fixedHead;
        int64_t S, L, pos, expected;
    };
    const int64_t D = 100000000;
    // Page mode waits until nine tenths of the view are passed, then puts the position a tenth in:
    // 950000 - 100000 = 850000. A position before the view lands an eighth in: 500000 - 125000 =
    // 375000. The fixed head holds it at three quarters: 760000 - 750000 = 10000, while 900000
    // moves the view by only 50000 and not the full 150000. Results stay between 0 and D - L.
    const Case cases[] = {
        {"page: inside", false, 0, 1000000, 850000, 0},
        {"page: past nine tenths", false, 0, 1000000, 950000, 850000},
        {"page: before the view", false, 1000000, 1000000, 500000, 375000},
        {"page: before the view near 0", false, 100000, 1000000, 50000, 0},
        {"fixed: before the mark", true, 0, 1000000, 700000, 0},
        {"fixed: just past the mark", true, 0, 1000000, 760000, 10000},
        {"fixed: far past the mark, one step", true, 0, 1000000, 900000, 50000},
        {"fixed: after the view", true, 0, 1000000, 2000000, 1125000},
        {"fixed: before the view", true, 500000, 1000000, 100000, 0},
        {"fixed: view shorter than two steps", true, 0, 8000, 100000, 94000},
        {"clamped to the end", false, 0, 1000000, D - 10, D - 1000000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(arrangerFollowStart(k.S, k.L, D, k.pos, k.fixedHead, kTransportRate), k.expected);
    }
}

TEST_F(ArrangerTransport, SpeedSliderAndFieldSetTheFasterSpeed)
{
    struct Case {
        int slider;
        float factor;
    };
    // The upper half of the slider adds 1/5000 per unit, so 2500 gives 1.5 and 5000 gives 2.0,
    // while the lower end at -5000 gives 0.5.
    for (const Case &k : {Case{-5000, 0.5f}, Case{2500, 1.5f}, Case{5000, 2.0f}}) {
        SCOPED_TRACE(k.slider);
        // Each round starts from normal speed again, otherwise the switch to index 2 would only be
        // tested once.
        host.engine.speedIndex = 1;
        control->speedChanged(k.slider);
        EXPECT_EQ(host.engine.speedIndex, 2) << "normal speed switches to the first faster one";
        EXPECT_FLOAT_EQ(host.engine.speeds[2], k.factor);
        EXPECT_EQ(form->speedSlider->value(), k.slider);
        EXPECT_EQ(form->speedmode->text(), ">>");
    }
    struct Text {
        const char *text;
        float factor;
        const char *shown;
        bool yellow;
    };
    // The rows run in order and build on each other: "abc" is ignored, so the 1.25 of the row
    // before stays. "1000" is limited to 4.0, and a comma works as the decimal point. "99.99" is
    // stored as 0.9999 but shown rounded to 100, and then the field is not yellow.
    for (const Text &k : {Text{"125", 1.25f, "125", true}, Text{"abc", 1.25f, "125", true},
                          Text{"1000", 4.0f, "400", true}, Text{"97.5", 0.975f, "97.5", true},
                          Text{"99.99", 0.9999f, "100", false}, Text{"95,5", 0.955f, "95.5", true}}) {
        SCOPED_TRACE(k.text);
        form->speedEdit->setText(k.text); // as typed; ignored text must not stay
        control->speedTextChanged(k.text);
        EXPECT_FLOAT_EQ(host.engine.speeds[2], k.factor);
        EXPECT_EQ(form->speedEdit->text(), k.shown);
        EXPECT_EQ(form->speedEdit->palette().color(QPalette::Base) == QColor(Qt::yellow), k.yellow);
    }
    // Stepping up stops at 2.0, although the text field accepts factors up to 4.0.
    host.engine.speeds[2] = 1.95f;
    control->increaseSpeed();
    EXPECT_FLOAT_EQ(host.engine.speeds[2], 2.0f);
    control->increaseSpeed();
    EXPECT_FLOAT_EQ(host.engine.speeds[2], 2.0f);
}

TEST_F(ArrangerTransport, InOToneModeOnlyTheFactorOfTheFasterSpeedIsStored)
{
    // With an O-tone track set, moving the slider stores 1.5 for entry 2 but leaves the engine at
    // index 1, and the speed controls are disabled.
    form->tracks->setOtoneTrack(0);
    host.engine.speedIndex = 1;
    control->speedChanged(2500);
    EXPECT_EQ(host.engine.speedIndex, 1);
    EXPECT_FLOAT_EQ(host.engine.speeds[2], 1.5f);
    EXPECT_FALSE(form->speedFrame->isEnabled());
    // -1 means no O-tone track. The frame is checked only after updateSpeedControls(), which takes
    // over the changed state.
    form->tracks->setOtoneTrack(-1);
    control->updateSpeedControls();
    EXPECT_TRUE(form->speedFrame->isEnabled());
}

} // namespace
