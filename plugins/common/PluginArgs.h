#pragma once
// What every format plug-in checks the same way: the result codes it answers with, the
// frame range of a read or write, and a parameter that is one whole number.

#include "ParamText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace plugin {

constexpr int kNotSupported = -996;
constexpr int kInvalid = -971;
constexpr int kOpenFailed = -982;
constexpr int kCreateFailed = -984;
constexpr int kOutOfRange = -988;
constexpr int kAlreadyOpen = -977;
constexpr int kShortWrite = -975;

// A frame range with a negative start, count or buffer offset is refused before anything
// is read or written.
inline bool badRange(int32_t first, int32_t count, int32_t offset)
{
    return first < 0 || count < 0 || offset < 0;
}

// The frames a read of count frames from first delivers from a file of length frames:
// -988 for a bad range, 0 at or behind the end, else count cut to the end.
inline int32_t readableFrames(int32_t first, int32_t count, int32_t offset, int32_t length)
{
    if (badRange(first, count, offset))
        return kOutOfRange;
    if (first >= length || count == 0)
        return 0;
    return std::min(count, length - first);
}

// getParam of a format with one numeric parameter called which: -996 for any other name.
inline int getNumberParam(const char *name, std::string_view which, long long value, char *buffer, int bufferSize)
{
    if (!name || std::string_view(name) != which)
        return kNotSupported;
    return putNumber(buffer, bufferSize, value);
}

// setParam of a format with one numeric parameter called which: -971 without name or value
// or for a value that is no whole number within [lo, hi], -996 for any other name; on 0
// the number is in out.
template <typename T>
int setNumberParam(const char *name, const char *value, std::string_view which, T lo, T hi, T &out)
{
    if (!name || !value)
        return kInvalid;
    if (std::string_view(name) != which)
        return kNotSupported;
    T v{};
    if (!parseNumber(std::string_view(value), v) || v < lo || v > hi)
        return kInvalid;
    out = v;
    return 0;
}

} // namespace plugin
