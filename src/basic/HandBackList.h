#pragma once
// Documents the engine lets go of, handed back to the GUI thread to be released there.
// When the engine holds the last reference to a track or a clip, its destructor would run
// on the audio side: observers, the audio file factory's lock, a file close. A thread of
// the engine hands its reference over instead (wait-free, no allocation); the GUI thread
// drains the list, for instance on its timer, and the last release happens there.
//
// A bounded queue of many producers and one consumer on a ring of sequenced slots: the
// ring is allocated once, when the list is made on the editing side.

#include "basic/ref_ptr.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class HandBackList {
public:
    // capacity is rounded up to a power of two.
    explicit HandBackList(std::size_t capacity = 1024);
    ~HandBackList(); // releases what is still queued, on the destroying thread
    HandBackList(const HandBackList &) = delete;
    HandBackList &operator=(const HandBackList &) = delete;

    // Any thread. Takes over ref's reference (ref is null afterwards) and returns true;
    // when the list is full ref keeps its reference and the caller tries again later.
    template <class T, int N>
    bool handBack(ref_ptr<T, N> &ref)
    {
        T *p = ref.get();
        if (!p)
            return true;
        std::size_t pos;
        if (!reserve(pos))
            return false;
        // The caller's reference moves into the slot: one is added for the slot and the
        // caller's dropped before the slot is published, so this drop is never the last
        // and the consumer never sees the slot before it holds its reference.
        p->addRef();
        ref.release();
        publish(pos, p);
        return true;
    }

    // The GUI thread (one consumer at a time): releases everything queued; the number of
    // references dropped.
    int drain();

    // Queued and not yet drained (a snapshot).
    std::size_t size() const;
    std::size_t capacity() const { return _mask + 1; }

private:
    struct Slot {
        std::atomic<std::size_t> sequence{0};
        const ref_base *object = nullptr;
    };
    bool reserve(std::size_t &pos);
    void publish(std::size_t pos, const ref_base *object);

    std::size_t _mask;
    std::unique_ptr<Slot[]> _slots;
    alignas(64) std::atomic<std::size_t> _tail{0}; // producers
    alignas(64) std::atomic<std::size_t> _head{0}; // the consumer
};
