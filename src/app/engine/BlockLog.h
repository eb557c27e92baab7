#pragma once
// The blocks engine 0 played, in the order it played them, for the MIDI time-code output:
// one writer (the audio thread) and one reader (the MIDI timer thread). The ring is fixed
// and preallocated: the audio thread never allocates, and a log that nobody reads (no MIDI
// output open) stays at its size instead of growing for the whole session. Entries are
// written only while the reader's timer ticks; when the reader falls a whole ring behind,
// the newest entry is dropped and counted, since the reader resynchronises on the locate
// record anyway. The reader's ticks carry its clock: the audio thread stops logging once
// the reader has been silent for a while (its timer stopped with the MIDI devices), so a
// reader that comes back later does not find a ring of blocks heard long ago.

#include "basic/types.h"

#include <atomic>
#include <cstdint>

struct BlockLogEntry {
    LocatorPos position = 0; // sample position in the played arrangement or clip
    int32_t frames = 0;
    double dacTime = 0.0; // device clock seconds at which the callback buffer starts to sound
    // Player 0 plays the arrangement and the cutters' clips; a clip's positions are clip
    // positions, where the arrangement's markers mean nothing.
    bool clip = false;
};

class BlockLog {
public:
    static constexpr uint32_t kCapacity = 1024; // a power of two
    // Seconds of stream time after the reader's last tick in which blocks are still logged.
    static constexpr double kReaderSilence = 1.0;

    // Audio thread. False when the reader does not tick (nothing is logged) or the ring is
    // full (the entry is dropped and counted).
    bool put(const BlockLogEntry &entry)
    {
        if (!_ticking.load(std::memory_order_relaxed))
            return false;
        const double reader = _readerNow.load(std::memory_order_relaxed);
        if (reader >= 0.0 && entry.dacTime - reader > kReaderSilence)
            return false;
        const uint32_t w = _write.load(std::memory_order_relaxed);
        if (w - _read.load(std::memory_order_acquire) >= kCapacity) {
            _dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        Slot &s = _entries[w & (kCapacity - 1)];
        s.position.store(entry.position, std::memory_order_relaxed);
        s.frames.store(entry.frames, std::memory_order_relaxed);
        s.dacTime.store(entry.dacTime, std::memory_order_relaxed);
        s.clip.store(entry.clip, std::memory_order_relaxed);
        _write.store(w + 1, std::memory_order_release);
        return true;
    }

    // Reader. False when the log is empty.
    bool take(BlockLogEntry &entry)
    {
        if (!peek(entry))
            return false;
        pop();
        return true;
    }
    // Reader: the oldest entry without taking it.
    bool peek(BlockLogEntry &entry) const
    {
        const uint32_t r = _read.load(std::memory_order_relaxed);
        if (r == _write.load(std::memory_order_acquire))
            return false;
        const Slot &s = _entries[r & (kCapacity - 1)];
        entry.position = s.position.load(std::memory_order_relaxed);
        entry.frames = s.frames.load(std::memory_order_relaxed);
        entry.dacTime = s.dacTime.load(std::memory_order_relaxed);
        entry.clip = s.clip.load(std::memory_order_relaxed);
        return true;
    }
    // Reader: takes the entry peek gave.
    void pop() { _read.store(_read.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    // Reader: one tick at stream time now; logging is on from here.
    void readerTick(double now)
    {
        _readerNow.store(now, std::memory_order_relaxed);
        _ticking.store(true, std::memory_order_relaxed);
    }

    // Set by the MIDI output's timer while it runs; off, the audio thread logs nothing.
    void setTicking(bool on) { _ticking.store(on, std::memory_order_relaxed); }
    bool ticking() const { return _ticking.load(std::memory_order_relaxed); }
    uint32_t size() const { return _write.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire); }
    uint64_t dropped() const { return _dropped.load(std::memory_order_relaxed); }

    // Audio thread only: the position just after the last played block, -1 before the first.
    LocatorPos lastEnd = -1;

private:
    struct Slot {
        std::atomic<LocatorPos> position{0};
        std::atomic<int32_t> frames{0};
        std::atomic<double> dacTime{0.0};
        std::atomic<bool> clip{false};
    };
    std::atomic<uint32_t> _read{0};
    std::atomic<uint32_t> _write{0};
    std::atomic<bool> _ticking{false};
    std::atomic<double> _readerNow{-1.0};
    std::atomic<uint64_t> _dropped{0};
    Slot _entries[kCapacity];
};
