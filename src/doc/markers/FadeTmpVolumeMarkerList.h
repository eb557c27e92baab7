#pragma once
// A temporary envelope that draws a fade: before its first node and after its last it
// holds the gains given at construction (silence on the far side of a fade) instead of the
// plain envelope's 1.0.

#include "doc/markers/VolumeMarkerList.h"

class FadeTmpVolumeMarkerList : public TmpVolumeMarkerList {
public:
    // A fade-in uses (0, 1.0), a fade-out (1.0, 0).
    FadeTmpVolumeMarkerList(MarkerListParent *parent, float gainBefore, float gainAfter)
        : TmpVolumeMarkerList(parent), _gainBefore(gainBefore), _gainAfter(gainAfter)
    {
    }

    float gainBefore() const override { return _gainBefore; }
    float gainAfter() const override { return _gainAfter; }

private:
    float _gainBefore;
    float _gainAfter;
};
