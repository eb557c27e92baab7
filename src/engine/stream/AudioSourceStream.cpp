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
    ring.resync = false;
    ring.fresh = true;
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

int AudioSourceStream::readBuffered(SampleBuffer &dst, int offset, LocatorPos position, int count)
{
    if (!_ring)
        return rc::NO_RING_BUFFER;
    PlaybackRing &ring = *_ring;
    const PlayRange *range = ring.playRange ? ring.playRange->current() : nullptr;
    const int32_t r = ring.readCount.load(std::memory_order_relaxed);

    if (ring.resync && range) {
        // After a shortfall the ring's frames stand behind the reader by what was played as
        // silence: none of them may be played. Drop what the fill put in meanwhile (it
        // followed the stale path) and continue behind this read, where the reader will
        // stand next; while a fill runs, this piece is silence too and the next one tries
        // again.
        if (tryReaim(ring)) {
            const int32_t w = ring.writeCount.load(std::memory_order_acquire);
            ring.readCount.store(w, std::memory_order_release);
            ring.fillPosition.store(advanceInRange(*range, position, count), std::memory_order_relaxed);
            ring.rangeStamp = SharedPlayRange::stamp(*range);
            ring.resync = false;
            ring.state.store(PlaybackRing::Idle, std::memory_order_release);
        }
        dst.fill(offset, count);
        return rc::RING_UNDERRUN;
    }

    if (range && SharedPlayRange::stamp(*range) != ring.rangeStamp && tryReaim(ring)) {
        // The play range changed: the fill continues where the new range leads after the
        // frames the ring already holds. A running fill leaves the stamp as it was, so the
        // next read tries again.
        const int32_t held = ring.writeCount.load(std::memory_order_acquire) - r;
        ring.fillPosition.store(advanceInRange(*range, position, held), std::memory_order_relaxed);
        ring.rangeStamp = SharedPlayRange::stamp(*range);
        ring.state.store(PlaybackRing::Idle, std::memory_order_release);
    }

    int32_t held = ring.writeCount.load(std::memory_order_acquire) - r;
    if (ring.fresh && range) {
        // A stream made while playing was aimed at the locator of that moment; by its first
        // read the player has moved on: skip what it missed, or start over behind it.
        ring.fresh = false;
        const int64_t skip = framesBetween(*range, ring.startPosition, position, held);
        if (skip > 0 && skip <= held) {
            ring.readCount.store(r + int32_t(skip), std::memory_order_release);
            return readBuffered(dst, offset, position, count);
        }
        if (skip != 0)
            held = 0; // not within the ring's frames: a shortfall restarts it here
    }
    if (held < count) {
        // One slow disk read must not put this stream out of step with the others: the
        // piece is silence, counts as consumed, and the ring restarts where the reader is.
        dst.fill(offset, count);
        ring.resync = true;
        if (range && tryReaim(ring)) {
            const int32_t w = ring.writeCount.load(std::memory_order_acquire);
            ring.readCount.store(w, std::memory_order_release);
            ring.fillPosition.store(advanceInRange(*range, position, count), std::memory_order_relaxed);
            ring.rangeStamp = SharedPlayRange::stamp(*range);
            ring.resync = false;
            ring.state.store(PlaybackRing::Idle, std::memory_order_release);
        }
        return rc::RING_UNDERRUN;
    }
    copyFromRing(ring, r & ring.mask, dst, offset, count);
    ring.readCount.store(r + count, std::memory_order_release);
    return 0;
}
