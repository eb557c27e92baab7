#pragma once
// The source stream of one track: reads the track with its clips and envelopes, lets the
// track above duck it, routes it to the mix channels its output device names, and keeps
// its meters. The mix reads the accessors in the audio thread: they take no lock, and the
// routing is one value published at once, so the mix never sees a first channel of one
// routing with the stereo flag of another.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/track/TrackDoc.h"
#include "engine/stream/AudioStream.h"

#include <atomic>

struct TrackRouting {
    int outputChannel = -1; // -1 until routed: channels 0 and 1
    bool stereoOutput = false;
};

class TrackStream : public AudioSourceStream, public Observer {
public:
    // The channels the real-time mix takes of every track (a mono track on both).
    static constexpr int kMixChannels = 2;

    TrackStream(ref_ptr<TrackDoc> track, AudioEngine *engine);
    ~TrackStream() override;

    int Channels() override;
    // Async or render thread, under the stream mutex; position is an arrangement position.
    // -972 when the track delivered fewer frames.
    int read(SampleBuffer &dst, int offset, LocatorPos position, int count) override;
    // A muted track's meters only decay.
    int readMeters(SampleBuffer &buffer, int offset, LocatorPos position, int count) override;
    int notify(ObservedSubject *subject, Event *event) override;
    ref_ptr<TrackDoc> Document();

    // Audio thread: no lock; a track that went away reads as silent defaults.
    float Gain() const;
    bool Mute() const;
    bool Solo() const;
    float Pan() const;
    bool RecordArmed() const;
    TrackRouting Routing() const;
    // The track as the mix sees it (compared, never read through); null once it went away.
    const TrackDoc *mixTrack() const { return _trackForMix.load(std::memory_order_acquire); }
    int OutputChannel() const { return Routing().outputChannel; }
    bool StereoOutput() const { return Routing().stereoOutput; }

    // Looks the output device up in the global output configuration again.
    void route();

    // The gains reached by the mix's two ramps; audio thread only.
    float currentGainLeft = 1.0f;
    float currentGainRight = 1.0f;

private:
    void setRouting(const TrackRouting &r);

    ref_ptr<TrackDoc> _track;
    std::atomic<TrackDoc *> _trackForMix{nullptr};
    std::atomic<uint64_t> _routing;
    // This stream's place in the envelopes it reads (reads run under the stream mutex).
    TrackReadCursors _envelopes;
};

class BufferedTrackStream : public TrackStream {
public:
    BufferedTrackStream(ref_ptr<TrackDoc> track, AudioEngine *engine, int64_t ringSize);
};
