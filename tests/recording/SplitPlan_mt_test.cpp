// The split settings cross from the GUI thread to the disk thread: a reader never sees the
// fields of two different settings mixed.

#include "recording/SplitPlan.h"

#include <QDateTime>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace recording;

namespace {

TEST(SplitPlanThreads, ReaderSeesWholeSettingsOnly)
{
    const SplitSettings a{false, 1, 1, 48000};
    const SplitSettings b{true, 240, 240, 44100};
    SplitPlan plan;
    plan.publish(a);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i)
            plan.publish(i % 2 ? b : a);
        done = true;
    });
    int mixed = 0;
    int reads = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    while (!done || reads < 1000) {
        const SplitSettings s = plan.current();
        if (!(s == a) && !(s == b))
            ++mixed;
        if (!s.fixedTimes && plan.nextSplitFrames(now) <= 0)
            ++mixed;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
