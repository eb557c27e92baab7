#pragma once
// The common base of the real-time player and the offline renderer: the locator, the
// played clip with its stream, the played arrangement with one track stream per track,
// the record stream and its range, three scratch buffers and the engine mutex.
//
// The clip stream and the track vector are published to the audio thread through single
// pointer stores; a published object is never edited. A replacement is built completely
// under the engine mutex (which the async refill also takes), set to the locator before it
// is published, then published, and what it replaced is deleted only once streamsChanged
// reports that the audio thread let go of it. When the audio thread does not confirm (a
// stuck callback), the replaced objects wait in a retired list until a later confirmed
// change or freeRetired at stream stop.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/PlayRange.h"
#include "file/SampleBuffer.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <vector>

class AudioDestStream;
class AudioSourceStream;
class SharedPlayRange;
class WritableClipDoc;

class AudioEngine : public Observer {
public:
    // The published track streams, in track order; never edited once published.
    struct TrackSet {
        std::vector<AudioSourceStream *> streams;
    };

    AudioEngine();
    int notify(ObservedSubject *subject, Event *event) override;
    virtual ~AudioEngine();
    AudioEngine(const AudioEngine &) = delete;
    AudioEngine &operator=(const AudioEngine &) = delete;

    virtual AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) = 0;
    virtual AudioSourceStream *createClipStream(ref_ptr<ClipDoc> clip) = 0;
    virtual AudioDestStream *createRecordStream() = 0;
    // Returns once the audio thread no longer uses what was unpublished before the call:
    // true when it confirmed, false when it did not in time. The base confirms at once.
    virtual bool streamsChanged() { return true; }
    // The play range the rings of this engine's buffered streams follow; null for none.
    virtual const SharedPlayRange *audioPlayRange() const { return nullptr; }

    // The engine mutex: held by the operations below, the async refill and render blocks.
    QMutex &mutex() { return _mutex; }

    int _ensureBufferSize(int frames, int channels);
    int _insertTrackStream(int index, ref_ptr<TrackDoc> track);
    int _removeTrackStream(int index);
    int _setArrangement(ref_ptr<ArrangerDoc> arrangement);
    int _setClip(ref_ptr<ClipDoc> clip, LocatorPos offset);
    // The caller holds the engine mutex.
    int _setLocator(LocatorPos position);
    int _setRecordFile(ref_ptr<WritableClipDoc> clip);
    int _setRecordRange(LocatorPos start, int32_t length);
    // Refills every stream's ring; the caller holds the engine mutex. The first failure is
    // returned after all streams had their turn.
    int _fillStreams();
    // Frees what unconfirmed changes left behind; only when the audio thread cannot hold
    // any of it (the stream stopped).
    void freeRetired();
    int retiredCount() const { return int(_retired.size()); }

    // Audio thread: the published streams.
    AudioSourceStream *clipStream() const { return _clipStream.load(std::memory_order_acquire); }
    const TrackSet *tracks() const { return _tracks.load(std::memory_order_acquire); }
    // Start, length and change counter of the record range as one consistent reading.
    LocatorRange recordRange() const;

    LocatorPos locator() const { return _locator.load(std::memory_order_relaxed); }
    LocatorPos clipOffset() const { return _clipOffset; }
    ref_ptr<ArrangerDoc> Arrangement() const { return _arrangement; }
    AudioDestStream *recordStream() const { return _recordStream; }
    int trackCount() const;

    SampleBuffer clipBuffer{2, 4096};
    SampleBuffer mixBuffer{2, 4096};
    SampleBuffer recordBuffer{2, 4096};

protected:
    // A new stream, set to the locator, just before it is published: the real-time
    // engine fills it here while playing, so it is heard from the locator at once.
    virtual void prepareNewStream(AudioSourceStream *stream) {}
    // The audio side moves the locator as it plays (the streams follow on their own).
    void _advanceLocator(LocatorPos position) { _locator.store(position, std::memory_order_relaxed); }
    // Derived engines make their record stream in their constructor.
    void setRecordStream(AudioDestStream *stream);

    // After a replacement was published: frees it (and earlier leftovers) when the audio
    // thread confirmed, else keeps it for later.
    void releaseReplaced(std::function<void()> deleter, const char *function, int line);

private:
    AudioSourceStream *makeTrackStream(const ref_ptr<TrackDoc> &track);

    QMutex _mutex;
    std::atomic<LocatorPos> _locator{0};
    LocatorPos _clipOffset = 0;
    std::atomic<AudioSourceStream *> _clipStream{nullptr};
    std::atomic<TrackSet *> _tracks{nullptr};
    AudioDestStream *_recordStream = nullptr;
    std::atomic<uint64_t> _recordRange{0};
    std::atomic<int32_t> _recordRangeCounter{0};
    ref_ptr<ArrangerDoc> _arrangement;
    std::vector<std::function<void()>> _retired;
};
