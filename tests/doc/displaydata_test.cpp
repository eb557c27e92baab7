// Clip display data: the level choice, lanes, channel rows, golden columns of a ramp read
// from its display file and from its samples, the envelopes' column walk, and the
// zoomed-in polyline.

#include "ClipTestFiles.h"

#include "basic/laneRect.h"
#include "doc/ClipDoc.h"
#include "doc/DisplayData.h"
#include "doc/TrackDoc.h"
#include "doc/VolumeMarkerList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DisplayLevel, ChosenByFramesPerColumn)
{
    struct Case {
        int64_t frames, columns;
        int level;
    };
    const Case cases[] = {{1000, 100, 0},   {100000, 100, 1}, {6399, 100, 0},
                          {6400, 100, 1},   {204799, 100, 1}, {204800, 100, 2},
                          {1 << 30, 1, 5}};
    for (const Case &k : cases)
        EXPECT_EQ(DisplayData::levelFor(k.frames, k.columns), k.level) << k.frames << "/" << k.columns;
}

TEST(LaneRect, EqualLanesWithSpacing)
{
    struct Case {
        QRect rect;
        int index, count, spacing;
        bool horizontal;
        QRect lane;
    };
    const Case cases[] = {
        {QRect(0, 0, 10, 100), 0, 3, 5, false, QRect(0, 0, 10, 30)},
        {QRect(0, 0, 10, 100), 1, 3, 5, false, QRect(0, 35, 10, 30)},
        {QRect(0, 0, 10, 100), 2, 3, 5, false, QRect(0, 70, 10, 30)},
        // Too little room for the spacing: it shrinks to 1.
        {QRect(0, 0, 10, 3), 0, 2, 5, false, QRect(0, 0, 10, 1)},
        {QRect(0, 0, 10, 3), 1, 2, 5, false, QRect(0, 2, 10, 1)},
        // Half of the remainder goes before the first lane.
        {QRect(20, 0, 11, 5), 1, 2, 0, true, QRect(25, 0, 5, 5)},
        {QRect(0, 7, 10, 50), 0, 1, 9, false, QRect(0, 7, 10, 50)},
        // More lanes than lines: one line each.
        {QRect(0, 10, 4, 3), 2, 5, 1, false, QRect(0, 12, 4, 1)},
    };
    for (const Case &k : cases)
        EXPECT_EQ(laneRect(k.rect, k.index, k.count, k.spacing, k.horizontal), k.lane) << k.index << "/" << k.count;
}

TEST(DisplayInterpolationTable, EveryPhaseHasUnitGain)
{
    EXPECT_FLOAT_EQ(DisplayInterpolation::entry(0), 1.0f);
    for (int p : {1, 100, 4096, 8191}) {
        double sum = 0;
        for (int j = -6; j < 6; ++j)
            sum += DisplayInterpolation::entry(p + 8192 * j);
        EXPECT_NEAR(sum, 1.0, 1e-5) << p;
    }
    // Symmetric: half a sample on either side weighs the same.
    EXPECT_FLOAT_EQ(DisplayInterpolation::entry(4096), DisplayInterpolation::entry(-4096));
}

class DisplayDataTest : public cliptest::ClipFixture {
protected:
    ref_ptr<ClipDoc> rampClip(int frames, int channels = 1)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp("ramp.wav", frames, channels), 0, -1), 0);
        return c;
    }
    void TearDown() override
    {
        data.setSource(nullptr);
        ClipFixture::TearDown();
    }

    // The (minimum, maximum) y pairs of one row on a lane 65536 high: y = 32768 - value.
    static std::vector<std::pair<int, int>> columns(const QPolygon &p, int row, int width)
    {
        std::vector<std::pair<int, int>> c;
        for (int i = 0; i < width; ++i)
            c.emplace_back(p[2 * (row * width + i)].y(), p[2 * (row * width + i) + 1].y());
        return c;
    }

    DisplayData data;
    QPolygon points;
};

TEST_F(DisplayDataTest, ChannelRowsFollowTheMaskAndTheMode)
{
    EXPECT_EQ(data.rowCount(), 0);
    data.setSource(rampClip(100, 2));
    EXPECT_EQ(data.rowCount(), 2);
    data.setChannelMask(0b10 | (ChannelMask(1) << 40));
    EXPECT_EQ(data.rowCount(), 1);
    EXPECT_EQ(data.rowOfChannel(0), -1);
    EXPECT_EQ(data.rowOfChannel(1), 0);
    data.setChannelMode(DisplayData::MixedRow);
    EXPECT_EQ(data.rowCount(), 1);
    data.setChannelMask(0b11);
    EXPECT_EQ(data.rowCount(), 1);
}

TEST_F(DisplayDataTest, GoldenColumnsOfARamp)
{
    data.setSource(rampClip(30000));
    // Zoomed out to level 1: 1000 frames per column, pairs of 64 frames; a column takes
    // the pairs that start before its end.
    ASSERT_EQ(data.computeColumns(0, 30, 0, 30000, 0, 65536, -100000, 100000, 30, 30000, points, nullptr, 0), 0);
    ASSERT_EQ(points.size(), 60);
    const auto level1 = columns(points, 0, 30);
    EXPECT_EQ(level1[0], std::make_pair(32768 - 0, 32768 - 1023));
    EXPECT_EQ(level1[1], std::make_pair(32768 - 1024, 32768 - 2047));
    EXPECT_EQ(level1[2], std::make_pair(32768 - 2048, 32768 - 3007));
    EXPECT_EQ(points[0].x(), 0);
    EXPECT_EQ(points[59].x(), 29);

    // 10 frames per column read the samples themselves, from frame 500 on.
    ASSERT_EQ(data.computeColumns(0, 50, 500, 500, 0, 65536, -100000, 100000, 100, 1000, points, nullptr, 0), 0);
    const auto level0 = columns(points, 0, 50);
    EXPECT_EQ(level0[0], std::make_pair(32768 - 500, 32768 - 509));
    EXPECT_EQ(level0[49], std::make_pair(32768 - 990, 32768 - 999));

    // The clip gain scales the columns; y outside the limits is clamped.
    ASSERT_EQ(data.Source()->setGain(0.5f), 0);
    ASSERT_EQ(data.computeColumns(0, 30, 0, 30000, 0, 65536, 31000, 40000, 30, 30000, points, nullptr, 0), 0);
    const auto halved = columns(points, 0, 30);
    EXPECT_EQ(halved[1], std::make_pair(32768 - 512, int(32768 - 1023.5)));
    EXPECT_EQ(halved[29].second, 31000);
}

TEST_F(DisplayDataTest, MagnitudesRiseFromTheBottom)
{
    data.setSource(rampClip(2000));
    data.setChannelMode(DisplayData::MagnitudeRow);
    ASSERT_EQ(data.computeColumns(10, 12, 0, 20, 100, 32768, 0, 40000, 2, 20, points, nullptr, 0), 0);
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[0], QPoint(10, 40000));
    EXPECT_EQ(points[1], QPoint(10, 100 + 32768 - 9));
    EXPECT_EQ(points[3], QPoint(11, 100 + 32768 - 19));
}

TEST_F(DisplayDataTest, RefusedRequests)
{
    EXPECT_EQ(data.computeColumns(0, 10, 0, 100, 0, 100, 0, 100, 10, 100, points, nullptr, 0), -976);
    data.setSource(rampClip(1000));
    struct Case {
        int x1;
        int32_t first, count;
        int64_t frames;
        int expected;
    };
    const Case cases[] = {{10, -1, 100, 100, -988}, {10, 950, 51, 100, -988}, {0, 0, 100, 100, -971},
                          {10, 0, 0, 100, -971},    {10, 0, 100, 19, -971},   {10, 0, 100, 20, 0}};
    for (const Case &k : cases)
        EXPECT_EQ(data.computeColumns(0, k.x1, k.first, k.count, 0, 100, 0, 100, 10, k.frames, points, nullptr, 0),
                  k.expected)
            << k.first << " " << k.count << " " << k.frames;
}

TEST_F(DisplayDataTest, TrackEnvelopeScalesTheColumnsAtTheClipsPlace)
{
    // The clip lies at 1000 on a track whose envelope falls to 0.5 at 3000.
    const ref_ptr<ClipDoc> clip = rampClip(4000);
    ref_ptr<TrackDoc> track(new TrackDoc);
    ASSERT_EQ(track->_addClip(clip, 1000), 0);
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(3000, 0.5f, 0), 0);
    data.setSource(clip);
    ASSERT_EQ(data.computeColumns(0, 4, 0, 4000, 0, 65536, -100000, 100000, 4, 4000, points, track.get(), 1000), 0);
    const auto c = columns(points, 0, 4);
    // At level 1 column 1 takes the pairs of clip frames [1024, 2048) (maximum 2047); the
    // walk evaluates the envelope at the first of them, track frame 2024, on the falling
    // segment from (0, 1.0) to (3000, 0.5).
    EXPECT_NEAR(c[1].second, 32768 - 2047 * (1.0 - 0.5 * 2024 / 3000), 1.0);
    // Column 2 takes [2048, 3008): track frame 3048 lies on the rising segment to the
    // track's end at 5000.
    EXPECT_NEAR(c[2].second, 32768 - 3007 * (0.5 + 0.5 * 48 / 2000), 1.0);
    // Column 0 starts at the clip's place, track frame 1000.
    EXPECT_NEAR(c[0].second, 32768 - 1023 * (1.0 - 0.5 * 1000 / 3000), 1.0);
    track->_removeClip(0);
}

TEST_F(DisplayDataTest, ZoomedInPolylineAndCurve)
{
    data.setSource(rampClip(1000));
    QPolygon curve;
    // 8 pixels per sample: one polyline point per sample, 7 curve points between each two.
    ASSERT_EQ(data.computeAllChannels(0, 80, 100, 10, 0, 65536, -100000, 100000, points, &curve, nullptr, 0), 0);
    ASSERT_EQ(points.size(), 10);
    EXPECT_EQ(points[0], QPoint(0, 32768 - 100));
    EXPECT_EQ(points[9], QPoint(72, 32768 - 109));
    ASSERT_EQ(curve.size(), 70);
    // A ramp interpolates to itself: half way between 104 and 105 lies 104.5, give or
    // take the truncation of each of the twelve terms.
    EXPECT_NEAR(curve[4 * 7 + 3].y(), 32768 - 104.5, 3.0);
    EXPECT_EQ(curve[4 * 7 + 3].x(), 32 + 3);
}

// The column walk of the envelopes, driven directly: ten columns of five pairs of
// 100-frame values over an owner of 6000 frames whose envelope falls to 0.5 at 2000.
TEST(EnvelopeColumnWalk, FactorPerColumnAndTheRestAfterTheEnd)
{
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(6000));
    ASSERT_GE(owner->VolumeMarkers()->_insertVolumeMarker(2000, 0.5f, 0), 0);
    std::vector<float> left(10, 1.0f), right(10, 1.0f);
    float *columns[] = {left.data(), right.data()};
    EXPECT_EQ(owner->applyToDisplayData(1, 5, 0, 10, columns, 2, 0, 0, 100), 10);
    // Each column's factor is the envelope at its first position (the node at 2000 is
    // column 2's first); from 6000 on the walk has passed the end and keeps the last.
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.625f, 0.75f, 0.875f, 0.875f, 0.875f, 0.875f, 0.875f};
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(left[std::size_t(i)], expected[i]) << i;
        EXPECT_FLOAT_EQ(right[std::size_t(i)], expected[i]) << i;
    }
    // An owner offset moves the walk: at offset 1500 column 0 starts at 1500.
    std::vector<float> shifted(1, 1.0f);
    float *one[] = {shifted.data()};
    owner->applyToDisplayData(1, 5, 0, 1, one, 1, 1500, 0, 100);
    EXPECT_FLOAT_EQ(shifted[0], 0.625f);
}

} // namespace
