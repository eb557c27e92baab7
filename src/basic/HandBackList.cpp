/*
 * Passes object references from many producers to one consumer through a ring whose slots each
 * carry a sequence number. A producer claims a position in reserve and fills its slot in publish;
 * drain walks the positions in order and drops the references. The sequence number alone tells
 * both sides whose turn a slot is.
 */
#include "basic/HandBackList.h"

namespace {
std::size_t roundUp(std::size_t n)
{
    // Starts at 2 because with one slot the filled mark pos + 1 would equal the freed mark pos +
    // capacity.
    std::size_t c = 2;
    while (c < n)
        c <<= 1;
    return c;
}
} // namespace

HandBackList::HandBackList(std::size_t capacity)
    : _mask(roundUp(capacity) - 1), _slots(std::make_unique<Slot[]>(_mask + 1))
{
    for (std::size_t i = 0; i <= _mask; ++i)
        _slots[i].sequence.store(i, std::memory_order_relaxed);
}

HandBackList::~HandBackList()
{
    drain();
}

bool HandBackList::reserve(std::size_t &pos)
{
    pos = _tail.load(std::memory_order_relaxed);
    for (;;) {
        Slot &slot = _slots[pos & _mask];
        const std::size_t seq = slot.sequence.load(std::memory_order_acquire);
        const auto diff = static_cast<std::ptrdiff_t>(seq - pos);
        // With capacity 4, position 4 uses slot 0: sequence 4 means free, while 1 means position 0
        // is not drained yet (diff -3).
        if (diff == 0) {
            if (_tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                return true;
        } else if (diff < 0) {
            return false; // full: the consumer has not freed this slot yet
        } else {
            pos = _tail.load(std::memory_order_relaxed);
        }
    }
}

void HandBackList::publish(std::size_t pos, const ref_base *object)
{
    Slot &slot = _slots[pos & _mask];
    slot.object = object;
    slot.sequence.store(pos + 1, std::memory_order_release);
}

int HandBackList::drain()
{
    int released = 0;
    std::size_t pos = _head.load(std::memory_order_relaxed);
    for (;;) {
        Slot &slot = _slots[pos & _mask];
        const std::size_t seq = slot.sequence.load(std::memory_order_acquire);
        if (static_cast<std::ptrdiff_t>(seq - (pos + 1)) < 0)
            break; // empty, or a producer is still filling this slot
        const ref_base *object = slot.object;
        slot.object = nullptr;
        // Marks the slot free for the position one lap later, before a destructor can run below.
        slot.sequence.store(pos + _mask + 1, std::memory_order_release);
        ++pos;
        _head.store(pos, std::memory_order_relaxed);
        if (object->release())
            delete object;
        ++released;
    }
    return released;
}

std::size_t HandBackList::size() const
{
    return _tail.load(std::memory_order_relaxed) - _head.load(std::memory_order_relaxed);
}
