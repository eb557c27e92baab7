// A whole-file rate conversion split into stretches of the source converted side by side.
//
// The filter is time-invariant: an output frame depends only on the input frames within
// the filter's reach of its position. A stretch starting at a source frame s whose output
// position s x factor is a whole number can therefore be converted by a converter of its
// own, started a little earlier (the lead-in fills the filter's history and its output is
// dropped) and fed a little beyond its end (so that its last frames see what follows).
// The frames it keeps are those of one converter running over the whole file, up to the
// converter's rounding in double precision, which lies far below a 16-bit step.
//
// Reading, writing and progress stay on the calling thread in source order, so the
// callbacks see what the one-converter loop shows them: writes at rising positions, the
// progress at rising read positions.

#include "file/SrcConverter.h"

#include "basic/resultcodes.h"

#include <algorithm>
#include <sched.h>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Frames of the source per stretch, before rounding down to the rate ratio's step: about
// six seconds at 44.1 kHz, a few megabytes per stretch in flight.
constexpr int kDefaultChunkFrames = 1 << 18;
// More workers than this gain nothing against the reading and writing on one thread.
constexpr int kMaxThreads = 8;

// Planar samples that keep their memory from one stretch to the next and are not cleared
// when they grow: every frame of a stretch is written before it is read, and clearing and
// faulting in fresh pages for each stretch took a third of the conversion's time.
class Samples {
public:
    float *reserve(size_t n)
    {
        if (n > _capacity) {
            _data.reset(new float[n]);
            _capacity = n;
        }
        return _data.get();
    }
    float *data() { return _data.get(); }
    float &operator[](size_t i) { return _data[i]; }

private:
    std::unique_ptr<float[]> _data;
    size_t _capacity = 0;
};

struct Chunk {
    int frames = 0;      // input frames held (lead-in, the stretch, run-out)
    int stride = 0;      // frames between the starts of two channels in `in`
    int skip = 0;        // output frames of the lead-in, dropped
    int want = 0;        // output frames kept
    bool last = false;   // the stretch ends the source: the converter drains to the end
    int64_t readEnd = 0; // source position reported as progress once written
    Samples in;  // planar, channel c at c * stride
    Samples out; // planar, channel c at c * want
    int got = 0; // output frames kept
    int result = 0;
    bool done = false;
};

// Stretches handed over go back here and lend their memory to the next ones.
class ChunkPool {
public:
    std::unique_ptr<Chunk> take()
    {
        if (_spare.empty())
            return std::make_unique<Chunk>();
        std::unique_ptr<Chunk> chunk = std::move(_spare.back());
        _spare.pop_back();
        Samples in = std::move(chunk->in), out = std::move(chunk->out);
        *chunk = Chunk();
        chunk->in = std::move(in);
        chunk->out = std::move(out);
        return chunk;
    }
    void give(std::unique_ptr<Chunk> chunk) { _spare.push_back(std::move(chunk)); }

private:
    std::vector<std::unique_ptr<Chunk>> _spare;
};

// One worker's converter and its block for the lead-in's output, made once per worker.
struct StretchConverter {
    SrcConverter cv;
    std::vector<float> block;
    std::vector<const float *> inAt;
    std::vector<float *> outAt;
    int setup = 0;

    StretchConverter(double factor, int channels, bool floatSamples)
    {
        setup = cv.initialize(factor, channels);
        cv.floatSamples = floatSamples;
        block.resize(size_t(SrcConverter::BlockFrames) * size_t(std::max(channels, 1)));
        inAt.resize(size_t(std::max(channels, 1)));
        outAt.resize(size_t(std::max(channels, 1)));
    }
};

// Converts one stretch with the worker's converter, started afresh. The lead-in's output
// goes to the worker's block and is dropped; the kept frames go straight to their place.
void convertChunk(StretchConverter &w, Chunk &chunk)
{
    SrcConverter &cv = w.cv;
    const int ch = cv.channels;
    constexpr int B = SrcConverter::BlockFrames;
    cv.converter.reset();
    const int largest = cv.largestOutputPerStep();
    const int64_t target = int64_t(chunk.skip) + chunk.want;
    int64_t produced = 0;
    int pos = 0;
    while (produced < target) {
        int inFrames = std::min(B, chunk.frames - pos);
        const bool leadIn = produced < chunk.skip;
        int outFrames = int(std::min<int64_t>(largest, (leadIn ? chunk.skip : target) - produced));
        for (int c = 0; c < ch; ++c) {
            w.inAt[size_t(c)] = chunk.in.data() + size_t(c) * size_t(chunk.stride) + size_t(pos);
            w.outAt[size_t(c)] = leadIn ? w.block.data() + size_t(c) * B
                                        : chunk.out.data() + size_t(c) * chunk.want + size_t(produced - chunk.skip);
        }
        const int r = resampleBlock(cv, w.inAt.data(), inFrames, w.outAt.data(), outFrames);
        if (r != 0) {
            chunk.result = r;
            return;
        }
        if (inFrames == 0 && outFrames == 0)
            break; // drained: nothing more comes out
        produced += outFrames;
        pos += inFrames;
    }
    chunk.got = int(std::clamp<int64_t>(produced - chunk.skip, 0, chunk.want));
    // A stretch inside the source always has its frames; one that falls short was not fed
    // what its kept frames need.
    if (!chunk.last && chunk.got < chunk.want)
        chunk.result = rc::INVALID_ARGUMENT;
}

// The result code of the exception being handled: what a worker meets is handed to the
// caller as a failed stretch, never left to end the program.
int failureOf(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc &) {
        return rc::OUT_OF_MEMORY;
    } catch (const std::length_error &) {
        return rc::OUT_OF_MEMORY;
    } catch (...) {
        return rc::WRONG_STATE;
    }
}

// Converts a stretch on the calling thread, its converter made on first use; a failure,
// of the set-up or of the stretch, becomes the stretch's result.
void convertGuarded(std::unique_ptr<StretchConverter> &w, double factor, int channels, bool floatSamples,
                    Chunk &chunk)
{
    try {
        if (!w)
            w = std::make_unique<StretchConverter>(factor, channels, floatSamples);
        if (w->setup != 0)
            chunk.result = w->setup;
        else
            convertChunk(*w, chunk);
    } catch (...) {
        chunk.result = failureOf(std::current_exception());
    }
}

// The workers and the queue between them and the calling thread.
class Workers {
public:
    // Starts up to `threads` workers. A thread the system does not give leaves those that
    // started to do the work; with none at all, post() converts on the calling thread.
    Workers(int threads, double factor, int channels, bool floatSamples)
        : _factor(factor), _channels(channels), _floatSamples(floatSamples)
    {
        try {
            _threads.reserve(size_t(std::max(threads, 0)));
            for (int i = 0; i < threads; ++i)
                _threads.emplace_back([this] { run(); });
        } catch (...) {
            // std::system_error from the thread start, or std::bad_alloc: the started
            // workers carry on and are joined by the destructor.
        }
    }
    ~Workers()
    {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _jobReady.notify_all();
        for (std::thread &t : _threads)
            t.join();
    }
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    int count() const { return int(_threads.size()); }

    void post(Chunk *chunk)
    {
        if (_threads.empty()) {
            convertGuarded(_inline, _factor, _channels, _floatSamples, *chunk);
            chunk->done = true;
            return;
        }
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(chunk);
        }
        _jobReady.notify_one();
    }
    void waitFor(const Chunk &chunk)
    {
        std::unique_lock lock(_mutex);
        _jobDone.wait(lock, [&chunk] { return chunk.done; });
    }
    bool isDone(const Chunk &chunk)
    {
        std::lock_guard lock(_mutex);
        return chunk.done;
    }

private:
    void run()
    {
        std::unique_ptr<StretchConverter> converter;
        for (;;) {
            Chunk *chunk = nullptr;
            {
                std::unique_lock lock(_mutex);
                _jobReady.wait(lock, [this] { return _stop || !_jobs.empty(); });
                if (_stop)
                    return;
                chunk = _jobs.front();
                _jobs.pop_front();
            }
            convertGuarded(converter, _factor, _channels, _floatSamples, *chunk);
            {
                std::lock_guard lock(_mutex);
                chunk->done = true;
            }
            _jobDone.notify_all();
        }
    }

    const double _factor;
    const int _channels;
    const bool _floatSamples;
    std::mutex _mutex;
    std::condition_variable _jobReady;
    std::condition_variable _jobDone;
    std::deque<Chunk *> _jobs;
    bool _stop = false;
    std::unique_ptr<StretchConverter> _inline; // the calling thread's, when no worker started
    std::vector<std::thread> _threads;
};

// Where stretches start and how far each reaches beyond them, for a factor p / q.
struct StretchPlan {
    int64_t p = 0, q = 0;
    int64_t K = 0;      // source frames per stretch, a multiple of q
    int64_t leadIn = 0; // frames before a stretch fed to fill the filter, a multiple of q
    int64_t runOut = 0; // frames after it, so that its last frames see what follows

    bool make(double factor, int chunkFrames)
    {
        if (chunkFrames <= 0)
            chunkFrames = kDefaultChunkFrames;
        if (!rationalFactor(factor, chunkFrames / 4, p, q))
            return false;
        // Stretches start at multiples of q, where the output position is a whole frame.
        K = int64_t(chunkFrames) / q * q;
        // The filter's reach in source frames, with room to spare: it widens as the factor
        // falls below 1.
        const int64_t guard = int64_t(std::ceil(1024.0 / std::min(factor, 1.0)));
        leadIn = (guard + q - 1) / q * q;
        runOut = guard;
        return true;
    }
};

} // namespace

int parallelConversionThreads()
{
    // The processors this process may run on, not all the machine has: under an affinity
    // of two cores more workers only take turns on them.
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        n = CPU_COUNT(&set);
    if (n < 1)
        n = int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, kMaxThreads);
}

int convertStreamParallel(double factor, int channels, int sourceLength, const SrcStream &io, SrcStage &stage,
                          bool floatSamples, int threads, int chunkFrames)
{
    stage = SrcStage::Setup;
    StretchPlan plan;
    SrcConverter probe;
    if (channels < 1 || threads < 2 || !plan.make(factor, chunkFrames) || probe.initialize(factor, channels) != 0
        || probe.largestOutputPerStep() < 2)
        return convertStream(factor, channels, sourceLength, io, stage, floatSamples, 1);
    const int64_t p = plan.p, q = plan.q, K = plan.K, leadIn = plan.leadIn, runOut = plan.runOut;

    int64_t length = std::max(sourceLength, 0);
    auto expectedFor = [factor](int64_t len) { return int64_t(double(len) * factor); };
    int64_t expected = expectedFor(length);
    stage = SrcStage::None;
    if (expected < 1)
        return rc::OK;

    // Declared before the workers: they are joined before the stretches they may hold go.
    ChunkPool pool;
    std::deque<std::unique_ptr<Chunk>> inflight;
    Workers workers(threads, factor, channels, floatSamples);
    std::vector<float *> at(size_t(channels), nullptr);
    int64_t next = 0; // source frame where the next stretch starts
    bool allPosted = false;
    int64_t written = 0;
    const size_t window = size_t(threads) * 2;

    for (;;) {
        while (!allPosted && inflight.size() < window) {
            const int64_t s = next;
            int64_t e = std::min(s + K, length);
            const int64_t a = s - std::min(leadIn, s);
            const int64_t b = std::min(e + runOut, length);
            std::unique_ptr<Chunk> chunk = pool.take();
            chunk->frames = int(b - a);
            chunk->stride = chunk->frames;
            chunk->in.reserve(size_t(chunk->frames) * size_t(channels));
            for (int c = 0; c < channels; ++c)
                at[size_t(c)] = chunk->in.data() + size_t(c) * size_t(chunk->stride);
            const int got = chunk->frames > 0 ? io.read(int(a), chunk->frames, at.data()) : 0;
            if (got < 0) {
                stage = SrcStage::Read;
                return rc::COPY_READ;
            }
            if (got < chunk->frames) {
                // The source ends early: this stretch is the last. The frames read keep
                // their places; the channels' stride stays that of the request.
                length = a + got;
                expected = std::max(expectedFor(length), written);
                e = std::min(e, length);
                chunk->frames = got;
            }
            allPosted = e >= length;
            const int64_t outStart = s / q * p;
            const int64_t want = allPosted ? expected - outStart : (e - s) / q * p;
            if (e <= s || want <= 0) {
                allPosted = true;
                break;
            }
            chunk->skip = int((s - a) / q * p);
            chunk->want = int(want);
            chunk->last = allPosted;
            chunk->readEnd = e;
            chunk->out.reserve(size_t(want) * size_t(channels));
            next = e;
            workers.post(chunk.get());
            inflight.push_back(std::move(chunk));
        }
        if (inflight.empty())
            break;

        Chunk &front = *inflight.front();
        workers.waitFor(front);
        if (front.result != 0) {
            stage = SrcStage::Setup;
            return front.result;
        }
        if (front.got > 0) {
            for (int c = 0; c < channels; ++c)
                at[size_t(c)] = front.out.data() + size_t(c) * size_t(front.want);
            const int put = io.write(int(written), front.got, at.data());
            if (put < front.got) {
                stage = SrcStage::Write;
                return rc::COPY_WRITE;
            }
            written += front.got;
        }
        if (front.last && front.got < front.want)
            expected = written; // the converter had nothing more to give
        if (io.progress && !io.progress(int(front.readEnd))) {
            stage = SrcStage::Cancel;
            return rc::COPY_CANCELLED;
        }
        pool.give(std::move(inflight.front()));
        inflight.pop_front();
        if (written >= expected)
            break;
    }
    stage = SrcStage::None;
    return rc::OK;
}

// ---- a stream of unknown length -----------------------------------------------------------

struct SrcParallelStream::State {
    double factor = 1.0;
    int channels = 0;
    bool floatSamples = false;
    int threads = 0;
    StretchPlan plan;
    size_t window = 0;
    // Input not yet behind every stretch that needs it: channel c from source frame heldStart.
    std::vector<std::vector<float>> held;
    int64_t heldStart = 0;
    int64_t received = 0;
    int64_t next = 0; // source frame where the next stretch starts
    // Declared before the workers: they are joined before the stretches they may hold go.
    ChunkPool pool;
    std::deque<std::unique_ptr<Chunk>> inflight;
    // Made with the stream's first frames and ended with it, so an idle stream holds no
    // threads.
    std::unique_ptr<Workers> workers;
    std::vector<const float *> at; // the sink's channel pointers

    void post(int64_t s, int64_t e, bool last, int64_t want)
    {
        const int64_t a = s - std::min(plan.leadIn, s);
        const int64_t b = last ? e : e + plan.runOut;
        std::unique_ptr<Chunk> chunk = pool.take();
        chunk->frames = int(b - a);
        chunk->stride = chunk->frames;
        float *in = chunk->in.reserve(size_t(chunk->frames) * size_t(channels));
        for (int c = 0; c < channels; ++c)
            std::copy_n(held[size_t(c)].begin() + (a - heldStart), chunk->frames, in + ptrdiff_t(c) * chunk->stride);
        chunk->skip = int((s - a) / plan.q * plan.p);
        chunk->want = int(want);
        chunk->last = last;
        chunk->out.reserve(size_t(want) * size_t(channels));
        if (!workers)
            workers = std::make_unique<Workers>(threads, factor, channels, floatSamples);
        workers->post(chunk.get());
        inflight.push_back(std::move(chunk));
    }

    // Hands over the finished stretches at the front; with `all` waits for every one.
    int deliver(bool all, const Sink &sink)
    {
        while (!inflight.empty()) {
            Chunk &front = *inflight.front();
            if (all || inflight.size() > window)
                workers->waitFor(front);
            else if (!workers->isDone(front))
                break;
            if (front.result != 0)
                return front.result;
            if (front.got > 0) {
                for (int c = 0; c < channels; ++c)
                    at[size_t(c)] = front.out.data() + size_t(c) * size_t(front.want);
                if (const int r = sink(at.data(), front.got); r < 0)
                    return r;
            }
            pool.give(std::move(inflight.front()));
            inflight.pop_front();
        }
        return 0;
    }

    void clear()
    {
        workers.reset(); // joined before the stretches they may hold go
        inflight.clear();
        for (auto &h : held)
            h.clear();
        heldStart = received = next = 0;
    }
};

SrcParallelStream::SrcParallelStream() = default;
SrcParallelStream::~SrcParallelStream() = default;

int SrcParallelStream::initialize(double factor, int channels, bool floatSamples, int threads, int chunkFrames)
{
    auto s = std::make_unique<State>();
    SrcConverter probe;
    if (channels < 1 || threads < 2 || !s->plan.make(factor, chunkFrames) || probe.initialize(factor, channels) != 0
        || probe.largestOutputPerStep() < 2)
        return rc::INVALID_ARGUMENT;
    s->factor = factor;
    s->channels = channels;
    s->floatSamples = floatSamples;
    s->threads = std::min(threads, kMaxThreads);
    s->window = size_t(s->threads) + 2;
    s->held.resize(size_t(channels));
    s->at.resize(size_t(channels));
    _s = std::move(s);
    return 0;
}

int64_t SrcParallelStream::received() const
{
    return _s ? _s->received : 0;
}

int SrcParallelStream::push(const float *const *in, int count, const Sink &sink)
{
    if (!_s)
        return rc::INVALID_ARGUMENT;
    State &s = *_s;
    if (count <= 0)
        return 0;
    for (int c = 0; c < s.channels; ++c)
        s.held[size_t(c)].insert(s.held[size_t(c)].end(), in[c], in[c] + count);
    s.received += count;
    const StretchPlan &plan = s.plan;
    int r = 0;
    while (r == 0 && s.received >= s.next + plan.K + plan.runOut) {
        s.post(s.next, s.next + plan.K, false, plan.K / plan.q * plan.p);
        s.next += plan.K;
        // What the next stretch's lead-in does not reach is no longer needed.
        const int64_t keep = s.next - std::min(plan.leadIn, s.next);
        if (keep > s.heldStart) {
            for (auto &h : s.held)
                h.erase(h.begin(), h.begin() + (keep - s.heldStart));
            s.heldStart = keep;
        }
        r = s.deliver(false, sink);
    }
    if (r == 0)
        r = s.deliver(false, sink);
    if (r != 0)
        s.clear();
    return r;
}

int SrcParallelStream::finish(int64_t outputFrames, const Sink &sink)
{
    if (!_s)
        return rc::INVALID_ARGUMENT;
    State &s = *_s;
    const int64_t outStart = s.next / s.plan.q * s.plan.p;
    if (outputFrames > outStart)
        s.post(s.next, s.received, true, outputFrames - outStart);
    const int r = s.deliver(true, sink);
    s.clear();
    return r;
}
