#include "WaveFile.h"
#include "WaveReader.h"

#include "../common/PluginArgs.h"
#include "../common/PluginLog.h"
#include "../common/Pcm16.h"
#include "../common/SndfileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plugin::kNotSupported;
using plugin::kInvalid;
using plugin::kOpenFailed;
using plugin::kCreateFailed;
using plugin::kOutOfRange;
using plugin::kAlreadyOpen;
constexpr int kBlock = 4096;

sf_count_t vLength(void *user)
{
    return static_cast<WaveFile *>(user)->vioLength();
}
sf_count_t vSeek(sf_count_t offset, int whence, void *user)
{
    return static_cast<WaveFile *>(user)->vioSeek(offset, whence);
}
sf_count_t vRead(void *ptr, sf_count_t count, void *user)
{
    return static_cast<WaveFile *>(user)->vioRead(ptr, count);
}
sf_count_t vWrite(const void *ptr, sf_count_t count, void *user)
{
    return static_cast<WaveFile *>(user)->vioWrite(ptr, count);
}
sf_count_t vTell(void *user)
{
    return static_cast<WaveFile *>(user)->vioTell();
}

SF_VIRTUAL_IO g_vio = {&vLength, &vSeek, &vRead, &vWrite, &vTell};

int32_t sampleFormatOf(int sfFormat)
{
    switch (sfFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 0;
    case SF_FORMAT_PCM_24:
        return 2;
    case SF_FORMAT_PCM_32:
        return 3;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        // Floating point stays floating point: values beyond full scale are audio too.
        return SampleFormatCode::Float32;
    default:
        return 1;
    }
}

int subtypeFor(int32_t sampleFormat)
{
    switch (sampleFormat) {
    case 0:
        return SF_FORMAT_PCM_U8;
    case 1:
        return SF_FORMAT_PCM_16;
    case 2:
        return SF_FORMAT_PCM_24;
    case 3:
        return SF_FORMAT_PCM_32;
    default: // Float32, and the placeholder's code
        return SF_FORMAT_FLOAT;
    }
}

bool writeAllAt(int fd, int64_t offset, const void *data, std::size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, p, n, offset);
        if (put <= 0)
            return false;
        p += put;
        offset += put;
        n -= std::size_t(put);
    }
    return true;
}

bool isDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

WaveFile::WaveFile(const char *pathUtf8, const AudioFormat &registered, bool fixed16)
    : AudioFile(pathUtf8), _registered(registered), _fixed16(fixed16)
{
}

WaveFile::~WaveFile()
{
    _close();
}

sf_count_t WaveFile::vioLength()
{
    struct stat st;
    return ::fstat(_fd, &st) == 0 ? sf_count_t(st.st_size) : -1;
}

sf_count_t WaveFile::vioSeek(sf_count_t offset, int whence)
{
    return wave::seekPosition(_pos, offset, whence, _fd);
}

sf_count_t WaveFile::vioRead(void *ptr, sf_count_t count)
{
    int64_t got = 0;
    if (_writable) {
        const ssize_t n = ::pread(_fd, ptr, std::size_t(count), _pos);
        got = n > 0 ? n : 0;
    } else {
        got = _ahead.read(_fd, _pos, ptr, count);
    }
    if (got <= 0)
        return 0;
    wave::overlayPatches(_patches, _pos, ptr, got);
    _pos += got;
    return got;
}

sf_count_t WaveFile::vioWrite(const void *ptr, sf_count_t count)
{
    if (!writeAllAt(_fd, _pos, ptr, std::size_t(count)))
        return 0;
    // What libsndfile writes over a patched range is the truth from now on.
    _patches.erase(std::remove_if(_patches.begin(), _patches.end(),
                                  [&](const wave::Patch &p) {
                                      return p.offset < _pos + count && p.offset + int64_t(p.bytes.size()) > _pos;
                                  }),
                   _patches.end());
    _pos += count;
    return count;
}

int WaveFile::openSndfile(int mode, SF_INFO &info)
{
    _pos = 0;
    _ahead.clear();
    _snd = sf_open_virtual(&g_vio, mode, &info, this);
    if (!_snd) {
        pluginLog("wavefile: %s: %s", Filename(), sf_strerror(nullptr));
        return kOpenFailed;
    }
    // Full scale is 32768 (2^23 for 24 bit) both ways, so a file read as float and
    // written back keeps every sample; +1.0 clamps to the largest value instead of wrapping.
    sf_command(_snd, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return 0;
}

int WaveFile::_openExisting(bool readOnly)
{
    if (_fd >= 0)
        return kAlreadyOpen;
    // The header is read through the window; the audio is read later, mostly through
    // readers of their own. A project opens thousands of files: each gives its window back
    // once open, so the next open takes the same memory instead of growing the heap.
    struct WindowAfterOpen {
        wave::ReadAhead &window;
        ~WindowAfterOpen() { window.release(); }
    } windowAfterOpen{_ahead};
    _fd = ::open(Filename(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (_fd < 0)
        return kOpenFailed;
    wave::Layout layout;
    const int rc = wave::scan(_fd, layout);
    if (rc != 0) {
        ::close(_fd);
        _fd = -1;
        return rc;
    }
    if (layout.repaired)
        pluginLog("wavefile: %s: header announces %lld bytes of audio, %lld present; reading what is there",
                  Filename(), static_cast<long long>(layout.dataSizeField), static_cast<long long>(layout.dataSize));
    // Nothing below reads the layout's markers: a copy of 100,000 of them cost a second
    // allocation of their size.
    _meta = std::move(layout.meta);
    _metaDirty = false;
    _writable = !readOnly;
    _bextOffset = layout.bextOffset;
    _bextSize = layout.bextSize;
    _trailing.clear();

    AudioFormat fmt(_registered);
    fmt.sampleRate = int32_t(layout.sampleRate);
    fmt.channels = int32_t(layout.channels);
    fmt.byteOrder = 0;

    if (layout.packedProject) {
        // A packed project keeps its archive behind an empty data chunk: no audio to offer.
        fmt.sampleFormat = layout.bitsPerSample <= 8 ? 0 : layout.bitsPerSample <= 16 ? 1 : layout.bitsPerSample <= 24 ? 2 : 3;
        _format = fmt;
        setLength(0);
        _writable = false;
        return 0;
    }

    if (_writable && !wave::InPlace::writable(layout)) {
        // libsndfile would rewrite this header in its own layout and move the audio; the
        // file is refused before anything in it changed.
        pluginLog("wavefile: %s: not opened for writing, its layout would not be kept", Filename());
        ::close(_fd);
        _fd = -1;
        _writable = false;
        return kNotSupported;
    }
    _patches = layout.patches;

    SF_INFO info{};
    int orc = 0;
    if (layout.bigEndian) {
        // libsndfile reads a RIFX file followed by a cue chunk in the wrong byte order; its
        // raw mode reads the samples of the layout found here.
        _inPlace = std::make_unique<wave::InPlace>();
        orc = _inPlace->open(_fd, layout, true);
        if (orc == 0) {
            _snd = _inPlace->sndfile();
            sf_command(_snd, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
        } else {
            _inPlace.reset();
            orc = kOpenFailed;
        }
    } else {
        orc = openSndfile(SFM_READ, info);
    }
    if (orc == 0 && _writable) {
        _trailing = layout.trailing;
        sf_close(_snd);
        _snd = nullptr;
        _inPlace = std::make_unique<wave::InPlace>();
        orc = _inPlace->open(_fd, layout, false);
        if (orc == 0)
            _snd = _inPlace->sndfile();
        else
            _inPlace.reset();
    }
    if (orc != 0) {
        ::close(_fd);
        _fd = -1;
        _writable = false;
        _trailing.clear();
        return orc;
    }
    fmt.sampleFormat = sampleFormatOf(info.format);
    fmt.sampleRate = info.samplerate;
    fmt.channels = info.channels;
    _format = fmt;
    const int64_t frames = _inPlace ? _inPlace->frames() : int64_t(info.frames);
    setLength(LocatorDiff(std::min<int64_t>(frames, 0x7FFFFFFF)));
    return 0;
}

int WaveFile::_create(const AudioFormat &format)
{
    if (_fd >= 0)
        return kAlreadyOpen;
    if (format.channels < 1 || format.sampleRate < 1)
        return kInvalid;
    const int32_t sampleFormat = _fixed16 ? 1 : format.sampleFormat;
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | subtypeFor(sampleFormat);
    if (!sf_format_check(&info))
        return kInvalid;
    _fd = ::open(Filename(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (_fd < 0)
        return kCreateFailed;
    _patches.clear();
    _trailing.clear();
    _bextOffset = -1;
    _writable = true;
    // Markers or a creation time set before the file existed are written on close.
    _metaDirty = !_meta.markers.empty() || !_meta.originationDate.empty();
    int rc = openSndfile(SFM_RDWR, info);
    // On a full disk the header may not have been written: a file without one opens
    // nowhere, so it is not made at all (the error number stays for the caller).
    struct stat st {};
    if (rc == 0 && (::fstat(_fd, &st) != 0 || st.st_size < 12)) {
        const int err = errno;
        sf_close(_snd);
        _snd = nullptr;
        errno = err;
        rc = kCreateFailed;
    }
    if (rc != 0) {
        const int err = errno;
        ::close(_fd);
        _fd = -1;
        ::unlink(Filename());
        errno = err;
        return kCreateFailed;
    }
    AudioFormat fmt(_registered);
    fmt.sampleRate = format.sampleRate;
    fmt.channels = format.channels;
    fmt.sampleFormat = sampleFormat;
    fmt.byteOrder = 0;
    fmt.parameters = nullptr;
    _format = fmt;
    setLength(0);
    return 0;
}

int WaveFile::_close()
{
    if (_fd < 0)
        return 0;
    int rc = 0;
    if (_inPlace) {
        // An existing file: its header stays, only what changed is written.
        _snd = nullptr;
        if (_writable && _metaDirty)
            rc = _inPlace->replaceTail(metadataTail(true));
        const int crc = _inPlace->close();
        if (rc == 0)
            rc = crc;
        _inPlace.reset();
    } else {
        if (_snd) {
            if (sf_close(_snd) != 0)
                rc = kCreateFailed;
            _snd = nullptr;
        }
        if (_writable && _writeFailed && trimToFramesWritten() != 0 && rc == 0)
            rc = kCreateFailed;
        if (_writable && _metaDirty) {
            const int mrc = writeMetadataBehindData();
            if (rc == 0)
                rc = mrc;
        }
    }
    if (::close(_fd) != 0 && rc == 0)
        rc = kCreateFailed;
    _fd = -1;
    _patches.clear();
    _trailing.clear();
    _writable = false;
    _metaDirty = false;
    _writeFailed = false;
    return rc;
}

std::vector<unsigned char> WaveFile::metadataTail(bool withForeign)
{
    std::vector<unsigned char> tail;
    if (withForeign && _inPlace) {
        // The chunks of other programs behind the audio go back as they were.
        std::vector<unsigned char> body;
        for (const wave::RawChunk &c : _trailing) {
            if (!_inPlace->readTailChunk(c, body))
                continue;
            tail.insert(tail.end(), c.id, c.id + 4);
            const uint32_t n = uint32_t(body.size());
            for (int i = 0; i < 4; ++i)
                tail.push_back(static_cast<unsigned char>(n >> (8 * i)));
            tail.insert(tail.end(), body.begin(), body.end());
            if (n & 1)
                tail.push_back(0);
        }
    }
    bool bextInPlace = false;
    if (_bextOffset >= 0 && _bextSize >= 602 && !_meta.originationDate.empty()) {
        const std::vector<unsigned char> b = wave::encodeBext(_meta);
        // Only the date and time fields: the rest of a foreign bext stays as it was.
        bextInPlace = writeAllAt(_fd, _bextOffset + 320, b.data() + 320, 18);
    }
    const std::vector<unsigned char> meta = wave::encodeMetadata(_meta, !bextInPlace);
    tail.insert(tail.end(), meta.begin(), meta.end());
    return tail;
}

int WaveFile::trimToFramesWritten()
{
    // A write cut short by a full disk may leave part of a block behind the frames counted:
    // the file ends with the last frame counted, and its sizes say so, so that every reader
    // sees the same take.
    wave::Layout layout;
    if (wave::scan(_fd, layout) != 0 || !layout.riff || layout.dataOffset < 0 || layout.dataSizePos < 0 ||
        layout.blockAlign == 0)
        return kCreateFailed;
    const int64_t dataSize = int64_t(Length()) * layout.blockAlign;
    const int64_t end = layout.dataOffset + dataSize;
    if (end > 0xFFFFFFFFll || ::ftruncate(_fd, end) != 0)
        return kCreateFailed;
    unsigned char r[4];
    unsigned char d[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = static_cast<unsigned char>(uint32_t(end - 8) >> (8 * i));
        d[i] = static_cast<unsigned char>(uint32_t(dataSize) >> (8 * i));
    }
    if (!writeAllAt(_fd, 4, r, 4) || !writeAllAt(_fd, layout.dataSizePos, d, 4))
        return kCreateFailed;
    return 0;
}

int WaveFile::writeMetadataBehindData()
{
    wave::Layout layout;
    if (wave::scan(_fd, layout) != 0 || !layout.riff) {
        pluginLog("wavefile: %s: markers not written, the file is no plain RIFF file", Filename());
        return kCreateFailed;
    }
    // A file made here: libsndfile left nothing behind the audio that is worth keeping.
    std::vector<unsigned char> tail = metadataTail(false);
    if (::ftruncate(_fd, layout.dataEnd) != 0)
        return kCreateFailed;
    // On a full disk the pad byte or the chunks behind the audio may not fit: the file then
    // ends with its audio, and the sizes below still make it whole (the markers are lost,
    // which the result says).
    int64_t end = layout.dataEnd;
    bool complete = true;
    if (layout.dataEnd > layout.dataOffset + layout.dataSize) {
        const unsigned char pad = 0;
        if (!writeAllAt(_fd, layout.dataOffset + layout.dataSize, &pad, 1)) {
            end = layout.dataOffset + layout.dataSize;
            complete = false;
        }
    }
    if (complete && !tail.empty() && !writeAllAt(_fd, end, tail.data(), tail.size()))
        complete = false;
    if (!complete) {
        tail.clear();
        if (::ftruncate(_fd, end) != 0)
            return kCreateFailed;
    }
    const uint32_t riffSize = uint32_t(end + int64_t(tail.size()) - 8);
    unsigned char r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = static_cast<unsigned char>(riffSize >> (8 * i));
    unsigned char d[4];
    const uint32_t dataSize = uint32_t(layout.dataSize);
    for (int i = 0; i < 4; ++i)
        d[i] = static_cast<unsigned char>(dataSize >> (8 * i));
    if (!writeAllAt(_fd, 4, r, 4) || !writeAllAt(_fd, layout.dataOffset - 4, d, 4))
        return kCreateFailed;
    return complete ? 0 : kCreateFailed;
}

int WaveFile::padTo(LocatorPos first)
{
    const int ch = Channels();
    _writeScratch.assign(std::size_t(kBlock) * std::size_t(ch), 0.0f);
    LocatorPos at = Length();
    while (at < first) {
        const sf_count_t n = std::min<sf_count_t>(kBlock, first - at);
        const sf_count_t put = writeBlock(at, _writeScratch.data(), n);
        if (put < 0)
            return int(put);
        if (put != n)
            return plugin::kShortWrite;
        at += LocatorPos(n);
        setLength(at);
    }
    return 0;
}

sf_count_t WaveFile::writeBlock(sf_count_t at, const float *interleaved, sf_count_t n)
{
    if (_inPlace)
        return _inPlace->write(at, interleaved, n);
    if (sf_seek(_snd, at, SEEK_SET) < 0)
        return kOutOfRange;
    return sf_writef_float(_snd, interleaved, n);
}

AudioFileReader *WaveFile::createReader()
{
    return new WaveReader(*this);
}

int WaveFile::read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    std::shared_lock open(openLock());
    if (_fd < 0)
        return kOpenFailed;
    if (!_snd)
        return 0; // a packed project: open, but without audio
    count = plugin::readableFrames(first, count, offset, Length());
    if (count <= 0)
        return count;
    std::lock_guard lock(_sndMutex);
    return readPlanarFrames(_snd, first, count, Channels(), channels, offset, _interleaved);
}

int WaveFile::write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_snd || !_writable)
        return kNotSupported;
    if (plugin::badRange(first, count, offset))
        return kOutOfRange;
    if (count == 0)
        return 0;
    // Readers of the take share the handle: each seek and read or write is whole.
    std::lock_guard lock(_sndMutex);
    if (first > Length()) {
        const int rc = padTo(first);
        if (rc != 0)
            return rc;
    }
    if (!_inPlace && sf_seek(_snd, first, SEEK_SET) < 0)
        return kOutOfRange;
    const int ch = Channels();
    if (!_inPlace && ch <= 2 && pcm16::isPcm16(_snd))
        return writePcm16(first, count, channels, offset);
    _writeScratch.resize(std::size_t(kBlock) * std::size_t(ch));
    LocatorDiff done = 0;
    while (done < count) {
        const LocatorDiff n = std::min<LocatorDiff>(kBlock, count - done);
        for (int c = 0; c < ch; ++c) {
            const float *src = channels[c] + offset + done;
            float *dst = _writeScratch.data() + c;
            for (LocatorDiff i = 0; i < n; ++i)
                dst[std::size_t(i) * std::size_t(ch)] = src[i];
        }
        const sf_count_t put = _inPlace ? writeBlock(first + done, _writeScratch.data(), n)
                                        : sf_writef_float(_snd, _writeScratch.data(), n);
        if (put < 0) {
            _writeFailed = true;
            return done > 0 ? done : int(put);
        }
        done += LocatorDiff(put);
        if (first + done > Length())
            setLength(first + done);
        if (put != n) {
            _writeFailed = true;
            break;
        }
    }
    return done;
}

int WaveFile::writePcm16(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    // The handle stands at first (write() put it there); the caller holds _sndMutex.
    const int ch = Channels();
    int16_t block[kBlock * 2];
    LocatorDiff done = 0;
    while (done < count) {
        const LocatorDiff n = std::min<LocatorDiff>(kBlock, count - done);
        pcm16::fromPlanar(channels, ch, offset + done, n, block);
        const sf_count_t put = sf_writef_short(_snd, block, n);
        if (put < 0) {
            _writeFailed = true;
            return done > 0 ? done : int(put);
        }
        done += LocatorDiff(put);
        if (first + done > Length())
            setLength(first + done);
        if (put != n) {
            _writeFailed = true;
            break;
        }
    }
    return done;
}

int WaveFile::getParam(const char *name, char *buffer, int bufferSize)
{
    if (!name)
        return kInvalid;
    const std::string_view n(name);
    if (n == "MarkerCount")
        return plugin::putNumber(buffer, bufferSize, (long long)_meta.markers.size());
    if (n == "CreationTime") {
        if (_meta.originationDate.empty())
            return kNotSupported;
        // ISO form; the bext date may use other separators, the digits are what counts.
        std::string date = _meta.originationDate;
        for (char &c : date)
            if (c < '0' || c > '9')
                c = '-';
        std::string time = _meta.originationTime.empty() ? "00:00:00" : _meta.originationTime;
        for (char &c : time)
            if (c < '0' || c > '9')
                c = ':';
        return plugin::putText(buffer, bufferSize, date + "T" + time);
    }
    int index = 0;
    std::string_view rest;
    if (plugin::parseIndexed(n, "Marker", index, rest)) {
        if (std::size_t(index) >= _meta.markers.size())
            return kInvalid;
        const wave::Marker &m = _meta.markers[std::size_t(index)];
        if (rest.empty())
            return plugin::putNumber(buffer, bufferSize, m.position);
        if (rest == ".name")
            return plugin::putText(buffer, bufferSize, m.name, true);
    }
    return kNotSupported;
}

int WaveFile::setParam(const char *name, const char *value)
{
    if (!name || !value)
        return kInvalid;
    const std::string_view n(name);
    const std::string_view v(value);
    if (n == "UpdateHeader") {
        // The RIFF and data sizes of the frames written so far, without closing: a take cut
        // off by a crash then reads back up to here even with other programs. With "sync"
        // the file also goes to the disk, so a power cut loses no more than the time since.
        if (v != "1" && v != "sync")
            return kInvalid;
        std::lock_guard lock(_sndMutex);
        if (!_snd || !_writable || _inPlace)
            return kNotSupported;
        sf_command(_snd, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        if (v == "sync" && ::fdatasync(_fd) != 0)
            return kCreateFailed;
        return 0;
    }
    if (n == "MarkerCount") {
        std::size_t count = 0;
        if (!plugin::parseNumber(v, count) || count > _meta.markers.size())
            return kInvalid;
        _meta.markers.resize(count);
        _metaDirty = true;
        return 0;
    }
    if (n == "CreationTime") {
        // "yyyy-MM-ddThh:mm:ss" (a blank instead of the T is taken too).
        if (v.size() < 10 || !isDigits(v.substr(0, 4)) || v[4] != '-' || !isDigits(v.substr(5, 2)) || v[7] != '-'
            || !isDigits(v.substr(8, 2)))
            return kInvalid;
        std::string time = "00:00:00";
        if (v.size() > 10) {
            if ((v[10] != 'T' && v[10] != ' ') || v.size() < 19 || !isDigits(v.substr(11, 2)) || v[13] != ':'
                || !isDigits(v.substr(14, 2)) || v[16] != ':' || !isDigits(v.substr(17, 2)))
                return kInvalid;
            time = std::string(v.substr(11, 8));
        }
        _meta.originationDate = std::string(v.substr(0, 10));
        _meta.originationTime = time;
        _metaDirty = true;
        return 0;
    }
    int index = 0;
    std::string_view rest;
    if (plugin::parseIndexed(n, "Marker", index, rest) && rest.empty()) {
        if (std::size_t(index) > _meta.markers.size())
            return kInvalid;
        const std::size_t comma = v.find(',');
        int64_t pos = 0;
        if (!plugin::parseNumber(v.substr(0, comma), pos) || pos < 0 || pos > 0xFFFFFFFFll)
            return kInvalid;
        wave::Marker m;
        m.position = pos;
        if (comma != std::string_view::npos)
            m.name = std::string(v.substr(comma + 1));
        if (std::size_t(index) == _meta.markers.size())
            _meta.markers.push_back(std::move(m));
        else
            _meta.markers[std::size_t(index)] = std::move(m);
        _metaDirty = true;
        return 0;
    }
    return kNotSupported;
}
