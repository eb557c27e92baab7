#pragma once
// An engine on buffered streams with a stand-in for the audio callback: block() takes the
// per-block snapshot of the published streams, as the real-time player does, and reads
// every stream's ring at the audio-side position. streamsChanged waits, for at most ten
// blocks, until a block has seen what is published; a test can hold the callback to see
// the unconfirmed case.

#include "engine/core/AudioEngine.h"
#include "engine/stream/AudioDestStream.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/SharedPlayRange.h"
#include "engine/stream/TrackStream.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class TestEngine : public AudioEngine {
public:
    explicit TestEngine(int ringSize = 8192) : _ringSize(ringSize)
    {
        setRecordStream(createRecordStream());
        range.publish(PlayRange(0, 1 << 30, 0, 0, PlayRange::Outer));
    }
    ~TestEngine() override
    {
        _setClip(nullptr, 0);
        _setArrangement(nullptr);
        freeRetired();
    }

    AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) override
    {
        return new BufferedTrackStream(track, this, _ringSize);
    }
    AudioSourceStream *createClipStream(ref_ptr<ClipDoc> clip) override
    {
        return new BufferedClipStream(clip, this, _ringSize);
    }
    AudioDestStream *createRecordStream() override { return new BufferedFileRecordStream(this, 4096, nullptr); }
    const SharedPlayRange *audioPlayRange() const override { return &range; }

    bool streamsChanged() override
    {
        if (!running.load())
            return true;
        const void *clip = clipStream();
        const void *set = tracks();
        const int64_t start = blocks.load();
        // Ten blocks' worth of waiting (a block here is a few milliseconds at most).
        for (int i = 0; i < 1000; ++i) {
            if (blocks.load() > start && seenClip.load() == clip && seenTracks.load() == set)
                return true;
            if (blocks.load() > start + 10)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // While playing, a new stream is filled before it is published.
    void prepareNewStream(AudioSourceStream *s) override
    {
        if (running.load())
            s->fillBuffer();
    }

    // The audio side: one block of frames at the audio position; the track frames go into
    // out[track index] (resized by the caller beforehand, not here).
    void block(int frames, std::vector<SampleBuffer> *out = nullptr, std::vector<int> *rcs = nullptr)
    {
        const TrackSet *set = tracks();
        seenClip.store(clipStream());
        seenTracks.store(set);
        while (holdInBlock.load()) // a stuck callback, holding its snapshot
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (set)
            for (std::size_t i = 0; i < set->streams.size(); ++i) {
                SampleBuffer &dst = out && i < out->size() ? (*out)[i] : scratch;
                const int rc = set->streams[i]->readBuffered(dst, 0, audioPosition, frames);
                if (rcs && i < rcs->size())
                    (*rcs)[i] = rc;
            }
        audioPosition += frames;
        _advanceLocator(audioPosition);
        blocks.fetch_add(1);
    }

    // The async side: one refill pass under the engine mutex.
    int refill()
    {
        QMutexLocker lock(&mutex());
        return _fillStreams();
    }

    SharedPlayRange range;
    std::atomic<bool> running{false};
    std::atomic<bool> holdInBlock{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<const void *> seenClip{nullptr};
    std::atomic<const void *> seenTracks{nullptr};
    LocatorPos audioPosition = 0;
    SampleBuffer scratch{2, 4096};

private:
    int _ringSize;
};
