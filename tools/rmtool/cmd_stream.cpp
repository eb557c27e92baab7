// rmtool stream IN OUT.wav [--track N] [--outer S L] [--inner S L] [--mode M] [--frames F]
//   [--ring R] [--block B] [--stall POS FRAMES]
// Plays a document through the engine's buffered streams without a device: a refill thread
// tops the ring up under the engine mutex, while the reader walks the play range piece by
// piece as the player does, takes blocks of B frames through the ring read and feeds the
// meters. Whenever the reader has taken half a ring since the last refill pass (after every
// block under --stall) it waits for one pass, so the result never depends on the machine's
// load while hour-long documents do not pay a thread hand-over per block. IN is a WAV file (one clip of one region), a file with one
// clip element, or an arrangement, of which track N is read in an engine holding the whole
// arrangement (so the track above ducks it). --stall: once the fill reaches POS, refills
// pause until the reader has taken FRAMES more frames. OUT.wav: 32-bit, the document's
// channels, 48000 Hz.

#include "AudioToolSetup.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "basic/Globals.h"
#include "basic/xml/Input.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/AudioEngine.h"
#include "engine/stream/AudioDestStream.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/SharedPlayRange.h"
#include "engine/stream/TrackStream.h"
#include "file/AudioFile.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// An engine whose streams for the read document are buffered; the other tracks of an
// arrangement are read directly, only for ducking.
class StreamEngine : public AudioEngine {
public:
    StreamEngine(int64_t ringSize, ref_ptr<TrackDoc> buffered) : _ringSize(ringSize), _buffered(buffered) {}
    ~StreamEngine() override
    {
        _setClip(nullptr, 0);
        _setArrangement(nullptr);
    }
    AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) override
    {
        if (track == _buffered)
            return new BufferedTrackStream(track, this, _ringSize);
        return new TrackStream(track, this);
    }
    AudioSourceStream *createClipStream(ref_ptr<ClipDoc> clip) override
    {
        return new BufferedClipStream(clip, this, _ringSize);
    }
    AudioDestStream *createRecordStream() override { return nullptr; }
    const SharedPlayRange *audioPlayRange() const override { return &range; }

    SharedPlayRange range;

private:
    int64_t _ringSize;
    ref_ptr<TrackDoc> _buffered;
};

// "--name A B" from args (removed); false when absent.
bool takePair(QStringList &args, const QString &name, int &a, int &b)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return false;
    if (i + 2 >= args.size())
        throw rmtool::Failure{name + " needs two values"};
    a = rmtool::wholeArg(args.at(i + 1), name);
    b = rmtool::wholeArg(args.at(i + 2), name);
    args.remove(i, 3);
    return true;
}

// Frames of one pass through the range from its first playable position on.
int64_t onePass(const PlayRange &range, LocatorPos start)
{
    int64_t n = 0;
    LocatorPos pos = start;
    for (;;) {
        const LocatorPos p = range.nextPlayablePosition(pos);
        if (p == PlayRange::kNone || p < pos)
            return n; // the end, or a wrap back to the start
        const LocatorPos b = range.nextBoundary(p);
        if (b == PlayRange::kNone)
            return n;
        n += int64_t(b) - p;
        pos = b;
    }
}

// What the command line asks for, checked.
struct StreamOptions {
    QString in, outPath;
    int trackIndex = 0;
    bool outerGiven = false;
    int outerStart = 0, outerLength = -1, innerStart = 0, innerLength = 0;
    bool stall = false;
    int stallAt = -1, stallFrames = 0;
    int mode = 0;
    QString framesText;
    int32_t ringSize = 0;
    int block = 256;
};

StreamOptions takeStreamOptions(QStringList args)
{
    const QString usage = QStringLiteral("stream IN OUT.wav [--track N] [--outer S L] [--inner S L] [--mode M] "
                                         "[--frames F] [--ring R] [--block B] [--stall POS FRAMES]");
    StreamOptions o;
    o.trackIndex = rmtool::wholeArg(rmtool::takeOption(args, "--track", "0"), "--track");
    o.outerGiven = takePair(args, "--outer", o.outerStart, o.outerLength);
    takePair(args, "--inner", o.innerStart, o.innerLength);
    o.stall = takePair(args, "--stall", o.stallAt, o.stallFrames);
    o.mode = rmtool::wholeArg(rmtool::takeOption(args, "--mode", "0"), "--mode");
    o.framesText = rmtool::takeOption(args, "--frames");
    const int ringRequest = rmtool::wholeArg(rmtool::takeOption(args, "--ring", "65536"), "--ring");
    o.block = rmtool::wholeArg(rmtool::takeOption(args, "--block", "256"), "--block");
    rmtool::expectArgs(args, 2, usage);
    if (o.mode < 0 || o.mode > 4)
        throw rmtool::Failure{"--mode takes 0 to 4"};
    if ((o.mode == 3 || o.mode == 4) && o.framesText.isEmpty())
        throw rmtool::Failure{"modes 3 and 4 repeat without end: give --frames"};
    o.ringSize = ringSizeFor(ringRequest);
    if (ringRequest <= 0)
        throw rmtool::Failure{"--ring takes a size of at least 1 frame"};
    if (o.block < 1 || o.block > o.ringSize)
        throw rmtool::Failure{QStringLiteral("--block takes 1 to the ring size (%1 frames)").arg(o.ringSize)};
    if (o.trackIndex < 0)
        throw rmtool::Failure{"--track takes a track index from 0 (the top track)"};
    o.in = args.at(0);
    o.outPath = args.at(1);
    return o;
}

// The document read: a clip alone, or an arrangement and its track that is read.
struct StreamDocument {
    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<ClipDoc> clip;
    ref_ptr<TrackDoc> track;
};

StreamDocument loadStreamDocument(const QString &in, int trackIndex)
{
    StreamDocument d;
    if (QFileInfo(in).suffix().compare("xml", Qt::CaseInsensitive) == 0) {
        if (rmtool::isArrangementFile(in)) {
            d.arrangement = ArrangerDoc::loadFromFile(in);
            if (!d.arrangement)
                throw rmtool::Failure{"cannot load the arrangement " + in};
            d.track = d.arrangement->Track(trackIndex);
            if (!d.track)
                throw rmtool::Failure{QStringLiteral("the arrangement has %1 tracks, no track %2")
                                          .arg(d.arrangement->TrackCount())
                                          .arg(trackIndex)};
        } else if (!(d.clip = rmtool::readFirstClip(in))) {
            throw rmtool::Failure{in + " holds no clip element and no arrangement"};
        }
    } else {
        d.clip = ref_ptr<ClipDoc>(new ClipDoc);
        if (d.clip->_insertRegion(0, QFileInfo(in).absoluteFilePath(), 0, -1) != 0)
            throw rmtool::Failure{"cannot open the audio file " + in};
    }
    return d;
}

// The refill thread: one pass per request; paused by --stall once the fill reaches stallAt,
// until the reader has taken stallFrames more. It is stopped and joined however the reading
// ends, a failure too.
class RefillThread {
public:
    RefillThread(StreamEngine &engine, AudioSourceStream *source, bool stall, int stallAt, int stallFrames)
        : _engine(engine), _source(source), _stall(stall), _stallAt(stallAt), _stallFrames(stallFrames),
          _thread([this] { run(); })
    {
    }
    ~RefillThread() { stop(); }
    RefillThread(const RefillThread &) = delete;
    RefillThread &operator=(const RefillThread &) = delete;

    // Tells the thread what the reader has taken and waits for one pass; the first failure
    // of a pass so far (0: none).
    int pass(int64_t taken)
    {
        std::unique_lock lock(_m);
        _taken = taken;
        _requested += 1;
        _cv.notify_all();
        _cv.wait(lock, [&] { return _served >= _requested; });
        return _fillRc;
    }
    // Ends the thread; the first failure of a pass (0: none).
    int stop()
    {
        {
            std::lock_guard lock(_m);
            _quit = true;
            _cv.notify_all();
        }
        if (_thread.joinable())
            _thread.join();
        return _fillRc;
    }

private:
    void run()
    {
        bool stalled = false, stallDone = !_stall;
        int64_t stallUntil = 0;
        std::unique_lock lock(_m);
        for (;;) {
            _cv.wait(lock, [&] { return _quit || _requested > _served; });
            if (_quit)
                return;
            const int64_t readerTaken = _taken;
            lock.unlock();
            if (!stallDone && !stalled && _source->ring()->fillPosition.load() >= _stallAt) {
                stalled = true;
                stallUntil = readerTaken + _stallFrames;
            }
            if (stalled && readerTaken >= stallUntil) {
                stalled = false;
                stallDone = true;
            }
            int rc = 0;
            if (!stalled) {
                QMutexLocker engineLock(&_engine.mutex());
                rc = _engine._fillStreams();
            }
            lock.lock();
            if (rc && !_fillRc)
                _fillRc = rc;
            _served += 1;
            _cv.notify_all();
        }
    }

    StreamEngine &_engine;
    AudioSourceStream *_source;
    const bool _stall;
    const int _stallAt;
    const int _stallFrames;
    std::mutex _m;
    std::condition_variable _cv;
    int64_t _requested = 0, _served = 0, _taken = 0;
    bool _quit = false;
    int _fillRc = 0;
    std::thread _thread; // last: it runs on the members above
};

// Reads n frames from loc on, piece by piece of the range as the player does, through the
// ring read into buffer, and feeds the meters; past the range's end the player hears
// silence. True when the ring fell short.
bool readBlock(const PlayRange &range, AudioSourceStream *source, SampleBuffer &buffer, int n, LocatorPos &loc)
{
    bool shortfall = false;
    int off = 0;
    while (off < n) {
        const LocatorPos p = range.nextPlayablePosition(loc);
        if (p == PlayRange::kNone) {
            buffer.fill(off, n - off);
            source->skipMeters(n - off);
            break;
        }
        const LocatorPos b = range.nextBoundary(p);
        const int k = int(std::min<int64_t>(n - off, int64_t(b) - p));
        const int rc = source->readBuffered(buffer, off, p, k);
        if (rc == -994)
            shortfall = true;
        else if (rc != 0)
            throw rmtool::Failure{QStringLiteral("the ring read fails with rc=%1").arg(rc)};
        source->readMeters(buffer, off, p, k);
        loc = p + k;
        off += k;
    }
    return shortfall;
}

// OUT.wav gets the blocks in batches: a write per block would cost more than the reading.
class BatchedOutput {
public:
    BatchedOutput(AudioFileHandle &out, const QString &path, int channels, int block)
        : _out(out), _path(path), _batchFrames(std::max(block, 16384)), _batch(channels, _batchFrames)
    {
    }
    void add(const SampleBuffer &buffer, int n)
    {
        if (_batched + n > _batchFrames)
            flush();
        _batch.copyFrom(_batched, buffer, 0, n);
        _batched += n;
    }
    void flush()
    {
        if (_batched > 0 && _out->write(int32_t(_batchStart), _batched, _batch.data(), 0) != _batched)
            throw rmtool::Failure{"write to " + _path + " failed"};
        _batchStart += _batched;
        _batched = 0;
    }

private:
    AudioFileHandle &_out;
    const QString _path;
    const int _batchFrames;
    SampleBuffer _batch;
    int64_t _batchStart = 0;
    int _batched = 0;
};

void printMeters(AudioSourceStream *source)
{
    LevelInfos levels;
    source->levels(levels);
    // Numbers in the C form whatever the user's locale says.
    auto fixed = [](double v) { return QString::number(v, 'f', 6).toUtf8(); };
    for (std::size_t c = 0; c < levels.size(); ++c)
        std::printf("meter %d: level %s maximum %s hold %s\n", int(c), fixed(levels[c].level).constData(),
                    fixed(levels[c].maximum).constData(), fixed(levels[c].hold).constData());
}

int stream(const QStringList &argsIn)
{
    StreamOptions o = takeStreamOptions(argsIn);
    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(48000);
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(o.in).absolutePath() + "/");
    const StreamDocument doc = loadStreamDocument(o.in, o.trackIndex);

    int32_t docLength = 0;
    if (doc.arrangement)
        for (int i = 0; i < doc.arrangement->TrackCount(); ++i)
            docLength = std::max(docLength, doc.arrangement->Track(i)->Length());
    else
        docLength = doc.clip->Length();
    const int channels = std::max(doc.track ? doc.track->Channels() : doc.clip->Channels(), 1);
    if (!o.outerGiven) {
        o.outerStart = 0;
        o.outerLength = docLength;
    }

    StreamEngine engine(o.ringSize, doc.track);
    engine.range.publish(PlayRange(o.outerStart, o.outerLength, o.innerStart, o.innerLength, o.mode));
    const PlayRange &range = *engine.range.current();
    if (doc.arrangement)
        engine._setArrangement(doc.arrangement);
    else
        engine._setClip(doc.clip, 0);
    AudioSourceStream *source =
        doc.arrangement ? engine.tracks()->streams[std::size_t(o.trackIndex)] : engine.clipStream();

    const LocatorPos start = range.nextPlayablePosition(range.outer.start);
    const int64_t frames = o.framesText.isEmpty() ? (start == PlayRange::kNone ? 0 : onePass(range, start))
                                                  : rmtool::wholeArg(o.framesText, "--frames");
    if (frames < 0)
        throw rmtool::Failure{"--frames takes a count of 0 or more"};
    {
        QMutexLocker lock(&engine.mutex());
        engine._setLocator(start == PlayRange::kNone ? 0 : start);
        if (const int rc = engine._fillStreams())
            throw rmtool::Failure{QStringLiteral("the first fill fails with rc=%1").arg(rc)};
    }

    AudioFileHandle out(fab.create(o.outPath, rmtool::waveFormat(fab, 48000, channels, SampleFormatCode::Int32)),
                        false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + o.outPath};
    BatchedOutput output(out, o.outPath, channels, o.block);
    RefillThread refill(engine, source, o.stall, o.stallAt, o.stallFrames);

    // A refill pass tops the ring up completely, so with half a ring taken between passes the
    // reader can never run dry; --stall needs a pass per block to make its shortfalls.
    const int blocksPerPass = o.stall ? 1 : std::max(1, int((o.ringSize / 2) / o.block));
    int sinceRefill = 0;
    SampleBuffer buffer(channels, o.block);
    int64_t underruns = 0;
    LocatorPos loc = start == PlayRange::kNone ? 0 : start;
    int64_t done = 0;
    while (done < frames) {
        const int n = int(std::min<int64_t>(o.block, frames - done));
        underruns += readBlock(range, source, buffer, n, loc);
        output.add(buffer, n);
        done += n;
        if (++sinceRefill < blocksPerPass && done < frames)
            continue;
        sinceRefill = 0;
        if (refill.pass(done))
            break;
    }
    const int fillRc = refill.stop();
    output.flush();
    if (fillRc)
        throw rmtool::Failure{QStringLiteral("a refill fails with rc=%1").arg(fillRc)};

    std::printf("frames: %lld\nunderruns: %lld\n", static_cast<long long>(done), static_cast<long long>(underruns));
    printMeters(source);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("stream",
                  "stream IN OUT.wav [--track N] [--outer S L] [--inner S L] [--mode M] [--frames F] [--ring R] "
                  "[--block B] [--stall POS FRAMES]",
                  stream);
