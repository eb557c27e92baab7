#pragma once
// Click-free gains on sample buffers. A gain the user changes while audio plays is
// approached frame by frame from the value last reached, which the caller keeps in one
// float and passes with every call; starts and stops get short fades. Everything here runs
// in the audio thread for every block: no allocation, no lock. While a gain stands still
// the operations fall back to the vectorised fixed-gain loops of SampleBuffer.

#include "file/SampleBuffer.h"

#include <algorithm>

// One frame's step of a ramp from current toward target: a relative and an absolute term,
// so a ramp from 0 starts moving at once (0 to 1 in 694 frames, 1 to 0 in 693).
inline float gainRampStep(float current, float target)
{
    if (target > current)
        return std::min(target, current * 1.001f + 0.001f);
    if (target < current)
        return std::max(target, current * 0.999f - 0.001f);
    return current;
}

// Adds src times the ramped gain into dst for the channels both have; a single common
// channel also feeds dst's channel 1.
void mixWithGainRamp(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count,
                     float target, float *current);
// Multiplies every channel of buf by the ramped gain.
void scaleWithGainRamp(SampleBuffer &buf, int offset, int count, float target, float *current);
// Adds a mono or stereo src into channels 0 and 1 of dst, each with its own ramp; a mono
// src feeds both.
void mixStereoWithGainRamps(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count,
                            float targetLeft, float *currentLeft, float targetRight, float *currentRight);
// Replaces frames of dst by src times gain for the common channels (a mono src also into
// channel 1); without a common channel dst's frames become silence.
void copyScaled(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count, float gain);

// count frames of every channel from offset, as the part from position on of a fade
// length frames long. Linear fades do nothing for a length of 0 or less, cosine fades for
// a length below 1.
void fadeInLinear(SampleBuffer &buf, int offset, int count, int position, int length);
void fadeOutLinear(SampleBuffer &buf, int offset, int count, int position, int length);
void fadeInCosine(SampleBuffer &buf, int offset, int count, int position, int length);
void fadeOutCosine(SampleBuffer &buf, int offset, int count, int position, int length);
