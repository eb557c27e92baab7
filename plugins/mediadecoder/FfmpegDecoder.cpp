// FFmpeg decoding of media files for the import: demuxing, decoding and conversion of
// float or planar samples to interleaved integers.

#include "file/MediaDecoderBackend.h"

#include "basic/resultcodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The decoder proper; everything FFmpeg lives in this module, so a program that never
// imports media does not pay for loading FFmpeg's hundred-odd libraries at start.
class FfmpegDecoder final : public MediaDecoderBackend {
public:
    ~FfmpegDecoder() override;

    int open(const char *utf8Path) override;
    int channels() const override { return _channels; }
    int sampleRate() const override { return _sampleRate; }
    int sampleFormatCode() const override { return _formatCode; }
    double durationSeconds() const override { return _duration; }
    int64_t framesDecoded() const override { return _frames.load(std::memory_order_relaxed); }
    int decode(const Sink &sink, const std::atomic<bool> *stop) override;

private:
    int bitsPerSample() const;
    int frameBytes() const;
    int deliver(AVFrame *frame, const Sink &sink);
    void close();

    AVFormatContext *_fmt = nullptr;
    AVCodecContext *_codec = nullptr;
    AVPacket *_packet = nullptr;
    AVFrame *_frame = nullptr;
    SwrContext *_swr = nullptr;
    // Sample format that _swr was set up for; deliver rebuilds the converter when a frame arrives
    // in another one.
    int _swrInFormat = -1;
    int _stream = -1;
    int _channels = 0;
    int _sampleRate = 0;
    // Selects the output width: 0 is 8 bits, 1 is 16 and 3 is 32. It is set together with
    // _outFormat in open, and the two must agree, because frameBytes sizes buffers from this code
    // while the converter writes in _outFormat.
    int _formatCode = 1;
    int _outFormat = 0; // AVSampleFormat of the delivered buffers
    double _duration = 0.0;
    // Frames the container says the stream holds; -1 when it does not say. Encoders pad
    // the last packet (AAC to 1024 frames), and the decoder delivers that padding.
    int64_t _limitFrames = -1;
    // Atomic so that framesDecoded can be polled from another thread while decode runs; relaxed
    // order is enough because the count guards no other data.
    std::atomic<int64_t> _frames{0};
    std::vector<uint8_t> _conv;
};

void quietFfmpeg()
{
    // FFmpeg's own chatter would reach the terminal of every tool and test; failures are
    // reported through result codes instead.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

FfmpegDecoder::~FfmpegDecoder()
{
    close();
}

void FfmpegDecoder::close()
{
    // The free functions accept null pointers and reset them, so close works on a half-built
    // decoder and may run twice. Channel count, rate and duration keep their last values.
    swr_free(&_swr);
    av_frame_free(&_frame);
    av_packet_free(&_packet);
    avcodec_free_context(&_codec);
    if (_fmt)
        avformat_close_input(&_fmt);
    _stream = -1;
}

int FfmpegDecoder::bitsPerSample() const
{
    switch (_formatCode) {
    case 0: return 8;
    case 3: return 32;
    default: return 16;
    }
}

int FfmpegDecoder::frameBytes() const
{
    return _channels * bitsPerSample() / 8;
}

int FfmpegDecoder::open(const char *utf8Path)
{
    quietFfmpeg();
    close();
    _frames.store(0, std::memory_order_relaxed);
    if (avformat_open_input(&_fmt, utf8Path, nullptr, nullptr) < 0) {
        _fmt = nullptr;
        return rc::MEDIA_DECODE;
    }
    if (avformat_find_stream_info(_fmt, nullptr) < 0)
        return rc::MEDIA_DECODE;
    const AVCodec *dec = nullptr;
    _stream = av_find_best_stream(_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
    if (_stream < 0 || !dec)
        return rc::MEDIA_DECODE;
    AVStream *st = _fmt->streams[_stream];
    // Asks the demuxer to drop the other streams early; decode still checks the stream index,
    // since a demuxer may hand out such packets anyway.
    for (unsigned i = 0; i < _fmt->nb_streams; ++i)
        if (int(i) != _stream)
            _fmt->streams[i]->discard = AVDISCARD_ALL;

    _codec = avcodec_alloc_context3(dec);
    if (!_codec || avcodec_parameters_to_context(_codec, st->codecpar) < 0)
        return rc::MEDIA_DECODE;
    // Damaged data must end the import with an error, not be skipped over quietly.
    _codec->err_recognition |= AV_EF_EXPLODE | AV_EF_CRCCHECK;
    if (avcodec_open2(_codec, dec, nullptr) < 0)
        return rc::MEDIA_DECODE;

    _channels = _codec->ch_layout.nb_channels;
    _sampleRate = _codec->sample_rate;
    if (_channels < 1 || _sampleRate < 1)
        return rc::MEDIA_DECODE;

    // Output is packed 8, 16 or 32 bit integers. Everything outside the U8 and S32 families, float
    // and double included, becomes 16 bit.
    switch (_codec->sample_fmt) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
        _formatCode = 0;
        _outFormat = AV_SAMPLE_FMT_U8;
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        _formatCode = 3;
        _outFormat = AV_SAMPLE_FMT_S32;
        break;
    default:
        _formatCode = 1;
        _outFormat = AV_SAMPLE_FMT_S16;
        break;
    }

    // The container's duration is in units of 1/AV_TIME_BASE seconds, so 2500000 gives 2.5
    // seconds; the stream's own duration is the fallback, and 0 means unknown.
    if (_fmt->duration > 0 && _fmt->duration != AV_NOPTS_VALUE)
        _duration = double(_fmt->duration) / AV_TIME_BASE;
    else if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
        _duration = double(st->duration) * av_q2d(st->time_base);
    else
        _duration = 0.0;

    // Only a duration the container states exactly counts; one estimated from the bit rate
    // would cut real audio.
    _limitFrames = -1;
    // Rescaled from the stream's time base to sample frames: 90000 ticks of 1/90000 s at 48000 Hz
    // give a limit of 48000 frames.
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE
        && _fmt->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        _limitFrames = av_rescale_q(st->duration, st->time_base, AVRational{1, _sampleRate});

    _packet = av_packet_alloc();
    _frame = av_frame_alloc();
    if (!_packet || !_frame)
        return rc::OUT_OF_MEMORY;
    return rc::OK;
}

int FfmpegDecoder::deliver(AVFrame *frame, const Sink &sink)
{
    int n = frame->nb_samples;
    // Trims the end padding: with a limit of 45000 and 44032 frames delivered, 968 of the next
    // 1024 are passed on, and later frames give n = 0 and are dropped without an error.
    if (_limitFrames >= 0) {
        const int64_t left = _limitFrames - _frames.load(std::memory_order_relaxed);
        if (left < n)
            n = int(std::max<int64_t>(left, 0));
    }
    if (n <= 0)
        return 0;
    // A stream that changes its rate or channel count part-way cannot go into one file.
    if (frame->ch_layout.nb_channels != _channels || frame->sample_rate != _sampleRate)
        return rc::MEDIA_DECODE;

    const int bytes = n * frameBytes();
    // _outFormat is a packed format, so a match means data[0] already holds all channels
    // interleaved and can go to the sink without conversion.
    if (frame->format == _outFormat) {
        const int r = sink(frame->data[0], bytes);
        _frames.fetch_add(n, std::memory_order_relaxed);
        return r;
    }
    // Built at the first frame that needs it. Rate and layout are the same on both sides, so the
    // converter only changes sample format and interleaving and holds back no frames that would
    // need flushing at the end.
    if (!_swr || _swrInFormat != frame->format) {
        swr_free(&_swr);
        if (swr_alloc_set_opts2(&_swr, &frame->ch_layout, AVSampleFormat(_outFormat), frame->sample_rate,
                                &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0
            || swr_init(_swr) < 0) {
            swr_free(&_swr);
            return rc::MEDIA_DECODE;
        }
        _swrInFormat = frame->format;
    }
    if (_conv.size() < size_t(bytes))
        _conv.resize(size_t(bytes));
    uint8_t *out[1] = {_conv.data()};
    const int got = swr_convert(_swr, out, n, const_cast<const uint8_t **>(frame->extended_data), n);
    if (got < 0)
        return rc::MEDIA_DECODE;
    const int r = sink(_conv.data(), got * frameBytes());
    _frames.fetch_add(got, std::memory_order_relaxed);
    return r;
}

int FfmpegDecoder::decode(const Sink &sink, const std::atomic<bool> *stop)
{
    if (!_codec)
        return rc::MEDIA_DECODE;
    // Takes every frame the decoder has ready. EAGAIN means it wants another packet and EOF that
    // it is fully drained; both count as success here, while a nonzero result from deliver,
    // including the sink's own, ends the decoding.
    auto drainFrames = [&]() -> int {
        for (;;) {
            const int r = avcodec_receive_frame(_codec, _frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return 0;
            if (r < 0)
                return rc::MEDIA_DECODE;
            const int d = deliver(_frame, sink);
            av_frame_unref(_frame);
            if (d != 0)
                return d;
        }
    };

    for (;;) {
        // Checked once per packet, so a cancel takes effect between packets, and blocks already
        // passed to the sink stay delivered.
        if (stop && stop->load(std::memory_order_relaxed))
            return rc::COPY_CANCELLED;
        const int rr = av_read_frame(_fmt, _packet);
        if (rr == AVERROR_EOF)
            break;
        if (rr < 0)
            return rc::MEDIA_DECODE;
        if (_packet->stream_index != _stream) {
            av_packet_unref(_packet);
            continue;
        }
        if (_packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(_packet);
            return rc::MEDIA_DECODE;
        }
        const int s = avcodec_send_packet(_codec, _packet);
        av_packet_unref(_packet);
        if (s < 0 && s != AVERROR(EAGAIN))
            return rc::MEDIA_DECODE;
        const int d = drainFrames();
        if (d != 0)
            return d;
    }
    // A null packet switches the decoder to draining, which releases the frames it still holds
    // back; without it the end of the audio could be lost.
    if (avcodec_send_packet(_codec, nullptr) < 0)
        return rc::MEDIA_DECODE;
    return drainFrames();
}

} // namespace

extern "C" __attribute__((visibility("default"))) MediaDecoderBackend *createMediaDecoderBackend()
{
    // Returns null when memory runs out; otherwise the caller owns the object.
    return new (std::nothrow) FfmpegDecoder;
}
