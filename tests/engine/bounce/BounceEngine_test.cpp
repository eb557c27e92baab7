// The offline bounce engine over real ramp WAV files: the block pattern and file positions
// of a render, the arrangement mix (gain, pan, mute, solo), a clip with and without its
// fades, ranges outside the material, a take written to disk and read back, pause and
// resume as states, and the failures that end a render at once.

#include "BounceTestUtil.h"

#include "basic/AudioConfiguration.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using bouncetest::CaptureStream;
using bouncetest::waitFor;
using bouncetest::waitForEnd;
using bouncetest::Write;
using cliptest::rampValue;

class BounceFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        Globals::AudioConfig().setSampleRate(48000);
        Globals::AudioConfig().setOutputGain(1.0);
    }
    ref_ptr<ClipDoc> rampClip(int frames, int channels = 1, const QString &name = "ramp.wav")
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp(name, frames, channels), 0, frames), 0);
        return c;
    }
    // An arrangement of tracks that each hold the same stereo ramp clip at 0.
    ref_ptr<ArrangerDoc> rampTracks(int tracks, int frames)
    {
        ref_ptr<ArrangerDoc> a(new ArrangerDoc(tracks));
        const ref_ptr<ClipDoc> clip = rampClip(frames, 2, "stereo.wav");
        for (int t = 0; t < tracks; ++t)
            EXPECT_EQ(a->Track(t)->_addClip(clip, 0), 0);
        return a;
    }
    // Renders [start, start + length) and waits for the render thread to end.
    static void render(BounceEngine &e, LocatorPos start, int length, LocatorPos filePosition = 0)
    {
        ASSERT_EQ(e.setRecordRange(start, length), 0);
        ASSERT_EQ(e.startRecord(7), 0);
        ASSERT_TRUE(waitForEnd(e)) << "the render did not end";
    }
};

} // namespace

TEST_F(BounceFixture, ATenThousandFrameRangeRendersInBlocksOfAtMost4096AtTheFilePositions)
{
    // Given a clip bounce whose target starts at file position 500
    auto *capture = new CaptureStream(1);
    BounceEngine e(rampClip(20000), capture);
    ASSERT_EQ(e.setRecordFile(nullptr, 500), 0);
    // When frames 1000 to 10999 are rendered
    render(e, 1000, 10000);
    // Then three blocks go to file positions 500 .. 10499, holding the clip's frames
    EXPECT_EQ(capture->Writes(), (std::vector<Write>{{500, 4096}, {4596, 4096}, {8692, 1808}}));
    EXPECT_EQ(e.LastError(), 0);
    EXPECT_EQ(e.Locator(), 11000);
    ASSERT_EQ(capture->samples[0].size(), 10000u);
    for (int k = 0; k < 10000; k += 97)
        ASSERT_EQ(capture->samples[0][size_t(k)], rampValue(1000 + k)) << k;
    EXPECT_TRUE(e.reachedRangeEnd());
    EXPECT_EQ(e.stopRecord(), 0);
}

TEST_F(BounceFixture, TheMixAppliesTrackGainPanMuteAndSolo)
{
    // Three stereo tracks of one ramp: gain 0.5 panned left, gain 0.25 centred, a muted one.
    struct Case {
        const char *name;
        int solo; // -1 none
        float left, right; // of the ramp's left value r: left = a r, right = b (-r)
    };
    const Case cases[] = {
        {"no solo", -1, 0.75f, 0.25f},
        {"the left track solo", 0, 0.5f, 0.0f},
        {"the centre track solo", 1, 0.25f, 0.25f},
        {"the muted track solo", 2, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        const ref_ptr<ArrangerDoc> a = rampTracks(3, 5000);
        a->Track(0)->setGain(0.5f);
        a->Track(0)->setPan(-1.0f);
        a->Track(1)->setGain(0.25f);
        a->Track(2)->setMute(true);
        if (c.solo >= 0)
            a->Track(c.solo)->setSolo(true);
        auto *capture = new CaptureStream(2);
        BounceEngine e(a, capture);
        render(e, 0, 5000);
        ASSERT_EQ(e.LastError(), 0) << c.name;
        ASSERT_EQ(capture->samples[0].size(), 5000u) << c.name;
        for (int k = 0; k < 5000; k += 7) {
            ASSERT_FLOAT_EQ(capture->samples[0][size_t(k)], c.left * rampValue(k)) << c.name << " frame " << k;
            ASSERT_FLOAT_EQ(capture->samples[1][size_t(k)], c.right * rampValue(k, 1)) << c.name << " frame " << k;
        }
    }
}

TEST_F(BounceFixture, ThePlainMixHasTheOutputGainUnlessSwitchedOff)
{
    Globals::AudioConfig().setOutputGain(0.5);
    for (bool apply : {true, false}) {
        auto *capture = new CaptureStream(2);
        BounceEngine e(rampTracks(1, 3000), capture);
        e.setApplyOutputGain(apply);
        render(e, 0, 3000);
        EXPECT_EQ(capture->samples[0][2000], (apply ? 0.5f : 1.0f) * rampValue(2000)) << apply;
    }
    Globals::AudioConfig().setOutputGain(1.0);
}

TEST_F(BounceFixture, AClipBouncesWithItsVolumeProcessingOrOnlyItsEnvelopes)
{
    const ref_ptr<ClipDoc> clip = rampClip(8000);
    clip->setGain(0.5f);
    ASSERT_EQ(clip->_setFadeinLength(1000), 0);
    ASSERT_EQ(clip->VolumeMarkers()->_insertVolumeMarker(4000, 0.25f, 0), 0);
    std::vector<float> rendered[2];
    for (bool fades : {true, false}) {
        // The clip's own read with the same options is what the bounce must give.
        const ClipReadOptions options(ClipDoc::kReadApplyVolume, 0,
                                      fades ? ClipDoc::kApplyAll : ClipDoc::kApplyEnvelopes);
        SampleBuffer expected(1, 8000);
        ASSERT_EQ(clip->readEx(0, 8000, expected, 0, options), 8000);
        auto *capture = new CaptureStream(1);
        BounceEngine e(clip, capture);
        ASSERT_EQ(e.setApplyFades(fades), 0);
        render(e, 0, 8000);
        ASSERT_EQ(capture->samples[0].size(), 8000u);
        for (int k = 0; k < 8000; ++k)
            ASSERT_EQ(capture->samples[0][size_t(k)], expected.channel(0)[k]) << "fades " << fades << " frame " << k;
        rendered[fades ? 1 : 0] = capture->samples[0];
    }
    // The fade-in and the clip gain are heard only with the fades.
    EXPECT_NE(rendered[0][500], rendered[1][500]);
    EXPECT_NE(rendered[0][6000], rendered[1][6000]);
}

TEST_F(BounceFixture, RangesPastTheEndGiveSilenceAndAnEmptyRangeNothing)
{
    struct Case {
        LocatorPos start;
        int length;
        size_t frames;
    };
    for (const Case &c : {Case{5000, 3000, 3000}, Case{100, 0, 0}, Case{1500, 1000, 1000}}) {
        auto *capture = new CaptureStream(2);
        BounceEngine e(rampTracks(1, 2000), capture);
        render(e, c.start, c.length);
        EXPECT_EQ(e.LastError(), 0);
        EXPECT_EQ(e.Locator(), c.start + c.length);
        ASSERT_EQ(capture->samples[0].size(), c.frames) << c.start;
        for (size_t k = 0; k < c.frames; ++k) {
            const int64_t frame = c.start + int64_t(k);
            ASSERT_EQ(capture->samples[0][k], frame < 2000 ? rampValue(frame) : 0.0f) << c.start << " " << k;
        }
    }
}

TEST_F(BounceFixture, ATakeIsWrittenToItsFileAndReadsBackSampleForSample)
{
    const QString path = dir.file("take.wav");
    AudioFormat format(*fab.formatByName("Linear Wave"));
    format.channels = 2;
    format.sampleRate = 48000;
    format.sampleFormat = SampleFormatCode::Float32;
    ref_ptr<WritableClipDoc> take(new WritableClipDoc(format, path));
    take->setUseFilegen(false);
    take->setCreateDisplayData(false);
    std::unique_ptr<UIBounceEngineInterface> e(createArrangementBounce(rampTracks(2, 9000)));
    ASSERT_EQ(e->setRecordFile(take, 0), 0);
    ASSERT_EQ(e->setRecordRange(0, 9000), 0);
    ASSERT_EQ(e->startRecord(7), 0);
    ASSERT_TRUE(waitFor([&] { return e->Locator() >= 9000 || e->LastError() != 0; }));
    ASSERT_EQ(e->stopRecord(), 0);
    ASSERT_EQ(e->LastError(), 0);
    ASSERT_EQ(e->setRecordFile(nullptr, 0), 0);
    ASSERT_EQ(take->close(false), 0);
    take = nullptr;

    AudioFileHandle in(fab.open(path), false, &fab);
    ASSERT_TRUE(in);
    ASSERT_EQ(in->Length(), 9000);
    SampleBuffer b(2, 9000);
    ASSERT_EQ(in->read(0, 9000, b.data(), 0), 9000);
    for (int k = 0; k < 9000; ++k) {
        ASSERT_EQ(b.channel(0)[k], 2 * rampValue(k)) << k;
        ASSERT_EQ(b.channel(1)[k], 2 * rampValue(k, 1)) << k;
    }
}

TEST_F(BounceFixture, FailuresEndTheRenderAtTheirBlockAndKeepTheirCode)
{
    struct Case {
        const char *name;
        std::function<void(BounceEngine &)> setup;
        int code;
        LocatorPos locator;
    };
    const QString missingDir = dir.file("nirgends/take.wav");
    const Case cases[] = {
        // A stream without a target: the very first block fails.
        {"no target", [](BounceEngine &) {}, rc::WRONG_STATE, 1000},
        // A target whose file cannot be created.
        {"uncreatable target",
         [&](BounceEngine &e) {
             AudioFormat format(*fab.formatByName("Linear Wave"));
             format.channels = 1;
             ref_ptr<WritableClipDoc> take(new WritableClipDoc(format, missingDir));
             take->setUseFilegen(false);
             take->setCreateDisplayData(false);
             e.setRecordFile(take, 0);
         },
         rc::FILE_WRITE, 1000},
    };
    for (const Case &c : cases) {
        BounceEngine e(rampClip(20000));
        c.setup(e);
        render(e, 1000, 15000);
        // Then the thread has ended by itself: nothing spins until someone stops it.
        EXPECT_FALSE(e.isRendering()) << c.name;
        EXPECT_EQ(e.LastError(), c.code) << c.name;
        EXPECT_EQ(e.Locator(), c.locator) << c.name;
        EXPECT_FALSE(e.reachedRangeEnd()) << c.name;
        EXPECT_EQ(e.stopRecord(), 0) << c.name;
    }
    EXPECT_FALSE(QFile::exists(missingDir));
}

TEST_F(BounceFixture, AFailingBlockLaterInTheRangeKeepsTheLocatorWhereItBegan)
{
    auto *capture = new CaptureStream(1);
    capture->onWrite = [capture](int n) {
        if (n == 3)
            capture->failWith = rc::SHORT_WRITE; // the disk is full from the third block on
    };
    BounceEngine e(rampClip(20000), capture);
    render(e, 0, 20000);
    EXPECT_EQ(e.LastError(), rc::SHORT_WRITE);
    EXPECT_EQ(e.Locator(), 8192);
    EXPECT_EQ(capture->Writes().size(), 3u) << "no block is tried again";
}

TEST_F(BounceFixture, PauseStopsTheLocatorResumeMovesItOnAndStopEndsAPausedRender)
{
    auto *capture = new CaptureStream(1);
    BounceEngine *engine = nullptr;
    // The first block pauses its own render, so the state is known without timing.
    capture->onWrite = [&engine](int n) {
        if (n == 1)
            engine->pause();
    };
    BounceEngine e(rampClip(40000), capture);
    engine = &e;
    EXPECT_EQ(e.pause(), 0) << "harmless before the start";
    EXPECT_EQ(e.resume(), 0);
    ASSERT_EQ(e.setRecordRange(0, 40000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(waitFor([&] { return e.isParked(); }));
    EXPECT_EQ(e.Locator(), 4096);
    EXPECT_TRUE(e.isRendering());

    capture->onWrite = [&engine](int n) {
        if (n == 3)
            engine->pause();
    };
    ASSERT_EQ(e.resume(), 0);
    ASSERT_TRUE(waitFor([&] { return e.Locator() > 4096 && e.isParked(); }));
    EXPECT_EQ(e.Locator(), 3 * 4096);

    // A stop on the paused render wakes and ends it; nothing more is written.
    ASSERT_EQ(e.stopRecord(), 0);
    EXPECT_FALSE(e.isRendering());
    EXPECT_EQ(capture->Writes().size(), 3u);
    EXPECT_EQ(e.LastError(), 0);
}

TEST_F(BounceFixture, WaitForEndReturnsOnceTheRangeIsDoneAndNotWhileTheRenderIsParked)
{
    auto *capture = new CaptureStream(1);
    BounceEngine *engine = nullptr;
    capture->onWrite = [&engine](int n) {
        if (n == 1)
            engine->pause();
    };
    BounceEngine e(rampClip(20000), capture);
    engine = &e;
    EXPECT_TRUE(e.waitForEnd(0)) << "nothing runs before the start";
    ASSERT_EQ(e.setRecordRange(0, 20000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(waitFor([&] { return e.isParked(); }));
    // A parked render has not ended: the wait gives up after its time
    EXPECT_FALSE(e.waitForEnd(20));
    EXPECT_EQ(e.Locator(), 4096);
    capture->onWrite = {};
    ASSERT_EQ(e.resume(), 0);
    // The generous wait returns as soon as the last block is written, with the range done
    ASSERT_TRUE(e.waitForEnd(60000)) << "the render did not end";
    EXPECT_FALSE(e.isRendering());
    EXPECT_TRUE(e.reachedRangeEnd());
    EXPECT_EQ(e.Locator(), 20000);
    EXPECT_EQ(e.stopRecord(), 0);
}
