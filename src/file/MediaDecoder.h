#pragma once
// Decoding of media files that no format plug-in reads (compressed audio, the sound track
// of a video). It delivers interleaved PCM buffers together with their format, which is
// all the import needs of a decoder: 8-, 16- or 32-bit integer samples. Decoders that
// produce float or planar samples are converted to interleaved 16-bit on the way.
//
// The decoding itself lives in the module "mediadecoder" of the program directory, loaded
// on the first open: FFmpeg brings more than a hundred libraries whose loading would
// otherwise slow down every start of the editor and its tools.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class MediaDecoderBackend;

// Directory that holds the decoder module; registerAudioFormats sets it to the program
// directory. Until then the directory of the running program is used.
void setMediaDecoderDirectory(const QString &dir);

class MediaDecoder {
public:
    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder &) = delete;
    MediaDecoder &operator=(const MediaDecoder &) = delete;

    // Opens the file and its best audio stream's decoder. -931 when the file is missing or
    // no longer than 43 bytes, is not a media file, has no audio stream, or no decoder, or
    // when the decoder module cannot be loaded.
    int open(const QString &path);

    int channels() const;
    int sampleRate() const;
    // Sample width code of the delivered buffers: 0 = 8-bit unsigned, 1 = 16-bit signed,
    // 3 = 32-bit signed, all little-endian and interleaved.
    int sampleFormatCode() const;
    int bitsPerSample() const;
    int frameBytes() const;
    // The container's idea of the length; it includes an encoder's delay and padding, so
    // it is good for progress, not for frame counts. 0 when unknown.
    double durationSeconds() const;

    // Frames decoded so far; read by another thread for progress.
    int64_t framesDecoded() const;

    // Sink of decoded buffers: interleaved samples, byte count. A non-zero result stops
    // decoding and becomes decode()'s result.
    using Sink = std::function<int(const uint8_t *data, int bytes)>;

    // Decodes the whole stream into sink. 0 at the end of the stream; -931 when the
    // demuxer or decoder reports damaged data (a truncated import is not a success); the
    // sink's code; -941 when stop became true.
    int decode(const Sink &sink, const std::atomic<bool> *stop = nullptr);

private:
    std::unique_ptr<MediaDecoderBackend> _impl;
    bool _open = false;
};
