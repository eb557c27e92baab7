// Clips on real WAV ramps: region reads and their boundaries, crossfades, fades, envelopes,
// gain and pan with exact expected samples; the region and fade edits with their refusals;
// events; copies.

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/SequenceDoc.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

using cliptest::ClipFixture;
using cliptest::rampValue;

// Remembers the type of every event a clip posts.
class EventLog : public Observer {
public:
    // typeid on the dereferenced pointer yields the event's dynamic type, which works because the
    // event class is polymorphic. Storing the name rather than the pointer means nothing here
    // depends on how long the event lives after the call.
    int notify(ObservedSubject *, Event *e) override
    {
        names.push_back(typeid(*e).name());
        return 0;
    }
    // Matches the exact type only: an event of a class derived from E is stored under its own name
    // and is not counted here.
    template <class E>
    int count() const
    {
        int n = 0;
        for (const auto &s : names)
            n += s == typeid(E).name();
        return n;
    }
    std::vector<std::string> names;
};

// Gives each test three ramp files: a with 1000 mono frames, b with 2000 mono frames and st with
// 1000 stereo frames. A ramp sample tells which file frame it came from, so expected values can be
// written as rampValue(file frame).
class Clip : public ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // A skip in the base SetUp returns only from the base method, so it has to be checked here
        // before the files are made.
        if (IsSkipped())
            return;
        a = ramp("a.wav", 1000);
        b = ramp("b.wav", 2000);
        st = ramp("st.wav", 1000, 2);
    }

    // Regions as (file, first, length), butted with crossfade 0.
    ref_ptr<ClipDoc> butted(std::initializer_list<std::tuple<QString, int, int>> regions)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        int i = 0;
        for (const auto &[file, first, length] : regions) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns the clip.
            EXPECT_EQ(c->_insertRegion(i, file, first, length), 0);
            // Sets the crossfade to zero lengths explicitly, so that tests start from hard cuts
            // whatever crossfade an inserted region begins with.
            EXPECT_EQ(c->_setRegionXFade(i, 0, 0, 0, 0, 0), 0);
            ++i;
        }
        return c;
    }

    // Reads one channel of a stretch into a buffer at offset 3, so a read that ignored the
    // destination offset would give shifted values. With options 0 the plain readSamples is used;
    // otherwise readEx applies the chosen parts of the clip's volume. The result is always count
    // long, so only its first got values come from the clip.
    std::vector<float> read(ClipDoc &c, int32_t start, int32_t count, int &got, int channels = 1, int channel = 0,
                            int options = 0)
    {
        SampleBuffer buf(channels, count + 3);
        // A non-zero fill beforehand keeps frames the clip leaves unwritten from passing as
        // silence.
        buf.fill(0, count + 3, 0x7f);
        got = options ? c.readEx(start, count, buf, 3, ClipReadOptions(ClipDoc::kReadApplyVolume, 0, options))
                      : c.readSamples(start, count, buf, 3);
        return std::vector<float>(buf.channel(channel) + 3, buf.channel(channel) + 3 + count);
    }

    QString a, b, st;
};

TEST_F(Clip, ButtedRegionsPlayTheirStretchesBackToBack)
{
    // The lengths 50, 30 and 20 add up to 100, which puts the regions at clip positions 0, 50 and
    // 80.
    ref_ptr<ClipDoc> c = butted({{a, 100, 50}, {b, 1000, 30}, {a, 0, 20}});
    ASSERT_EQ(c->Length(), 100);
    EXPECT_EQ(c->Region(1)->Locator(), 50);
    EXPECT_EQ(c->Region(2)->Locator(), 80);

    struct Case {
        int32_t start, count, expectGot;
    };
    // Whole clip, a window across both boundaries, one starting on a boundary, the end,
    // past the end, a negative start.
    for (const Case &k : {Case{0, 100, 100}, Case{45, 40, 40}, Case{50, 10, 10}, Case{90, 50, 10}, Case{100, 10, 0},
                          Case{101, 5, 0}, Case{-1, 5, 0}}) {
        // A count that runs past the end is cut, not refused: 50 frames from 90 give 10. A start
        // at or after the end, or before 0, gives 0.
        int got = 0;
        const std::vector<float> v = read(*c, k.start, k.count, got);
        ASSERT_EQ(got, k.expectGot) << k.start;
        for (int i = 0; i < got; ++i) {
            const int p = k.start + i;
            // Maps a clip position back to its file frame. In the window from 45, position 49 is
            // frame 149 of a, position 50 is frame 1000 of b and position 80 is frame 0 of a.
            const float expect = p < 50 ? rampValue(100 + p) : p < 80 ? rampValue(1000 + p - 50) : rampValue(p - 80);
            ASSERT_EQ(v[size_t(i)], expect) << "clip position " << p;
        }
    }
    EXPECT_EQ(c->regionIndexAt(49), 0);
    EXPECT_EQ(c->regionIndexAt(50), 1);
    // Position 500 lies far past the 100 frames and still yields the last region, while a negative
    // position yields -1. Callers cannot use the index to tell whether a position is inside the
    // clip.
    EXPECT_EQ(c->regionIndexAt(500), 2);
    EXPECT_EQ(c->regionIndexAt(-1), -1);

    ref_ptr<ClipDoc> empty(new ClipDoc);
    int got = 0;
    read(*empty, 0, 10, got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(empty->regionIndexAt(0), -1);
}

TEST_F(Clip, MonoRegionFillsEveryChannelOfAWiderRead)
{
    // The stereo region makes the whole clip two channels wide, so channel 1 must also be filled
    // during the mono region that follows it.
    ref_ptr<ClipDoc> c = butted({{st, 0, 10}, {a, 500, 10}});
    EXPECT_EQ(c->Channels(), 2);
    EXPECT_EQ(c->WidestFileChannels(), 2);
    int got = 0;
    const std::vector<float> right = read(*c, 0, 20, got, 2, 1);
    ASSERT_EQ(got, 20);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(right[size_t(i)], rampValue(i, 1));
        EXPECT_EQ(right[size_t(10 + i)], rampValue(500 + i)) << "channel 0 of the mono region";
    }
}

TEST_F(Clip, CrossfadeBlendsPostRollAndPreRollAroundTheBoundary)
{
    // Region 0 is a[100, 400), region 1 is b[1000, 1300); 128 frames each side.
    struct Case {
        double equalPower;
        float midGain;
    };
    // The middle gain is 0.5 for the linear shape and the square root of one half for the
    // equal-power shape.
    for (const Case &k : {Case{0.0, 0.5f}, Case{1.0, 0.70710678f}}) {
        ref_ptr<ClipDoc> c = butted({{a, 100, 300}, {b, 1000, 300}});
        ASSERT_EQ(c->_setRegionXFade(0, 128, 128, k.equalPower, 0, 0), 0);
        int got = 0;
        const std::vector<float> v = read(*c, 0, 600, got);
        // The zone covers clip positions 172 up to but not including 428, so 171 and 428 are the
        // nearest untouched frames on either side.
        ASSERT_EQ(got, 600);
        // Outside the zone the regions play untouched.
        EXPECT_EQ(v[171], rampValue(271));
        EXPECT_EQ(v[428], rampValue(1128));
        // On the boundary: region 1's first frame and region 0's first post-roll frame, both at mid gain.
        EXPECT_NEAR(v[300], (rampValue(1000) + rampValue(400)) * k.midGain, 1e-6);
        // A quarter into the zone, in region 0: its own frame falling, region 1's pre-roll rising.
        const float f = 0.25f;
        // Adds the same amount to both linear gains. At f = 0.25 it is 0.1875 * 0.828427 = 0.155,
        // giving 0.905 and 0.405; at f = 0.5 it is 0.207, which gives the 0.707 above. The formula
        // holds for the equal-power values 0 and 1 used here, not for values between them.
        const float bulge = k.equalPower > 0 ? float((f - f * f) * 0.828427) : 0.0f;
        // Position 236 is 64 frames into the 256-frame zone. Region 0 is at its frame 336 there,
        // and region 1 is 64 frames before its start, at frame 936 of b.
        EXPECT_NEAR(v[236], rampValue(336) * (1 - f + bulge) + rampValue(1000 - 64) * (f + bulge), 1e-6);
        EXPECT_EQ(c->Length(), 600) << "regions stay butted";
    }
}

TEST_F(Clip, CrossfadeLongerThanItsRoomSoundsWithTheEffectiveLengths)
{
    // Region 1 starts at frame 10 of b: only 10 frames of pre-roll for a 100-frame left side.
    ref_ptr<ClipDoc> c = butted({{a, 100, 300}, {b, 10, 300}});
    // The editor cannot set it; a file can hold it. The region reader takes it unchecked
    // once the next region exists, as the edit commands of older files did.
    c->Region(0)->_setXFade(XFadeDoc(100, 40, 0, 0, 0));
    // The crossfade is stored on region 0 but asked for by the index of the region after the
    // boundary. Only the left side is cut, from 100 to 10; the right side keeps its 40 frames
    // because a has enough frames after 400.
    const XFadeDoc x = c->effectiveXFade(1);
    EXPECT_EQ(x.LeftLength(), 10);
    EXPECT_EQ(x.RightLength(), 40);
    int got = 0;
    const std::vector<float> v = read(*c, 0, 600, got);
    ASSERT_EQ(got, 600);
    // The shortened zone begins at 290. With the stored length of 100 it would begin at 200, and
    // this frame would already be blended.
    EXPECT_EQ(v[289], rampValue(389)) << "before the shortened zone";
    // An uneven crossfade puts its middle on the boundary.
    EXPECT_NEAR(v[300], (rampValue(10) + rampValue(400)) * 0.5f, 1e-6);

    // Without pre-roll only the right part sounds.
    ref_ptr<ClipDoc> d = butted({{a, 100, 300}, {b, 0, 300}});
    d->Region(0)->_setXFade(XFadeDoc(100, 40, 0, 0, 0));
    EXPECT_EQ(d->effectiveXFade(1).LeftLength(), 0);
    const std::vector<float> w = read(*d, 0, 600, got);
    // With no left part the zone is 300 to 340, so region 0 plays unchanged up to its last frame.
    EXPECT_EQ(w[299], rampValue(399));
    // The blend starts at its middle, half and half, instead of at zero for the incoming region.
    EXPECT_NEAR(w[300], (rampValue(0) + rampValue(400)) * 0.5f, 1e-6);
    // 20 of the 40 right-hand frames have passed, so the incoming gain is halfway from 0.5 to 1,
    // which is 0.75.
    EXPECT_NEAR(w[320], rampValue(20) * 0.75f + rampValue(420) * 0.25f, 1e-6);
}

TEST_F(Clip, FadesEnvelopesGainAndPanGiveTheirTableValues)
{
    ref_ptr<ClipDoc> c = butted({{b, 0, 1000}});
    // The fade-in position delays the ramp: frames before 10 are silent and the gain climbs from
    // 10 to 110, so frame 60 is at one half.
    ASSERT_EQ(c->_setFadeinPosition(10), 0);
    ASSERT_EQ(c->_setFadeinLength(100), 0);
    ASSERT_EQ(c->_setFadeoutLength(200), 0);
    // The fade-out position counts back from the clip's end. With 1000 frames, position 50 and
    // length 200, the fade covers 750 to 950 and silence follows.
    ASSERT_EQ(c->_setFadeoutPosition(50), 0);
    ASSERT_EQ(c->_setFadeoutType(CurveCosine), 0);
    // The envelope falls from 1 at 400 to 0.5 at 500, holds to 600 and is back at 1 at 700. It
    // stays clear of both fades, so each point below checks one influence at a time, times the
    // gain.
    ASSERT_GE(c->VolumeMarkers()->_insertVolumeMarker(400, 1.0f, CurveLinear), 0);
    ASSERT_GE(c->VolumeMarkers()->_insertVolumeMarker(500, 0.5f, CurveLinear), 0);
    ASSERT_GE(c->VolumeMarkers()->_insertVolumeMarker(600, 0.5f, CurveLinear), 0);
    ASSERT_GE(c->VolumeMarkers()->_insertVolumeMarker(700, 1.0f, CurveLinear), 0);
    ASSERT_EQ(c->setGain(0.5f), 0);
    EXPECT_TRUE(c->hasVolumeChanges());

    int got = 0;
    const std::vector<float> v = read(*c, 0, 1000, got, 1, 0, ClipDoc::kApplyAll);
    ASSERT_EQ(got, 1000);
    struct Point {
        int pos;
        float factor; // before the clip gain
    };
    for (const Point &p : {Point{5, 0.0f}, Point{10, 0.0f}, Point{60, 0.5f}, Point{110, 1.0f}, Point{450, 0.75f},
                           Point{550, 0.5f}, Point{650, 0.75f}, Point{750, 1.0f},
                           // cosine fade-out over [750, 950): its middle is 0.5, then silence
                           Point{850, 0.5f}, Point{950, 0.0f}, Point{999, 0.0f}})
        EXPECT_NEAR(v[size_t(p.pos)], rampValue(p.pos) * p.factor * 0.5f, 1e-6) << p.pos;

    // Each part alone.
    const std::vector<float> fadeOnly = read(*c, 0, 1000, got, 1, 0, ClipDoc::kApplyFadeIn);
    EXPECT_NEAR(fadeOnly[60], rampValue(60) * 0.5f, 1e-6);
    // The envelope is 0.5 at this frame, so an unchanged sample shows that neither it nor the gain
    // was applied.
    EXPECT_EQ(fadeOnly[550], rampValue(550));
    const std::vector<float> gainOnly = read(*c, 0, 1000, got, 1, 0, ClipDoc::kApplyGain);
    // The fade-in would halve this frame as well; a single factor of 0.5 shows that only the gain
    // took part.
    EXPECT_EQ(gainOnly[60], rampValue(60) * 0.5f);

    // VolumeAt: the largest gain of a block, through the fades.
    EXPECT_NEAR(c->VolumeAt(450, 100), 0.375f, 1e-6);
    EXPECT_NEAR(c->VolumeAt(10, 51), 0.25f, 1e-6) << "fade-in at the block's last frame";
    EXPECT_NEAR(c->VolumeAt(850, 10), 0.25f, 1e-6) << "fade-out at the block's first frame";
}

TEST_F(Clip, VolumeStaysInsideTheBufferItIsGiven)
{
    // Given a stereo clip with a 100-frame fade-in and gain 0.5, applied to buffers of ones
    ref_ptr<ClipDoc> c = butted({{st, 0, 1000}});
    // Halfway up the fade-in, clip frame 50 has 0.5, and the clip gain brings it to 0.25.
    ASSERT_EQ(c->_setFadeinLength(100), 0);
    ASSERT_EQ(c->setGain(0.5f), 0);
    struct Case {
        const char *name;
        int channels, frames;
        int32_t length, offset;
        int result;
        float at50; // every channel, frame 50 of the buffer
    };
    // The two refused cases overrun in different ways: 100 frames into a buffer of 50, and 60
    // frames from offset 50, which would need 110 of 100. Too few channels is no refusal; the ones
    // present are processed.
    const Case cases[] = {
        {"as wide as the clip", 2, 100, 100, 0, 0, 0.25f},
        {"narrower than the clip", 1, 100, 100, 0, 0, 0.25f},
        {"shorter than the stretch", 1, 50, 100, 0, rc::OUT_OF_RANGE, 1.0f},
        {"stretch past the end from its offset", 2, 100, 60, 50, rc::OUT_OF_RANGE, 1.0f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SampleBuffer buf(k.channels, k.frames);
        for (int ch = 0; ch < k.channels; ++ch)
            std::fill(buf.channel(ch), buf.channel(ch) + k.frames, 1.0f);
        // When the clip's volume is applied for two channels
        EXPECT_EQ(c->applyVolume(0, k.length, buf, k.offset, 2, ClipDoc::kApplyAll), k.result);
        // Then only what the buffer holds changes, and a refusal changes nothing
        for (int ch = 0; ch < k.channels; ++ch)
            EXPECT_FLOAT_EQ(buf.channel(ch)[std::min(50, k.frames - 1)], k.result == 0 ? k.at50 : 1.0f) << ch;
    }
}

TEST_F(Clip, DisplayColumnsFollowFadesAndGain)
{
    ref_ptr<ClipDoc> c = butted({{b, 0, 1000}});
    ASSERT_EQ(c->_setFadeinLength(400), 0);
    ASSERT_EQ(c->_setFadeoutLength(200), 0);
    ASSERT_EQ(c->setGain(0.5f), 0);
    // Ten columns of 100 frames each (two steps of 50), all values 1 before.
    std::vector<float> column(10, 1.0f);
    float *columns[] = {column.data()};
    c->applyToDisplayData(1, 1, 0, 10, columns, 1, 0, 0, 50);
    // Each value is the volume at the column's first frame, before the gain. Column 1 is frame 100
    // of a 400-frame fade-in, so 0.25. The fade-out starts at 800, which leaves column 8 at 1 and
    // column 9, at frame 900, at 0.5.
    const float expect[10] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(column[size_t(i)], expect[i] * 0.5f, 1e-6) << "column " << i;
}

TEST_F(Clip, PanSpreadsAMonoClipToTwoChannels)
{
    ref_ptr<ClipDoc> c = butted({{b, 0, 100}});
    EventLog log;
    c->attach(&log);
    EXPECT_EQ(c->Channels(), 1);
    // A pan off the centre turns the mono clip into a two-channel one, so this one call posts a
    // pan event and a channel event.
    ASSERT_EQ(c->setPan(0.5f), 0);
    EXPECT_EQ(c->Channels(), 2);
    EXPECT_EQ(log.count<ClipPanChangedEvent>(), 1);
    EXPECT_EQ(log.count<ClipChannelsChangedEvent>(), 1);
    ASSERT_EQ(c->setPan(0.5f), 0);
    EXPECT_EQ(log.count<ClipPanChangedEvent>(), 1) << "an equal pan posts nothing";

    int got = 0;
    const std::vector<float> left = read(*c, 0, 100, got, 2, 0, ClipDoc::kApplyAll);
    const std::vector<float> right = read(*c, 0, 100, got, 2, 1, ClipDoc::kApplyAll);
    // Panning by 0.5 to the right lowers the left channel to one half and leaves the right at full
    // level; it does not boost the right.
    EXPECT_NEAR(left[40], rampValue(40) * 0.5f, 1e-6);
    EXPECT_EQ(right[40], rampValue(40));
    // The log is declared after the clip and so destroyed before it; it is detached while both
    // still exist.
    c->detach(&log);

    // Only a clip of fewer than two file channels is widened by a pan.
    struct Case {
        int fileChannels;
        float pan;
        bool panNode;
        int channels;
    };
    // A pan node widens a mono clip even when the clip's own pan is 0. With two or six file
    // channels neither pan nor node changes the count.
    for (const Case &k : {Case{1, 0.0f, false, 1}, Case{1, -0.5f, false, 2}, Case{1, 0.0f, true, 2},
                          Case{2, 0.5f, false, 2}, Case{6, 0.5f, false, 6}, Case{6, 0.0f, true, 6}}) {
        SCOPED_TRACE(testing::Message() << k.fileChannels << " file channels, pan " << k.pan << ", node " << k.panNode);
        ref_ptr<ClipDoc> d = butted({{ramp(QString("pan%1.wav").arg(k.fileChannels), 100, k.fileChannels), 0, 100}});
        ASSERT_EQ(d->setPan(k.pan), 0);
        if (k.panNode)
            ASSERT_GE(d->PanMarkers()->_insertVolumeMarker(50, 1.5f, 0), 0);
        EXPECT_EQ(d->Channels(), k.channels);
        // Widening by a pan changes Channels() only; the file's own channel count stays available
        // here.
        EXPECT_EQ(d->WidestFileChannels(), k.fileChannels);
    }
}

TEST(SequenceDocEvents, EverySetOfTheFirstTextIsAnnounced)
{
    ref_ptr<SequenceDoc> seq(new SequenceDoc);
    EventLog log;
    seq->attach(&log);
    seq->setFirstText(QStringLiteral("Anfang"));
    seq->setFirstText(QStringLiteral("Anfang"));
    EXPECT_EQ(log.count<FirstTextChangedEvent>(), 2) << "an equal text is announced too";
    // The total over all event types is also 2, so setting the text posts nothing besides its own
    // event.
    EXPECT_EQ(log.names.size(), 2u);
    EXPECT_EQ(seq->FirstText(), QStringLiteral("Anfang"));
    seq->detach(&log);
}

TEST_F(Clip, RegionEditsCheckTheirRoomAndLeaveARefusedClipUnchanged)
{
    ref_ptr<ClipDoc> c = butted({{a, 100, 300}, {b, 1000, 300}});
    // With two regions the valid insert positions are 0 to 2, while removing needs an existing
    // index. So 3 is refused here, and again by the removal below once there are three regions.
    EXPECT_EQ(c->_insertRegion(3, a, 0, 10), -971);
    EXPECT_EQ(c->_insertRegion(2, a, 0, 10), 0) << "the count appends";
    EXPECT_EQ(c->_removeRegion(3), -971);
    // 990 + 20 = 1010 frames, but a has 1000.
    EXPECT_EQ(c->_insertRegion(0, a, 990, 20), -988) << "past the end of its file";
    EXPECT_EQ(c->_insertRegion(0, dir.file("missing.wav"), 0, 10), -982);
    EXPECT_EQ(c->RegionCount(), 3);
    // Only the accepted insert counts: 300 + 300 + 10.
    EXPECT_EQ(c->Length(), 610);

    // A crossfade needing more pre-roll than the next region has is refused and the old one stays.
    EXPECT_EQ(c->_setRegionXFade(0, 1001, 10, 0, 0, 0), -962);
    EXPECT_EQ(c->_setRegionXFade(0, 10, 10, 0, -2, 0), -971) << "steepness below -1";
    EXPECT_EQ(c->_setRegionXFade(0, 10, 10, 0, 0, 1.0), -971) << "off-centre of 1";
    EXPECT_EQ(c->Region(0)->XFade(), XFadeDoc(0, 0, 0, 0, 0));
    ASSERT_EQ(c->_setRegionXFade(0, 50, 60, 1, 0, 0), 0);
    // Now the first region must keep 50 frames before and the second 60 after the boundary.
    EXPECT_EQ(c->_setRegionLength(0, 40), -962);
    // Starting at frame 20 leaves 20 frames of pre-roll, but the crossfade's left side needs 50.
    EXPECT_EQ(c->_setRegionStart(1, 20), -962) << "too little pre-roll for the left side";
    EXPECT_EQ(c->_setRegionLength(1, 59), -962);
    EXPECT_EQ(c->Region(1)->FirstSample(), 1000);
    EXPECT_EQ(c->Region(1)->Length(), 300);

    struct Pitch {
        float in, stored;
    };
    // Pitch is never refused for its value: it is limited to the range 0.5 to 2, and NaN becomes
    // 1. Only a bad region index gives an error.
    for (const Pitch &p : {Pitch{0.3f, 0.5f}, Pitch{3.0f, 2.0f}, Pitch{1.5f, 1.5f}, Pitch{NAN, 1.0f}}) {
        ASSERT_EQ(c->_setRegionPitch(1, p.in), 0);
        EXPECT_EQ(c->Region(1)->Pitch(), p.stored) << p.in;
    }
    EXPECT_EQ(c->_setRegionPitch(7, 1.0f), -971);
    EXPECT_EQ(c->_setRegionGain(3, 1.0f), -971);
}

TEST_F(Clip, FadeAndShorteningLimits)
{
    ref_ptr<ClipDoc> c = butted({{a, 0, 500}, {b, 0, 500}});
    struct Case {
        int (ClipDoc::*set)(int32_t);
        int32_t value;
        int rc;
    };
    // The cases run in order on one clip and build on each other. Position plus length of a fade
    // must stay within the 1000 frames: with length 1000 a position of 1 is refused, with 900 a
    // position of 100 just fits. The two fades are checked separately, since fade-out position
    // 1000 is accepted although the fade-in already takes the whole clip.
    for (const Case &k : {Case{&ClipDoc::_setFadeinLength, 1001, -962}, Case{&ClipDoc::_setFadeinLength, -1, -962},
                          Case{&ClipDoc::_setFadeinLength, 1000, 0}, Case{&ClipDoc::_setFadeinPosition, 1, -962},
                          Case{&ClipDoc::_setFadeinLength, 900, 0}, Case{&ClipDoc::_setFadeinPosition, 100, 0},
                          Case{&ClipDoc::_setFadeoutLength, 1001, -962}, Case{&ClipDoc::_setFadeoutPosition, 1000, 0},
                          Case{&ClipDoc::_setFadeoutLength, 1, -962}, Case{&ClipDoc::_setFadeoutPosition, 0, 0}})
        EXPECT_EQ(((*c).*k.set)(k.value), k.rc) << k.value;
    EXPECT_EQ(c->Fadein().Length(), 900);
    EXPECT_EQ(c->Fadein().Position(), 100);

    // The fade-in needs the whole clip: nothing may go.
    EXPECT_EQ(c->_removeRegion(1), -962);
    // Removing a single frame would leave 999, one fewer than the 100 + 900 of the fade-in.
    EXPECT_EQ(c->_setRegionLength(1, 499), -962);
    // The fade-in check would otherwise keep refusing every shorter length, and the marker check
    // could not be reached.
    ASSERT_EQ(c->_setFadeinLength(0), 0);
    ASSERT_EQ(c->_setFadeinPosition(0), 0);

    // A marker in the tail a shorter clip would lose blocks it; one at the new end does not.
    ASSERT_GE(c->TextMarkers()->_insertMarker(900, "Ende"), 0);
    // The clip would end at 800 and lose the marker at 900; with length 400 it ends exactly at
    // 900, where a marker may still stand.
    EXPECT_EQ(c->_setRegionLength(1, 300), -960);
    EXPECT_EQ(c->_setRegionLength(1, 400), 0);
    EXPECT_EQ(c->Length(), 900);
    ASSERT_GE(c->PanMarkers()->_insertVolumeMarker(600, 1.0f, CurveLinear), 0);
    // Only 500 frames would remain, and the markers at 600 and 900 both lie beyond them.
    EXPECT_EQ(c->_removeRegion(1), -960);
    // 800 + 101 is 901, one frame past the present end.
    EXPECT_EQ(c->_canDeleteRange(800, 101), -988);
}

TEST_F(Clip, ReplacingARegionFileGivesBackEveryUseItTookOnARefusal)
{
    ref_ptr<ClipDoc> c = butted({{a, 0, 500}, {a, 500, 500}});
    ASSERT_GE(c->TextMarkers()->_insertMarker(900, "x"), 0);
    // Holding a use of b ourselves gives a known count of 1 before the clip touches the file, so
    // any use taken or returned by the clip shows as a difference.
    AudioFile *bf = fab.open(b);
    ASSERT_NE(bf, nullptr);
    EXPECT_EQ(fab.useCount(bf), 1);
    // b from 1700 to its end is 300 frames: the marker at 900 would be lost.
    EXPECT_EQ(c->_setRegionFilename(1, b, 1700, -1), -960);
    EXPECT_EQ(fab.useCount(bf), 1) << "the use opened for the length went back";
    EXPECT_EQ(c->Region(1)->Filename(), a);
    // A length of -1 means up to the file's end, here 1000 frames from 1000, so the clip grows
    // from 1000 to 1500.
    ASSERT_EQ(c->_setRegionFilename(1, b, 1000, -1), 0);
    EXPECT_EQ(c->Length(), 1500);
    EXPECT_EQ(fab.useCount(bf), 2) << "ours and the region's";
    int got = 0;
    const std::vector<float> v = read(*c, 500, 10, got);
    // Clip position 503 is the fourth frame of the replaced region, which now starts at frame 1000
    // of b.
    EXPECT_EQ(v[3], rampValue(1003));
    fab.release(bf);
}

TEST_F(Clip, EventsFollowTheirRules)
{
    ref_ptr<ClipDoc> c = butted({{a, 0, 100}});
    EventLog log;
    c->attach(&log);
    c->setTitle(c->Title());
    c->setTitle(c->Title());
    EXPECT_EQ(log.count<ClipTitleChangedEvent>(), 2) << "posted also when unchanged";
    // 1 is the gain a clip starts with, so this sets an equal value and posts nothing, unlike the
    // title above.
    c->setGain(1.0f);
    EXPECT_EQ(log.count<ClipGainChangedEvent>(), 0);
    c->setGain(2.0f);
    EXPECT_EQ(log.count<ClipGainChangedEvent>(), 1);
    c->_setRegionReverse(0, false);
    EXPECT_EQ(log.count<RegionsChangedEvent>(), 0);
    c->_setRegionReverse(0, true);
    EXPECT_EQ(log.count<RegionsChangedEvent>(), 1);
    // One insert posts three kinds of event: the clip gets longer, the stereo file widens it to
    // two channels, and its regions change.
    c->_insertRegion(1, st, 0, 50);
    EXPECT_EQ(log.count<ClipLengthChangedEvent>(), 1);
    EXPECT_EQ(log.count<ClipChannelsChangedEvent>(), 1);
    EXPECT_EQ(log.count<RegionsChangedEvent>(), 2);
    c->detach(&log);
}

TEST_F(Clip, CopiesShareFilesAndKeepEveryValue)
{
    ref_ptr<ClipDoc> c = butted({{a, 10, 100}, {b, 20, 200}});
    c->setTitle("Kopie & <Original>");
    c->setGain(0.25f);
    c->_setFadeinLength(30);
    c->_setRegionGain(1, 0.5f);
    c->TextMarkers()->_insertMarker(50, "m");
    c->VolumeMarkers()->_insertVolumeMarker(60, 0.5f, CurveCosine);
    // Three days back, so that a copied time cannot be mistaken for the one a new clip gives
    // itself.
    const QDateTime created = c->CreationTime().addDays(-3);
    c->setCreationTime(created);

    // A null target makes clone create the clip, and the name selects its class. The last argument
    // decides about the creation time: false copies it, true leaves the target's own.
    ref_ptr<ClipDoc> d = c->clone(nullptr, "SequenceClip", false);
    ASSERT_TRUE(ref_ptr_cast<SequenceClipDoc>(d));
    EXPECT_NE(d->uid(), c->uid());
    EXPECT_EQ(d->Title(), c->Title());
    EXPECT_EQ(d->Length(), 300);
    EXPECT_EQ(d->RegionCount(), 2);
    EXPECT_EQ(d->Region(1)->Locator(), 100);
    EXPECT_EQ(d->Region(1)->Gain(), 0.5f);
    EXPECT_EQ(d->Region(0)->File(), c->Region(0)->File()) << "one open file, shared";
    EXPECT_EQ(d->TextMarkers()->Count(), 1);
    EXPECT_EQ(d->VolumeMarkers()->Count(), 1);
    EXPECT_EQ(d->CreationTime(), created);
    EXPECT_EQ(d->Fadein().Length(), 30);
    int got = 0, got2 = 0;
    // Comparing the rendered samples also covers how fades, envelope, region gain and clip gain
    // act together, beyond the single values checked above.
    EXPECT_EQ(read(*d, 0, 300, got, 1, 0, ClipDoc::kApplyAll), read(*c, 0, 300, got2, 1, 0, ClipDoc::kApplyAll));

    ref_ptr<ClipDoc> e(new ClipDoc);
    // Copies into a clip that already exists, the other way to call clone.
    c->clone(e, nullptr, true);
    EXPECT_NE(e->CreationTime(), created) << "kept its own";

    // Emptying the copy shows that regions and markers were duplicated: only the open files are
    // shared, and the original keeps its two regions.
    d->clear();
    EXPECT_EQ(d->RegionCount(), 0);
    EXPECT_EQ(d->Length(), 0);
    EXPECT_EQ(d->Gain(), 1.0f);
    EXPECT_EQ(d->TextMarkers()->Count(), 0);
    EXPECT_EQ(c->RegionCount(), 2) << "the original is untouched";
}

} // namespace
