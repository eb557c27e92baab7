// libFuzzer target for display-data (".rdd") files, which lie beside audio files from
// anywhere and are read as they are when their header fits. Input: channels (1 + byte 0
// % 8) and length (bytes 1-3, little-endian) of the audio the file stands for, then the
// file. Every level is read over the whole length and over a few odd ranges; a read may
// write only the values it promises.

#include "FuzzSupport.h"

#include "file/DisplayFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    ensureApplication();
    if (size < 4)
        return 0;
    const int channels = 1 + data[0] % 8;
    const int length = data[1] | (data[2] << 8) | (data[3] << 16);
    const QString rdd = scratchFile(QStringLiteral("input.rdd"));
    require(writeBytes(rdd, data + 4, size - 4), "input file");
    AlgFile audio(scratchFile(QStringLiteral("missing.wav.alg")).toUtf8().constData());
    const QByteArray format = "Len:" + QByteArray::number(length) + ", Freq:48000, Ch:" +
                              QByteArray::number(channels) + ", SF:1, BO:0";
    require(audio.setParam("format", format.constData()) == 0, "placeholder format");

    DisplayFile df;
    if (df.open(&audio, nullptr, rdd, 0, false) != 0)
        return 0;
    struct Range {
        int32_t first, count;
    };
    const Range ranges[] = {{0, length}, {length / 3, length / 2 + 1}, {length - 1, 1}, {63, 130}};
    for (int level = 1; level <= 7; ++level) {
        int64_t g = 2;
        for (int l = 0; l < level; ++l)
            g *= 32;
        for (const Range &r : ranges) {
            if (r.first < 0 || r.count <= 0)
                continue;
            // Exactly the pairs that cover the range, plus one value either side as a guard.
            const int64_t first = r.first, end = int64_t(r.first) + r.count;
            const int64_t values = 2 * ((end + g - 1) / g - first / g);
            std::vector<std::vector<int16_t>> out(size_t(channels), std::vector<int16_t>(size_t(values) + 2, 0x5a5a));
            std::vector<int16_t *> ptrs;
            for (auto &c : out)
                ptrs.push_back(c.data());
            const int got = df.read(level, r.first, r.count, ptrs.data(), 1);
            if (got < 0)
                continue;
            for (const auto &c : out)
                if (c.front() != 0x5a5a || c.back() != 0x5a5a) {
                    std::fprintf(stderr, "level %d, %d+%d: a value written outside the range\n", level, r.first,
                                 r.count);
                    std::abort();
                }
        }
    }
    df.close();
    return 0;
}
