// Import of media files that no format plug-in reads: decoded on a streaming thread of its
// own into a new audio file of the project, converted to the project rate on the way.

#include "file/AudioFactory.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/DisplayFile.h"
#include "file/DxConverter.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The decoding thread and the importing thread's wait for it. The importing thread only
// reads the decoder's frame counter (an atomic) until the thread has been joined.
class StreamingThread {
public:
    StreamingThread(MediaDecoder &decoder, DxConverterSampleGrabberCB &callback)
        : _thread([this, &decoder, &callback] {
              _result = decoder.decode(
                  [&callback](const uint8_t *data, int bytes) { return callback.BufferCB(data, bytes); }, &_stop);
              _done.store(true, std::memory_order_release);
          })
    {
    }
    ~StreamingThread() { stop(); }

    // True when the stream ended within the time. Polled in short steps rather than
    // through a timed condition wait: this toolchain's ThreadSanitizer does not follow
    // pthread_cond_clockwait, and a few milliseconds of latency cost nothing here.
    bool waitFor(std::chrono::milliseconds t)
    {
        const auto end = std::chrono::steady_clock::now() + t;
        while (!_done.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Stops the decoding (when still running) and joins; the thread's result.
    int stop()
    {
        _stop.store(true, std::memory_order_relaxed);
        if (_thread.joinable())
            _thread.join();
        return _result;
    }

private:
    std::atomic<bool> _stop{false};
    std::atomic<bool> _done{false};
    int _result = 0; // written by the thread before _done, read after it or after join
    std::thread _thread;
};

int formatCodeForBits(int bits)
{
    switch (bits) {
    case 8: return 0;
    case 24: return 2;
    case 32: return 3;
    default: return 1;
    }
}

} // namespace

int AudioFactory::dxCopy(const QString &mediaPath, const QString &targetPath, AudioFormat &format,
                         bool withDisplayData, progressFileCallBack *progress)
{
    MediaDecoder decoder;
    RM_CHECK(DxConverter::buildGraph(mediaPath, decoder));

    format.channels = decoder.channels();
    format.sampleFormat = formatCodeForBits(decoder.bitsPerSample());
    if (format.sampleRate <= 0)
        format.sampleRate = decoder.sampleRate();

    std::unique_ptr<SrcConverter> converter;
    if (format.sampleRate != decoder.sampleRate()) {
        converter = std::make_unique<SrcConverter>();
        RM_CHECK(converter->initialize(double(format.sampleRate) / decoder.sampleRate(), format.channels));
    }

    AudioFile *target = create(targetPath, format);
    if (!target) {
        noteWriteFailure(errno);
        logMessage("AudioFactory::dxCopy: cannot create %s", targetPath.toUtf8().constData());
        return rc::FILE_WRITE;
    }
    AudioFileHandle hold(target, false, this);
    if (target->Channels() != format.channels) {
        logMessage("AudioFactory::dxCopy: %s was created with %d channels, not %d",
                   targetPath.toUtf8().constData(), int(target->Channels()), int(format.channels));
        return rc::FILE_WRITE;
    }

    DisplayFileWriter *writer = nullptr;
    if (withDisplayData) {
        DisplayFile *display = displayFile(target, QString(), true);
        writer = display ? display->openWriter(displayDataMode()) : nullptr;
        if (!writer) {
            logMessage("AudioFactory::dxCopy: no display data for %s", targetPath.toUtf8().constData());
            return rc::FILE_WRITE;
        }
    }

    if (progress && !progress->nextFile(mediaPath, targetPath))
        return rc::COPY_CANCELLED;

    DxConverterSampleGrabberCB callback(target, decoder.sampleFormatCode(), std::move(converter), writer);
    int result = 0;
    {
        StreamingThread streaming(decoder, callback);
        // The container's duration is only good for the percentage; 10 s stands in when
        // the container does not tell.
        const double duration = decoder.durationSeconds() > 0 ? decoder.durationSeconds() : 10.0;
        const double rate = decoder.sampleRate();
        // Progress is reported before each wait, so the user's cancel is seen from the
        // start and not only once the first wait ran out.
        do {
            if (progress) {
                const double position = double(decoder.framesDecoded()) / rate;
                if (!progress->progress(qint64(std::min(position * 100.0 / duration, 100.0)))) {
                    streaming.stop();
                    logMessage("AudioFactory::dxCopy: import of %s cancelled", mediaPath.toUtf8().constData());
                    return rc::COPY_CANCELLED;
                }
            }
        } while (!streaming.waitFor(std::chrono::milliseconds(100)));
        result = streaming.stop();
    }
    // The decoding thread wrote: why a write failed is told on this thread.
    noteWriteFailure(callback.writeFailure());
    if (result != 0) {
        // A damaged stream or a full disk part-way leaves a truncated file: never a success.
        logMessage("AudioFactory::dxCopy: %s stopped after %lld frames with rc=%d", mediaPath.toUtf8().constData(),
                   (long long)callback.framesWritten(), result);
        return result;
    }
    if (const int finished = callback.finish(); finished != 0) {
        noteWriteFailure(callback.writeFailure());
        return finished;
    }
    if (progress)
        progress->progress(100);
    return 0;
}

int AudioFactory::dxQueryInformation(const QString &mediaPath, double &seconds)
{
    MediaDecoder decoder;
    RM_CHECK(DxConverter::buildGraph(mediaPath, decoder));
    // The container's duration includes an encoder's delay and padding; only the decoded
    // frames give the length the import will have.
    RM_CHECK(decoder.decode([](const uint8_t *, int) { return 0; }));
    seconds = double(decoder.framesDecoded()) / decoder.sampleRate();
    return 0;
}
