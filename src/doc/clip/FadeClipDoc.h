#pragma once
// A clip without regions that only carries fades: the automatic crossfade of one
// placement. Its length is fixed when it is made; everything else is the clip's.

#include "doc/clip/ClipDoc.h"

class FadeClipDoc : public ClipDoc {
public:
    explicit FadeClipDoc(int32_t length) : _fadeLength(length) {}
    int32_t Length() const override { return _fadeLength; }

private:
    int32_t _fadeLength;
};
