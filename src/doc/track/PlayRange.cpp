/*
 * Decides which sample positions a two-range selection plays and where playback goes when it
 * reaches the edge of a playable stretch. Ranges are half-open and are first brought into order by
 * normalize, which clips the inner range to the outer one. contains applies the mode to a single
 * position, and the boundary methods step from edge to edge. The playable-position searches
 * combine the two, jumping between edges until contains agrees, with at most one wrap in the
 * wrapping modes.
 */
#include "doc/track/PlayRange.h"

#include <algorithm>

namespace {
// One below PlayRange::kNone, so the end of a normalized range can't be mistaken for the answer
// that there is no next position.
constexpr int64_t kMaxEnd = 2147483646;
constexpr int64_t kMinStart = -2147483647;
} // namespace

void LocatorRange::normalize()
{
    // 64-bit arithmetic: start + length of stored ranges may not fit 32 bits.
    int64_t s = start;
    int64_t len = length;
    if (s == 2147483647)
        s = kMaxEnd;
    if (len < 0) {
        // A negative length extends backwards from the start: start 10 with length -4 becomes
        // start 6 with length 4.
        const int64_t newStart = std::max(s + len, kMinStart);
        len = s - newStart;
        s = newStart;
    } else if (s + len > kMaxEnd) {
        // Shortens the range and keeps its start: start 2147483640 with length 100 keeps length 6.
        len = std::max<int64_t>(0, kMaxEnd - s);
    }
    start = LocatorPos(s);
    length = int32_t(len);
    ++counter;
}

PlayRange::PlayRange(LocatorPos outerStart, int32_t outerLength, LocatorPos innerStart, int32_t innerLength,
                     int32_t mode)
    : inner(innerStart, innerLength), outer(outerStart, outerLength), mode(mode)
{
}

void PlayRange::normalize()
{
    inner.normalize();
    outer.normalize();
    // Both ranges must be normalized by now, because std::clamp needs os <= oe.
    const int64_t os = outer.start, oe = outer.end();
    const int64_t is = std::clamp<int64_t>(inner.start, os, oe);
    const int64_t ie = std::clamp<int64_t>(inner.end(), os, oe);
    // An inner range outside the outer one collapses to nothing: with outer 0 to 100 and inner 150
    // to 180 both edges clamp to 100, and the inner range becomes empty at 0.
    if (ie <= is) {
        inner.start = outer.start;
        inner.length = 0;
    } else {
        inner.start = LocatorPos(is);
        inner.length = int32_t(ie - is);
    }
    ++inner.counter;
    ++counter;
    outer.counter = 1;
}

void PlayRange::assign(const PlayRange &other)
{
    // Summed before anything is overwritten, so the total is still right when other is this same
    // object.
    const int32_t sum = other.inner.counter + other.outer.counter + other.counter;
    inner = LocatorRange(other.inner.start, other.inner.length);
    outer = LocatorRange(other.outer.start, other.outer.length);
    mode = other.mode;
    normalize();
    inner.counter = 1;
    outer.counter = 1;
    counter = sum;
}

LocatorPos PlayRange::clampToInner(LocatorPos pos) const
{
    // The end itself is a possible result, one past the last inner sample. The max keeps the
    // bounds in order for std::clamp if the length is negative.
    return LocatorPos(std::clamp<int64_t>(pos, inner.start, std::max<int64_t>(inner.start, inner.end())));
}

bool PlayRange::contains(LocatorPos pos) const
{
    const bool inOuter = pos >= outer.start && pos < outer.end();
    const bool inInner = pos >= inner.start && pos < inner.end();
    switch (mode) {
    case Outer:
        return inOuter;
    case Inner:
    case InnerWrapOnce:
        return inInner;
    case OuterWithoutInner:
    case OuterWithoutInnerWrapOnce:
        return inOuter && !inInner;
    default:
        return false;
    }
}

LocatorPos PlayRange::nextBoundary(LocatorPos pos) const
{
    // Relies on normalized ranges, whose edges ascend as outer start, inner start, inner end,
    // outer end. The first edge beyond pos is then the nearest one.
    if (pos < outer.start && outerBounds())
        return outer.start;
    if (pos < inner.start && mode != Outer)
        return inner.start;
    if (pos < inner.end() && mode != Outer)
        return LocatorPos(inner.end());
    if (pos < outer.end() && outerBounds())
        return LocatorPos(outer.end());
    return kNone;
}

LocatorPos PlayRange::previousBoundary(LocatorPos pos) const
{
    if (outer.end() < pos && outerBounds())
        return LocatorPos(outer.end());
    if (inner.end() < pos && mode != Outer)
        return LocatorPos(inner.end());
    if (inner.start < pos && mode != Outer)
        return inner.start;
    if (outer.start < pos && outerBounds())
        return outer.start;
    return kNoneBack;
}

LocatorPos PlayRange::nextPlayablePosition(LocatorPos pos) const
{
    if (contains(pos))
        return pos;
    LocatorPos c = pos;
    bool wrapped = false;
    // Boundaries strictly increase, and the wrap happens once, so this ends.
    for (;;) {
        c = nextBoundary(c);
        if (c == kNone) {
            if (wrapped || !wraps())
                return kNone;
            // With outer 0 to 100, inner 20 to 50 and mode OuterWithoutInnerWrapOnce, position 100
            // wraps to 0, while position 30 goes to 50 without wrapping.
            c = outer.start;
            wrapped = true;
        }
        if (contains(c))
            return c;
    }
}

LocatorPos PlayRange::previousPlayablePosition(LocatorPos pos) const
{
    // Backwards, a position is an exclusive end, so the sample before it must be playable. The
    // first test also keeps pos - 1 from overflowing.
    if (pos > kNoneBack && contains(pos - 1))
        return pos;
    LocatorPos c = pos;
    bool wrapped = false;
    for (;;) {
        c = previousBoundary(c);
        if (c == kNoneBack) {
            if (wrapped || !wraps())
                return kNoneBack;
            c = LocatorPos(outer.end());
            wrapped = true;
        }
        if (c > kNoneBack && contains(c - 1))
            return c;
    }
}
