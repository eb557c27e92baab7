/*
 * Turns a curve of pan values into one gain per channel, for audio and for waveform columns. At 1
 * both sides keep their full level; lower values turn down the even channels, higher ones the odd.
 * Edits are checked against the pan rules and then handed to the base envelope. Audio is processed
 * segment by segment under the read lock, while drawing evaluates the curve once per column and
 * derives all channel factors from that value.
 */
#include "doc/markers/PanMarkerList.h"

#include "basic/log.h"
#include "doc/markers/ReadFailures.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <cfloat>
#include <vector>

// For 0.5, channel 0 gets 0.5 and channel 1 gets 2 − 0.5 = 1.5, clamped to 1: one side drops and
// the other is never boosted.
float panChannelGain(int channel, float value)
{
    const float g = (channel % 2 == 0) ? value : 2.0f - value;
    return std::clamp(g, 0.0f, 1.0f);
}

PanMarkerList::PanMarkerList(MarkerListParent *parent) : VolumeMarkerList(parent) {}

// Sends a single sample of 1.0 through the raw path, so what comes back is the curve value itself.
// Positions outside the owner give 1.0, the centre; a failing segment gives 0.
float PanMarkerList::VolumeAt(int32_t pos) const
{
    if (pos < 0 || pos >= parentLength())
        return 1.0f;
    float sample = 1.0f;
    float *channel = &sample;
    MarkerReadLocker lock(_lock);
    return applyPanRaw(pos, 1, &channel, 0, 1, true, 0.0f) == 0 ? sample : 0.0f;
}

int PanMarkerList::_insertVolumeMarker(int32_t pos, float value, int type)
{
    if (!acceptsCurveType(type))
        return -971;
    return VolumeMarkerList::_insertVolumeMarker(pos, value, type);
}

int PanMarkerList::_setVolumeMarkerGain(int idx, float value)
{
    // NaN is refused here too, since both range comparisons fail for it.
    if (!acceptsValue(value))
        return -971;
    return VolumeMarkerList::_setVolumeMarkerGain(idx, value);
}

int PanMarkerList::_setVolumeMarkerType(int idx, int type)
{
    if (!acceptsCurveType(type))
        return -971;
    return VolumeMarkerList::_setVolumeMarkerType(idx, type);
}

int PanMarkerList::applyPan(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels, bool raw,
                            float pan) const
{
    MarkerReadLocker lock(_lock);
    return applyPanRaw(start, len, buffer.data(), offset, channels, raw, pan);
}

int PanMarkerList::applyPanRaw(int32_t start, int32_t len, float *const *data, int32_t offset, int channels, bool raw,
                               float pan) const
{
    // Without nodes a non-zero pan still takes the walk, because the constant part must reach the
    // samples.
    if (Count() == 0 && pan == 0.0f)
        return 0;
    return walkSegments(start, len, [&](const VolumeMarker *l, const VolumeMarker *r, int32_t p, int32_t n) {
        if (raw) {
            const int rc = l->apply(r, start + p, n, data, offset + p, 1, FLT_MAX);
            if (rc != 0)
                readfailures::envelope().count(rc);
            return rc;
        }
        for (int j = 0; j < channels; ++j) {
            // The channel's own segment: stretches play no part in audio.
            auto v = [&](float g) { return (j % 2 == 0) ? g - pan : 2.0f - (g - pan); };
            // Converting the two end nodes is enough, because linear and cosine curves between
            // them convert the same way. With pan 0.2 a node at 1.0 becomes 0.8 for even channels
            // and 1.2 for odd ones.
            const VolumeMarker lv(l->Locator(), v(l->Gain()), l->Type());
            const VolumeMarker rv(r->Locator(), v(r->Gain()), r->Type());
            float *channel = data[j];
            const int rc = lv.apply(&rv, start + p, n, &channel, offset + p, 1, 1.0f);
            if (rc != 0) {
                readfailures::envelope().count(rc);
                return rc;
            }
        }
        return 0;
    });
}

int PanMarkerList::applyPanToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                         float **columns, int channelCount, int32_t offset, int32_t start,
                                         int samplesPerStep, float pan) const
{
    if (columnCount <= 0)
        return 0;
    // The curve goes into its own array instead of straight onto the columns, because one pan
    // value means a different factor for each channel.
    std::vector<float> values(std::size_t(columnCount), 0.0f);
    const int done = walkColumns(stepDenominator, stepNumerator, stepRemainder, columnCount, offset, start,
                                 samplesPerStep, values.data());
    for (int i = 0; i < done; ++i) {
        const float d = values[std::size_t(i)] - pan;
        // A lone channel takes the plain difference without the clamp: 1.5 with no pan multiplies
        // it by 1.5, where a pair would get 1 and 0.5.
        if (channelCount == 1) {
            columns[0][i] *= d;
            continue;
        }
        for (int c = 0; c < channelCount; ++c)
            columns[c][i] *= std::clamp((c % 2 == 0) ? d : 2.0f - d, 0.0f, 1.0f);
    }
    return done;
}
