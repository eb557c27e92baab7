// Where the player keeps going although something failed or changed under it: fills that
// fail, streams that run short, tracks added while playing, a second engine starting and
// stopping beside the first, a failing stream in the log, the status word without a
// stream and after a configuration that failed, and the device's input buffer.

#include "FailingStreams.h"
#include "PlayerFixture.h"

#include "basic/log.h"
#include "engine/device/EngineState.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace playertest;

namespace {

class PlayerMends : public PlayerFixture {};

// The null device, which refuses to open a stream while told to (its server is gone).
class OpenRefusingDevice : public NullStreamDevice {
public:
    int open(const Params &params, Callback callback, void *user) override
    {
        return refuse ? refuse : NullStreamDevice::open(params, callback, user);
    }
    int refuse = 0;
};

} // namespace

TEST_F(PlayerMends, StartTimesOutWhilePassesFail)
{
    // Given async passes that keep failing (every track read fails),
    FailSwitch sw;
    open(512, 2, 2, 1, failingPlayers(&sw));
    const QString file = rampFile("r.wav", 20000);
    player->setArrangement(arrangementOf(file, 1));
    sw.failing = true;
    ASSERT_EQ(player->setOuterRange(0, 20000), 0);
    // when the player starts, although passes run and end all the time,
    QElapsedTimer t;
    t.start();
    const int rc = player->start();
    // then it waits about a second for a good one and gives up: -951, still stopped.
    EXPECT_EQ(rc, -951);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(player->State(), EngineState::Stopped);
    sw.failing = false;
    EXPECT_EQ(player->start(), 0);
}

TEST_F(PlayerMends, AnUnderrunLeavesTheOtherStreamsAndTheLocatorInStep)
{
    // Two tracks of the same ramp, one panned left, one right; the right one's fills fail
    // for a while, so its ring runs short.
    FailSwitch sw;
    sw.track = 1;
    open(512, 2, 2, 1, failingPlayers(&sw));
    const QString file = rampFile("r.wav", 30000);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 2);
    arr->Track(0)->setPan(-1.0f);
    arr->Track(1)->setPan(1.0f);
    player->setArrangement(arr);
    play(player, 30000);
    pumpMany(3);
    sw.failing = true;
    const Block during = pumpMany(24); // more than the 8192-frame ring holds
    sw.failing = false;
    pumpMany(2);
    const LocatorPos at = player->locator();
    const Block after = pump();
    // The locator went on with every block, and both streams play the same position again.
    EXPECT_EQ(player->locator(), at + 512);
    EXPECT_EQ(player->locator(), (3 + 24 + 2 + 1) * 512);
    for (int i = 0; i < 512; i += 31) {
        EXPECT_EQ(after[0][std::size_t(i)], ramp(at + i)) << i;
        EXPECT_EQ(after[1][std::size_t(i)], ramp(at + i)) << i;
    }
    // The short stream was heard as silence meanwhile, the other one went on.
    bool silent = false;
    for (std::size_t i = 0; i < during[1].size(); i += 512)
        silent = silent || (during[1][i + 100] == 0.0f && during[0][i + 100] != 0.0f);
    EXPECT_TRUE(silent);
    EXPECT_TRUE(base->Status() & EngineStatus::StreamShortfall);
}

TEST_F(PlayerMends, ATrackAddedWhilePlayingIsHeardFromTheLocator)
{
    const QString file = rampFile("r.wav", 30000);
    open(512);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 1);
    arr->Track(0)->setPan(-1.0f);
    player->setArrangement(arr);
    play(player, 30000);
    pumpMany(5);
    ref_ptr<TrackDoc> added(new TrackDoc);
    ASSERT_EQ(added->_addClip(clipOf(file), 0), 0);
    added->setPan(1.0f);
    ASSERT_EQ(arr->_addTrack(added, 1), 0);
    ASSERT_EQ(player->trackCount(), 2);
    const LocatorPos at = player->locator();
    const Block b = pump();
    for (int i = 0; i < 512; i += 37) {
        EXPECT_EQ(b[0][std::size_t(i)], ramp(at + i)) << i;
        EXPECT_EQ(b[1][std::size_t(i)], ramp(at + i)) << i;
    }
}

TEST_F(PlayerMends, AClipPlacedWhileTheArrangementIsBoundIsHeardOnBothSides)
{
    // A track gets its clips while the player is bound to it: in a new project it is
    // empty, and a mono track may get a stereo clip.
    struct Case {
        const char *name;
        int channelsBefore; // of a clip placed far outside the played range; 0 none
        int channelsPlaced;
    };
    const Case cases[] = {
        {"an empty track gets a mono clip", 0, 1},
        {"an empty track gets a stereo clip", 0, 2},
        {"a mono track gets a stereo clip", 1, 2},
    };
    const QString mono = rampFile("mono.wav", 30000);
    const QString stereo = cliptest::ClipFixture::ramp("stereo.wav", 30000, 2);
    open(512);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Given a player bound to an arrangement whose track holds nothing where it plays,
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
        if (c.channelsBefore)
            ASSERT_EQ(arr->Track(0)->_addClip(clipOf(c.channelsBefore == 2 ? stereo : mono), 200000), 0);
        player->setArrangement(arr);
        // when a clip is placed at 0 afterwards and played,
        ASSERT_EQ(arr->Track(0)->_addClip(clipOf(c.channelsPlaced == 2 ? stereo : mono), 0), 0);
        play(player, 30000);
        pumpMany(2);
        const LocatorPos at = player->locator();
        const Block b = pump();
        // then the clip is heard: a mono one on both sides, a stereo one each side its own.
        for (int i = 0; i < 512; i += 37) {
            EXPECT_EQ(b[0][std::size_t(i)], ramp(at + i)) << i;
            EXPECT_EQ(b[1][std::size_t(i)], cliptest::rampValue(at + i, c.channelsPlaced == 2 ? 1 : 0)) << i;
        }
        stopByPumping(player);
        player->setArrangement({});
    }
}

TEST_F(PlayerMends, ASecondEngineStartingAndStoppingLeavesTheFirstAlone)
{
    // Engine 0 plays an arrangement; engine 1 plays a clip at clip gain 0, so whatever it
    // does must not be heard at all.
    const QString file = rampFile("r.wav", 30000);
    auto run = [&](bool withPreview) {
        open(512);
        RealtimeEngine *preview = base->engine(1);
        player->setArrangement(arrangementOf(file, 1));
        preview->setClip(clipOf(file), 0);
        preview->setClipGain(0.0f);
        play(player, 30000);
        Block all = pumpMany(3);
        if (withPreview)
            play(preview, 30000);
        const Block mid = pumpMany(3);
        if (withPreview)
            preview->requestStop();
        const Block end = pumpMany(3);
        for (std::size_t c = 0; c < all.size(); ++c) {
            all[c].insert(all[c].end(), mid[c].begin(), mid[c].end());
            all[c].insert(all[c].end(), end[c].begin(), end[c].end());
        }
        base.reset();
        return all;
    };
    const Block alone = run(false);
    const Block beside = run(true);
    ASSERT_EQ(alone[0].size(), beside[0].size());
    for (std::size_t c = 0; c < alone.size(); ++c)
        for (std::size_t i = 0; i < alone[c].size(); ++i)
            ASSERT_EQ(alone[c][i], beside[c][i]) << c << " " << i;
}

TEST_F(PlayerMends, AnAlwaysFailingStreamLogsAtMostOnceASecond)
{
    const QString log = dir.file("engine.log");
    setLogPath(log);
    FailSwitch sw;
    open(512, 2, 2, 1, failingPlayers(&sw));
    const QString file = rampFile("r.wav", 30000);
    player->setArrangement(arrangementOf(file, 1));
    play(player, 30000);
    sw.failing = true;
    QElapsedTimer t;
    t.start();
    int blocks = 0;
    while (t.elapsed() < 2500) {
        pump();
        ++blocks;
    }
    sw.failing = false;
    base.reset();
    setLogPath(QString());
    const QList<QByteArray> lines = rmtest::readAll(log).split('\n');
    int fill = 0, shortfall = 0;
    for (const QByteArray &l : lines) {
        if (l.contains("fails with rc=-972"))
            ++fill;
        if (l.contains("fails with rc=-994")) {
            ++shortfall;
            EXPECT_TRUE(l.contains("times)")) << l.constData();
        }
    }
    ASSERT_GT(blocks, 50);
    EXPECT_GE(fill, 1);
    EXPECT_LE(fill, 4);
    EXPECT_GE(shortfall, 1);
    EXPECT_LE(shortfall, 4);
}

TEST_F(PlayerMends, CallbackStalledOnlyWhileRunning)
{
    // No stream: the async thread runs its passes every 250 ms, but no callback is missed.
    auto dev = std::make_unique<NullStreamDevice>();
    BaseEngine idle(1, std::move(dev));
    idle.startAsyncThread();
    idle.Status();
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_FALSE(idle.Status() & EngineStatus::CallbackStalled);
    // A running stream without callbacks is reported.
    open(512);
    base->Status();
    pump();
    base->Status();
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_TRUE(base->Status() & EngineStatus::CallbackStalled);
    pump();
    EXPECT_FALSE(base->Status() & EngineStatus::CallbackStalled);
}

TEST_F(PlayerMends, AFailedConfigurationStandsStillUntilOneOpens)
{
    // Given an engine playing on the null device,
    auto dev = std::make_unique<OpenRefusingDevice>();
    OpenRefusingDevice *refusing = dev.get();
    device = dev.get();
    base = std::make_unique<BaseEngine>(1, std::move(dev));
    AudioDeviceConfig good;
    good.inputDevice = 0;
    good.outputDevice = 0;
    good.framesPerBuffer = 512;
    ASSERT_EQ(base->setDeviceConfig(good), 0);
    pump();
    EXPECT_FALSE(base->Status() & EngineStatus::CallbackStalled);

    // when a configuration fails, by a device that is not there or by the stream refused,
    AudioDeviceConfig noOutput = good;
    noOutput.outputDevice = 1;
    AudioDeviceConfig noInput = good;
    noInput.inputDevice = 3;
    struct Case {
        const char *what;
        AudioDeviceConfig config;
        int refuse;
        int rc;
    };
    for (const Case &c : {Case{"no output device", noOutput, 0, -971}, Case{"no input device", noInput, 0, -971},
                          Case{"stream refused", good, -9999, -9999}}) {
        SCOPED_TRACE(c.what);
        refusing->refuse = c.refuse;
        EXPECT_EQ(base->setDeviceConfig(c.config), c.rc);
        EXPECT_FALSE(base->running());
        // then every status word says the stream stands still, not only the first,
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(base->Status() & EngineStatus::CallbackStalled) << i;
        // until a configuration opens again and its callbacks come.
        refusing->refuse = 0;
        ASSERT_EQ(base->setDeviceConfig(good), 0);
        pump();
        EXPECT_FALSE(base->Status() & EngineStatus::CallbackStalled);
    }

    // Shut down after a failure, the engine wants no stream any more.
    refusing->refuse = -9999;
    EXPECT_EQ(base->setDeviceConfig(good), -9999);
    base->shutdown();
    EXPECT_FALSE(base->Status() & EngineStatus::CallbackStalled);
}

TEST_F(PlayerMends, AConfigurationNamingNoDeviceAsksForNoStream)
{
    // Given an engine playing on the null device,
    auto dev = std::make_unique<OpenRefusingDevice>();
    device = dev.get();
    base = std::make_unique<BaseEngine>(1, std::move(dev));
    AudioDeviceConfig good;
    good.inputDevice = 0;
    good.outputDevice = 0;
    good.framesPerBuffer = 512;

    // when it is given a configuration that names no card (nothing chosen yet), its stream
    // ends without standing still; one that names a card it cannot open stands still.
    AudioDeviceConfig none = good;
    none.inputDevice = -1;
    none.outputDevice = -1;
    AudioDeviceConfig noneWithoutRecording = none;
    noneWithoutRecording.disableInput = true;
    AudioDeviceConfig onlyInput = none;
    onlyInput.inputDevice = 0;
    AudioDeviceConfig onlyOutput = none;
    onlyOutput.outputDevice = 0;
    struct Case {
        const char *what;
        AudioDeviceConfig config;
        bool standsStill;
    };
    for (const Case &c : {Case{"no card at all", none, false}, Case{"no card, no recording", noneWithoutRecording, false},
                          Case{"an input card without output", onlyInput, true},
                          Case{"an output card, the input not chosen", onlyOutput, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(base->setDeviceConfig(good), 0);
        pump();
        EXPECT_FALSE(base->Status() & EngineStatus::CallbackStalled);
        EXPECT_NE(base->setDeviceConfig(c.config), 0);
        EXPECT_FALSE(base->running());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bool(base->Status() & EngineStatus::CallbackStalled), c.standsStill) << i;
    }
}

TEST_F(PlayerMends, InputGainLeavesTheDeviceInputAlone)
{
    open(512);
    Globals::AudioConfig().setInputGain(0.5);
    Block in(2, std::vector<float>(512, 0.5f));
    pump(&in);
    pump(&in);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; i += 51)
            ASSERT_EQ(device->inputChannel(c)[i], 0.5f);
    LevelInfos levels;
    ASSERT_EQ(base->WaveInputLevel(levels), 0);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_NEAR(levels[0].maximum, 0.25, 1e-6);
}

TEST_F(PlayerMends, StopWithoutAnyCallbackReturnsAfterASecond)
{
    open(512);
    const QString file = rampFile("r.wav", 30000);
    player->setArrangement(arrangementOf(file, 1));
    play(player, 30000);
    pump();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(player->stop(), 0);
    EXPECT_LT(t.elapsed(), 1600);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(player->State(), EngineState::Stopped);
}

TEST_F(PlayerMends, StopWaitsWhileACallbackIsHeld)
{
    // A block processor that holds the callback until the test lets it go.
    struct Holding : IBlockProcessor {
        std::atomic<bool> hold{false};
        std::atomic<bool> inside{false};
        void processBlock(SampleBuffer &, int, LocatorPos, int) override
        {
            while (hold.load()) {
                inside = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        void processAsync(SampleBuffer &, int, int, int) override {}
    } holding;
    open(512);
    const QString file = rampFile("r.wav", 300000);
    player->setArrangement(arrangementOf(file, 1));
    player->setBlockProcessor(&holding);
    play(player, 300000);
    pump();
    holding.hold = true;
    std::atomic<bool> quit{false};
    std::thread callbacks([&] {
        while (!quit.load())
            pump();
    });
    while (!holding.inside.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
        player->stop();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(returned.load());
    holding.hold = false;
    stopper.join();
    EXPECT_TRUE(player->isStopped());
    quit = true;
    callbacks.join();
    player->setBlockProcessor(nullptr);
}
