#include "WaveInPlace.h"

#include "../common/PluginArgs.h"
#include "../common/PluginLog.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace wave {

namespace {

constexpr int64_t kMaxRiff = 0xFFFFFFFFll;
constexpr int64_t kMinSlack = 1 << 20;

sf_count_t vLength(void *user)
{
    return static_cast<InPlace *>(user)->vioLength();
}
sf_count_t vSeek(sf_count_t offset, int whence, void *user)
{
    return static_cast<InPlace *>(user)->vioSeek(offset, whence);
}
sf_count_t vRead(void *ptr, sf_count_t count, void *user)
{
    return static_cast<InPlace *>(user)->vioRead(ptr, count);
}
sf_count_t vWrite(const void *ptr, sf_count_t count, void *user)
{
    return static_cast<InPlace *>(user)->vioWrite(ptr, count);
}
sf_count_t vTell(void *user)
{
    return static_cast<InPlace *>(user)->vioTell();
}

SF_VIRTUAL_IO g_rawVio = {&vLength, &vSeek, &vRead, &vWrite, &vTell};

int64_t even(int64_t x)
{
    return x + (x & 1);
}

void le32(unsigned char *p, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(x >> (8 * i));
}

} // namespace

bool InPlace::writable(const Layout &L)
{
    return L.riff && !L.bigEndian && !L.rf64 && !L.packedProject && L.dataSizePos >= 0 && rawSubtype(L) != 0;
}

int InPlace::rawSubtype(const Layout &L)
{
    if (L.channels == 0 || L.blockAlign == 0 || L.blockAlign % L.channels != 0)
        return 0;
    const int bytes = L.blockAlign / L.channels;
    uint16_t tag = L.formatTag;
    if (tag == 0xFFFE)
        tag = L.subFormat;
    switch (tag) {
    case 1: // integer PCM, by the container size libsndfile reads it with
        return bytes == 1 ? SF_FORMAT_PCM_U8
             : bytes == 2 ? SF_FORMAT_PCM_16
             : bytes == 3 ? SF_FORMAT_PCM_24
             : bytes == 4 ? SF_FORMAT_PCM_32
                          : 0;
    case 3:
        return bytes == 4 ? SF_FORMAT_FLOAT : bytes == 8 ? SF_FORMAT_DOUBLE : 0;
    case 6:
        return bytes == 1 && L.formatTag == 6 ? SF_FORMAT_ALAW : 0;
    case 7:
        return bytes == 1 && L.formatTag == 7 ? SF_FORMAT_ULAW : 0;
    default:
        return 0;
    }
}

InPlace::~InPlace()
{
    if (_snd)
        sf_close(_snd);
}

int InPlace::open(int fd, const Layout &L, bool readOnly)
{
    const int subtype = rawSubtype(L);
    if (subtype == 0 || (!readOnly && !writable(L)) || L.channels < 1 || L.sampleRate < 1 || L.sampleRate > 0x7FFFFFFF)
        return plugin::kNotSupported;
    _fd = fd;
    _dataOffset = L.dataOffset;
    _dataSizePos = L.dataSizePos;
    _factOffset = L.factOffset;
    _blockAlign = L.blockAlign;
    _dataSize = L.dataSize;
    _highWater = _dataSize;
    _tailStart = L.dataEnd;
    _tailOrigin = L.dataEnd;
    // Behind audio whose size field was wrong there is nothing but a cut frame; fewer than
    // eight bytes cannot be a chunk. Both are overwritten by new audio.
    _tailSize = L.repaired ? 0 : std::max<int64_t>(L.fileSize - L.dataEnd, 0);
    if (_tailSize < 8)
        _tailSize = 0;
    _gap = false;
    _pos = 0;
    SF_INFO info{};
    info.samplerate = int(L.sampleRate);
    info.channels = L.channels;
    info.format = SF_FORMAT_RAW | subtype | (L.bigEndian ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);
    _snd = sf_open_virtual(&g_rawVio, readOnly ? SFM_READ : SFM_RDWR, &info, this);
    if (!_snd)
        return plugin::kOpenFailed;
    // The same scaling as the reading side: full scale is 2^(bits-1) both ways.
    sf_command(_snd, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return 0;
}

sf_count_t InPlace::vioSeek(sf_count_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = _pos;
    else if (whence == SEEK_END)
        base = _highWater;
    if (base + offset < 0)
        return -1;
    _pos = base + offset;
    return _pos;
}

sf_count_t InPlace::vioRead(void *ptr, sf_count_t count)
{
    const int64_t n = std::min<int64_t>(count, _highWater - _pos);
    if (n <= 0)
        return 0;
    const ssize_t got = ::pread(_fd, ptr, std::size_t(n), _dataOffset + _pos);
    if (got <= 0)
        return 0;
    _pos += got;
    return got;
}

sf_count_t InPlace::vioWrite(const void *ptr, sf_count_t count)
{
    const auto *p = static_cast<const unsigned char *>(ptr);
    int64_t at = _dataOffset + _pos;
    int64_t left = count;
    const bool holding = _holdTo > _holdFrom;
    while (left > 0) {
        if (holding && at >= _holdFrom && at < _holdTo) {
            // Still the header of the gap: kept back until the size field covers it.
            const int64_t n = std::min(left, _holdTo - at);
            std::memcpy(_held + (at - _holdFrom), p, std::size_t(n));
            p += n;
            at += n;
            left -= n;
            continue;
        }
        const int64_t n = (holding && at < _holdFrom) ? std::min(left, _holdFrom - at) : left;
        if (!put(at, p, std::size_t(n)))
            return count - left;
        p += n;
        at += n;
        left -= n;
    }
    _pos += count;
    _highWater = std::max(_highWater, _pos);
    return count;
}

bool InPlace::put(int64_t offset, const void *data, std::size_t n) const
{
    const auto *p = static_cast<const unsigned char *>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(_fd, p, n, offset);
        if (w <= 0)
            return false;
        p += w;
        offset += w;
        n -= std::size_t(w);
    }
    return true;
}

bool InPlace::putSize(int64_t offset, uint32_t value) const
{
    unsigned char b[4];
    le32(b, value);
    return put(offset, b, 4);
}

bool InPlace::putJunk(int64_t offset, int64_t end) const
{
    unsigned char h[8] = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
    le32(h + 4, uint32_t(end - offset - 8));
    return put(offset, h, 8);
}

bool InPlace::copyBytes(int64_t from, int64_t to, int64_t n) const
{
    std::vector<unsigned char> buf(std::size_t(std::min<int64_t>(n, 1 << 16)));
    // Front to back is safe for the moves made here: source and target never overlap.
    while (n > 0) {
        const std::size_t k = std::size_t(std::min<int64_t>(n, int64_t(buf.size())));
        if (::pread(_fd, buf.data(), k, from) != ssize_t(k) || !put(to, buf.data(), k))
            return false;
        from += int64_t(k);
        to += int64_t(k);
        n -= int64_t(k);
    }
    return true;
}

bool InPlace::readTailChunk(const RawChunk &chunk, std::vector<unsigned char> &body) const
{
    body.resize(chunk.size);
    const int64_t at = chunk.offset - _tailOrigin + _tailStart;
    return chunk.size == 0 || ::pread(_fd, body.data(), body.size(), at) == ssize_t(body.size());
}

int64_t InPlace::junkAt() const
{
    return _dataOffset + even(_dataSize);
}

// Writes the header fields that follow the audio's size: data size, the fact chunk's frame
// count and the RIFF size.
int InPlace::announce(int64_t dataSize)
{
    const int64_t end = (_tailSize > 0 || _gap) ? _tailStart + _tailSize : _dataOffset + even(dataSize);
    if (dataSize > kMaxRiff || end - 8 > kMaxRiff)
        return plugin::kShortWrite;
    if (!putSize(_dataSizePos, uint32_t(dataSize)))
        return plugin::kShortWrite;
    if (_factOffset >= 0 && !putSize(_factOffset, uint32_t(dataSize / _blockAlign)))
        return plugin::kShortWrite;
    if (!putSize(4, uint32_t(end - 8)))
        return plugin::kShortWrite;
    _dataSize = dataSize;
    return 0;
}

// Before audio grows to dataSize bytes: the chunks behind it move out of the way, and the
// gap's header moves behind the new end.
int InPlace::makeRoom(int64_t dataSize)
{
    if (_tailSize == 0 && !_gap)
        return announce(dataSize); // a kill now leaves a file whose size field reaches too far: read as far as there is audio
    const int64_t newJunk = _dataOffset + even(dataSize);
    if (newJunk + 8 > _tailStart) {
        const int64_t end = _tailStart + _tailSize;
        const int64_t hide = even(end);
        const int64_t target = even(std::max(newJunk + 8 + std::max(kMinSlack, 2 * _tailSize + 16), hide + 8));
        if (target + _tailSize - 8 > kMaxRiff)
            return plugin::kShortWrite;
        // The copy goes behind the chunks under a JUNK chunk, so readers still see the old ones.
        if (!putJunk(hide, target + _tailSize) || !copyBytes(_tailStart, target, _tailSize)
            || !putSize(4, uint32_t(target + _tailSize - 8)))
            return plugin::kShortWrite;
        // One write turns the old chunks into the gap and the copy into the chunks.
        if (!putJunk(junkAt(), target))
            return plugin::kShortWrite;
        _tailStart = target;
        _gap = true;
    }
    const int64_t junk = junkAt();
    if (newJunk >= junk + 8 && !putJunk(newJunk, _tailStart))
        return plugin::kShortWrite;
    _holdFrom = junk;
    _holdTo = junk + 8;
    std::memset(_held, 0, sizeof _held);
    return 0;
}

int64_t InPlace::write(int64_t at, const float *interleaved, int64_t n)
{
    if (!_snd)
        return plugin::kNotSupported;
    const int64_t oldSize = _dataSize;
    const int64_t wantSize = (at + n) * _blockAlign;
    const bool grows = wantSize > oldSize;
    if (grows) {
        const int rc = makeRoom(wantSize);
        if (rc != 0) {
            _holdFrom = _holdTo = 0;
            return rc;
        }
    }
    if (sf_seek(_snd, at, SEEK_SET) < 0) {
        _holdFrom = _holdTo = 0;
        return plugin::kOutOfRange;
    }
    const sf_count_t written = sf_writef_float(_snd, interleaved, n);
    if (!grows)
        return written;
    const int64_t newSize = std::max(oldSize, (at + std::max<sf_count_t>(written, 0)) * _blockAlign);
    if (_tailSize == 0 && !_gap) {
        if (newSize != _dataSize && announce(newSize) != 0)
            return plugin::kShortWrite;
        return written;
    }
    // The bytes of the old gap header become audio, the pad byte, or the front of the new
    // header when the audio grew by less than a header.
    const int64_t junk = _holdFrom;
    const int64_t newJunk = _dataOffset + even(newSize);
    unsigned char block[16] = {};
    std::memcpy(block, _held, 8);
    unsigned char header[8] = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
    le32(header + 4, uint32_t(_tailStart - newJunk - 8));
    const int64_t blockEnd = std::max(junk + 8, std::min(newJunk + 8, junk + 16));
    for (int64_t i = junk; i < blockEnd; ++i) {
        if (i >= _dataOffset + newSize && i < newJunk)
            block[i - junk] = 0; // pad byte
        else if (i >= newJunk && i < newJunk + 8)
            block[i - junk] = header[i - newJunk];
    }
    _holdFrom = _holdTo = 0;
    int rc = 0;
    if (newJunk == junk) {
        rc = announce(newSize);
    } else if (newJunk >= junk + 8) {
        // Announce first: a kill in between shows at most these eight bytes wrong, never the
        // chunks lost. (A short write ends elsewhere than the header placed for it.)
        if (newSize != wantSize && !putJunk(newJunk, _tailStart))
            rc = plugin::kShortWrite;
        if (rc == 0)
            rc = announce(newSize);
        if (rc == 0 && !put(junk, block, 8))
            rc = plugin::kShortWrite;
    } else {
        // Grown by less than a header: old and new header overlap, and the chunks are out of
        // sight between these two writes.
        if (!put(junk, block, std::size_t(blockEnd - junk)))
            rc = plugin::kShortWrite;
        if (rc == 0)
            rc = announce(newSize);
    }
    return rc != 0 ? rc : written;
}

int InPlace::replaceTail(const std::vector<unsigned char> &tail)
{
    const int64_t m = int64_t(tail.size());
    const int64_t junk = junkAt();
    if (_tailSize == 0 && !_gap) {
        if (m == 0)
            return 0;
        if (announce(_dataSize) != 0 || !put(junk, tail.data(), tail.size()) || !putSize(4, uint32_t(junk + m - 8)))
            return plugin::kCreateFailed;
        // A cut frame or stray bytes behind the old end would read as a damaged chunk.
        if (::ftruncate(_fd, junk + m) != 0)
            return plugin::kCreateFailed;
        _tailStart = junk;
        _tailSize = m;
        return 0;
    }
    const int64_t hide = even(_tailStart + _tailSize);
    const int64_t target = hide + 8;
    if (target + m - 8 > kMaxRiff)
        return plugin::kCreateFailed;
    std::vector<unsigned char> wrapped(8);
    std::memcpy(wrapped.data(), "JUNK", 4);
    le32(wrapped.data() + 4, uint32_t(m));
    wrapped.insert(wrapped.end(), tail.begin(), tail.end());
    if (!put(hide, wrapped.data(), wrapped.size()) || !putSize(4, uint32_t(target + m - 8)) || !putJunk(junk, target))
        return plugin::kCreateFailed;
    _tailStart = target;
    _tailSize = m;
    _gap = true;
    return 0;
}

int InPlace::compact()
{
    if (!_gap)
        return 0;
    const int64_t junk = junkAt();
    const int64_t l = _tailSize;
    if (l == 0) {
        if (!putSize(4, uint32_t(junk - 8)) || ::ftruncate(_fd, junk) != 0)
            return plugin::kCreateFailed;
        _tailStart = junk;
        _gap = false;
        return 0;
    }
    const int64_t lEven = even(l);
    if (l < 8 || junk + lEven + 8 > _tailStart)
        return 0; // no room: the gap stays, a JUNK chunk every reader skips
    const unsigned char zero = 0;
    if (!copyBytes(_tailStart + 8, junk + 8, l - 8) || ((l & 1) && !put(junk + l, &zero, 1))
        || !putJunk(junk + lEven, _tailStart + l) || !copyBytes(_tailStart, junk, 8)
        || !putSize(4, uint32_t(junk + lEven - 8)) || ::ftruncate(_fd, junk + lEven) != 0)
        return plugin::kCreateFailed;
    _tailStart = junk;
    _gap = false;
    return 0;
}

int InPlace::close()
{
    int rc = 0;
    if (_snd) {
        if (sf_close(_snd) != 0)
            rc = plugin::kCreateFailed;
        _snd = nullptr;
    }
    const int crc = compact();
    return rc != 0 ? rc : crc;
}

} // namespace wave
