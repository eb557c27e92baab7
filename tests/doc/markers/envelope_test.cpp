/*
 * Checks the gain and pan envelopes that an owner of fixed length keeps as lists of nodes. A test
 * typically creates an owner, edits its list through calls that return an index, 0 or a negative
 * error code, and then reads the envelope either at single positions or by applying it to a buffer
 * of ones, where the samples become the factors themselves. A segment takes its curve from the
 * node it starts at, so the type of the node at its far end has no say in it. The last part saves
 * lists to XML and loads them back, including documents with invalid values, whose outcome depends
 * on a global switch that collects load errors.
 */
#include "../MarkerTestOwner.h"

#include "TestUtil.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/PanMarkerList.h"
#include "file/SampleBuffer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A buffer of ones: after applying an envelope each sample holds the envelope's factor.
SampleBuffer ones(int channels, int frames)
{
    SampleBuffer b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.channel(c)[i] = 1.0f;
    return b;
}

TEST(VolumeEnvelope, EmptyListLeavesAudioAndAnswersUnityInside)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(100));
    SampleBuffer b = ones(2, 100);
    // The arguments are the start position in the owner, the number of frames, the buffer, the
    // first frame to write in the buffer, and the number of channels.
    EXPECT_EQ(o->VolumeMarkers()->applyVolume(0, 100, b, 0, 2), 0);
    EXPECT_EQ(b.channel(1)[50], 1.0f);
    // Inside the owner an empty list means factor 1, but positions outside [0, length) answer 0;
    // the length itself, 100 here, already counts as outside.
    EXPECT_EQ(o->VolumeMarkers()->VolumeAt(0), 1.0f);
    EXPECT_EQ(o->VolumeMarkers()->VolumeAt(-1), 0.0f);
    EXPECT_EQ(o->VolumeMarkers()->VolumeAt(100), 0.0f);
}

TEST(VolumeEnvelope, OneLinearNodeRisesBackToUnityAtTheEnd)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(10000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    ASSERT_EQ(v._insertVolumeMarker(1000, 0.5f, 0), 0);
    // With a single node the envelope runs from 1.0 at position 0 to the node and back to 1.0 at
    // the owner's end. So 500 gives 1 - 0.5 * 500 / 1000 = 0.75, and 5500 gives 0.5 + 0.5 * 4500 /
    // 9000 = 0.75. The last valid position, 9999, is one step short of unity.
    const std::pair<int32_t, float> expected[] = {{0, 1.0f}, {500, 0.75f}, {1000, 0.5f}, {5500, 0.75f}, {9999, 0.99994444f}};
    for (auto [pos, value] : expected)
        EXPECT_NEAR(v.VolumeAt(pos), value, 1e-6) << pos;

    // The same values through applyVolume over a whole buffer, started mid-segment.
    SampleBuffer b = ones(1, 9000);
    ASSERT_EQ(v.applyVolume(500, 9000, b, 0, 1), 0);
    // Buffer index i holds position 500 + i, so index 500 is the node at 1000 and index 5000 is
    // position 5500.
    EXPECT_NEAR(b.channel(0)[0], 0.75f, 1e-6);
    EXPECT_NEAR(b.channel(0)[500], 0.5f, 1e-6);
    EXPECT_NEAR(b.channel(0)[5000], 0.75f, 1e-6);
}

TEST(VolumeEnvelope, CurveTypesAtTheMidpoint)
{
    struct Case {
        int type;
        float stretchHor;
        float from, to;
        float mid;
    };
    // At the midpoint t = 0.5 the power-like curves give recognisable values: rising type 5 gives
    // t^4 = 0.0625, type 7 gives t^3 = 0.125, and types 8 and 4 give 1 - 0.125 and 1 - 0.0625. On
    // type 0 a positive stretch pulls a rising segment below the straight line and a negative one
    // lifts it above.
    const Case cases[] = {
        {6, 0, 1.0f, 0.0f, 0.5f},   {3, 0, 1.0f, 0.0f, 0.75f},  {2, 0, 1.0f, 0.0f, 0.25f},
        {0, 0.5f, 0, 1.0f, 0.25f},  {0, -0.5f, 0, 1.0f, 0.75f}, {5, 0, 0.0f, 1.0f, 0.0625f},
        {7, 0, 0.0f, 1.0f, 0.125f}, {8, 0, 0.0f, 1.0f, 0.875f}, {4, 0, 0.0f, 1.0f, 0.9375f},
        {1, 0, 0.5f, 0.25f, 0.35355339f}, // 0.5 * 0.5^0.5, exponential above the floor
    };
    for (const Case &c : cases) {
        ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(10000));
        VolumeMarkerList &v = *o->VolumeMarkers();
        ASSERT_EQ(v._insertVolumeMarker(1000, c.from, c.type), 0);
        ASSERT_EQ(v._insertVolumeMarker(3000, c.to, 0), 1);
        // The stretch belongs to the node that starts the segment, hence index 0; position 2000
        // below is half way between the nodes at 1000 and 3000.
        v._setVolumeMarkerStretchHor(0, c.stretchHor);
        EXPECT_NEAR(v.VolumeAt(2000), c.mid, 1e-5) << "type " << c.type << " stretch " << c.stretchHor;
    }
}

// An exponential can't reach zero, so a type 1 segment down to 0 has two parts: exponential from
// 1.0 to the floor 0.02 at the knee, then a straight line to 0 at the next node.
TEST(VolumeEnvelope, LogarithmicFallsToTheFloorThenLinearlyToZero)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(10000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    v._insertVolumeMarker(0, 1.0f, 1);
    v._insertVolumeMarker(1000, 0.0f, 0);
    // Knee: trunc((0·(0 − 0.02) + 1000·k) / ((0 − 0.02) + k) + 0.5) with k = 0.02·ln(0.02).
    const double k = 0.02 * std::log(0.02);
    // k / (k - 0.02) is about 0.7964, so the knee falls on 796. That is where the exponential's
    // slope, 0.02 * ln(0.02) / knee, equals the line's slope, -0.02 / (1000 - knee), so the two
    // parts join without a kink, apart from the rounding to a whole frame.
    const int knee = int(std::trunc(1000 * k / (-0.02 + k) + 0.5));
    EXPECT_NEAR(v.VolumeAt(knee), 0.02f, 1e-6);
    // Half way to the knee, at 398, the exponential part gives the square root of 0.02, about
    // 0.141.
    EXPECT_NEAR(v.VolumeAt(knee / 2), std::pow(0.02, double(knee / 2) / knee), 1e-6);
    EXPECT_NEAR(v.VolumeAt(999), 0.02 * (1000 - 999) / (1000.0 - knee), 1e-6);
    // Monotonic all the way down.
    float last = 2.0f;
    // The start value of 2 lies above any factor expected here, so the first comparison passes;
    // the step of 7 samples both sides of the knee.
    for (int x = 0; x < 1000; x += 7) {
        const float value = v.VolumeAt(x);
        EXPECT_LE(value, last) << x;
        last = value;
    }
}

TEST(VolumeEnvelope, NegativeGainsActAsZeroAndHighGainsAreNotLimited)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    v._insertVolumeMarker(0, -1.0f, 0);
    v._insertVolumeMarker(100, -1.0f, 0);
    v._insertVolumeMarker(200, 3.0f, 0);
    v._insertVolumeMarker(300, 3.0f, 0);
    SampleBuffer b = ones(1, 1000);
    ASSERT_EQ(v.applyVolume(0, 1000, b, 0, 1), 0);
    // Positions 50 and 250 lie on flat segments, between two nodes of -1 and two of 3, so no
    // interpolation blurs the result and exact comparison is possible.
    EXPECT_EQ(b.channel(0)[50], 0.0f);
    EXPECT_EQ(b.channel(0)[250], 3.0f);
}

TEST(VolumeEnvelope, EveryChannelGetsTheSameFactorOnceAtEverySampleOfALongStretch)
{
    // Long segments, read from an odd start and offset, over three channels of distinct
    // samples: each sample is scaled exactly once by the factor of its own position (the
    // factor a one-channel buffer of ones receives), whatever curve the segment has.
    struct Case {
        const char *name;
        int type;
        float stretchHor;
    };
    const Case cases[] = {{"linear", 0, 0}, {"linear stretched", 0, 0.5f}, {"cosine", 6, 0}, {"logarithmic", 1, 0}};
    // Positions 777 to 5776 start inside the first segment (100 to 4100) and cross the node at
    // 4100 into the flat one behind it, so one call covers a partial segment, a node and a change
    // of curve.
    constexpr int kFrames = 5000, kStart = 777, kOffset = 3;
    for (const Case &c : cases) {
        ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(20000));
        VolumeMarkerList &v = *o->VolumeMarkers();
        ASSERT_EQ(v._insertVolumeMarker(100, 1.5f, c.type), 0);
        ASSERT_EQ(v._insertVolumeMarker(4100, 0.1f, c.type), 1);
        ASSERT_EQ(v._insertVolumeMarker(9000, 0.1f, 0), 2);
        v._setVolumeMarkerStretchHor(0, c.stretchHor);
        SampleBuffer factors = ones(1, kFrames);
        ASSERT_EQ(v.applyVolume(kStart, kFrames, factors, 0, 1), 0) << c.name;
        SampleBuffer b(3, kFrames + kOffset);
        // Since 37 and 200 have no common factor, the pattern repeats only after 200 frames, and
        // at any frame the three channels differ. A factor written to the wrong frame or channel
        // therefore shows up. Multiples of 1/128 are exact in a float.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < kFrames + kOffset; ++i)
                b.channel(ch)[i] = float((i * 37 + ch * 11) % 200 - 100) / 128.0f;
        ASSERT_EQ(v.applyVolume(kStart, kFrames, b, kOffset, 3), 0) << c.name;
        for (int i = 0; i < kFrames; ++i) {
            // The factors only have to come close to the single-position answer, as a run over a
            // stretch may round differently; the comparison between buffers below is exact,
            // because each sample must be one multiplication by the same float.
            ASSERT_NEAR(factors.channel(0)[i], v.VolumeAt(kStart + i), 1e-5) << c.name << " at " << i;
            for (int ch = 0; ch < 3; ++ch) {
                const float in = float(((i + kOffset) * 37 + ch * 11) % 200 - 100) / 128.0f;
                ASSERT_EQ(b.channel(ch)[kOffset + i], in * factors.channel(0)[i]) << c.name << " channel " << ch << " at " << i;
            }
        }
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < kOffset; ++i)
                ASSERT_EQ(b.channel(ch)[i], float((i * 37 + ch * 11) % 200 - 100) / 128.0f) << "before the offset";
    }
}

TEST(VolumeEnvelope, UnknownCurveTypeFailsWhenReachedAndEarlierSegmentsStay)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    v._insertVolumeMarker(100, 0.5f, 0);
    // The list takes no node of an unknown type, neither new nor changed
    EXPECT_EQ(v._insertVolumeMarker(200, 0.5f, 9), -971);
    // Index 1 shows that the refused insertion left nothing behind at 200.
    ASSERT_EQ(v._insertVolumeMarker(200, 0.5f, 0), 1);
    v._insertVolumeMarker(300, 0.5f, 0);
    v._insertVolumeMarker(400, 0.2f, 0);
    EXPECT_EQ(v._setVolumeMarkerType(2, 9), -971);
    EXPECT_EQ(v.Marker(2)->Type(), 0);
    // A node that carries one all the same (set on the node itself) starts a flat segment
    // without a look at its type, and fails the read only where a curve needs it
    v.Marker(1)->setType(9);
    SampleBuffer b = ones(1, 1000);
    EXPECT_EQ(v.applyVolume(0, 1000, b, 0, 1), 0) << "the type-9 node starts only a flat segment";
    // Resetting this node leaves node 2 as the sole cause of the failure; it starts the segment
    // from 0.5 at 300 to 0.2 at 400, which does need a curve.
    v.Marker(1)->setType(0);
    v.Marker(2)->setType(9);
    SampleBuffer c = ones(1, 1000);
    EXPECT_EQ(v.applyVolume(0, 1000, c, 0, 1), -950);
    // A failing call doesn't roll back: frames before the unknown curve are already scaled, while
    // those of the failing segment keep their input. A caller that gets an error holds a partly
    // processed buffer.
    EXPECT_EQ(c.channel(0)[150], 0.5f);
    EXPECT_EQ(c.channel(0)[350], 1.0f);
}

TEST(VolumeEnvelope, NodeLocatorsNeverPassANeighbour)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    v._insertVolumeMarker(100, 0.5f, 0);
    v._insertVolumeMarker(200, 0.5f, 0);
    // A node may neither reach nor pass its neighbour, so even the equal position 200 is refused.
    // The upper limit is the owner's length, inclusive: 1000 is accepted although no audio frame
    // lies there.
    EXPECT_EQ(v._setVolumeMarkerLocator(0, 200), -988);
    EXPECT_EQ(v._setVolumeMarkerLocator(1, 1001), -988);
    EXPECT_EQ(v._setVolumeMarkerLocator(1, 1000), 0);
    // An occupied position and one beyond the end give different codes on insertion, whereas
    // moving a node beyond the end above gives the same code as a collision.
    EXPECT_EQ(v._insertVolumeMarker(1000, 1.0f, 0), -988);
    EXPECT_EQ(v._insertVolumeMarker(1001, 1.0f, 0), -971);
    EXPECT_EQ(v._setVolumeMarkerGain(5, 1.0f), -971);
    int first = 0, last = 0;
    // The arguments are a start and a length, and the end counts as inside: 100 + 900 reaches the
    // node moved to 1000. With no node in the range the first index becomes -1, as the next call
    // shows.
    v.markerRange(100, 900, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    v.markerRange(101, 10, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(v.curveTypeAt(50), 0);
    EXPECT_GT(o->channelUpdates, 0);
}

TEST(VolumeEnvelope, GainRangeAndTheOwnersVolumeWithASecondList)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    o->VolumeMarkers()->_insertVolumeMarker(500, 0.25f, 0);
    float mn = 0, mx = 0;
    // The range from 400 to 600 has 0.4 at both ends (1 - 0.75 * 400 / 500, and 0.25 + 0.75 * 100
    // / 500), so the minimum of 0.25 is found only because the node inside the range is considered
    // too.
    o->VolumeMarkers()->gainRange(400, 200, mn, mx);
    EXPECT_NEAR(mn, 0.25f, 1e-6);
    EXPECT_NEAR(mx, 0.4f, 1e-6);
    o->VolumeMarkers()->gainRange(-50, 20, mn, mx);
    EXPECT_EQ(mn, 1.0f);
    // Over a range the owner answers with the largest factor, 0.4, not the one at the node.
    EXPECT_NEAR(o->VolumeAt(400, 200), 0.4f, 1e-6);

    ref_ptr<VolumeMarkerList> second(new TmpVolumeMarkerList(o.get()));
    second->_insertVolumeMarker(500, 2.0f, 0);
    o->setSecondVolumeList(second);
    // The two lists multiply: 0.25 * 2.0 = 0.5 at position 500.
    EXPECT_NEAR(o->VolumeAt(500, 1), 0.5f, 1e-6);
    EXPECT_TRUE(o->hasVolumeChanges());
}

TEST(PanEnvelope, ValuesTypesAndChannelFactors)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    PanMarkerList &p = *o->PanMarkers();
    // Type 1 is refused for pan both on insertion and on a later change. The value limit of 2 is
    // enforced only by the setter, which accepts 2.0 itself.
    EXPECT_EQ(p._insertVolumeMarker(10, 1.0f, 1), -971);
    EXPECT_EQ(p._insertVolumeMarker(10, 3.0f, 0), 0); // values are not checked on insertion
    EXPECT_EQ(p._setVolumeMarkerGain(0, 2.5f), -971);
    EXPECT_EQ(p._setVolumeMarkerGain(0, 2.0f), 0);
    EXPECT_EQ(p._setVolumeMarkerType(0, 1), -971);
    EXPECT_EQ(p._removeVolumeMarker(0), 0);
    // Unlike an empty volume list, which answers 0 outside the owner, an empty pan list answers
    // the centre value 1 there as well.
    EXPECT_EQ(p.VolumeAt(-5), 1.0f);
    EXPECT_EQ(p.VolumeAt(500), 1.0f);

    SampleBuffer b = ones(2, 1000);
    // Without nodes the last argument alone sets the balance: 0.5 halves channel 0 and leaves
    // channel 1 at full level.
    EXPECT_EQ(p.applyPan(0, 1000, b, 0, 2, false, 0.5f), 0);
    EXPECT_NEAR(b.channel(0)[10], 0.5f, 1e-6);
    EXPECT_EQ(b.channel(1)[10], 1.0f);

    // Linear 0 → 2 over 1000 samples.
    p._insertVolumeMarker(0, 0.0f, 0);
    p._insertVolumeMarker(1000, 2.0f, 0);
    SampleBuffer c = ones(2, 1000);
    ASSERT_EQ(p.applyPan(0, 1000, c, 0, 2, false, 0.0f), 0);
    // Below the centre value 1 channel 0 is lowered, above it channel 1: position 250 has pan 0.5
    // and gives 0.5 and 1, position 750 has pan 1.5 and gives 1 and 2 - 1.5 = 0.5.
    EXPECT_NEAR(c.channel(0)[250], 0.5f, 1e-6);
    EXPECT_NEAR(c.channel(1)[250], 1.0f, 1e-6);
    EXPECT_NEAR(c.channel(0)[750], 1.0f, 1e-6);
    EXPECT_NEAR(c.channel(1)[750], 0.5f, 1e-6);

    SampleBuffer raw = ones(2, 1000);
    // With the flag set, channel 0 is multiplied by the pan value itself, unlimited at 1, and
    // channel 1 stays as it was.
    ASSERT_EQ(p.applyPan(0, 1000, raw, 0, 2, true, 0.0f), 0);
    EXPECT_NEAR(raw.channel(0)[750], 1.5f, 1e-6);
    EXPECT_EQ(raw.channel(1)[750], 1.0f);

    EXPECT_EQ(panChannelGain(0, 1.5f), 1.0f);
    EXPECT_EQ(panChannelGain(1, 1.5f), 0.5f);
    EXPECT_EQ(panChannelGain(0, -0.5f), 0.0f);
}

// Parses the text by way of a temporary file and feeds elements named after the list's type to its
// read(). An ErrorException comes back as its code, so callers can compare it like any other
// result; 0 means the load went through.
int loadEnvelope(const QString &xml, VolumeMarkerList &list)
{
    rmtest::TempDir dir;
    const QString path = dir.file("env.xml");
    rmtest::writeAll(path, xml.toUtf8());
    try {
        XML::FileInputStream in(path.toUtf8().constData());
        XML::Input input(in);
        input.Process({XML::Handler(list.typeName(), [&](XML::Element &e) { list.read(e); })});
    } catch (const ErrorException &e) {
        return e.code;
    }
    return 0;
}

TEST(VolumeEnvelope, XmlRoundTripAndValuesReplacedOnLoad)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    VolumeMarkerList &v = *o->VolumeMarkers();
    v._insertVolumeMarker(10, 0.1f, 1);
    v._insertVolumeMarker(20, 0.3f, 6);
    v._setVolumeMarkerStretchVer(1, -0.25f);
    rmtest::TempDir dir;
    const QString path = dir.file("env.xml");
    ASSERT_EQ(v.save(path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    ref_ptr<MarkerTestOwner> o2(new MarkerTestOwner(1000));
    ASSERT_EQ(o2->VolumeMarkers()->load(path), 0);
    ASSERT_EQ(o2->VolumeMarkers()->Count(), 2);
    // 0.1 has no exact binary form, so equality here requires the file to carry enough digits to
    // restore the same float.
    EXPECT_EQ(o2->VolumeMarkers()->Marker(0)->Gain(), 0.1f);
    EXPECT_EQ(o2->VolumeMarkers()->Marker(1)->StretchVer(), -0.25f);
    EXPECT_EQ(o2->VolumeMarkers()->Marker(1)->Type(), 6);
    const QString again = dir.file("again.xml");
    ASSERT_EQ(o2->VolumeMarkers()->save(again), 0);
    // Saving the loaded list must reproduce the file byte for byte, which also covers the fields
    // not compared one by one.
    EXPECT_EQ(rmtest::readAll(again), rmtest::readAll(path));

    const QString bad = "<VolumeMarkerList>"
                        "<VolumeMarker><Locator>10</Locator><Gain>nan</Gain><Type>42</Type></VolumeMarker>"
                        "<VolumeMarker><Locator>20</Locator><Gain>inf</Gain><StretchHor>-inf</StretchHor></VolumeMarker>"
                        "</VolumeMarkerList>";
    ref_ptr<MarkerTestOwner> tolerant(new MarkerTestOwner(1000));
    clearLoadErrors();
    // While collecting is on, an invalid value is recorded and replaced instead of failing the
    // load. The switch is global, so it is turned off directly after the load; the strict case
    // further down relies on that.
    setCollectLoadErrors(true);
    EXPECT_EQ(loadEnvelope(bad, *tolerant->VolumeMarkers()), 0);
    setCollectLoadErrors(false);
    const QStringList lines = loadErrors().split('\n', Qt::SkipEmptyParts);
    // One line per replaced value: gain nan, type 42, gain inf and stretch -inf.
    EXPECT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.value(0).startsWith("Ladefehler : Ungültiger Wert nan für Gain in Clip 'Probe' ersetzt."));
    ASSERT_EQ(tolerant->VolumeMarkers()->Count(), 2);
    EXPECT_EQ(tolerant->VolumeMarkers()->Marker(0)->Gain(), 1.0f);
    EXPECT_EQ(tolerant->VolumeMarkers()->Marker(0)->Type(), 0);
    EXPECT_EQ(tolerant->VolumeMarkers()->Marker(1)->StretchHor(), 0.0f);
    SampleBuffer b = ones(1, 1000);
    EXPECT_EQ(tolerant->VolumeMarkers()->applyVolume(0, 1000, b, 0, 1), 0);
    clearLoadErrors();

    ref_ptr<MarkerTestOwner> strict(new MarkerTestOwner(1000));
    // The same document with collecting off fails with the code of the first error instead of
    // being repaired.
    EXPECT_EQ(loadEnvelope(bad, *strict->VolumeMarkers()), -971);

    // A pan list holds only linear and cosine nodes with values in [0, 2].
    const QString pan = "<PanMarkerList><VolumeMarker><Locator>10</Locator><Gain>2.5</Gain><Type>1</Type>"
                        "</VolumeMarker></PanMarkerList>";
    ref_ptr<MarkerTestOwner> panOwner(new MarkerTestOwner(1000));
    setCollectLoadErrors(true);
    EXPECT_EQ(loadEnvelope(pan, *panOwner->PanMarkers()), 0);
    setCollectLoadErrors(false);
    ASSERT_EQ(panOwner->PanMarkers()->Count(), 1);
    // Both the gain above 2 and the type unsuited to pan are replaced, by the centre value 1 and
    // linear; loading thus checks the value, which insertion doesn't.
    EXPECT_EQ(panOwner->PanMarkers()->Marker(0)->Gain(), 1.0f);
    EXPECT_EQ(panOwner->PanMarkers()->Marker(0)->Type(), 0);
    clearLoadErrors();
}

} // namespace
