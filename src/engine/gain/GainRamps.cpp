/*
 * Applies gains and fades to ranges of sample buffers. The ramp functions move a gain towards its
 * target frame by frame and keep the value reached in *current, which the caller hands back with
 * the next block so that the gain continues without a jump. The fades keep no state: their gain
 * follows from position and length alone. Each function first limits its range to the buffers,
 * then runs every channel from the same starting gain.
 */
#include "engine/gain/GainRamps.h"

#include <cmath>

namespace {

// The frames [dstOffset, +count) and [srcOffset, +count) that lie inside both buffers.
bool clipTwo(const SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int &count)
{
    // A negative offset rejects the whole range here, whereas clipOne trims it.
    if (count <= 0 || dstOffset < 0 || srcOffset < 0)
        return false;
    // With 512 frames in dst from offset 500, 256 in src from 0 and a count of 64, 12 frames
    // remain.
    count = std::min({count, dst.Length() - dstOffset, src.Length() - srcOffset});
    return count > 0;
}

bool clipOne(const SampleBuffer &buf, int &offset, int &count)
{
    // The part before the buffer is cut off: offset -10 with count 64 becomes offset 0 with count
    // 54.
    if (offset < 0) {
        count += offset;
        offset = 0;
    }
    count = std::min(count, buf.Length() - offset);
    return count > 0;
}

// d[i] += s[i] * g with g ramped from *current; leaves the gain reached in *current.
float addRamped(float *d, const float *s, int count, float g, float target)
{
    for (int i = 0; i < count; ++i) {
        // The gain steps before it is used, so the first frame already has the first step applied
        // and the returned value is the one used on the last frame.
        g = gainRampStep(g, target);
        d[i] += s[i] * g;
    }
    return g;
}

// One ramped side of a stereo mix: the moving ramp per frame, a steady gain as one pass.
void mixSide(float *d, const float *s, int count, float target, float *current)
{
    // A gain resting at 0 falls through both branches, since adding silence would change nothing.
    if (target != *current) {
        *current = addRamped(d, s, count, *current, target);
    } else if (target != 0.0f) {
        for (int i = 0; i < count; ++i)
            d[i] += s[i] * target;
    }
}

} // namespace

void mixWithGainRamp(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count,
                     float target, float *current)
{
    const int n = std::min(dst.Channels(), src.Channels());
    if (n == 0 || !clipTwo(dst, dstOffset, src, srcOffset, count))
        return;
    // Exact comparison: a ramp counts as finished only once it has landed on the target.
    if (target == *current) {
        dst.mixFrom(dstOffset, src, srcOffset, count, target);
        return;
    }
    // Every channel runs the same gain course from the same start.
    const float start = *current;
    // Every channel must start from this copy; running on from *current would make the second
    // channel begin where the first ended.
    float reached = start;
    for (int j = 0; j < n; ++j)
        reached = addRamped(dst.channel(j) + dstOffset, src.channel(j) + srcOffset, count, start, target);
    // A mono source also feeds the second channel. The returned gain is dropped because it equals
    // the one already in reached.
    if (n == 1 && dst.Channels() > 1)
        addRamped(dst.channel(1) + dstOffset, src.channel(0) + srcOffset, count, start, target);
    *current = reached;
}

void scaleWithGainRamp(SampleBuffer &buf, int offset, int count, float target, float *current)
{
    if (!clipOne(buf, offset, count))
        return;
    if (target == *current) {
        buf.scale(offset, count, target);
        return;
    }
    const float start = *current;
    float reached = start;
    for (int j = 0; j < buf.Channels(); ++j) {
        float *d = buf.channel(j) + offset;
        float g = start;
        for (int i = 0; i < count; ++i) {
            g = gainRampStep(g, target);
            d[i] *= g;
        }
        reached = g;
    }
    // With no channels the loop above does not run, so the ramp is advanced here by itself and the
    // gain still ends where it would have with audio.
    if (buf.Channels() == 0)
        for (int i = 0; i < count; ++i)
            reached = gainRampStep(reached, target);
    *current = reached;
}

void mixStereoWithGainRamps(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count,
                            float targetLeft, float *currentLeft, float targetRight, float *currentRight)
{
    if (dst.Channels() == 0 || src.Channels() == 0 || !clipTwo(dst, dstOffset, src, srcOffset, count))
        return;
    mixSide(dst.channel(0) + dstOffset, src.channel(0) + srcOffset, count, targetLeft, currentLeft);
    // A mono source supplies both sides, each with its own target and ramp.
    if (dst.Channels() > 1)
        mixSide(dst.channel(1) + dstOffset, src.channel(src.Channels() > 1 ? 1 : 0) + srcOffset, count, targetRight,
                currentRight);
}

void copyScaled(SampleBuffer &dst, int dstOffset, const SampleBuffer &src, int srcOffset, int count, float gain)
{
    const int n = std::min(dst.Channels(), src.Channels());
    if (n == 0) {
        dst.fill(dstOffset, count);
        return;
    }
    // Frames outside the common range keep their old content in dst.
    if (!clipTwo(dst, dstOffset, src, srcOffset, count))
        return;
    auto copy = [&](int to, int from) {
        float *d = dst.channel(to) + dstOffset;
        const float *s = src.channel(from) + srcOffset;
        for (int i = 0; i < count; ++i)
            d[i] = s[i] * gain;
    };
    for (int j = 0; j < n; ++j)
        copy(j, j);
    if (n == 1 && dst.Channels() > 1)
        copy(1, 0);
}

namespace {

// The gain is not clamped, so position + count should stay within length: beyond it a fade-in
// rises above 1 and a fade-out turns negative. For length 4 from position 0 the fade-in gains are
// 0, 0.25, 0.5 and 0.75; full gain belongs to the frame after.
void linearFade(SampleBuffer &buf, int offset, int count, float start, float step)
{
    for (int j = 0; j < buf.Channels(); ++j) {
        float *d = buf.channel(j) + offset;
        float g = start;
        for (int i = 0; i < count; ++i) {
            d[i] *= g;
            g += step;
        }
    }
}

// (1 - cos θ) / 2 for a fade-in, (1 + cos θ) / 2 for a fade-out; θ advanced by rotating
// (cos θ, sin θ) in double precision instead of calling cos per frame.
void cosineFade(SampleBuffer &buf, int offset, int count, int position, int length, double sign)
{
    // One frame turns the angle by π / length, so a sign of -1 and length 4 give gains of about 0,
    // 0.15, 0.5 and 0.85.
    const double step = M_PI / double(length);
    const double cd = std::cos(step), sd = std::sin(step);
    const double theta = double(position) * step;
    for (int j = 0; j < buf.Channels(); ++j) {
        float *d = buf.channel(j) + offset;
        // Restarted for each channel, so all of them get the same curve.
        double c = std::cos(theta), s = std::sin(theta);
        for (int i = 0; i < count; ++i) {
            d[i] *= float((1.0 + sign * c) * 0.5);
            // Held in nc because the next line still needs the old cosine.
            const double nc = c * cd - s * sd;
            s = s * cd + c * sd;
            c = nc;
        }
    }
}

} // namespace

void fadeInLinear(SampleBuffer &buf, int offset, int count, int position, int length)
{
    if (length <= 0)
        return;
    // Must be taken before clipOne sets a negative offset to 0. With offset -10, position 0 and
    // length 100, the first frame inside the buffer is the fade's frame 10 and gets gain 0.1.
    const int skipped = offset < 0 ? -offset : 0;
    if (!clipOne(buf, offset, count))
        return;
    linearFade(buf, offset, count, float(position + skipped) / float(length), 1.0f / float(length));
}

void fadeOutLinear(SampleBuffer &buf, int offset, int count, int position, int length)
{
    if (length <= 0)
        return;
    const int skipped = offset < 0 ? -offset : 0;
    if (!clipOne(buf, offset, count))
        return;
    // The same shift counts down here: 10 skipped frames of 100 start the fade-out at 0.9.
    linearFade(buf, offset, count, 1.0f - float(position + skipped) / float(length), -1.0f / float(length));
}

void fadeInCosine(SampleBuffer &buf, int offset, int count, int position, int length)
{
    if (length < 1)
        return;
    const int skipped = offset < 0 ? -offset : 0;
    if (!clipOne(buf, offset, count))
        return;
    cosineFade(buf, offset, count, position + skipped, length, -1.0);
}

void fadeOutCosine(SampleBuffer &buf, int offset, int count, int position, int length)
{
    if (length < 1)
        return;
    const int skipped = offset < 0 ? -offset : 0;
    if (!clipOne(buf, offset, count))
        return;
    // The positive sign starts the curve at full gain, while fadeInCosine passes -1 to start it at
    // 0.
    cosineFade(buf, offset, count, position + skipped, length, 1.0);
}
