#pragma once
// The play range as the audio side sees it: one immutable copy behind one pointer, so the
// values a ring reads together (inner and outer range, mode) always belong together. The
// engine publishes a new copy for every change, under its mutex; a copy that was replaced
// stays alive until the engine knows the audio thread has let go of it.

#include "doc/track/PlayRange.h"

#include <atomic>
#include <memory>
#include <vector>

class SharedPlayRange {
public:
    SharedPlayRange();
    explicit SharedPlayRange(const PlayRange &initial);
    ~SharedPlayRange();
    SharedPlayRange(const SharedPlayRange &) = delete;
    SharedPlayRange &operator=(const SharedPlayRange &) = delete;

    // Any thread; never changes while it is in use.
    const PlayRange *current() const { return _current.load(std::memory_order_acquire); }

    // One publisher at a time (the engine mutex): a normalised copy with a change stamp
    // above every earlier one; the copy it replaces is retired.
    void publish(const PlayRange &range);
    // Frees the retired copies: only once no reader can still hold one.
    void freeRetired();
    int retiredCount() const { return int(_retired.size()); }

    // The change stamp that rings compare: the sum of the three change counters.
    static int32_t stamp(const PlayRange &range)
    {
        return range.inner.counter + range.outer.counter + range.counter;
    }

private:
    std::atomic<const PlayRange *> _current{nullptr};
    std::unique_ptr<PlayRange> _owned;
    std::vector<std::unique_ptr<PlayRange>> _retired;
};

// The position reached after count playable frames of range from pos on (piece by piece
// between boundaries); where the range has no further playable position, the position
// where it ran out.
LocatorPos advanceInRange(const PlayRange &range, LocatorPos pos, int64_t count);
