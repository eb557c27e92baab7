// Threads around the host: an audio thread processing while the GUI thread loads, removes
// and asks about effects, and a plug-in that fails on the audio thread while the GUI reads
// its state. Run under ThreadSanitizer as well.

#include "VstTestUtil.h"

#include <atomic>
#include <thread>
#include <vector>

TEST(VstHostThreads, AudioThreadFailureIsSeenByTheGuiThread)
{
    vsttest::Loaded p(vsttest::plugin("throw"));
    ASSERT_NE(p.effect, nullptr);
    CEffect *fx = p.effect;
    std::atomic<bool> stop{false};
    std::vector<float> l(128, 1.f), r(128, 2.f), ol(128), or_(128);
    std::thread audio([&] {
        float *in[2] = {l.data(), r.data()}, *out[2] = {ol.data(), or_.data()};
        while (!stop.load())
            fx->EffProcessReplacing(in, out, 128);
    });
    while (!fx->IsFailed())
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(ol, l);
    EXPECT_EQ(or_, r);
}

TEST(VstHostThreads, SlotsStayConsistentWhileLoadingAndRemoving)
{
    CVSTHost host;
    const int keep = host.LoadPlugin(vsttest::plugin("gain"));
    ASSERT_EQ(keep, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const int n = host.GetSize();
            for (int i = 0; i < n; ++i)
                if (CEffect *e = host.GetAt(i); e && i == keep)
                    seen += e->HostIndex() == keep ? 1 : 0;
        }
    });
    for (int round = 0; round < 20; ++round) {
        const int index = host.LoadPlugin(vsttest::plugin("latency"));
        ASSERT_GT(index, keep);
        EXPECT_EQ(host.RemoveAt(index), 0);
    }
    stop = true;
    reader.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(host.GetSize(), 21);
}
