/*
 * Counts what one thread does while a Scope lives: allocations, frees, lock waits, blocking calls,
 * page faults and voluntary context switches. The first four come from thread-local counters that
 * the Scope zeroes and switches on; the rest are differences between two readings of the kernel's
 * figures. A Scope must therefore be made, read and destroyed on the same thread, and two must not
 * overlap there, since they would share the counters.
 */
#include "RtProbe.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/resource.h>

extern "C" {
extern __thread int rtprobe_active;
extern __thread uint64_t rtprobe_allocations;
extern __thread uint64_t rtprobe_frees;
extern __thread uint64_t rtprobe_lockWaits;
extern __thread uint64_t rtprobe_blockingCalls;
int rtprobe_resolved(void);
}

namespace {

struct Switches {
    long voluntary = 0;
    long majorFaults = 0;
    long minorFaults = 0;
};

// RUSAGE_THREAD limits the figures to the calling thread; they run from the thread's start, so
// callers need two readings.
Switches switches()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return {ru.ru_nvcsw, ru.ru_majflt, ru.ru_minflt};
}

// malloc(0) may return null without being out of memory, so a size of 0 asks for one byte and null
// can mean failure.
void *allocate(std::size_t n)
{
    // malloc counts it.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *allocateAligned(std::size_t n, std::align_val_t a)
{
    void *p = nullptr;
    // posix_memalign() refuses alignments below the size of a pointer, so 4 is raised to 8 on a
    // 64-bit machine.
    if (posix_memalign(&p, std::max(std::size_t(a), sizeof(void *)), n ? n : 1) != 0)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace rtprobe {

Scope::Scope()
{
    const Switches s = switches();
    _switchesAtStart = s.voluntary;
    _majorFaultsAtStart = s.majorFaults;
    _minorFaultsAtStart = s.minorFaults;
    rtprobe_allocations = rtprobe_frees = rtprobe_lockWaits = rtprobe_blockingCalls = 0;
    // Switched on last, so that the Scope's own getrusage() call and the zeroing stay out of the
    // counts.
    rtprobe_active = 1;
}

Scope::~Scope()
{
    rtprobe_active = 0;
}

// Gives the totals so far and may be called while the Scope goes on; counting is restored to what
// it was.
Counts Scope::counts() const
{
    const int was = rtprobe_active;
    rtprobe_active = 0; // getrusage must not count itself
    Counts c;
    c.allocations = rtprobe_allocations;
    c.frees = rtprobe_frees;
    c.lockWaits = rtprobe_lockWaits;
    c.blockingCalls = rtprobe_blockingCalls;
    // A major page fault (code or data read back from disk on a loaded machine) puts the
    // thread to sleep once; that is the kernel paging, not a wait of the probed code.
    const Switches s = switches();
    c.majorFaults = s.majorFaults - _majorFaultsAtStart;
    c.minorFaults = s.minorFaults - _minorFaultsAtStart;
    // Three switches with two major faults leave one. The limit of 0 covers faults that outnumber
    // the switches.
    c.voluntarySwitches = std::max(0L, (s.voluntary - _switchesAtStart) - c.majorFaults);
    rtprobe_active = was;
    return c;
}

bool installed()
{
    return rtprobe_resolved() != 0;
}

} // namespace rtprobe

#ifndef RM_RTPROBE_NO_HOOKS
// operator new and delete in every form go through the counted malloc and free, also where
// the sanitizer runtime would otherwise take them directly.
void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return std::malloc(n ? n : 1); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return std::malloc(n ? n : 1); }
void *operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void *operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept
{
    // The nothrow form has to report failure as null, so the exception ends here.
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
// Memory from malloc() and posix_memalign() alike goes back through free(), so no form needs the
// size or alignment.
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
#endif // RM_RTPROBE_NO_HOOKS
