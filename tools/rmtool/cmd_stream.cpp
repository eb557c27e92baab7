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

int stream(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("stream IN OUT.wav [--track N] [--outer S L] [--inner S L] [--mode M] "
                                         "[--frames F] [--ring R] [--block B] [--stall POS FRAMES]");
    const int trackIndex = rmtool::wholeArg(rmtool::takeOption(args, "--track", "0"), "--track");
    int outerStart = 0, outerLength = -1, innerStart = 0, innerLength = 0, stallAt = -1, stallFrames = 0;
    const bool outerGiven = takePair(args, "--outer", outerStart, outerLength);
    takePair(args, "--inner", innerStart, innerLength);
    const bool stall = takePair(args, "--stall", stallAt, stallFrames);
    const int mode = rmtool::wholeArg(rmtool::takeOption(args, "--mode", "0"), "--mode");
    const QString framesText = rmtool::takeOption(args, "--frames");
    const int ringRequest = rmtool::wholeArg(rmtool::takeOption(args, "--ring", "65536"), "--ring");
    const int block = rmtool::wholeArg(rmtool::takeOption(args, "--block", "256"), "--block");
    rmtool::expectArgs(args, 2, usage);
    if (mode < 0 || mode > 4)
        throw rmtool::Failure{"--mode takes 0 to 4"};
    if ((mode == 3 || mode == 4) && framesText.isEmpty())
        throw rmtool::Failure{"modes 3 and 4 repeat without end: give --frames"};
    const int32_t ringSize = ringSizeFor(ringRequest);
    if (ringRequest <= 0)
        throw rmtool::Failure{"--ring takes a size of at least 1 frame"};
    if (block < 1 || block > ringSize)
        throw rmtool::Failure{QStringLiteral("--block takes 1 to the ring size (%1 frames)").arg(ringSize)};
    if (trackIndex < 0)
        throw rmtool::Failure{"--track takes a track index from 0 (the top track)"};

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(48000);
    registerClipReaders();
    const QString in = args.at(0);
    setCurrentProjectDir(QFileInfo(in).absolutePath() + "/");

    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<ClipDoc> clip;
    ref_ptr<TrackDoc> track;
    if (QFileInfo(in).suffix().compare("xml", Qt::CaseInsensitive) == 0) {
        if (rmtool::isArrangementFile(in)) {
            arrangement = ArrangerDoc::loadFromFile(in);
            if (!arrangement)
                throw rmtool::Failure{"cannot load the arrangement " + in};
            track = arrangement->Track(trackIndex);
            if (!track)
                throw rmtool::Failure{QStringLiteral("the arrangement has %1 tracks, no track %2")
                                          .arg(arrangement->TrackCount())
                                          .arg(trackIndex)};
        } else if (!(clip = rmtool::readFirstClip(in))) {
            throw rmtool::Failure{in + " holds no clip element and no arrangement"};
        }
    } else {
        clip = ref_ptr<ClipDoc>(new ClipDoc);
        if (clip->_insertRegion(0, QFileInfo(in).absoluteFilePath(), 0, -1) != 0)
            throw rmtool::Failure{"cannot open the audio file " + in};
    }

    int32_t docLength = 0;
    if (arrangement)
        for (int i = 0; i < arrangement->TrackCount(); ++i)
            docLength = std::max(docLength, arrangement->Track(i)->Length());
    else
        docLength = clip->Length();
    const int channels = std::max(track ? track->Channels() : clip->Channels(), 1);
    if (!outerGiven) {
        outerStart = 0;
        outerLength = docLength;
    }

    StreamEngine engine(ringSize, track);
    engine.range.publish(PlayRange(outerStart, outerLength, innerStart, innerLength, mode));
    const PlayRange &range = *engine.range.current();
    if (arrangement)
        engine._setArrangement(arrangement);
    else
        engine._setClip(clip, 0);
    AudioSourceStream *source =
        arrangement ? engine.tracks()->streams[std::size_t(trackIndex)] : engine.clipStream();

    const LocatorPos start = range.nextPlayablePosition(range.outer.start);
    const int64_t frames =
        framesText.isEmpty() ? (start == PlayRange::kNone ? 0 : onePass(range, start)) : rmtool::wholeArg(framesText, "--frames");
    if (frames < 0)
        throw rmtool::Failure{"--frames takes a count of 0 or more"};
    {
        QMutexLocker lock(&engine.mutex());
        engine._setLocator(start == PlayRange::kNone ? 0 : start);
        if (const int rc = engine._fillStreams())
            throw rmtool::Failure{QStringLiteral("the first fill fails with rc=%1").arg(rc)};
    }

    AudioFileHandle out(fab.create(args.at(1), rmtool::waveFormat(fab, 48000, channels, SampleFormatCode::Int32)),
                        false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + args.at(1)};

    // The refill thread: one pass per request; paused by --stall once the fill reaches POS.
    std::mutex m;
    std::condition_variable cv;
    int64_t requested = 0, served = 0, taken = 0;
    bool quit = false;
    int fillRc = 0;
    std::thread refill([&] {
        bool stalled = false, stallDone = !stall;
        int64_t stallUntil = 0;
        std::unique_lock lock(m);
        for (;;) {
            cv.wait(lock, [&] { return quit || requested > served; });
            if (quit)
                return;
            const int64_t readerTaken = taken;
            lock.unlock();
            if (!stallDone && !stalled && source->ring()->fillPosition.load() >= stallAt) {
                stalled = true;
                stallUntil = readerTaken + stallFrames;
            }
            if (stalled && readerTaken >= stallUntil) {
                stalled = false;
                stallDone = true;
            }
            int rc = 0;
            if (!stalled) {
                QMutexLocker engineLock(&engine.mutex());
                rc = engine._fillStreams();
            }
            lock.lock();
            if (rc && !fillRc)
                fillRc = rc;
            served += 1;
            cv.notify_all();
        }
    });

    // A refill pass tops the ring up completely, so with half a ring taken between passes the
    // reader can never run dry; --stall needs a pass per block to make its shortfalls.
    const int blocksPerPass = stall ? 1 : std::max(1, int((ringSize / 2) / block));
    int sinceRefill = 0;
    SampleBuffer buffer(channels, block);
    // The file gets the blocks in batches: a write per block would cost more than the reading.
    const int batchFrames = std::max(block, 16384);
    SampleBuffer batch(channels, batchFrames);
    int64_t batchStart = 0;
    int batched = 0;
    auto writeBatch = [&] {
        if (batched > 0 && out->write(int32_t(batchStart), batched, batch.data(), 0) != batched)
            throw rmtool::Failure{"write to " + args.at(1) + " failed"};
        batchStart += batched;
        batched = 0;
    };
    int64_t underruns = 0;
    LocatorPos loc = start == PlayRange::kNone ? 0 : start;
    int64_t done = 0;
    while (done < frames) {
        const int n = int(std::min<int64_t>(block, frames - done));
        bool shortfall = false;
        int off = 0;
        while (off < n) {
            const LocatorPos p = range.nextPlayablePosition(loc);
            if (p == PlayRange::kNone) {
                // Past the end of the range: the player hears silence.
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
        underruns += shortfall;
        if (batched + n > batchFrames)
            writeBatch();
        batch.copyFrom(batched, buffer, 0, n);
        batched += n;
        done += n;
        if (++sinceRefill < blocksPerPass && done < frames)
            continue;
        sinceRefill = 0;
        std::unique_lock lock(m);
        taken = done;
        requested += 1;
        cv.notify_all();
        cv.wait(lock, [&] { return served >= requested; });
        if (fillRc)
            break;
    }
    {
        std::lock_guard lock(m);
        quit = true;
        cv.notify_all();
    }
    refill.join();
    writeBatch();
    if (fillRc)
        throw rmtool::Failure{QStringLiteral("a refill fails with rc=%1").arg(fillRc)};

    std::printf("frames: %lld\nunderruns: %lld\n", static_cast<long long>(done), static_cast<long long>(underruns));
    LevelInfos levels;
    source->levels(levels);
    // Numbers in the C form whatever the user's locale says.
    auto fixed = [](double v) { return QString::number(v, 'f', 6).toUtf8(); };
    for (std::size_t c = 0; c < levels.size(); ++c)
        std::printf("meter %d: level %s maximum %s hold %s\n", int(c), fixed(levels[c].level).constData(),
                    fixed(levels[c].maximum).constData(), fixed(levels[c].hold).constData());
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("stream",
                  "stream IN OUT.wav [--track N] [--outer S L] [--inner S L] [--mode M] [--frames F] [--ring R] "
                  "[--block B] [--stall POS FRAMES]",
                  stream);
