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

uint16_t le16(const unsigned char *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t le64(const unsigned char *p)
{
    return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
}
void put32(std::vector<unsigned char> &v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
void putId(std::vector<unsigned char> &v, const char *id)
{
    v.insert(v.end(), id, id + 4);
}
std::vector<unsigned char> bytes32(uint32_t x)
{
    std::vector<unsigned char> v;
    put32(v, x);
    return v;
}
std::vector<unsigned char> bytes64(uint64_t x)
{
    std::vector<unsigned char> v;
    put32(v, uint32_t(x));
    put32(v, uint32_t(x >> 32));
    return v;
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

std::string fixedText(const unsigned char *p, std::size_t n)
{
    std::size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char *>(p), len);
}

void parseCue(const std::vector<unsigned char> &body, std::vector<std::pair<uint32_t, uint32_t>> &cues)
{
    if (body.size() < 4)
        return;
    const uint32_t n = le32(body.data());
    for (uint32_t i = 0; i < n && 4 + (std::size_t(i) + 1) * 24 <= body.size(); ++i) {
        const unsigned char *c = body.data() + 4 + std::size_t(i) * 24;
        cues.emplace_back(le32(c), le32(c + 20)); // id, sample offset
    }
}

void parseAdtl(const std::vector<unsigned char> &body, std::vector<std::pair<uint32_t, std::string>> &labels)
{
    std::size_t pos = 4; // behind "adtl"
    while (pos + 8 <= body.size()) {
        const unsigned char *h = body.data() + pos;
        const uint32_t size = le32(h + 4);
        const std::size_t start = pos + 8;
        if (start + size > body.size())
            break;
        if (std::memcmp(h, "labl", 4) == 0 && size >= 4)
            labels.emplace_back(le32(body.data() + start), fixedText(body.data() + start + 4, size - 4));
        pos = start + size + (size & 1);
    }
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
    if (std::memcmp(head + 8, "WAVE", 4) != 0)
        return -996;
    if (std::memcmp(head, "RIFF", 4) == 0)
        L.riff = true;
    else if (std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0)
        L.rf64 = true;
    else
        return -996;

    unsigned char davd[4];
    L.packedProject = L.fileSize >= 48 && readAt(fd, 44, davd, 4) && std::memcmp(davd, "DAVD", 4) == 0;

    uint64_t ds64DataSize = 0;
    int64_t ds64DataSizePos = -1;
    std::vector<std::pair<uint32_t, uint32_t>> cues;
    std::vector<std::pair<uint32_t, std::string>> labels;
    int64_t dataSizePos = -1;

    int64_t pos = 12;
    while (pos + 8 <= L.fileSize) {
        unsigned char h[8];
        if (!readAt(fd, pos, h, 8))
            return -982;
        const uint32_t size32 = le32(h + 4);
        const int64_t body = pos + 8;
        const bool isData = std::memcmp(h, "data", 4) == 0;
        if (isData) {
            L.dataOffset = body;
            dataSizePos = pos + 4;
            L.dataSizeField = (L.rf64 && size32 == 0xFFFFFFFFu) ? int64_t(ds64DataSize) : int64_t(size32);
            if (L.rf64 && size32 == 0xFFFFFFFFu)
                dataSizePos = -1;
            if (L.packedProject)
                break; // what follows is the packed project, not chunks
            const int64_t present = L.fileSize - body;
            int64_t size = L.dataSizeField;
            // A crashed recorder leaves 0 (or a size it never reached): take what is there.
            if (size == 0 || size > present)
                size = present;
            L.dataSize = size;
            L.dataEnd = body + size + (size & 1);
            pos = L.dataEnd;
            continue;
        }
        int64_t size = size32;
        if (body + size > L.fileSize) {
            if (L.dataOffset < 0 && (std::memcmp(h, "fmt ", 4) == 0 || std::memcmp(h, "ds64", 4) == 0))
                return -982; // header cut off before the audio
            break;           // a damaged trailing chunk ends the walk
        }
        auto readBody = [&](std::vector<unsigned char> &v) {
            v.resize(std::size_t(size));
            return size == 0 || readAt(fd, body, v.data(), v.size());
        };
        if (std::memcmp(h, "fmt ", 4) == 0 && size >= 16) {
            unsigned char f[16];
            if (!readAt(fd, body, f, 16))
                return -982;
            L.haveFmt = true;
            L.formatTag = le16(f);
            L.channels = le16(f + 2);
            L.sampleRate = le32(f + 4);
            L.blockAlign = le16(f + 12);
            L.bitsPerSample = le16(f + 14);
        } else if (std::memcmp(h, "ds64", 4) == 0 && size >= 24) {
            unsigned char d[24];
            if (!readAt(fd, body, d, 24))
                return -982;
            ds64DataSize = le64(d + 8);
            ds64DataSizePos = body + 8;
        } else if (std::memcmp(h, "cue ", 4) == 0) {
            std::vector<unsigned char> v;
            if (!readBody(v))
                return -982;
            parseCue(v, cues);
            L.cueOrLabelsBehindData |= L.dataOffset >= 0;
        } else if (std::memcmp(h, "LIST", 4) == 0 && size >= 4) {
            std::vector<unsigned char> v;
            if (!readBody(v))
                return -982;
            if (std::memcmp(v.data(), "adtl", 4) == 0) {
                parseAdtl(v, labels);
                L.cueOrLabelsBehindData |= L.dataOffset >= 0;
            } else if (L.dataOffset >= 0) {
                RawChunk c;
                std::memcpy(c.id, h, 4);
                c.body = std::move(v);
                L.trailing.push_back(std::move(c));
            }
        } else if (std::memcmp(h, "bext", 4) == 0 && size >= kDateOffset + 18) {
            unsigned char t[18];
            if (!readAt(fd, body + kDateOffset, t, 18))
                return -982;
            L.meta.originationDate = fixedText(t, 10);
            L.meta.originationTime = fixedText(t + 10, 8);
            if (L.dataOffset < 0) {
                L.bextOffset = body;
                L.bextSize = uint32_t(size);
            } else {
                L.bextBehindData = true;
            }
        } else if (L.dataOffset >= 0) {
            RawChunk c;
            std::memcpy(c.id, h, 4);
            std::vector<unsigned char> v;
            if (!readBody(v))
                return -982;
            c.body = std::move(v);
            L.trailing.push_back(std::move(c));
        }
        pos = body + size + (size & 1);
    }

    if (L.dataOffset < 0 || !L.haveFmt)
        return -982;
    if (L.packedProject) {
        L.dataSize = 0;
        L.dataEnd = L.dataOffset;
        return 0;
    }
    if (L.blockAlign > 0)
        L.dataSize -= L.dataSize % L.blockAlign;
    L.repaired = L.dataSize != L.dataSizeField;
    if (L.repaired) {
        if (L.riff) {
            L.patches.push_back({4, bytes32(uint32_t(std::min<int64_t>(L.fileSize - 8, 0xFFFFFFFFll)))});
            L.patches.push_back({dataSizePos, bytes32(uint32_t(L.dataSize))});
        } else if (ds64DataSizePos >= 0) {
            L.patches.push_back({ds64DataSizePos - 8, bytes64(uint64_t(L.fileSize - 8))});
            L.patches.push_back({ds64DataSizePos, bytes64(uint64_t(L.dataSize))});
        } else if (dataSizePos >= 0) {
            L.patches.push_back({dataSizePos, bytes32(uint32_t(L.dataSize))});
        }
    }

    // Markers in cue order; a label belongs to the cue point with its id.
    for (const auto &cue : cues) {
        Marker m;
        m.position = cue.second;
        for (const auto &l : labels)
            if (l.first == cue.first)
                m.name = l.second;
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
