#pragma once
// A counter that one thread bumps and others wait on: the audio callback announces each
// block, the async thread each pass. A waiter names the count it has seen and returns as
// soon as the count moved on, so no signal is lost and none is taken twice (an event that
// resets itself on one wake-up would let a waiter return on an old signal). Signalling
// never allocates, never locks and never waits: one atomic add, and a futex wake only while
// someone waits (a system call per block costs the callback more than the block's work).

#include <atomic>
#include <cstdint>

class EngineSignal {
public:
    uint32_t count() const { return _count.load(std::memory_order_seq_cst); }
    // Audio thread safe.
    void signal();
    // Until the count differs from seen or timeoutMs passed; the count then.
    uint32_t waitPast(uint32_t seen, int timeoutMs) const;

private:
    mutable std::atomic<uint32_t> _count{0};
    // Threads between announcing a wait and leaving it. A signal that finds none skips the
    // wake: the waiter counts itself before it reads the count, and both sides are
    // sequentially consistent, so either the waiter sees the new count or the signal sees
    // the waiter (and the futex itself refuses to sleep on a changed count).
    mutable std::atomic<uint32_t> _waiters{0};
};

// Failures inside the audio callback, counted per code there and logged by the async
// thread in the usual line shape, at most once a second per code, with the count.
class CallbackFailureLog {
public:
    // Audio thread: no allocation, no lock. what names the failing call as in the source.
    void count(int code, const char *file, int line, const char *function, const char *what);
    // Async thread: writes the lines that are due.
    void flush(double nowSeconds);
    // Total failures counted so far (tests).
    uint64_t total() const { return _total.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<int> code{0}; // 0: free
        std::atomic<const char *> file{nullptr};
        std::atomic<int> line{0};
        std::atomic<const char *> function{nullptr};
        std::atomic<const char *> what{nullptr};
        std::atomic<uint32_t> pending{0};
        double lastLogged = -1e9; // async thread only
    };
    static constexpr int kSlots = 16;
    Slot _slots[kSlots];
    std::atomic<uint64_t> _total{0};
};
