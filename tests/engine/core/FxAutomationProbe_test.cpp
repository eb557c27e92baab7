// A plug-in that reports parameter changes from its process call (internal modulation): the
// call, counted by the real-time probes on the audio side, neither allocates nor takes a
// lock that can wait, and the reports reach the effect on the GUI side afterwards. The
// host's slot table, which plug-ins ask about from the same call, is read the same way.

#include "RtProbe.h"
#include "VST/VstTestUtil.h"

#include "VST/host/CVSTHost.h"
#include "VST/vnVSTHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct CountingOwner : vnVSTEffectOwner {
    int changes = 0;
    void setParamsChanged(bool changed) override { changes += changed ? 1 : 0; }
};

} // namespace

TEST(FxAutomationProbe, AProcessCallThatAutomatesNeitherAllocatesNorWaits)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    rmtest::TempDir config;
    vnVSTHost::setCacheFile(config.file("plugins.cache"));
    vnVSTHost host;
    qputenv("RM_VST_AUTOMATE_IN_PROCESS", "0.9");
    vnVSTEffect *fx = host.loadEffect(vsttest::plugin("gain"));
    qunsetenv("RM_VST_AUTOMATE_IN_PROCESS");
    ASSERT_NE(fx, nullptr);
    CountingOwner owner;
    fx->setOwner(&owner);
    std::vector<float> l(256, 0.5f), r(256, 0.5f);
    float *io[2] = {l.data(), r.data()};
    fx->EffProcessReplacing(io, io, 256); // the first call binds what it calls
    host.deliverAutomation();
    const int changesBefore = owner.changes;

    rtprobe::Counts c;
    {
        rtprobe::Scope scope;
        for (int i = 0; i < 100; ++i)
            fx->EffProcessReplacing(io, io, 256);
        c = scope.counts();
    }
    EXPECT_EQ(c.allocations, 0u);
    EXPECT_EQ(c.frees, 0u);
    EXPECT_EQ(c.lockWaits, 0u);
    EXPECT_EQ(c.blockingCalls, 0u);
    EXPECT_TRUE(c.clean());
    EXPECT_EQ(owner.changes, changesBefore) << "the slot was told inside the process call";
    EXPECT_EQ(host.deliverAutomation(), 100);
    EXPECT_EQ(owner.changes, changesBefore + 100);
    EXPECT_FLOAT_EQ(fx->EffGetParameter(1), 0.9f);
    fx->setOwner(nullptr);
    host.unloadEffect(fx);
    vnVSTHost::setCacheFile(QString());
}

TEST(FxAutomationProbe, TheSlotTableIsReadWithoutWaitingWhileAnotherThreadLoads)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    // Given a host whose slots another thread keeps changing (loading and removing)
    CVSTHost host;
    const int keep = host.LoadPlugin(vsttest::plugin("gain"));
    ASSERT_EQ(keep, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread loader([&] {
        while (!stop.load()) {
            const int index = host.LoadPlugin(vsttest::plugin("latency"));
            if (index > keep)
                host.RemoveAt(index);
            changes.fetch_add(1);
        }
    });
    // When the audio thread asks for effects meanwhile, as plug-ins do from their process call
    rtprobe::Counts c;
    int found = 0;
    {
        rtprobe::Scope scope;
        while (changes.load() < 20) {
            found += host.GetAt(keep) != nullptr ? 1 : 0;
            found += host.GetAt(CVSTHost::kLoadingIndex) != nullptr ? 1 : 0;
            found += host.GetSize() > keep ? 1 : 0;
        }
        c = scope.counts();
    }
    stop = true;
    loader.join();
    // Then the asking neither waited for the loader's lock nor allocated
    EXPECT_GT(found, 0);
    EXPECT_EQ(c.lockWaits, 0u);
    EXPECT_EQ(c.allocations, 0u);
    EXPECT_EQ(c.frees, 0u);
}
