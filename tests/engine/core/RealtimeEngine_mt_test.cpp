// The player while a device thread calls it all the time (the null device free-running):
// engines destroyed while playing, stretchers swapped, and documents changed under it.
// These are the ThreadSanitizer cases; under AddressSanitizer they catch use after free.

#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"
#include "file/SoundTouchTimeStretch.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Given to the device as its after-callback hook, with the engine as the untyped argument. It
// holds the device thread until the async pass has run or the wait of 2000 is used up, so a
// free-running device does not race ahead of the pass that follows its callback.
void waitForPass(void *base)
{
    static_cast<BaseEngine *>(base)->waitForAsyncPass(2000);
}

// Index 0 on both sides, since the engine refuses -1 on either side and output 1 with -971. Fields
// not set here keep their defaults, the sample rate among them.
AudioDeviceConfig nullConfig(int frames)
{
    AudioDeviceConfig c;
    c.inputDevice = 0;
    c.outputDevice = 0;
    c.framesPerBuffer = frames;
    c.playbackBufSize = 8192;
    return c;
}

// An engine derived from the base, as the application's engine is: its own members are
// used inside the callback and are gone before the base destructor runs.
class DerivedEngine : public BaseEngine {
public:
    // The base gets one player, so engine(0) is its valid index. The scratch holds 16384 floats,
    // which is also the block size a request for 20000 frames is cut to, so the copy in _process
    // stays inside it.
    explicit DerivedEngine(std::unique_ptr<AudioStreamDevice> device)
        : BaseEngine(1, std::move(device)), _scratch(std::make_unique<std::vector<float>>(16384, 0.0f))
    {
    }
    // shutdown has to run here, not in the base destructor. Once this body ends _scratch is freed
    // and virtual calls no longer reach this class, so a callback still running then would write
    // to freed memory.
    ~DerivedEngine() override { shutdown(); }

    int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime) override
    {
        // The base goes first because it fills output; the loop below then copies the finished
        // first channel. That copy touches _scratch in every callback, which makes a callback
        // outliving the member visible to the sanitizers.
        const int rc = BaseEngine::_process(input, output, frames, dacTime);
        std::vector<float> &s = *_scratch;
        for (int i = 0; i < frames; ++i)
            s[std::size_t(i)] = output.channel(0)[i];
        return rc;
    }
    int _processAsync() override
    {
        // Only looked at: the callback writes the samples meanwhile.
        sizeSeen = _scratch->size();
        return BaseEngine::_processAsync();
    }

private:
    std::unique_ptr<std::vector<float>> _scratch;

public:
    // Atomic because the async pass stores it. The store also gives the read of _scratch in
    // _processAsync a visible effect, so that access is really made.
    std::atomic<std::size_t> sizeSeen{0};
};

class PlayerThreads : public cliptest::ClipFixture {
protected:
    ref_ptr<ClipDoc> clipOf(const QString &path)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // EXPECT, not ASSERT: a fatal gtest assertion returns without a value and cannot stand in
        // a function with a result. After a failure the clip is still returned and the test goes
        // on.
        EXPECT_EQ(clip->_insertRegion(0, QFileInfo(path).absoluteFilePath(), 0, -1), 0);
        return clip;
    }
    ref_ptr<ArrangerDoc> arrangementOf(const QString &file, int tracks)
    {
        // Each track gets its own ClipDoc over the same file, starting at frame 0, so the tracks
        // share audio data on disk but no clip object.
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(tracks));
        for (int i = 0; i < tracks; ++i)
            arr->Track(i)->_addClip(clipOf(file), 0);
        return arr;
    }
    // Ownership goes to d, which the caller then moves into an engine. The returned raw pointer is
    // for setting the hook afterwards and is valid only as long as that engine lives.
    static NullStreamDevice *freeRunning(std::unique_ptr<NullStreamDevice> &d)
    {
        d = std::make_unique<NullStreamDevice>();
        d->setFreeRunning(true);
        return d.get();
    }
};

} // namespace

TEST_F(PlayerThreads, ADerivedEngineDestroyedWhilePlaying)
{
    const QString file = ramp("r.wav", 40000);
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<NullStreamDevice> d;
        NullStreamDevice *dev = freeRunning(d);
        auto engine = std::make_unique<DerivedEngine>(std::move(d));
        // Set before setDeviceConfig, which opens the stream, so the first callback from the
        // device thread already finds the hook and its engine.
        dev->setAfterCallback(&waitForPass, engine.get());
        ASSERT_EQ(engine->setDeviceConfig(nullConfig(256)), 0);
        RealtimeEngine *p = engine->engine(0);
        p->setArrangement(arrangementOf(file, 2));
        p->setOuterRange(0, 40000);
        ASSERT_EQ(p->start(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(p->State(), EngineState::Playing);
        // From here dev and p dangle, as both objects belonged to the engine. Nothing after this
        // line in the round may use them.
        engine.reset(); // while playing
    }
}

TEST_F(PlayerThreads, AStretcherSwappedAndDeletedAtSpeedTwo)
{
    const QString file = ramp("r.wav", 40000);
    std::unique_ptr<NullStreamDevice> d;
    NullStreamDevice *dev = freeRunning(d);
    BaseEngine engine(1, std::move(d));
    dev->setAfterCallback(&waitForPass, &engine);
    ASSERT_EQ(engine.setDeviceConfig(nullConfig(512)), 0);
    RealtimeEngine *p = engine.engine(0);
    p->setArrangement(arrangementOf(file, 1));
    p->setOuterRange(0, 40000);
    p->setInnerRange(0, 40000);
    // Loop mode 3 repeats the inner range, here the whole 40000 frames, so the player cannot run
    // out of material while the stretchers are exchanged.
    p->setLoopMode(3);
    RealtimeEngine::setPlayFasterMethod(0);
    ASSERT_EQ(p->setSpeed(3, 2.0f), 0);
    ASSERT_EQ(p->setSpeedIndex(3), 0);
    auto first = std::make_unique<SoundTouchTimeStretch>();
    ASSERT_EQ(p->setTimeStretch(first.get()), 0);
    ASSERT_EQ(p->start(), 0);
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        auto next = std::make_unique<SoundTouchTimeStretch>();
        // The player works with a raw pointer and the test keeps ownership. The new stretcher must
        // be in place before the move below deletes the old one, and the call may return only when
        // the callback has let go of the old one.
        ASSERT_EQ(p->setTimeStretch(next.get()), 0);
        first = std::move(next); // the one replaced is deleted at once
    }
    // Detached before first is deleted, for the same reason. Playing goes on at entry 3 without a
    // stretcher for another 30 ms, which means block skipping.
    ASSERT_EQ(p->setTimeStretch(nullptr), 0);
    first.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(p->stop(), 0);
}

TEST_F(PlayerThreads, DocumentsChangedWhilePlaying)
{
    const QString file = ramp("r.wav", 40000);
    std::unique_ptr<NullStreamDevice> d;
    NullStreamDevice *dev = freeRunning(d);
    BaseEngine engine(1, std::move(d));
    dev->setAfterCallback(&waitForPass, &engine);
    ASSERT_EQ(engine.setDeviceConfig(nullConfig(256)), 0);
    RealtimeEngine *p = engine.engine(0);
    ref_ptr<ArrangerDoc> arr = arrangementOf(file, 2);
    p->setArrangement(arr);
    ref_ptr<ClipDoc> played = clipOf(file);
    // The same clip now sits on a track of the arrangement and, by the next call, is the player's
    // own clip, so the player reaches it by two ways.
    arr->Track(0)->_addClip(played, 20000);
    p->setClip(played, 20000);
    p->setOuterRange(0, 40000);
    ASSERT_EQ(p->start(), 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(p->setLocator(i * 1000), 0);
    EXPECT_EQ(p->State(), EngineState::Playing);
    // The track is inserted empty into the live arrangement and gets its clip afterwards, so both
    // steps happen while the callback may be mixing.
    ref_ptr<TrackDoc> added = arr->insertNewTrack(1);
    added->_addClip(clipOf(file), 0);
    arr->_removeTrack(0);
    // The played clip removed from its track: the player lets it go.
    const int track = arr->findTrackOfClip(played.get());
    if (track >= 0)
        arr->Track(track)->_removeClip(arr->Track(track)->indexOfClip(played));
    // No reference to this arrangement is kept here, so the next call, which takes it away again,
    // can end its life while the device thread is running.
    ASSERT_EQ(p->setArrangement(arrangementOf(file, 3)), 0);
    ASSERT_EQ(p->setArrangement(nullptr), 0);
    p->setClip(clipOf(file), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(p->stop(), 0);
    // After stop the state must be Stopped at once. A mere requestStop would still read Playing
    // until another callback has run the fade-out.
    EXPECT_EQ(p->State(), EngineState::Stopped);
}
