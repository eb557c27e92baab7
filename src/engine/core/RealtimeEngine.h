#pragma once
// The player and recorder the user hears: inside the callback of its BaseEngine it walks
// the play range from the locator piece by piece, reads the played clip and every track
// from their rings, mixes the tracks with gain, pan, mute, solo and the global gains,
// records the selected sources into its record ring, feeds its meters and its level history
// and declicks starts and stops. Speeds other than 1 wrap that block processing
// (RealtimeEngineSpeed.cpp). Its async part refills the rings and writes the recording out.
//
// The GUI side publishes, the audio side takes one snapshot per callback: the clip stream,
// the track vector, the block processor and the stretcher are read once at the top of the
// callback and kept for the whole block. A replaced object is freed only once every
// callback that began before the replacement has ended. Plain settings are relaxed atomics.

#include "engine/core/AudioEngine.h"
#include "engine/interface/EngineInterfaces.h"
#include "engine/level/LevelHistory.h"
#include "engine/level/VUMeter.h"
#include "engine/speed/AntiAliasFilter.h"
#include "engine/stream/SharedPlayRange.h"

#include <atomic>
#include <memory>
#include <vector>

class BaseEngine;
class TimeStretchInterface;
class TrackStream;

class RealtimeEngine : public AudioEngine, public UIRealtimeEngineInterface, public UIRecordEngineInterface {
public:
    // The stretchers in use (RealtimeStretch.h).
    struct StretchSet;

    explicit RealtimeEngine(BaseEngine *base);
    ~RealtimeEngine() override;

    // UIPlayerEngineInterface
    int start() override;
    int stop() override;
    int setInnerRange(LocatorPos start, LocatorDiff length) override;
    int setOuterRange(LocatorPos start, LocatorDiff length) override;
    int setLoopMode(int mode) override;
    int LoopMode() override;
    LocatorPos PlayLocator(int mode) override;
    int setLocator(LocatorPos position) override;
    int setArrangement(ref_ptr<ArrangerDoc> arrangement) override;
    int setExclusiveTrack(ref_ptr<TrackDoc> track) override;
    int setClip(ref_ptr<ClipDoc> clip, LocatorPos offset) override;
    int setClipGain(float gain) override;
    int setClipReadFlags(int flags) override;
    int setChannelMask(uint32_t low, uint32_t high) override;
    ref_ptr<ClipDoc> Clip() override;
    ref_ptr<ArrangerDoc> Arrangement() override { return AudioEngine::Arrangement(); }
    void setMuteArmedTracks(bool mute) override { _muteArmedTracks.store(mute, std::memory_order_relaxed); }
    bool MuteArmedTracks() override { return _muteArmedTracks.load(std::memory_order_relaxed); }

    // UIRealtimeEngineInterface
    int State() override;
    int setMonitorInput(bool on) override;
    int setSpeedIndex(int index) override;
    int SpeedIndex() override { return _speedIndex.load(std::memory_order_relaxed); }
    int setSpeed(int index, float factor) override;
    // The most source frames one callback of `frames` frames takes from the streams' rings
    // at the speed in effect (speeding up reads ahead). A caller that runs callbacks without
    // waiting for the refill pass in between (a device that does not pace in real time) may
    // run them as long as their total and this stay within what the rings hold beyond a
    // pass.
    int64_t sourceFramesPerCallbackAtMost(int frames) const;
    float Speed(int index) override;
    int setBlockProcessor(IBlockProcessor *processor) override;
    int TrackLevel(int track, LevelInfos &out) override;
    int ClipLevel(LevelInfos &out) override;
    int OutputLevel(LevelInfos &out) override;
    int resetMargins() override;
    // Waits until the audio thread took the new stretcher over; the old one may be deleted
    // by the caller once this returns. Sizes one clone per further channel pair.
    int setTimeStretch(TimeStretchInterface *stretch) override;

    // UIRecordEngineInterface
    int setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos filePosition) override;
    int setRecordRange(LocatorPos start, LocatorDiff length) override;
    int startRecord(int mode) override;
    int stopRecord() override;
    int pause() override { return -996; }
    int resume() override { return -996; }

    // For the base engine. Audio thread:
    virtual int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime);
    // Async thread, takes the engine mutex:
    virtual int _processAsync();
    // GUI thread, while no stream runs: buffers and meters for blocks of frames frames of
    // channels channels, the speed buffers and the stretcher clones too.
    int _ensureSampleBufferSize(int frames, int channels);
    void setHistoryLength(int entries);
    int historyLength() const { return _levelHistory ? _levelHistory->size() : 0; }
    double streamTime();

    // Audio thread: one contiguous piece of a block.
    virtual int processTrackBlock(SampleBuffer &input, int offset, LocatorPos position, int count);

    // Overrides of AudioEngine.
    AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) override;
    AudioSourceStream *createClipStream(ref_ptr<ClipDoc> clip) override;
    AudioDestStream *createRecordStream() override;
    bool streamsChanged() override;
    const SharedPlayRange *audioPlayRange() const override { return &_audioPlayRange; }
    int notify(ObservedSubject *subject, Event *event) override;

    // Sets the stop request without waiting (a stop() that the caller completes by
    // driving callbacks itself).
    // Sequentially consistent: the stop then looks at the callbacks begun, and one that began
    // after that look must see the request.
    void requestStop() { _stopRequested.store(true, std::memory_order_seq_cst); }
    bool isStopped() const { return _stopped.load(std::memory_order_acquire); }
    bool isStopRequested() const { return _stopRequested.load(std::memory_order_acquire); }
    BaseEngine *base() const { return _base; }
    // The process-wide choice of the settings' "playFasterMethod": 0 time stretching (or
    // block skipping without a stretcher), any other value resampling.
    static void setPlayFasterMethod(int method);
    static int playFasterMethod();
    // The stretcher of channel pair 0, 1, ...; null without an installed stretcher.
    TimeStretchInterface *timeStretcher(int pair) const;
    int stretcherCount() const;

protected:
    void prepareNewStream(AudioSourceStream *stream) override;

    // Audio thread.
    int _processBlock(SampleBuffer &input, SampleBuffer &output, int frames);
    int _processSpeed(SampleBuffer &input, SampleBuffer &output, int frames);
    int _playForward(SampleBuffer &input, int frames);
    int _readClip(int offset, LocatorPos position, int count);
    int _mixTracks(int offset, LocatorPos position, int count);
    int _recordBlock(SampleBuffer &input, int offset, LocatorPos position, int count);
    void _processStopped(int frames);
    void pushHistory();
    bool speedActive() const;
    void countFailure(int rc, int line, const char *function, const char *what);

    // The audio thread's view of one callback.
    AudioSourceStream *_clipSnapshot = nullptr;
    const TrackSet *_tracksSnapshot = nullptr;
    IBlockProcessor *_processorSnapshot = nullptr;
    StretchSet *_stretchSnapshot = nullptr;
    const PlayRange *_rangeSnapshot = nullptr;

private:
    int stretchChunk(SampleBuffer &input, SampleBuffer &output, int frames, double s);
    int resampleChunk(SampleBuffer &input, SampleBuffer &output, int frames, double s);
    int skipChunk(SampleBuffer &input, SampleBuffer &output, int frames, int entry);
    void clearStretchers();
    // After a publish: waits until no callback that began before it still runs.
    bool waitForTakeover();
    // A track level store for that many tracks; the old one is retired, not freed under a
    // callback that may still write it.
    void replaceTrackStore(int tracks);
    void freeRetiredRanges();

    BaseEngine *_base;
    PlayRange _uiPlayRange;
    bool _uiRangeChanged = false; // under the engine mutex
    SharedPlayRange _audioPlayRange;
    uint32_t _rangePublishedAt = 0; // callbacks begun when the last copy was published
    std::atomic<int> _recordMode{0};
    std::atomic<bool> _recordTarget{false};
    std::atomic<bool> _monitorInput{false};
    std::atomic<bool> _stopped{true};
    std::atomic<bool> _stopRequested{true};
    std::atomic<bool> _resync{true};
    std::atomic<bool> _gainJump{false};
    std::atomic<IBlockProcessor *> _blockProcessor{nullptr};
    VUMeters _outputMeters{64};
    std::unique_ptr<ArrangerHistory> _levelHistory;
    std::vector<const VUMeters *> _trackMeterPointers; // sized in advance, audio thread
    std::atomic<LocatorPos> _startLocator{0};
    // PlayLocator(1) may be asked from more than one GUI-side thread; never the audio side.
    QMutex _playLocatorMutex;
    MonotonicPlayLocator _playLocatorFollower;
    float _monitorGainCurrent = 0.0f;
    std::atomic<float> _clipGain{1.0f};
    std::atomic<int> _clipReadFlags{-1};
    std::atomic<uint32_t> _channelMaskLow{0}, _channelMaskHigh{0};
    ref_ptr<TrackDoc> _exclusiveTrack;
    std::atomic<const TrackDoc *> _exclusiveTrackForMix{nullptr};
    std::atomic<bool> _muteArmedTracks{false};
    double _dacTime = 0.0;
    int _channels = 2;
    int _frames = 0;

    // Speed.
    std::atomic<int> _speedIndex{1};
    std::atomic<float> _speedTable[5] = {1.0f, 1.0f, 1.5f, 2.0f, 2.5f};
    SampleBuffer _speedInput{2, 4096};
    SampleBuffer _speedOutput{2, 4096};
    SampleBuffer _varispeedBuffer{2, 4096};
    SampleBuffer _pairBuffer{2, 4096};
    AntiAliasFilter _antiAliasFilter;
    double _varispeedPosition = 0.0;
    int _varispeedFrames = 0;
    bool _speedWasActive = false;
    std::atomic<bool> _speedReset{false};
    bool _stretchHeld = false; // the stretchers got input since their last clear
    std::atomic<StretchSet *> _stretch{nullptr};
    std::vector<std::unique_ptr<StretchSet>> _retiredStretch;
};
