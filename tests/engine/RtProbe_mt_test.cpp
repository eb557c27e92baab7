// The real-time probes count what the probed thread allocates, frees and waits for, and
// nothing of other threads: the benchmarks and the audio-path tests rest on these counts.

#include "RtProbe.h"
#include "support/OwnProcess.h"
#include "support/TestUtil.h"

#include <QMutex>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RM_TEST_ASAN 1
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace {

rtprobe::Counts probe(const std::function<void()> &fn)
{
    rtprobe::Scope scope;
    fn();
    return scope.counts();
}

// Keeps the compiler from dropping an allocation whose result is unused.
void *volatile sink;

} // namespace

TEST(RtProbe, IsInstalled)
{
    EXPECT_EQ(rtprobe::installed(), rtprobe::kHooksBuilt);
}

TEST(RtProbe, CleanCodeCountsNothing)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    std::vector<float> a(4096, 0.5f), b(4096, 0.25f);
    std::mutex m;
    QMutex qm;
    const auto c = probe([&] {
        for (int k = 0; k < 100; ++k)
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] += b[i] * 0.5f;
        // Try-locks never wait, and an uncontended QMutex takes no futex.
        if (m.try_lock())
            m.unlock();
        if (qm.tryLock())
            qm.unlock();
    });
    EXPECT_EQ(c.allocations, 0u);
    EXPECT_EQ(c.frees, 0u);
    EXPECT_EQ(c.lockWaits, 0u);
    EXPECT_EQ(c.blockingCalls, 0u);
    EXPECT_EQ(c.voluntarySwitches, 0);
    EXPECT_TRUE(c.clean());
}

TEST(RtProbe, SleepsAndBlockingSystemCallsCount)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    rmtest::TempDir dir;
    const QByteArray file = dir.file("probe").toLocal8Bit();
    char byte = 'x';
    struct Case {
        const char *what;
        std::function<void()> fn;
    };
    const std::vector<Case> cases = {
        {"usleep", [] { ::usleep(1); }},
        {"sleep_for", [] { std::this_thread::sleep_for(std::chrono::microseconds(1)); }},
        {"write", [&] { EXPECT_EQ(::write(fds[1], &byte, 1), 1); }},
        {"read", [&] { EXPECT_EQ(::read(fds[0], &byte, 1), 1); }},
        {"poll", [&] { pollfd p{fds[0], POLLIN, 0}; ::poll(&p, 1, 0); }},
        {"open and fsync", [&] {
             const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0600);
             EXPECT_GE(fd, 0);
             ::fsync(fd);
             ::close(fd);
         }},
    };
    for (const Case &c : cases) {
        const auto counts = probe(c.fn);
        EXPECT_GE(counts.blockingCalls, 1u) << c.what;
        EXPECT_FALSE(counts.clean()) << c.what;
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

RM_OWN_PROCESS("RtProbe.AForwardersFirstLookupIsNotCounted",
               "the forwarder's first lookup is what it checks: no earlier test of the process may sync a descriptor");

TEST(RtProbe, AForwardersFirstLookupIsNotCounted)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    // Nothing else in this process syncs a descriptor, so the forwarder looks its function up
    // inside the scope; a failed dlsym on the way allocates the error text, which is the
    // probe's own work (a playback thread that slept for the first time counted two).
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    const auto c = probe([&] { ::fdatasync(fds[1]); });
    EXPECT_EQ(c.allocations, 0u);
    EXPECT_EQ(c.frees, 0u);
    EXPECT_EQ(c.blockingCalls, 1u);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(RtProbe, EveryAllocationEntryPointCounts)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    struct Case {
        const char *what;
        std::function<void()> fn;
        uint64_t allocations, frees;
    };
    const std::vector<Case> cases = {
        {"malloc", [] { sink = std::malloc(16); }, 1, 0},
        {"calloc", [] { sink = std::calloc(4, 4); }, 1, 0},
        {"realloc of null", [] { sink = std::realloc(nullptr, 32); }, 1, 0},
        {"posix_memalign", [] { void *p; if (posix_memalign(&p, 64, 64) == 0) sink = p; }, 1, 0},
        {"aligned_alloc", [] { sink = aligned_alloc(64, 64); }, 1, 0},
        {"new", [] { sink = new int(3); }, 1, 0},
        {"new[]", [] { sink = new double[8]; }, 1, 0},
        {"aligned new", [] { struct alignas(128) A { char c; }; sink = new A; }, 1, 0},
        {"nothrow new", [] { sink = new (std::nothrow) long(1); }, 1, 0},
        {"vector growth", [] { std::vector<int> v; v.push_back(1); }, 1, 1},
        {"QString", [] { QString s = QString::number(123456789); }, 1, 1},
    };
    for (const Case &c : cases) {
        const auto counts = probe(c.fn);
        EXPECT_EQ(counts.allocations, c.allocations) << c.what;
        EXPECT_EQ(counts.frees, c.frees) << c.what;
        std::free(sink); // outside the probe
        sink = nullptr;
    }
    void *p = std::malloc(8);
    int *n = new int(1);
    int *arr = new int[4];
    const auto freed = probe([&] {
        std::free(p);
        delete n;
        delete[] arr;
    });
    EXPECT_EQ(freed.frees, 3u);
    EXPECT_EQ(freed.allocations, 0u);
}

#ifdef RM_TEST_ASAN
namespace {
__attribute__((noinline)) void *allocateHere(std::size_t n)
{
    void *p = std::malloc(n);
    asm volatile("" ::: "memory"); // no tail call: this function stays the caller
    return p;
}
} // namespace
#endif

// LeakSanitizer takes what the dynamic linker allocates for reachable by the caller of malloc
// it recorded; a forwarder in between hid the linker, and every program that kept a library
// loaded reported "leaks" at exit and started a symbolizer to match them against suppressions.
TEST(RtProbe, TheAllocatorRecordsTheCallerOfMallocNotTheForwarder)
{
#ifdef RM_TEST_ASAN
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    void *p = allocateHere(24);
    void *trace[8] = {};
    int thread = -1;
    const std::size_t frames = __asan_get_alloc_stack(p, trace, 8, &thread);
    ASSERT_GE(frames, 2u);
    // trace[0] is the allocator's own entry point, trace[1] where it returns to.
    char name[256] = {};
    __sanitizer_symbolize_pc(static_cast<char *>(trace[1]) - 1, "%f", name, sizeof name);
    EXPECT_NE(std::string(name).find("allocateHere"), std::string::npos) << name;
    std::free(p);
#else
    GTEST_SKIP() << "the allocation record is AddressSanitizer's";
#endif
}

TEST(RtProbe, OtherThreadsAreNotCounted)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    rtprobe::Scope scope;
    std::thread t([] {
        for (int i = 0; i < 100; ++i)
            delete new int(i);
        std::mutex m;
        std::lock_guard lock(m);
    });
    // The thread's creation allocates on this thread; only what it does itself must not count.
    const auto before = scope.counts();
    t.join();
    const auto after = scope.counts();
    EXPECT_LT(after.allocations - before.allocations, 5u);
}

TEST(RtProbe, WaitingLockCallsCount)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    std::mutex m;
    std::shared_mutex rw;
    sem_t sem;
    sem_init(&sem, 0, 1);
    struct Case {
        const char *what;
        std::function<void()> fn;
    };
    const std::vector<Case> cases = {
        {"pthread mutex", [&] { std::lock_guard l(m); }},
        {"rwlock write", [&] { std::unique_lock l(rw); }},
        {"rwlock read", [&] { std::shared_lock l(rw); }},
        {"semaphore", [&] { sem_wait(&sem); sem_post(&sem); }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(probe(c.fn).lockWaits, 1u) << c.what;
    sem_destroy(&sem);
}

TEST(RtProbe, ContendedWaitsCountWithTheirSwitches)
{
    if (!rtprobe::kHooksBuilt)
        GTEST_SKIP() << "no probes in this build";
    // A QMutex waits through a futex system call; a condition variable through pthread.
    QMutex qm;
    std::mutex m;
    std::condition_variable cv;
    bool ready = false;
    qm.lock();
    rtprobe::Counts qmCounts, cvCounts;
    std::thread t([&] {
        qmCounts = probe([&] {
            qm.lock();
            qm.unlock();
        });
        cvCounts = probe([&] {
            std::unique_lock l(m);
            cv.wait(l, [&] { return ready; });
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    qm.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard l(m);
        ready = true;
    }
    cv.notify_one();
    t.join();
    EXPECT_GE(qmCounts.lockWaits, 1u);
    EXPECT_GE(qmCounts.voluntarySwitches, 1);
    EXPECT_GE(cvCounts.lockWaits, 2u); // the mutex and the wait
    EXPECT_GE(cvCounts.voluntarySwitches, 1);
}
