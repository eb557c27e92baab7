// The arranger view's mappings between samples, tracks, envelope gains and pixels, the row
// height a vertical view gives, and snapping to markers, the locator and clip edges.

#include "arranger/ArrangerFixture.h"

#include "doc/markers/TextMarkerList.h"

#include <cmath>

namespace {

using arrtest::place;
using arrtest::silentClip;
using arrtest::ViewUnderTest;

TEST(ArrangerViewGeometry, LocatorRoundTripAndEmptyView)
{
    ViewUnderTest v(800, 100);
    v.setView(0, 480000);
    for (LocatorPos s : {0, 1, 599, 600, 123457, 240000, 479999, 480000})
        EXPECT_LE(std::abs(v.locatorAtX(v.xOfLocator(s)) - s), 600) << s;
    v.setView(1000000, 480000);
    EXPECT_EQ(v.xOfLocator(1000000), 0);
    EXPECT_EQ(v.xOfLocator(1480000), 800);
    EXPECT_EQ(v.locatorAtX(400), 1240200);

    v.setView(5000, 0);
    for (LocatorPos s : {0, 5000, 2000000000})
        EXPECT_EQ(v.xOfLocator(s), 400) << "a view of no length maps everything to the middle";
    for (int x : {-10, 0, 400, 799})
        EXPECT_EQ(v.locatorAtX(x), 0);

    // A widget of no width maps every pixel to sample 0 and keeps its positions finite.
    ViewUnderTest none(0, 0);
    none.setView(0, 480000);
    EXPECT_EQ(none.locatorAtX(17), 0);
    EXPECT_EQ(none.xOfLocator(MaximumLocatorPosition), 0);
}

TEST(ArrangerViewGeometry, TrackRowsAtThreeOffsets)
{
    ViewUnderTest v(400, 180);
    struct Case {
        int offset;
        int track, top;
        int pos, y;
        int atY, posAtY;
    };
    // Rows 60 px high (180 px showing three tracks).
    for (const Case &c : {Case{0, 1, 60, 1500, 90, 90, 1500}, Case{0, 0, 0, 0, 0, 0, 0},
                          Case{500, 0, -29, 1500, 60, 60, 1500}, Case{500, 1, 30, 500, 0, 0, 500},
                          Case{2300, 3, 42, 2300, 0, 0, 2300}, Case{2300, 2, -17, 3000, 42, 42, 3000}}) {
        v.setTrackView(c.offset, 3000);
        ASSERT_EQ(v.trackHeight(), 60);
        EXPECT_EQ(v.trackTop(c.track), c.top) << c.offset << " track " << c.track;
        EXPECT_EQ(v.yOfTrackPos(c.pos), c.y) << c.offset << " position " << c.pos;
        EXPECT_EQ(v.trackPosAtY(c.atY), c.posAtY) << c.offset << " y " << c.atY;
    }
}

TEST(ArrangerViewGeometry, EnvelopeGainOfARowAndItsInverse)
{
    ViewUnderTest v(400, 180);
    v.setTrackView(0, 3000); // H = 60, the envelope spans 56 px
    const int H = v.trackHeight();
    EXPECT_FLOAT_EQ(v.envelopeGainAtY(2), 1.0f);
    EXPECT_FLOAT_EQ(v.envelopeGainAtY(H / 2), 0.25f);
    EXPECT_FLOAT_EQ(v.envelopeGainAtY(H - 2), 0.0f);
    EXPECT_FLOAT_EQ(v.envelopeGainAtY(-40), 1.0f) << "clamped above the row";
    EXPECT_FLOAT_EQ(v.envelopeGainAtY(H + 40), 0.0f) << "clamped below the row";
    EXPECT_EQ(v.envelopeYOfGain(1.0f), 0);
    EXPECT_EQ(v.envelopeYOfGain(0.25f), 28);
    EXPECT_EQ(v.envelopeYOfGain(0.0f), 56);
    for (int y = 2; y <= H - 2; ++y)
        EXPECT_NEAR(v.envelopeYOfGain(v.envelopeGainAtY(y)) + 2, y, 1) << y;
    EXPECT_EQ(v.envelopeYOfGain(std::nanf("")), 56) << "no number maps to silence, not to a random row";
}

// A view that is 0 px high (before its first resize, in a collapsed splitter) keeps a row
// height the mappings can divide by.
TEST(ArrangerViewGeometry, TrackViewKeepsARowHeightOfAtLeastFivePixels)
{
    struct Case {
        int height, rowHeight;
    };
    for (const Case &c : {Case{0, 5}, Case{1, 5}, Case{4, 5}, Case{600, 600000}}) {
        ViewUnderTest v(100, c.height);
        v.setTrackView(0, 1);
        EXPECT_EQ(v.trackHeight(), c.rowHeight) << c.height;
        EXPECT_EQ(v.trackViewLength(), 1);
        EXPECT_EQ(v.trackPosAtY(3), (3000 + v.trackHeight() / 2) / v.trackHeight());
        EXPECT_TRUE(std::isfinite(v.envelopeGainAtY(3)));
    }
    ViewUnderTest v(100, 30);
    v.setTrackView(-5, 0);
    EXPECT_EQ(v.trackViewStart(), 0);
    EXPECT_EQ(v.trackViewLength(), 1);
    EXPECT_EQ(v.trackHeight(), 30000);
}

class ArrangerSnapping : public testing::Test {
protected:
    void SetUp() override
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        v.shows(arr, 0, 100000, 0, 2000); // 100 samples per pixel
    }
    LocatorPos snap(LocatorPos pos, const MarkerRef &excluded, bool *snapped, MarkerRef *found = nullptr)
    {
        return v.snapPosition(v.markerListsForSnap(), pos, true, false, false, excluded, -1, nullptr, snapped, found);
    }

    ref_ptr<ArrangerDoc> arr;
    ViewUnderTest v{1000, 100};
};

TEST_F(ArrangerSnapping, MarkersWithinFivePixelsAndTheLocator)
{
    const ref_ptr<TextMarkerList> text(arr->TextMarkers().get());
    const ref_ptr<TextMarkerList> cd(arr->CDMarkers().get());
    v.setLocator(90000);
    ASSERT_GE(text->_insertMarker(50400, "vier"), 0);
    bool snapped = false;
    MarkerRef found;
    EXPECT_EQ(snap(50000, MarkerRef(), &snapped, &found), 50400);
    EXPECT_TRUE(snapped);
    EXPECT_EQ(found.index, 0);
    EXPECT_EQ(found.list, text);

    ASSERT_EQ(text->_setMarkerLocator(0, 50500), 0);
    EXPECT_EQ(snap(50000, MarkerRef(), &snapped), 50000) << "5 px away is out of reach";
    EXPECT_FALSE(snapped);

    // Of two markers at the same distance the one met first wins: text markers before CD markers.
    ASSERT_EQ(text->_setMarkerLocator(0, 49700), 0);
    ASSERT_GE(cd->_insertMarker(50300, "0001start"), 0);
    EXPECT_EQ(snap(50000, MarkerRef(), &snapped, &found), 49700);
    EXPECT_EQ(found.list, text);
    EXPECT_EQ(snap(50000, MarkerRef(0, text), &snapped, &found), 50300) << "the excluded marker is skipped";
    EXPECT_EQ(found.list, cd);

    // The locator is a candidate unless the excluded marker's index is -2.
    EXPECT_EQ(snap(89800, MarkerRef(), &snapped), 90000);
    EXPECT_EQ(snap(89800, MarkerRef(-2, nullptr), &snapped), 89800);
    EXPECT_FALSE(snapped);

    v.setShowCDMarkers(false);
    EXPECT_EQ(snap(50000, MarkerRef(0, text), &snapped), 50000) << "hidden CD markers do not snap";
}

TEST_F(ArrangerSnapping, MovedSelectionTakesTheSmallestCorrectionOnTheTargetTrack)
{
    const ref_ptr<ClipDoc> moved = silentClip(10000);
    place(arr, 0, moved, 10000);
    place(arr, 1, silentClip(15200), 5000);  // ends at 20200: the moved start snaps +200
    place(arr, 1, silentClip(100), 20050);   // ends at 20150: +150; its start is no candidate for a start
    place(arr, 1, silentClip(5000), 29900);  // starts at 29900: the moved end snaps -100
    ClipDocList sel;
    sel.append(moved);
    v.setSelectedClips(sel, true);
    EXPECT_EQ(v.snapMoveDelta(10000, 1), 9900);
    EXPECT_EQ(v.snapMoveDelta(10000, 0), 10000) << "clip edges of other tracks do not count";
    EXPECT_EQ(v.snapMoveDelta(10000, 5), 10000) << "a track that does not exist offers nothing";
    v.setSnapSample(false);
    EXPECT_EQ(v.snapMoveDelta(10000, 1), 10000);
    v.setSnapMarker(true);
    v.setLocator(20080);
    EXPECT_EQ(v.snapMoveDelta(10000, 1), 10080) << "markers and the locator while snapping to markers";

    // Without an arrangement nothing snaps.
    v.setArrangement(nullptr);
    bool snapped = true;
    EXPECT_EQ(v.snapPosition({}, 20010, true, true, true, MarkerRef(), -1, nullptr, &snapped), 20010);
    EXPECT_FALSE(snapped);
}

} // namespace
