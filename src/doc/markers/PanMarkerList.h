#pragma once
// A pan envelope: node values run from 0 to 2 (1 is the centre); only linear and cosine
// curves. Together with the owner's constant pan it gives one factor per channel.

#include "doc/markers/VolumeMarkerList.h"

// The factor of one channel for one pan value: value for an even channel, 2 − value for
// an odd one, clamped to [0, 1].
float panChannelGain(int channel, float value);

class PanMarkerList : public VolumeMarkerList {
public:
    explicit PanMarkerList(MarkerListParent *parent);

    const char *typeName() const override { return "PanMarkerList"; }
    float VolumeAt(int32_t pos) const override;
    int _insertVolumeMarker(int32_t pos, float value, int type) override;
    int _setVolumeMarkerGain(int idx, float value) override;
    int _setVolumeMarkerType(int idx, int type) override;
    bool acceptsCurveType(int type) const override { return type == CurveLinear || type == CurveCosine; }
    bool acceptsValue(float value) const override { return value >= 0.0f && value <= 2.0f; }

    // Applies the envelope and the owner's constant pan (−1 left .. 1 right) to channels
    // channels from offset on; raw multiplies channel 0 by the raw envelope values.
    int applyPan(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels, bool raw,
                 float pan) const;
    virtual int applyPanToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                      float **columns, int channelCount, int32_t offset, int32_t start,
                                      int samplesPerStep, float pan) const;

    // Audio and display go through applyPan and applyPanToDisplayData only.
    int applyVolume(int32_t, int32_t, SampleBuffer &, int32_t, int) const override { return -996; }
    int applyToDisplayData(int, int, int, int, float **, int, int32_t, int32_t, int) const override { return -996; }

private:
    int applyPanRaw(int32_t start, int32_t len, float *const *data, int32_t offset, int channels, bool raw,
                    float pan) const;
};
