#pragma once
// Parameter changes a plug-in reports from its process call, on their way to the GUI
// thread: a bounded queue of many producers (every thread that runs plug-ins) and one
// consumer, on a ring of sequenced cells allocated once. Pushing never waits or allocates;
// a full ring drops the report (the plug-in holds its value; only the "changed" mark of the
// slot is then late until its next report).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class AutomationRing {
public:
    struct Report {
        int effIndex = -1;
        int param = 0;
        float value = 0.0f;
    };

    AutomationRing()
    {
        for (std::size_t i = 0; i < kCells; ++i)
            _cells[i].seq.store(i, std::memory_order_relaxed);
    }

    // Any thread; false when the ring is full.
    bool push(const Report &r)
    {
        std::size_t pos = _tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell &cell = _cells[pos & (kCells - 1)];
            const std::size_t seq = cell.seq.load(std::memory_order_acquire);
            const intptr_t diff = intptr_t(seq) - intptr_t(pos);
            if (diff == 0) {
                if (_tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.report = r;
                    cell.seq.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = _tail.load(std::memory_order_relaxed);
            }
        }
    }

    // The one consumer thread; false when nothing is waiting.
    bool pop(Report &r)
    {
        Cell &cell = _cells[_head & (kCells - 1)];
        const std::size_t seq = cell.seq.load(std::memory_order_acquire);
        if (intptr_t(seq) - intptr_t(_head + 1) < 0)
            return false;
        r = cell.report;
        cell.seq.store(_head + kCells, std::memory_order_release);
        ++_head;
        return true;
    }

private:
    static constexpr std::size_t kCells = 1024; // a power of two
    struct Cell {
        std::atomic<std::size_t> seq{0};
        Report report;
    };
    std::array<Cell, kCells> _cells;
    std::atomic<std::size_t> _tail{0};
    std::size_t _head = 0; // consumer only
};
