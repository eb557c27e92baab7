// Rate conversion of a whole file into another (the copy into a project at another rate).

#include "file/AudioFactory.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/DisplayFileWriter.h"
#include "file/SrcConverter.h"

#include <cerrno>
#include <memory>

int AudioFactory::src(AudioFile *source, AudioFile *target, DisplayFileWriter *writer, progressFileCallBack *progress)
{
    if (!source || !target)
        return rc::NO_OBJECT;
    const int channels = source->Channels();
    // A target with more channels would read channel arrays the source does not have.
    const bool channelsFit = channels >= 1 && target->Channels() <= channels;
    const double factor = source->SampleRate() > 0 ? double(target->SampleRate()) / source->SampleRate() : 0.0;

    // The source may be a clip's file, read by the engine meanwhile: a reader of our own.
    const std::unique_ptr<AudioFileReader> reader(source->createReader());
    SrcStream io;
    io.read = [&reader](int first, int count, float *const *dst) {
        return reader->read(first, count, const_cast<float **>(dst), 0);
    };
    // The error number of a failed write, noted on this thread once the conversion is over.
    int writeErrno = 0;
    io.write = [target, writer, &writeErrno](int first, int count, const float *const *data) {
        const int put = target->write(first, count, const_cast<float **>(data), 0);
        if (put < count && writeErrno == 0)
            writeErrno = errno;
        // The display data are rebuilt from the audio when they fall short, so their
        // failure does not fail the conversion.
        if (put > 0 && writer)
            writer->addData(put, data, 0);
        return put;
    };
    if (progress)
        io.progress = [progress](int position) { return progress->progress(position); };

    SrcStage stage = SrcStage::Setup;
    // A floating-point target keeps what lies beyond full scale; integer targets get the
    // converter's 16-bit path as always.
    const bool floatSamples = target->format().sampleFormat == SampleFormatCode::Float32;
    const int r = channelsFit ? convertStream(factor, channels, source->Length(), io, stage, floatSamples)
                              : rc::INVALID_ARGUMENT;
    switch (stage) {
    case SrcStage::Setup:
        if (r != 0)
            logMessage("AudioFactory::src,1 failed %s\n", target->Filename());
        break;
    case SrcStage::Read:
        logMessage("AudioFactory::src,2 failed %s\n", source->Filename());
        break;
    case SrcStage::Write:
        noteWriteFailure(writeErrno);
        logMessage("AudioFactory::src,3 failed %s\n", target->Filename());
        break;
    default:
        break;
    }
    return r;
}
