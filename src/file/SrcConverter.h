#pragma once
// One rate-conversion job: the converter set up for a factor and a channel count, with the
// 16-bit blocks it works on allocated once, so the per-block step allocates nothing.

#include "file/aflibConverter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SrcConverter {
    static constexpr int BlockFrames = 4096;

    SrcConverter();
    // 0, or -971 when the factor is outside the converter's range or channels < 1.
    int initialize(double factor, int channels);

    // The most output frames one step may ask for: the whole block when upsampling; when
    // downsampling, what the block's worth of input can give, less a margin for the
    // filter's rounding. Below 2 no useful step is possible.
    int largestOutputPerStep() const;

    aflibConverter converter;
    // Floating-point audio goes through unrounded, so values beyond full scale survive.
    bool floatSamples = false;
    double factor = 1.0;
    int channels = 0;
    std::vector<short> inBlock;
    std::vector<short> outBlock;
};

// One conversion step on planar float channels. inFrames in: frames offered (at most
// BlockFrames are taken), out: frames consumed. outFrames in: room in out (at most
// BlockFrames), out: frames produced. inFrames == 0 drains what the converter holds back at
// the end of the input. 0 or a negative code.
int resampleBlock(SrcConverter &cv, const float *const *in, int &inFrames, float *const *out, int &outFrames);

// The block loop of a whole-file conversion, apart from the file objects so that the
// copy into a project and other callers share it. read(first, count, channels) gives the
// frames read (fewer at the end) or a negative code; write(first, count, channels) the
// frames taken; progress(read position) false cancels.
struct SrcStream {
    std::function<int(int first, int count, float *const *dst)> read;
    std::function<int(int first, int count, const float *const *src)> write;
    std::function<bool(int position)> progress;
};

// Where a conversion stopped, for the caller's log line.
enum class SrcStage { None, Setup, Read, Write, Cancel };

// Converts sourceLength frames of `channels` channels by factor. Results: 0; -971 when the
// factor cannot produce blocks; -980 on a failing read; -979 on a short write; -941 when
// progress cancels. stage tells which step failed.
// floatSamples: a floating-point target, converted without the 16-bit step.
// threads: 1 converts on the calling thread; 0 lets a long source be converted in
// stretches on parallelConversionThreads() threads (convertStreamParallel).
int convertStream(double factor, int channels, int sourceLength, const SrcStream &io, SrcStage &stage,
                  bool floatSamples = false, int threads = 0);

// The same conversion, the source cut into stretches of about chunkFrames frames (0: the
// default) that `threads` converters work on side by side; the callbacks are called on
// the calling thread only, in the order of the single-converter loop. The output equals
// that loop's within one 16-bit step. Falls back to that loop for fewer than two threads
// or a factor that is no ratio of whole numbers with a small enough denominator.
int convertStreamParallel(double factor, int channels, int sourceLength, const SrcStream &io, SrcStage &stage,
                          bool floatSamples, int threads, int chunkFrames = 0);

// The number of threads a long conversion uses: the processors the process may run on (its
// affinity), at most eight.
int parallelConversionThreads();

// The same stretches for a stream whose length is known only at its end (a render writing
// as it mixes): input is pushed in blocks of any size, and the converted frames are handed
// to the sink on the pushing thread, in order, as their stretches finish. At most a few
// stretches per thread are held. The sink answers 0 or a negative code, which stops the
// stream and is passed on.
class SrcParallelStream {
public:
    using Sink = std::function<int(const float *const *frames, int count)>;

    SrcParallelStream();
    ~SrcParallelStream();
    SrcParallelStream(const SrcParallelStream &) = delete;
    SrcParallelStream &operator=(const SrcParallelStream &) = delete;

    // 0; -971 for fewer than two threads, for a factor that is no ratio of whole numbers
    // with a small enough denominator, or one the converter cannot take.
    int initialize(double factor, int channels, bool floatSamples, int threads, int chunkFrames = 0);
    // Takes count frames of planar channels. 0 or a negative code; after a failure what
    // the stream held is dropped.
    int push(const float *const *in, int count, const Sink &sink);
    // Ends the stream: converts what is held and hands over output up to outputFrames in
    // all (fewer where the converter has no more). The stream is then empty and takes a
    // new one.
    int finish(int64_t outputFrames, const Sink &sink);
    // Input frames taken since the stream began.
    int64_t received() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};
