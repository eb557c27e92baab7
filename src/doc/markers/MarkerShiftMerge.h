#pragma once
// When two shifts of one marker list from the same start may become one shift by the sum
// of their distances. They may only where the single shift does exactly what the two did,
// because the merged command is what a redo and a journal replay run:
//  - the first distance must not be negative: a shift to the left carries markers below
//    the start, where the second shift no longer takes them along;
//  - on a bounded list the summed target must lie inside the list, or the merged shift and
//    its undo are refused although each step was allowed.

#include <cstdint>

inline bool shiftsMergeExactly(int32_t start, int32_t firstDistance, int32_t secondDistance, bool bounded,
                               int32_t length)
{
    if (firstDistance < 0)
        return false;
    const int64_t sum = int64_t(firstDistance) + secondDistance;
    if (sum < INT32_MIN || sum > INT32_MAX)
        return false;
    const int64_t target = int64_t(start) + sum;
    return !bounded || (target >= 0 && target <= length);
}
