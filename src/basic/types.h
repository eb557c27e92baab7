#pragma once
#include <cstdint>

// A sample position and a length or distance, in frames at the project's sample rate.
using LocatorPos = int32_t;
using LocatorDiff = int32_t;

// The end of [start, start + length) in 64 bits: lengths run up to the unbounded length,
// and their sum must not wrap.
constexpr int64_t rangeEnd(LocatorPos start, LocatorDiff length)
{
    return int64_t(start) + length;
}
