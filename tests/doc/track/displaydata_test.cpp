// Clip display data: the level choice, lanes, channel rows, golden columns of a ramp read
// from its display file and from its samples, golden columns across a region crossfade,
// the envelopes' column walk, the zoomed-in polyline, and the peak with envelopes.

#include "../ClipTestFiles.h"

#include "basic/laneRect.h"
#include "basic/progressFileCallBack.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/DisplayData.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QPolygon>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

// A 16-bit WAV of frames frames at 48 kHz holding one constant value per channel.
bool writeLevelWav(const QString &path, int frames, const std::vector<int16_t> &levels)
{
    QByteArray raw;
    for (int i = 0; i < frames; ++i)
        for (int16_t v : levels)
            raw.append(reinterpret_cast<const char *>(&v), 2);
    const QString rawPath = path + ".raw";
    if (!rmtest::writeAll(rawPath, raw))
        return false;
    const auto r = rmtest::run("sox", {"-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c",
                                       QString::number(levels.size()), "-L", rawPath, path});
    return r.exitCode == 0;
}

class DisplayDataTest : public cliptest::ClipFixture {
protected:
    QString level(const QString &name, int frames, const std::vector<int16_t> &levels)
    {
        const QString p = dir.file(name);
        EXPECT_TRUE(writeLevelWav(p, frames, levels));
        return p;
    }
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

// Given a clip whose file has no display data yet, when a view asks for them while they
// are being generated (it is painted from inside the progress display), then it hears 1
// and draws nothing; once the generation has finished it hears 0.
TEST_F(DisplayDataTest, DisplayFilesReadyOnlyAfterGeneration)
{
    struct Probe : progressFileCallBack {
        using progressFileCallBack::start;
        ref_ptr<ClipDoc> clip;
        std::vector<int> seen;
        bool nextFile(const QString &, const QString &) override { return true; }
        bool progress(qint64) override
        {
            seen.push_back(checkClipDisplayFiles(clip));
            return true;
        }
        void start(const QString &, qint64) override {}
        void finish() override {}
    } probe;
    probe.clip = rampClip(200000);
    fab.setProgressCallBack(&probe);
    EXPECT_EQ(checkClipDisplayFiles(probe.clip), 0);
    fab.setProgressCallBack(nullptr);
    ASSERT_FALSE(probe.seen.empty());
    for (int seen : probe.seen)
        EXPECT_EQ(seen, 1);
    EXPECT_EQ(checkClipDisplayFiles(probe.clip), 0);
    EXPECT_EQ(checkClipDisplayFiles(nullptr), -1);
    probe.clip = nullptr;
}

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

    // A level chosen for 1000 frames per column over columns of 32 frames: every column
    // shows a pair, those inside a pair the pair that covers them rather than a gap.
    ASSERT_EQ(data.computeColumns(0, 100, 0, 3200, 0, 65536, -100000, 100000, 100, 100000, points, nullptr, 0), 0);
    const auto coarse = columns(points, 0, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(coarse[std::size_t(i)], std::make_pair(32768 - 64 * (i / 2), 32768 - (64 * (i / 2) + 63))) << i;

    // The clip gain scales the columns; y outside the limits is clamped.
    ASSERT_EQ(data.Source()->setGain(0.5f), 0);
    ASSERT_EQ(data.computeColumns(0, 30, 0, 30000, 0, 65536, 31000, 40000, 30, 30000, points, nullptr, 0), 0);
    const auto halved = columns(points, 0, 30);
    EXPECT_EQ(halved[1], std::make_pair(32768 - 512, int(32768 - 1023.5)));
    EXPECT_EQ(halved[29].second, 31000);
}

// Given a stereo file at full scale, alternating -32768 and 32767 frame by frame (channel
// 1 in opposite phase), when it is drawn at every zoom from the samples up to level 3,
// then every column of each row spans the full scale: -32768 is a value like any other
// (it was once taken for "no value yet" and drawn as silence from about 2000 frames per
// column on).
TEST_F(DisplayDataTest, FullScaleExtremesAtEveryLevel)
{
    constexpr int kFrames = 300000;
    QByteArray raw;
    raw.reserve(kFrames * 4);
    for (int i = 0; i < kFrames; ++i)
        for (int16_t v : {i % 2 ? int16_t(32767) : int16_t(-32768), i % 2 ? int16_t(-32768) : int16_t(32767)})
            raw.append(reinterpret_cast<const char *>(&v), 2);
    const QString path = dir.file("fullscale.wav");
    ASSERT_TRUE(rmtest::writeAll(path + ".raw", raw));
    ASSERT_EQ(rmtest::run("sox", {"-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", "-L",
                                  path + ".raw", path})
                  .exitCode,
              0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, path, 0, -1), 0);
    ASSERT_EQ(checkClipDisplayFiles(clip), 0);
    data.setSource(clip);
    struct Case {
        int framesPerColumn, level;
    };
    const Case cases[] = {{10, 0}, {1000, 1}, {2400, 2}, {10000, 2}, {70000, 3}};
    for (const int mode : {int(DisplayData::SeparateRows), int(DisplayData::MixedRow)}) {
        data.setChannelMode(mode);
        const int rows = data.rowCount();
        for (const Case &k : cases) {
            ASSERT_EQ(DisplayData::levelFor(k.framesPerColumn, 1), k.level);
            const int width = kFrames / k.framesPerColumn;
            // Rows of 65536 each: y = top + 32768 - value.
            ASSERT_EQ(data.computeColumns(0, width, 0, width * k.framesPerColumn, 0, 65536 * rows, -1000000,
                                          1000000, width, int64_t(width) * k.framesPerColumn, points, nullptr, 0),
                      0);
            ASSERT_EQ(points.size(), 2 * rows * width);
            for (int row = 0; row < rows; ++row) {
                const auto c = columns(points, row, width);
                for (int i = 0; i < width; ++i)
                    ASSERT_EQ(c[std::size_t(i)], std::make_pair(65536 * row + 65536, 65536 * row + 1))
                        << "mode " << mode << ", " << k.framesPerColumn << " frames per column, row " << row
                        << ", column " << i;
            }
        }
    }
    // The peak of the whole clip, read from the display data, is full scale as well.
    float lo = 0, hi = 0;
    ASSERT_EQ(data.applyEnvelope(0, kFrames, lo, hi, nullptr, 0), 0);
    EXPECT_EQ(lo, -32768.0f);
    EXPECT_EQ(hi, 32767.0f);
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

// Given a clip of two regions, the first on a mono file of constant level 20000, the
// second on a stereo ramp (channel 0 the frame index, channel 1 its negation) from file
// frame 3200 on, joined at clip frame 6400 by a crossfade; when the clip is drawn at one
// 64-frame pair per column; then over the crossfade each column is the mix of both files
// with the crossfade's gains at the column's distance from the crossfade's start: the
// ramp's frames before 3200 fade in under the first region's tail, the constant file's
// frames after its region fade out under the second region's head.
TEST_F(DisplayDataTest, CrossfadeColumnsMixBothRegions)
{
    struct Case {
        int left, right;
        double equalPower;
    };
    const Case cases[] = {{640, 640, 0.0}, {640, 640, 1.0}, {640, 1280, 0.0}};
    const QString constant = level("level.wav", 20000, {20000});
    const QString rampFile = ramp("ramp.wav", 20000, 2);
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << "/" << k.right << " equal power " << k.equalPower);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, constant, 0, 6400), 0);
        ASSERT_EQ(clip->_insertRegion(1, rampFile, 3200, 6400), 0);
        ASSERT_EQ(clip->_setRegionXFade(0, k.left, k.right, k.equalPower, 0.0, 0.0), 0);
        ASSERT_EQ(clip->Channels(), 2);
        data.setSource(clip);
        ASSERT_EQ(data.rowCount(), 2);
        // Two rows of 65536 lines each: y = row top + 32768 - value.
        ASSERT_EQ(data.computeColumns(0, 200, 0, 12800, 0, 131072, -1000000, 1000000, 200, 12800, points, nullptr, 0),
                  0);
        ASSERT_EQ(points.size(), 2 * 2 * 200);
        const auto row0 = columns(points, 0, 200);
        const auto row1 = columns(points, 1, 200);

        // The crossfade law: straight halves meeting at the joint, plus the equal-power bulge.
        auto gains = [&](double x) {
            const double f = x < k.left ? 0.5 * x / k.left : 0.5 + 0.5 * (x - k.left) / k.right;
            const double bulge = (f - f * f) * k.equalPower * 0.828427;
            return std::make_pair(1.0 - f + bulge, f + bulge); // falling, rising
        };
        const int zoneStart = 6400 - k.left;
        for (int col = 0; col < 200; ++col) {
            const int frame = 64 * col;
            // The ramp frame under this column's first frame (before 3200 inside the fade-in).
            const int rampFrame = 3200 + (frame - 6400);
            double min0, max0, min1, max1;
            if (frame < zoneStart) {
                min0 = max0 = min1 = max1 = 20000;
            } else if (frame < 6400 + k.right) {
                const auto [out, in] = gains(frame - zoneStart);
                min0 = 20000 * out + rampFrame * in;
                max0 = 20000 * out + (rampFrame + 63) * in;
                min1 = 20000 * out - (rampFrame + 63) * in;
                max1 = 20000 * out - rampFrame * in;
            } else {
                min0 = rampFrame;
                max0 = rampFrame + 63;
                min1 = -(rampFrame + 63);
                max1 = -rampFrame;
            }
            // The integer part of each mixed value; one off where float and double gains
            // fall on either side of a whole number.
            EXPECT_NEAR(32768 - row0[col].first, std::trunc(min0), 1.0) << "column " << col;
            EXPECT_NEAR(32768 - row0[col].second, std::trunc(max0), 1.0) << "column " << col;
            EXPECT_NEAR(65536 + 32768 - row1[col].first, std::trunc(min1), 1.0) << "column " << col;
            EXPECT_NEAR(65536 + 32768 - row1[col].second, std::trunc(max1), 1.0) << "column " << col;
        }
        // The middle of a symmetric equal-power crossfade is louder than either side's half.
        if (k.equalPower > 0 && k.left == k.right)
            EXPECT_GT(32768 - row0[100].first, 0.7 * (20000 + 3200));
        data.setSource(nullptr);
    }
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

// Given a stereo clip of constant level (channel 0 at 12000, channel 1 at -8000), when
// its peak is measured over a range with envelopes applied, then the extremes are the
// levels times the largest volume and the pan gain of each channel over that range.
TEST_F(DisplayDataTest, PeakWithEnvelopesApplied)
{
    const QString file = level("stereo.wav", 8192, {12000, -8000});
    // A clip envelope that falls linearly from 1.0 at 0 to 0.5 at 2000, stays at 0.5 up to
    // 6000 and rises back to 1.0 at the clip's end.
    auto clipPlateau = [](ClipDoc &c, TrackDoc &) {
        ASSERT_GE(c.VolumeMarkers()->_insertVolumeMarker(2000, 0.5f, 0), 0);
        ASSERT_GE(c.VolumeMarkers()->_insertVolumeMarker(6000, 0.5f, 0), 0);
    };
    struct Case {
        const char *name;
        int32_t first, count;
        std::function<void(ClipDoc &, TrackDoc &)> setup;
        float minimum, maximum;
    };
    const Case cases[] = {
        {"no envelope, from the display file", 0, 8192, [](ClipDoc &, TrackDoc &) {}, -8000.0f, 12000.0f},
        {"clip gain", 0, 8192, [](ClipDoc &c, TrackDoc &) { ASSERT_EQ(c.setGain(2.0f), 0); }, -16000.0f, 24000.0f},
        {"inside the plateau", 3000, 2000, clipPlateau, -4000.0f, 6000.0f},
        // The loudest point lies at the range's start, half way down the first slope.
        {"across both slopes", 1000, 6000, clipPlateau, -6000.0f, 9000.0f},
        // The clip lies at 10000; the track's plateau at 0.5 covers clip frames 2000..6000.
        {"clip and track plateaus multiply", 3000, 2000,
         [&](ClipDoc &c, TrackDoc &t) {
             clipPlateau(c, t);
             ASSERT_GE(t.VolumeMarkers()->_insertVolumeMarker(12000, 0.5f, 0), 0);
             ASSERT_GE(t.VolumeMarkers()->_insertVolumeMarker(16000, 0.5f, 0), 0);
         },
         -2000.0f, 3000.0f},
        // Pan 0.5 keeps half of channel 0 and all of channel 1.
        {"clip pan", 3000, 2000,
         [](ClipDoc &c, TrackDoc &) {
             ASSERT_GE(c.PanMarkers()->_insertVolumeMarker(2000, 0.5f, 0), 0);
             ASSERT_GE(c.PanMarkers()->_insertVolumeMarker(6000, 0.5f, 0), 0);
         },
         -8000.0f, 6000.0f},
        // A centred track pan adds nothing to the clip's pan.
        {"clip pan on a centred track", 3000, 2000,
         [](ClipDoc &c, TrackDoc &t) {
             ASSERT_GE(c.PanMarkers()->_insertVolumeMarker(2000, 0.5f, 0), 0);
             ASSERT_GE(c.PanMarkers()->_insertVolumeMarker(6000, 0.5f, 0), 0);
             ASSERT_GE(t.PanMarkers()->_insertVolumeMarker(12000, 1.0f, 0), 0);
         },
         -8000.0f, 6000.0f},
        {"track pan to the right", 3000, 2000,
         [](ClipDoc &, TrackDoc &t) {
             ASSERT_GE(t.PanMarkers()->_insertVolumeMarker(12000, 1.5f, 0), 0);
             ASSERT_GE(t.PanMarkers()->_insertVolumeMarker(16000, 1.5f, 0), 0);
         },
         -4000.0f, 12000.0f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, file, 0, -1), 0);
        ref_ptr<TrackDoc> track(new TrackDoc);
        ASSERT_EQ(track->_addClip(clip, 10000), 0);
        k.setup(*clip, *track);
        data.setSource(clip);
        float mn = 1e9f, mx = -1e9f;
        ASSERT_EQ(data.applyEnvelope(k.first, k.count, mn, mx, track.get(), 10000), 0);
        EXPECT_FLOAT_EQ(mn, k.minimum);
        EXPECT_FLOAT_EQ(mx, k.maximum);
        data.setSource(nullptr);
        track->_removeClip(0);
    }

    float mn = 0, mx = 0;
    EXPECT_EQ(data.applyEnvelope(0, 10, mn, mx, nullptr, 0), -976);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, file, 0, -1), 0);
    data.setSource(clip);
    EXPECT_EQ(data.applyEnvelope(-1, 10, mn, mx, nullptr, 0), -988);
    EXPECT_EQ(data.applyEnvelope(8000, 193, mn, mx, nullptr, 0), -988);
    EXPECT_EQ(data.applyEnvelope(0, 0, mn, mx, nullptr, 0), -988);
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
