// libFuzzer target for ".alg" placeholders, whose description comes from project files:
// each line of the input is "name=value" for setParam. Whatever is accepted must leave a
// placeholder that reads as silence of its length and channel count.

#include "FuzzSupport.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    ensureApplication();
    AlgFile alg(scratchFile(QStringLiteral("p.wav.alg")).toUtf8().constData());
    if (alg._openExisting(true) != 0)
        std::abort();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray name = eq < 0 ? line : line.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
        (void)alg.setParam(name.constData(), eq < 0 ? nullptr : value.constData());
        char buf[64];
        (void)alg.getParam(name.constData(), buf, int(sizeof buf));
        if (alg.Channels() < 1 || alg.Channels() > 32 || alg.Length() < 0 || alg.SampleRate() <= 0) {
            std::fprintf(stderr, "placeholder left with %d channels, %d frames at %d Hz\n", alg.Channels(),
                         int(alg.Length()), alg.SampleRate());
            std::abort();
        }
    }
    const int channels = alg.Channels();
    const LocatorDiff n = std::min<LocatorDiff>(alg.Length(), 4096);
    std::vector<std::vector<float>> out(size_t(channels), std::vector<float>(size_t(n) + 1, 1.0f));
    std::vector<float *> ptrs;
    for (auto &c : out)
        ptrs.push_back(c.data());
    if (alg.read(0, n, ptrs.data(), 0) != n)
        std::abort();
    for (const auto &c : out) {
        if (std::any_of(c.begin(), c.end() - 1, [](float v) { return v != 0.0f; }) || c.back() != 1.0f)
            std::abort();
    }
    // Writes grow it, never past what a position can reach.
    if (alg.write(alg.Length(), 100, ptrs.data(), 0) != 100 || alg.Length() < 0)
        std::abort();
    alg._close();
    return 0;
}
