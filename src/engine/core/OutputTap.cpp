/*
 * A ring of audio frames for one writing and one reading thread. The written and taken counts are
 * running totals: their difference is the fill, and each modulo the size is a place in the ring.
 * Each side stores only its own total, with release and after copying; the other side loads it
 * with acquire, so neither touches frames the other still works on.
 */
#include "engine/core/OutputTap.h"

#include <algorithm>

OutputTap::OutputTap(int channels, int32_t frames) : _ring(channels, frames), _size(std::max(frames, 1)) {}

bool OutputTap::write(const SampleBuffer &src, int count)
{
    const int64_t w = _written.load(std::memory_order_relaxed);
    const int64_t t = _taken.load(std::memory_order_acquire);
    if (count <= 0)
        return true;
    if (w - t + count > _size) {
        _dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const int32_t index = int32_t(w % _size);
    // At size 1000 with index 900 and count 300, first is 100: frames go to 900 to 999, then 200
    // more to 0 to 199.
    const int32_t first = std::min<int32_t>(count, _size - index);
    const int ch = std::min(_ring.Channels(), src.Channels());
    for (int c = 0; c < ch; ++c) {
        std::copy_n(src.channel(c), first, _ring.channel(c) + index);
        std::copy_n(src.channel(c) + first, count - first, _ring.channel(c));
    }
    _written.store(w + count, std::memory_order_release);
    return true;
}

int OutputTap::read(SampleBuffer &dst, int offset, int max)
{
    const int64_t t = _taken.load(std::memory_order_relaxed);
    const int64_t w = _written.load(std::memory_order_acquire);
    const int n = int(std::min<int64_t>(max, w - t));
    if (n <= 0)
        return 0;
    const int32_t index = int32_t(t % _size);
    const int32_t first = std::min<int32_t>(n, _size - index);
    const int ch = std::min(_ring.Channels(), dst.Channels());
    for (int c = 0; c < ch; ++c) {
        std::copy_n(_ring.channel(c) + index, first, dst.channel(c) + offset);
        std::copy_n(_ring.channel(c), n - first, dst.channel(c) + offset + first);
    }
    _taken.store(t + n, std::memory_order_release);
    return n;
}

int32_t OutputTap::available() const
{
    return int32_t(_written.load(std::memory_order_acquire) - _taken.load(std::memory_order_relaxed));
}
