// The application engine's callback counted by the real-time probes: two recorders on
// four device inputs over 100000 blocks, the async pass writing their takes beside the
// callbacks. Only the callbacks are counted, not the waits for the passes between them.

#include "AppEngineFixture.h"

#include "RtProbe.h"

#include "engine/device/EngineState.h"

#include <gtest/gtest.h>

namespace {

using apptest::inputValue;

class EngineProbe : public apptest::AppEngineFixture {};

} // namespace

TEST_F(EngineProbe, TwoRecordersOverAHundredThousandBlocksNeitherAllocateNorWaitInTheCallback)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    constexpr int kBlock = 256;
    constexpr int kBlocks = 100000;
    constexpr int kInputs = 4;
    constexpr int kPeriod = 30000; // inputValue repeats after this many frames
    open(kBlock, kInputs);
    device->setAfterCallback(nullptr, nullptr);
    Recorder a, b;
    ASSERT_TRUE(a.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(a.open(dir.path(), "A", "Linear Wave", 192, false));
    ASSERT_TRUE(b.attach(engine.get(), 2, 2, 48000));
    ASSERT_TRUE(b.open(dir.path(), "B", "Linear Wave", 192, false));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());

    // One period and a block of every input, so each block is a window into it.
    std::vector<std::vector<float>> signal(kInputs, std::vector<float>(kPeriod + kBlock));
    for (int c = 0; c < kInputs; ++c)
        for (int k = 0; k < kPeriod + kBlock; ++k)
            signal[std::size_t(c)][std::size_t(k)] = inputValue(k, c);
    std::vector<const float *> ptrs(kInputs);

    rtprobe::Counts total;
    // A pass after every half ring keeps the rings from overflowing.
    const int waitEvery = Recorder::kRingFrames / 2 / kBlock;
    for (int i = 0; i < kBlocks; ++i) {
        const int at = int((int64_t(i) * kBlock) % kPeriod);
        for (int c = 0; c < kInputs; ++c)
            ptrs[std::size_t(c)] = signal[std::size_t(c)].data() + at;
        {
            rtprobe::Scope scope;
            ASSERT_TRUE(device->pump(ptrs.data(), kInputs, nullptr));
            const rtprobe::Counts c = scope.counts();
            total.allocations += c.allocations;
            total.frees += c.frees;
            total.lockWaits += c.lockWaits;
        }
        if ((i + 1) % waitEvery == 0)
            ASSERT_TRUE(engine->waitForAsyncPass(5000));
    }
    EXPECT_EQ(total.allocations, 0u);
    EXPECT_EQ(total.frees, 0u);
    EXPECT_EQ(total.lockWaits, 0u);
    ASSERT_TRUE(a.stop());
    ASSERT_TRUE(b.stop());
    EXPECT_FALSE(engine->Status() & EngineStatus::RecordRingFull);

    // Both takes hold every frame of their inputs.
    const int64_t frames = int64_t(kBlocks) * kBlock;
    for (Recorder *r : {&a, &b}) {
        const int first = r == &a ? 0 : 2;
        const QStringList names = files(r->Clip());
        ASSERT_EQ(names.size(), 1);
        const apptest::Block take = readFile(names[0]);
        ASSERT_EQ(take.size(), 2u);
        ASSERT_EQ(int64_t(take[0].size()), frames);
        int64_t wrong = 0;
        for (int c = 0; c < 2; ++c)
            for (int64_t k = 0; k < frames; ++k)
                wrong += take[std::size_t(c)][std::size_t(k)] != inputValue(k, first + c);
        EXPECT_EQ(wrong, 0) << names[0].toStdString();
    }
}
