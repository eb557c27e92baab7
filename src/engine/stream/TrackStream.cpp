#include "engine/stream/TrackStream.h"

#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/AudioEngine.h"

#include <QMutexLocker>

#include <algorithm>

#include <new>

namespace {

uint64_t pack(const TrackRouting &r)
{
    return uint64_t(uint32_t(r.outputChannel)) | (uint64_t(r.stereoOutput) << 32);
}

TrackRouting unpack(uint64_t v)
{
    return {int(int32_t(uint32_t(v))), bool(v >> 32)};
}

} // namespace

TrackStream::TrackStream(ref_ptr<TrackDoc> track, AudioEngine *engine)
    : AudioSourceStream(engine), _track(track), _routing(pack(TrackRouting()))
{
    _trackForMix.store(_track.get(), std::memory_order_release);
    if (_track) {
        _track->attach(this);
        _meters.resize(_track->Channels());
    }
    Globals::AudioConfig().attach(this);
    route();
}

TrackStream::~TrackStream()
{
    Globals::AudioConfig().detach(this);
    QMutexLocker lock(&_mutex);
    if (_track)
        _track->detach(this);
}

int TrackStream::Channels()
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t ? t->Channels() : 0;
}

ref_ptr<TrackDoc> TrackStream::Document()
{
    QMutexLocker lock(&_mutex);
    return _track;
}

float TrackStream::Gain() const
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t ? t->Gain() : 0.0f;
}

bool TrackStream::Mute() const
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t ? t->Muted() : true;
}

bool TrackStream::Solo() const
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t && t->Solo();
}

float TrackStream::Pan() const
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t ? t->Pan() : 0.0f;
}

bool TrackStream::RecordArmed() const
{
    const TrackDoc *t = _trackForMix.load(std::memory_order_acquire);
    return t && t->Record();
}

TrackRouting TrackStream::Routing() const
{
    return unpack(_routing.load(std::memory_order_acquire));
}

void TrackStream::setRouting(const TrackRouting &r)
{
    _routing.store(pack(r), std::memory_order_release);
}

void TrackStream::route()
{
    QString device;
    {
        QMutexLocker lock(&_mutex);
        if (_track)
            device = _track->OutputDevice();
    }
    TrackRouting r{0, true};
    if (const DeviceStreamConfig *config = Globals::AudioConfig().outputStreamConfig()) {
        const DeviceIOStream *s = config->streamByName(device);
        if (!s && config->StreamCount() > 0)
            s = config->Stream(0);
        if (s)
            r = {s->FirstChannel(), s->ChannelCount() == 2};
    }
    setRouting(r);
}

int TrackStream::read(SampleBuffer &dst, int offset, LocatorPos position, int count)
{
    QMutexLocker lock(&_mutex);
    dst.fill(offset, count);
    if (!_track)
        return rc::NO_SOURCE;
    const int channels = _track->Channels();
    if (channels <= 0)
        return 0;
    // A ring keeps the channel count it was made with (the audio thread reads it
    // meanwhile); the meters only change how many are in use, so none is freed under the
    // audio thread.
    if (!(hasRing() && &dst == &ring()->buffer) && dst.Channels() != channels)
        dst.setChannelCount(channels);
    _meters.resize(channels);
    const int32_t got = _track->readEx(position, count, dst, offset, &_envelopes);
    if (got != count)
        return rc::TRACK_SHORT;
    // The track above ducks this one with the curves of its duck-master clips.
    if (_engine) {
        const ref_ptr<ArrangerDoc> arrangement = _engine->Arrangement();
        if (arrangement) {
            const int index = arrangement->indexOfTrack(_track);
            if (index > 0)
                if (const ref_ptr<TrackDoc> above = arrangement->Track(index - 1))
                    above->applyDucking(position, count, dst, std::min(dst.Channels(), channels), offset);
        }
    }
    // A mono track in a wider ring is heard on both sides, enveloped and ducked alike.
    if (channels == 1 && dst.Channels() > 1)
        dst.copyFirstChannel(1, offset, count);
    return 0;
}

int TrackStream::readMeters(SampleBuffer &buffer, int offset, LocatorPos position, int count)
{
    if (Mute())
        return skipMeters(count);
    return AudioSourceStream::readMeters(buffer, offset, position, count);
}

int TrackStream::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        QMutexLocker lock(&_mutex);
        if (_track && subject == static_cast<ObservedSubject *>(_track.get())) {
            _trackForMix.store(nullptr, std::memory_order_release);
            _track->detach(this);
            if (_track->refCount() > 0)
                _track.release();
            else // sent from the track's destructor: there is no reference left to give back
                new (&_track) ref_ptr<TrackDoc>();
        }
        return 0;
    }
    if (dynamic_cast<TrackOutputDeviceChangedEvent *>(event)) {
        route();
        return 0;
    }
    if (auto *e = dynamic_cast<ChangedDeviceIOConfigEvent *>(event)) {
        if (!e->isInput())
            route();
    }
    return 0;
}

BufferedTrackStream::BufferedTrackStream(ref_ptr<TrackDoc> track, AudioEngine *engine, int64_t ringSize)
    : TrackStream(track, engine)
{
    // The ring cannot change its width under the audio thread, and a track gets its clips
    // while the session runs: a ring as narrow as a track still empty (a new project) or
    // mono would keep it silent, or one-sided, once its first or a stereo clip arrives. It
    // holds what the mix takes of any track from the start.
    setBuffer(engine ? engine->audioPlayRange() : nullptr, std::max(kMixChannels, track ? track->Channels() : 0),
              ringSize);
}
