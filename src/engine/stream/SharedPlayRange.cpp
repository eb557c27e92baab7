/*
 * Publishes play ranges as immutable copies behind one atomic pointer, and steps a position
 * through a range's playable pieces. The pointer is swapped only after the copy and its stamp are
 * complete. The replaced copy is kept until freeRetired, since a reader may still hold it.
 */
#include "engine/stream/SharedPlayRange.h"

SharedPlayRange::SharedPlayRange() : SharedPlayRange(PlayRange(0, 2147483646, 0, 0, PlayRange::Outer)) {}

SharedPlayRange::SharedPlayRange(const PlayRange &initial)
{
    publish(initial);
}

SharedPlayRange::~SharedPlayRange() = default;

void SharedPlayRange::publish(const PlayRange &range)
{
    auto copy = std::make_unique<PlayRange>();
    copy->assign(range);
    if (_owned) {
        const int32_t last = stamp(*_owned);
        // With a last stamp of 7 and a new sum of 5, counter grows by 3 to give 8.
        if (stamp(*copy) <= last)
            copy->counter += last + 1 - stamp(*copy);
    }
    _current.store(copy.get(), std::memory_order_release);
    if (_owned)
        _retired.push_back(std::move(_owned));
    _owned = std::move(copy);
}

void SharedPlayRange::freeRetired()
{
    _retired.clear();
}

LocatorPos advanceInRange(const PlayRange &range, LocatorPos pos, int64_t count)
{
    while (count > 0) {
        const LocatorPos p = range.nextPlayablePosition(pos);
        if (p == PlayRange::kNone)
            return pos;
        const LocatorPos b = range.nextBoundary(p);
        // With count 100 from 0 and a boundary at 60, the first piece is 60 and 40 remain.
        const int64_t piece = (b == PlayRange::kNone || count < int64_t(b) - p) ? count : int64_t(b) - p;
        pos = LocatorPos(int64_t(p) + piece);
        count -= piece;
    }
    return pos;
}
