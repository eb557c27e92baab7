// Clip and track streams over real WAV files: which frames a clip read gives around the
// clip's ends, which volume stages its flags select, the ducking of a track by the one
// above, the routing of a track to the mix channels, and the meters of a muted track.

#include "doc/ClipTestFiles.h"

#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "doc/clip/ClipRegion.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/TrackStream.h"

#include "engine/core/TestEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cliptest::rampValue;

// Reads ramps from WAV files through clip and track streams and compares the frames one by one, so
// that a shifted position or a wrong gain shows up as a different value. The fixture builds
// one-region clips and the expected frames; a stream then reads from a locator into a SampleBuffer
// at an offset. For ducking, the expected frames come from the track documents themselves. The
// routing and meter tests change the configuration or the track under a living stream and ask it
// again. The audio configuration and the placeholder switch are shared by the whole program, so
// the tests that change them set them back.
class StreamFixture : public cliptest::ClipFixture {
protected:
    // Clips used together in one test need different names, so that each has a file of its own.
    ref_ptr<ClipDoc> rampClip(int frames, const QString &name = "ramp.wav")
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(c->_insertRegion(0, ramp(name, frames), 0, frames), 0);
        return c;
    }
    // Copies the frames into a vector, so that one EXPECT_EQ compares them all and prints them
    // when they differ.
    static std::vector<float> frames(const SampleBuffer &b, int c, int from, int count)
    {
        return std::vector<float>(b.channel(c) + from, b.channel(c) + from + count);
    }
    static std::vector<float> rampFrames(int from, int count, float gain = 1.0f)
    {
        std::vector<float> v;
        for (int i = 0; i < count; ++i)
            v.push_back(rampValue(from + i) * gain);
        return v;
    }
};

} // namespace

TEST_F(StreamFixture, ClipReadsAroundTheClipsEnds)
{
    ClipStream s(rampClip(1000), nullptr);
    EXPECT_EQ(s.Channels(), 1);
    struct Case {
        LocatorPos position;
        std::vector<float> expected;
    };
    // At 990 the clip has 10 frames left and 10 zeros follow; at -5 come 5 zeros and then frames 0
    // to 14. The reads at 2000 and at -30, which ends before -10, miss the clip entirely and still
    // succeed.
    const std::vector<Case> cases = {
        {990, [] { auto v = rampFrames(990, 10); v.resize(20, 0.0f); return v; }()},
        {-5, [] { std::vector<float> v(5, 0.0f); auto r = rampFrames(0, 15); v.insert(v.end(), r.begin(), r.end()); return v; }()},
        {2000, std::vector<float>(20, 0.0f)},
        {-30, std::vector<float>(20, 0.0f)},
    };
    for (const Case &c : cases) {
        SampleBuffer dst(1, 40);
        // Leaves non-zero values in the buffer, so the zeros expected around the clip must have
        // been written by the read.
        dst.fill(0, 40, 0x3f);
        ASSERT_EQ(s.read(dst, 10, c.position, 20), 0) << c.position;
        EXPECT_EQ(frames(dst, 0, 10, 20), c.expected) << c.position;
        EXPECT_NE(dst.channel(0)[9], 0.0f); // nothing before the offset touched
    }
}

TEST_F(StreamFixture, ReadFlagsChooseTheVolumeStages)
{
    ref_ptr<ClipDoc> clip = rampClip(1000);
    // The gain stays set for the whole test, so unscaled frames prove that its stage was left out.
    clip->setGain(0.5f);
    ClipStream s(clip, nullptr);
    SampleBuffer dst(1, 100);
    s.setReadFlags(0); // no volume processing at all
    ASSERT_EQ(s.read(dst, 0, 100, 100), 0);
    EXPECT_EQ(frames(dst, 0, 0, 100), rampFrames(100, 100));
    // -1 has all bits set, so from here on the volume flags alone make the difference.
    s.setReadFlags(-1);
    s.setVolumeFlags(2); // the envelopes only: the clip gain stays out
    ASSERT_EQ(s.read(dst, 0, 100, 100), 0);
    EXPECT_EQ(frames(dst, 0, 0, 100), rampFrames(100, 100));
    s.setVolumeFlags(-1);
    ASSERT_EQ(s.read(dst, 0, 100, 100), 0);
    // Halving a float is exact, so scaled frames can be compared without a tolerance.
    EXPECT_EQ(frames(dst, 0, 0, 100), rampFrames(100, 100, 0.5f));
}

TEST_F(StreamFixture, MissingSourcesAndEmptyDocuments)
{
    SampleBuffer dst(2, 20);
    ClipStream none(nullptr, nullptr);
    // A stream without a document is an error and has no channels, whereas an empty document below
    // is a success that gives silence.
    EXPECT_EQ(none.read(dst, 0, 0, 20), -976);
    EXPECT_EQ(none.Channels(), 0);
    ClipStream empty(ref_ptr<ClipDoc>(new ClipDoc), nullptr);
    dst.fill(0, 20, 0x3f);
    EXPECT_EQ(empty.read(dst, 0, 0, 20), 0);
    EXPECT_EQ(frames(dst, 1, 0, 20), std::vector<float>(20, 0.0f));
    TrackStream emptyTrack(ref_ptr<TrackDoc>(new TrackDoc), nullptr);
    dst.fill(0, 20, 0x3f);
    EXPECT_EQ(emptyTrack.read(dst, 0, 0, 20), 0);
    EXPECT_EQ(frames(dst, 0, 0, 20), std::vector<float>(20, 0.0f));

    // A region whose file is missing plays the silent placeholder of a project load.
    ClipRegion::usePlaceholders = true;
    ref_ptr<ClipDoc> lost(new ClipDoc);
    ASSERT_EQ(lost->_insertRegion(0, dir.file("missing.wav"), 0, 1000), 0);
    // The switch matters while the region is being made. The region keeps its placeholder
    // afterwards, so the read below still succeeds with the switch off.
    ClipRegion::usePlaceholders = false;
    ClipStream s(lost, nullptr);
    dst.fill(0, 20, 0x3f);
    // Frame 500 lies inside the region [0, 1000), so this silence comes from the placeholder and
    // not from reading past the clip.
    EXPECT_EQ(s.read(dst, 0, 500, 20), 0);
    EXPECT_EQ(frames(dst, 0, 0, 20), std::vector<float>(20, 0.0f));
    // Without placeholders the region cannot be made at all.
    ref_ptr<ClipDoc> refused(new ClipDoc);
    EXPECT_NE(refused->_insertRegion(0, dir.file("missing.wav"), 0, 1000), 0);
}

TEST_F(StreamFixture, TheTrackAboveDucksTheOneBelow)
{
    TestEngine engine;
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    ref_ptr<TrackDoc> top = arr->Track(0), below = arr->Track(1);
    ASSERT_EQ(top->_addClip(rampClip(20000, "top.wav"), 0), 0);
    ASSERT_EQ(below->_addClip(rampClip(20000, "below.wav"), 0), 0);
    ASSERT_EQ(top->setClipDuckMaster(0, true), 0);
    top->setClipDuckDepth(0, 0.25f);
    engine._setArrangement(arr);

    TrackStream topStream(top, &engine), belowStream(below, &engine);
    SampleBuffer got(1, 4000), plain(1, 4000), ducked(1, 4000);
    ASSERT_EQ(belowStream.read(got, 0, 8000, 4000), 0);
    // The expected result is built by hand: the lower track's own frames, then the upper track's
    // ducking applied in place over the same range. readEx returns the number of frames, unlike
    // the stream's read, which returns 0 on success.
    ASSERT_EQ(below->readEx(8000, 4000, plain, 0), 4000);
    ASSERT_EQ(below->readEx(8000, 4000, ducked, 0), 4000);
    ASSERT_EQ(top->applyDucking(8000, 4000, ducked, 1, 0), 0);
    // Without this check the comparison below would also pass if neither path ducked anything.
    EXPECT_NE(frames(ducked, 0, 0, 4000), frames(plain, 0, 0, 4000)) << "the fixture ducks nothing";
    EXPECT_EQ(frames(got, 0, 0, 4000), frames(ducked, 0, 0, 4000));
    // The top track is never ducked.
    ASSERT_EQ(topStream.read(got, 0, 8000, 4000), 0);
    plain.fill(0, 4000); // a track read adds into its buffer
    ASSERT_EQ(top->readEx(8000, 4000, plain, 0), 4000);
    EXPECT_EQ(frames(got, 0, 0, 4000), frames(plain, 0, 0, 4000));
}

TEST_F(StreamFixture, RoutingFollowsTheOutputConfiguration)
{
    AudioConfiguration &config = Globals::AudioConfig();
    config.setStreamConfig(false, nullptr);
    ref_ptr<TrackDoc> track(new TrackDoc);
    track->setOutputDevice("Sprecher");
    TrackStream s(track, nullptr);
    EXPECT_EQ(s.OutputChannel(), 0); // no configuration: channels 0 and 1
    EXPECT_TRUE(s.StereoOutput());

    DeviceStreamConfig out(false);
    DeviceIOStream main, voice;
    main.setName("Haupt");
    main.setChannels(2, true);
    voice.setName("Sprecher");
    voice.setChannels(5, false);
    // -1 appends, so main stays the first stream, the one an unknown device name falls back to.
    out.insertStream(-1, main);
    out.insertStream(-1, voice);
    config.setStreamConfig(false, &out); // the configuration event routes again
    // The stream was made before this configuration existed, so its route must have been updated
    // in place.
    EXPECT_EQ(s.OutputChannel(), 5);
    EXPECT_FALSE(s.StereoOutput());

    // Renaming the device is enough to route again; the configuration is not set a second time.
    track->setOutputDevice("Nirgends"); // names no stream: the first stream decides
    EXPECT_EQ(s.OutputChannel(), 2);
    EXPECT_TRUE(s.StereoOutput());

    // A configuration without streams has no first stream to fall back to, so the route is the
    // same as with none.
    DeviceStreamConfig empty(false);
    config.setStreamConfig(false, &empty);
    EXPECT_EQ(s.OutputChannel(), 0);
    EXPECT_TRUE(s.StereoOutput());
    // The configuration outlives this test, so it must not keep the streams set up here.
    config.setStreamConfig(false, nullptr);
}

TEST_F(StreamFixture, AMutedTracksMetersOnlyDecay)
{
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(rampClip(4000), 0), 0);
    TrackStream s(track, nullptr);
    SampleBuffer b(1, 4000);
    ASSERT_EQ(s.read(b, 0, 0, 4000), 0);
    s.readMeters(b, 0, 0, 2000);
    LevelInfos l;
    s.levels(l);
    ASSERT_EQ(l.size(), 1u);
    // The ramp rises, so the last frame measured is the loudest and the level equals the maximum
    // at this point.
    const double before = l[0].level;
    EXPECT_GT(before, 0.0);
    track->setMute(true);
    s.readMeters(b, 2000, 2000, 2000); // louder frames, but muted
    s.levels(l);
    EXPECT_LT(l[0].level, before);
    // Had the muted frames been measured, their higher peak would have raised the maximum; only
    // the level may change.
    EXPECT_EQ(l[0].maximum, before);
}
