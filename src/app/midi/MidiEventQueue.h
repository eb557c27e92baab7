#pragma once
// The queue between the MIDI timer thread (the one writer) and the GUI (the one reader):
// 1024 events of 8 bytes, wait-free on both sides. A full queue drops the newest event and
// counts it, so a flood of input never blocks the timer thread.

#include "app/midi/MidiBackend.h"

#include <array>
#include <atomic>
#include <cstddef>

class MidiEventQueue {
public:
    static constexpr size_t kCapacity = 1024;

    // The timer thread. False when the queue is full (the event is dropped and counted).
    bool push(const MidiEvent &event) noexcept
    {
        const size_t head = _head.load(std::memory_order_relaxed);
        const size_t tail = _tail.load(std::memory_order_acquire);
        if (head - tail >= kCapacity) {
            _dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        _slots[head % kCapacity] = event;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    // The GUI. False when the queue is empty.
    bool pop(MidiEvent &event) noexcept
    {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire))
            return false;
        event = _slots[tail % kCapacity];
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    size_t size() const noexcept
    {
        return _head.load(std::memory_order_acquire) - _tail.load(std::memory_order_acquire);
    }
    int dropped() const noexcept { return _dropped.load(std::memory_order_relaxed); }

private:
    std::array<MidiEvent, kCapacity> _slots{};
    std::atomic<size_t> _head{0};
    std::atomic<size_t> _tail{0};
    std::atomic<int> _dropped{0};
};
static_assert(sizeof(MidiEvent) == 8);
