#pragma once
// A clip without regions that only carries fades: the automatic crossfade of one
// placement. Its length is fixed when it is made; everything else is the clip's.

#include "doc/clip/ClipDoc.h"

class FadeClipDoc : public ClipDoc {
public:
    explicit FadeClipDoc(int32_t length) : _fadeLength(length) {}
    int32_t Length() const override { return _fadeLength; }
    // Lent to a waveform's drawing, the crossfade is its ramps.
    float displayVolumeAt(int32_t pos, int32_t len) const override { return ClipDoc::VolumeAt(pos, len); }

private:
    int32_t _fadeLength;
};
