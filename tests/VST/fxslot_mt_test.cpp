// An audio thread runs blocks through effect slots while the GUI thread unloads, changes
// and removes their plug-ins. Every block must come out either processed or passed through
// whole, and nothing may touch a plug-in that is being unloaded (ThreadSanitizer and
// AddressSanitizer watch the rest). A save of a stack whose plug-in is slow to hand out its
// state must not stop the stack processing.

#include "FxTestUtil.h"
#include "VST/FXStackDoc.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

using fxtest::ramp;

namespace {

constexpr int kFrames = 256;

// Frame 0 and the last frame of both channels are either the input or the input at gain
// 0.25 (program 0 of every test gain plug-in), with the same choice for the whole block.
bool blockIsWhole(SampleBuffer &out, float &gain)
{
    const float first = out.channel(1)[kFrames - 1] / ramp(1, kFrames - 1);
    if (first != 1.f && first != 0.25f)
        return false;
    for (int c = 0; c < 2; ++c)
        for (int i = 1; i < kFrames; ++i)
            if (out.channel(c)[i] != first * ramp(c, i))
                return false;
    gain = first;
    return true;
}

// Lets the audio thread run a few blocks, so every state the GUI sets is met by processing.
class BlockClock {
public:
    std::atomic<int> blocks{0};
    void wait(int n = 2)
    {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
            std::this_thread::yield();
    }
};

template <class Audio, class Gui>
void race(Audio audio, Gui gui, int &processed, int &passed, int &broken, BlockClock &clock)
{
    std::atomic<bool> done{false};
    std::thread audioThread([&] {
        SampleBuffer src(2, kFrames), dst(2, kFrames);
        fxtest::fillRamp(src);
        while (!done.load()) {
            dst.fill(0, kFrames, 0);
            audio(src, dst);
            float gain = 0;
            if (!blockIsWhole(dst, gain))
                ++broken;
            else if (gain == 1.f)
                ++passed;
            else
                ++processed;
            clock.blocks.fetch_add(1);
        }
    });
    gui();
    done.store(true);
    audioThread.join();
}

class FxSlotThreads : public ::testing::Test {
protected:
    void SetUp() override { fxtest::catalogue(); }
};

} // namespace

TEST_F(FxSlotThreads, UnloadingAndChangingPluginsWhileAStackProcesses)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    ASSERT_EQ(stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("gain"))), 0);
    int processed = 0, passed = 0, broken = 0;
    BlockClock clock;
    race([&](SampleBuffer &src, SampleBuffer &dst) { stack->apply(kFrames, src, 0, dst, 0); },
         [&] {
             // Plug-ins that scale the whole block (the latency plug-in delays its output).
             const char *plugins[] = {"chunk", "", "gain", "nirgends", "many"};
             for (int round = 0; round < 30; ++round) {
                 stack->Effects()[0]->setEffectDll(plugins[round % 5]);
                 stack->Effects()[0]->reinit();
                 ref_ptr<FXDoc> removed = stack->removeEffect(0);
                 removed->unload();
                 stack->insertEffect(0, removed);
                 clock.wait();
                 removed->setEffectDll("gain");
                 clock.wait();
             }
         },
         processed, passed, broken, clock);
    EXPECT_EQ(broken, 0);
    EXPECT_GT(processed, 0) << "the plug-ins did run between the changes";
    EXPECT_GT(passed, 0);
}

TEST_F(FxSlotThreads, AStandaloneSlotUnloadsOnlyBetweenProcessCalls)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    int processed = 0, passed = 0, broken = 0;
    BlockClock clock;
    race([&](SampleBuffer &src, SampleBuffer &dst) { slot->apply(kFrames, src, 0, dst, 0); },
         [&] {
             for (int round = 0; round < 30; ++round) {
                 slot->unload();
                 slot->load(2);
                 slot->setBypass(round % 3 == 0);
                 clock.wait();
                 slot->stop();
                 slot->start();
             }
         },
         processed, passed, broken, clock);
    EXPECT_EQ(broken, 0);
    EXPECT_GT(processed, 0);
}

TEST_F(FxSlotThreads, SavingAStackWhosePluginHandsOutItsStateSlowlyKeepsEverySlotProcessing)
{
    // Given: a stack of a plug-in that takes 300 ms for its state chunk and another one
    // that keeps its state in a chunk, both at gain 0.25, processing on an audio thread.
    // (A plug-in without chunks is walked through its programs for its bank; that slot
    // alone sits the walk out.)
    qputenv("RM_VST_SLOW_CHUNK_MS", "300");
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    ASSERT_EQ(stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("slow"))), 0);
    ASSERT_EQ(stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc("chunk"))), 0);
    ASSERT_TRUE(stack->Effects()[0]->Loaded());
    std::atomic<bool> saving{false}, done{false};
    std::atomic<int> blocks{0}, duringSave{0}, unprocessed{0};
    std::thread audio([&] {
        SampleBuffer src(2, kFrames), dst(2, kFrames);
        fxtest::fillRamp(src);
        while (!done.load()) {
            dst.fill(0, kFrames, 0);
            const bool inSave = saving.load();
            stack->apply(kFrames, src, 0, dst, 0);
            bool both = true;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kFrames; ++i)
                    both = both && dst.channel(c)[i] == 0.0625f * ramp(c, i);
            if (!both)
                ++unprocessed;
            if (inSave && saving.load())
                ++duringSave;
            ++blocks;
        }
    });
    while (blocks.load() < 5)
        std::this_thread::yield();

    // When: the stack is saved.
    QElapsedTimer timer;
    timer.start();
    saving.store(true);
    XML::MemoryOutputStream stream;
    {
        XML::Output out(stream);
        stack->write(out);
        out.flush();
    }
    saving.store(false);
    const qint64 saveMs = timer.elapsed();
    done.store(true);
    audio.join();

    // Then: the save waited for the plug-in, and every block meanwhile went through both
    // slots.
    EXPECT_GE(saveMs, 300);
    EXPECT_TRUE(stream.data().contains("<chunk>"));
    EXPECT_GT(duringSave.load(), 10) << "the audio thread ran while the chunk was taken";
    EXPECT_EQ(unprocessed.load(), 0) << "of " << blocks.load() << " blocks";
}
