#pragma once
// The application's one sound-card engine: a base engine with two players, of which
// player 0 (the arrangement and cutter player) logs the blocks it plays for the MIDI
// time-code output. On the device output it runs the project's effect stack of the
// current playback context, and behind that the chain of recorders that record device
// inputs; in the async pass it lets those recorders write their files. On every tick of
// the MIDI clock it sends time code that follows the position heard at the output and the
// commands of the arrangement's text markers that playback passes.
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
//
// The MIDI timer thread shares the project and the time-code generator with the owner's
// thread: setDocument and setMtcLocator take one small mutex for a few stores; the tick only
// tries it, and tries the marker lock, and leaves what it could not do to the next tick.
// The block log and the locate record need no lock.

#include "VST/FXStackDoc.h"
#include "app/project/MTDoc.h"
#include "app/engine/BlockLog.h"
#include "app/engine/MtcGenerator.h"
#include "basic/ref_ptr.h"
#include "control/FXMergeTools.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/midi/MidiOutput.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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

class MTEngine : public MTEngineInterface, public IMidiOutProcessor, public IFXModeSwitch {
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
    // async pass can still stand on the recorder, or after 5 s each; its next pointer is
    // cleared then. letGo (optional): false when a wait gave up.
    int removeProcessor(Recorder *recorder, bool *letGo = nullptr);
    // Waits for the callbacks that began before the call, at most 5 s: true when they ended
    // (what was retired is freed then).
    bool letGoOfCallbacks();
    // What a callback that did not end in time may still use: freed after a later wait
    // that ends in time, when the stream stops, or with the engine.
    void retire(std::function<void()> deleter, const char *function, int line);
    int retiredCount() const { return int(_retired.size()); }
    // One complete async pass that began after the call: 0, or -951 after one second.
    int waitForFill();

    // From the next block on.
    void setFXMode(::FXMode mode) override { _fxMode.store(mode, std::memory_order_relaxed); }
    ::FXMode fxMode() const { return _fxMode.load(std::memory_order_relaxed); }
    int FXMode() override { return fxMode(); }

    // The input and output channel names for the track choosers: the stream names of the
    // configured streams, or the channel names of the configured device.
    QStringList inputChannelNames(int flags);
    QStringList outputChannelNames(int flags);

    // The MIDI time-code mode ("mtcmode"); the main controller feeds it from the settings.
    // A value outside 0..5 sends no time code.
    void setMtcMode(int mode) { _mtcMode.store(mode, std::memory_order_relaxed); }
    int MtcMode() const { return _mtcMode.load(std::memory_order_relaxed); }

    // One tick of the MIDI output, on the MIDI timer thread: the commands of the markers in
    // the blocks heard by now, then the time code (a pending full frame, at most one quarter
    // frame). output null: nothing is sent, the log is consumed and the time code runs on.
    // "now" is the stream clock; the second form takes it from the caller (a synthetic
    // millisecond clock finer than the device's blocks). Gives the log entries still waiting.
    int processMidiOut(IMidiOutput *output) override;
    int processMidiOut(IMidiOutput *output, double now);
    // The user moved the locator: the time code restarts there and a full frame is sent at
    // the next tick. 0 without time code, else the packed time code of the new position.
    int setMtcLocator(LocatorPos position);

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
    // The longest disk pass of the recorders since the last reset, in microseconds: the
    // time one async pass took to write their rings into their files (a wait for a
    // recorder's lock included). A pass longer than a ring holds loses blocks. Any thread.
    int64_t longestDiskPassUs() const { return _longestDiskPassUs.load(std::memory_order_relaxed); }
    void resetLongestDiskPass() { _longestDiskPassUs.store(0, std::memory_order_relaxed); }

    // Audio thread.
    int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime) override;
    // Async thread.
    int _processAsync() override;
    int _processAsyncMore() override;
    int _stopStream() override;

protected:
    // Audio thread: the players' part of a block and the effect stack on the output; the
    // seams where a test makes playback or an effect fail.
    virtual int processPlayers(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime);
    virtual int applyEffects(FXStackDoc *stack, SampleBuffer &output, int frames);

private:
    FXStackDoc *stackFor(::FXMode mode) const;
    void publishStacks(const ref_ptr<MTDoc> &document);
    void freeRetired();

    // MIDI timer thread, under _midiMutex.
    void sendCommands(IMidiOutput *output, const QString &commands);
    void sendFullFrame(IMidiOutput *output, int packed);
    void takeHeardBlocks(IMidiOutput *output, double now);
    // The commands of the markers in a block heard; false (nothing sent) while the marker
    // list is locked for writing.
    bool announceMarkers(IMidiOutput *output, const BlockLogEntry &e);
    bool heardPosition(double now, LocatorPos &position) const;

    // MIDI output state. The locate record is written by the audio thread alone.
    std::atomic<uint32_t> _locateSeq{0};
    std::atomic<double> _locateTime{-1.0};
    std::atomic<LocatorPos> _locatePosition{0};
    BlockLog _blockLog;
    // Under _midiMutex:
    std::mutex _midiMutex;
    MtcGenerator _mtc;
    int32_t _pendingTimeCode = -1;
    LocatorPos _mtcDue = 0;
    uint32_t _locateHandled = 0;
    double _mtcSince = -1.0; // stream time of the last restart; older blocks say nothing
    // The pieces of the last block heard (they share its DAC time), to tell the position
    // heard between two blocks.
    static constexpr int kHeardPieces = 8;
    struct HeardPiece {
        LocatorPos position = 0;
        int32_t start = 0; // source frames into the block
        int32_t frames = 0;
    };
    HeardPiece _heard[kHeardPieces];
    int _heardCount = 0;
    int32_t _heardFrames = 0;
    double _heardTime = -1.0;

    ref_ptr<MTDoc> _document;
    ref_ptr<FXStackDoc> _stackRefs[3];
    std::atomic<FXStackDoc *> _stacks[3] = {nullptr, nullptr, nullptr};
    MT *_main;
    std::atomic<int> _fxMode{FXModes::Master};
    std::atomic<int> _mtcMode{0};
    std::atomic<Recorder *> _chain{nullptr};
    // Written by the async thread only.
    std::atomic<int64_t> _longestDiskPassUs{0};
    std::atomic<bool> _ready{false};
    std::vector<std::function<void()>> _retired; // owner's thread
};
