// The parallel rate conversion when the system fails it: a worker whose memory runs out and
// a thread the system does not start. Either is the caller's error or less parallel work,
// never the end of the program, and every thread started is joined.
//
// This program is one of its own: it replaces operator new and pthread_create for every
// test in it. The replacements pass everything through until a test arms them.

#include "basic/resultcodes.h"
#include "file/SrcConverter.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

// Threads started while this is set fail every allocation through operator new.
std::atomic<bool> starvedThreads{false};
// The thread start that fails with EAGAIN, counted from the last reset (0: none).
std::atomic<int> failingStart{0};
std::atomic<int> starts{0};
thread_local bool starved = false;

struct Trampoline {
    void *(*routine)(void *);
    void *arg;
    bool starve;
};

void *trampoline(void *p)
{
    const Trampoline t = *static_cast<Trampoline *>(p);
    std::free(p);
    starved = t.starve;
    return t.routine(t.arg);
}

using CreateFn = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

CreateFn realCreate()
{
    // A sanitizer linked into the program has its interceptor here, in front of libc's.
    static const CreateFn f = [] {
        void *p = dlsym(RTLD_DEFAULT, "__interceptor_pthread_create");
        return reinterpret_cast<CreateFn>(p ? p : dlsym(RTLD_NEXT, "pthread_create"));
    }();
    return f;
}

void *allocate(std::size_t n)
{
    if (starved)
        throw std::bad_alloc();
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *allocateAligned(std::size_t n, std::align_val_t a)
{
    if (starved)
        throw std::bad_alloc();
    const std::size_t align = std::max<std::size_t>(std::size_t(a), sizeof(void *));
    void *p = nullptr;
    if (posix_memalign(&p, align, n ? n : 1) != 0)
        throw std::bad_alloc();
    return p;
}

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*routine)(void *), void *arg)
{
    const int n = ++starts;
    if (n == failingStart.load())
        return EAGAIN;
    auto *t = static_cast<Trampoline *>(std::malloc(sizeof(Trampoline)));
    if (!t)
        return EAGAIN;
    *t = Trampoline{routine, arg, starvedThreads.load()};
    const int r = realCreate()(thread, attr, trampoline, t);
    if (r != 0)
        std::free(t);
    return r;
}

void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return starved ? nullptr : std::malloc(n ? n : 1);
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void *operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void *operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept
{
    try {
        return allocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &t) noexcept
{
    return operator new(n, a, t);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

using Channels = std::vector<std::vector<float>>;

Channels signal(int channels, int frames)
{
    Channels s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
            s[size_t(c)][size_t(k)] = float(0.5 * std::sin(0.01 * k * (c + 1)) + 0.2 * std::sin(1.3 * k));
    return s;
}

// The threads of this process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Waits until the process is back at `count` threads: a joined thread may leave its entry a
// moment longer. The last count seen.
int settleAt(int count)
{
    int now = threadCount();
    for (int i = 0; i < 200 && now != count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = threadCount();
    }
    return now;
}

enum class Way { WholeFile, Pushed };

struct Converted {
    int rc = 0;
    Channels out;
};

// Converts `in` by factor on `threads` workers (1: the one-converter loop), as a whole file
// or pushed in blocks as a render does.
Converted convert(const Channels &in, double factor, Way way, int threads)
{
    Converted run;
    const int channels = int(in.size());
    const int len = int(in[0].size());
    run.out.assign(size_t(channels), {});
    auto take = [&](const float *const *src, int count) {
        for (int c = 0; c < channels; ++c)
            run.out[size_t(c)].insert(run.out[size_t(c)].end(), src[c], src[c] + count);
    };
    if (way == Way::WholeFile) {
        SrcStream io;
        io.read = [&](int first, int count, float *const *dst) {
            const int n = std::clamp(len - first, 0, count);
            for (int c = 0; c < channels; ++c)
                std::copy_n(in[size_t(c)].begin() + first, n, dst[c]);
            return n;
        };
        io.write = [&](int, int count, const float *const *src) {
            take(src, count);
            return count;
        };
        SrcStage stage = SrcStage::None;
        run.rc = threads > 1 ? convertStreamParallel(factor, channels, len, io, stage, false, threads, 20000)
                             : convertStream(factor, channels, len, io, stage, false, 1);
        return run;
    }
    SrcParallelStream stream;
    if ((run.rc = stream.initialize(factor, channels, false, threads, 20000)) != 0)
        return run;
    const SrcParallelStream::Sink sink = [&](const float *const *frames, int count) {
        take(frames, count);
        return 0;
    };
    std::vector<const float *> at(static_cast<size_t>(channels));
    for (int pos = 0; pos < len && run.rc == 0; pos += 4410) {
        for (int c = 0; c < channels; ++c)
            at[size_t(c)] = in[size_t(c)].data() + pos;
        run.rc = stream.push(at.data(), std::min(4410, len - pos), sink);
    }
    if (run.rc == 0)
        run.rc = stream.finish(int64_t(double(len) * factor), sink);
    return run;
}

const char *nameOf(Way way) { return way == Way::WholeFile ? "whole file" : "pushed"; }

TEST(SrcParallelFaults, AWorkerOutOfMemoryIsTheCallersErrorAndItsThreadsAreJoined)
{
    const double factor = 44100.0 / 48000.0;
    const Channels in = signal(2, 200000);
    const Converted reference = convert(in, factor, Way::WholeFile, 1);
    ASSERT_EQ(reference.rc, 0);
    for (const Way way : {Way::WholeFile, Way::Pushed}) {
        SCOPED_TRACE(nameOf(way));
        const int before = threadCount();
        // Given workers that get no memory at all
        starvedThreads = true;
        // When the conversion runs on them
        const Converted failed = convert(in, factor, way, 3);
        starvedThreads = false;
        // Then the caller hears of it, and no worker outlives the call
        EXPECT_EQ(failed.rc, rc::OUT_OF_MEMORY);
        EXPECT_EQ(settleAt(before), before);
        // and the next conversion, with memory, gives the frames of one converter.
        const Converted again = convert(in, factor, way, 3);
        ASSERT_EQ(again.rc, 0);
        EXPECT_EQ(again.out, reference.out);
    }
}

TEST(SrcParallelFaults, AThreadTheSystemDoesNotStartLeavesTheWorkToTheOthers)
{
    const double factor = 44100.0 / 48000.0;
    const Channels in = signal(2, 200000);
    const Converted reference = convert(in, factor, Way::WholeFile, 1);
    ASSERT_EQ(reference.rc, 0);
    // The first start failing leaves no worker at all: the calling thread converts.
    for (const int failing : {1, 2, 3}) {
        for (const Way way : {Way::WholeFile, Way::Pushed}) {
            SCOPED_TRACE(testing::Message() << nameOf(way) << ", start " << failing << " of 3 fails");
            const int before = threadCount();
            starts = 0;
            failingStart = failing;
            const Converted run = convert(in, factor, way, 3);
            failingStart = 0;
            EXPECT_GE(starts.load(), failing);
            ASSERT_EQ(run.rc, 0);
            EXPECT_EQ(run.out, reference.out);
            EXPECT_EQ(settleAt(before), before);
        }
    }
}

} // namespace
