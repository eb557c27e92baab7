#include "WaveChunks.h"

#include "../common/PluginLog.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace wave {

namespace {

constexpr uint32_t kBextFixedSize = 602;
constexpr int kDateOffset = 256 + 32 + 32; // Description, Originator, OriginatorReference

// Multi-byte fields in the file's byte order: little-endian, big-endian in a RIFX file.
struct Reader {
    bool big = false;
    uint16_t u16(const unsigned char *p) const
    {
        return big ? uint16_t((p[0] << 8) | p[1]) : uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t u32(const unsigned char *p) const
    {
        return big ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3])
                   : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    uint64_t u64(const unsigned char *p) const
    {
        return big ? (uint64_t(u32(p)) << 32) | u32(p + 4) : uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32);
    }
    std::vector<unsigned char> bytes(uint64_t x, int n) const
    {
        std::vector<unsigned char> v(std::size_t(n), 0);
        for (int i = 0; i < n; ++i)
            v[std::size_t(big ? n - 1 - i : i)] = static_cast<unsigned char>(x >> (8 * i));
        return v;
    }
};

void put32(std::vector<unsigned char> &v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
void putId(std::vector<unsigned char> &v, const char (&id)[5])
{
    // Byte by byte, as put32: gcc 12 took a range insert into the still empty vector for a
    // copy past its end (-Wstringop-overflow, a false alarm; the insert moves no old bytes).
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(id[i]));
}

bool readAt(int fd, int64_t offset, void *buf, std::size_t n)
{
    auto *p = static_cast<unsigned char *>(buf);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, offset);
        if (got <= 0)
            return false;
        p += got;
        offset += got;
        n -= std::size_t(got);
    }
    return true;
}

bool validUtf8(const unsigned char *p, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        const int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (n < 0 || i + std::size_t(n) >= size + (n == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= n; ++k)
            if ((p[i + std::size_t(k)] & 0xC0) != 0x80)
                return false;
        i += std::size_t(n) + 1;
    }
    return true;
}

// Text of a fixed or zero-terminated field, into out. Names that are no UTF-8 come from
// programs that write their code page; read as Latin-1 they keep their umlauts.
void fixedText(const unsigned char *p, std::size_t n, std::string &out)
{
    std::size_t len = 0;
    unsigned char high = 0; // plain ASCII, the usual name, needs no check
    while (len < n && p[len] != 0)
        high |= p[len++];
    if (high < 0x80 || validUtf8(p, len)) {
        out.assign(reinterpret_cast<const char *>(p), len);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < len; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

std::string fixedText(const unsigned char *p, std::size_t n)
{
    std::string s;
    fixedText(p, n, s);
    return s;
}

// A chunk body read piece by piece. The cue and label chunks of a file with a hundred
// thousand markers are megabytes each; read whole, every 4 KiB of them cost a page fault
// of a buffer that is thrown away at once.
class BodyReader {
public:
    BodyReader(int fd, uint64_t offset, uint64_t size) : _fd(fd), _offset(offset), _size(size) {}

    uint64_t size() const { return _size; }

    // The n bytes at pos of the body, or nullptr when they cannot be read (the caller
    // keeps pos + n within the body).
    const unsigned char *at(uint64_t pos, std::size_t n)
    {
        if (pos >= _have && pos + n <= _have + _len)
            return _buf.data() + (pos - _have);
        const std::size_t want = std::size_t(std::min<uint64_t>(std::max<std::size_t>(n, kBlock), _size - pos));
        if (_buf.size() < want)
            _buf.resize(want);
        if (!readAt(_fd, int64_t(_offset + pos), _buf.data(), want)) {
            _len = 0;
            return nullptr;
        }
        _have = pos;
        _len = want;
        return _buf.data();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    int _fd;
    uint64_t _offset;
    uint64_t _size;
    std::vector<unsigned char> _buf;
    uint64_t _have = 0;
    std::size_t _len = 0;
};

// The first bytes of the file, read once: the header's chunks mostly lie there, and a
// folder of a thousand files was opened with a read call per field.
class HeadReader {
public:
    HeadReader(int fd, int64_t fileSize) : _fd(fd)
    {
        _len = std::size_t(std::clamp<int64_t>(fileSize, 0, int64_t(sizeof _buf)));
        if (_len > 0 && !readAt(fd, 0, _buf, _len))
            _len = 0;
    }

    bool read(int64_t offset, void *out, std::size_t n) const
    {
        if (offset >= 0 && uint64_t(offset) + n <= _len) {
            std::memcpy(out, _buf + offset, n);
            return true;
        }
        return readAt(_fd, offset, out, n);
    }

private:
    int _fd;
    unsigned char _buf[4096];
    std::size_t _len = 0;
};

// The cue points of a file in file order: their ids and sample offsets.
struct Cues {
    std::vector<uint32_t> ids;
    std::vector<uint32_t> positions;
};

bool parseCue(const Reader &rd, BodyReader &body, Cues &cues)
{
    if (body.size() < 4)
        return true;
    const unsigned char *count = body.at(0, 4);
    if (!count)
        return false;
    // The count is believed only as far as the chunk holds entries.
    const std::size_t n = std::size_t(std::min<uint64_t>(rd.u32(count), (body.size() - 4) / 24));
    // Markers are ordered by keys that hold a cue point's index in 32 bits; four billion
    // cue points would not fit in memory anyway.
    if (n > 0xFFFFFFFFu - cues.ids.size())
        return false;
    cues.ids.reserve(cues.ids.size() + n);
    cues.positions.reserve(cues.positions.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char *c = body.at(4 + i * 24, 24);
        if (!c)
            return false;
        cues.ids.push_back(rd.u32(c));
        cues.positions.push_back(rd.u32(c + 20)); // sample offset
    }
    return true;
}

// Indexes 0..values.size()-1 ordered by their value, equal values in index order; empty
// when values is in order already. A radix sort over the bytes of the value: stable, and
// a few passes over the array where a comparison sort of 100,000 cue points took 300
// instructions each.
std::vector<uint32_t> orderOf(const std::vector<uint32_t> &values)
{
    if (std::is_sorted(values.begin(), values.end()))
        return {};
    std::vector<uint32_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::vector<uint32_t> spare(values.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t start[257] = {};
        for (const uint32_t v : values)
            ++start[((v >> shift) & 0xFF) + 1];
        if (std::find(std::begin(start) + 1, std::end(start), values.size()) != std::end(start))
            continue; // one digit for all: the pass would keep the order
        for (int d = 0; d < 256; ++d)
            start[d + 1] += start[d];
        for (const uint32_t i : order)
            spare[start[(values[i] >> shift) & 0xFF]++] = i;
        order.swap(spare);
    }
    return order;
}

// Names the markers from the labels of an "adtl" list: a label belongs to every cue point
// with its id; called for the lists in file order, so the last label of an id counts.
// ids holds each cue point's id, byId orders the cue points by it (see orderOf), and place
// gives the marker of each cue point (empty: the cue point's own index).
bool parseAdtl(const Reader &rd, BodyReader &body, const std::vector<uint32_t> &ids,
               const std::vector<uint32_t> &byId, const std::vector<uint32_t> &place, std::vector<Marker> &markers)
{
    const std::size_t count = ids.size();
    const auto cuePoint = [&byId](std::size_t k) { return byId.empty() ? k : std::size_t(byId[k]); };
    const auto idAt = [&](std::size_t k) { return ids[cuePoint(k)]; };
    const auto marker = [&](std::size_t k) {
        const std::size_t c = cuePoint(k);
        return place.empty() ? c : std::size_t(place[c]);
    };
    uint64_t pos = 4;     // behind "adtl"
    std::size_t hint = 0; // labels mostly follow their cue points' order
    std::string name;
    while (pos + 8 <= body.size()) {
        const unsigned char *h = body.at(pos, 8);
        if (!h)
            return false;
        const uint64_t size = rd.u32(h + 4);
        const uint64_t start = pos + 8;
        if (size > body.size() - start)
            break;
        if (std::memcmp(h, "labl", 4) == 0 && size >= 4) {
            const unsigned char *l = body.at(start, std::size_t(size));
            if (!l)
                return false;
            const uint32_t id = rd.u32(l);
            std::size_t k = hint;
            if (k >= count || idAt(k) != id) {
                std::size_t lo = 0, hi = count; // the first at or above id
                while (lo < hi) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    if (idAt(mid) < id)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                k = lo;
            }
            if (k < count && idAt(k) == id) {
                fixedText(l + 4, std::size_t(size - 4), name);
                for (; k < count && idAt(k) == id; ++k)
                    markers[marker(k)].name = name;
                hint = k;
            }
        }
        pos = start + size + (size & 1);
    }
    return true;
}

bool is(const unsigned char *id, const char *what)
{
    return std::memcmp(id, what, 4) == 0;
}

// What the walk over the chunks gathers for the steps behind it (the ds64 sizes, the cue
// points and the label lists), with a reader for each chunk kind. The readers return 0, or
// -982 when the file cannot be read.
struct ChunkWalk {
    int fd;
    const HeadReader &file;
    const Reader &rd;
    Layout &L;
    uint64_t ds64DataSize = 0;
    int64_t ds64Pos = -1;
    Cues cues;
    struct Span {
        uint64_t offset, size;
    };
    std::vector<Span> adtlLists; // named once every cue point is known

    // Where the walk goes after the data chunk: on to next, no further, or nowhere (the
    // header is broken).
    enum Step { Next, End, Broken };
    Step data(uint64_t pos, uint32_t size32, uint64_t riffEnd, uint64_t &next);
    int chunk(const unsigned char *h, uint64_t body, uint64_t size, uint32_t size32);
    int readFmt(uint64_t body, uint64_t size);
    int readDs64(uint64_t body);
    int readCue(uint64_t body, uint64_t size);
    int readList(const unsigned char *h, uint64_t body, uint64_t size, uint32_t size32);
    int readBext(uint64_t body, uint32_t size32);
    void keepTrailing(const unsigned char *h, uint64_t body, uint32_t size32);
    void patchSizes();
    int placeMarkers();
};

ChunkWalk::Step ChunkWalk::data(uint64_t pos, uint32_t size32, uint64_t riffEnd, uint64_t &next)
{
    const uint64_t fileSize = uint64_t(L.fileSize);
    const uint64_t body = pos + 8;
    const uint64_t present = fileSize - body;
    if (L.dataOffset >= 0)
        return End; // a second data chunk is no audio of ours
    L.dataOffset = int64_t(body);
    const bool inDs64 = L.rf64 && size32 == 0xFFFFFFFFu;
    L.dataSizePos = inDs64 ? -1 : int64_t(pos + 4);
    L.dataSizeField = inDs64 ? ds64DataSize : uint64_t(size32);
    if (L.dataSizeField >> 63)
        return Broken; // no file is that long: a broken header, not a crashed recorder
    if (L.packedProject)
        return End; // what follows is the packed project, not chunks
    // A crashed recorder leaves 0 (or a size it never reached): take what is there.
    uint64_t size = L.dataSizeField;
    if (size == 0 || size > present)
        size = present;
    // A take cut off between two header updates: the data chunk ends the RIFF and
    // its frames go on behind it. They are audio, not chunks.
    if (riffEnd < fileSize && body + size + (size & 1) >= riffEnd && size < present) {
        pluginLog("wavefile: %lld bytes of audio behind the data size the header gives (%llu), "
                  "read as audio",
                  static_cast<long long>(present - size), static_cast<unsigned long long>(size));
        size = present;
    }
    L.dataSize = int64_t(size);
    L.dataEnd = int64_t(body + size + (size & 1));
    next = body + size + (size & 1);
    return Next;
}

// A chunk other than the data, whose size the walk has measured against the RIFF.
int ChunkWalk::chunk(const unsigned char *h, uint64_t body, uint64_t size, uint32_t size32)
{
    if (is(h, "fmt ") && size >= 16 && !L.haveFmt) {
        return readFmt(body, size);
    } else if (is(h, "ds64") && size >= 24 && L.rf64 && ds64Pos < 0) {
        return readDs64(body);
    } else if (is(h, "fact") && size >= 4 && L.dataOffset < 0) {
        L.factOffset = int64_t(body);
    } else if (is(h, "cue ")) {
        return readCue(body, size);
    } else if (is(h, "LIST") && size >= 4) {
        return readList(h, body, size, size32);
    } else if (is(h, "bext") && size >= kDateOffset + 18) {
        return readBext(body, size32);
    } else if (L.dataOffset >= 0) {
        keepTrailing(h, body, size32);
    }
    return 0;
}

int ChunkWalk::readFmt(uint64_t body, uint64_t size)
{
    unsigned char f[26];
    const std::size_t n = size >= 26 ? 26 : 16;
    if (!file.read(int64_t(body), f, n))
        return -982;
    L.haveFmt = true;
    L.formatTag = rd.u16(f);
    L.channels = rd.u16(f + 2);
    L.sampleRate = rd.u32(f + 4);
    L.blockAlign = rd.u16(f + 12);
    L.bitsPerSample = rd.u16(f + 14);
    if (L.formatTag == 0xFFFE && n == 26)
        L.subFormat = rd.u16(f + 24);
    return 0;
}

int ChunkWalk::readDs64(uint64_t body)
{
    unsigned char d[24];
    if (!file.read(int64_t(body), d, 24))
        return -982;
    ds64DataSize = rd.u64(d + 8);
    ds64Pos = int64_t(body);
    return 0;
}

int ChunkWalk::readCue(uint64_t body, uint64_t size)
{
    BodyReader cue(fd, body, size);
    if (!parseCue(rd, cue, cues))
        return -982;
    L.cueOrLabelsBehindData |= L.dataOffset >= 0;
    L.cueBeforeData |= L.dataOffset < 0;
    return 0;
}

int ChunkWalk::readList(const unsigned char *h, uint64_t body, uint64_t size, uint32_t size32)
{
    unsigned char type[4];
    if (!file.read(int64_t(body), type, 4))
        return -982;
    if (is(type, "adtl")) {
        adtlLists.push_back({body, size});
        L.cueOrLabelsBehindData |= L.dataOffset >= 0;
        L.cueBeforeData |= L.dataOffset < 0;
    } else if (L.dataOffset >= 0) {
        keepTrailing(h, body, size32);
    }
    return 0;
}

int ChunkWalk::readBext(uint64_t body, uint32_t size32)
{
    unsigned char t[18];
    if (!file.read(int64_t(body) + kDateOffset, t, 18))
        return -982;
    L.meta.originationDate = fixedText(t, 10);
    L.meta.originationTime = fixedText(t + 10, 8);
    if (L.dataOffset < 0) {
        L.bextOffset = int64_t(body);
        L.bextSize = size32;
    } else {
        L.bextBehindData = true;
    }
    return 0;
}

void ChunkWalk::keepTrailing(const unsigned char *h, uint64_t body, uint32_t size32)
{
    RawChunk c;
    std::memcpy(c.id, h, 4);
    c.offset = int64_t(body);
    c.size = size32;
    L.trailing.push_back(c);
}

// The audio in whole frames; where that differs from what the header announces, the size
// fields libsndfile will see are patched to it.
void ChunkWalk::patchSizes()
{
    if (L.blockAlign > 0)
        L.dataSize -= L.dataSize % L.blockAlign;
    L.repaired = uint64_t(L.dataSize) != L.dataSizeField;
    if (L.repaired) {
        if (L.riff) {
            L.patches.push_back({4, rd.bytes(uint64_t(std::min<int64_t>(L.fileSize - 8, 0xFFFFFFFFll)), 4)});
            L.patches.push_back({L.dataSizePos, rd.bytes(uint64_t(L.dataSize), 4)});
        } else if (ds64Pos >= 0) {
            L.patches.push_back({ds64Pos, rd.bytes(uint64_t(L.fileSize - 8), 8)});
            L.patches.push_back({ds64Pos + 8, rd.bytes(uint64_t(L.dataSize), 8)});
        } else if (L.dataSizePos >= 0) {
            L.patches.push_back({L.dataSizePos, rd.bytes(uint64_t(L.dataSize), 4)});
        }
    }
}

int ChunkWalk::placeMarkers()
{
    // A label belongs to the cue points with its id (the last label of an id counts, as a
    // later chunk overrides an earlier one). Writers number their cue points in order, so
    // the index by id is mostly there already.
    // Markers in time order, cue points of the same time in cue order. Each cue point's
    // place is known before the markers are made, so they are made where they stay: moving
    // a hundred thousand of them into order afterwards cost more than reading them.
    const std::size_t count = cues.ids.size();
    const std::vector<uint32_t> byTime = orderOf(cues.positions);
    std::vector<uint32_t> place; // cue point -> marker; empty: the same index
    if (!byTime.empty()) {
        place.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            place[byTime[k]] = uint32_t(k);
    }
    L.meta.markers.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        L.meta.markers[k].position = cues.positions[byTime.empty() ? k : byTime[k]];
    if (!adtlLists.empty() && count > 0) {
        const std::vector<uint32_t> byId = orderOf(cues.ids);
        for (const Span &list : adtlLists) {
            BodyReader adtl(fd, list.offset, list.size);
            if (!parseAdtl(rd, adtl, cues.ids, byId, place, L.meta.markers))
                return -982;
        }
    }
    return 0;
}

} // namespace

int scan(int fd, Layout &L)
{
    L = Layout();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -982;
    L.fileSize = st.st_size;
    const HeadReader file(fd, L.fileSize);
    unsigned char head[12];
    if (L.fileSize < 12 || !file.read(0, head, 12))
        return L.fileSize < 12 && L.fileSize >= 0 ? -996 : -982;
    if (!is(head + 8, "WAVE"))
        return -996;
    if (is(head, "RIFF")) {
        L.riff = true;
    } else if (is(head, "RIFX")) {
        L.riff = true;
        L.bigEndian = true;
    } else if (is(head, "RF64") || is(head, "BW64")) {
        L.rf64 = true;
    } else {
        return -996;
    }
    const Reader rd{L.bigEndian};

    unsigned char davd[4];
    L.packedProject = L.fileSize >= 48 && file.read(44, davd, 4) && is(davd, "DAVD");

    ChunkWalk walk{fd, file, rd, L};

    // Sizes are unsigned and measured against the file before they move the walk, so every
    // step goes forward and a size of any value ends the walk at the end of the file.
    const uint64_t fileSize = uint64_t(L.fileSize);
    // Chunks are read only inside the RIFF. A size of 0, or one past the end of the file,
    // is what a recorder leaves that never updated its header: the file is the RIFF then.
    uint64_t riffEnd = fileSize;
    if (L.riff) {
        const uint64_t riffSize = rd.u32(head + 4);
        if (riffSize != 0 && 8 + riffSize < fileSize)
            riffEnd = 8 + riffSize;
    }
    // A RIFF size that ends before the audio (8, or one that cuts the format chunk) is what
    // a recorder leaves that was killed before its first header update: like 0, the file is
    // the RIFF then.
    auto riffCutsTheHeader = [&](uint64_t neededEnd) {
        if (L.dataOffset >= 0 || riffEnd >= fileSize || neededEnd > fileSize)
            return false;
        pluginLog("wavefile: the RIFF size (%llu) ends before the audio, the file is read to its end",
                  static_cast<unsigned long long>(riffEnd - 8));
        riffEnd = fileSize;
        return true;
    };
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd || riffCutsTheHeader(pos + 8)) {
        unsigned char h[8];
        if (!file.read(int64_t(pos), h, 8))
            return -982;
        const uint32_t size32 = rd.u32(h + 4);
        const uint64_t body = pos + 8;
        uint64_t next = 0;
        if (is(h, "data")) {
            const ChunkWalk::Step step = walk.data(pos, size32, riffEnd, next);
            if (step == ChunkWalk::Broken)
                return -982;
            if (step == ChunkWalk::End)
                break;
        } else {
            const uint64_t size = size32;
            if (size > riffEnd - body && !riffCutsTheHeader(body + size)) {
                if (L.dataOffset < 0 && (is(h, "fmt ") || is(h, "ds64")))
                    return -982; // header cut off before the audio
                break;           // a damaged trailing chunk ends the walk
            }
            if (walk.chunk(h, body, size, size32) != 0)
                return -982;
            next = body + size + (size & 1);
        }
        if (next <= pos)
            return -982;
        pos = next;
    }

    if (L.dataOffset < 0 || !L.haveFmt)
        return -982;
    if (L.channels == 0 || L.sampleRate == 0)
        return -982; // no audio can be laid out in such a format
    if (L.packedProject) {
        L.dataSize = 0;
        L.dataEnd = L.dataOffset;
        return 0;
    }
    walk.patchSizes();
    return walk.placeMarkers();
}

std::vector<unsigned char> encodeBext(const Metadata &meta)
{
    std::vector<unsigned char> body(kBextFixedSize, 0);
    std::memcpy(body.data() + kDateOffset, meta.originationDate.data(), std::min<std::size_t>(10, meta.originationDate.size()));
    std::memcpy(body.data() + kDateOffset + 10, meta.originationTime.data(), std::min<std::size_t>(8, meta.originationTime.size()));
    body[kDateOffset + 18 + 8] = 1; // version 1
    return body;
}

std::vector<unsigned char> encodeMetadata(const Metadata &meta, bool withBext)
{
    std::vector<unsigned char> out;
    if (!meta.markers.empty()) {
        putId(out, "cue ");
        put32(out, uint32_t(4 + 24 * meta.markers.size()));
        put32(out, uint32_t(meta.markers.size()));
        for (std::size_t i = 0; i < meta.markers.size(); ++i) {
            const uint32_t pos = uint32_t(std::clamp<int64_t>(meta.markers[i].position, 0, 0xFFFFFFFFll));
            put32(out, uint32_t(i + 1)); // id
            put32(out, pos);             // play order position
            putId(out, "data");
            put32(out, 0); // chunk start
            put32(out, 0); // block start
            put32(out, pos);
        }
        std::vector<unsigned char> adtl;
        putId(adtl, "adtl");
        for (std::size_t i = 0; i < meta.markers.size(); ++i) {
            const std::string &name = meta.markers[i].name;
            if (name.empty())
                continue;
            const uint32_t size = uint32_t(4 + name.size() + 1);
            putId(adtl, "labl");
            put32(adtl, size);
            put32(adtl, uint32_t(i + 1));
            adtl.insert(adtl.end(), name.begin(), name.end());
            adtl.push_back(0);
            if (size & 1)
                adtl.push_back(0);
        }
        if (adtl.size() > 4) {
            putId(out, "LIST");
            put32(out, uint32_t(adtl.size()));
            out.insert(out.end(), adtl.begin(), adtl.end());
        }
    }
    if (withBext && (!meta.originationDate.empty() || !meta.originationTime.empty())) {
        const std::vector<unsigned char> b = encodeBext(meta);
        putId(out, "bext");
        put32(out, uint32_t(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

} // namespace wave
