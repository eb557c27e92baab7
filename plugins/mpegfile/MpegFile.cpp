/*
 * Reads MPEG audio as planar float and writes it through a Layer 3 or Layer 2 encoder. An object
 * is in one of two modes: opening creates a decoder handle, creating sets up one encoder and the
 * output file, and each refuses while the other is active. Reads go through the decoder, seeking
 * only when the wanted frame is not the next one. Writes pass through encode in blocks; the
 * encoder buffers audio, so the file is complete only after _close has flushed it. The bit rate
 * must be set before creating, since it is fixed when the encoder starts.
 */
#include "MpegFile.h"

#include "../common/PluginArgs.h"
#include "../common/PluginLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <lame/lame.h>
#include <mpg123.h>
#include <mutex>
#include <string_view>
#include <twolame.h>

namespace {

using plugin::kNotSupported;
using plugin::kInvalid;
using plugin::kOpenFailed;
using plugin::kCreateFailed;
using plugin::kOutOfRange;
using plugin::kAlreadyOpen;
using plugin::kShortWrite;
// Frames per block in both directions; it must stay within 32767, because encode narrows the count
// to short for TwoLAME.
constexpr int kBlock = 4608;

void initDecoderLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// The largest standard bit rate not above the wish, from the table of the layer and rate.
int snapBitrate(int layer, int rate, int channels, int wanted)
{
    static const int layer3Mpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int layer3Mpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int layer2Mpeg1[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const int layer2Mpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const bool mpeg1 = rate >= 32000;
    const int *table = layer == 3 ? (mpeg1 ? layer3Mpeg1 : layer3Mpeg2) : (mpeg1 ? layer2Mpeg1 : layer2Mpeg2);
    // A wish below the table's smallest entry still gives that entry: 8 at 44100 Hz becomes 32.
    // For stereo at 100 per channel the wish is 200, which gives 192 at 44100 Hz and 160 at 22050
    // Hz.
    int best = table[0];
    for (int i = 0; i < 14; ++i)
        if (table[i] <= wanted)
            best = table[i];
    // Layer 2 mono stops at 192 kbit/s in MPEG-1.
    if (layer == 2 && mpeg1 && channels == 1)
        best = std::min(best, 192);
    return best;
}

} // namespace

MpegFile::MpegFile(const char *pathUtf8, int layer, const AudioFormat *layer3, const AudioFormat *layer2)
    : AudioFile(pathUtf8), _layer(layer), _layer3(layer3), _layer2(layer2)
{
    _format = layer == 3 ? *layer3 : *layer2;
}

MpegFile::~MpegFile()
{
    _close();
}

int MpegFile::totalBitrate() const
{
    return snapBitrate(_layer, _format.sampleRate, _format.channels, _bitratePerChannel * std::max(1, _format.channels));
}

int MpegFile::_openExisting(bool readOnly)
{
    if (_mh || _out)
        return kAlreadyOpen;
    if (!readOnly)
        return kNotSupported; // MPEG files are never changed in place
    initDecoderLibrary();
    int err = MPG123_OK;
    _mh = mpg123_new(nullptr, &err);
    if (!_mh)
        return kOpenFailed;
    mpg123_param(_mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // A file that is no MPEG audio must fail here rather than be searched for a sync word
    // through megabytes of something else.
    mpg123_param(_mh, MPG123_RESYNC_LIMIT, 4096, 0.0);
    // Clears the default formats and then allows each supported rate in float only, so the decoder
    // keeps the file's rate and read can treat its output as float samples.
    mpg123_format_none(_mh);
    const long *rates = nullptr;
    size_t nRates = 0;
    mpg123_rates(&rates, &nRates);
    for (size_t i = 0; i < nRates; ++i)
        mpg123_format(_mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    auto fail = [&](int rc) {
        mpg123_delete(_mh);
        _mh = nullptr;
        return rc;
    };
    // The trial open separates a file that cannot be opened, kOpenFailed, from one that mpg123
    // rejects, kNotSupported.
    FILE *probe = std::fopen(Filename(), "rb");
    if (!probe)
        return fail(kOpenFailed);
    std::fclose(probe);
    if (mpg123_open(_mh, Filename()) != MPG123_OK)
        return fail(kNotSupported);
    long rate = 0;
    int channels = 0, encoding = 0;
    // Reads ahead to the first frame, which gives the rate and channel count and makes a file
    // without MPEG audio fail here.
    if (mpg123_getformat(_mh, &rate, &channels, &encoding) != MPG123_OK || channels < 1) {
        mpg123_close(_mh);
        return fail(kNotSupported);
    }
    mpg123_frameinfo info{};
    mpg123_info(_mh, &info);
    // Layer 1 is refused because there is no format record for it.
    if (info.layer != 2 && info.layer != 3) {
        mpg123_close(_mh);
        return fail(kNotSupported);
    }
    // The scan reads every frame header, so the length is exact and seeking sample-accurate;
    // the gapless information of the encoder's tag is taken off.
    if (mpg123_scan(_mh) != MPG123_OK) {
        mpg123_close(_mh);
        return fail(kNotSupported);
    }
    const off_t frames = mpg123_length(_mh);
    if (frames < 0) {
        mpg123_close(_mh);
        return fail(kNotSupported);
    }
    _layer = info.layer;
    AudioFormat fmt(_layer == 3 ? *_layer3 : *_layer2);
    fmt.sampleRate = int32_t(rate);
    fmt.channels = channels;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    _format = fmt;
    // The frame info states the total bit rate, while this class stores the rate per channel: 192
    // kbit/s stereo becomes 96.
    _bitratePerChannel = info.bitrate / std::max(1, channels);
    // Longer audio is cut to 2147483647 frames, the largest signed 32 bit value.
    setLength(LocatorDiff(std::min<off_t>(frames, 0x7FFFFFFF)));
    _decodePos = 0;
    return 0;
}

int MpegFile::read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_mh)
        return _out ? kNotSupported : kOpenFailed;
    count = plugin::readableFrames(first, count, offset, Length());
    if (count <= 0)
        return count;
    // Sequential reads go on from the decoder's position; only a jump seeks. _decodePos must
    // therefore advance by exactly the frames taken out below.
    if (first != _decodePos) {
        const off_t at = mpg123_seek(_mh, first, SEEK_SET);
        if (at < 0)
            return -974;
        _decodePos = at;
    }
    const int ch = Channels();
    _decoded.resize(std::size_t(kBlock) * std::size_t(ch));
    LocatorDiff done = 0;
    while (done < count) {
        const size_t want = std::size_t(std::min<LocatorDiff>(kBlock, count - done)) * std::size_t(ch) * sizeof(float);
        size_t bytes = 0;
        const int rc = mpg123_read(_mh, reinterpret_cast<unsigned char *>(_decoded.data()), want, &bytes);
        const LocatorDiff got = LocatorDiff(bytes / (sizeof(float) * std::size_t(ch)));
        for (int c = 0; c < ch; ++c)
            for (LocatorDiff i = 0; i < got; ++i)
                channels[c][offset + done + i] = _decoded[std::size_t(i) * std::size_t(ch) + std::size_t(c)];
        done += got;
        _decodePos += got;
        // MPG123_NEW_FORMAT only announces the format and may come without data, so the loop goes
        // on. The end, an error or an empty result stops it, and the caller gets the count of
        // frames decoded so far.
        if (rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) || (got == 0 && rc != MPG123_NEW_FORMAT))
            break;
    }
    return done;
}

int MpegFile::_create(const AudioFormat &format)
{
    if (_mh || _out)
        return kAlreadyOpen;
    if (format.channels < 1 || format.channels > 2 || format.sampleRate < 1)
        return kInvalid;
    // Set before the encoder is configured, because totalBitrate reads rate and channel count from
    // _format.
    _format.sampleRate = format.sampleRate;
    _format.channels = format.channels;
    if (_layer == 3) {
        _lame = lame_init();
        if (!_lame)
            return kCreateFailed;
        lame_set_in_samplerate(_lame, format.sampleRate);
        lame_set_out_samplerate(_lame, format.sampleRate);
        lame_set_num_channels(_lame, format.channels);
        lame_set_mode(_lame, format.channels == 1 ? MONO : JOINT_STEREO);
        lame_set_brate(_lame, totalBitrate());
        // The tag frame carries the encoder delay and padding: decoders that honour it
        // give back exactly the frames written.
        lame_set_bWriteVbrTag(_lame, 1);
        if (lame_init_params(_lame) < 0) {
            lame_close(_lame);
            _lame = nullptr;
            return kInvalid;
        }
    } else {
        _twolame = twolame_init();
        if (!_twolame)
            return kCreateFailed;
        twolame_set_in_samplerate(_twolame, format.sampleRate);
        twolame_set_out_samplerate(_twolame, format.sampleRate);
        twolame_set_num_channels(_twolame, format.channels);
        twolame_set_mode(_twolame, format.channels == 1 ? TWOLAME_MONO : TWOLAME_STEREO);
        twolame_set_bitrate(_twolame, totalBitrate());
        if (twolame_init_params(_twolame) != 0) {
            twolame_close(&_twolame);
            _twolame = nullptr;
            return kInvalid;
        }
    }
    // Opened for update: LAME goes back to the first frame to write its tag.
    _out = std::fopen(Filename(), "w+b");
    // The encoder is set up before the file is opened, so settings it refuses leave an existing
    // file untouched, which w+b would truncate. If opening fails, the encoder is released again.
    if (!_out) {
        if (_lame)
            lame_close(_lame);
        if (_twolame)
            twolame_close(&_twolame);
        _lame = nullptr;
        _twolame = nullptr;
        return kCreateFailed;
    }
    AudioFormat fmt(_layer == 3 ? *_layer3 : *_layer2);
    fmt.sampleRate = format.sampleRate;
    fmt.channels = format.channels;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    _format = fmt;
    setLength(0);
    return 0;
}

int MpegFile::encode(const float *left, const float *right, int frames)
{
    // Worst case of both encoders: 1.25 bytes per frame plus 7200.
    _encoded.resize(std::size_t(frames) * 5 / 4 + 7200 + 16384);
    int n = 0;
    if (_lame)
        n = lame_encode_buffer_ieee_float(_lame, left, right, frames, _encoded.data(), int(_encoded.size()));
    else
        n = twolame_encode_buffer_float32(_twolame, left, right, short(frames), _encoded.data(), int(_encoded.size()));
    if (n < 0)
        return kShortWrite;
    // n may be 0 while the encoder collects input for a full frame; that is success with nothing
    // to write.
    if (n > 0 && std::fwrite(_encoded.data(), 1, std::size_t(n), _out) != std::size_t(n))
        return kShortWrite;
    return 0;
}

int MpegFile::write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_out)
        return kNotSupported;
    if (plugin::badRange(first, count, offset))
        return kOutOfRange;
    if (first < Length())
        return kNotSupported; // an encoder cannot go back
    const int ch = Channels();
    // TwoLAME takes at most 32767 frames per call; blocks keep both encoders' buffers small.
    const int block = kBlock;
    // Fills the gap up to first with silence, as an encoder can only append: from 0 to 10000 it
    // encodes blocks of 4608, 4608 and 784. A failure here returns the error code, whereas one in
    // the loop below returns the count of frames already taken.
    while (Length() < first) {
        _silence.assign(std::size_t(block), 0.0f);
        const int n = int(std::min<LocatorDiff>(block, first - Length()));
        const int rc = encode(_silence.data(), _silence.data(), n);
        if (rc != 0)
            return rc;
        setLength(Length() + n);
    }
    LocatorDiff done = 0;
    while (done < count) {
        const int n = int(std::min<LocatorDiff>(block, count - done));
        const float *left = channels[0] + offset + done;
        // Mono passes the same samples twice, so the encoder gets a valid right pointer.
        const float *right = ch > 1 ? channels[1] + offset + done : left;
        if (encode(left, right, n) != 0)
            break;
        done += n;
        setLength(first + done);
    }
    return done;
}

int MpegFile::flushEncoder()
{
    _encoded.resize(16384);
    int n = 0;
    if (_lame)
        n = lame_encode_flush(_lame, _encoded.data(), int(_encoded.size()));
    else
        n = twolame_encode_flush(_twolame, _encoded.data(), int(_encoded.size()));
    if (n < 0)
        return kCreateFailed;
    if (n > 0 && std::fwrite(_encoded.data(), 1, std::size_t(n), _out) != std::size_t(n))
        return kCreateFailed;
    // Must follow the last audio data, because the tag describes the whole stream.
    if (_lame)
        lame_mp3_tags_fid(_lame, _out);
    return 0;
}

int MpegFile::_close()
{
    int rc = 0;
    if (_mh) {
        mpg123_close(_mh);
        mpg123_delete(_mh);
        _mh = nullptr;
    }
    if (_out) {
        // Flushing needs both the encoder and the open file, so it comes before either is closed.
        // The first error is the one returned; a failing fclose counts too, since buffered data
        // may be written only then.
        rc = flushEncoder();
        if (std::fclose(_out) != 0 && rc == 0)
            rc = kCreateFailed;
        _out = nullptr;
    }
    if (_lame) {
        lame_close(_lame);
        _lame = nullptr;
    }
    if (_twolame)
        twolame_close(&_twolame);
    _twolame = nullptr;
    return rc;
}

int MpegFile::getParam(const char *name, char *buffer, int bufferSize)
{
    return plugin::getNumberParam(name, "Bitrate", _bitratePerChannel, buffer, bufferSize);
}

int MpegFile::setParam(const char *name, const char *value)
{
    int kbits = 0;
    // The range is per channel; totalBitrate multiplies by the channels and snaps the result when
    // the encoder is created.
    if (const int rc = plugin::setNumberParam(name, value, "Bitrate", 8, 320, kbits); rc != 0)
        return rc;
    if (_out)
        return kNotSupported; // the encoder runs already
    _bitratePerChannel = kbits;
    return 0;
}
