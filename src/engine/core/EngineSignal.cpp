/*
 * Blocks and wakes threads on a 32-bit counter through the raw Linux futex call, and carries
 * failure counts from the audio callback to the log. A signal bumps the counter first and looks
 * for waiters second; a waiter registers first and reads the counter second, and both orders must
 * stay. The failure log is a small table: the callback claims one slot per code and adds to its
 * pending number, which the flush later prints and clears.
 */
#include "engine/core/EngineSignal.h"

#include "basic/log.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The word's address as the futex takes it; the atomic holds a plain 32-bit value.
uint32_t *word(std::atomic<uint32_t> &a)
{
    // The kernel works on four bytes at this address, so the cast holds only while the atomic adds
    // nothing to its value.
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t *>(&a);
}
} // namespace

void EngineSignal::signal()
{
    _count.fetch_add(1, std::memory_order_seq_cst);
    if (_waiters.load(std::memory_order_seq_cst) != 0)
        syscall(SYS_futex, word(_count), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

uint32_t EngineSignal::waitPast(uint32_t seen, int timeoutMs) const
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    // The clock at 10.7 s plus 1500 ms gives 11 s and 1200000000 ns, which carries to 12.2 s.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    _waiters.fetch_add(1, std::memory_order_seq_cst);
    uint32_t now = seen;
    for (;;) {
        now = _count.load(std::memory_order_seq_cst);
        if (now != seen)
            break;
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        long sec = deadline.tv_sec - t.tv_sec;
        long nsec = deadline.tv_nsec - t.tv_nsec;
        if (nsec < 0) {
            sec -= 1;
            nsec += 1000000000L;
        }
        if (sec < 0)
            break;
        timespec rel{sec, nsec};
        // The result is ignored: a wake, an interruption, a changed count and a timeout all lead
        // back to the loop, which reads count and clock again.
        syscall(SYS_futex, word(_count), FUTEX_WAIT_PRIVATE, seen, &rel, nullptr, 0);
    }
    _waiters.fetch_sub(1, std::memory_order_seq_cst);
    return now;
}

void CallbackFailureLog::count(int code, const char *file, int line, const char *function, const char *what)
{
    _total.fetch_add(1, std::memory_order_relaxed);
    for (Slot &s : _slots) {
        int c = s.code.load(std::memory_order_acquire);
        if (c == 0) {
            // Claim the slot: details first, then the code that makes them visible.
            s.file.store(file, std::memory_order_relaxed);
            s.line.store(line, std::memory_order_relaxed);
            s.function.store(function, std::memory_order_relaxed);
            s.what.store(what, std::memory_order_relaxed);
            int expected = 0;
            if (s.code.compare_exchange_strong(expected, code, std::memory_order_acq_rel))
                c = code;
            else
                c = expected;
        }
        if (c == code) {
            s.pending.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    // Every slot taken by other codes: counted in the total only.
}

void CallbackFailureLog::flush(double now)
{
    for (Slot &s : _slots) {
        const int code = s.code.load(std::memory_order_acquire);
        if (code == 0)
            continue;
        if (s.pending.load(std::memory_order_relaxed) == 0 || now - s.lastLogged < 1.0)
            continue;
        // Taken and cleared in one step, so a failure counted meanwhile is either in n or left for
        // the next flush.
        const uint32_t n = s.pending.exchange(0, std::memory_order_relaxed);
        s.lastLogged = now;
        logMessage("%s(%d):%s(): %s fails with rc=%d (%u times)", s.file.load(std::memory_order_relaxed),
                   s.line.load(std::memory_order_relaxed), s.function.load(std::memory_order_relaxed),
                   s.what.load(std::memory_order_relaxed), code, n);
    }
}
