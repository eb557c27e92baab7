/*
 * Reads and writes headerless 16 bit little-endian samples through libsndfile's raw mode. Since
 * the file holds no description of itself, the channel count comes from the extension of its name
 * and the rate from the "samplerate" parameter, the format given at creation or a default.
 * _openExisting and _create both go through open, which builds the format record and sets the
 * length. Reads and writes share one interleaving buffer and position the file before they
 * transfer, so neither depends on where the other stopped.
 */
#include "TdxFile.h"

#include "../common/PluginArgs.h"
#include "../common/PluginLog.h"
#include "../common/SndfileRead.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace {
using plugin::kNotSupported;
using plugin::kInvalid;
using plugin::kOpenFailed;
using plugin::kCreateFailed;
using plugin::kOutOfRange;
using plugin::kAlreadyOpen;
constexpr int kBlock = 4096;
} // namespace

TdxFile::TdxFile(const char *pathUtf8, const AudioFormat &registered)
    : AudioFile(pathUtf8), _registered(registered)
{
    _format = registered;
    _format.sampleRate = kAssumedRate;
}

TdxFile::~TdxFile()
{
    _close();
}

int TdxFile::channelsFromName() const
{
    // The comparison ignores case: a name ending in .TDS gives 2 channels and one in .tdm gives 1.
    // Any other name gives 0, which _openExisting and _create refuse.
    const char *dot = std::strrchr(Filename(), '.');
    if (dot && strcasecmp(dot, ".tds") == 0)
        return 2;
    if (dot && strcasecmp(dot, ".tdm") == 0)
        return 1;
    return 0;
}

int TdxFile::open(int mode, int channels)
{
    SF_INFO info{};
    info.samplerate = _format.sampleRate > 0 ? _format.sampleRate : kAssumedRate;
    info.channels = channels;
    // Raw mode takes the layout from these fields, so they must be filled in before sf_open, for
    // reading too.
    info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    _snd = sf_open(Filename(), mode, &info);
    if (!_snd)
        return mode == SFM_READ ? kOpenFailed : kCreateFailed;
    // Makes libsndfile limit float samples beyond full scale when it converts them to 16 bit,
    // where they could otherwise wrap round.
    sf_command(_snd, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    AudioFormat fmt(_registered);
    fmt.sampleRate = info.samplerate;
    fmt.channels = channels;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    _format = fmt;
    setLength(LocatorDiff(std::min<sf_count_t>(info.frames, 0x7FFFFFFF)));
    return 0;
}

int TdxFile::_openExisting(bool readOnly)
{
    if (_snd)
        return kAlreadyOpen;
    const int channels = channelsFromName();
    if (channels == 0)
        return kNotSupported;
    _writable = !readOnly;
    return open(readOnly ? SFM_READ : SFM_RDWR, channels);
}

int TdxFile::_create(const AudioFormat &format)
{
    if (_snd)
        return kAlreadyOpen;
    const int channels = channelsFromName();
    // The extension is the only place the channel count is kept.
    if (channels == 0 || format.channels != channels)
        return kInvalid;
    // A rate of 0 or less keeps the one already set.
    if (format.sampleRate > 0)
        _format.sampleRate = format.sampleRate;
    _writable = true;
    const int rc = open(SFM_RDWR, channels);
    if (rc == 0)
        setLength(0);
    return rc;
}

int TdxFile::_close()
{
    if (!_snd)
        return 0;
    const int rc = sf_close(_snd) == 0 ? 0 : kCreateFailed;
    _snd = nullptr;
    _writable = false;
    return rc;
}

int TdxFile::getParam(const char *name, char *buffer, int bufferSize)
{
    return plugin::getNumberParam(name, "samplerate", _format.sampleRate, buffer, bufferSize);
}

int TdxFile::setParam(const char *name, const char *value)
{
    int32_t rate = 0;
    if (const int rc = plugin::setNumberParam<int32_t>(name, value, "samplerate", 1000, 768000, rate); rc != 0)
        return rc;
    // Samples are just frames to libsndfile's raw mode: the rate is ours to state.
    _format.sampleRate = rate;
    return 0;
}

int TdxFile::read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_snd)
        return kOpenFailed;
    count = plugin::readableFrames(first, count, offset, Length());
    if (count <= 0)
        return count;
    return readPlanarFrames(_snd, first, count, Channels(), channels, offset, _interleaved);
}

int TdxFile::write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_snd || !_writable)
        return kNotSupported;
    if (plugin::badRange(first, count, offset))
        return kOutOfRange;
    const int ch = Channels();
    _interleaved.resize(std::size_t(kBlock) * std::size_t(ch));
    // A gap before first is filled with silence so the frame positions stay right.
    while (Length() < first) {
        std::fill(_interleaved.begin(), _interleaved.end(), 0.0f);
        if (sf_seek(_snd, Length(), SEEK_SET) < 0)
            return kOutOfRange;
        // With 1000 frames in the file and first at 6000, the gap of 5000 is written as 4096 and
        // then 904.
        const sf_count_t n = std::min<sf_count_t>(kBlock, first - Length());
        if (sf_writef_float(_snd, _interleaved.data(), n) != n)
            return plugin::kShortWrite;
        setLength(Length() + LocatorDiff(n));
    }
    if (sf_seek(_snd, first, SEEK_SET) < 0)
        return kOutOfRange;
    LocatorDiff done = 0;
    while (done < count) {
        const LocatorDiff n = std::min<LocatorDiff>(kBlock, count - done);
        for (int c = 0; c < ch; ++c)
            for (LocatorDiff i = 0; i < n; ++i)
                _interleaved[std::size_t(i) * std::size_t(ch) + std::size_t(c)] = channels[c][offset + done + i];
        const sf_count_t put = sf_writef_float(_snd, _interleaved.data(), n);
        if (put > 0)
            done += LocatorDiff(put);
        // Overwriting inside the file keeps the length; only a write past the end extends it: 50
        // frames at 100 make a length of 120 grow to 150.
        if (first + done > Length())
            setLength(first + done);
        // A short write ends the loop, and the caller learns of it from a count below the one
        // asked for.
        if (put != n)
            break;
    }
    return done;
}
