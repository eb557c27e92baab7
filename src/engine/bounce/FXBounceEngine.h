#pragma once
// Offline renders through an effect stack and a time stretcher: the rendered blocks pass
// the stack, then the stretcher, then go into the take. The record stream drops the
// stack's latency at the start, renders its tail after the end of the range and drains
// the stretcher; the engine renders the tail when it is stopped after a complete render.
//
// Threads: write runs in the render thread; flushTail runs in the GUI thread inside
// stopRecord, only after the render thread has been joined, so the stack, the effect
// buffer, the stretcher and the file are never used by both at once.

#include "engine/bounce/BounceEngine.h"
#include "engine/stream/AudioDestStream.h"
#include "file/SampleBuffer.h"

#include <memory>

class FXStackDoc;
class SoundTouchTimeStretch;

class FXFileRecordStream : public FileRecordStream {
public:
    // stack: null renders no effects. tempo: the stretcher's ratio; exactly 1.0 makes no
    // stretcher; a ratio that is not a positive finite number is refused by the engine.
    FXFileRecordStream(AudioEngine *owner, ref_ptr<FXStackDoc> stack, bool renderUntilSilence, double tempo);
    ~FXFileRecordStream() override;

    // position is not used: the stream keeps its own write position, since the stack's
    // latency and the stretcher move the frames away from the positions rendered.
    int write(const SampleBuffer &src, int offset, LocatorPos position, int count) override;
    int writeWithTS(SampleBuffer &buffer, int offset, int count);
    // The tail after a complete render: the stack's decay (or its latency, and with render
    // until silence as long as it sounds), then what the stretcher still holds. Once only.
    int flushTail();

    int Latency() const { return _latency; }
    // The frames the tail renders through the stack; at most 60 s of the global rate.
    int Tail() const { return _tail; }
    bool RenderUntilSilence() const { return _renderUntilSilence; }
    bool hasStretcher() const { return _stretcher != nullptr; }
    bool validTempo() const;
    // Frames written into the take so far.
    int32_t WritePosition() const { return _writePosition; }
    // Frames the last flushTail wrote.
    int32_t TailWritten() const { return _tailWritten; }

    // The longest tail rendered, in seconds of the global rate: a plug-in's tail size is
    // its own claim, and render until silence gives up after this long too.
    static constexpr int kMaxTailSeconds = 60;
    static constexpr int kSilenceBlock = 1024;
    static constexpr int kQuietFramesToStop = 256;
    static constexpr float kSilenceLevel = 1e-5f;

private:
    int renderFixedTail();
    // Plug-ins may report their latency only once they have processed (lsp's do): until the
    // first frame is written, the stream follows what the stack reports after each block.
    void followLatency();
    void setTail(int64_t frames);
    int renderUntilSilence();

    ref_ptr<FXStackDoc> _stack;
    SampleBuffer _fxbuf{2, 4096};
    int _latency = 0;
    int _latencyLeft = 0;
    int _tail = 0;
    int _fixedTail = 0; // the stack's own tail, 0 when it reports none
    int32_t _writePosition = 0;
    int32_t _tailWritten = 0;
    bool _renderUntilSilence = false;
    double _tempo = 1.0;
    std::unique_ptr<SoundTouchTimeStretch> _stretcher;
};

class FXBounceEngine : public BounceEngine {
public:
    FXBounceEngine(ref_ptr<ArrangerDoc> arrangement, ref_ptr<FXStackDoc> stack, bool renderUntilSilence,
                   double tempo);
    FXBounceEngine(ref_ptr<ClipDoc> clip, ref_ptr<FXStackDoc> stack, bool renderUntilSilence, double tempo);

    // -971 for a tempo ratio that is no positive finite number, before anything is written.
    int startRecord(int mode) override;
    // Stops and joins the render thread first; renders the tail only when the render had
    // reached the end of its range without a failure, else writes nothing more (the caller
    // discards the take). The tail's result.
    int stopRecord() override;

    FXFileRecordStream *Stream() const { return _stream; }
    // Whether the next stop renders the effects' tail. A gapless render that records its
    // range piece by piece into one clip wants the tail after its last piece only.
    void setFlushOnStop(bool on) { _flushOnStop = on; }

private:
    FXFileRecordStream *_stream;
    bool _flushOnStop = true;
    bool _started = false;
};
