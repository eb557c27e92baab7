/*
 * Changes the sample rate of planar float audio in blocks of at most 4096 frames. convertStream
 * reads a block, has resampleBlock convert it, writes the result and keeps unconsumed input for
 * the next turn, until the output has the length the factor calls for. resampleBlock goes through
 * 16-bit samples unless floatSamples is set. With threads at 0 a long source is passed to
 * convertStreamParallel, which falls back to this loop with threads at 1, so the two cannot call
 * each other endlessly.
 */
#include "file/SrcConverter.h"

#include "basic/resultcodes.h"

#include <algorithm>

namespace {
// About half a minute at 44.1 kHz.
constexpr int kParallelMinFrames = 1 << 20;
} // namespace

SrcConverter::SrcConverter()
    : converter(/*highQuality*/ true, /*linearInterpolation*/ false, /*filterInterpolation*/ false)
{
}

int SrcConverter::initialize(double f, int ch)
{
    const int r = converter.initialize(f, ch, 1.0);
    if (r != 0)
        return r;
    factor = f;
    channels = ch;
    inBlock.assign(size_t(BlockFrames) * ch, 0);
    outBlock.assign(size_t(BlockFrames) * ch, 0);
    return 0;
}

int SrcConverter::largestOutputPerStep() const
{
    if (factor >= 1.0)
        return BlockFrames;
    // At factor 0.5 this is 2048 - 10 = 2038 frames. At 0.002 it falls below zero, and
    // convertStream turns the factor down.
    return int(factor * BlockFrames - 10.0);
}

static inline short floatTo16(float v)
{
    // -1.0 maps exactly to -32768, but 1.0 gives 32768, one more than a short holds, and is
    // clipped to 32767.
    const float s = v * 32768.0f;
    if (s > 32767.0f)
        return 32767;
    if (s < -32768.0f)
        return -32768;
    return short(s); // truncates toward zero
}

int resampleBlock(SrcConverter &cv, const float *const *in, int &inFrames, float *const *out, int &outFrames)
{
    const int ch = cv.channels;
    const int n = std::clamp(inFrames, 0, int(SrcConverter::BlockFrames));
    const int m = std::clamp(outFrames, 0, int(SrcConverter::BlockFrames));
    if (cv.floatSamples) {
        int consumed = n;
        const int b = cv.converter.resample(consumed, m, in, out);
        if (b < 0)
            return b;
        inFrames = consumed;
        outFrames = b;
        return 0;
    }
    for (int c = 0; c < ch; ++c) {
        // Channels are packed by the frames offered, not by BlockFrames: with n = 1000 channel 1
        // starts at sample 1000.
        short *dst = cv.inBlock.data() + size_t(c) * n;
        const float *src = in[c];
        for (int k = 0; k < n; ++k)
            dst[k] = floatTo16(src[k]);
    }
    int consumed = n;
    const int b = cv.converter.resample(consumed, m, cv.inBlock.data(), cv.outBlock.data());
    if (b < 0)
        return b;
    constexpr float inv = 1.0f / 32768.0f;
    for (int c = 0; c < ch; ++c) {
        // The output is packed by the frames produced, b, and not by the room offered, m.
        const short *src = cv.outBlock.data() + size_t(c) * b;
        float *dst = out[c];
        for (int k = 0; k < b; ++k)
            dst[k] = float(src[k]) * inv;
    }
    inFrames = consumed;
    outFrames = b;
    return 0;
}

int convertStream(double factor, int channels, int sourceLength, const SrcStream &io, SrcStage &stage,
                  bool floatSamples, int threads)
{
    // An hour of audio takes a minute on one core; below a few stretches the threads
    // would not pay for themselves.
    if (threads == 0 && sourceLength >= kParallelMinFrames && parallelConversionThreads() > 1)
        return convertStreamParallel(factor, channels, sourceLength, io, stage, floatSamples,
                                     parallelConversionThreads());
    stage = SrcStage::Setup;
    constexpr int B = SrcConverter::BlockFrames;
    SrcConverter cv;
    if (channels < 1 || cv.initialize(factor, channels) != 0)
        return rc::INVALID_ARGUMENT;
    cv.floatSamples = floatSamples;
    const int largest = cv.largestOutputPerStep();
    if (largest < 2)
        return rc::INVALID_ARGUMENT;

    // Rounds down: 1001 frames at factor 0.5 give 500.
    auto expectedFor = [factor](int length) { return int(double(length) * factor); };
    int length = std::max(sourceLength, 0);
    int expected = expectedFor(length);
    stage = SrcStage::None;
    if (expected < 1)
        return rc::OK;

    std::vector<float> inStore(size_t(B) * channels), outStore(size_t(B) * channels);
    std::vector<float *> in(channels), out(channels), inAt(channels);
    for (int c = 0; c < channels; ++c) {
        in[c] = inStore.data() + size_t(c) * B;
        out[c] = outStore.data() + size_t(c) * B;
    }

    int r = 0, w = 0, pending = 0;
    bool allRead = false;
    for (;;) {
        int got = 0;
        const int want = std::min(length - r, B - pending);
        if (want > 0) {
            for (int c = 0; c < channels; ++c)
                inAt[c] = in[c] + pending;
            got = io.read(r, want, inAt.data());
            if (got < 0) {
                stage = SrcStage::Read;
                return rc::COPY_READ;
            }
            if (got < want) {
                // A short read marks the end of the source. If 10000 frames were announced and the
                // read at 8192 gives 1000 of 1808, the length becomes 9192 and the output target
                // shrinks with it.
                length = r + got;
                expected = expectedFor(length);
            }
        }
        r += got;
        allRead = r >= length;
        const int allowed = std::min(largest, expected - w);

        // Once everything is read and nothing is pending, a step with no input drains the
        // filter's held-back tail; the job ends when such a step gives nothing.
        int inFrames = pending + got;
        int outFrames = allowed;
        const int res = resampleBlock(cv, in.data(), inFrames, out.data(), outFrames);
        if (res != 0) {
            stage = SrcStage::Setup;
            return res;
        }
        // A step that neither takes nor gives anything would repeat forever once no more input can
        // be added, be it that all is read or that the block is full. Lowering the target to w
        // ends the job as a success with fewer frames.
        if (inFrames == 0 && outFrames == 0 && (allRead || pending + got == B))
            expected = w; // nothing more will come out of this converter

        if (outFrames > 0) {
            const int put = io.write(w, outFrames, out.data());
            if (put < outFrames) {
                stage = SrcStage::Write;
                return rc::COPY_WRITE;
            }
            w += outFrames;
        }

        // If 4096 frames were offered and 4000 consumed, the other 96 move to the front and the
        // next read asks for at most 4000 behind them. The ranges may overlap, which std::copy
        // allows when moving towards the front.
        pending = pending + got - inFrames;
        if (pending > 0 && inFrames > 0)
            for (int c = 0; c < channels; ++c)
                std::copy(in[c] + inFrames, in[c] + inFrames + pending, in[c]);

        // Reports frames read, which can be ahead of those consumed. This comes before the end
        // test, so a cancel on the last block still counts, although its output is already
        // written.
        if (io.progress && !io.progress(r)) {
            stage = SrcStage::Cancel;
            return rc::COPY_CANCELLED;
        }
        if (w >= expected) {
            stage = SrcStage::None;
            return rc::OK;
        }
    }
}
