/*
 * Moves the failure counts into _held and logs them from there, at most one line per code and
 * second; the mutex keeps pending() from missing counts in between.
 */
#include "basic/FailureCounter.h"

#include "basic/log.h"

uint32_t FailureCounter::pending(int code) const
{
    const std::size_t s = std::size_t(slotOf(code));
    std::lock_guard<std::mutex> lock(_reportMutex);
    return _counts[s].load(std::memory_order_relaxed) + _held[s];
}

int FailureCounter::report(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(_reportMutex);
    int lines = 0;
    for (std::size_t s = 1; s < kSlots; ++s) {
        // Reads and clears in one step, so a failure counted meanwhile stays for the next report.
        const uint32_t fresh = _counts[s].exchange(0, std::memory_order_relaxed);
        _held[s] += fresh;
        if (_held[s] == 0)
            continue;
        // _logged lets a code's first line through, whatever _lastLine holds.
        if (_logged[s] && now - _lastLine[s] < std::chrono::seconds(1))
            continue;
        const int code = s == std::size_t(kOtherSlot) ? _otherCode.load(std::memory_order_relaxed) : -int(s);
        logMessage("%s: fails with rc=%d, %u times since the last report", _where, code, unsigned(_held[s]));
        _held[s] = 0;
        _lastLine[s] = now;
        _logged[s] = true;
        ++lines;
    }
    return lines;
}
