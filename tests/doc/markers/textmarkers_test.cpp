/*
 * Checks text marker lists through an owner that records the index of each marker event. The edits
 * return an index or 0 on success and a negative code on refusal, and the tests compare that code,
 * the resulting order and the recorded events. A second group saves a list, loads it into another
 * owner, and loads a damaged list with error collection off and on. Error collection is a global
 * switch, so a test that turns it on has to turn it off again.
 */
#include "../MarkerTestOwner.h"

#include "TestUtil.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "doc/command/LoadErrors.h"

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> locators(const TextMarkerList &l)
{
    std::vector<int32_t> out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.Marker(i)->Locator());
    return out;
}

TEST(TextMarkerList, InsertRespectsBoundsAndOccupiedLocators)
{
    ref_ptr<MarkerTestOwner> clip(new MarkerTestOwner(1000, true));
    TextMarkerList &l = *clip->TextMarkers();
    EXPECT_EQ(l._insertMarker(500, "a"), 0);
    // An occupied locator gives -988, while one outside the bounds gives -971.
    EXPECT_EQ(l._insertMarker(500, "b"), -988);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Marker(0)->Text(), "a");
    EXPECT_EQ(l._insertMarker(1000, "end"), 1); // the length itself is allowed
    EXPECT_EQ(l._insertMarker(1001, "past"), -971);
    EXPECT_EQ(l._insertMarker(-1, "before"), -971);
    // Only the two accepted inserts were announced, each with its index.
    EXPECT_EQ(clip->textEvents, (std::vector<int>{0, 1}));

    // With false as the second argument the owner's list takes locators on either side of its
    // length range.
    ref_ptr<MarkerTestOwner> track(new MarkerTestOwner(1000, false));
    EXPECT_EQ(track->TextMarkers()->_insertMarker(-50, "neg"), 0);
    EXPECT_EQ(track->TextMarkers()->_insertMarker(5000, "far"), 1);
}

TEST(TextMarkerList, MovingAMarkerAcrossANeighbourResorts)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    TextMarkerList &l = *o->TextMarkers();
    l._insertMarker(100, "x");
    l._insertMarker(200, "y");
    l._insertMarker(300, "z");
    o->textEvents.clear();
    // Moving 100 to 250 passes the marker at 200, so the marker goes from index 0 to index 1. The
    // result is the new index, and the owner hears of both places.
    EXPECT_EQ(l._setMarkerLocator(0, 250), 1);
    EXPECT_EQ(locators(l), (std::vector<int32_t>{200, 250, 300}));
    EXPECT_EQ(l.Marker(1)->Text(), "x");
    EXPECT_EQ(o->textEvents, (std::vector<int>{0, 1}));
    EXPECT_EQ(l._setMarkerLocator(1, 300), -988);
    EXPECT_EQ(l._setMarkerLocator(1, 260), 1); // between neighbours: in place
    EXPECT_EQ(l._setMarkerLocator(3, 10), -971);
    // A move beyond the length gives -988, not the -971 an insert gives there; -971 means a bad
    // index here.
    EXPECT_EQ(l._setMarkerLocator(0, 1001), -988);
    // The list is 200, 260, 300 at this point; the last marker goes to the front and returns index
    // 0.
    EXPECT_EQ(l._setMarkerLocator(2, 0), 0);
    EXPECT_EQ(locators(l), (std::vector<int32_t>{0, 200, 260}));
}

TEST(TextMarkerList, ShiftTable)
{
    struct Case {
        int32_t start, distance;
        int rc;
        std::vector<int32_t> after;
    };
    // Each case starts from markers at 100 and 200. A shift to the left needs the stretch it
    // closes to be empty: with -40 that is [110, 150), which is free, so 200 becomes 160.
    const Case cases[] = {
        {150, -60, -960, {100, 200}}, // 100 lies in [90, 150)
        {150, -40, 0, {100, 160}},
        {150, 100, 0, {100, 300}},
        {250, 50, 0, {100, 200}},     // start after the last marker
        {150, 0, 0, {100, 200}},
        {150, 900, -971, {100, 200}}, // target beyond the length
        {150, 820, -961, {100, 200}}, // 200 + 820 > 1000
    };
    for (const Case &c : cases) {
        ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
        TextMarkerList &l = *o->TextMarkers();
        l._insertMarker(100, "a");
        l._insertMarker(200, "b");
        o->textEvents.clear();
        EXPECT_EQ(l._moveMarkers(c.start, c.distance), c.rc) << c.start << " " << c.distance;
        EXPECT_EQ(locators(l), c.after) << c.start << " " << c.distance;
        // A refused shift, or one that moved no marker, must not announce anything.
        if (c.rc != 0 || locators(l) == std::vector<int32_t>{100, 200})
            EXPECT_TRUE(o->textEvents.empty());
    }
}

TEST(TextMarkerList, LookupsAndRemoval)
{
    ref_ptr<TmpTextMarkerList> empty(new TmpTextMarkerList);
    // Without a marker to find, an empty list that has no owner answers with these two limits.
    EXPECT_EQ(empty->markerAfter(5), 0x7FFFFFFE);
    EXPECT_EQ(empty->markerBefore(5), 0);

    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    TextMarkerList &l = *o->TextMarkers();
    l._insertMarker(100, "a");
    l._insertMarker(200, "b");
    EXPECT_EQ(l.Marker(-1), nullptr);
    EXPECT_EQ(l.Marker(2), nullptr);
    // Both lookups are strict: a marker is not its own neighbour. Past the last marker the answer
    // is the owner's length, 1000.
    EXPECT_EQ(l.markerAfter(100), 200);
    EXPECT_EQ(l.markerAfter(200), 1000);
    EXPECT_EQ(l.markerBefore(100), 0);
    EXPECT_EQ(l.markerBefore(150), 100);
    EXPECT_EQ(l.indexOfMarkerAt(200), 1);
    EXPECT_EQ(l.indexOfMarkerAt(201), -1);
    // The range is half-open: 150 + 51 reaches 201 and includes the marker at 200, 150 + 50 stops
    // just before it.
    EXPECT_TRUE(l.hasMarkerIn(150, 51));
    EXPECT_FALSE(l.hasMarkerIn(150, 50));
    EXPECT_EQ(l.firstMarkerFrom(101), 1);
    o->textEvents.clear();
    EXPECT_EQ(l._removeMarker(1), 0);
    EXPECT_EQ(o->textEvents, (std::vector<int>{1}));
    // Index 1 was valid until the removal above; now only index 0 is left.
    EXPECT_EQ(l._removeMarker(1), -971);
    EXPECT_EQ(l._setMarkerText(0, "neu"), 0);
    EXPECT_EQ(l._setMarkerCommand(0, "90 40 7f"), 0);
    EXPECT_EQ(l._setMarkerText(3, "x"), -971);

    ref_ptr<TmpTextMarkerList> copy(new TmpTextMarkerList);
    l.copyTo(*copy);
    ASSERT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->Marker(0)->Command(), "90 40 7f");
    EXPECT_TRUE(copy->isBounded());
}

// Loads a text-marker list element from a file that holds just that element.
int loadList(const QString &xml, TextMarkerList &list)
{
    rmtest::TempDir dir;
    const QString path = dir.file("list.xml");
    rmtest::writeAll(path, xml.toUtf8());
    try {
        XML::FileInputStream in(path.toUtf8().constData());
        XML::Input input(in);
        input.Process({XML::Handler("TextMarkerList", [&](XML::Element &e) { list.read(e); })});
    } catch (const ErrorException &e) {
        // The thrown error is reduced to its code, so a caller can compare a failed load with 0
        // for success.
        return e.code;
    }
    return 0;
}

TEST(TextMarkerList, XmlRoundTripAndTolerantLoading)
{
    ref_ptr<MarkerTestOwner> o(new MarkerTestOwner(1000));
    TextMarkerList &l = *o->TextMarkers();
    // Holds the characters XML has to escape, and the sequence ]]>, which may not stand literally
    // in character data.
    l._insertMarker(10, "Anfang <&> \"Zitat\" ]]> Ende");
    l._insertMarker(20, "Tab\tund Ümlaut");
    l._setMarkerCommand(1, "b0 07 64");

    rmtest::TempDir dir;
    const QString path = dir.file("markers.xml");
    ASSERT_EQ(l.save(path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());

    ref_ptr<MarkerTestOwner> o2(new MarkerTestOwner(1000));
    ASSERT_EQ(o2->TextMarkers()->load(path), 0);
    ASSERT_EQ(o2->TextMarkers()->Count(), 2);
    EXPECT_EQ(o2->TextMarkers()->Marker(0)->Text(), "Anfang <&> \"Zitat\" ]]> Ende");
    EXPECT_EQ(o2->TextMarkers()->Marker(1)->Text(), "Tab\tund Ümlaut");
    EXPECT_EQ(o2->TextMarkers()->Marker(1)->Command(), "b0 07 64");
    // The uid comes back from the file too, so the loaded list has the identity of the saved one.
    EXPECT_EQ(o2->TextMarkers()->uid(), l.uid());

    const QString twoAtOne = "<TextMarkerList><Marker><Locator>5</Locator><Text>a</Text></Marker>"
                             "<Marker><Locator>5</Locator><Text>b</Text></Marker></TextMarkerList>";
    // Collection off: the marker's -988 becomes the list's -971, the first marker stays.
    ref_ptr<MarkerTestOwner> strict(new MarkerTestOwner(1000));
    setCollectLoadErrors(false);
    EXPECT_EQ(loadList(twoAtOne, *strict->TextMarkers()), -971);
    EXPECT_EQ(strict->TextMarkers()->Count(), 1);

    // Collection on: one line for the marker, loading goes on.
    ref_ptr<MarkerTestOwner> tolerant(new MarkerTestOwner(1000));
    // Cleared first so that the single line expected below can only come from this load.
    clearLoadErrors();
    setCollectLoadErrors(true);
    EXPECT_EQ(loadList(twoAtOne, *tolerant->TextMarkers()), 0);
    setCollectLoadErrors(false);
    EXPECT_EQ(tolerant->TextMarkers()->Count(), 1);
    const QStringList lines = loadErrors().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Ladefehler 'Probe': Ein Textmarker konnte nicht vollständig geladen werden."));
    clearLoadErrors();
}

TEST(LoadErrors, PlaceholdersAreFilledInOnePass)
{
    // The inserted text itself contains %1. Filling one placeholder after the other would give "a
    // xy b y".
    EXPECT_EQ(fillPlaceholders("a %0 b %1", {"x%1", "y"}), "a x%1 b y");
    // A placeholder without a matching argument stays in the text as it is.
    EXPECT_EQ(fillPlaceholders("%2 stays", {"x"}), "%2 stays");
}

} // namespace
