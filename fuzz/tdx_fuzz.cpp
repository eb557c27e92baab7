// libFuzzer target for "tdxfile" (headerless 16-bit little-endian PCM, ".tds" stereo,
// ".tdm" mono). Input: an optional "samplerate" text up to the first newline within the
// first 16 bytes, then the file's bytes; the lowest bit of the size picks the extension.
// Every frame must read back as its two bytes say.

#include "FormatHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    const AudioFormat &format = pluginFormat("tdxfile.so", "TDX Audio");
    const char *begin = reinterpret_cast<const char *>(data);
    const void *nl = std::memchr(begin, '\n', std::min<size_t>(size, 16));
    QByteArray rate;
    size_t skip = 0;
    if (nl) {
        rate = QByteArray(begin, qsizetype(static_cast<const char *>(nl) - begin));
        skip = size_t(rate.size()) + 1;
    }
    const bool stereo = size % 2 == 0;
    const QString path = scratchFile(stereo ? QStringLiteral("input.tds") : QStringLiteral("input.tdm"));
    require(writeBytes(path, data + skip, size - skip), "input file");
    std::unique_ptr<AudioFile> f(format.create(path.toUtf8().constData()));
    if (!f)
        return 0;
    if (!rate.isEmpty())
        (void)f->setParam("samplerate", rate.constData());
    if (f->_openExisting(true) != 0)
        return 0;
    const int channels = stereo ? 2 : 1;
    if (f->Channels() != channels)
        std::abort();
    const Frames frames = readTwoWays(*f);
    const uint8_t *raw = data + skip;
    const size_t frameBytes = size_t(channels) * 2;
    if (!frames.empty() && frames[0].size() != std::min<size_t>((size - skip) / frameBytes, size_t(kMaxFramesRead)))
        std::abort();
    for (size_t c = 0; c < frames.size(); ++c)
        for (size_t i = 0; i < frames[c].size(); ++i) {
            const uint8_t *p = raw + i * frameBytes + c * 2;
            const int16_t v = int16_t(uint16_t(p[0] | (p[1] << 8)));
            if (frames[c][i] != float(v) / 32768.0f) {
                std::fprintf(stderr, "channel %zu frame %zu: %g, the file says %d\n", c, i, frames[c][i], v);
                std::abort();
            }
        }
    f->_close();
    return 0;
}
