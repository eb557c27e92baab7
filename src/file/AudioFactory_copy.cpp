/*
 * Copies one audio file into a newly created one, block by block, and can feed the same samples to
 * a display-data writer on the way. Both files are held by handles bound to this factory, so every
 * return gives their uses back. The source is opened first because its format serves when the
 * caller passes none. Channel counts must match, while a differing sample rate passes the work to
 * the converter.
 */
#include "file/AudioFactory.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/DisplayFile.h"
#include "file/DisplayFileWriter.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <cerrno>
#include <memory>

int AudioFactory::copyFile(const QString &source, const QString &target, const AudioFormat *format,
                           bool withDisplayData, progressFileCallBack *progress)
{
    AudioFileHandle src(open(source, true), false, this);
    if (!src) {
        logMessage("AudioFactory::copyFile,1 failed %s\n", source.toUtf8().constData());
        return rc::FILE_OPEN;
    }
    // A copy of the record, so create() gets a format independent of the caller's and the
    // source's.
    const AudioFormat targetFormat = format ? *format : src->format();
    if (targetFormat.channels != src->Channels()) {
        logMessage("AudioFactory::copyFile,2 failed %s\n", source.toUtf8().constData());
        return rc::INVALID_ARGUMENT;
    }
    AudioFileHandle dst(create(target, targetFormat), false, this);
    if (!dst) {
        // Why, for the user: the format plug-in's system call left its error number.
        noteWriteFailure(errno);
        logMessage("AudioFactory::copyFile,3 failed %s\n", target.toUtf8().constData());
        return rc::FILE_WRITE;
    }
    DisplayFileWriter *writer = nullptr;
    if (withDisplayData) {
        DisplayFile *df = displayFile(dst.get(), QString(), true);
        writer = df ? df->openWriter(_displayDataMode) : nullptr;
        if (!writer) {
            logMessage("AudioFactory::copyFile,4 failed %s\n", target.toUtf8().constData());
            return rc::FILE_WRITE;
        }
    }
    // Asked before the first block is moved, so a refusal here ends the copy without any samples
    // written.
    if (progress && !progress->nextFile(source, target)) {
        logMessage("AudioFactory::copyFile,5 failed %s\n", target.toUtf8().constData());
        return rc::COPY_CANCELLED;
    }
    logMessage("AudioFactory::copyFile %s to %s", source.toUtf8().constData(), target.toUtf8().constData());

    // The local handle src hides the method of that name, hence this->. Its result becomes the
    // result of the copy.
    if (dst->SampleRate() != src->SampleRate())
        return this->src(src.get(), dst.get(), writer, progress);

    SampleBuffer buffer(src->Channels(), kCopyBlock);
    // The source may be a clip's file, read by the engine meanwhile: a reader of our own.
    const std::unique_ptr<AudioFileReader> reader(src->createReader());
    const int64_t length = src->Length();
    int64_t pos = 0;
    while (pos < length) {
        // The last block is cut to what is left: 100000 frames are read as three blocks of 32768
        // and one of 1696.
        const int want = int(std::min<int64_t>(kCopyBlock, length - pos));
        const int got = reader->read(int32_t(pos), want, buffer.data(), 0);
        if (got < 0) {
            // A failing read is a failed copy, never a short file reported as success.
            logMessage("AudioFactory::copyFile,7 failed %s\n", source.toUtf8().constData());
            return rc::COPY_READ;
        }
        // Never more than was asked for, so neither the buffer nor the position can run past the
        // block.
        const int n = std::min(got, want);
        if (n > 0) {
            const int written = dst->write(int32_t(pos), n, buffer.data(), 0);
            if (written != n) {
                noteWriteFailure(errno);
                logMessage("AudioFactory::copyFile,6 failed %s\n", target.toUtf8().constData());
                return rc::COPY_WRITE;
            }
            if (writer)
                writer->addData(n, buffer, 0);
        }
        pos += n;
        if (progress && !progress->progress(pos))
            return rc::COPY_CANCELLED;
        // A short read counts as the end of the source. Its frames have been written already, and
        // leaving here keeps a read of 0 frames from looping forever.
        if (n < want)
            break;
    }
    copyMarker(src.get(), dst.get());
    return 0;
}

