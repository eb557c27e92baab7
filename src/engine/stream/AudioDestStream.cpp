/*
 * Moves recorded frames into a clip, directly through write or by way of a ring that writeBuffered
 * fills and flushBuffer empties. The ring's two counts are file positions that run on without
 * wrapping; only their low bits, taken with the mask, index the buffer. Their difference is the
 * number of frames waiting. FileRecordStream guards its target with a mutex and observes the clip,
 * so that it lets go when the clip is removed.
 */
#include "engine/stream/AudioDestStream.h"

#include "basic/resultcodes.h"

#include <QMutexLocker>

#include <algorithm>
#include <new>

AudioDestStream::~AudioDestStream() = default;

int AudioDestStream::setBuffer(int channels, int64_t size)
{
    if (size == 0) {
        _ring.reset();
        return 0;
    }
    channels = std::max(channels, 0);
    if (!_ring) {
        // Built aside and installed only when both allocations succeed, so a failure leaves the
        // stream without a ring rather than with half of one.
        auto ring = std::make_unique<RecordRing>();
        if (ring->buffer.setLength(ringSizeFor(size)) != 0 || ring->buffer.setChannelCount(channels) != 0)
            return rc::OUT_OF_MEMORY;
        _ring = std::move(ring);
    } else {
        if (_ring->buffer.setChannelCount(channels) != 0)
            return rc::OUT_OF_MEMORY;
        if (size > 0 && _ring->buffer.setLength(ringSizeFor(size)) != 0)
            return rc::OUT_OF_MEMORY;
    }
    _ring->size = _ring->buffer.Length();
    // Works as a mask because ringSizeFor rounds up to a power of two: 48000 frames become 65536,
    // with mask 65535.
    _ring->mask = _ring->size - 1;
    return 0;
}

void AudioDestStream::restartRing(int channels, int32_t start)
{
    if (!_ring)
        return;
    _ring->buffer.setChannelCount(std::max(channels, 0));
    // Equal counts mean an empty ring, so frames not yet flushed are dropped; flush first if they
    // matter.
    _ring->writeCount.store(start, std::memory_order_relaxed);
    _ring->flushCount.store(start, std::memory_order_relaxed);
}

int AudioDestStream::writeBuffered(const SampleBuffer &src, int count)
{
    if (!_ring)
        return rc::NO_RING_BUFFER;
    RecordRing &ring = *_ring;
    const int32_t w = ring.writeCount.load(std::memory_order_relaxed);
    const int32_t f = ring.flushCount.load(std::memory_order_acquire);
    // Computed in 64 bits, so that a large count cannot overflow the sum and pass the test.
    if (count < 0 || int64_t(w) - f + count > ring.size)
        return rc::RING_OVERRUN;
    const int32_t index = w & ring.mask;
    // The part up to the end of the buffer; the rest continues at index 0. At index 65000 of
    // 65536, 1000 frames split into 536 and 464.
    const int32_t first = std::min(count, ring.size - index);
    ring.buffer.copyFrom(index, src, 0, first);
    if (count > first)
        ring.buffer.copyFrom(0, src, first, count - first);
    // Published after the copy, so the flushing thread does not see a count whose frames are still
    // missing.
    ring.writeCount.store(w + count, std::memory_order_release);
    return 0;
}

int AudioDestStream::flushBuffer()
{
    if (!_ring)
        return 0;
    RecordRing &ring = *_ring;
    const int32_t f = ring.flushCount.load(std::memory_order_relaxed);
    const int32_t n = ring.writeCount.load(std::memory_order_acquire) - f;
    if (n <= 0)
        return 0;
    const int32_t s = f & ring.mask;
    if (s + n > ring.size) {
        const int32_t first = ring.size - s;
        if (const int rc = write(ring.buffer, s, f, first))
            return rc;
        // The first part is in the file: count it, so a failure of the second part does
        // not write it twice.
        ring.flushCount.store(f + first, std::memory_order_release);
        if (const int rc = write(ring.buffer, 0, f + first, n - first))
            return rc;
    } else if (const int rc = write(ring.buffer, s, f, n)) {
        return rc;
    }
    // Moved only after the write succeeded: this frees the space for the writer, and a failed
    // piece stays for the next flush.
    ring.flushCount.store(f + n, std::memory_order_release);
    return 0;
}

FileRecordStream::FileRecordStream(AudioEngine *engine) : AudioDestStream(engine) {}

FileRecordStream::~FileRecordStream()
{
    // Detached under the mutex, so the clip does not go on notifying a stream that is gone.
    QMutexLocker lock(&_mutex);
    if (_target)
        _target->detach(this);
}

int FileRecordStream::Channels()
{
    QMutexLocker lock(&_mutex);
    return _target ? _target->Channels() : 0;
}

ref_ptr<WritableClipDoc> FileRecordStream::File()
{
    QMutexLocker lock(&_mutex);
    return _target;
}

int FileRecordStream::write(const SampleBuffer &src, int offset, LocatorPos position, int count)
{
    QMutexLocker lock(&_mutex);
    if (!_target)
        return rc::WRONG_STATE;
    if (src.Channels() < _target->Channels())
        return rc::TOO_FEW_CHANNELS;
    // The clip's writer takes the buffer as its own argument type but does not change it.
    const int written = _target->write(position, count, const_cast<SampleBuffer &>(src), offset);
    // The clip's own code (a file that cannot be created, a short write) goes up unchanged.
    if (written < 0)
        return written;
    // A short write counts as a failure, so flushBuffer keeps the piece and writes it again from
    // the same position.
    return written == count ? 0 : rc::RING_OVERRUN;
}

int FileRecordStream::setFile(ref_ptr<WritableClipDoc> clip)
{
    QMutexLocker lock(&_mutex);
    // The old clip is detached while it is still held, since the assignment below may give up the
    // last reference.
    if (_target)
        _target->detach(this);
    _target = clip;
    if (_target)
        _target->attach(this);
    if (_ring) {
        if (_target)
            restartRing(_target->Channels(), _target->Length());
        else
            restartRing(_ring->buffer.Channels(), 0);
    }
    return 0;
}

int FileRecordStream::notify(ObservedSubject *subject, Event *event)
{
    if (!dynamic_cast<RemoveObservedSubjectEvent *>(event))
        return 0;
    QMutexLocker lock(&_mutex);
    // A clip that has already been replaced no longer matches and changes nothing.
    if (_target && subject == static_cast<ObservedSubject *>(_target.get())) {
        _target->detach(this);
        if (_target->refCount() > 0)
            _target.release();
        else // sent from the clip's destructor: there is no reference left to give back
            new (&_target) ref_ptr<WritableClipDoc>();
    }
    return 0;
}

BufferedFileRecordStream::BufferedFileRecordStream(AudioEngine *engine, int64_t size, ref_ptr<WritableClipDoc> clip)
    : FileRecordStream(engine)
{
    // The ring has to exist before setFile, which sets its counts to the clip's length. In the
    // other order a new ring would start at 0 and the first flush would write over the beginning
    // of the clip.
    setBuffer(clip ? clip->Channels() : 0, size);
    setFile(clip);
}
