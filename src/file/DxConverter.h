#pragma once
// Media import: a decoder (MediaDecoder) delivers interleaved PCM buffers on its own
// streaming thread; the buffer callback below converts them to float, converts the rate to
// the project's and writes them into the target audio file, while the importing thread
// waits, reports progress and can cancel.

#include "file/MediaDecoder.h"
#include "file/SampleBuffer.h"
#include "file/SrcConverter.h"

#include <QString>

#include <cstdint>
#include <memory>

class AudioFile;
class DisplayFileWriter;

// Interleaved little-endian PCM of a sample width code (0 = unsigned 8-bit, 1 = 16-bit,
// 2 = 24-bit, 3 = 32-bit) to planar float, full scale 1.0: frames k of channel c go to
// dst[c][offset + k].
void deinterleavePcm(int sampleFormat, const uint8_t *data, int frames, int channels, float *const *dst, int offset);

class DxConverterSampleGrabberCB {
public:
    // target and writer are not owned; converter (or null when the rates agree) is.
    DxConverterSampleGrabberCB(AudioFile *target, int sampleFormat, std::unique_ptr<SrcConverter> converter,
                               DisplayFileWriter *writer);
    DxConverterSampleGrabberCB(const DxConverterSampleGrabberCB &) = delete;
    DxConverterSampleGrabberCB &operator=(const DxConverterSampleGrabberCB &) = delete;

    // Per-sample delivery is not used; it accepts and does nothing.
    int SampleCB() { return 0; }
    // One decoded buffer (interleaved, whole frames). 0, or -979 when the target took fewer
    // frames than given (a full disk): the import must stop rather than go on with a hole.
    int BufferCB(const uint8_t *buffer, int bytes);
    // End of the stream: converts what is pending and what the converter holds back, so
    // the target gets exactly input frames x factor. 0 or -979.
    int finish();

    int64_t framesWritten() const { return _written; }
    int frameBytes() const { return _frameBytes; }
    // The system's error number behind the first write the target refused (ENOSPC: the disk
    // is full), 0 when none; read once the decoding thread has been joined.
    int writeFailure() const { return _writeFailure; }

private:
    // One conversion step; frames written, or a negative code.
    int convertStep(int minimumOutput);
    int writeOut(float *const *data, int frames);

    AudioFile *_target;
    int _sampleFormat;
    int _channels;
    int _frameBytes;
    int64_t _written = 0;
    int _writeFailure = 0;
    int64_t _decoded = 0;
    int _pending = 0;
    SampleBuffer _in;
    SampleBuffer _out;
    std::unique_ptr<SrcConverter> _converter;
    DisplayFileWriter *_writer;
};

namespace DxConverter {
// Opens the media file's audio stream for decoding. 0 or -931.
int buildGraph(const QString &mediaPath, MediaDecoder &graph);
} // namespace DxConverter
