#include "engine/stream/AudioStream.h"

#include "basic/resultcodes.h"
#include "engine/stream/SharedPlayRange.h"

#include <algorithm>
#include <thread>

int32_t ringSizeFor(int64_t requested)
{
    if (requested == 0)
        return 0;
    if (requested < 0)
        return 65536;
    int64_t size = 1;
    while (size < requested && size < (int64_t(1) << 30))
        size <<= 1;
    return int32_t(size);
}

AudioSourceStream::AudioSourceStream(AudioEngine *engine, int meterCapacity)
    : AudioStream(engine), _meters(meterCapacity)
{
}

AudioSourceStream::~AudioSourceStream() = default;

int AudioSourceStream::readMeters(SampleBuffer &buffer, int offset, LocatorPos, int count)
{
    _meters.process(buffer, offset, count);
    return 0;
}

int AudioSourceStream::skipMeters(int count)
{
    _meters.skip(count);
    return 0;
}

int AudioSourceStream::setBuffer(const SharedPlayRange *range, int channels, int64_t size)
{
    if (size == 0) {
        _ring.reset();
        _meters.resize(0);
        return 0;
    }
    channels = std::max(channels, 0);
    if (!_ring) {
        auto ring = std::make_unique<PlaybackRing>();
        const int32_t frames = ringSizeFor(size);
        if (ring->buffer.setLength(frames) != 0 || ring->buffer.setChannelCount(channels) != 0)
            return rc::OUT_OF_MEMORY;
        ring->playRange = range;
        _ring = std::move(ring);
    } else {
        if (_ring->buffer.setChannelCount(channels) != 0)
            return rc::OUT_OF_MEMORY;
        if (size > 0 && _ring->buffer.setLength(ringSizeFor(size)) != 0)
            return rc::OUT_OF_MEMORY;
        if (range)
            _ring->playRange = range;
    }
    // A ring never shrinks; the mask follows the buffer's actual length.
    _ring->size = _ring->buffer.Length();
    _ring->mask = _ring->size - 1;
    _ring->half = _ring->size / 2;
    _meters.resize(channels);
    return 0;
}

bool AudioSourceStream::tryReaim(PlaybackRing &ring)
{
    int expected = PlaybackRing::Idle;
    return ring.state.compare_exchange_strong(expected, PlaybackRing::Reaiming, std::memory_order_acq_rel);
}

int AudioSourceStream::setLocator(LocatorPos position)
{
    if (!_ring)
        return 0;
    PlaybackRing &ring = *_ring;
    // The caller keeps the audio thread off this ring; a fill cannot run either (both hold
    // the engine mutex), so this takes the state at once.
    while (!tryReaim(ring))
        std::this_thread::yield();
    ring.startPosition = position;
    ring.fillPosition.store(position, std::memory_order_relaxed);
    ring.readCount.store(0, std::memory_order_relaxed);
    ring.writeCount.store(0, std::memory_order_relaxed);
    ring.behind = true;
    if (ring.playRange)
        ring.rangeStamp = SharedPlayRange::stamp(*ring.playRange->current());
    ring.state.store(PlaybackRing::Idle, std::memory_order_release);
    return 0;
}

int AudioSourceStream::fillBuffer()
{
    if (!_ring)
        return 0;
    PlaybackRing &ring = *_ring;
    // A re-aim of the audio thread is a few boundary steps: wait it out.
    int expected = PlaybackRing::Idle;
    while (!ring.state.compare_exchange_weak(expected, PlaybackRing::Filling, std::memory_order_acq_rel)) {
        expected = PlaybackRing::Idle;
        std::this_thread::yield();
    }
    const int rc = fillLocked(ring);
    ring.state.store(PlaybackRing::Idle, std::memory_order_release);
    return rc;
}

int AudioSourceStream::fillLocked(PlaybackRing &ring)
{
    int32_t w = ring.writeCount.load(std::memory_order_relaxed);
    const int32_t held = w - ring.readCount.load(std::memory_order_acquire);
    int32_t free = ring.size - held;
    // Topped up only when at most half full, and then filled completely.
    if (free <= 0 || held > ring.half)
        return 0;
    const PlayRange *range = ring.playRange ? ring.playRange->current() : nullptr;
    LocatorPos pos = ring.fillPosition.load(std::memory_order_relaxed);
    while (free > 0 && range) {
        const LocatorPos p = range->nextPlayablePosition(pos);
        if (p == PlayRange::kNone)
            break;
        const LocatorPos b = range->nextBoundary(p);
        const int32_t n = (b == PlayRange::kNone || int64_t(free) < int64_t(b) - p) ? free : int32_t(int64_t(b) - p);
        if (const int rc = readIntoRing(ring, w & ring.mask, p, n))
            return rc;
        w += n;
        pos = LocatorPos(int64_t(p) + n);
        ring.fillPosition.store(pos, std::memory_order_relaxed);
        ring.writeCount.store(w, std::memory_order_release);
        free -= n;
    }
    if (free > 0) {
        // Past the end of the play range: silence, so the reader finds the frames it counts on.
        silenceRing(ring, w & ring.mask, free);
        w += free;
        ring.writeCount.store(w, std::memory_order_release);
    }
    return 0;
}

int AudioSourceStream::readIntoRing(PlaybackRing &ring, int32_t index, LocatorPos position, int32_t count)
{
    const int32_t first = std::min(count, ring.size - index);
    if (const int rc = read(ring.buffer, index, position, first))
        return rc;
    if (count > first)
        return read(ring.buffer, 0, LocatorPos(int64_t(position) + first), count - first);
    return 0;
}

void AudioSourceStream::silenceRing(PlaybackRing &ring, int32_t index, int32_t count)
{
    const int32_t first = std::min(count, ring.size - index);
    ring.buffer.fill(index, first);
    if (count > first)
        ring.buffer.fill(0, count - first);
}

void AudioSourceStream::copyFromRing(const PlaybackRing &ring, int32_t index, SampleBuffer &dst, int offset,
                                     int32_t count)
{
    const int32_t first = std::min(count, ring.size - index);
    dst.copyFrom(offset, ring.buffer, index, first);
    if (count > first)
        dst.copyFrom(offset + first, ring.buffer, 0, count - first);
}

namespace {

// Playable frames of range from `from` up to `to`, walked piece by piece; -1 when `to` is
// not reached within limit frames.
int64_t framesBetween(const PlayRange &range, LocatorPos from, LocatorPos to, int64_t limit)
{
    int64_t n = 0;
    LocatorPos pos = from;
    while (n <= limit) {
        const LocatorPos p = range.nextPlayablePosition(pos);
        if (p == PlayRange::kNone)
            return -1;
        if (p == to)
            return n;
        const LocatorPos b = range.nextBoundary(p);
        if (to > p && (b == PlayRange::kNone || to < b))
            return n + (int64_t(to) - p);
        if (b == PlayRange::kNone)
            return -1;
        n += int64_t(b) - p;
        pos = b;
    }
    return -1;
}

} // namespace

bool AudioSourceStream::tryRestart(PlaybackRing &ring, const PlayRange &range, LocatorPos next)
{
    if (!tryReaim(ring))
        return false;
    ring.readCount.store(ring.writeCount.load(std::memory_order_acquire), std::memory_order_release);
    ring.fillPosition.store(next, std::memory_order_relaxed);
    ring.startPosition = next;
    ring.behind = true;
    ring.rangeStamp = SharedPlayRange::stamp(range);
    ring.state.store(PlaybackRing::Idle, std::memory_order_release);
    return true;
}

int AudioSourceStream::readBuffered(SampleBuffer &dst, int offset, LocatorPos position, int count)
{
    if (!_ring)
        return rc::NO_RING_BUFFER;
    PlaybackRing &ring = *_ring;
    const PlayRange *range = ring.playRange ? ring.playRange->current() : nullptr;
    int32_t r = ring.readCount.load(std::memory_order_relaxed);

    if (range && SharedPlayRange::stamp(*range) != ring.rangeStamp) {
        if (ring.behind) {
            // The frames held lead along the old range from a position the reader has left:
            // start over behind this read (while a fill runs, the next read tries again).
            tryRestart(ring, *range, advanceInRange(*range, position, count));
            dst.fill(offset, count);
            return rc::RING_UNDERRUN;
        }
        if (tryReaim(ring)) {
            // The play range changed: the fill continues where the new range leads after the
            // frames the ring already holds. A running fill leaves the stamp as it was, so the
            // next read tries again.
            const int32_t held = ring.writeCount.load(std::memory_order_acquire) - r;
            ring.fillPosition.store(advanceInRange(*range, position, held), std::memory_order_relaxed);
            ring.rangeStamp = SharedPlayRange::stamp(*range);
            ring.state.store(PlaybackRing::Idle, std::memory_order_release);
        }
    }

    if (ring.behind && range) {
        const int32_t held = ring.writeCount.load(std::memory_order_acquire) - r;
        const int64_t skip = framesBetween(*range, ring.startPosition, position, ring.size);
        if (skip >= 0 && skip + count <= held) {
            // The ring has caught up with the reader: the frames it passed are dropped.
            ring.behind = false;
            r += int32_t(skip);
            ring.readCount.store(r, std::memory_order_release);
        } else {
            // Silence until the fill has brought this piece. A fill takes longer than a
            // callback on a busy machine: throwing away what it brings because the reader
            // moved on meanwhile would keep the stream silent for good. Only a piece beyond
            // what the ring can hold, or held frames the fill will not top up, start it over.
            const bool coming = skip >= 0 && skip + count <= ring.size && held <= ring.half;
            if (!coming)
                tryRestart(ring, *range, advanceInRange(*range, position, count));
            dst.fill(offset, count);
            return rc::RING_UNDERRUN;
        }
    }

    const int32_t held = ring.writeCount.load(std::memory_order_acquire) - r;
    if (held < count) {
        // One slow disk read must not put this stream out of step with the others: the
        // piece is silence and counts as consumed; the frames held stay, and the ring is
        // back in step as soon as it holds the reader's next piece.
        dst.fill(offset, count);
        if (range) {
            ring.startPosition = position;
            ring.behind = true;
        }
        return rc::RING_UNDERRUN;
    }
    copyFromRing(ring, r & ring.mask, dst, offset, count);
    ring.readCount.store(r + count, std::memory_order_release);
    return 0;
}
