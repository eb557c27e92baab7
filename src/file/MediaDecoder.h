#pragma once
// Decoding of media files that no format plug-in reads (compressed audio, the sound track
// of a video), on FFmpeg. It delivers interleaved PCM buffers together with their format,
// which is all the import needs of a decoder: 8-, 16- or 32-bit integer samples. Decoders
// that produce float or planar samples are converted to interleaved 16-bit on the way.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

class MediaDecoder {
public:
    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder &) = delete;
    MediaDecoder &operator=(const MediaDecoder &) = delete;

    // Opens the file and its best audio stream's decoder. -931 when the file is missing or
    // no longer than 43 bytes, is not a media file, has no audio stream, or no decoder.
    int open(const QString &path);

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    // Sample width code of the delivered buffers: 0 = 8-bit unsigned, 1 = 16-bit signed,
    // 3 = 32-bit signed, all little-endian and interleaved.
    int sampleFormatCode() const { return _formatCode; }
    int bitsPerSample() const;
    int frameBytes() const;
    // The container's idea of the length; it includes an encoder's delay and padding, so
    // it is good for progress, not for frame counts. 0 when unknown.
    double durationSeconds() const { return _duration; }

    // Frames decoded so far; read by another thread for progress.
    int64_t framesDecoded() const { return _frames.load(std::memory_order_relaxed); }

    // Sink of decoded buffers: interleaved samples, byte count. A non-zero result stops
    // decoding and becomes decode()'s result.
    using Sink = std::function<int(const uint8_t *data, int bytes)>;

    // Decodes the whole stream into sink. 0 at the end of the stream; -931 when the
    // demuxer or decoder reports damaged data (a truncated import is not a success); the
    // sink's code; -941 when stop became true.
    int decode(const Sink &sink, const std::atomic<bool> *stop = nullptr);

private:
    int deliver(AVFrame *frame, const Sink &sink);
    void close();

    AVFormatContext *_fmt = nullptr;
    AVCodecContext *_codec = nullptr;
    AVPacket *_packet = nullptr;
    AVFrame *_frame = nullptr;
    SwrContext *_swr = nullptr;
    int _swrInFormat = -1;
    int _stream = -1;
    int _channels = 0;
    int _sampleRate = 0;
    int _formatCode = 1;
    int _outFormat = 0; // AVSampleFormat of the delivered buffers
    double _duration = 0.0;
    std::atomic<int64_t> _frames{0};
    std::vector<uint8_t> _conv;
};
