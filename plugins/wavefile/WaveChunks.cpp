#include "WaveChunks.h"

#include "../common/PluginLog.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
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

bool validUtf8(const std::string &s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (n < 0 || i + std::size_t(n) >= s.size() + (n == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + std::size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += std::size_t(n) + 1;
    }
    return true;
}

// Text of a fixed or zero-terminated field. Names that are no UTF-8 come from programs that
// write their code page; read as Latin-1 they keep their umlauts.
std::string fixedText(const unsigned char *p, std::size_t n)
{
    std::size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    std::string s(reinterpret_cast<const char *>(p), len);
    if (validUtf8(s))
        return s;
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void parseCue(const Reader &rd, const std::vector<unsigned char> &body, std::vector<std::pair<uint32_t, uint32_t>> &cues)
{
    if (body.size() < 4)
        return;
    // The count is believed only as far as the chunk holds entries.
    const std::size_t n = std::min<std::size_t>(rd.u32(body.data()), (body.size() - 4) / 24);
    cues.reserve(cues.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char *c = body.data() + 4 + i * 24;
        cues.emplace_back(rd.u32(c), rd.u32(c + 20)); // id, sample offset
    }
}

void parseAdtl(const Reader &rd, const std::vector<unsigned char> &body, std::unordered_map<uint32_t, std::string> &labels)
{
    std::size_t pos = 4; // behind "adtl"
    while (pos + 8 <= body.size()) {
        const unsigned char *h = body.data() + pos;
        const std::size_t size = rd.u32(h + 4);
        const std::size_t start = pos + 8;
        if (size > body.size() - start)
            break;
        if (std::memcmp(h, "labl", 4) == 0 && size >= 4)
            labels.insert_or_assign(rd.u32(body.data() + start), fixedText(body.data() + start + 4, size - 4));
        pos = start + size + (size & 1);
    }
}

bool is(const unsigned char *id, const char *what)
{
    return std::memcmp(id, what, 4) == 0;
}

} // namespace

int scan(int fd, Layout &L)
{
    L = Layout();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -982;
    L.fileSize = st.st_size;
    unsigned char head[12];
    if (L.fileSize < 12 || !readAt(fd, 0, head, 12))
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
    L.packedProject = L.fileSize >= 48 && readAt(fd, 44, davd, 4) && is(davd, "DAVD");

    uint64_t ds64DataSize = 0;
    int64_t ds64Pos = -1;
    std::vector<std::pair<uint32_t, uint32_t>> cues;
    std::unordered_map<uint32_t, std::string> labels;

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
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd) {
        unsigned char h[8];
        if (!readAt(fd, int64_t(pos), h, 8))
            return -982;
        const uint32_t size32 = rd.u32(h + 4);
        const uint64_t body = pos + 8;
        const uint64_t present = fileSize - body;
        uint64_t next = 0;
        if (is(h, "data")) {
            if (L.dataOffset >= 0)
                break; // a second data chunk is no audio of ours
            L.dataOffset = int64_t(body);
            const bool inDs64 = L.rf64 && size32 == 0xFFFFFFFFu;
            L.dataSizePos = inDs64 ? -1 : int64_t(pos + 4);
            L.dataSizeField = inDs64 ? ds64DataSize : uint64_t(size32);
            if (L.dataSizeField >> 63)
                return -982; // no file is that long: a broken header, not a crashed recorder
            if (L.packedProject)
                break; // what follows is the packed project, not chunks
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
        } else {
            const uint64_t size = size32;
            if (size > riffEnd - body) {
                if (L.dataOffset < 0 && (is(h, "fmt ") || is(h, "ds64")))
                    return -982; // header cut off before the audio
                break;           // a damaged trailing chunk ends the walk
            }
            auto readBody = [&](std::vector<unsigned char> &v) {
                v.resize(std::size_t(size));
                return size == 0 || readAt(fd, int64_t(body), v.data(), v.size());
            };
            if (is(h, "fmt ") && size >= 16 && !L.haveFmt) {
                unsigned char f[26];
                const std::size_t n = size >= 26 ? 26 : 16;
                if (!readAt(fd, int64_t(body), f, n))
                    return -982;
                L.haveFmt = true;
                L.formatTag = rd.u16(f);
                L.channels = rd.u16(f + 2);
                L.sampleRate = rd.u32(f + 4);
                L.blockAlign = rd.u16(f + 12);
                L.bitsPerSample = rd.u16(f + 14);
                if (L.formatTag == 0xFFFE && n == 26)
                    L.subFormat = rd.u16(f + 24);
            } else if (is(h, "ds64") && size >= 24 && L.rf64 && ds64Pos < 0) {
                unsigned char d[24];
                if (!readAt(fd, int64_t(body), d, 24))
                    return -982;
                ds64DataSize = rd.u64(d + 8);
                ds64Pos = int64_t(body);
            } else if (is(h, "fact") && size >= 4 && L.dataOffset < 0) {
                L.factOffset = int64_t(body);
            } else if (is(h, "cue ")) {
                std::vector<unsigned char> v;
                if (!readBody(v))
                    return -982;
                parseCue(rd, v, cues);
                L.cueOrLabelsBehindData |= L.dataOffset >= 0;
                L.cueBeforeData |= L.dataOffset < 0;
            } else if (is(h, "LIST") && size >= 4) {
                unsigned char type[4];
                if (!readAt(fd, int64_t(body), type, 4))
                    return -982;
                if (is(type, "adtl")) {
                    std::vector<unsigned char> v;
                    if (!readBody(v))
                        return -982;
                    parseAdtl(rd, v, labels);
                    L.cueOrLabelsBehindData |= L.dataOffset >= 0;
                    L.cueBeforeData |= L.dataOffset < 0;
                } else if (L.dataOffset >= 0) {
                    RawChunk c;
                    std::memcpy(c.id, h, 4);
                    c.offset = int64_t(body);
                    c.size = size32;
                    L.trailing.push_back(c);
                }
            } else if (is(h, "bext") && size >= kDateOffset + 18) {
                unsigned char t[18];
                if (!readAt(fd, int64_t(body) + kDateOffset, t, 18))
                    return -982;
                L.meta.originationDate = fixedText(t, 10);
                L.meta.originationTime = fixedText(t + 10, 8);
                if (L.dataOffset < 0) {
                    L.bextOffset = int64_t(body);
                    L.bextSize = size32;
                } else {
                    L.bextBehindData = true;
                }
            } else if (L.dataOffset >= 0) {
                RawChunk c;
                std::memcpy(c.id, h, 4);
                c.offset = int64_t(body);
                c.size = size32;
                L.trailing.push_back(c);
            }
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

    // Markers in cue order; a label belongs to the cue point with its id (the last label
    // of an id counts, as a later chunk overrides an earlier one).
    L.meta.markers.reserve(cues.size());
    for (const auto &cue : cues) {
        Marker m;
        m.position = cue.second;
        const auto it = labels.find(cue.first);
        if (it != labels.end())
            m.name = it->second;
        L.meta.markers.push_back(std::move(m));
    }
    std::stable_sort(L.meta.markers.begin(), L.meta.markers.end(),
                     [](const Marker &a, const Marker &b) { return a.position < b.position; });
    return 0;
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
