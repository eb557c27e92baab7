/*
 * Binds a stretch of an audio file to a region and turns windows of it into audio frames or
 * min/max display pairs. Both reads share one scheme: take gain, pitch and reverse once, mirror
 * the window if reversed, then either copy straight at pitch 1 or resample, and apply gain last.
 * File changes all pass through _setAudioFile, which swaps reader, file and bounds together. The
 * file is a counted use from the factory, so each successful open has to end in exactly one
 * release.
 */
#include "doc/clip/ClipRegion.h"

#include "basic/Globals.h"
#include "doc/clip/ShortSampleBuffer.h"
#include "doc/clip/SincTable.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/DisplayFile.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

AudioFactory *factory()
{
    return Globals::AudioFab();
}

void release(AudioFile *file)
{
    // The factory is asked for again at release time; when it is already gone, the use is simply
    // not given back.
    if (file && factory())
        factory()->release(file);
}

void scale(SampleBuffer &dst, int32_t channels, int32_t offset, int32_t count, float gain)
{
    for (int32_t ch = 0; ch < channels; ++ch) {
        float *p = dst.channel(ch) + offset;
        for (int32_t i = 0; i < count; ++i)
            p[i] *= gain;
    }
}

void silence(SampleBuffer &dst, int32_t channels, int32_t offset, int32_t count)
{
    if (count <= 0)
        return;
    for (int32_t ch = 0; ch < channels; ++ch)
        std::fill_n(dst.channel(ch) + offset, count, 0.0f);
}

} // namespace

ClipRegion::~ClipRegion()
{
    // The reader works on the file, so it has to go before the file's use is given back.
    _reader.reset();
    release(std::exchange(_file, nullptr));
}

QString ClipRegion::Filename() const
{
    return _file ? QString::fromUtf8(_file->Filename()) : QString();
}

std::unique_ptr<ClipRegion> ClipRegion::copy() const
{
    auto r = std::make_unique<ClipRegion>();
    // A region without a file still copies: it gets the values below and stays without a file.
    if (_file && r->_setFilename(Filename(), _first, _length) != 0)
        return nullptr;
    r->_locator = _locator;
    r->_setPitch(Pitch());
    r->_setGain(Gain());
    r->_setXFade(_xfade);
    r->_setReverse(Reverse());
    return r;
}

float ClipRegion::safePitch(float pitch)
{
    // NaN needs its own test, because std::clamp compares false both ways and would hand it back.
    // Infinities do clamp, to 0.5 or 2.
    if (std::isnan(pitch))
        return 1.0f;
    return std::clamp(pitch, 0.5f, 2.0f);
}

bool ClipRegion::fits(AudioFile *file, int64_t first, int64_t length)
{
    // The 64-bit parameters keep first + length from overflowing. A stretch ending exactly at the
    // file's length fits.
    return first >= 0 && length >= 0 && first + length <= file->Length();
}

void ClipRegion::growPlaceholder(AudioFile *file, int64_t end) const
{
    if (!usePlaceholders.load(std::memory_order_relaxed))
        return;
    // Only an AlgFile grows, and it never shrinks here. An end beyond INT32_MAX is left to the
    // bounds check, which then refuses it.
    if (auto *alg = dynamic_cast<AlgFile *>(file); alg && end > alg->Length() && end <= INT32_MAX)
        alg->growLength(LocatorDiff(end));
}

int ClipRegion::_setFilename(const QString &filename, int32_t first, int32_t length)
{
    AudioFactory *fab = factory();
    // Errors are negative codes: -982 no factory or file, -964 null file, -988 out of bounds, -998
    // no reader.
    if (!fab)
        return -982;
    AudioFile *file = fab->openEx(filename, true, true);
    if (!file && usePlaceholders.load(std::memory_order_relaxed))
        file = fab->openEx(filename + QStringLiteral(".alg"), true, true);
    if (!file)
        return -982;
    if (length >= 0)
        growPlaceholder(file, int64_t(first) + length);
    const int rc = _setAudioFile(file, first, length);
    // On success the region owns the use that openEx gave; on failure it is still ours and has to
    // be returned here.
    if (rc != 0)
        fab->release(file);
    return rc;
}

int ClipRegion::_setAudioFile(AudioFile *file, int32_t first, int32_t length)
{
    if (!file)
        return -964;
    // With length -1 and first 200 in a file of 1000 frames, len is 800. With first 1200 it is
    // -200, which the bounds check refuses.
    const int64_t len = length == -1 ? int64_t(file->Length()) - first : int64_t(length);
    if (length != -1)
        growPlaceholder(file, int64_t(first) + len);
    if (!fits(file, first, len))
        return -988;
    // The last step that can fail comes before any member changes, so a failed call leaves the
    // region on its old file.
    std::unique_ptr<AudioFileReader> reader(file->createReader());
    if (!reader)
        return -998;
    // The caller's use of file is ours now, also when it is the file we had: the old use goes.
    _reader = std::move(reader);
    // The old reader was destroyed by the assignment above, so nothing of ours still reads the old
    // file.
    release(_file);
    _file = file;
    _first = first;
    _length = int32_t(len);
    return 0;
}

int ClipRegion::_setFirstSample(int32_t first)
{
    if (!_file)
        return -964;
    // Growth comes before the check, otherwise a placeholder would refuse the very stretch it is
    // meant to cover. On failure the old start stays.
    growPlaceholder(_file, int64_t(first) + _length);
    if (!fits(_file, first, _length))
        return -988;
    _first = first;
    return 0;
}

int ClipRegion::_setLength(int32_t length)
{
    if (!_file)
        return -964;
    growPlaceholder(_file, int64_t(_first) + length);
    if (!fits(_file, _first, length))
        return -988;
    _length = length;
    return 0;
}

int ClipRegion::_setGain(float gain)
{
    _gain.store(gain, std::memory_order_relaxed);
    return 0;
}

int ClipRegion::_setPitch(float pitch)
{
    _pitch.store(pitch, std::memory_order_relaxed);
    return 0;
}

int ClipRegion::_setReverse(bool reverse)
{
    _reverse.store(reverse, std::memory_order_relaxed);
    return 0;
}

// Returns the frames accounted for, or 0 when the request cannot be met. At pitch 1 a short file
// read shortens the result; a pitched read reports the full count and pads with silence.
int ClipRegion::readSamples(int32_t pos, int32_t count, SampleBuffer &dst, int32_t offset, SampleBuffer *scratch)
{
    AudioFile *file = _file;
    AudioFileReader *reader = _reader.get();
    if (!file || !reader || count <= 0)
        return 0;
    const int32_t channels = file->Channels();
    if (offset < 0 || int64_t(offset) + count > dst.Length() || dst.Channels() < channels || channels <= 0)
        return 0;
    // Each shared value once: an edit from another thread lands between reads, never inside one.
    const float gain = Gain();
    const float pitch = safePitch(Pitch());
    const bool reverse = Reverse();
    const int64_t fileLen = file->Length();

    // Reversed, the window is mirrored inside the region. With first 100, length 1000, pos 100 and
    // count 50, p becomes 1050: the first 50 frames played are the region's last 50, [1050, 1100).
    int64_t p = pos;
    if (reverse)
        p = int64_t(_length) + 2 * int64_t(_first) - pos - count;

    int64_t delivered = 0;
    int64_t silent = 0;
    if (pitch == 1.0f) {
        // Frames of the window outside the file are silence and count as delivered.
        const int64_t lead = std::clamp<int64_t>(-p, 0, count);
        const int64_t tail = std::clamp<int64_t>(p + count - std::max<int64_t>(fileLen, p + lead), 0, count - lead);
        const int64_t inner = count - lead - tail;
        silence(dst, channels, offset, int32_t(lead));
        int got = 0;
        if (inner > 0) {
            got = reader->read(LocatorPos(p + lead), LocatorDiff(inner), dst.data(), int32_t(offset + lead));
            got = std::clamp<int>(got, 0, int(inner));
        }
        // Clears the tail and also whatever the reader failed to deliver, so no old content of dst
        // is left in the window.
        silence(dst, channels, int32_t(offset + lead + got), int32_t(count - lead - got));
        // The whole window is flipped, silence included, so frames from before the file end up
        // last in play order.
        if (reverse)
            for (int32_t ch = 0; ch < channels; ++ch)
                std::reverse(dst.channel(ch) + offset, dst.channel(ch) + offset + count);
        delivered = got;
        // Only the mirrored window can reach outside the file; an ordinary read that ends
        // early shows it in its count.
        silent = reverse ? lead + tail : 0;
    } else {
        // Pitch scales the distance from the region's first sample: first 100, p 300 and pitch 1.5
        // give source position 400. The source starts three frames earlier because tap 3 of the
        // filter sits on the current frame.
        const double g = double(_first) + double(p - _first) * pitch;
        const double gf = std::floor(g);
        const int64_t start = int64_t(gf) - 3;
        // Room for the frames stepped over plus the eight taps and rounding. For count 64 at pitch
        // 1.5 that is 105, while the highest index touched is 102.
        const int32_t need = int32_t(count * double(pitch) + 9);
        SampleBuffer local;
        SampleBuffer &buf = scratch ? *scratch : local;
        if (buf.Channels() < channels)
            buf.setChannelCount(channels);
        if (buf.Length() < need)
            buf.setLength(need);
        if (buf.Channels() < channels || buf.Length() < need)
            return 0; // out of memory: nothing delivered rather than a read past the buffer
        // A reused scratch still holds the previous read. Clearing it makes everything outside the
        // file, or not delivered, count as silence in the filter.
        silence(buf, channels, 0, need);
        const int64_t from = std::max<int64_t>(start, 0);
        const int64_t to = std::min<int64_t>(start + need, fileLen);
        if (to > from) {
            // Source frames keep their place relative to start: when start is -2, file frame 0
            // lands at index 2.
            const int got = reader->read(LocatorPos(from), LocatorDiff(to - from), buf.data(), int32_t(from - start));
            (void)got; // what was not delivered stays silent
        }
        const SincTable &table = sincTable();
        const uint32_t pitchInt = uint32_t(pitch);
        // The step is kept as whole frames plus a 32-bit fraction, so long reads add no
        // floating-point error. Pitch 1.5 gives 1 and 2147483648.
        const uint32_t pitchFrac = uint32_t((double(pitch) - pitchInt) * 4294967296.0);
        for (int32_t ch = 0; ch < channels; ++ch) {
            const float *src = buf.channel(ch);
            float *out = dst.channel(ch);
            int64_t n = 0;
            // Each channel restarts from the same position, which keeps the channels aligned.
            uint32_t frac = uint32_t((g - gf) * 4294967296.0);
            for (int32_t k = 0; k < count; ++k) {
                // The top five bits choose one of 32 phases, the lower 27 blend it with the next.
                // Halfway between two frames, a is 16 and u is 0.
                const uint32_t a = frac >> 27;
                const float u = float(frac & ((1u << 27) - 1)) * (1.0f / 134217728.0f);
                const SincRow &h0 = table[a];
                const SincRow &h1 = table[a + 1];
                float y0 = 0, y1 = 0;
                for (int t = 0; t < 8; ++t) {
                    y0 += h0[std::size_t(t)] * src[n + t];
                    y1 += h1[std::size_t(t)] * src[n + t];
                }
                // The source is always walked forward; reversed playback only fills dst from its
                // far end.
                out[reverse ? offset + count - 1 - k : offset + k] = y0 + (y1 - y0) * u;
                const uint64_t next = uint64_t(frac) + pitchFrac;
                // The carry out of the fraction moves one more frame: at pitch 1.5, starting from
                // fraction 0.5, n advances by 2 and the fraction returns to 0.
                n += pitchInt + int64_t(next >> 32);
                frac = uint32_t(next);
            }
        }
        delivered = count;
    }
    if (delivered > 0 && gain != 1.0f)
        scale(dst, channels, offset, count, gain);
    return int(delivered + silent);
}

// Follows the same window rules as readSamples but counts in display values. A request that does
// not fit in values is refused whole, before anything is written.
int ClipRegion::readDisplayData(int level, int32_t pos, int32_t count, ShortSampleBuffer &values, int32_t offset)
{
    AudioFile *file = _file;
    AudioFactory *fab = factory();
    if (!file || !fab || count <= 0 || level < 0 || level > 5 || offset < 0)
        return 0;
    const int32_t channels = file->Channels();
    if (values.Channels() < channels)
        return 0;
    DisplayFile *df = fab->displayFile(file);
    if (!df)
        return 0;
    const float gain = Gain();
    const float pitch = safePitch(Pitch());
    const bool reverse = Reverse();
    const int64_t fileLen = file->Length();
    // One value stands for 32^level frames and a pair for twice that: at level 2, 1024 and 2048
    // frames.
    const int64_t E = int64_t(1) << (5 * level);
    const int64_t pairWidth = 2 * E;

    int64_t p = pos;
    if (reverse)
        p = int64_t(_length) + 2 * int64_t(_first) - pos - count;

    int written = 0;
    if (pitch == 1.0f) {
        const int64_t lead = std::clamp<int64_t>(-p, 0, count);
        const int64_t tail = std::clamp<int64_t>(p + count - std::max<int64_t>(fileLen, p + lead), 0, count - lead);
        const int64_t inner = count - lead - tail;
        // Two zero values (a silent pair) for each started pair outside the file, so the
        // file's pairs beside them keep their minimum on an even index.
        const int32_t leadZeros = int32_t(2 * ((lead + pairWidth - 1) / pairWidth));
        const int32_t tailZeros = int32_t(2 * ((tail + pairWidth - 1) / pairWidth));
        // At most two values per started pair plus the pair the window starts inside.
        const int64_t maxInner = inner > 0 ? 2 * ((inner + pairWidth - 1) / pairWidth + 1) : 0;
        if (offset + leadZeros + tailZeros + maxInner > values.Capacity())
            return 0;
        // In play order: what lies before the window's inner part comes first; reversed,
        // the stretch beyond the file's end does.
        const int32_t firstZeros = reverse ? tailZeros : leadZeros;
        const int32_t lastZeros = reverse ? leadZeros : tailZeros;
        values.fill(offset, firstZeros);
        int got = 0;
        if (inner > 0) {
            got = df->read(level, int32_t(p + lead), int32_t(inner), values.data(), offset + firstZeros);
            got = std::clamp<int>(got, 0, int(maxInner));
        }
        if (reverse) {
            // Pairs are swapped as units, so the minimum stays first in each pair while their
            // order turns round.
            const int pairs = got / 2;
            for (int32_t ch = 0; ch < channels; ++ch) {
                int16_t *v = values.channel(ch) + offset + firstZeros;
                for (int i = 0, j = pairs - 1; i < j; ++i, --j) {
                    std::swap(v[2 * i], v[2 * j]);
                    std::swap(v[2 * i + 1], v[2 * j + 1]);
                }
            }
        }
        // The closing zeros follow directly on what was read, so a short read shortens the result
        // instead of leaving a gap of old values.
        values.fill(offset + firstZeros + got, lastZeros);
        written = firstZeros + got + lastZeros;
    } else {
        const int64_t start = std::max<int64_t>(int64_t(double(p - _first) * pitch + _first), 0);
        // Source values needed, with ten to spare. For count 6400 at pitch 1.5 and level 1, cap is
        // 310 and at most 9600 frames are requested, fewer when the file ends sooner.
        const int32_t cap = int32_t((count * double(pitch) + 1) / double(E)) + 10;
        const int32_t frames = int32_t(std::clamp<int64_t>(std::min<int64_t>(int64_t(count * double(pitch)), fileLen - start), 0, int64_t(cap - 4) * E));
        const int32_t outPairs = int32_t(count / pairWidth + 1);
        if (offset + 2 * outPairs > values.Capacity())
            return 0;
        ShortSampleBuffer in(cap, channels);
        int got = 0;
        if (frames > 0)
            got = std::clamp(df->read(level, int32_t(start), frames, in.data(), 0), 0, cap);
        const int inPairs = got / 2;
        for (int32_t ch = 0; ch < channels; ++ch) {
            const int16_t *src = in.channel(ch);
            int16_t *dst = values.channel(ch) + offset;
            double ip = 0;
            for (int32_t j = 0; j < outPairs; ++j) {
                // Each output pair merges the source pairs its step passes over. At pitch 1.5 the
                // first takes pair 0, the second pairs 1 and 2; at pitch 0.5 each source pair is
                // used twice. Past the source, the pair is 0, 0.
                const int i0 = int(ip);
                int16_t lo = 0, hi = 0;
                if (i0 < inPairs) {
                    lo = src[2 * i0];
                    hi = src[2 * i0 + 1];
                }
                ip += pitch;
                for (int i = i0 + 1; i < int(ip) && i < inPairs; ++i) {
                    lo = std::min(lo, src[2 * i]);
                    hi = std::max(hi, src[2 * i + 1]);
                }
                const int32_t at = reverse ? outPairs - 1 - j : j;
                dst[2 * at] = lo;
                dst[2 * at + 1] = hi;
            }
        }
        written = 2 * outPairs;
    }
    // Loud gains flatten at full scale instead of wrapping round in 16 bits.
    if (gain != 1.0f)
        values.scaleClamped(offset, written, gain, 32767);
    return written;
}
