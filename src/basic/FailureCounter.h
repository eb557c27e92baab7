#pragma once
// Failures counted where they happen and logged elsewhere. A read path of the engine may
// fail on every block; logging there would take the log's mutex, format a time and flush
// a file each time. The reading side only counts, per result code: wait-free, without
// allocation, from any number of threads. The editing side or an async thread calls
// report(), which logs each code at most once a second, with the number of failures it
// stands for.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

class FailureCounter {
public:
    using Clock = std::chrono::steady_clock;

    // where names the read path in the log line, e.g. "TrackDoc::readEx()".
    explicit FailureCounter(const char *where) : _where(where) {}
    FailureCounter(const FailureCounter &) = delete;
    FailureCounter &operator=(const FailureCounter &) = delete;

    // The counting side: any thread, never blocks, never allocates. Codes outside the
    // table (not a negative result code) share one slot, reported with the last of them.
    void count(int code) noexcept
    {
        const int s = slotOf(code);
        if (s == kOtherSlot)
            _otherCode.store(code, std::memory_order_relaxed);
        _counts[std::size_t(s)].fetch_add(1, std::memory_order_relaxed);
    }

    // Counted and not yet logged failures of code.
    uint32_t pending(int code) const;

    // The reporting side: logs one line per code with failures counted since its last
    // line, unless that line is less than a second old (the count is then kept for the
    // next report). Returns the number of lines written.
    int report() { return report(Clock::now()); }
    int report(Clock::time_point now);

    const char *where() const { return _where; }

    // Result codes are negative and lie above this bound.
    static constexpr int kLowestCode = -1100;

private:
    static constexpr int kOtherSlot = -kLowestCode + 1;
    static constexpr std::size_t kSlots = std::size_t(kOtherSlot) + 1;
    static int slotOf(int code) noexcept { return code < 0 && code >= kLowestCode ? -code : kOtherSlot; }

    const char *_where;
    std::array<std::atomic<uint32_t>, kSlots> _counts{};
    std::atomic<int> _otherCode{0};

    // Reporting side only.
    mutable std::mutex _reportMutex;
    std::array<uint32_t, kSlots> _held{};
    std::array<Clock::time_point, kSlots> _lastLine{};
    std::array<bool, kSlots> _logged{};
};
