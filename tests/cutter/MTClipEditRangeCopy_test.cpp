// The cutter's copy of a range (what moving, copying and adding a stretch take from the
// clip): exactly the material of the range, region by region at its file offsets, the
// markers of the range moved to its start, no fades, and the clip and its history as they
// were.

#include "CutterControlFixture.h"

#include "doc/clip/ClipRegion.h"
#include "doc/markers/TextMarkerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using CutterRangeCopy = cuttertest::CutterControlFixture;

constexpr int k = 4800; // a tenth of a second

struct Piece {
    int first;
    int length;
    bool operator==(const Piece &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Piece &p)
{
    return os << "[" << p.first << "+" << p.length << "]";
}

// The file material under [start, end) of a clip made of the given pieces laid end to end.
std::vector<Piece> materialUnder(const std::vector<Piece> &pieces, int start, int end)
{
    std::vector<Piece> out;
    int at = 0;
    for (const Piece &p : pieces) {
        const int from = std::max(start, at), to = std::min(end, at + p.length);
        if (from < to)
            out.push_back({p.first + (from - at), to - from});
        at += p.length;
    }
    return out;
}

TEST_F(CutterRangeCopy, TheCopyHoldsTheCoveredRegionsAtTheirFileOffsets)
{
    ASSERT_TRUE(activated);
    // Four regions from scattered parts of the sweep, as earlier cuts leave them.
    const std::vector<Piece> pieces = {{0, 10 * k}, {30 * k, 20 * k}, {60 * k, 10 * k}, {80 * k, 20 * k}};
    ref_ptr<ClipDoc> cut(new ClipDoc);
    for (const Piece &p : pieces)
        ASSERT_EQ(cut->_insertRegion(cut->RegionCount(), sweep, p.first, p.length), 0);
    const int markers[] = {5 * k, 17 * k, 30 * k, 45 * k};
    for (const int m : markers)
        ASSERT_GE(cut->TextMarkers()->_insertMarker(m, QStringLiteral("m%1").arg(m)), 0);
    ASSERT_EQ(cut->_setFadeinLength(2 * k), 0);
    c().setClip(cut);
    const QByteArray before = cut->toXml();
    const int steps = mgr.undoCount();

    const struct {
        const char *name;
        int start, length;
    } cases[] = {
        {"inside one region", 15 * k, 5 * k},
        {"across the first boundary", 5 * k, 10 * k},
        {"exactly one region", 30 * k, 10 * k},
        {"over three regions", 5 * k, 30 * k},
        {"the whole clip", 0, 60 * k},
        {"from a boundary over a marker at its end", 10 * k, 20 * k},
        {"one frame each side of a boundary", 40 * k - 1, 2},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        const ref_ptr<ClipDoc> copy = c().rangeCopy(tc.start, tc.length);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Length(), tc.length);
        std::vector<Piece> got;
        for (int i = 0; i < copy->RegionCount(); ++i) {
            EXPECT_EQ(copy->Region(i)->Filename(), sweep);
            got.push_back({copy->Region(i)->FirstSample(), copy->Region(i)->Length()});
        }
        EXPECT_EQ(got, materialUnder(pieces, tc.start, tc.start + tc.length));
        std::vector<int> expectedMarkers, gotMarkers;
        for (const int m : markers)
            if (m >= tc.start && m < tc.start + tc.length)
                expectedMarkers.push_back(m - tc.start);
        for (int i = 0; i < copy->TextMarkers()->Count(); ++i)
            gotMarkers.push_back(copy->TextMarkers()->Marker(i)->Locator());
        EXPECT_EQ(gotMarkers, expectedMarkers);
        EXPECT_EQ(copy->Fadein().Length(), 0);
        EXPECT_EQ(copy->Fadeout().Length(), 0);
    }
    EXPECT_EQ(cut->toXml(), before) << "the clip itself is untouched";
    EXPECT_EQ(mgr.undoCount(), steps) << "nothing of the copy reaches the history";
    EXPECT_FALSE(c().rangeCopy(50 * k, 20 * k)) << "a range past the end gives no copy";
}

} // namespace
