// Click-free gains: how fast a ramp moves, where it ends, which channels it touches, and
// the declick fades at start and stop.

#include "engine/gain/GainRamps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs the gain functions over buffers of one constant value, so that each output sample shows the
// gain used on that frame. The ramps keep their state in a float owned by the caller: each call
// moves it toward the target and leaves it where the next block must go on. The tests compare that
// float with the last sample written, check which channels change, and end with fades, whose gain
// follows from a position and a length instead of stored state.
SampleBuffer constant(int channels, int frames, float v)
{
    SampleBuffer b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.channel(c)[i] = v;
    return b;
}

// Copies a whole channel, so one EXPECT_EQ also catches a stray write outside the range a test
// meant to change.
std::vector<float> channel(const SampleBuffer &b, int c)
{
    return std::vector<float>(b.channel(c), b.channel(c) + b.Length());
}

// Frames until a ramp from start reaches target exactly.
int framesToReach(float start, float target)
{
    // The loop ends on exact equality, so a step has to land on the target and not hover around
    // it. The cap turns a ramp that never arrives into a wrong count instead of a hang.
    float g = start;
    int n = 0;
    while (g != target && n < 100000) {
        g = gainRampStep(g, target);
        ++n;
    }
    return n;
}

} // namespace

TEST(GainRamps, StepCounts)
{
    struct Case {
        float from, to;
        int frames;
    };
    // Steps are not equal in size: 0.5 to 1 takes 288 of the 694 frames, less than half, so the
    // gain moves faster near 1 than near 0.
    for (const Case &c : {Case{0.0f, 1.0f, 694}, Case{1.0f, 0.0f, 693}, Case{0.5f, 1.0f, 288}})
        EXPECT_EQ(framesToReach(c.from, c.to), c.frames) << c.from << " -> " << c.to;
}

TEST(GainRamps, ARampContinuesOverBlocksAndEndsExactly)
{
    SampleBuffer dst(2, 512);
    const SampleBuffer src = constant(2, 512, 1.0f);
    float current = 0.0f;
    mixWithGainRamp(dst, 0, src, 0, 512, 1.0f, &current);
    EXPECT_LT(current, 1.0f);
    // With a source of 1.0 added to silence the sample is the gain itself. Equality here means the
    // gain is stepped before it is applied, so the last frame already uses the value left in
    // current.
    EXPECT_EQ(dst.channel(0)[511], current);
    EXPECT_EQ(dst.channel(1)[511], current);
    // Mixing adds to the destination, so the first block must be cleared before samples can be
    // read as gains again.
    dst.fill(0, 512);
    mixWithGainRamp(dst, 0, src, 0, 182, 1.0f, &current); // 694 frames after the change
    EXPECT_EQ(current, 1.0f);
    EXPECT_EQ(dst.channel(0)[181], 1.0f);
    EXPECT_LT(dst.channel(0)[180], 1.0f);

    // Toward 0: reaches exactly 0 and then adds nothing.
    dst.fill(0, 512);
    current = 1.0f;
    mixWithGainRamp(dst, 0, src, 0, 512, 0.0f, &current);
    // The way down takes 693 frames, more than one block of 512, hence the second call.
    mixWithGainRamp(dst, 0, src, 0, 512, 0.0f, &current);
    EXPECT_EQ(current, 0.0f);
    SampleBuffer after(2, 512);
    mixWithGainRamp(after, 0, src, 0, 512, 0.0f, &current);
    EXPECT_EQ(channel(after, 0), std::vector<float>(512, 0.0f));
}

TEST(GainRamps, ChannelRules)
{
    // A mono source into four channels: channels 0 and 1, the others untouched.
    SampleBuffer four = constant(4, 64, 0.5f);
    const SampleBuffer mono = constant(1, 64, 1.0f);
    float g = 0.0f;
    mixWithGainRamp(four, 0, mono, 0, 64, 1.0f, &g);
    EXPECT_EQ(four.channel(0)[63], 0.5f + g);
    EXPECT_EQ(four.channel(1)[63], 0.5f + g);
    EXPECT_EQ(channel(four, 2), std::vector<float>(64, 0.5f));
    EXPECT_EQ(channel(four, 3), std::vector<float>(64, 0.5f));

    // Steady gain: the fixed-gain path, same mono rule.
    SampleBuffer two(2, 8);
    float steady = 0.25f;
    // The gain already equals its target, so every frame gets 0.25 from the first one on.
    mixWithGainRamp(two, 0, mono, 0, 8, 0.25f, &steady);
    EXPECT_EQ(channel(two, 1), std::vector<float>(8, 0.25f));

    // Stereo mix of a mono source: both sides from channel 0.
    SampleBuffer st(2, 16);
    // Left is already at its target while right starts from 0, which shows that each side keeps
    // its own ramp.
    float l = 1.0f, r = 0.0f;
    mixStereoWithGainRamps(st, 0, mono, 0, 16, 1.0f, &l, 1.0f, &r);
    EXPECT_EQ(channel(st, 0), std::vector<float>(16, 1.0f));
    EXPECT_GT(st.channel(1)[15], 0.0f);
    EXPECT_EQ(st.channel(1)[15], r);

    // Left steady at 0.5, right ramping from 0.5 to 1.
    SampleBuffer src(2, 300);
    for (int i = 0; i < 300; ++i) {
        src.channel(0)[i] = 1.0f;
        src.channel(1)[i] = 2.0f;
    }
    SampleBuffer out(2, 300);
    l = 0.5f;
    r = 0.5f;
    mixStereoWithGainRamps(out, 0, src, 0, 300, 0.5f, &l, 1.0f, &r);
    EXPECT_EQ(channel(out, 0), std::vector<float>(300, 0.5f));
    // Replays the ramp one step per frame. Doubling a float is exact, so the samples can be
    // compared without a tolerance; 300 frames cover the 288 needed, and r ends at exactly 1.
    float expect = 0.5f;
    for (int i = 0; i < 300; ++i) {
        expect = gainRampStep(expect, 1.0f);
        ASSERT_EQ(out.channel(1)[i], 2.0f * expect) << i;
    }
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(l, 0.5f);

    // Both gains 0: nothing added.
    SampleBuffer none = constant(2, 4, 3.0f);
    l = r = 0.0f;
    mixStereoWithGainRamps(none, 0, src, 0, 4, 0.0f, &l, 0.0f, &r);
    EXPECT_EQ(channel(none, 0), std::vector<float>(4, 3.0f));
}

TEST(GainRamps, ScaleAndCopyScaled)
{
    SampleBuffer b = constant(2, 8, 2.0f);
    float g = 1.0f;
    scaleWithGainRamp(b, 0, 8, 1.0f, &g);
    EXPECT_EQ(channel(b, 1), std::vector<float>(8, 2.0f));
    scaleWithGainRamp(b, 0, 8, 0.0f, &g);
    EXPECT_LT(g, 1.0f);
    // Eight frames end far short of 0. Both channels show the same final gain, so the ramp
    // advances once per frame and not once per channel.
    EXPECT_EQ(b.channel(0)[7], 2.0f * g);
    EXPECT_EQ(b.channel(1)[7], 2.0f * g);

    SampleBuffer dst = constant(3, 4, 9.0f);
    // Copying replaces what was there: 2.0 x 0.5 gives 1.0, not 10.0. The mono source fills
    // channels 0 and 1 and leaves channel 2 alone.
    copyScaled(dst, 0, constant(1, 4, 2.0f), 0, 4, 0.5f);
    EXPECT_EQ(channel(dst, 0), std::vector<float>(4, 1.0f));
    EXPECT_EQ(channel(dst, 1), std::vector<float>(4, 1.0f));
    EXPECT_EQ(channel(dst, 2), std::vector<float>(4, 9.0f));
    copyScaled(dst, 1, SampleBuffer(), 0, 2, 0.5f); // no channels: silence
    // Only the two frames from offset 1 are silenced, and here channel 2 is written as well,
    // unlike with a mono source.
    EXPECT_EQ(channel(dst, 2), (std::vector<float>{9.0f, 0.0f, 0.0f, 9.0f}));
}

TEST(GainRamps, Fades)
{
    SampleBuffer b = constant(1, 4, 1.0f);
    // The last two arguments are the position in the fade and its length: frame i gets (position +
    // i) / length, here 0/4 to 3/4. These fractions are exact in binary, so equality works.
    fadeInLinear(b, 0, 4, 0, 4);
    EXPECT_EQ(channel(b, 0), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    b = constant(1, 4, 1.0f);
    fadeOutLinear(b, 0, 4, 0, 4);
    EXPECT_EQ(channel(b, 0), (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));
    b = constant(1, 4, 1.0f);
    // A fade of length 0 leaves the samples as they are.
    fadeOutLinear(b, 0, 4, 0, 0);
    EXPECT_EQ(channel(b, 0), std::vector<float>(4, 1.0f));
    // The second half of an 8-frame fade-in.
    b = constant(2, 4, 1.0f);
    // Position 4 of 8 starts at 4/8 = 0.5 and ends at 7/8, so a fade can be split over blocks.
    fadeInLinear(b, 0, 4, 4, 8);
    EXPECT_EQ(channel(b, 1), (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f}));

    const int n = 256;
    SampleBuffer c = constant(2, n, 1.0f);
    fadeInCosine(c, 0, n, 0, n);
    EXPECT_NEAR(c.channel(0)[0], 0.0f, 1e-7);
    // The last frame is at 255/256 of the curve, about 0.00004 below 1; full gain would come one
    // frame later.
    EXPECT_NEAR(c.channel(1)[n - 1], (1.0 - std::cos(M_PI * (n - 1) / n)) / 2.0, 1e-6);
    EXPECT_LT(c.channel(1)[n - 1], 1.0f);
    for (int i = 1; i < n; ++i)
        ASSERT_GT(c.channel(0)[i], c.channel(0)[i - 1]) << i;
    SampleBuffer o = constant(1, n, 1.0f);
    fadeOutCosine(o, 0, n, 0, n);
    EXPECT_NEAR(o.channel(0)[0], 1.0f, 1e-7);
    EXPECT_NEAR(o.channel(0)[n / 2], 0.5f, 1e-6);
    SampleBuffer z = constant(1, 4, 1.0f);
    fadeInCosine(z, 0, 4, 0, 0);
    EXPECT_EQ(channel(z, 0), std::vector<float>(4, 1.0f));
}
