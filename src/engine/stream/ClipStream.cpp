/*
 * Delivers a clip's frames to the engine and puts silence wherever a request reaches outside the
 * clip. Reads, the document accessors and the clip's removal event take the same stream mutex, so
 * the clip cannot be dropped halfway through a read. Once that event has arrived, the channel
 * count is 0 and reads return NO_SOURCE. The buffered variant differs only in owning a ring, into
 * which the base class reads ahead.
 */
#include "engine/stream/ClipStream.h"

#include "basic/resultcodes.h"
#include "engine/core/AudioEngine.h"

#include <QMutexLocker>

#include <algorithm>
#include <new>

ClipStream::ClipStream(ref_ptr<ClipDoc> clip, AudioEngine *engine) : AudioSourceStream(engine), _clip(clip)
{
    if (_clip) {
        _clip->attach(this);
        _meters.resize(_clip->Channels());
    }
}

ClipStream::~ClipStream()
{
    QMutexLocker lock(&_mutex);
    if (_clip)
        _clip->detach(this);
}

int ClipStream::Channels()
{
    QMutexLocker lock(&_mutex);
    return _clip ? _clip->Channels() : 0;
}

ref_ptr<ClipDoc> ClipStream::Document()
{
    QMutexLocker lock(&_mutex);
    return _clip;
}

int ClipStream::read(SampleBuffer &dst, int offset, LocatorPos position, int count)
{
    QMutexLocker lock(&_mutex);
    if (!_clip)
        return rc::NO_SOURCE;
    const int channels = _clip->Channels();
    if (channels <= 0) {
        dst.fill(offset, count);
        return 0;
    }
    ClipReadOptions options(ReadFlags(), -1, VolumeFlags());
    options.envelopes = &_envelopes;
    const int32_t length = _clip->Length();
    // A ring keeps the channel count it was made with: the audio thread reads it meanwhile.
    if (!(hasRing() && &dst == &ring()->buffer) && dst.Channels() != channels)
        dst.setChannelCount(channels);
    if (position < 0 || int64_t(position) + count > length) {
        dst.fill(offset, count);
        // Trims the request to the clip; the whole span is already silent. Position -100 with
        // count 256 skips 100 frames of dst and reads 156 from position 0.
        if (position < 0) {
            const int64_t lead = -int64_t(position);
            if (lead >= count)
                return 0;
            offset += int(lead);
            count -= int(lead);
            position = 0;
        }
        if (count < 1)
            return 0;
        count = int(std::min<int64_t>(count, int64_t(length) - position));
        if (count < 1)
            return 0;
    }
    const int32_t got = _clip->readEx(position, count, dst, offset, options);
    // count is the trimmed count here, so silence before or after the clip is no shortfall.
    return got == count ? 0 : rc::NO_SOURCE;
}

int ClipStream::notify(ObservedSubject *subject, Event *event)
{
    if (!dynamic_cast<RemoveObservedSubjectEvent *>(event))
        return 0;
    QMutexLocker lock(&_mutex);
    // Only the removal of this stream's own clip empties the reference.
    if (_clip && subject == static_cast<ObservedSubject *>(_clip.get())) {
        _clip->detach(this);
        if (_clip->refCount() > 0)
            _clip.release();
        else // sent from the clip's destructor: there is no reference left to give back
            new (&_clip) ref_ptr<ClipDoc>();
    }
    return 0;
}

BufferedClipStream::BufferedClipStream(ref_ptr<ClipDoc> clip, AudioEngine *engine, int64_t ringSize)
    : ClipStream(clip, engine)
{
    setBuffer(engine ? engine->audioPlayRange() : nullptr, clip ? clip->Channels() : 0, ringSize);
}
