#pragma once
// What a player plays: an outer range, an inner range inside it, and a mode choosing the
// outer range, the inner one, or the outer without the inner, with or without one wrap.
// Positions are sample positions; INT_MAX stands for an open end.

#include <cstdint>

using LocatorPos = int32_t;

class LocatorRange {
public:
    LocatorRange() = default;
    LocatorRange(LocatorPos start, int32_t length) : start(start), length(length) {}

    // Brings the range into [−2147483647, 2147483646] with a non-negative length.
    void normalize();
    int64_t end() const { return int64_t(start) + length; }

    LocatorPos start = 0;
    int32_t length = 0;
    int32_t counter = 0;
};

class PlayRange {
public:
    enum Mode {
        Outer = 0,
        Inner = 1,
        OuterWithoutInner = 2,
        InnerWrapOnce = 3,
        OuterWithoutInnerWrapOnce = 4,
    };
    static constexpr LocatorPos kNone = 2147483647;   // no next position
    static constexpr LocatorPos kNoneBack = -2147483647; // no previous position

    PlayRange() = default;
    PlayRange(LocatorPos outerStart, int32_t outerLength, LocatorPos innerStart, int32_t innerLength, int32_t mode);

    void normalize();
    void assign(const PlayRange &other);

    LocatorPos clampToInner(LocatorPos pos) const;
    bool contains(LocatorPos pos) const;
    LocatorPos nextBoundary(LocatorPos pos) const;
    LocatorPos previousBoundary(LocatorPos pos) const;
    LocatorPos nextPlayablePosition(LocatorPos pos) const;
    LocatorPos previousPlayablePosition(LocatorPos pos) const;

    LocatorRange inner;
    LocatorRange outer;
    int32_t mode = 0;
    int32_t counter = 0;

private:
    bool outerBounds() const { return mode == Outer || mode == OuterWithoutInner || mode == OuterWithoutInnerWrapOnce; }
    bool wraps() const { return mode == InnerWrapOnce || mode == OuterWithoutInnerWrapOnce; }
};
