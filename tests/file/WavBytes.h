#pragma once
// WAV files made byte by byte for tests: the chunk layouts other programs write (header
// variants, chunks before and behind the audio, RF64, big-endian RIFX) and broken ones.

#include <QByteArray>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wavbytes {

inline void put16(QByteArray &b, uint32_t v, bool big = false)
{
    for (int i = 0; i < 2; ++i)
        b.append(char((v >> (8 * (big ? 1 - i : i))) & 0xff));
}
inline void put32(QByteArray &b, uint32_t v, bool big = false)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * (big ? 3 - i : i))) & 0xff));
}
inline void put64(QByteArray &b, uint64_t v)
{
    put32(b, uint32_t(v));
    put32(b, uint32_t(v >> 32));
}

// A chunk with its pad byte when the body is odd; size overrides the size field.
inline QByteArray chunk(const char *id, const QByteArray &body, int64_t size = -1, bool pad = true, bool big = false)
{
    QByteArray b(id, 4);
    put32(b, uint32_t(size >= 0 ? uint64_t(size) : uint64_t(body.size())), big);
    b.append(body);
    if (pad && (body.size() & 1))
        b.append('\0');
    return b;
}

inline QByteArray riff(const QByteArray &chunks, const char *id = "RIFF", bool big = false)
{
    QByteArray b(id, 4);
    put32(b, uint32_t(4 + chunks.size()), big);
    b.append("WAVE");
    b.append(chunks);
    return b;
}

// fmt body of size 14 (no bits), 16, 18 (cbSize 0) or 40 (extensible, subTag the sub-format).
inline QByteArray fmt(int tag, int channels, int rate, int bits, int size = 16, int subTag = 1, bool big = false)
{
    const int block = channels * ((bits + 7) / 8);
    QByteArray b;
    put16(b, uint32_t(tag), big);
    put16(b, uint32_t(channels), big);
    put32(b, uint32_t(rate), big);
    put32(b, uint32_t(rate * block), big);
    put16(b, uint32_t(block), big);
    if (size == 14)
        return b;
    put16(b, uint32_t(bits), big);
    if (size >= 18)
        put16(b, uint32_t(size - 18), big);
    if (size >= 40) {
        put16(b, uint32_t(bits), big);                     // valid bits
        put32(b, channels == 6 ? 0x3F : channels == 2 ? 3 : 4, big); // channel mask
        put16(b, uint32_t(subTag), big);
        b.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    while (b.size() < size)
        b.append('\0');
    return b;
}

// 16-bit samples: frame i, channel c holds i * (c + 1) - 1000 (so negative ones too).
inline QByteArray samples16(int frames, int channels, bool big = false)
{
    QByteArray b;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            put16(b, uint32_t(uint16_t(int16_t(i * (c + 1) - 1000))), big);
    return b;
}

inline QByteArray cue(const std::vector<std::pair<uint32_t, uint32_t>> &idAndPos, bool big = false)
{
    QByteArray b;
    put32(b, uint32_t(idAndPos.size()), big);
    for (const auto &[id, pos] : idAndPos) {
        put32(b, id, big);
        put32(b, pos, big);
        b.append("data");
        put32(b, 0, big);
        put32(b, 0, big);
        put32(b, pos, big);
    }
    return chunk("cue ", b, -1, true, big);
}

inline QByteArray labels(const std::vector<std::pair<uint32_t, std::string>> &idAndName, bool big = false)
{
    QByteArray b("adtl");
    for (const auto &[id, name] : idAndName) {
        QByteArray body;
        put32(body, id, big);
        body.append(name.data(), int(name.size()));
        body.append('\0');
        b.append(chunk("labl", body, -1, true, big));
    }
    return chunk("LIST", b, -1, true, big);
}

inline QByteArray info(const char *title)
{
    QByteArray b("INFO");
    b.append(chunk("INAM", QByteArray(title) + '\0'));
    return chunk("LIST", b);
}

inline QByteArray bext(const char *date, const char *time)
{
    QByteArray b(602, '\0');
    b.replace(0, 11, "Description");
    b.replace(320, 10, date);
    b.replace(330, 8, time);
    b[346] = 1;
    return chunk("bext", b);
}

// RF64 with ds64 (data size dataSize64) and the 32-bit sizes at 0xFFFFFFFF; junk adds a JUNK
// chunk before fmt as EBU writers leave it.
inline QByteArray rf64(const QByteArray &fmtBody, const QByteArray &data, uint64_t dataSize64, bool junk = false,
                       const QByteArray &behind = QByteArray())
{
    QByteArray chunks;
    QByteArray ds;
    put64(ds, 0); // riff size, set below
    put64(ds, dataSize64);
    put64(ds, 0); // sample count
    put32(ds, 0); // table length
    chunks.append(chunk("ds64", ds));
    if (junk)
        chunks.append(chunk("JUNK", QByteArray(52, '\0')));
    chunks.append(chunk("fmt ", fmtBody));
    chunks.append(chunk("data", data, 0xFFFFFFFFll));
    chunks.append(behind);
    QByteArray b = riff(chunks, "RF64");
    b.replace(4, 4, QByteArray("\xff\xff\xff\xff", 4));
    QByteArray size;
    put64(size, uint64_t(b.size() - 8));
    b.replace(20, 8, size);
    return b;
}

} // namespace wavbytes
