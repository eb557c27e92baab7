#pragma once
// Real-time probes: count, on the probed thread only, what the audio callback must never
// do. Linking this library into a program replaces every allocation entry point (malloc,
// calloc, realloc, the aligned forms, operator new and delete in all their forms) and the
// waiting lock calls (pthread mutex and rwlock locks, condition and semaphore waits, futex
// waits through libc's syscall, which is how QMutex waits on Linux) by counting
// forwarders to the next definition (libc, or the sanitizer runtime in front of it).
// Other threads pass through at the cost of one thread-local test.
//
// Sleeps and the system calls that may block (read, write, open, fsync, nanosleep, poll and
// their relatives) are counted as well, whether they block this time or not. Voluntary
// context switches of the thread (getrusage(RUSAGE_THREAD)) catch any wait the wrappers do
// not see, less one for each major page fault. Try-locks never count.

#include <cstdint>

namespace rtprobe {

struct Counts {
    uint64_t allocations = 0; // every allocation entry point, realloc included
    uint64_t frees = 0;       // free, delete, and realloc to size 0
    uint64_t lockWaits = 0;   // lock calls that may wait, condition, semaphore and futex waits
    uint64_t blockingCalls = 0; // sleeps and system calls that may block
    long voluntarySwitches = 0; // not counting those a major page fault explains
    long majorFaults = 0;
    long minorFaults = 0; // first touches of memory; one may wait for the process's memory map

    bool clean() const
    {
        return allocations == 0 && frees == 0 && lockWaits == 0 && blockingCalls == 0 && voluntarySwitches == 0;
    }
    Counts &operator+=(const Counts &o)
    {
        allocations += o.allocations;
        frees += o.frees;
        lockWaits += o.lockWaits;
        blockingCalls += o.blockingCalls;
        voluntarySwitches += o.voluntarySwitches;
        majorFaults += o.majorFaults;
        minorFaults += o.minorFaults;
        return *this;
    }
};

// Counts on the constructing thread until the scope ends (scopes do not nest).
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // What the thread did since the scope began; may be called while it runs.
    Counts counts() const;

private:
    long _switchesAtStart = 0;
    long _majorFaultsAtStart = 0;
    long _minorFaultsAtStart = 0;
};

// True when this program's allocation and lock calls really pass through the probes (the
// library was linked in and resolved ahead of libc).
bool installed();

// False in the ThreadSanitizer build, whose runtime owns the allocator and lock calls: the
// probes are left out there and count nothing.
#ifdef RM_RTPROBE_NO_HOOKS
constexpr bool kHooksBuilt = false;
#else
constexpr bool kHooksBuilt = true;
#endif

} // namespace rtprobe
