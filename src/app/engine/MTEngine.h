#pragma once
// The application's one sound-card engine: a base engine with two players, of which
// player 0 (the arrangement and cutter player) logs the blocks it plays for the MIDI
// time-code output. On the device output it runs the project's effect stack of the
// current playback context, and behind that the chain of recorders that record device
// inputs; in the async pass it lets those recorders write their files.
//
// Recordings come first: a block in which playback or an effect fails still reaches every
// recorder, and the failure is counted (and logged by the async thread) as usual.
//
// Threads. setDocument, setFXMode, addProcessor and removeProcessor run in the owner's
// thread. The callback reads the effect stacks, the FX mode and the chain without a lock:
// the stacks through pointers published here (the project's own ref_ptr accessors are
// never used by the audio thread), the chain through atomic next pointers. A recorder
// taken out of the chain keeps its next pointer until one callback and one async pass
// have ended, so a walker standing on it still reaches the recorders behind it.

#include "VST/FXStackDoc.h"
#include "app/MTDoc.h"
#include "app/engine/BlockLog.h"
#include "basic/ref_ptr.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"

#include <QStringList>

#include <atomic>
#include <memory>

class MT;
class MTEngine;
class Recorder;
class TimeStretchInterface;

// Which project effect stack the engine applies to its output.
using FXMode = int;
namespace FXModes {
enum : int { None = 0, Master = 1, Cutter1 = 2, Cutter2 = 3 };
}

// Player 0 of the application engine: a real-time player that logs every piece it plays.
class RecordChunksEngine : public RealtimeEngine {
public:
    RecordChunksEngine(BaseEngine *base, MTEngine *owner) : RealtimeEngine(base), _owner(owner) {}

    int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime) override;
    int processTrackBlock(SampleBuffer &input, int offset, LocatorPos position, int count) override;

private:
    MTEngine *_owner;
    double _blockDacTime = 0.0; // audio thread: the DAC time of the callback buffer
};

// The engine with its stretcher: two players, the stretcher installed on player 0.
class MTEngineInterface : public BaseEngine {
public:
    MTEngineInterface(std::unique_ptr<AudioStreamDevice> device, EngineFactory factory);
    ~MTEngineInterface() override;

    virtual int setDocument(ref_ptr<MTDoc> document) = 0;
    TimeStretchInterface *timeStretch() const { return _stretch.get(); }

private:
    std::unique_ptr<TimeStretchInterface> _stretch;
};

class MTEngine : public MTEngineInterface {
public:
    // device null: PortAudio. The async thread runs from the end of the constructor; the
    // stream starts with the first setDeviceConfig.
    MTEngine(MT *main, ref_ptr<MTDoc> document, std::unique_ptr<AudioStreamDevice> device = nullptr);
    ~MTEngine() override;

    // Null allowed. Setting the held project again hands its arrangement over once more.
    int setDocument(ref_ptr<MTDoc> document) override;
    ref_ptr<MTDoc> Document() const { return _document; }
    MT *Main() const { return _main; }

    // The recorder becomes the first of the chain. 0.
    int addProcessor(Recorder *recorder);
    // 0, or -971 when the recorder is not in the chain. Returns once no callback and no
    // async pass can still stand on the recorder; its next pointer is cleared then.
    int removeProcessor(Recorder *recorder);
    // One complete async pass that began after the call: 0, or -951 after one second.
    int waitForFill();

    // From the next block on.
    void setFXMode(FXMode mode) { _fxMode.store(mode, std::memory_order_relaxed); }
    FXMode fxMode() const { return _fxMode.load(std::memory_order_relaxed); }

    // The input and output channel names for the track choosers: the stream names of the
    // configured streams, or the channel names of the configured device.
    QStringList inputChannelNames(int flags);
    QStringList outputChannelNames(int flags);

    // The MIDI time-code mode ("mtcmode"); the main controller feeds it from the settings.
    void setMtcMode(int mode) { _mtcMode.store(mode, std::memory_order_relaxed); }
    int MtcMode() const { return _mtcMode.load(std::memory_order_relaxed); }

    // Where playback of player 0 last jumped (start, locate, loop wrap): the position and
    // the DAC time of the block that holds it; published as one unit.
    struct Locate {
        double streamTime = -1.0; // -1: none yet
        LocatorPos position = 0;
        uint32_t serial = 0; // counts the locates; a reader compares it with the last it handled
    };
    // Audio thread.
    void setLocate(LocatorPos position, double streamTime);
    // Any thread: the last locate.
    Locate locate() const;

    BlockLog &blockLog() { return _blockLog; }
    RecordChunksEngine *chunksEngine() const;
    Recorder *firstProcessor() const { return _chain.load(std::memory_order_acquire); }

    // Audio thread.
    int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime) override;
    // Async thread.
    int _processAsync() override;
    int _processAsyncMore() override;

protected:
    // Audio thread: the players' part of a block and the effect stack on the output; the
    // seams where a test makes playback or an effect fail.
    virtual int processPlayers(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime);
    virtual int applyEffects(FXStackDoc *stack, SampleBuffer &output, int frames);

private:
    FXStackDoc *stackFor(FXMode mode) const;
    void publishStacks(const ref_ptr<MTDoc> &document);

    // MIDI output state.
    std::atomic<uint32_t> _locateSeq{0};
    std::atomic<double> _locateTime{-1.0};
    std::atomic<LocatorPos> _locatePosition{0};
    std::atomic<int32_t> _pendingTimeCode{-1};
    BlockLog _blockLog;

    ref_ptr<MTDoc> _document;
    ref_ptr<FXStackDoc> _stackRefs[3];
    std::atomic<FXStackDoc *> _stacks[3] = {nullptr, nullptr, nullptr};
    MT *_main;
    std::atomic<int> _fxMode{FXModes::Master};
    std::atomic<int> _mtcMode{0};
    std::atomic<Recorder *> _chain{nullptr};
    std::atomic<bool> _ready{false};
};
