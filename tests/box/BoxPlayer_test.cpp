// The box as the editor's player, over an engine that records its calls: the order of the
// engine requests, the effect modes, the play position at stop, the speed modes, the
// preview giving way, nothing started without an arrangement or a stopped engine, and every
// failing engine call returned and logged with the play state unchanged.

#include "BoxFixture.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/clip/FadeClipDoc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BoxPlayer = BoxFixture;

// The five calls that end a play request, in order. The order test appends them to each case's own
// calls and the failure test arms them one after another, so a call added to the start of playback
// belongs here too.
QStringList startCalls()
{
    return {QStringLiteral("setOuterRange"), QStringLiteral("setInnerRange"), QStringLiteral("setLoopMode"),
            QStringLiteral("setLocator"), QStringLiteral("start")};
}

// Each case writes the engine's state, clip and arrangement straight into the recorder, asks for
// playback and compares the whole call list, so a missing call, an extra one and a swapped pair
// all fail.
TEST_F(BoxPlayer, EngineRequestsComeInTheirOrder)
{
    const ref_ptr<ArrangerDoc> arr = bindTracks();
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    ref_ptr<ClipDoc> other(new FadeClipDoc(4800));
    struct Case {
        const char *what;
        int engineState;           // before the request
        bool engineHasClip;        // another clip is set
        bool engineHasArrangement; // the arrangement is set
        bool playClip;
        QStringList before; // the calls before the common start
    };
    // A slot of the engine is set just where it differs from what is to play. With the arrangement
    // in place and no clip, setClip and setArrangement are both absent and stop leads; a clip over
    // the arrangement changes both slots; a clip replacing another leaves the empty arrangement
    // slot alone.
    const Case cases[] = {
        {"arrangement from a stopped engine with a clip", 2, true, false, false,
         {QStringLiteral("setClip"), QStringLiteral("setArrangement")}},
        {"arrangement already set, engine playing", 1, false, true, false, {QStringLiteral("stop")}},
        {"clip over the arrangement", 2, false, true, true, {QStringLiteral("setClip"), QStringLiteral("setArrangement")}},
        {"clip from a playing engine", 1, true, false, true, {QStringLiteral("stop"), QStringLiteral("setClip")}},
    };
    for (const Case &c : cases) {
        BoxRecordingEngine &e = host.engines[0];
        e.state = c.engineState;
        e.clip = c.engineHasClip ? other : nullptr;
        e.arrangement = c.engineHasArrangement ? arr : nullptr;
        e.calls.clear();
        // The first value is the loop mode read back below as 3; the 150 passed beside the
        // settings must arrive as the locator.
        LoopSettings loop{3, 100, 200, 50, 1000};
        const int r = c.playClip ? control->playClip(clip, 150, loop) : control->playArranger(150, loop);
        EXPECT_EQ(r, 0) << c.what;
        EXPECT_EQ(e.calls, c.before + startCalls()) << c.what << ": " << qPrintable(e.calls.join(QLatin1Char(' ')));
        EXPECT_EQ(control->playState(), 1) << c.what;
        EXPECT_EQ(e.locator, 150) << c.what;
        EXPECT_EQ(control->LoopMode(), 3) << c.what;
        const PlayingDoc playing = control->playingDoc();
        EXPECT_EQ(playing.clip.get(), c.playClip ? clip.get() : nullptr) << c.what;
        EXPECT_EQ(playing.arrangement.get(), c.playClip ? nullptr : arr.get()) << c.what;
        // Ends the case: a request made while the box still counts as playing stops the engine
        // without starting it, and the next case would miss its start call.
        EXPECT_EQ(control->stop(false), 0) << c.what;
        EXPECT_TRUE(control->playingDoc().empty()) << c.what;
    }
}

TEST_F(BoxPlayer, EffectModesFollowWhatPlays)
{
    bindTracks();
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    struct Case {
        const char *what;
        int cutter; // -1: the arrangement
        bool announce;
        int mode;
    };
    // The cutter that never announced itself plays through the second cutter's stack.
    const Case cases[] = {{"arrangement", -1, false, 1},
                          {"first cutter", 0, true, 2},
                          {"second cutter", 1, true, 3},
                          {"first cutter again", 0, true, 2}};
    // Mode 1 stands for the arrangement, and a cutter's mode is its index plus 2, so cutter 1
    // gives 3. Stopping asks for mode 0, hence exactly two entries per case, for example 3 then 0.
    for (const Case &c : cases) {
        host.fxModes.clear();
        LoopSettings loop;
        if (c.cutter >= 0) {
            if (c.announce)
                control->setPlaybackCutter(c.cutter);
            ASSERT_EQ(control->playClip(clip, 0, loop), 0) << c.what;
        } else {
            ASSERT_EQ(control->playArranger(0, loop), 0) << c.what;
        }
        ASSERT_EQ(control->stop(false), 0);
        EXPECT_EQ(host.fxModes, (QList<int>{c.mode, 0})) << c.what;
    }
}

TEST_F(BoxPlayer, AClipWithoutAnAnnouncedCutterUsesTheSecondCuttersStack)
{
    bindTracks();
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    host.stacks[1] = ref_ptr<FXStackDoc>(new FXStackDoc(3));
    host.stacks[2] = ref_ptr<FXStackDoc>(new FXStackDoc(3));
    LoopSettings loop;
    ASSERT_EQ(control->playClip(clip, 0, loop), 0);
    // value(0) yields 0 on an empty list, so a mode that was not requested fails here instead of
    // reading past the end.
    EXPECT_EQ(host.fxModes.value(0), 3);
    EXPECT_EQ(control->playbackCutter(), -1);
}

TEST_F(BoxPlayer, StopClearsThePositionOnlyWhenIdle)
{
    bindTracks();
    BoxRecordingEngine &e = host.engines[0];
    e.heard = 4800;
    LoopSettings loop;
    ASSERT_EQ(control->playArranger(0, loop), 0);
    // The engine's position reaches the box on this tick, so playPosition reads 4800 from here on.
    control->timer();
    EXPECT_EQ(control->playPosition(), 4800);
    e.calls.clear();
    ASSERT_EQ(control->stop(false), 0);
    EXPECT_EQ(control->playPosition(), 4800) << "a stop while playing keeps the heard position";
    EXPECT_EQ(e.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("stopRecord"),
                                    QStringLiteral("setMonitorInput")}));
    ASSERT_EQ(control->stop(false), 0);
    EXPECT_EQ(control->playPosition(), 0) << "a stop while stopped clears it";
}

TEST_F(BoxPlayer, SpeedModesWrapAndModesBelowOneAreRefused)
{
    struct Case {
        int asked;
        int result;
        int mode;
    };
    // Three modes in a ring: asked 4 gives (4 - 1) % 3 + 1 = 1, and 5 gives 2. The rows build on
    // one another: 1 is set just before the refused values, which must leave that 1 in the box and
    // in the engine.
    const Case cases[] = {{2, 0, 2}, {3, 0, 3}, {4, 0, 1}, {5, 0, 2}, {1, 0, 1}, {0, rc::INVALID_ARGUMENT, 1},
                          {-2, rc::INVALID_ARGUMENT, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(control->setSpeedMode(c.asked), c.result) << c.asked;
        EXPECT_EQ(control->speedMode(), c.mode) << c.asked;
        EXPECT_EQ(host.engines[0].speedIndex, c.mode) << c.asked;
    }
    // A refusing engine leaves the box's mode as asked.
    host.engines[0].failures[QStringLiteral("setSpeedIndex")] = -991;
    // The engine's -991 is not passed on, and 3 differs from the 1 the table left, so the change
    // is visible.
    EXPECT_EQ(control->setSpeedMode(3), 0);
    EXPECT_EQ(control->speedMode(), 3);
}

TEST_F(BoxPlayer, PlayWhilePlayingLeavesTheEngineStoppedUntilStop)
{
    bindTracks();
    ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
    LoopSettings loop;
    ASSERT_EQ(control->playArranger(0, loop), 0);
    BoxRecordingEngine &e = host.engines[0];
    e.calls.clear();
    // A switch while playing answers 0 and keeps the box's play state at 1, yet the engine ends
    // stopped. The caller has to stop and ask again, which then brings the engine to state 1.
    EXPECT_EQ(control->playClip(clip, 0, loop), 0);
    EXPECT_EQ(e.state, 2) << "the engine was stopped for the switch";
    EXPECT_FALSE(e.calls.contains(QStringLiteral("start")));
    EXPECT_EQ(control->playState(), 1);
    ASSERT_EQ(control->stop(false), 0);
    EXPECT_EQ(control->playClip(clip, 0, loop), 0);
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(control->playState(), 1);
}

TEST_F(BoxPlayer, NothingStartsWithoutTracksOrWithAnEngineThatWillNotStop)
{
    LoopSettings loop;
    // No arrangement at all, then one without tracks.
    for (int tracks : {-1, 0}) {
        // The first pass, -1, gives the box no document; the second binds one with zero tracks.
        if (tracks == 0)
            control->setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(0)));
        host.engines[0].calls.clear();
        EXPECT_EQ(control->playArranger(0, loop), rc::NO_OBJECT) << tracks;
        EXPECT_EQ(control->playClip(ref_ptr<ClipDoc>(new FadeClipDoc(100)), 0, loop), rc::NO_OBJECT) << tracks;
        EXPECT_EQ(control->playState(), 0);
        EXPECT_FALSE(host.engines[0].calls.contains(QStringLiteral("start")));
    }
    bindTracks();
    // With the state at 1 the request has to stop the engine first; stuck keeps that stop from
    // taking effect, and the request gives up before start.
    host.engines[0].state = 1;
    host.engines[0].stuck = true;
    EXPECT_EQ(control->playArranger(0, loop), rc::ENGINE_NOT_RUNNING);
    EXPECT_EQ(control->playState(), 0);
    EXPECT_FALSE(host.engines[0].calls.contains(QStringLiteral("start")));
}

TEST_F(BoxPlayer, EveryFailingEngineCallIsReturnedAndLoggedWithTheStateUnchanged)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("box.log"));
    // The log path is set outside the fixture, so the old one is kept and put back before the file
    // is read.
    const QString previousLog = logPath();
    setLogPath(logFile);
    bindTracks();
    for (const QString &failing : startCalls()) {
        BoxRecordingEngine &e = host.engines[0];
        e.failures.clear();
        e.failures[failing] = -991;
        e.calls.clear();
        LoopSettings loop;
        EXPECT_EQ(control->playArranger(0, loop), -991) << qPrintable(failing);
        EXPECT_EQ(control->playState(), 0) << qPrintable(failing);
        // The engine notes a call even when it fails it, so the armed call is the last entry when
        // the box gives up at once.
        EXPECT_EQ(e.calls.last(), failing) << "nothing after the failing call";
    }
    struct StopCase {
        const char *failing;
        int code;
    };
    // ENGINE_NOT_RUNNING is the -948 looked for in the log below.
    for (const StopCase &c : {StopCase{"stop", rc::ENGINE_NOT_RUNNING}, StopCase{"stopRecord", -991},
                              StopCase{"setMonitorInput", -991}}) {
        BoxRecordingEngine &e = host.engines[0];
        e.failures.clear();
        LoopSettings loop;
        ASSERT_EQ(control->playArranger(0, loop), 0);
        // Armed after the play request, which has to succeed so that there is something to stop.
        e.failures[QLatin1String(c.failing)] = c.code;
        host.fxModes.clear();
        EXPECT_EQ(control->stop(false), c.code) << c.failing;
        EXPECT_EQ(control->playState(), 1) << c.failing;
        // A failed stop must not switch the effects off, so no mode request is made at all.
        EXPECT_TRUE(host.fxModes.isEmpty()) << c.failing;
        e.failures.clear();
        // The failure is lifted and the state forced back to playing, so that this stop succeeds
        // and the next case starts from an idle box.
        e.state = 1;
        ASSERT_EQ(control->stop(false), 0);
    }
    setLogPath(previousLog);
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("MTBoxControl::_play(): engine->start() fails with rc=-991"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("MTBoxControl::stop(): engine->stop() fails with rc=-948"))) << qPrintable(text);
}

TEST_F(BoxPlayer, StartStopGivesWayToThePreviewFirst)
{
    ASSERT_TRUE(active);
    bindTracks();
    focusCutter(1);
    CutterStandIn *pane = standIn(1);
    ASSERT_TRUE(pane);
    struct Case {
        const char *what;
        bool preview;
        bool playing;
        QStringList paneCalls;
        int previewStops;
    };
    // A running preview turns the request into a stop: with nothing else playing, the pane gets no
    // startPlay. Just the idle row starts something.
    const Case cases[] = {
        {"preview only: only the preview stops", true, false, {}, 1},
        {"preview and playback: both stop", true, true, {QStringLiteral("stopPlay")}, 1},
        {"playback only", false, true, {QStringLiteral("stopPlay")}, 0},
        {"idle", false, false, {QStringLiteral("startPlay")}, 0},
    };
    for (const Case &c : cases) {
        host.engines[0].failures.clear();
        if (c.playing) {
            LoopSettings loop;
            ASSERT_EQ(control->playArranger(0, loop), 0) << c.what;
        }
        host.engines[1].state = c.preview ? 1 : 2;
        host.previewStops = 0;
        pane->calls.clear();
        control->startStop();
        EXPECT_EQ(pane->calls, c.paneCalls) << c.what;
        EXPECT_EQ(host.previewStops, c.previewStops) << c.what;
        EXPECT_EQ(host.engines[1].state, 2) << c.what;
        // The stand-in's stopPlay does not reach the player; the box stops for it.
        ASSERT_EQ(control->stop(false), 0);
    }
}

TEST_F(BoxPlayer, StartingPlaybackStopsThePreviewButNeverTouchesEngineOne)
{
    bindTracks();
    // Engine 1 is the preview's, and state 1 makes it count as running. The box asks the preview's
    // owner to stop it, counted in previewStops, so the owner learns of it.
    host.engines[1].state = 1;
    LoopSettings loop;
    ASSERT_EQ(control->playArranger(0, loop), 0);
    EXPECT_EQ(host.previewStops, 1);
    EXPECT_TRUE(host.engines[1].calls.isEmpty()) << "the preview is stopped through its owner";
}

} // namespace
