// The application engine's block: effect stack of the FX mode on the output, the recorder
// chain behind it in every block (also when playback or the stack fails), the block log
// and the locate record of player 0.

#include "AppEngineFixture.h"
#include "VST/FxTestUtil.h"
#include "doc/ClipTestFiles.h"

#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using apptest::Block;

// Playback or the effect stack fails while the test says so.
class FaultyEngine : public MTEngine {
public:
    using MTEngine::MTEngine;
    std::atomic<int> playersFail{0};
    std::atomic<int> effectsFail{0};
    std::atomic<int> effectsRun{0};

protected:
    int processPlayers(SampleBuffer &in, SampleBuffer &out, int frames, double dacTime) override
    {
        const int rc = MTEngine::processPlayers(in, out, frames, dacTime);
        return playersFail.load() ? playersFail.load() : rc;
    }
    int applyEffects(FXStackDoc *stack, SampleBuffer &out, int frames) override
    {
        effectsRun.fetch_add(1);
        const int rc = MTEngine::applyEffects(stack, out, frames);
        return effectsFail.load() ? effectsFail.load() : rc;
    }
};

// Writes down the order in which the chain runs its recorders.
class OrderProbe : public Recorder {
public:
    OrderProbe(int id, std::vector<int> *log) : _id(id), _log(log) {}
    int process(SampleBuffer &in, SampleBuffer &out, int frames, double t) override
    {
        _log->push_back(_id);
        return Recorder::process(in, out, frames, t);
    }

private:
    int _id;
    std::vector<int> *_log;
};

// Its disk pass takes at least the time it is given.
class SlowDiskRecorder : public Recorder {
public:
    int processAsync() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(passMs.load()));
        return Recorder::processAsync();
    }
    std::atomic<int> passMs{0};
};

class AppEngine : public apptest::AppEngineFixture {
protected:
    std::unique_ptr<MTEngine> makeEngine(ref_ptr<MTDoc> doc, std::unique_ptr<AudioStreamDevice> dev) override
    {
        auto e = std::make_unique<FaultyEngine>(nullptr, doc, std::move(dev));
        faulty = e.get();
        return e;
    }
    FaultyEngine *faulty = nullptr;
};

ref_ptr<FXDoc> gainSlot(int program)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->Effect()->EffSetProgram(program);
    return slot;
}

} // namespace

TEST_F(AppEngine, TheFxModeChoosesTheStackOnTheOutput)
{
    // Given a project whose master stack halves and whose cutter 1 stack quarters, and the
    // input monitored by player 0 (so the output is the input, before the stack)
    fxtest::catalogue();
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    ASSERT_EQ(doc->MasterFXStack()->insertEffect(0, gainSlot(1)), 0);  // 0.5
    ASSERT_EQ(doc->Cutter1FXStack()->insertEffect(0, gainSlot(0)), 0); // 0.25
    open(256, 2, doc);
    engine->engine(0)->setMonitorInput(true);
    struct Case {
        const char *what;
        int mode;
        bool project;
        float factor;
    };
    const Case cases[] = {
        {"mode 0: no stack", 0, true, 1.0f},     {"mode 1: master", 1, true, 0.5f},
        {"mode 2: cutter 1", 2, true, 0.25f},    {"mode 3: an empty stack", 3, true, 1.0f},
        {"mode 4: no such stack", 4, true, 1.0f}, {"mode 1 without a project", 1, false, 1.0f},
    };
    for (const Case &c : cases) {
        // When the mode is set (and the project attached or not) and blocks run
        engine->setDocument(c.project ? doc : nullptr);
        engine->setFXMode(c.mode);
        for (int b = 0; b < 20; ++b)
            pump(); // the monitor's gain ramp settles
        const int64_t first = fed;
        const Block out = pump();
        // Then the output is the input scaled by the chosen stack alone
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 256; k += 37)
                ASSERT_FLOAT_EQ(out[std::size_t(ch)][std::size_t(k)], c.factor * apptest::inputValue(first + k, ch))
                    << c.what << " channel " << ch << " frame " << k;
        EXPECT_EQ(engine->fxMode(), c.mode) << "setDocument leaves the mode";
    }
}

TEST_F(AppEngine, TheRecorderAttachedLastRunsFirstAndUnknownRecordersAreRefused)
{
    open();
    std::vector<int> order;
    OrderProbe a(1, &order), b(2, &order);
    ASSERT_TRUE(a.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(b.attach(engine.get(), 0, 2, 48000));
    pump();
    pump();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1}));

    Recorder stranger;
    EXPECT_EQ(engine->removeProcessor(&stranger), rc::INVALID_ARGUMENT);
    EXPECT_EQ(engine->firstProcessor(), &b);
    EXPECT_EQ(b.next.load(), &a) << "the chain is unchanged";

    // Taking the first one out leaves the other running.
    ASSERT_TRUE(b.stop());
    order.clear();
    pump();
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(b.next.load(), nullptr);
}

TEST_F(AppEngine, PlaybackAndEffectFailuresCostNoRecordedFrame)
{
    // Given a recorder on inputs 2-3 and a project with a master stack
    fxtest::catalogue();
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    ASSERT_EQ(doc->MasterFXStack()->insertEffect(0, gainSlot(1)), 0);
    open(256, 4, doc);
    Recorder rec;
    ASSERT_TRUE(rec.attach(engine.get(), 1, 2, 48000));
    ASSERT_TRUE(rec.open(dir.path(), "Take", "Linear Wave", 0, false));
    ASSERT_TRUE(rec.start());
    // When an underrun and then a failing stack hit some of the blocks
    const uint64_t failuresBefore = engine->failureLog().total();
    for (int b = 0; b < 30; ++b) {
        faulty->playersFail.store(b >= 5 && b < 10 ? rc::RING_UNDERRUN : 0);
        faulty->effectsFail.store(b >= 15 && b < 20 ? rc::OUT_OF_RANGE : 0);
        pump();
    }
    faulty->playersFail.store(0);
    faulty->effectsFail.store(0);
    ASSERT_TRUE(rec.stop()) << rec.LastError();
    // Then every fed frame is in the take, and the failures were counted
    EXPECT_EQ(engine->failureLog().total() - failuresBefore, 10u);
    expectRecorded(files(rec.Clip()), 1, 2, 0, fed);
}

TEST_F(AppEngine, ALoopWrapLogsALocateAtTheLoopStartWithTheWrapBlocksTime)
{
    // Given player 0 looping [1000, 1500) of a ramp file in blocks of 256
    ASSERT_TRUE(cliptest::writeRampWav(dir.file("ramp.wav"), 48000));
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, dir.file("ramp.wav"), 0, -1), 0);
    ASSERT_EQ(arr->Track(0)->_addClip(clip, 0), 0);
    open(256, 2);
    RealtimeEngine *player = engine->engine(0);
    ASSERT_EQ(player->setArrangement(arr), 0);
    ASSERT_EQ(player->setOuterRange(0, 48000), 0);
    ASSERT_EQ(player->setInnerRange(1000, 500), 0);
    ASSERT_EQ(player->setLoopMode(3), 0);
    ASSERT_EQ(player->setLocator(1000), 0);
    engine->blockLog().setTicking(true);
    ASSERT_EQ(player->start(), 0);
    // When the first block plays [1000, 1256) and the second wraps at 1500
    pump();
    const MTEngine::Locate start = engine->locate();
    EXPECT_EQ(start.position, 1000);
    EXPECT_DOUBLE_EQ(start.streamTime, 256.0 / 48000) << "the first block's DAC time";
    pump();
    // Then the wrap is a locate at the loop start at the second block's DAC time
    const MTEngine::Locate wrap = engine->locate();
    EXPECT_EQ(wrap.position, 1000);
    EXPECT_DOUBLE_EQ(wrap.streamTime, 512.0 / 48000);
    EXPECT_EQ(wrap.serial, start.serial + 1);
    // and the log holds the pieces in order, every piece with its block's time
    std::vector<BlockLogEntry> entries;
    BlockLogEntry e;
    while (engine->blockLog().take(e))
        entries.push_back(e);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].position, 1000);
    EXPECT_EQ(entries[0].frames, 256);
    EXPECT_EQ(entries[1].position, 1256);
    EXPECT_EQ(entries[1].frames, 244);
    EXPECT_EQ(entries[2].position, 1000);
    EXPECT_EQ(entries[2].frames, 12);
    EXPECT_DOUBLE_EQ(entries[2].dacTime, 512.0 / 48000);
    player->requestStop();
    pump();
    pump();
}

TEST_F(AppEngine, TheBlockLogStaysBoundedWithoutAReader)
{
    // Given a ticking log nobody reads
    BlockLog log;
    EXPECT_FALSE(log.put({0, 256, 0.0})) << "nothing is logged while the reader's timer is off";
    log.setTicking(true);
    // When far more blocks are put than it holds
    int taken = 0;
    for (int i = 0; i < 5000; ++i)
        taken += log.put({i * 256, 256, i * 0.005}) ? 1 : 0;
    // Then it holds its capacity, the rest is dropped and counted, and the oldest remain
    EXPECT_EQ(taken, int(BlockLog::kCapacity));
    EXPECT_EQ(log.size(), BlockLog::kCapacity);
    EXPECT_EQ(log.dropped(), 5000u - BlockLog::kCapacity);
    BlockLogEntry e;
    ASSERT_TRUE(log.take(e));
    EXPECT_EQ(e.position, 0);
    EXPECT_TRUE(log.put({1, 1, 1.0})) << "a taken entry makes room";
}

TEST_F(AppEngine, SettingNoProjectEmptiesPlayerZeroAndKeepsTheMode)
{
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    open(256, 2, doc);
    EXPECT_EQ(engine->engine(0)->Arrangement().get(), doc->Arranger().get());
    engine->setFXMode(2);
    ASSERT_EQ(engine->setDocument(nullptr), 0);
    EXPECT_EQ(engine->engine(0)->Arrangement().get(), nullptr);
    EXPECT_EQ(engine->fxMode(), 2);
    EXPECT_EQ(engine->Document().get(), nullptr);
}

TEST_F(AppEngine, TheLongestDiskPassOfTheRecordersIsKeptUntilReset)
{
    open();
    // Without recorders there is no disk pass to measure.
    for (int b = 0; b < 4; ++b)
        pump();
    EXPECT_EQ(engine->longestDiskPassUs(), 0);
    SlowDiskRecorder slow;
    ASSERT_TRUE(slow.attach(engine.get(), 0, 2, 48000));
    // One pass of 30 ms among quick ones: the longest stays.
    slow.passMs = 30;
    pump();
    slow.passMs = 0;
    for (int b = 0; b < 4; ++b)
        pump();
    EXPECT_GE(engine->longestDiskPassUs(), 30000);
    engine->resetLongestDiskPass();
    EXPECT_EQ(engine->longestDiskPassUs(), 0);
    slow.passMs = 5;
    pump();
    EXPECT_GE(engine->longestDiskPassUs(), 5000);
    ASSERT_TRUE(slow.stop());
}
