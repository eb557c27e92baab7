#include "app/engine/MTEngine.h"

#include "VST/FXStackDoc.h"
#include "app/project/MTDoc.h"
#include "app/engine/record/Recorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/device/EngineState.h"
#include "file/SoundTouchTimeStretch.h"

#include <atomic>
#include <chrono>

// ---- player 0 ---------------------------------------------------------------------------

int RecordChunksEngine::_process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime)
{
    // Every piece of this block is logged with the time at which the buffer starts to sound.
    _blockDacTime = dacTime;
    return RealtimeEngine::_process(input, output, frames, dacTime);
}

int RecordChunksEngine::processTrackBlock(SampleBuffer &input, int offset, LocatorPos position, int count)
{
    BlockLog &log = _owner->blockLog();
    if (position != log.lastEnd)
        _owner->setLocate(position, _blockDacTime);
    log.put({position, count, _blockDacTime, _clipSnapshot != nullptr});
    log.lastEnd = LocatorPos(int64_t(position) + count);
    return RealtimeEngine::processTrackBlock(input, offset, position, count);
}

// ---- the engine with its stretcher ------------------------------------------------------

MTEngineInterface::MTEngineInterface(std::unique_ptr<AudioStreamDevice> device, EngineFactory factory)
    : BaseEngine(2, std::move(device), std::move(factory)), _stretch(std::make_unique<SoundTouchTimeStretch>())
{
    if (RealtimeEngine *e = engine(0))
        e->setTimeStretch(_stretch.get());
}

MTEngineInterface::~MTEngineInterface()
{
    shutdown();
    // Player 0 keeps clones made from the stretcher; it lets go of it before it is freed.
    if (RealtimeEngine *e = engine(0))
        e->setTimeStretch(nullptr);
}

// ---- MTEngine ---------------------------------------------------------------------------

MTEngine::MTEngine(MT *main, ref_ptr<MTDoc> document, std::unique_ptr<AudioStreamDevice> device)
    : MTEngineInterface(std::move(device),
                        [this](BaseEngine *base, int index) -> RealtimeEngine * {
                            // Player 0 is the logging player from the start, so no thread
                            // ever sees a player that is being replaced.
                            if (index == 0)
                                return new RecordChunksEngine(base, this);
                            return new RealtimeEngine(base);
                        }),
      _main(main)
{
    setDocument(document);
    _ready.store(true, std::memory_order_release);
    startAsyncThread();
}

MTEngine::~MTEngine()
{
    // The stream and the async thread end before anything they use is freed.
    shutdown();
    for (Recorder *r = _chain.load(); r;) {
        Recorder *next = r->next.load();
        r->engineGone();
        r = next;
    }
    _chain.store(nullptr);
    setDocument(nullptr);
    freeRetired();
}

RecordChunksEngine *MTEngine::chunksEngine() const
{
    return static_cast<RecordChunksEngine *>(engine(0));
}

void MTEngine::publishStacks(const ref_ptr<MTDoc> &document)
{
    ref_ptr<FXStackDoc> stacks[3];
    if (document) {
        stacks[0] = document->MasterFXStack();
        stacks[1] = document->Cutter1FXStack();
        stacks[2] = document->Cutter2FXStack();
    }
    for (int i = 0; i < 3; ++i)
        _stacks[i].store(stacks[i].get(), std::memory_order_release);
    ref_ptr<FXStackDoc> old[3];
    for (int i = 0; i < 3; ++i) {
        old[i] = _stackRefs[i];
        _stackRefs[i] = stacks[i];
    }
    // The old stacks stay held until no callback can still run them: a callback stuck in a
    // hanging plug-in keeps them beyond the wait.
    if (!letGoOfCallbacks())
        retire(
            [a = old[0], b = old[1], c = old[2]]() mutable {
                a = nullptr;
                b = nullptr;
                c = nullptr;
            },
            "MTEngine::publishStacks", __LINE__);
}

bool MTEngine::letGoOfCallbacks()
{
    if (!waitForCallbacksBefore(5000))
        return false;
    freeRetired();
    return true;
}

void MTEngine::retire(std::function<void()> deleter, const char *function, int line)
{
    _retired.push_back(std::move(deleter));
    logMessage("app/engine/MTEngine.cpp(%d):%s(): a callback did not end in time, %d replaced objects kept", line,
               function, int(_retired.size()));
}

void MTEngine::freeRetired()
{
    auto retired = std::move(_retired);
    _retired.clear();
    for (auto &d : retired)
        d();
}

int MTEngine::_stopStream()
{
    const int rc = MTEngineInterface::_stopStream();
    // Unless a callback of a stream given up still hangs inside, none can hold anything now.
    if (!running() && !callbackInside())
        freeRetired();
    return rc;
}

int MTEngine::setDocument(ref_ptr<MTDoc> document)
{
    RealtimeEngine *player = engine(0);
    if (_document && player)
        player->setArrangement(nullptr);
    publishStacks(document);
    ref_ptr<MTDoc> old;
    {
        // The MIDI tick walks the held project's markers; the old one is let go (and maybe
        // freed) only after the lock, never under a running walk.
        std::lock_guard<std::mutex> lock(_midiMutex);
        old = _document;
        _document = document;
    }
    if (_document && player)
        if (const int rc = player->setArrangement(_document->Arranger())) {
            RM_LOG_FAILURE("UIEngine( 0 )->setArrangement( _document->Arranger() )", rc);
            return rc;
        }
    return 0;
}

// ---- the recorder chain -----------------------------------------------------------------

int MTEngine::addProcessor(Recorder *recorder)
{
    if (!recorder)
        return rc::INVALID_ARGUMENT;
    // The link first: a walker that reaches the recorder finds the rest of the chain.
    recorder->next.store(_chain.load(std::memory_order_relaxed), std::memory_order_release);
    _chain.store(recorder, std::memory_order_release);
    return 0;
}

int MTEngine::removeProcessor(Recorder *recorder, bool *letGo)
{
    Recorder *prev = nullptr;
    Recorder *r = _chain.load(std::memory_order_relaxed);
    while (r && r != recorder) {
        prev = r;
        r = r->next.load(std::memory_order_relaxed);
    }
    if (!r || !recorder)
        return rc::INVALID_ARGUMENT;
    Recorder *behind = recorder->next.load(std::memory_order_relaxed);
    if (prev)
        prev->next.store(behind, std::memory_order_release);
    else
        _chain.store(behind, std::memory_order_release);
    // A callback or an async pass may stand on the recorder: its link stays until both
    // have passed once.
    const bool callbacksEnded = letGoOfCallbacks();
    const bool passEnded = waitForAsyncPass(5000);
    if (letGo)
        *letGo = callbacksEnded && passEnded;
    recorder->next.store(nullptr, std::memory_order_relaxed);
    return 0;
}

int MTEngine::waitForFill()
{
    return _waitForFill();
}

// ---- channel names ----------------------------------------------------------------------

QStringList MTEngine::inputChannelNames(int flags)
{
    if (DeviceStreamConfig *streams = Globals::AudioConfig().streamConfig(true))
        return streams->streamNames();
    return channelNames(DeviceConfig().inputDevice, true, flags);
}

QStringList MTEngine::outputChannelNames(int flags)
{
    if (DeviceStreamConfig *streams = Globals::AudioConfig().streamConfig(false))
        return streams->streamNames();
    return channelNames(DeviceConfig().outputDevice, false, flags);
}

// ---- locate record ----------------------------------------------------------------------

void MTEngine::setLocate(LocatorPos position, double streamTime)
{
    // One writer: an odd count marks the record as being written.
    const uint32_t s = _locateSeq.load(std::memory_order_relaxed);
    _locateSeq.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    _locatePosition.store(position, std::memory_order_relaxed);
    _locateTime.store(streamTime, std::memory_order_relaxed);
    _locateSeq.store(s + 2, std::memory_order_release);
}

MTEngine::Locate MTEngine::locate() const
{
    for (;;) {
        const uint32_t s1 = _locateSeq.load(std::memory_order_acquire);
        if (s1 & 1)
            continue;
        Locate l;
        l.position = _locatePosition.load(std::memory_order_relaxed);
        l.streamTime = _locateTime.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (_locateSeq.load(std::memory_order_relaxed) == s1) {
            l.serial = s1 / 2;
            return l;
        }
    }
}

// ---- processing -------------------------------------------------------------------------

FXStackDoc *MTEngine::stackFor(::FXMode mode) const
{
    if (mode < FXModes::Master || mode > FXModes::Cutter2)
        return nullptr;
    return _stacks[mode - 1].load(std::memory_order_acquire);
}

int MTEngine::processPlayers(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime)
{
    return BaseEngine::_process(input, output, frames, dacTime);
}

int MTEngine::applyEffects(FXStackDoc *stack, SampleBuffer &output, int frames)
{
    return stack->apply(frames, output, 0, output, 0);
}

int MTEngine::_process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime)
{
    if (!_ready.load(std::memory_order_acquire))
        return 0;
    int result = processPlayers(input, output, frames, dacTime);
    if (result)
        failureLog().count(result, "MTEngine", __LINE__, "MTEngine::_process",
                           "MTEngineInterface::_process( in, out, frameCount, timeInfo )");
    if (FXStackDoc *stack = stackFor(fxMode())) {
        if (const int rc = applyEffects(stack, output, frames)) {
            failureLog().count(rc, "MTEngine", __LINE__, "MTEngine::_process",
                               "stack->apply( frameCount, out, 0, out, 0 )");
            if (!result)
                result = rc;
        }
    }
    // Every recorder gets every block, whatever playback or the effects did.
    for (Recorder *r = _chain.load(std::memory_order_acquire); r; r = r->next.load(std::memory_order_acquire)) {
        if (const int rc = r->process(input, output, frames, dacTime)) {
            failureLog().count(rc, "MTEngine", __LINE__, "MTEngine::_process",
                               "chain->process( in, out, frameCount, timeInfo )");
            if (rc == rc::RING_OVERRUN)
                setStatusBits(EngineStatus::RecordRingFull);
            if (!result)
                result = rc;
        }
    }
    return result;
}

int MTEngine::_processAsync()
{
    if (!_ready.load(std::memory_order_acquire))
        return 0;
    return BaseEngine::_processAsync();
}

int MTEngine::_processAsyncMore()
{
    if (!_ready.load(std::memory_order_acquire))
        return 0;
    int result = 0;
    Recorder *first = _chain.load(std::memory_order_acquire);
    if (!first)
        return 0;
    const auto began = std::chrono::steady_clock::now();
    for (Recorder *r = first; r; r = r->next.load(std::memory_order_acquire)) {
        if (const int rc = r->processAsync()) {
            // Counted: a full disk must not write a line for every pass.
            failureLog().count(rc, "MTEngine", __LINE__, "MTEngine::_processAsync", "chain->processAsync()");
            if (!result)
                result = rc;
        }
    }
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
    if (us > _longestDiskPassUs.load(std::memory_order_relaxed))
        _longestDiskPassUs.store(us, std::memory_order_relaxed);
    return result;
}
