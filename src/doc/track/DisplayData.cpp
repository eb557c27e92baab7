/*
 * Turns the audio of one clip into screen points for a lane, or into a minimum and maximum for
 * level measurement. The zoomed-out drawing and the measurement choose a pyramid level from the
 * frame count and let readPairs fill the shared pair arrays, which the next read overwrites. The
 * zoomed-in drawing goes to the samples themselves and keeps a margin around them for the
 * interpolated curve. Clip and track envelopes are applied after reading, so the pair arrays hold
 * values without envelope gain. A source must be set before these calls give results, and setting
 * it also rebuilds the map from channels to rows.
 */
#include "doc/track/DisplayData.h"

#include "basic/Globals.h"
#include "basic/laneRect.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/PanMarkerList.h"
#include "file/AudioFactory.h"
#include "file/DataExtremaStream.h"
#include "file/DisplayFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {
// A pair no value has reached yet starts empty (minimum above maximum), so that every
// 16-bit value, the full-scale -32768 included, is a value a pair can hold.
constexpr int16_t kEmptyMin = INT16_MAX;
constexpr int16_t kEmptyMax = INT16_MIN;

// Frames covered by one minimum/maximum pair: 2 at level 0, 64 at level 1, 2048 at level 2, up to
// 67108864 at level 5.
int64_t pairWidthOf(int level)
{
    int64_t w = 2;
    for (int l = 0; l < level; ++l)
        w *= DisplayData::kLevelFactor;
    return w;
}

// The limit is applied while y is still a double, because converting a value beyond the int range
// would be undefined. lowY must not exceed highY.
int clampY(double y, int lowY, int highY)
{
    return int(std::clamp(y, double(lowY), double(highY)));
}

// The column stepping of the envelopes' display walk as one reduced fraction that fits
// an int: pairs of pairWidth frames against columns of count/width frames.
struct ColumnStep {
    // In units of 1/width frame, den is the length of a pair, num the length of a column and rem
    // the start of the first pair relative to the first column, which is zero or negative for the
    // caller here.
    int64_t den = 1, num = 1, rem = 0;
};

ColumnStep columnStep(int64_t pairWidth, int64_t width, int64_t count, int64_t firstPairOffset)
{
    // Pairs of 64 frames, 1000 columns, 96000 frames and a first pair 32 frames early give 64000,
    // 96000 and -32000. Their common divisor 32000 reduces them to 2, 3 and -1: two columns take
    // as long as three pairs.
    ColumnStep s{pairWidth * width, count, firstPairOffset * width};
    const int64_t g = std::gcd(std::gcd(s.den, s.num), s.rem == 0 ? s.den : std::llabs(s.rem));
    if (g > 1) {
        s.den /= g;
        s.num /= g;
        s.rem /= g;
    }
    // Very wide views at the coarsest levels: keep the ratio, lose a little exactness.
    while (s.den > INT_MAX / 4 || s.num > INT_MAX / 4 || -s.rem > INT_MAX / 4) {
        // Rounding up keeps den and num at 1 or more, however often they are halved. rem is cut
        // towards zero, so it never turns positive.
        s.den = (s.den + 1) / 2;
        s.num = (s.num + 1) / 2;
        s.rem /= 2;
    }
    return s;
}

// Plain division cuts towards zero, which would put frames just before a grid line into the wrong
// pair. With b = 64, -1 and -64 give -1, and -65 gives -2. b must be positive.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Display values of a region's file window into buf, which grows (never shrinks) to hold
// them; the number of values per channel, 0 when none can be read.
int readRegionValues(ClipRegion *region, std::unique_ptr<ShortSampleBuffer> &buf, int level, int64_t filePos,
                     int64_t frames)
{
    const int64_t pw = pairWidthOf(level);
    const int channels = std::max(region->Channels(), 1);
    // Two values per pair. The 3 extra pairs cover the division's remainder and pairs cut at both
    // ends; the 10 are spare. For 640 frames at level 1 this is 2 * 13 + 10 = 36 values.
    const int32_t want = int32_t(2 * (frames / pw + 3) + 10);
    // The new buffer takes the larger of old and new in both dimensions. Otherwise a long mono
    // region and a short stereo one would replace each other's buffer in turn. The old contents
    // are dropped.
    if (!buf || buf->Capacity() < want || buf->Channels() < channels)
        buf = std::make_unique<ShortSampleBuffer>(std::max(want, buf ? buf->Capacity() : 0),
                                                  std::max(channels, buf ? buf->Channels() : 1));
    return region->readDisplayData(level, int32_t(filePos), int32_t(frames), *buf, 0);
}

// One end of a region that lies inside a crossfade: the part of the fade zone within the
// region, the shape (copied once, so an edit during the paint cannot mix two curves) and
// the neighbour's display values over that part.
struct CrossfadeZone {
    bool active = false;
    // True for the zone at the region's end, where its own sound falls; false for the one at its
    // start, where it rises.
    bool ownFadesOut = false;
    XFadeDoc shape;
    int32_t total = 0;
    int64_t zoneStart = 0;              // clip frame where the crossfade begins
    int64_t partStart = 0, partEnd = 0; // the zone's part inside this region
    int64_t partnerOrigin = 0;          // clip frame of the neighbour's first pair read
    int partnerPairs = 0;
    int partnerChannels = 0;
    // Borrowed from one of the owner's buffers and valid only until that buffer is filled again
    // for the next region.
    const ShortSampleBuffer *partner = nullptr;

    // One shared frame is enough, and such a pair is then mixed as a whole. For a part from 100 to
    // 200 and 64-frame pairs, the pairs at 64 and 192 are covered, the one at 256 is not.
    bool covers(int64_t clipFrame, int64_t pw) const
    {
        return active && clipFrame < partEnd && clipFrame + pw > partStart;
    }
};

// Prepares zone for the region whose own pairs start at clip frame base: the neighbour
// partner is read from file position partnerAtJoint + (clip frame - joint) on. 0 or -949.
int prepareZone(CrossfadeZone &zone, const XFadeDoc &x, bool ownFadesOut, ClipRegion *partner,
                int64_t partnerAtJoint, int64_t joint, int64_t partStart, int64_t partEnd, int64_t base,
                int ownPairs, int level, std::unique_ptr<ShortSampleBuffer> &buf)
{
    // Cleared before the checks, so a return without a crossfade leaves a zone that covers
    // nothing. Having no fade to draw is a success, not an error.
    zone.active = false;
    const int32_t total = x.Total();
    if (total <= 0 || partEnd <= partStart || ownPairs <= 0)
        return 0;
    const int64_t pw = pairWidthOf(level);
    // ia and ib bound the own pairs that touch the fade part, ib exclusive. With base 0, 64-frame
    // pairs and a part from 100 to 200, they are 1 and 4.
    const int64_t ia = std::max<int64_t>(0, floorDiv(partStart - base, pw));
    const int64_t ib = std::min<int64_t>(ownPairs, floorDiv(partEnd - base + pw - 1, pw));
    if (ia >= ib)
        return 0;
    // Pair edges can stick out of the fade part, so the range is cut back to it. In the example
    // above, pairs 1 to 3 span 64 to 256 and only 100 to 200 is read.
    const int64_t from = std::max(base + ia * pw, partStart);
    const int64_t to = std::min(base + ib * pw, partEnd);
    if (to <= from)
        return 0;
    // The joint ties the two time lines together. At a region's start, from lies at or after the
    // joint, so the read continues behind the neighbour's used end; at a region's end it begins
    // ahead of the neighbour's first used sample.
    const int64_t filePos = partnerAtJoint + (from - joint);
    const int got = readRegionValues(partner, buf, level, filePos, to - from);
    if (got <= 0)
        return -949;
    zone.active = true;
    zone.ownFadesOut = ownFadesOut;
    zone.shape = x;
    zone.total = total;
    // The fade curve begins LeftLength frames before the joint, even when this region holds only
    // the part after it.
    zone.zoneStart = joint - x.LeftLength();
    zone.partStart = partStart;
    zone.partEnd = partEnd;
    // The first pair read starts on the file's grid, at or before filePos. With joint 1000,
    // partnerAtJoint 5000, filePos 5010 and 64-frame pairs it starts at file frame 4992, which is
    // clip frame 992.
    zone.partnerOrigin = joint + (floorDiv(filePos, pw) * pw - partnerAtJoint);
    zone.partnerPairs = got / 2;
    zone.partnerChannels = std::max(partner->Channels(), 1);
    zone.partner = buf.get();
    // A single value makes no pair, so it counts as a failed read too.
    return zone.partnerPairs > 0 ? 0 : -949;
}

// The two gains of a crossfade can add up to more than 1: 30000 * 0.7 + 30000 * 0.7 is 42000,
// which must stop at 32767 before the conversion to 16 bits.
int16_t clampToValue(float v)
{
    return int16_t(std::clamp(v, -32768.0f, 32767.0f));
}
} // namespace

// Detaches from the clip, which may outlive this object and would otherwise keep an observer that
// is gone.
DisplayData::~DisplayData() { setSource(nullptr); }

// Setting the clip already held changes nothing and keeps the channel mask. For another clip, the
// old one is left while the reference still holds it.
void DisplayData::setSource(const ref_ptr<ClipDoc> &clip)
{
    if (_clip == clip)
        return;
    if (_clip && _clip->isAttached(this))
        _clip->detach(this);
    _clip = clip;
    if (_clip)
        _clip->attach(this);
    // Must follow the change of _clip, because the row map is sized from its channel count. It
    // also drops the mask chosen for the previous clip.
    setChannelMask(~ChannelMask(0));
}

// Shown channels get consecutive rows and hidden ones -1: mask binary 101 on a four-channel clip
// gives 0, -1, 1, -1 and two rows. The channel count is taken at this call, so the map must be
// rebuilt if it changes.
void DisplayData::setChannelMask(ChannelMask mask)
{
    _mask = mask;
    const int channels = _clip ? _clip->Channels() : 0;
    _rowOf.assign(std::size_t(std::max(channels, 0)), -1);
    _shownRows = 0;
    // Stops at 64 channels to keep the shift below 64; channels beyond that stay at -1.
    for (int c = 0; c < channels && c < 64; ++c)
        if (mask & (ChannelMask(1) << c))
            _rowOf[std::size_t(c)] = _shownRows++;
}

int DisplayData::rowOfChannel(int channel) const
{
    return channel >= 0 && channel < int(_rowOf.size()) ? _rowOf[std::size_t(channel)] : -1;
}

// The shared-row modes report one row even when the mask hides every channel, and a flat line is
// then drawn. With separate rows the count is 0 and the drawing methods return without points.
int DisplayData::rowCount() const
{
    return _mode == SeparateRows ? _shownRows : 1;
}

int DisplayData::notify(ObservedSubject *subject, Event *event)
{
    // Lets go of the clip when it announces its removal. Later drawing calls then answer -976.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && subject == _clip.get())
        setSource(nullptr);
    return 0;
}

int DisplayData::levelFor(int64_t frames, int64_t columns)
{
    if (columns <= 0)
        return 0;
    // s = frames / columns, divided by 32 while it is at least 64, in exact integers.
    int level = 0;
    // At 2000 frames per column the first test (64) passes and the second (2048) fails, so level 1
    // is used. A level is entered exactly when a column spans at least one of its pairs, so
    // columns do not run short of pairs at that zoom.
    int64_t scale = 1;
    while (frames >= 64 * columns * scale && level < 5) {
        scale *= kLevelFactor;
        ++level;
    }
    return level;
}

QRect DisplayData::rowRect(int row, int laneTop, int laneHeight) const
{
    // Callers use only the top and height, so the width of 1 has no meaning.
    const QRect lane(0, laneTop, 1, laneHeight);
    return _mode == SeparateRows ? laneRect(lane, row, _shownRows, 0, false) : lane;
}

// Level 0 builds the pairs from samples, higher levels from each region's display values with
// crossfades mixed in. Both callers pass a pairStart on the pair grid. After a return of 0 no pair
// is left empty; after -949 the arrays are partly filled and must not be used.
int DisplayData::readPairs(int level, int64_t pairStart, int pairCount)
{
    const int channels = _clip->Channels();
    const int64_t pw = pairWidthOf(level);
    _min.resize(std::size_t(channels));
    _max.resize(std::size_t(channels));
    for (int c = 0; c < channels; ++c) {
        _min[std::size_t(c)].assign(std::size_t(pairCount), kEmptyMin);
        _max[std::size_t(c)].assign(std::size_t(pairCount), kEmptyMax);
    }
    const int64_t end = pairStart + pw * pairCount;
    const int64_t clipLength = _clip->Length();
    auto merge = [&](int c, int64_t j, int16_t lo, int16_t hi) {
        // File pairs need not line up with the window, so those outside it are dropped. Inside it,
        // pairs widen instead of being replaced, because two regions or two file pairs can fall
        // into the same one.
        if (j < 0 || j >= pairCount)
            return;
        int16_t &mn = _min[std::size_t(c)][std::size_t(j)];
        int16_t &mx = _max[std::size_t(c)][std::size_t(j)];
        mn = std::min(mn, lo);
        mx = std::max(mx, hi);
    };

    if (level == 0) {
        // The window is rounded out to whole pairs and can reach past the clip's end, so only
        // existing frames are read.
        const int64_t s = std::max<int64_t>(pairStart, 0);
        const int64_t e = std::min(end, clipLength);
        const int32_t n = int32_t(std::max<int64_t>(e - s, 0));
        if (n > 0) {
            _samples.setChannelCount(channels);
            _samples.setLength(n);
            if (_clip->readSamples(int32_t(s), n, _samples, 0) != n)
                return -949;
            for (int c = 0; c < channels; ++c)
                for (int32_t k = 0; k < n; ++k) {
                    const int16_t v = rdd::toDisplayValue(_samples.channel(c)[k]);
                    // Each sample is both minimum and maximum of its pair until its neighbour
                    // joins: frames 0 and 1 go to pair 0, frames 2 and 3 to pair 1.
                    merge(c, (s + k - pairStart) / 2, v, v);
                }
        }
    } else {
        const int regions = _clip->RegionCount();
        for (int r = 0; r < regions; ++r) {
            ClipRegion *region = _clip->Region(r);
            const int64_t loc = region->Locator();
            const int64_t len = region->Length();
            // The part of the window this region fills. Regions outside it are skipped without
            // reading their files.
            const int64_t s = std::max(pairStart, loc);
            const int64_t e = std::min<int64_t>(end, loc + len);
            if (e <= s)
                continue;
            const int fileChannels = std::max(region->Channels(), 1);
            const int64_t filePos = region->FirstSample() + (s - loc);
            const int got = readRegionValues(region, _values, level, filePos, e - s);
            if (got <= 0)
                return -949;
            // File pairs start on the file's pair grid; each lands in the clip pair that
            // holds its first frame.
            const int64_t base = loc + (filePos / pw) * pw - region->FirstSample();
            // Values come as minimum then maximum, so value 2 * i is the minimum of pair i and 2 *
            // i + 1 its maximum.
            const int ownPairs = got / 2;

            // The crossfades at both ends of the region are drawn as the mix the listener
            // hears, not as a butt joint: the neighbour's file is read past its edge over
            // the part of the fade zone that this region's window covers.
            CrossfadeZone head, tail;
            // The start and end zones are read into different buffers, because both can be in use
            // in the pair loop below; a shared one would lose the first zone's values.
            if (r > 0) {
                ClipRegion *prev = _clip->Region(r - 1);
                const XFadeDoc x = _clip->effectiveXFade(r);
                // The previous region's file position at the joint is the first frame after its
                // used part. Only the fade's right half lies inside this region.
                int rc = prepareZone(head, x, false, prev, prev->FirstSample() + int64_t(prev->Length()), loc,
                                     loc, loc + x.RightLength(), base, ownPairs, level, _headValues);
                if (rc != 0)
                    return rc;
            }
            if (r + 1 < regions) {
                ClipRegion *next = _clip->Region(r + 1);
                const XFadeDoc x = _clip->effectiveXFade(r + 1);
                // Mirror of the case above: the next region stands at its first used sample at the
                // joint, and the fade's left half lies inside this region.
                int rc = prepareZone(tail, x, true, next, next->FirstSample(), loc + len, loc + len - x.LeftLength(),
                                     loc + len, base, ownPairs, level, _tailValues);
                if (rc != 0)
                    return rc;
            }

            // The clip pair of own pair i steps by one with i once the pairs reach pairStart:
            // no division per pair.
            const int64_t firstJ = floorDiv(base - pairStart, pw);
            for (int i = 0; i < ownPairs; ++i) {
                const int64_t clipFrame = base + i * pw;
                // The first file pair may begin before the window and still reach into it, so it
                // is folded into pair 0. If base is 36 frames before pairStart with 64-frame
                // pairs, firstJ is -1: i = 0 is sent to 0, and i = 1 gives 0 as well.
                const int64_t j = clipFrame < pairStart ? 0 : firstJ + i;
                // In a short region both fades can touch the same pair; the one at the start then
                // wins.
                const CrossfadeZone *zone =
                    head.covers(clipFrame, pw) ? &head : (tail.covers(clipFrame, pw) ? &tail : nullptr);
                if (!zone) {
                    for (int c = 0; c < channels; ++c) {
                        // A file with fewer channels than the clip shows its first channel in the
                        // remaining ones, so a mono file appears in both rows of a stereo clip.
                        const int src = c < fileChannels ? c : 0;
                        merge(c, j, _values->channel(src)[2 * i], _values->channel(src)[2 * i + 1]);
                    }
                    continue;
                }
                // The neighbour's pair over the same clip frames, and both gains at this
                // pair's distance from the start of the crossfade.
                const int64_t at = std::clamp(clipFrame, zone->partStart, zone->partEnd - 1);
                // The neighbour's pairs follow its own file grid, so the index comes from the clip
                // frame and not from i. The limits keep it inside the pairs really read.
                const int k = int(std::clamp<int64_t>(floorDiv(at - zone->partnerOrigin, pw), 0, zone->partnerPairs - 1));
                // The whole pair takes the gain at its first frame. A pair that starts ahead of
                // the fade is treated as being at its beginning.
                const double x = std::clamp<double>(double(clipFrame - zone->zoneStart), 0.0, double(zone->total));
                const float falling = zone->shape.gainAt(false, x, zone->total);
                const float rising = zone->shape.gainAt(true, x, zone->total);
                const float own = zone->ownFadesOut ? falling : rising;
                const float other = zone->ownFadesOut ? rising : falling;
                for (int c = 0; c < channels; ++c) {
                    const int src = c < fileChannels ? c : 0;
                    const int psrc = c < zone->partnerChannels ? c : 0;
                    const int16_t *o = _values->channel(src) + 2 * i;
                    const int16_t *q = zone->partner->channel(psrc) + 2 * k;
                    // Minima are mixed with minima and maxima with maxima, which gives the widest
                    // range the sum could have. Pairs of -1000 to 2000 and -400 to 600 at gains of
                    // 0.5 give -700 to 1300.
                    merge(c, j, clampToValue(o[0] * own + q[0] * other), clampToValue(o[1] * own + q[1] * other));
                }
            }
        }
    }
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < pairCount; ++j)
            if (_min[std::size_t(c)][std::size_t(j)] == kEmptyMin && _max[std::size_t(c)][std::size_t(j)] == kEmptyMax) {
                // Pairs that nothing reached become silence; left as they were, their reversed
                // extremes would be drawn as a full-height stroke.
                _min[std::size_t(c)][std::size_t(j)] = 0;
                _max[std::size_t(c)][std::size_t(j)] = 0;
            }
    return 0;
}

// columns and frames set the zoom and so the level, while x0, x1, first and count say what is
// drawn. A caller can thus repaint a strip of a view at the level of the whole view.
int DisplayData::computeColumns(int x0, int x1, int32_t first, int32_t count, int laneTop, int laneHeight, int lowY,
                                int highY, int columns, int64_t frames, QList<QPoint> &points, MarkerListParent *track,
                                int32_t clipPos)
{
    // Emptied before the checks, so a failed call cannot leave old points behind.
    points.clear();
    if (!_clip)
        return -976;
    if (first < 0 || int64_t(first) + count > _clip->Length())
        return -988;
    const int width = x1 - x0;
    if (count < 1 || width < 1 || columns < 1 || frames < 2 * int64_t(columns))
        return -971;
    const int channels = _clip->Channels();
    if (channels <= 0 || rowCount() == 0)
        return 0;
    const int level = levelFor(frames, columns);
    const int64_t pw = pairWidthOf(level);
    // Rounding down to the pair grid keeps pairs at the same clip frames while the view scrolls.
    // With first 100, count 1000 and 64-frame pairs, pairStart is 64 and 17 pairs reach to frame
    // 1152.
    const int64_t pairStart = (first / pw) * pw;
    const int pairCount = int((int64_t(first) + count - pairStart + pw - 1) / pw);
    const int rc = readPairs(level, pairStart, pairCount);
    if (rc != 0)
        return rc;

    // Per channel and column: the extremes of the pairs that start before the column's
    // end (pairs that start before the first column are left out).
    std::vector<std::vector<float>> colMin(std::size_t(channels), std::vector<float>(std::size_t(width), 0.0f));
    std::vector<std::vector<float>> colMax = colMin;
    const ColumnStep step = columnStep(pw, width, count, pairStart - first);
    {
        // rem is the distance from the current column's start to pair k, in units of 1/width
        // frame. This walk uses the unreduced 64-bit numbers, so it stays exact even where the
        // step given to the envelopes had to be rounded.
        int64_t rem = (pairStart - first) * width;
        const int64_t den = pw * width, num = count;
        int64_t k = 0;
        while (rem < 0) {
            rem += den;
            ++k;
        }
        for (int col = 0; col < width; ++col) {
            // A negative rem means that pairs start inside the column, and n counts them. With
            // 64-frame pairs and 96 frames per column, den is 640 and num 960 for width 10: the
            // first column takes pairs 0 and 1 and leaves rem 320, the second takes pair 2 and
            // leaves 0.
            rem -= num;
            int64_t n = 0;
            if (rem < 0) {
                n = (-rem + den - 1) / den;
                rem += n * den;
            }
            int64_t a = std::min<int64_t>(k, pairCount), b = std::min<int64_t>(k + n, pairCount);
            if (a >= b && pairCount > 0) {
                // No pair starts inside this column: it lies within the pair before, which
                // it shows rather than a gap in the waveform.
                a = std::clamp<int64_t>(k - 1, 0, pairCount - 1);
                b = a + 1;
            }
            for (int c = 0; c < channels; ++c) {
                if (a >= b)
                    continue;
                const auto lo = std::min_element(_min[std::size_t(c)].begin() + a, _min[std::size_t(c)].begin() + b);
                const auto hi = std::max_element(_max[std::size_t(c)].begin() + a, _max[std::size_t(c)].begin() + b);
                colMin[std::size_t(c)][std::size_t(col)] = *lo;
                colMax[std::size_t(c)][std::size_t(col)] = *hi;
            }
            k += n;
        }
    }

    // Envelopes, fades and gains as one factor per channel and column.
    const bool trackChanges = track && track != _clip.get() && track->hasVolumeChanges();
    const bool clipChanges = _clip->hasVolumeChanges();
    if (trackChanges || clipChanges) {
        std::vector<std::vector<float>> gain(std::size_t(channels), std::vector<float>(std::size_t(width), 1.0f));
        std::vector<float *> arrays;
        for (auto &g : gain)
            arrays.push_back(g.data());
        // A pair is two values, so one display value stands for half its frames: 32 at level 1.
        const int perValue = int(pw / 2);
        // The track's envelope is read at the clip's place on the track, the clip's own below from
        // position 0. A track that is the clip itself is left out, as its envelope would count
        // twice.
        if (trackChanges)
            track->applyToDisplayData(int(step.den), int(step.num), int(step.rem), width, arrays.data(), channels,
                                      clipPos, int32_t(pairStart), perValue);
        if (clipChanges)
            _clip->applyToDisplayData(int(step.den), int(step.num), int(step.rem), width, arrays.data(), channels, 0,
                                      int32_t(pairStart), perValue);
        for (int c = 0; c < channels; ++c)
            for (int col = 0; col < width; ++col) {
                colMin[std::size_t(c)][std::size_t(col)] *= gain[std::size_t(c)][std::size_t(col)];
                colMax[std::size_t(c)][std::size_t(col)] *= gain[std::size_t(c)][std::size_t(col)];
            }
    }

    const int rows = rowCount();
    // Points come row by row, left to right, two per column. Callers can find a column's pair from
    // that order alone.
    points.reserve(2 * rows * width);
    for (int row = 0; row < rows; ++row) {
        const QRect r = rowRect(row, laneTop, laneHeight);
        const double top = r.top(), h = r.height();
        for (int col = 0; col < width; ++col) {
            bool any = false;
            float mn = 0.0f, mx = 0.0f;
            for (int c = 0; c < channels; ++c) {
                const int rc2 = rowOfChannel(c);
                if (rc2 < 0 || (_mode == SeparateRows && rc2 != row))
                    continue;
                const float a = colMin[std::size_t(c)][std::size_t(col)], b = colMax[std::size_t(c)][std::size_t(col)];
                // The first shown channel sets the extremes. Starting from 0 instead would stretch
                // a stroke that lies wholly above or below the centre line back to it.
                mn = any ? std::min(mn, a) : a;
                mx = any ? std::max(mx, b) : b;
                any = true;
            }
            const int x = x0 + col;
            if (_mode == MagnitudeRow) {
                points.append(QPoint(x, clampY(highY, lowY, highY)));
                // Full scale fills the whole lane here, hence 32768, while the other modes give
                // each sign half the height and divide by 65536.
                points.append(QPoint(x, clampY(top + h - std::max(std::fabs(mn), std::fabs(mx)) * h / 32768.0, lowY, highY)));
            } else {
                // Screen y grows downwards, so the minimum gives the lower point. In a row 200
                // high with its top at 0, -16384 lands at 100 + 50 = 150.
                points.append(QPoint(x, clampY(top + h / 2 - mn * h / 65536.0, lowY, highY)));
                points.append(QPoint(x, clampY(top + h / 2 - mx * h / 65536.0, lowY, highY)));
            }
        }
    }
    return 0;
}

void DisplayData::setRowsForSamples(int channels, int count)
{
    _rows.resize(std::size_t(channels));
    // Zeros matter: margin frames before the clip's start or after its end are not read and must
    // count as silence.
    for (auto &r : _rows)
        r.assign(std::size_t(count), 0);
}

namespace {
// Clip and track envelopes at one clip sample: the volume and the pan value (1 is the
// centre). The two pan offsets are both measured from the centre, so they combine as
// offsets, not as values.
struct SampleGain {
    float volume;
    float pan;
};

// Volumes multiply, while pans add their distance from 1: a clip at 1.2 and a track at 0.9 give
// 1.1. The track is asked at the sample's position on the track, and is left out if it is the clip
// itself.
SampleGain gainAt(const ClipDoc &clip, MarkerListParent *track, int32_t sample, int32_t clipPos)
{
    float volume = clip.VolumeAt(sample, 1);
    float pan = clip.maxPanOffset(sample, 1);
    if (track && track != &clip) {
        volume *= track->displayVolumeAt(sample + clipPos, 1);
        pan += track->maxPanOffset(sample + clipPos, 1) - 1.0f;
    }
    return {volume, pan};
}
} // namespace

int DisplayData::computeAllChannels(int x0, int x1, int32_t first, int32_t count, int laneTop, int laneHeight,
                                    int lowY, int highY, QList<QPoint> &samplePoints, QList<QPoint> *curvePoints,
                                    MarkerListParent *track, int32_t clipPos)
{
    samplePoints.clear();
    if (curvePoints)
        curvePoints->clear();
    if (!_clip)
        return -976;
    if (first < 0 || int64_t(first) + count > _clip->Length())
        return -988;
    const int width = x1 - x0;
    if (count < 1 || width < 1)
        return -971;
    const int channels = _clip->Channels();
    if (channels <= 0 || rowCount() == 0)
        return 0;

    // The samples with a margin of half the interpolation width doubled on both sides.
    constexpr int kMargin = 2 * DisplayInterpolation::kHalfWidth;
    _margin = kMargin;
    // The curve reads from 5 samples before to 6 after each drawn sample, so the margin keeps
    // those indices inside the row even at the first and last sample.
    const int total = count + 2 * kMargin;
    setRowsForSamples(channels, total);
    const int64_t s = std::max<int64_t>(int64_t(first) - kMargin, 0);
    const int64_t e = std::min<int64_t>(int64_t(first) + count + kMargin, _clip->Length());
    const int32_t n = int32_t(e - s);
    if (n > 0) {
        _samples.setChannelCount(channels);
        _samples.setLength(n);
        if (_clip->readSamples(int32_t(s), n, _samples, 0) != n)
            return -949;
        // Where the first frame read goes in the row. With first = 5 and a margin of 12, reading
        // starts at clip frame 0, which belongs at index 7.
        const int64_t at = s - (int64_t(first) - kMargin);
        for (int c = 0; c < channels; ++c)
            for (int32_t k = 0; k < n; ++k)
                _rows[std::size_t(c)][std::size_t(at + k)] = rdd::toDisplayValue(_samples.channel(c)[k]);
    }

    const int rows = rowCount();
    const double pixelsPerSample = double(width) / count;
    std::vector<float> peak(static_cast<std::size_t>(total), 0.0f);
    for (int row = 0; row < rows; ++row) {
        const QRect r = rowRect(row, laneTop, laneHeight);
        const double top = r.top(), h = r.height();
        auto y = [&](double v) { return clampY(top + h / 2 - v * h / 65536.0, lowY, highY); };
        auto shown = [&](int c) {
            const int rc = rowOfChannel(c);
            return rc >= 0 && (_mode != SeparateRows || rc == row);
        };
        for (int k = 0; k < count; ++k) {
            const SampleGain g = gainAt(*_clip, track, first + k, clipPos);
            double sum = 0;
            int used = 0;
            for (int c = 0; c < channels; ++c)
                if (shown(c)) {
                    // Samples stand kMargin places into the row. A shared row shows the mean of
                    // its shown channels after their gains; a separate row has just one channel to
                    // average.
                    sum += _rows[std::size_t(c)][std::size_t(k + kMargin)] * g.volume * panChannelGain(c, g.pan);
                    ++used;
                }
            // The product is taken in 64 bits, since sample index times width can pass the int
            // range. Sample 3 of 40 in 1000 pixels lands at x0 + 75.
            samplePoints.append(QPoint(x0 + int(int64_t(k) * width / count), y(used ? sum / used : 0.0)));
        }
        // At 5 pixels per sample or fewer the caller gets sample points only, and curvePoints
        // stays empty.
        if (!curvePoints || pixelsPerSample <= 5.0)
            continue;
        for (int k = 0; k < total; ++k) {
            const int32_t pos = first - kMargin + k;
            float best = -32768.0f;
            // The envelopes are asked only for frames that exist; the margin outside the clip is
            // plain 0.
            if (pos >= 0 && pos < _clip->Length()) {
                const SampleGain g = gainAt(*_clip, track, pos, clipPos);
                for (int c = 0; c < channels; ++c)
                    if (shown(c))
                        best = std::max(best, _rows[std::size_t(c)][std::size_t(k)] * g.volume * panChannelGain(c, g.pan));
            } else {
                best = 0.0f;
            }
            peak[std::size_t(k)] = best;
        }
        // Table phases per pixel: at 10 pixels per sample, 8192 / 10 is cut to 819.
        const int phaseStep = int(DisplayInterpolation::kPhases / pixelsPerSample);
        for (int k = 0; k < count; ++k) {
            const int xs = x0 + int(k * pixelsPerSample);
            for (int i = 0; i < pixelsPerSample - 1; ++i) {
                const int phase = (i + 1) * phaseStep;
                int64_t acc = 0;
                // The twelve samples around the gap are weighted by the table. i + 1 stays below
                // pixelsPerSample, so phase stays below 8192 and the index within -49152 to 49152,
                // the range of the table.
                for (int m = -5; m <= 6; ++m)
                    acc += int64_t(peak[std::size_t(k + kMargin + m)] *
                                   DisplayInterpolation::entry(m * DisplayInterpolation::kPhases - phase));
                curvePoints->append(QPoint(xs + i, y(double(acc))));
            }
        }
    }
    return 0;
}

int DisplayData::applyEnvelope(int32_t first, int32_t count, float &minimum, float &maximum, MarkerListParent *track,
                               int32_t clipPos)
{
    if (!_clip)
        return -976;
    if (first < 0 || count < 1 || int64_t(first) + count > _clip->Length())
        return -988;
    const int channels = _clip->Channels();
    // Pieces between the envelope nodes, halved while their ends differ noticeably.
    std::vector<int32_t> cuts{first, first + count};
    // The clip's volume and pan nodes inside the range become cuts. Nodes on its edges are left
    // out, as the edges are cuts already.
    for (const auto &list : {ref_ptr<VolumeMarkerList>(_clip->VolumeMarkers()), ref_ptr<VolumeMarkerList>(_clip->PanMarkers().get())})
        for (int i = 0; i < list->Count(); ++i) {
            const int32_t p = list->Marker(i)->Locator();
            if (p > first && p < first + count)
                cuts.push_back(p);
        }
    std::sort(cuts.begin(), cuts.end());
    // A volume and a pan node can share a position; without this step they would make an empty
    // piece.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<int32_t, int32_t>> pieces;
    // The lambda receives itself as an argument, because it cannot name itself while being
    // defined.
    auto split = [&](auto &&self, int32_t a, int32_t b) -> void {
        const SampleGain ga = gainAt(*_clip, track, a, clipPos), gb = gainAt(*_clip, track, b - 1, clipPos);
        // The length limit ends the recursion even where an envelope jumps. b is exclusive, so the
        // gain at the end is taken at b - 1.
        if (b - a > 127 && (std::fabs(ga.volume - gb.volume) > 0.1f || std::fabs(ga.pan - gb.pan) > 0.1f)) {
            const int32_t m = a + (b - a) / 2;
            self(self, a, m);
            self(self, m, b);
            return;
        }
        pieces.emplace_back(a, b);
    };
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        split(split, cuts[i], cuts[i + 1]);

    bool any = false;
    for (const auto &[a, b] : pieces) {
        const int32_t len = b - a;
        // One level for the whole piece: a pair is then at most one of its 64 stretches
        // wide, and normalising an hour of audio reads display values, not the samples.
        int level = 0;
        for (int64_t w = len; w >= 32 * 128 && level < 5; w /= 32)
            ++level;
        for (int step = 0; step < 64; ++step) {
            // Neighbouring stretches share their border, so the piece is covered without gaps. A
            // piece of 10 frames leaves most of the 64 stretches empty, and those are skipped.
            const int32_t s = a + int32_t(int64_t(len) * step / 64);
            const int32_t e = a + int32_t(int64_t(len) * (step + 1) / 64);
            if (e <= s)
                continue;
            const int64_t pw = pairWidthOf(level);
            // Rounded out to the pair grid at both ends, so the stretch is fully covered by pairs.
            const int64_t pairStart = (s / pw) * pw;
            const int pairCount = int((e - pairStart + pw - 1) / pw);
            const int rc = readPairs(level, pairStart, pairCount);
            if (rc != 0)
                return rc;
            // One gain serves the whole stretch, taken over its full range instead of at one
            // frame, so the envelope is not followed frame by frame within it.
            float volume = _clip->VolumeAt(s, e - s);
            float pan = _clip->maxPanOffset(s, e - s);
            if (track && track != _clip.get()) {
                volume *= track->displayVolumeAt(s + clipPos, e - s);
                pan += track->maxPanOffset(s + clipPos, e - s) - 1.0f;
            }
            for (int c = 0; c < channels; ++c) {
                const float g = volume * panChannelGain(c, pan);
                for (int j = 0; j < pairCount; ++j) {
                    const float lo = _min[std::size_t(c)][std::size_t(j)] * g, hi = _max[std::size_t(c)][std::size_t(j)] * g;
                    // The first value replaces what the caller passed in, so the outputs need no
                    // starting value. After an error they may hold the extremes of the stretches
                    // done so far.
                    minimum = any ? std::min(minimum, lo) : lo;
                    maximum = any ? std::max(maximum, hi) : hi;
                    any = true;
                }
            }
        }
    }
    return 0;
}

// Built once, at the first call, and shared from then on. Index kEntries is the centre, and the
// table is symmetric in shape around it before the phases are normalised.
const std::vector<float> &DisplayInterpolation::table()
{
    static const std::vector<float> t = [] {
        constexpr double pi = 3.14159265359;
        std::vector<double> v(std::size_t(2 * kEntries + 1));
        for (int i = -kEntries; i <= kEntries; ++i) {
            // The formula would divide 0 by 0 at the centre, where its limit is 1.
            if (i == 0) {
                v[std::size_t(kEntries)] = 1.0;
                continue;
            }
            const double x = double(i) / kPhases;
            const double sinc = std::sin(pi * x) / (pi * x);
            // A Hamming window fades the sinc to 0.08 of its height at the ends, which softens the
            // cut after 6 samples.
            v[std::size_t(i + kEntries)] = sinc * (0.54 + 0.46 * std::cos(pi * i / kEntries));
        }
        // Each phase uses twelve entries one sample apart. Dividing them by their sum keeps a
        // constant signal at its level between samples. Phase 0 needs no correction: its centre is
        // 1 and the sinc is practically 0 at the other whole samples.
        for (int p = 1; p < kPhases; ++p) {
            double sum = 0;
            for (int j = -kHalfWidth; j < kHalfWidth; ++j)
                sum += v[std::size_t(p + kPhases * j + kEntries)];
            for (int j = -kHalfWidth; j < kHalfWidth; ++j)
                v[std::size_t(p + kPhases * j + kEntries)] /= sum;
        }
        return std::vector<float>(v.begin(), v.end());
    }();
    return t;
}

// Regions are checked in order and the first one not ready decides: a file being generated gives 1
// before later regions are asked, even if one of those would give -1. A clip without regions
// counts as ready.
int checkClipDisplayFiles(const ref_ptr<ClipDoc> &clip)
{
    AudioFactory *fab = Globals::AudioFab();
    if (!clip || !fab)
        return -1;
    for (int r = 0; r < clip->RegionCount(); ++r) {
        AudioFile *file = clip->Region(r)->File();
        if (!file)
            return -1;
        DisplayFile *df = fab->displayFile(file);
        if (!df)
            return -1;
        if (df->isGenerating())
            return 1;
    }
    return 0;
}
