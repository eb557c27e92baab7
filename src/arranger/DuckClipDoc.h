#pragma once
// A clip without audio that carries a volume envelope in arrangement time and lends it to
// another clip for drawing: the ducking that the duck masters of a track cause, shown on
// the waveforms of the track below. With a source set, every volume question at an
// arrangement position is answered as its own envelope there times the source's volume at
// the matching position of the source. Lives for one repaint of one track; never placed,
// stored or journalled.

#include "doc/clip/ClipDoc.h"

class DuckClipDoc : public ClipDoc {
public:
    explicit DuckClipDoc(int32_t length) : _fixedLength(length) {}
    ~DuckClipDoc() override;

    // The source (may be null) and the offset added to a position before it is asked.
    void setSource(const ref_ptr<ClipDoc> &source, int32_t offset);
    const ref_ptr<ClipDoc> &source() const { return _source; }
    int32_t offset() const { return _offset; }

    int32_t Length() const override { return _fixedLength; }
    int applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount, float **columns,
                           int channelCount, int32_t offset, int32_t start, int samplesPerStep) override;
    bool hasVolumeChanges() const override;
    float VolumeAt(int32_t pos, int32_t len) const override;
    float displayVolumeAt(int32_t pos, int32_t len) const override { return VolumeAt(pos, len); }
    int applyVolume(int32_t start, int32_t length, SampleBuffer &dstchannels, int32_t offset, int channels,
                    int volumeoptions, EnvelopeCursors *envelopes = nullptr) override;

private:
    int32_t _fixedLength;
    ref_ptr<ClipDoc> _source;
    int32_t _offset = 0;
};
