#pragma once
// What the media decoder module offers the import. The module is loaded on first use by
// absolute path from the program directory; its one entry point makes a decoder.

#include <atomic>
#include <cstdint>
#include <functional>

class MediaDecoderBackend {
public:
    virtual ~MediaDecoderBackend() = default;

    using Sink = std::function<int(const uint8_t *data, int bytes)>;

    virtual int open(const char *utf8Path) = 0;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual int sampleFormatCode() const = 0;
    virtual double durationSeconds() const = 0;
    virtual int64_t framesDecoded() const = 0;
    virtual int decode(const Sink &sink, const std::atomic<bool> *stop) = 0;
};

extern "C" {
using CreateMediaDecoderBackendFunc = MediaDecoderBackend *(*)();
}

#define RM_MEDIA_DECODER_ENTRY "createMediaDecoderBackend"
#define RM_MEDIA_DECODER_MODULE "mediadecoder"
