#pragma once
// Format plug-ins as the program loads them (by absolute path from the program directory),
// and reading a whole file two ways: one call, and blocks of an awkward size. Both must
// agree sample for sample, and no read may deliver more than asked.

#include "FuzzSupport.h"

#include "file/AudioFile.h"
#include "file/FormatLibrary.h"

#include <QLibrary>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzzsupport {

inline const AudioFormat &pluginFormat(const char *library, const char *formatName)
{
    static std::vector<std::unique_ptr<QLibrary>> libraries;
    static std::vector<std::unique_ptr<AudioFormat>> formats;
    for (const auto &f : formats)
        if (f->sameName(formatName))
            return *f;
    ensureApplication();
    std::unique_ptr<QLibrary> lib;
    GetAudioFormatFunc entry = nullptr;
    require(loadFormatPlugin(programDir() + QLatin1Char('/') + QLatin1String(library), lib, entry) == 0, library);
    libraries.push_back(std::move(lib));
    collectAudioFormats(entry, formats);
    for (const auto &f : formats)
        if (f->sameName(formatName))
            return *f;
    require(false, formatName);
    std::abort();
}

// At most this many frames are read: a header may claim hours the input does not hold.
constexpr LocatorDiff kMaxFramesRead = 1 << 18;

using Frames = std::vector<std::vector<float>>;

// The same samples bit for bit: NaN samples of a float file never equal themselves.
inline bool sameBits(const Frames &a, const Frames &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() ||
            (!a[c].empty() && std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0))
            return false;
    return true;
}

// Every frame (up to kMaxFramesRead) of an open file; aborts when the two ways disagree.
inline Frames readTwoWays(AudioFile &f)
{
    const int channels = f.Channels();
    if (channels <= 0 || channels > 64)
        return {};
    const LocatorDiff want = std::clamp<LocatorDiff>(f.Length(), 0, kMaxFramesRead);
    Frames whole(size_t(channels), std::vector<float>(size_t(want) + 1, 7.0f));
    std::vector<float *> ptrs;
    for (auto &c : whole)
        ptrs.push_back(c.data());
    const int got = want > 0 ? f.read(0, want, ptrs.data(), 0) : 0;
    if (got > want) {
        std::fprintf(stderr, "read delivered %d of %lld frames\n", got, static_cast<long long>(want));
        std::abort();
    }
    for (auto &c : whole) {
        // The guard value behind the asked range stays untouched.
        if (c[size_t(want)] != 7.0f)
            std::abort();
        c.resize(size_t(std::max(got, 0)));
    }
    Frames blocks(size_t(channels), std::vector<float>(whole[0].size()));
    const LocatorDiff kBlock = 333;
    for (LocatorDiff pos = 0; pos < LocatorDiff(whole[0].size()); pos += kBlock) {
        const LocatorDiff n = std::min<LocatorDiff>(kBlock, LocatorDiff(whole[0].size()) - pos);
        std::vector<float *> p;
        for (auto &c : blocks)
            p.push_back(c.data());
        const int r = f.read(LocatorPos(pos), n, p.data(), int32_t(pos));
        if (r != n) {
            std::fprintf(stderr, "block read at %lld gave %d of %lld\n", static_cast<long long>(pos), r,
                         static_cast<long long>(n));
            std::abort();
        }
    }
    for (size_t c = 0; c < whole.size(); ++c)
        for (size_t i = 0; i < whole[c].size(); ++i)
            if (!(whole[c][i] == blocks[c][i] || (std::isnan(whole[c][i]) && std::isnan(blocks[c][i])))) {
                std::fprintf(stderr, "channel %zu frame %zu: %g in one read, %g in blocks\n", c, i, whole[c][i],
                             blocks[c][i]);
                std::abort();
            }
    return whole;
}

inline QByteArray param(AudioFile &f, const QByteArray &name)
{
    char buf[512];
    const int rc = f.getParam(name.constData(), buf, int(sizeof buf));
    if (rc != 0)
        return "rc=" + QByteArray::number(rc);
    if (std::memchr(buf, 0, sizeof buf) == nullptr)
        std::abort(); // a text handed back without its end
    return QByteArray(buf);
}

} // namespace fuzzsupport
