/*
 * Combines two volume envelopes: the base class applies the clip's own, then the source is asked
 * the same question at a shifted position. setSource stores source and offset as a pair that the
 * volume methods read, so it has to be called before them.
 */
#include "arranger/DuckClipDoc.h"

#include "basic/log.h"

#include <algorithm>
#include <limits>

DuckClipDoc::~DuckClipDoc()
{
    _source = nullptr;
}

void DuckClipDoc::setSource(const ref_ptr<ClipDoc> &source, int32_t offset)
{
    _source = source;
    _offset = offset;
}

namespace {
// Adds in 64 bits and clamps, since a plain int32_t sum could overflow. With offset -48000,
// position 50000 becomes 2000.
int32_t shifted(int32_t pos, int32_t offset)
{
    const int64_t v = int64_t(pos) + offset;
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

bool DuckClipDoc::hasVolumeChanges() const
{
    return ClipDoc::hasVolumeChanges() || (_source && _source->hasVolumeChanges());
}

float DuckClipDoc::VolumeAt(int32_t pos, int32_t len) const
{
    const float own = ClipDoc::VolumeAt(pos, len);
    if (!_source)
        return own;
    return own * _source->VolumeAt(shifted(pos, _offset), len);
}

int DuckClipDoc::applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                    float **columns, int channelCount, int32_t offset, int32_t start,
                                    int samplesPerStep)
{
    const int own = ClipDoc::applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                                channelCount, offset, start, samplesPerStep);
    if (!_source)
        return own;
    // Works on the same columns the base call has just handled; only the offset is shifted.
    return _source->applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                       channelCount, shifted(offset, _offset), start, samplesPerStep);
}

int DuckClipDoc::applyVolume(int32_t start, int32_t length, SampleBuffer &dst, int32_t offset, int channels,
                             int volumeoptions, EnvelopeCursors *envelopes)
{
    RM_CHECK(ClipDoc::applyVolume(start, length, dst, offset, channels, volumeoptions, envelopes));
    // Only the read position shifts, not the place in dst. The caller's cursors went to the own
    // envelope, so the source gets none.
    if (_source)
        RM_CHECK(_source->applyVolume(shifted(start, _offset), length, dst, offset, channels, volumeoptions, nullptr));
    return 0;
}
