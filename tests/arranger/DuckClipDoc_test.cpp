// The duck clip lends its envelope, times the volume of a source clip, to a waveform's
// drawing.

#include "arranger/DuckClipDoc.h"

#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

namespace {

// A source whose volume processing fails as a full disk would.
class FailingVolumeClip : public FadeClipDoc {
public:
    explicit FailingVolumeClip(int32_t length) : FadeClipDoc(length) {}
    // Leaves the buffer alone, so whatever a test finds in it afterwards was written by the duck
    // clip itself.
    int applyVolume(int32_t, int32_t, SampleBuffer &, int32_t, int, int, EnvelopeCursors *) override
    {
        ++calls;
        return -979;
    }
    int calls = 0;
};

// Own envelope: 1.0 up to 1000, falling linearly to 0.5 at 2000, 0.5 after it.
ref_ptr<DuckClipDoc> duckWithEnvelope()
{
    ref_ptr<DuckClipDoc> d(new DuckClipDoc(100000));
    ref_ptr<TmpVolumeMarkerList> env(new TmpVolumeMarkerList());
    env->_insertVolumeMarker(1000, 1.0f, CurveLinear);
    env->_insertVolumeMarker(2000, 0.5f, CurveLinear);
    d->setSecondVolumeList(ref_ptr<VolumeMarkerList>(env.get()));
    return d;
}

// With every sample at 1.0, the buffer holds exactly the applied gain after applyVolume().
SampleBuffer ones(int frames)
{
    SampleBuffer b(1, frames);
    for (int i = 0; i < frames; ++i)
        b.channel(0)[i] = 1.0f;
    return b;
}

TEST(DuckClipDoc, WithoutASourceItIsItsOwnEnvelope)
{
    const ref_ptr<DuckClipDoc> d = duckWithEnvelope();
    EXPECT_EQ(d->Length(), 100000);
    EXPECT_FLOAT_EQ(d->VolumeAt(500, 1), 1.0f);
    // Halfway between the markers: 1.0 - 0.5 * 500 / 1000 = 0.75.
    EXPECT_NEAR(d->VolumeAt(1500, 1), 0.75f, 0.001f);
    EXPECT_NEAR(d->VolumeAt(5000, 1), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(d->displayVolumeAt(5000, 1), d->VolumeAt(5000, 1)) << "what a waveform's drawing asks";
    SampleBuffer b = ones(100);
    // Frames 3000 to 3099 lie behind the last marker, so one constant gain is expected for all of
    // them.
    ASSERT_EQ(d->applyVolume(3000, 100, b, 0, 1, ClipDoc::kApplyAll), 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(b.channel(0)[i], 0.5f) << i;
}

TEST(DuckClipDoc, WithASourceItMultipliesAtTheMatchingPosition)
{
    const ref_ptr<DuckClipDoc> d = duckWithEnvelope();
    ref_ptr<ClipDoc> src(new FadeClipDoc(10000));
    src->_setFadeinLength(4000);
    const int32_t L = 1200; // the source's locator
    // The offset is added to the duck clip's position to get the source's: 1300 - 1200 = 100.
    d->setSource(src, -L);
    // Covers the start, the inside and the last sample of the 4000 long fade-in and a position
    // after it. On the duck clip this is 1200 to 7200, so both its slope and its flat part take
    // part.
    for (int32_t p : {0, 100, 700, 2000, 3999, 6000}) {
        const float own = duckWithEnvelope()->VolumeAt(L + p, 1);
        EXPECT_FLOAT_EQ(d->VolumeAt(L + p, 1), own * src->VolumeAt(p, 1)) << p;
    }
    // The own envelope is 0.5 at 2200, so a value below 0.3 needs a source factor below 0.6.
    EXPECT_LT(d->VolumeAt(L + 1000, 1), 0.3f) << "the source's fade-in shows";
    EXPECT_FLOAT_EQ(d->displayVolumeAt(L + 1000, 1), d->VolumeAt(L + 1000, 1));
    d->setSource(nullptr, 0);
    EXPECT_NEAR(d->VolumeAt(L + 1000, 1), 0.5f, 1e-5f) << "the own envelope alone again";
}

TEST(DuckClipDoc, AFailingSourceFailsAfterTheOwnVolumeWasApplied)
{
    const ref_ptr<DuckClipDoc> d = duckWithEnvelope();
    ref_ptr<FailingVolumeClip> src(new FailingVolumeClip(10000));
    d->setSource(ref_ptr<ClipDoc>(src.get()), -100);
    SampleBuffer b = ones(50);
    EXPECT_EQ(d->applyVolume(3000, 50, b, 0, 1, ClipDoc::kApplyAll), -979);
    EXPECT_EQ(src->calls, 1);
    // The source wrote nothing, so 0.5 shows that the own gain was applied first and is not taken
    // back on failure.
    EXPECT_FLOAT_EQ(b.channel(0)[0], 0.5f);
    EXPECT_FLOAT_EQ(b.channel(0)[49], 0.5f);
}

} // namespace
