#include "engine/core/AudioEngine.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/stream/AudioDestStream.h"
#include "engine/stream/AudioStream.h"
#include "engine/stream/ClipStream.h"

#include <QMutexLocker>

#include <memory>
#include <new>

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine()
{
    _setClip(nullptr, 0);
    _setArrangement(nullptr);
    delete _recordStream;
    freeRetired();
}

void AudioEngine::setRecordStream(AudioDestStream *stream)
{
    delete _recordStream;
    _recordStream = stream;
}

int AudioEngine::trackCount() const
{
    const TrackSet *set = tracks();
    return set ? int(set->streams.size()) : 0;
}

int AudioEngine::_ensureBufferSize(int frames, int channels)
{
    for (SampleBuffer *b : {&clipBuffer, &mixBuffer, &recordBuffer}) {
        if (channels > 0 && b->setChannelCount(channels) != 0)
            return rc::OUT_OF_MEMORY;
        if (b->setLength(frames) != 0)
            return rc::OUT_OF_MEMORY;
    }
    return 0;
}

void AudioEngine::releaseReplaced(std::function<void()> deleter, const char *function, int line)
{
    if (streamsChanged()) {
        deleter();
        freeRetired();
        return;
    }
    _retired.push_back(std::move(deleter));
    logMessage("engine/core/AudioEngine.cpp(%d):%s(): streamsChanged() not confirmed by the audio thread, %d "
               "replaced objects kept",
               line, function, int(_retired.size()));
}

void AudioEngine::freeRetired()
{
    // Deleters may retire nothing further, but run them from a moved list all the same.
    auto retired = std::move(_retired);
    _retired.clear();
    for (auto &d : retired)
        d();
}

AudioSourceStream *AudioEngine::makeTrackStream(const ref_ptr<TrackDoc> &track)
{
    AudioSourceStream *s = createTrackStream(track);
    if (s) {
        s->setLocator(locator());
        prepareNewStream(s);
    }
    return s;
}

int AudioEngine::_insertTrackStream(int index, ref_ptr<TrackDoc> track)
{
    QMutexLocker lock(&_mutex);
    TrackSet *old = _tracks.load(std::memory_order_relaxed);
    const int count = old ? int(old->streams.size()) : 0;
    if (index < 0 || index > count)
        return rc::INVALID_ARGUMENT;
    auto set = std::make_unique<TrackSet>();
    set->streams.reserve(std::size_t(count + 1));
    for (int i = 0; i < index; ++i)
        set->streams.push_back(old->streams[std::size_t(i)]);
    set->streams.push_back(makeTrackStream(track));
    for (int i = index; i < count; ++i)
        set->streams.push_back(old->streams[std::size_t(i)]);
    _tracks.store(set.release(), std::memory_order_release);
    if (old)
        releaseReplaced([old] { delete old; }, "AudioEngine::_insertTrackStream", __LINE__);
    return 0;
}

int AudioEngine::_removeTrackStream(int index)
{
    QMutexLocker lock(&_mutex);
    TrackSet *old = _tracks.load(std::memory_order_relaxed);
    const int count = old ? int(old->streams.size()) : 0;
    if (index < 0 || index >= count)
        return rc::INVALID_ARGUMENT;
    TrackSet *set = nullptr;
    if (count > 1) {
        set = new TrackSet;
        set->streams = old->streams;
        set->streams.erase(set->streams.begin() + index);
    }
    AudioSourceStream *removed = old->streams[std::size_t(index)];
    _tracks.store(set, std::memory_order_release);
    releaseReplaced(
        [old, removed] {
            delete old;
            delete removed;
        },
        "AudioEngine::_removeTrackStream", __LINE__);
    return 0;
}

int AudioEngine::_setArrangement(ref_ptr<ArrangerDoc> arrangement)
{
    QMutexLocker lock(&_mutex);
    if (_arrangement) {
        _arrangement->detach(this);
        _arrangement = nullptr;
        if (TrackSet *old = _tracks.exchange(nullptr, std::memory_order_acq_rel))
            releaseReplaced(
                [old] {
                    for (AudioSourceStream *s : old->streams)
                        delete s;
                    delete old;
                },
                "AudioEngine::_setArrangement", __LINE__);
    }
    if (arrangement) {
        auto set = std::make_unique<TrackSet>();
        const int n = arrangement->TrackCount();
        for (int i = 0; i < n; ++i)
            set->streams.push_back(makeTrackStream(arrangement->Track(i)));
        // Held before the streams are published: a track read looks its neighbour up in it.
        _arrangement = arrangement;
        _arrangement->attach(this);
        _tracks.store(set.release(), std::memory_order_release);
    }
    return 0;
}

int AudioEngine::_setClip(ref_ptr<ClipDoc> clip, LocatorPos offset)
{
    QMutexLocker lock(&_mutex);
    if (AudioSourceStream *old = _clipStream.exchange(nullptr, std::memory_order_acq_rel))
        releaseReplaced([old] { delete old; }, "AudioEngine::_setClip", __LINE__);
    _clipOffset = offset;
    if (clip) {
        AudioSourceStream *s = createClipStream(clip);
        if (s) {
            s->setLocator(LocatorPos(int64_t(locator()) - offset));
            prepareNewStream(s);
        }
        _clipStream.store(s, std::memory_order_release);
    }
    return 0;
}

int AudioEngine::_setLocator(LocatorPos position)
{
    if (AudioSourceStream *c = clipStream()) {
        if (const int rc = c->setLocator(LocatorPos(int64_t(position) - _clipOffset))) {
            RM_LOG_FAILURE("clipStream->setLocator( position - clipOffset )", rc);
            return rc;
        }
    }
    if (const TrackSet *set = tracks()) {
        for (AudioSourceStream *s : set->streams) {
            if (const int rc = s->setLocator(position)) {
                RM_LOG_FAILURE("tracks[i]->setLocator( position )", rc);
                return rc;
            }
        }
    }
    _locator.store(position, std::memory_order_relaxed);
    return 0;
}

int AudioEngine::_setRecordFile(ref_ptr<WritableClipDoc> clip)
{
    auto *s = dynamic_cast<FileRecordStream *>(_recordStream);
    if (!s)
        return rc::WRONG_STATE;
    return s->setFile(clip);
}

int AudioEngine::_setRecordRange(LocatorPos start, int32_t length)
{
    LocatorRange r(start, length);
    r.normalize();
    _recordRange.store(uint64_t(uint32_t(r.start)) | (uint64_t(uint32_t(r.length)) << 32),
                       std::memory_order_release);
    _recordRangeCounter.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

LocatorRange AudioEngine::recordRange() const
{
    const uint64_t v = _recordRange.load(std::memory_order_acquire);
    LocatorRange r(LocatorPos(int32_t(uint32_t(v))), int32_t(uint32_t(v >> 32)));
    r.counter = _recordRangeCounter.load(std::memory_order_relaxed);
    return r;
}

int AudioEngine::_fillStreams()
{
    int first = 0;
    auto fill = [&first](AudioSourceStream *s) {
        const int rc = s->fillBuffer();
        if (rc && !first)
            first = rc;
    };
    if (AudioSourceStream *c = clipStream())
        fill(c);
    if (const TrackSet *set = tracks())
        for (AudioSourceStream *s : set->streams)
            fill(s);
    return first;
}

int AudioEngine::notify(ObservedSubject *subject, Event *event)
{
    if (auto *e = dynamic_cast<ChildChangedEvent *>(event))
        event = e->childEvent();
    if (auto *e = dynamic_cast<AddedTrackEvent *>(event))
        return _insertTrackStream(e->index, e->track);
    if (auto *e = dynamic_cast<RemoveTrackEvent *>(event))
        return _removeTrackStream(e->index);
    if (auto *e = dynamic_cast<RemoveClipEvent *>(event)) {
        auto *cs = dynamic_cast<ClipStream *>(clipStream());
        if (cs && e->clip && cs->Document() == e->clip)
            return _setClip(nullptr, 0);
        return 0;
    }
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && subject == _arrangement.get()) {
        // Only reached when the arrangement is destroyed under us; nothing to give back.
        QMutexLocker lock(&_mutex);
        new (&_arrangement) ref_ptr<ArrangerDoc>();
    }
    return 0;
}
