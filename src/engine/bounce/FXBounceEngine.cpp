/*
 * Sends each rendered block through the effect stack, drops the leading latency frames, and writes
 * the rest, stretched if a tempo asks for it, at a position the stream counts itself. Once the
 * render thread is joined, a stop after a complete render feeds silence along the same path to
 * bring out the tail, then drains the stretcher. One effect buffer serves as stack output,
 * stretcher output and store for quiet frames, so the order of reads and writes on it matters.
 */
#include "engine/bounce/FXBounceEngine.h"

#include "VST/FXStackDoc.h"
#include "basic/DenormalGuard.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/SoundTouchTimeStretch.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

// The product is made in 64 bits and capped to fit an int; at 48000 Hz the limit is 2,880,000
// frames.
int32_t maxTailFrames()
{
    return int32_t(std::min<int64_t>(int64_t(sampleRate()) * FXFileRecordStream::kMaxTailSeconds, INT32_MAX));
}

} // namespace

FXFileRecordStream::FXFileRecordStream(AudioEngine *owner, ref_ptr<FXStackDoc> stack, bool renderUntilSilence,
                                       double tempo)
    : FileRecordStream(owner), _stack(stack), _tempo(tempo)
{
    // A negative latency counts as none.
    _latency = _stack ? std::max(_stack->latency(), 0) : 0;
    _latencyLeft = _latency;
    const int tail = _stack ? _stack->tailSize() : 0;
    if (tail < 0) {
        // No fixed tail: the latency still has to come out, the rest is rendered until the
        // stack falls silent when asked for.
        _renderUntilSilence = renderUntilSilence;
        _fixedTail = 0;
    } else {
        _fixedTail = tail;
    }
    // Frames dropped at the start must be rendered again at the end, or the last input would stay
    // inside the stack: a tail of 1000 with latency 512 renders 1512 frames.
    setTail(int64_t(_fixedTail) + _latency);
    // An invalid tempo makes no stretcher here; startRecord refuses it later.
    if (tempo != 1.0 && validTempo()) {
        _stretcher = std::make_unique<SoundTouchTimeStretch>();
        _stretcher->setTempo(tempo);
    }
}

// Defined here because unique_ptr needs the complete stretcher type, which the header only
// declares.
FXFileRecordStream::~FXFileRecordStream() = default;

// Takes 64 bits so that the sum of tail and latency cannot overflow before it is cut.
void FXFileRecordStream::setTail(int64_t frames)
{
    // A plug-in's tail size is unchecked outside input: an absurd one is cut, not rendered.
    if (frames > maxTailFrames()) {
        logMessage("engine/bounce/FXBounceEngine.cpp(%d):FXFileRecordStream::setTail(): the effect tail of %lld "
                   "frames is cut at %d frames",
                   __LINE__, static_cast<long long>(frames), maxTailFrames());
        frames = maxTailFrames();
    }
    _tail = int(frames);
}

void FXFileRecordStream::followLatency()
{
    // Once a frame is in the take, the start can no longer be shifted, so the latency stays fixed
    // from then on.
    if (!_stack || _writePosition > 0)
        return;
    int latency;
    {
        QMutexLocker lock(_stack->mutex());
        latency = std::max(_stack->latency(), 0);
    }
    if (latency == _latency)
        return;
    // Frames already dropped count towards the new latency. With 6000 reported, a block of 4096
    // leaves 1904 to drop; if the stack then reports 5000, 904 are left.
    const int dropped = _latency - _latencyLeft;
    _latency = latency;
    _latencyLeft = std::max(latency - dropped, 0);
    setTail(int64_t(_fixedTail) + _latency);
}

bool FXFileRecordStream::validTempo() const
{
    return std::isfinite(_tempo) && _tempo > 0.0;
}

int FXFileRecordStream::write(const SampleBuffer &src, int offset, LocatorPos, int count)
{
    if (count <= 0)
        return 0;
    // The buffer takes on the block's length. writeWithTS later uses that length as its receive
    // size, and renderFixedTail as its piece size.
    if (_fxbuf.setChannelCount(src.Channels()) != 0 || _fxbuf.setLength(count) != 0)
        return rc::OUT_OF_MEMORY;
    // The stack and the copy read the block without changing it.
    auto &sbuf = const_cast<SampleBuffer &>(src);
    if (_stack) {
        if (const int rc = _stack->applyWaiting(count, sbuf, offset, _fxbuf, 0)) {
            RM_LOG_FAILURE("_fxStack->apply( cnt, sbuf, off, _fxbuf, 0 )", rc);
            return rc;
        }
    } else {
        _fxbuf.copyFrom(0, sbuf, offset, count);
    }
    followLatency();
    // Latency may span blocks: with 5000 frames and blocks of 4096, the first block is dropped
    // whole and the second loses 904 and passes on 3192.
    const int fxoff = std::min(count, _latencyLeft);
    _latencyLeft -= fxoff;
    if (const int rc = writeWithTS(_fxbuf, fxoff, count - fxoff)) {
        RM_LOG_FAILURE("writeWithTS( _fxbuf, fxoff, cnt - fxoff )", rc);
        return rc;
    }
    return 0;
}

// With a stretcher, the contents of _fxbuf are lost after this call, even if it was the source:
// the input goes in first, then output is received over it. A count of 0 adds nothing and only
// collects what is ready.
int FXFileRecordStream::writeWithTS(SampleBuffer &sbuf, int off, int cnt)
{
    if (!_stretcher) {
        if (cnt <= 0)
            return 0;
        if (const int rc = FileRecordStream::write(sbuf, off, _writePosition, cnt)) {
            RM_LOG_FAILURE("FileRecordStream::write( sbuf, off, _wrpos, cnt )", rc);
            return rc;
        }
        _writePosition += cnt;
        return 0;
    }
    if (cnt > 0) {
        if (const int rc = _stretcher->putSamples(sbuf, off, cnt)) {
            RM_LOG_FAILURE("_ts->putSamples( sbuf, off, cnt )", rc);
            return rc;
        }
    }
    for (;;) {
        const int rd = _stretcher->receiveSamples(_fxbuf, 0, _fxbuf.Length(), false);
        if (rd < 0)
            return rd;
        // Nothing more is ready. Frames the stretcher still holds come out on a later call or
        // after the flush.
        if (rd == 0)
            return 0;
        if (const int rc = FileRecordStream::write(_fxbuf, 0, _writePosition, rd)) {
            RM_LOG_FAILURE("FileRecordStream::write( _fxbuf, 0, _wrpos, rd )", rc);
            return rc;
        }
        _writePosition += rd;
    }
}

// Feeds silence through the stack until _tail frames have gone through, on the same write path as
// the render.
int FXFileRecordStream::renderFixedTail()
{
    // In pieces of the effect buffer's length: the tail may be long, the buffer is not.
    const int piece = _fxbuf.Length();
    if (_fxbuf.setChannelCount(std::max(_fxbuf.Channels(), 2)) != 0)
        return rc::OUT_OF_MEMORY;
    for (int done = 0; done < _tail;) {
        const int n = std::min(piece, _tail - done);
        // Cleared for each piece, because the stack's or the stretcher's output from the piece
        // before is still in it.
        _fxbuf.fill(0, n);
        if (_stack) {
            if (const int rc = _stack->applyWaiting(n, _fxbuf, 0, _fxbuf, 0)) {
                RM_LOG_FAILURE("_fxStack->apply( _tail, _fxbuf, 0, _fxbuf, 0 )", rc);
                return rc;
            }
        }
        if (const int rc = writeWithTS(_fxbuf, 0, n)) {
            RM_LOG_FAILURE("writeWithTS( _fxbuf, 0, _tail )", rc);
            return rc;
        }
        done += n;
    }
    return 0;
}

// Each pass holds carried quiet frames in front and fresh silence run through the stack behind
// them. Frames up to the last loud one are written; the quiet rest is carried on, or dropped once
// it is long enough to stop.
int FXFileRecordStream::renderUntilSilence()
{
    const int len = kSilenceBlock;
    if (_fxbuf.setChannelCount(std::max(_fxbuf.Channels(), 2)) != 0 || _fxbuf.setLength(len) != 0)
        return rc::OUT_OF_MEMORY;
    SampleBuffer carry(_fxbuf.Channels(), len);
    const int64_t limit = maxTailFrames();
    int64_t written = 0;
    int fxoff = 0; // quiet frames carried over from the block before
    while (written < limit) {
        _fxbuf.fill(fxoff, len - fxoff);
        if (_stack) {
            if (const int rc = _stack->applyWaiting(len - fxoff, _fxbuf, fxoff, _fxbuf, fxoff)) {
                RM_LOG_FAILURE("_fxStack->apply( len - fxoff, _fxbuf, fxoff, _fxbuf, fxoff )", rc);
                return rc;
            }
        }
        int p = 0;
        const int channels = std::min(_fxbuf.Channels(), 2);
        // Searches backwards for the last frame above the silence level in either of the first two
        // channels; p is one past it, or 0 when the whole block is quiet.
        for (int i = len - 1; i >= 0 && p == 0; --i)
            for (int c = 0; c < channels; ++c)
                if (std::fabs(_fxbuf.channel(c)[i]) > kSilenceLevel) {
                    p = i + 1;
                    break;
                }
        p = int(std::min<int64_t>(p, limit - written));
        // The stretcher hands its output back through the effect buffer: the quiet end is
        // kept aside before the write.
        carry.copyFrom(0, _fxbuf, p, len - p);
        if (const int rc = writeWithTS(_fxbuf, 0, p)) {
            RM_LOG_FAILURE("writeWithTS( _fxbuf, 0, p )", rc);
            return rc;
        }
        written += p;
        fxoff = len - p;
        // If the last loud frame is 899, 124 quiet frames are carried and 900 new ones rendered;
        // if it is 699, the 324 quiet frames end the tail unwritten. Going on means a carry below
        // 256, so a pass that continues has written more than 768 frames and the limit is reached
        // in the end.
        if (fxoff >= kQuietFramesToStop)
            break;
        // The quiet end is kept, not processed again: it goes out with the next block if the
        // stack sounds once more.
        _fxbuf.copyFrom(0, carry, 0, fxoff);
    }
    if (written >= limit)
        logMessage("engine/bounce/FXBounceEngine.cpp(%d):FXFileRecordStream::flushTail(): the effects did not fall "
                   "silent within %d s, the tail is cut",
                   __LINE__, kMaxTailSeconds);
    return 0;
}

// The fixed tail goes first, as it also brings out the latency, then the open-ended decay. The
// stretcher is flushed last, when all tail frames have gone in.
int FXFileRecordStream::flushTail()
{
    const DenormalGuard denormals;
    const int32_t start = _writePosition;
    if (_tail > 0)
        if (const int rc = renderFixedTail())
            return rc;
    if (_renderUntilSilence)
        if (const int rc = renderUntilSilence())
            return rc;
    if (_stretcher) {
        _stretcher->flush();
        if (const int rc = writeWithTS(_fxbuf, 0, 0)) {
            RM_LOG_FAILURE("writeWithTS( _fxbuf, 0, 0 )", rc);
            return rc;
        }
    }
    // Counts frames in the take, after stretching, so it can differ from _tail.
    _tailWritten = _writePosition - start;
    return 0;
}

// The stream is built before the engine base exists, hence the null owner. The base owns it;
// _stream is only a typed pointer to the same object.
FXBounceEngine::FXBounceEngine(ref_ptr<ArrangerDoc> arrangement, ref_ptr<FXStackDoc> stack, bool renderUntilSilence,
                               double tempo)
    : BounceEngine(arrangement, new FXFileRecordStream(nullptr, stack, renderUntilSilence, tempo))
{
    _stream = static_cast<FXFileRecordStream *>(fileStream());
}

FXBounceEngine::FXBounceEngine(ref_ptr<ClipDoc> clip, ref_ptr<FXStackDoc> stack, bool renderUntilSilence,
                               double tempo)
    : BounceEngine(clip, new FXFileRecordStream(nullptr, stack, renderUntilSilence, tempo))
{
    _stream = static_cast<FXFileRecordStream *>(fileStream());
}

int FXBounceEngine::startRecord(int mode)
{
    // Checked before the base class moves the locator or starts a thread.
    if (!_stream->validTempo()) {
        RM_LOG_FAILURE("_stream->validTempo()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    const int rc = BounceEngine::startRecord(mode);
    // Remembered because the locator may lie at the range end without any render, and stopRecord
    // must not take that for a complete one.
    if (rc == 0)
        _started = true;
    return rc;
}

int FXBounceEngine::stopRecord()
{
    // The render thread goes first: the tail uses the stack, the effect buffer, the
    // stretcher and the file the thread was using.
    BounceEngine::stopRecord();
    // Without the flush the stretcher is not drained either, so its frames and the stack's decay
    // carry over into the next piece.
    if (!_flushOnStop)
        return 0;
    // Cleared before any tail is rendered, so a second stop cannot append it again;
    // setFlushOnStop(true) arms it anew.
    _flushOnStop = false;
    // After a cancel or a failure the take is incomplete and the caller discards it:
    // nothing more is written to it. An empty range has no tail either.
    if (!_started || !reachedRangeEnd() || recordRange().length <= 0)
        return 0;
    if (const int rc = _stream->flushTail()) {
        RM_LOG_FAILURE("_stream->flushTail()", rc);
        return rc;
    }
    return 0;
}
