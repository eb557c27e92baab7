// Reading a clip: its regions through their files, crossfaded at the boundaries, with
// fades and the volume envelope applied; the same envelope on display columns.
#include "doc/clip/ClipDoc.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/ReadFailures.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"

#include <QMutexLocker>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace {

// Silences count frames from offset on in each channel. A count of zero or less writes nothing, so
// the fades can pass the size of a part that may be empty.
void zero(float *const *data, int channels, int32_t offset, int64_t count)
{
    if (count <= 0)
        return;
    for (int c = 0; c < channels; ++c)
        std::fill_n(data[c] + offset, count, 0.0f);
}

// The fade-in on frames that hold clip positions [start, start + count).
int fadeIn(const FadeParams &f, int32_t start, int32_t count, float *const *data, int32_t offset, int channels)
{
    // The fade has two parts: silence before pos, then the curve from 0 to 1 over [pos, end). The
    // sums are 64-bit so that position plus length can't overflow.
    const int64_t pos = f.Position();
    const int64_t end = pos + f.Length();
    if (start >= end || count <= 0)
        return 0;
    // z is the number of requested frames that lie before the curve. With pos 100, length 50,
    // start 80 and count 100, z is 20: 20 frames go silent, and the curve covers 100 to 149, which
    // is 50 frames at offset + 20. Frames from 150 on keep their level.
    const int64_t z = std::clamp<int64_t>(pos - start, 0, count);
    zero(data, channels, offset, z);
    // No curve is left to apply when the silence fills the block, or when the fade has no length
    // and pos equals end.
    if (z == count || start + z >= end)
        return 0;
    const int64_t a = start + z;
    const int64_t e = std::min<int64_t>(int64_t(start) + count, end);
    // The markers stand at the ends of the whole curve, not of the block, so a fade read in
    // several blocks stays on one curve.
    VolumeMarker from(int32_t(pos), 0.0f, f.Type());
    from.setStretchHor(f.StretchHor());
    from.setStretchVer(f.StretchVer());
    const VolumeMarker to(int32_t(end), 1.0f, 0);
    return from.apply(&to, int32_t(a), int32_t(e - a), data, int32_t(offset + z), channels, FLT_MAX);
}

// The fade-out of a clip of length clipLength on the same terms.
int fadeOut(const FadeParams &f, int64_t clipLength, int32_t start, int32_t count, float *const *data, int32_t offset,
            int channels)
{
    // The curve from 1 to 0 covers [curveStart, curveEnd), and the last Position() frames of the
    // clip are silent. A clip of 1000 frames with fade length 100 and position 50 gives 850 and
    // 950.
    const int64_t curveStart = clipLength - f.Length() - f.Position();
    const int64_t curveEnd = clipLength - f.Position();
    if (count <= 0 || int64_t(start) + count <= curveStart)
        return 0;
    // Here z counts the frames before curveEnd, and the silence starts after them. Reading 100
    // frames from 900 in that clip gives z = 50: the first 50 frames get the curve, the last 50
    // become zero.
    const int64_t z = std::clamp<int64_t>(curveEnd - start, 0, count);
    zero(data, channels, int32_t(offset + z), count - z);
    const int64_t a = std::max<int64_t>(start, curveStart);
    const int64_t e = std::min<int64_t>(int64_t(start) + count, curveEnd);
    // True for a block that lies wholly behind the curve, which is silent by now, and for a fade
    // of length 0.
    if (e <= a)
        return 0;
    VolumeMarker from(int32_t(curveStart), 1.0f, f.Type());
    from.setStretchHor(f.StretchHor());
    from.setStretchVer(f.StretchVer());
    const VolumeMarker to(int32_t(curveEnd), 0.0f, 0);
    return from.apply(&to, int32_t(a), int32_t(e - a), data, int32_t(offset + (a - start)), channels, FLT_MAX);
}

} // namespace

// ---- reading ----------------------------------------------------------------------------

int32_t ClipDoc::readSamples(int32_t start, int32_t length, SampleBuffer &dst, int32_t offset)
{
    // A result of 0 stands for refused arguments as well as for nothing read. A start equal to
    // Length() passes this test and is left to regionIndexAt().
    if (start < 0 || start > Length() || length <= 0 || offset < 0 || offset >= dst.Length())
        return 0;
    length = std::min(length, dst.Length() - offset);
    // Held until the return, since the loop uses the region list and the members _pitchScratch and
    // _xfadeScratch. The crossfade helpers work on the same members and take no lock themselves.
    QMutexLocker lock(&_mutex);
    int i = regionIndexAt(start);
    if (i < 0)
        return 0;
    int32_t done = 0;
    const int regions = _regions.count();
    for (; done < length && i < regions; ++i) {
        ClipRegion *r = _regions.at(i);
        // start moves on with done. With adjoining regions of 1000 and 500 frames, reading 300
        // from 900 takes 100 frames at regionOffset 900, then 200 at regionOffset 0 of the second.
        const int32_t regionOffset = start - r->Locator();
        const int32_t n = std::min(r->Length() - regionOffset, length - done);
        if (n <= 0)
            continue;
        const int32_t dpos = offset + done;
        const int got = r->readSamples(r->FirstSample() + regionOffset, n, dst, dpos, &_pitchScratch);
        // A region that can't fill its part ends the read. Frames it did write to dst are not
        // counted.
        if (got < n)
            break;
        // Must come before the crossfades, which mix over the buffer's channel count and not the
        // region's.
        if (r->Channels() < dst.Channels())
            dst.copyFirstChannel(r->Channels(), dpos, got);
        // Both crossfade steps change dst in place, so the region's own frames have to be there
        // first. They run before done is raised: if a neighbour can't be read, this region's part
        // stays out of the result.
        if (i > 0 && _applyXFadeFromPrevious(i, regionOffset, n, dst, dpos) != 0)
            break;
        if (i + 1 < regions && _applyXFadeToNext(i, regionOffset, n, dst, dpos) != 0)
            break;
        done += got;
        start += got;
    }
    return done;
}

namespace {

// The neighbour's frames of a crossfade zone: grown only when a zone is longer than any
// before, so the steady state allocates nothing.
bool prepareScratch(SampleBuffer &scratch, int32_t channels, int32_t frames)
{
    if (scratch.Channels() != channels && scratch.setChannelCount(channels) != 0)
        return false;
    if (scratch.Length() < frames && scratch.setLength(frames) != 0)
        return false;
    // Tests what the buffer really has after the calls, because the mixing that follows relies on
    // both sizes.
    return scratch.Channels() == channels && scratch.Length() >= frames;
}

} // namespace

// Does the left part of the boundary between regions i and i + 1: the last L frames of region i,
// where the next region already fades in. A block that doesn't reach this zone returns 0
// unchanged; any other result makes readSamples stop.
int ClipDoc::_applyXFadeToNext(int i, int32_t regionOffset, int32_t n, SampleBuffer &dst, int32_t dpos)
{
    const ClipRegion *rg = _regions.at(i);
    ClipRegion *next = _regions.at(i + 1);
    if (!rg || !next)
        return 0;
    const XFadeDoc x = effectiveXFade(i + 1);
    const int32_t L = x.LeftLength();
    const int32_t lambda = rg->Length();
    if (L <= 0 || regionOffset + n <= lambda - L)
        return 0;
    const int32_t zoneStart = lambda - L;
    // With a region of 1000 frames, L = 100, regionOffset 850 and n = 150, the zone starts at 900,
    // so a = 900 and t = 100, and the mix begins at dpos + 50.
    const int32_t a = std::max(regionOffset, zoneStart);
    const int32_t t = std::min(lambda, regionOffset + n) - a;
    if (t <= 0)
        return 0;
    if (!prepareScratch(_xfadeScratch, dst.Channels(), t))
        return rc::OUT_OF_MEMORY;
    // The zone lies before the next region's start, so its file is read from ahead of
    // FirstSample(), by the distance from a to the boundary: 100 frames in the example.
    const int got = next->readSamples(next->FirstSample() - (lambda - a), t, _xfadeScratch, 0, &_pitchScratch);
    if (got < t)
        return rc::REGION_SHORT_READ;
    if (next->Channels() < _xfadeScratch.Channels())
        _xfadeScratch.copyFirstChannel(next->Channels(), 0, t);
    const int32_t total = x.Total();
    const int32_t at = dpos + (a - regionOffset);
    // Each signal gets its own curve before the two are added; the flag is true for the later
    // region. The position counts from the start of the zone, on a curve that spans left and right
    // length together.
    x.apply(true, _xfadeScratch, _xfadeScratch, a - zoneStart, total, t, 0, 0);
    x.apply(false, dst, dst, a - zoneStart, total, t, at, at);
    dst.mixFrom(at, _xfadeScratch, 0, t, 1.0f);
    return 0;
}

// Does the right part of the boundary: the first R frames of region i, where the region before
// still fades out. It depends on nothing kept from an earlier call, so a read may start in the
// middle of the zone.
int ClipDoc::_applyXFadeFromPrevious(int i, int32_t regionOffset, int32_t n, SampleBuffer &dst, int32_t dpos)
{
    ClipRegion *prev = _regions.at(i - 1);
    if (!prev || !_regions.at(i))
        return 0;
    const XFadeDoc x = effectiveXFade(i);
    const int32_t R = x.RightLength();
    if (R <= 0 || regionOffset >= R)
        return 0;
    const int32_t t = std::min(n, R - regionOffset);
    if (!prepareScratch(_xfadeScratch, dst.Channels(), t))
        return rc::OUT_OF_MEMORY;
    // Reads on behind the previous region's end, as far in as the block is into region i.
    const int got =
        prev->readSamples(prev->FirstSample() + prev->Length() + regionOffset, t, _xfadeScratch, 0, &_pitchScratch);
    if (got < t)
        return rc::REGION_SHORT_READ;
    if (prev->Channels() < _xfadeScratch.Channels())
        _xfadeScratch.copyFirstChannel(prev->Channels(), 0, t);
    const int32_t total = x.Total();
    // The curve goes on where the left part ended. With left 100 and right 80 the total is 180;
    // regionOffset 20 gives position 120 and at most 60 frames.
    const int32_t pos = x.LeftLength() + regionOffset;
    x.apply(false, _xfadeScratch, _xfadeScratch, pos, total, t, 0, 0);
    x.apply(true, dst, dst, pos, total, t, dpos, dpos);
    dst.mixFrom(dpos, _xfadeScratch, 0, t, 1.0f);
    return 0;
}

int32_t ClipDoc::readEx(int32_t start, int32_t length, SampleBuffer &dst, int32_t offset, const ClipReadOptions &options)
{
    // The volume is applied to the n frames really read, not to the length asked for. If that
    // fails the caller gets 0, although dst has been written.
    const int32_t n = readSamples(start, length, dst, offset);
    if (n > 0 && (options.flags & kReadApplyVolume) &&
        ClipDoc::applyVolume(start, n, dst, offset, Channels(), options.volumeoptions, options.envelopes) != 0)
        return 0;
    return n;
}

int ClipDoc::_applyFadeIn(int32_t start, int32_t count, SampleBuffer &buf, int32_t offset, int channels) const
{
    return fadeIn(_fadein, start, count, buf.data(), offset, channels);
}

int ClipDoc::_applyFadeOut(int32_t start, int32_t count, SampleBuffer &buf, int32_t offset, int channels) const
{
    return fadeOut(_fadeout, Length(), start, count, buf.data(), offset, channels);
}

// The stages chosen in volumeoptions change the buffer in place, one after the other. After a
// failure the earlier stages remain applied, so repeating the call on the same buffer would apply
// them twice.
int ClipDoc::applyVolume(int32_t start, int32_t length, SampleBuffer &dst, int32_t offset, int channels,
                         int volumeoptions, EnvelopeCursors *envelopes)
{
    if (length <= 0)
        return 0;
    // Added in 64 bits, because offset + length could overflow int32_t and slip through the test.
    if (offset < 0 || int64_t(offset) + length > dst.Length())
        return rc::OUT_OF_RANGE;
    // A buffer narrower than the clip gets what it has room for.
    channels = std::min(channels, int(dst.Channels()));
    const int opts = volumeoptions;
    if (opts & kApplyEnvelopes) {
        const VolumeMarkerList *own = VolumeMarkers().get();
        if (const int rc = envelopes ? own->applyVolume(start, length, dst, offset, channels, envelopes->own)
                                     : own->applyVolume(start, length, dst, offset, channels);
            rc != 0) {
            readfailures::clip().count(rc);
            return rc;
        }
        // The reader object lives until the end of the if, so it spans the whole use of the second
        // list.
        if (const SecondVolumeListRead second(*this); second) {
            if (const int rc = envelopes ? second->applyVolume(start, length, dst, offset, channels, envelopes->second)
                                         : second->applyVolume(start, length, dst, offset, channels);
                rc != 0) {
                readfailures::clip().count(rc);
                return rc;
            }
        }
    }
    if (opts & kApplyFadeIn) {
        const FadeParams f(_fadein);
        if (const int rc = fadeIn(f, start, length, dst.data(), offset, channels); rc != 0) {
            readfailures::clip().count(rc);
            return rc;
        }
    }
    if (opts & kApplyFadeOut) {
        const FadeParams f(_fadeout);
        if (const int rc = fadeOut(f, Length(), start, length, dst.data(), offset, channels); rc != 0) {
            readfailures::clip().count(rc);
            return rc;
        }
    }
    // Uses the channel count limited above, so a stereo clip read into a mono buffer is not
    // panned.
    if ((opts & kApplyPan) && channels > 1) {
        if (const int rc = PanMarkers()->applyPan(start, length, dst, offset, channels, false, Pan()); rc != 0) {
            readfailures::clip().count(rc);
            return rc;
        }
    }
    if (opts & kApplyGain) {
        const float gain = Gain();
        if (gain != 1.0f)
            dst.scale(offset, length, gain);
    }
    return 0;
}

float ClipDoc::VolumeAt(int32_t pos, int32_t len) const
{
    float v = MarkerListParent::VolumeAt(pos, len) * Gain();
    // Lets the block code of the fades work on a single value: v is a buffer of one channel and
    // one frame, which they scale or set to 0.
    float *channel = &v;
    const FadeParams in(_fadein);
    // The fade-in is taken at the last frame of the range and the fade-out at the first, the frame
    // nearest to full level in each case. For a fade-in over 0 to 99, pos 40 and len 20 give the
    // value at 59.
    if (int64_t(pos) + len < int64_t(in.Position()) + in.Length())
        fadeIn(in, pos + len - 1, 1, &channel, 0, 1);
    const FadeParams out(_fadeout);
    const int64_t L = Length();
    if (pos > L - out.Length() - out.Position())
        fadeOut(out, L, pos, 1, &channel, 0, 1);
    return v;
}

int ClipDoc::applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                float **columns, int channelCount, int32_t offset, int32_t start, int samplesPerStep)
{
    int done = MarkerListParent::applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                                    channelCount, offset, start, samplesPerStep);
    const int32_t L = Length();
    const FadeParams in(_fadein);
    const FadeParams out(_fadeout);
    // The fades become temporary marker lists, so they go through the same column stepping as the
    // envelope. done ends up as the answer of the last list applied.
    if (in.isSet() || out.isSet()) {
        ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(L));
        if (in.isSet()) {
            ref_ptr<FadeTmpVolumeMarkerList> list(new FadeTmpVolumeMarkerList(owner.get(), 0.0f, 1.0f));
            const int32_t p = in.Position();
            const int32_t e = p + in.Length();
            // A fade-in at position 100 with length 50 in a clip of 1000 frames gives 0 at 0 and
            // 100, then 1 at 150 and 151. The marker at p carries the curve's type and stretch.
            if (p > 0)
                list->_insertVolumeMarker(0, 0.0f, in.Type());
            const int k = list->_insertVolumeMarker(p, 0.0f, in.Type());
            if (k >= 0) {
                list->_setVolumeMarkerStretchHor(k, in.StretchHor());
                list->_setVolumeMarkerStretchVer(k, in.StretchVer());
            }
            list->_insertVolumeMarker(e, 1.0f, 0);
            if (e < L)
                list->_insertVolumeMarker(e + 1, 1.0f, 0);
            done = list->applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                            channelCount, offset, start, samplesPerStep);
        }
        if (out.isSet()) {
            ref_ptr<FadeTmpVolumeMarkerList> list(new FadeTmpVolumeMarkerList(owner.get(), 1.0f, 0.0f));
            const int32_t cs = L - out.Length() - out.Position();
            const int32_t ce = L - out.Position();
            if (out.Length() > 0) {
                const int k = list->_insertVolumeMarker(cs, 1.0f, out.Type());
                // The index is used at once, before the insertion at cs - 1 below puts a marker
                // ahead of this one.
                if (k >= 0) {
                    list->_setVolumeMarkerStretchHor(k, out.StretchHor());
                    list->_setVolumeMarkerStretchVer(k, out.StretchVer());
                }
            }
            if (out.Position() > 0)
                list->_insertVolumeMarker(ce, 0.0f, 0);
            // Keeps full level up to the fade. With length 0 and a position above 0, cs equals ce,
            // and the level drops from 1 to 0 within one frame.
            if (int64_t(out.Length()) + out.Position() < L)
                list->_insertVolumeMarker(cs - 1, 1.0f, 0);
            done = list->applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                            channelCount, offset, start, samplesPerStep);
        }
    }
    const float gain = Gain();
    if (gain != 1.0f)
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < columnCount; ++i)
                columns[c][i] *= gain;
    return done;
}
