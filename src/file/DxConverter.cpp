/*
 * Turns decoded interleaved PCM into float frames and appends them to a target audio file,
 * resampling on the way when a converter is given. BufferCB collects frames in _in, convertStep
 * passes them through the converter into _out, and writeOut stores the result at _written and
 * hands the same frames to the display writer. With a converter, finish must follow the last
 * BufferCB call, because input and output are still held back then.
 */
#include "file/DxConverter.h"

#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/DisplayFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

void deinterleavePcm(int sampleFormat, const uint8_t *data, int frames, int channels, float *const *dst, int offset)
{
    switch (sampleFormat) {
    case 0:
        // Unsigned bytes are centred on 128: 0 becomes -1.0, 128 becomes 0.0 and 255 becomes
        // 0.9921875.
        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < channels; ++c)
                dst[c][offset + k] = float(int(*data++) - 128) * (1.0f / 128.0f);
        break;
    case 2:
        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < channels; ++c, data += 3) {
                // Sign-extend the three bytes through the top of a 32-bit word.
                const int32_t v = int32_t(uint32_t(data[0]) << 8 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 24) >> 8;
                // The lowest value, bytes 00 00 80 in file order, gives -8388608 here and so
                // exactly -1.0.
                dst[c][offset + k] = float(v) * (1.0f / 8388608.0f);
            }
        break;
    case 3:
        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < channels; ++c, data += 4) {
                int32_t v;
                std::memcpy(&v, data, 4);
                dst[c][offset + k] = float(double(v) * (1.0 / 2147483648.0));
            }
        break;
    default:
        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < channels; ++c, data += 2) {
                int16_t v;
                std::memcpy(&v, data, 2);
                dst[c][offset + k] = float(v) * (1.0f / 32768.0f);
            }
        break;
    }
}

static int bytesOf(int sampleFormat)
{
    switch (sampleFormat) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 4;
    }
}

// _out is sized by testing converter before it is moved from, which holds only while _out is
// declared ahead of _converter in the class.
DxConverterSampleGrabberCB::DxConverterSampleGrabberCB(AudioFile *target, int sampleFormat,
                                                       std::unique_ptr<SrcConverter> converter,
                                                       DisplayFileWriter *writer)
    : _target(target), _sampleFormat(sampleFormat), _channels(target->Channels()),
      _frameBytes(target->Channels() * bytesOf(sampleFormat)), _in(target->Channels(), 0),
      _out(converter ? target->Channels() : 0, converter ? SrcConverter::BlockFrames : 0),
      _converter(std::move(converter)), _writer(writer)
{
}

int DxConverterSampleGrabberCB::writeOut(float *const *data, int frames)
{
    if (frames <= 0)
        return 0;
    const int put = _target->write(LocatorPos(_written), frames, const_cast<float **>(data), 0);
    // errno is read straight after the write, before another call can change it; the first failure
    // is kept.
    if (put < frames && _writeFailure == 0)
        _writeFailure = errno;
    // After a short write the frames that were taken still count and still reach the display
    // writer.
    if (put > 0) {
        _written += put;
        if (_writer)
            _writer->addData(put, data, 0);
    }
    return put < frames ? rc::COPY_WRITE : put;
}

int DxConverterSampleGrabberCB::BufferCB(const uint8_t *buffer, int bytes)
{
    const int a = _frameBytes > 0 ? bytes / _frameBytes : 0;
    if (a <= 0)
        return 0;
    if (_in.Length() < _pending + a) {
        // setLength drops the contents: carry the pending frames over by hand.
        SampleBuffer grown(_channels, std::max(_pending + a, SrcConverter::BlockFrames));
        grown.copyFrom(0, _in, 0, _pending);
        _in = std::move(grown);
    }
    deinterleavePcm(_sampleFormat, buffer, a, _channels, _in.data(), _pending);
    _decoded += a;

    // Without a converter _pending stays 0, so each buffer starts again at frame 0 of _in. A
    // positive frame count is turned into 0 because a non-zero result would stop the decoder.
    if (!_converter)
        return writeOut(_in.data(), a) < 0 ? rc::COPY_WRITE : 0;

    _pending += a;
    // Convert in steps that are worth it; what is left waits for the next buffer, so the
    // converter is never asked for more than the input can give.
    for (;;) {
        const int w = convertStep(50);
        if (w < 0)
            return w;
        if (w <= 500)
            return 0;
    }
}

int DxConverterSampleGrabberCB::convertStep(int minimumOutput)
{
    // With 1000 frames pending, a factor of 0.5 and a minimum of 50, this asks for 450 frames; 100
    // pending frames give 0 and the step waits for more input.
    const int expected = int(_pending * _converter->factor) - minimumOutput;
    if (expected < 1)
        return 0;
    int inFrames = std::min(_pending, int(SrcConverter::BlockFrames));
    int outFrames = std::min(expected, int(SrcConverter::BlockFrames));
    const int r = resampleBlock(*_converter, _in.data(), inFrames, _out.data(), outFrames);
    if (r != 0)
        return r;
    // inFrames now holds what the converter consumed; the unread rest moves to the front so the
    // next buffer can follow it.
    _pending -= inFrames;
    if (_pending > 0 && inFrames > 0)
        for (int c = 0; c < _channels; ++c)
            std::memmove(_in.channel(c), _in.channel(c) + inFrames, size_t(_pending) * sizeof(float));
    return writeOut(_out.data(), outFrames);
}

int DxConverterSampleGrabberCB::finish()
{
    if (!_converter)
        return 0;
    for (;;) {
        const int w = convertStep(1);
        if (w < 0)
            return w;
        if (w == 0)
            break;
    }
    // Everything is in the converter now; drain its held-back tail, up to the exact
    // length the whole input gives at this factor.
    const int64_t total = int64_t(double(_decoded) * _converter->factor);
    // _written includes the frames written during decoding, so only the rest is asked for: 1001
    // decoded frames at a factor of 0.5 give a total of 500.
    while (_written < total) {
        int inFrames = _pending;
        int outFrames = int(std::min<int64_t>(total - _written, SrcConverter::BlockFrames));
        const int r = resampleBlock(*_converter, _in.data(), inFrames, _out.data(), outFrames);
        if (r != 0)
            return r;
        _pending -= inFrames;
        if (_pending > 0 && inFrames > 0)
            for (int c = 0; c < _channels; ++c)
                std::memmove(_in.channel(c), _in.channel(c) + inFrames, size_t(_pending) * sizeof(float));
        // With no input taken and no output given, another round would change nothing and the loop
        // would not end.
        if (outFrames == 0 && inFrames == 0)
            break;
        const int w = writeOut(_out.data(), outFrames);
        if (w < 0)
            return w;
    }
    return 0;
}

int DxConverter::buildGraph(const QString &mediaPath, MediaDecoder &graph)
{
    return graph.open(mediaPath);
}
