#pragma once
// The lock word of a marker list: 0 free, n > 0 held by n readers, -1 held by one writer.
// Readers of one list may nest; a writer is not re-entrant, so a mutator releases the lock
// before it announces its change (observers read the list). Waiters sleep 1 ms between
// attempts: there is no kernel object for an audio thread to block on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class MarkerLockWord {
public:
    void lockRead() const
    {
        for (;;) {
            int32_t c = _word.load(std::memory_order_relaxed);
            if (c >= 0 && _word.compare_exchange_weak(c, c + 1, std::memory_order_acquire))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // One attempt only: for the audio thread, which must never wait on the GUI.
    bool tryLockRead() const
    {
        int32_t c = _word.load(std::memory_order_relaxed);
        return c >= 0 && _word.compare_exchange_strong(c, c + 1, std::memory_order_acquire);
    }
    void unlockRead() const { _word.fetch_sub(1, std::memory_order_release); }

    void lockWrite() const
    {
        for (;;) {
            int32_t expected = 0;
            if (_word.compare_exchange_weak(expected, -1, std::memory_order_acquire))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void unlockWrite() const { _word.fetch_add(1, std::memory_order_release); }

    int32_t value() const { return _word.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32_t> _word{0};
};

class MarkerReadLocker {
public:
    explicit MarkerReadLocker(const MarkerLockWord &w) : _w(w) { _w.lockRead(); }
    ~MarkerReadLocker() { _w.unlockRead(); }
    MarkerReadLocker(const MarkerReadLocker &) = delete;
    MarkerReadLocker &operator=(const MarkerReadLocker &) = delete;

private:
    const MarkerLockWord &_w;
};

class MarkerWriteLocker {
public:
    explicit MarkerWriteLocker(const MarkerLockWord &w) : _w(&w) { _w->lockWrite(); }
    ~MarkerWriteLocker() { unlock(); }
    // Releases early, before the change is announced.
    void unlock()
    {
        if (_w) {
            _w->unlockWrite();
            _w = nullptr;
        }
    }
    MarkerWriteLocker(const MarkerWriteLocker &) = delete;
    MarkerWriteLocker &operator=(const MarkerWriteLocker &) = delete;

private:
    const MarkerLockWord *_w;
};
