// What the arranger view paints, read back from its picture: bands, clip bodies in their
// colours, the muted looks, overlap and crossfade marks, the ducking envelope, the locator
// and the waveforms of real audio files at three zooms, with ducking and crossfades.

#include "arranger/ArrangerFixture.h"

#include "arranger/DuckClipDoc.h"
#include "basic/Globals.h"
#include "basic/laneRect.h"
#include "basic/progressFileCallBack.h"
#include "doc/ClipTestFiles.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/DisplayData.h"
#include "file/DataExtremaStream.h"
#include "file/SampleBuffer.h"
#include "gui/view/RepaintScheduler.h"
#include "support/TestUtil.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

using arrtest::ViewUnderTest;

constexpr int kRate = 48000;

class ArrangerPaint : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(kRate);
    }

    // A sox-made stereo file as a clip of one region, its display data ready.
    ref_ptr<ClipDoc> soxClip(const QString &name, double seconds, const QStringList &synth, const QString &title,
                             int channels = 2)
    {
        const QString path = dir.file(name);
        if (!QFileInfo::exists(path)) {
            QStringList args{"-n", "-r", QString::number(kRate), "-c", QString::number(channels), "-b", "16", path, "synth",
                             QString::number(seconds)};
            args << synth;
            EXPECT_EQ(rmtest::run("sox", args).exitCode, 0);
        }
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, int(seconds * kRate)), 0);
        c->setTitle(title);
        EXPECT_EQ(checkClipDisplayFiles(c), 0);
        return c;
    }
    ref_ptr<ClipDoc> quiet(const QString &title, double seconds)
    {
        return soxClip(QStringLiteral("quiet%1.wav").arg(seconds), seconds, {"sine", "440", "vol", "0.01"}, title);
    }
    ref_ptr<ClipDoc> sine(const QString &title)
    {
        return soxClip("sine.wav", 30, {"sine", "440"}, title);
    }
    static int at(double seconds) { return int(seconds * kRate); }

    void colours(ArrangerEdit &v)
    {
        const char *sets[][2] = {{"trackColor", "#101010"},     {"clipColor", "#808080"},
                                 {"selectClipColor", "#0000c0"}, {"frozenClipColor", "#606000"},
                                 {"waveColor", "#ffff00"},       {"headColor", "#ff00ff"},
                                 {"mutedBackColor", "#303030"},  {"otoneBackColor", "#000050"},
                                 {"overlapColor", "#ff0000"},    {"xfadeColor", "#0000ff"},
                                 {"duckEditColor", "#ff8000"},   {"fadeColor", "#00ff00"},
                                 {"titleBackColor", "#00000000"}, {"mutedClipColor", "#60040404"},
                                 {"mutedWaveColor", "#404040"},  {"textMarkerColor", "#00ffff"}};
        for (const auto &s : sets)
            ASSERT_TRUE(v.setProperty(s[0], QString::fromLatin1(s[1]))) << s[0];
    }
    static int count(const QImage &img, const QRect &r, QRgb c)
    {
        int n = 0;
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
                n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff) ? 1 : 0;
        return n;
    }
    // The first and last row of column x within [top, bottom] in colour c; -1 when none.
    static std::pair<int, int> span(const QImage &img, int x, int top, int bottom, QRgb c)
    {
        int first = -1, last = -1;
        for (int y = top; y <= bottom; ++y)
            if ((img.pixel(x, y) & 0xffffff) == (c & 0xffffff)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }
    // "x,y: got instead of wanted" of the first pixel where two pictures differ; empty when none.
    static QString firstDifference(const QImage &got, const QImage &wanted)
    {
        for (int y = 0; y < wanted.height(); ++y)
            for (int x = 0; x < wanted.width(); ++x)
                if (got.pixel(x, y) != wanted.pixel(x, y))
                    return QStringLiteral("%1,%2: %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(got.pixel(x, y), 8, 16)
                        .arg(wanted.pixel(x, y), 8, 16);
        return {};
    }
    // Columns whose title text (white) would hide the waveform.
    static bool titleColumn(const QImage &img, int x, int top, int bottom)
    {
        return span(img, x, top, bottom, qRgb(255, 255, 255)).first >= 0;
    }
};

constexpr QRgb kWave = qRgb(255, 255, 0);

// Three tracks of 200 px over 12 s on 1200 px (480 samples per pixel):
//   track 0: a 0.5..3.5 s, a duck master; b 4..6 s, selected
//   track 1: c 1..3 s, frozen; d 5..8 s
//   track 2: e 1..5 s covered by f 0.5..5.5 s; g 7..9 s and h 8.9..10.9 s, a crossfade of 10 px
TEST_F(ArrangerPaint, ColoursOfBandsClipsAndMarks)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(3));
    const ref_ptr<ClipDoc> a = quiet("a", 3), b = quiet("b", 2), c = quiet("c", 2), d = quiet("d", 3),
                           e = quiet("e", 4), f = quiet("f", 5), g = quiet("g", 2), h = quiet("h", 2);
    arrtest::place(arr, 0, a, at(0.5));
    arrtest::place(arr, 0, b, at(4));
    arrtest::place(arr, 1, c, at(1));
    arrtest::place(arr, 1, d, at(5));
    arrtest::place(arr, 2, e, at(1));
    arrtest::place(arr, 2, f, at(0.5));
    arrtest::place(arr, 2, g, at(7));
    arrtest::place(arr, 2, h, at(8.9));
    ASSERT_EQ(arr->Track(0)->setClipDuckMaster(arr->Track(0)->indexOfClip(a), true), 0);
    ASSERT_EQ(arr->Track(1)->setClipFrozen(arr->Track(1)->indexOfClip(c), true), 0);
    ViewUnderTest v(1200, 600);
    colours(v);
    v.shows(arr, 0, at(12), 0, 3000);
    ASSERT_EQ(v.trackHeight(), 200);
    ClipDocList sel;
    sel.append(b);
    v.setSelectedClips(sel, true);
    v.setLocator(at(10.5));
    QImage img = v.grab().toImage();
    img.save(dir.file("colours.png"));

    const int lx = v.xOfLocator(v.locator());
    EXPECT_EQ(count(img, QRect(lx, 0, 1, 600), qRgb(255, 0, 255)), 600) << "the locator from top to bottom";

    struct Body {
        ref_ptr<ClipDoc> clip;
        QRgb colour;
    };
    for (const Body &body : {Body{a, qRgb(0x80, 0x80, 0x80)}, Body{b, qRgb(0, 0, 0xc0)}, Body{c, qRgb(0x60, 0x60, 0)},
                             Body{d, qRgb(0x80, 0x80, 0x80)}, Body{g, qRgb(0x80, 0x80, 0x80)}}) {
        const QRect r = v.clipRectOf(body.clip);
        EXPECT_EQ(img.pixel(r.left() + 3, r.bottom() - 4) & 0xffffff, body.colour & 0xffffff) << body.clip->Title().toStdString();
        EXPECT_GT(count(img, r, kWave), 0) << "the quiet waveform in the middle";
    }
    EXPECT_EQ(img.pixel(1150, 100) & 0xffffff, 0x101010u) << "an empty band";
    EXPECT_GT(count(img, v.clipRectOf(e), qRgb(255, 0, 0)), v.clipRectOf(e).width()) << "the covered clip's X";
    const QRect over(QPoint(v.xOfLocator(at(8.9)), v.trackBandTop(2)), QPoint(v.xOfLocator(at(9)) - 1, v.trackBandBottom(2) - 1));
    EXPECT_GT(count(img, over, qRgb(0, 0, 255)), 10) << "a crossfade under 32 px is an X";
    const QRect duckRow(QPoint(v.xOfLocator(at(0.5)), v.trackBandTop(1)), QPoint(v.xOfLocator(at(3.5)), v.trackBandBottom(1)));
    EXPECT_GT(count(img, duckRow, qRgb(0xff, 0x80, 0)), 250) << "the duck master's envelope one row down";
    EXPECT_EQ(count(img, QRect(0, 0, 1200, 200), qRgb(0xff, 0x80, 0)), 0) << "not in its own row";

    // O-Ton on track 1: the other bands muted, their clips under the muted tile.
    v.setOtoneTrack(1);
    img = v.grab().toImage();
    EXPECT_EQ(img.pixel(1150, 100) & 0xffffff, 0x303030u);
    EXPECT_EQ(img.pixel(1150, 300) & 0xffffff, 0x000050u);
    EXPECT_EQ(img.pixel(1150, 500) & 0xffffff, 0x303030u);
    const QRect ra = v.clipRectOf(a);
    const QRgb tiled = img.pixel(ra.left() + 3, ra.bottom() - 4);
    EXPECT_LT(qRed(tiled), 0x80) << "darkened by the muted tile";
    EXPECT_GT(qRed(tiled), 0x30);
    EXPECT_EQ(count(img, ra, kWave), 0) << "the muted wave colour";

    // One soloed track: the others muted.
    v.setOtoneTrack(-1);
    ASSERT_EQ(arr->Track(1)->setSolo(true), 0);
    img = v.grab().toImage();
    EXPECT_EQ(img.pixel(1150, 100) & 0xffffff, 0x303030u);
    EXPECT_EQ(img.pixel(1150, 300) & 0xffffff, 0x101010u);
    EXPECT_EQ(img.pixel(1150, 500) & 0xffffff, 0x303030u);
}

TEST_F(ArrangerPaint, FullScaleSineCoversItsLaneAtEveryZoom)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    const ref_ptr<ClipDoc> s = sine("s");
    arrtest::place(arr, 0, s, 0);
    ViewUnderTest v(1200, 600);
    colours(v);
    v.shows(arr, 0, 1200000, 0, 1000); // 1000 samples per pixel: whole periods in every column
    const int top = 2, bottom = v.trackBandBottom(0) - 3;
    QImage img = v.grab().toImage();
    img.save(dir.file("sine.png"));
    int checked = 0;
    for (int x = 12; x < 1200; ++x) {
        if (titleColumn(img, x, top, bottom))
            continue;
        const auto [first, last] = span(img, x, top, bottom, kWave);
        ASSERT_LE(first, top + 1) << x;
        ASSERT_GE(last, bottom - 1) << x;
        ++checked;
    }
    EXPECT_GT(checked, 1000);

    // Two lanes 1 px apart.
    v.setShowWaveForm(2);
    img = v.grab().toImage();
    const QRect inner(QPoint(0, top), QPoint(1199, bottom));
    const QRect l0 = laneRect(inner, 0, 2, 1, false), l1 = laneRect(inner, 1, 2, 1, false);
    ASSERT_EQ(l1.top() - l0.bottom(), 2);
    EXPECT_EQ(count(img, QRect(12, l0.bottom() + 1, 1188, 1), kWave), 0) << "the row between the lanes";
    for (int x = 12; x < 1200; x += 7) {
        if (titleColumn(img, x, top, bottom))
            continue;
        for (const QRect &lane : {l0, l1}) {
            const auto [first, last] = span(img, x, lane.top(), lane.bottom(), kWave);
            EXPECT_LE(first, lane.top() + 1) << x;
            EXPECT_GE(last, lane.bottom() - 1) << x;
        }
    }

    v.setShowWaveForm(0);
    EXPECT_EQ(count(v.grab().toImage(), QRect(0, 0, 1200, 600), kWave), 0);

    // 6 px per sample: a 5 x 5 square on every visible sample.
    v.setShowWaveForm(1);
    v.setView(48000, 200);
    img = v.grab().toImage();
    int squares = 0, samples = 0;
    for (int k = 1; k < 199; ++k) {
        const int x = v.xOfLocator(48000 + k);
        if (x < 12 || titleColumn(img, x, top, bottom))
            continue;
        ++samples;
        // The square's left edge is a run of wave pixels two columns left of the sample.
        int run = 0, best = 0;
        for (int y = top; y <= bottom; ++y) {
            run = (img.pixel(x - 2, y) & 0xffffff) == (kWave & 0xffffff) ? run + 1 : 0;
            best = std::max(best, run);
        }
        // A square at the lane's edge is cut by it.
        squares += best >= 3 ? 1 : 0;
    }
    EXPECT_GT(samples, 150);
    EXPECT_EQ(squares, samples);
}

// Given a full-scale 440 Hz sine, mono and stereo, that fades out over its second half,
// when the view is zoomed out to 2400 and to 10000 samples per pixel (the coarser levels
// of the display file), then every waveform column spans the extremes of the file's own
// samples under it: the full scale while it lasts, then the falling peaks.
TEST_F(ArrangerPaint, CoarseZoomColumnsShowTheFilesPeaks)
{
    for (const int channels : {1, 2}) {
        const ref_ptr<ClipDoc> clip = soxClip(QStringLiteral("fading%1.wav").arg(channels), 60,
                                              {"sine", "440", "fade", "t", "0", "60", "30"}, "f", channels);
        ASSERT_EQ(clip->Channels(), channels);
        for (const int perPixel : {2400, 10000}) {
            SCOPED_TRACE(QStringLiteral("%1 channels, %2 samples per pixel").arg(channels).arg(perPixel).toStdString());
            ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
            arrtest::place(arr, 0, clip, 0);
            ViewUnderTest v(1200, 300);
            colours(v);
            v.shows(arr, 0, 1200 * perPixel, 0, 1000);
            const QImage img = v.grab().toImage();
            const int top = 2, bottom = v.trackBandBottom(0) - 3;
            const double h = bottom - top + 1;
            auto y = [&](double value) { return std::clamp(int(top + h / 2 - value * h / 65536.0), top, bottom); };
            const int right = std::min(1199, v.xOfLocator(clip->Length()) - 3);
            SampleBuffer samples(channels, perPixel + 1);
            int checked = 0, fullScale = 0, fading = 0;
            // Columns the title's glyphs reach (any colour but the body's and the wave's) are
            // left out: the text covers part of the waveform there.
            auto underTitle = [&](int x) {
                for (int yy = top; yy <= bottom; ++yy) {
                    const QRgb c = img.pixel(x, yy) & 0xffffff;
                    if (c != (kWave & 0xffffff) && c != 0x808080)
                        return true;
                }
                return false;
            };
            for (int x = 12; x < right; ++x) {
                if (underTitle(x))
                    continue;
                const int32_t first = int32_t(v.locatorAtX(x)), end = int32_t(v.locatorAtX(x + 1));
                ASSERT_GT(end, first);
                ASSERT_EQ(clip->readSamples(first, end - first, samples, 0), end - first);
                float lo = 0, hi = 0;
                for (int c = 0; c < channels; ++c)
                    for (int32_t k = 0; k < end - first; ++k) {
                        lo = std::min(lo, samples.channel(c)[k]);
                        hi = std::max(hi, samples.channel(c)[k]);
                    }
                const auto [drawnTop, drawnBottom] = span(img, x, top, bottom, kWave);
                ASSERT_GE(drawnTop, 0) << "no waveform in column " << x;
                EXPECT_NEAR(drawnTop, y(rdd::toDisplayValue(hi)), 1) << x;
                EXPECT_NEAR(drawnBottom, y(rdd::toDisplayValue(lo)), 1) << x;
                ++checked;
                fullScale += drawnTop <= top + 1 && drawnBottom >= bottom - 1 ? 1 : 0;
                fading += drawnTop > top + 3 ? 1 : 0;
            }
            // Beside the title: half the clip at full scale, most of the other half lower.
            EXPECT_GT(checked, (right - 12) / 2);
            EXPECT_GT(fullScale, checked / 4);
            EXPECT_GT(fading, checked / 4);
        }
    }
}

// Titles are shaped once and reused: a renamed clip and a larger font must still show up.
TEST_F(ArrangerPaint, TitlesFollowTheirTextAndTheFont)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    const ref_ptr<ClipDoc> c = quiet("a", 4);
    arrtest::place(arr, 0, c, 0);
    ViewUnderTest v(800, 200);
    colours(v);
    v.setShowWaveForm(0);
    v.shows(arr, 0, at(4), 0, 1000);
    // The columns and the rows of the title's glyphs (white) inside the clip's frame.
    auto extent = [&] {
        const QImage img = v.grab().toImage();
        int columns = 0, lowest = -1;
        for (int x = 2; x < img.width() - 2; ++x) {
            const auto [first, last] = span(img, x, 2, v.trackBandBottom(0) - 3, qRgb(255, 255, 255));
            columns += first >= 0 ? 1 : 0;
            lowest = std::max(lowest, last);
        }
        return std::make_pair(columns, lowest);
    };
    const auto [shortColumns, shortRow] = extent();
    ASSERT_GT(shortColumns, 0);
    c->setTitle(QStringLiteral("ein viel längerer Titel"));
    const auto [longColumns, longRow] = extent();
    EXPECT_GT(longColumns, 2 * shortColumns);
    QFont big = v.font();
    big.setPixelSize(3 * QFontInfo(big).pixelSize());
    v.setFont(big);
    const auto [bigColumns, bigRow] = extent();
    EXPECT_GT(bigColumns, longColumns);
    EXPECT_GT(bigRow, longRow + 10);
}

TEST_F(ArrangerPaint, TheTrackBelowADuckMasterShowsItsLoweredWaveform)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    const ref_ptr<ClipDoc> master = sine("master"), below = sine("below");
    arrtest::place(arr, 0, master, 0);
    arrtest::place(arr, 1, below, 0);
    ASSERT_EQ(arr->Track(0)->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(arr->Track(0)->setClipDuckDepth(0, 0.25f), 0);
    ViewUnderTest v(1200, 400);
    colours(v);
    v.shows(arr, 0, 1200000, 0, 2000);
    const QImage img = v.grab().toImage();
    img.save(dir.file("duck.png"));
    const int x = 600;
    const auto up = span(img, x, v.trackBandTop(0) + 2, v.trackBandBottom(0) - 3, kWave);
    const auto down = span(img, x, v.trackBandTop(1) + 2, v.trackBandBottom(1) - 3, kWave);
    const int lane = v.trackBandBottom(0) - 3 - (v.trackBandTop(0) + 2);
    EXPECT_GE(up.second - up.first, lane - 2) << "the first track never shows ducking";
    ASSERT_GE(down.first, 0);
    EXPECT_NEAR(down.second - down.first, lane * 0.25, lane * 0.05) << "lowered to the duck depth";
}

// The view keeps the rows of the waveforms it drew for the next paint of the same view.
// After each change of a clip or of the ducking above it, it must draw what a view that
// never drew before draws.
TEST_F(ArrangerPaint, KeptWaveformsFollowEveryChangeOfTheirClips)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    // A sine fading out over 8 s: the first and the second half differ in height.
    const ref_ptr<ClipDoc> master = sine("master");
    const ref_ptr<ClipDoc> fading = soxClip("fading.wav", 8, {"sine", "440", "fade", "t", "0", "8", "8"}, "f");
    const QString fadingFile = fading->Region(0)->Filename();
    ASSERT_EQ(fading->_setRegionLength(0, at(4)), 0);
    arrtest::place(arr, 0, master, 0);
    arrtest::place(arr, 1, fading, at(1));
    ViewUnderTest v(1000, 300);
    colours(v);
    v.shows(arr, 0, at(10), 0, 2000);
    const struct {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"the same length of other material",
         [&] { ASSERT_EQ(fading->_setRegionFilename(0, fadingFile, at(4), at(4)), 0); }},
        {"a volume node", [&] { ASSERT_GE(fading->VolumeMarkers()->_insertVolumeMarker(at(1), 0.2f, 0), 0); }},
        {"ducked by the track above", [&] {
             ASSERT_EQ(arr->Track(0)->setClipDuckMaster(0, true), 0);
             ASSERT_EQ(arr->Track(0)->setClipDuckDepth(0, 0.25f), 0);
         }},
    };
    QImage before = v.grab().toImage();
    ASSERT_EQ(v.grab().toImage(), before) << "a repaint from the kept rows draws the same";
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        const QImage kept = v.grab().toImage();
        ViewUnderTest fresh(1000, 300);
        colours(fresh);
        fresh.shows(arr, 0, at(10), 0, 2000);
        EXPECT_EQ(kept, fresh.grab().toImage());
        EXPECT_NE(kept, before) << "the change shows";
        before = kept;
    }
}

TEST_F(ArrangerPaint, CrossfadedRowsStayInsideTheLane)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    const ref_ptr<ClipDoc> first = sine("first"), second = sine("second");
    arrtest::place(arr, 0, first, 0);
    arrtest::place(arr, 0, second, at(20)); // ten seconds of crossfade
    ViewUnderTest v(1200, 300);
    colours(v);
    v.shows(arr, at(15), at(20), 0, 1000);
    const QImage img = v.grab().toImage();
    img.save(dir.file("xfade.png"));
    const ref_ptr<TrackDoc> track = arr->Track(0);
    const QRect inner(QPoint(0, v.trackBandTop(0) + 2), QPoint(1199, v.trackBandBottom(0) - 3));
    QList<QPolygon> rows1, rows2, sq;
    ASSERT_EQ(v.buildWaveformRows(inner, ArrangerEdit::ZoomColumns, first, 0, track->crossfadeClip(0), nullptr, rows1, sq), 1);
    ASSERT_EQ(v.buildWaveformRows(inner, ArrangerEdit::ZoomColumns, second, at(20), track->crossfadeClip(1), nullptr, rows2, sq),
              1);
    const int middle = inner.top() + inner.height() / 2;
    addCrossfadeRow(rows1[0], rows2[0], middle);
    int inOverlap = 0;
    for (const QPoint &p : rows1[0]) {
        ASSERT_GE(p.y(), inner.top() - 1) << p.x();
        ASSERT_LE(p.y(), inner.bottom() + 1) << p.x();
        inOverlap += p.x() >= v.xOfLocator(at(20)) ? 1 : 0;
    }
    EXPECT_GT(inOverlap, 100);
    // In the middle of the crossfade the mix still reaches the lane's edges.
    const auto mid = span(img, v.xOfLocator(at(25)), inner.top(), inner.bottom(), kWave);
    EXPECT_LE(mid.first, inner.top() + 3);
    EXPECT_GE(mid.second, inner.bottom() - 3);
}

TEST_F(ArrangerPaint, OddPlacementsAndTinyViewsDrawWithoutOverflow)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    const ref_ptr<ClipDoc> q = quiet("q", 2);
    arrtest::place(arr, 0, q, at(1));
    arr->Track(1)->_addClip(arrtest::silentClip(0, "empty"), at(2));
    arr->Track(1)->_addClip(new ClipDoc, at(3)); // no regions, no channels
    const ref_ptr<ClipDoc> late = arrtest::silentClip(5000, "late");
    const LocatorPos end = maxTimeLength(); // the last position a placement may reach
    ASSERT_GE(arr->Track(1)->_addClip(late, end - 5000), 0);
    ViewUnderTest v(800, 200);
    colours(v);
    v.shows(arr, 0, at(10), 0, 2000);
    QImage img = v.grab().toImage();
    EXPECT_EQ(img.pixel(v.clipRectOf(q).left() + 3, v.clipRectOf(q).bottom() - 4) & 0xffffff, 0x808080u);
    // At sample zoom far along the time axis nothing overflows.
    v.setDocLength(INT32_MAX);
    v.setView(end - 3000, 200);
    img = v.grab().toImage();
    EXPECT_EQ(img.pixel(400, v.trackBandTop(1) + 30) & 0xffffff, 0x808080u) << "inside the late clip";
    v.setView(end - 3000, 2000000000);
    v.grab();
    v.setView(0, 0);
    v.grab();
    for (QSize size : {QSize(0, 0), QSize(1, 1)}) {
        ViewUnderTest tiny(size.width(), size.height());
        tiny.shows(arr, 0, at(10), 0, 2000);
        tiny.grab();
        EXPECT_EQ(tiny.hitTest(QPoint(0, 0), 1, nullptr, nullptr), tiny.hitTest(QPoint(0, 0), 1, nullptr, nullptr));
    }
}

// A paint while a clip's display data is still being built (here: from the build's own
// progress report) draws no waveform and asks for another paint, which shows it.
class PaintDuringBuild : public progressFileCallBack {
public:
    explicit PaintDuringBuild(ArrangerEdit &v) : _v(v) {}
    bool nextFile(const QString &, const QString &) override { return true; }
    bool progress(qint64) override
    {
        if (shot.isNull()) {
            shot = _v.grab().toImage();
            pendingAfter = RepaintScheduler::isPending(&_v);
        }
        return true;
    }
    void start(const QString &, qint64) override {}
    void finish() override {}
    QImage shot;
    bool pendingAfter = false;

private:
    ArrangerEdit &_v;
};

TEST_F(ArrangerPaint, DisplayDataStillBeingBuiltIsDrawnOnceReady)
{
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", dir.file("late.wav"), "synth", "3", "sine", "440"})
                  .exitCode,
              0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, dir.file("late.wav"), 0, 3 * kRate), 0);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    arrtest::place(arr, 0, clip, 0);
    ViewUnderTest v(600, 100);
    colours(v);
    v.setArrangement(arr);
    v.setDocLength(at(4));
    v.setView(0, at(4));
    v.setTrackView(0, 1000);
    PaintDuringBuild during(v);
    fab.setProgressCallBack(&during);
    ASSERT_EQ(checkClipDisplayFiles(clip), 0);
    fab.setProgressCallBack(nullptr);
    ASSERT_FALSE(during.shot.isNull()) << "the build reported progress";
    EXPECT_EQ(count(during.shot, QRect(0, 0, 600, 100), kWave), 0) << "nothing drawn while building";
    EXPECT_TRUE(during.pendingAfter) << "another paint was asked for";
    const int paints = v.paintCount();
    RepaintScheduler::flush();
    EXPECT_EQ(v.paintCount(), paints + 1);
    EXPECT_FALSE(RepaintScheduler::isPending(&v)) << "ready: no further paint";
    EXPECT_GT(count(v.grab().toImage(), QRect(0, 0, 600, 100), kWave), 1000);
}

// The arrangement goes away while its view waits for a repaint.
TEST_F(ArrangerPaint, DetachedOrRemovedDuringARepaint)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    arrtest::place(arr, 1, quiet("q", 2), at(1));
    ViewUnderTest v(400, 100);
    colours(v);
    v.shows(arr, 0, at(4), 0, 2000);
    v.setDuckClip(arr->Track(1)->Clip(0));
    ref_ptr<TrackDoc> removed = arr->_removeTrack(1);
    ASSERT_TRUE(bool(removed));
    QImage img = v.grab().toImage();
    EXPECT_EQ(count(img, QRect(0, 0, 400, 100), 0x808080), 0) << "the removed track's clip is gone";
    arr->notify(new RemoveObservedSubjectEvent);
    EXPECT_FALSE(v.arrangement());
    img = v.grab().toImage();
    EXPECT_EQ(count(img, QRect(0, 0, 400, 100), 0x101010), 0) << "the empty view";
    RepaintScheduler::flush();
}

} // namespace

// A busy scene drawn strip by strip, as partial repaints draw it, gives the picture of one
// whole repaint: bands and gaps, clip bodies, frames, titles cut at their clips, fades with
// their handles, crossfades, overlaps, the duck envelope, muted looks, markers and locators.
// Five bands of 100 px over 24 s on 1200 px (960 samples per pixel).
TEST_F(ArrangerPaint, ABusySceneDrawnInStripsEqualsOneWholeRepaint)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(5));
    const QString longTitle = QStringLiteral("Ein sehr langer Titel über den ganzen Clip hinaus");
    int k = arrtest::place(arr, 0, quiet("duck", 6), at(1));
    ASSERT_EQ(arr->Track(0)->setClipDuckMaster(k, true), 0);
    k = arrtest::place(arr, 0, quiet(longTitle, 2), at(8));
    ASSERT_EQ(arr->Track(0)->setClipFadein(k, 0.4f, 0.3f, -0.2f), 0);
    ASSERT_EQ(arr->Track(0)->setClipFadeout(k, 0.3f, -0.5f, 0.5f), 0);
    arrtest::place(arr, 1, sine("Sinus unter dem Duck"), at(0.5));
    const ref_ptr<ClipDoc> selected = quiet("Auswahl", 3);
    arrtest::place(arr, 1, selected, at(13));
    arrtest::place(arr, 2, quiet("Überblendung eins", 4), at(2));
    arrtest::place(arr, 2, quiet("Überblendung zwei", 4), at(5)); // one second of crossfade
    arrtest::place(arr, 2, quiet("kurz", 0.5), at(10));
    arrtest::place(arr, 2, quiet("kurz", 0.5), at(10.3)); // a crossfade under 32 px
    arrtest::place(arr, 3, quiet("bedeckt", 2), at(3));
    arrtest::place(arr, 3, quiet("deckt", 5), at(2));
    k = arrtest::place(arr, 3, quiet("stumm", 3), at(12));
    ASSERT_EQ(arr->Track(3)->setClipMuted(k, true), 0);
    k = arrtest::place(arr, 4, quiet("eingefroren", 4), at(6));
    ASSERT_EQ(arr->Track(4)->setClipFrozen(k, true), 0);
    for (int i = 0; i < 60; ++i) // clips a few pixels wide
        arrtest::place(arr, 4, quiet("x", 0.1), at(12 + i * 0.2));
    ASSERT_EQ(arr->Track(4)->setMute(true), 0);
    ASSERT_GE(arr->TextMarkers()->_insertMarker(at(7.5), "Text"), 0);
    ASSERT_GE(arr->CDMarkers()->_insertMarker(at(9.5), "0001start"), 0);

    ViewUnderTest v(1200, 500);
    colours(v);
    ASSERT_TRUE(v.setProperty("titleBackColor", QStringLiteral("#80204060")));
    v.shows(arr, 0, at(24), 0, 5000);
    ClipDocList sel;
    sel.append(selected);
    v.setSelectedClips(sel, true);
    v.setLocator(at(11.25));
    for (const char *titleBack : {"#80204060", "#ff204060"}) {
        SCOPED_TRACE(titleBack);
        ASSERT_TRUE(v.setProperty("titleBackColor", QString::fromLatin1(titleBack)));
        QImage whole(v.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        v.render(&whole);
        whole.save(dir.file("busy.png"));
        // Strips across the whole width that cut bands, gaps, frames, titles and handles at
        // odd rows. (Cut into columns, the crosses over covered clips and short crossfades
        // run between corners limited to each strip, so they differ by design.)
        for (const QSize strip : {QSize(1200, 37), QSize(1200, 61), QSize(1200, 13)}) {
            QImage parts(v.size(), QImage::Format_ARGB32_Premultiplied);
            parts.fill(Qt::transparent);
            for (int y = 0; y < 500; y += strip.height())
                for (int x = 0; x < 1200; x += strip.width()) {
                    const QRect r(QPoint(x, y), strip);
                    v.render(&parts, r.topLeft(), QRegion(r));
                }
            const QString first = firstDifference(parts, whole);
            EXPECT_TRUE(first.isEmpty()) << strip.width() << "x" << strip.height() << " first at " << first.toStdString();
        }
    }
}

namespace {
class TitleView : public ViewUnderTest {
public:
    using ViewUnderTest::ViewUnderTest;
    using ArrangerEdit::setBatchCutTitles;
    using ArrangerEdit::buildWaveformRows;
    using ArrangerEdit::joinedColumns;
    using ArrangerEdit::columnRects;
};
} // namespace

// Titles wider than their clips are cut at their boxes; drawn together under one clip region
// per group they must give the very pixels each gives under a clip rectangle of its own:
// narrow clips whose titles' glyphs reach their neighbours' boxes, touching and covered
// clips, a selected one, titles that fit between cut ones, a slanted font whose glyphs reach
// out of their advance, translucent and opaque title backs, a whole repaint and strips.
TEST_F(ArrangerPaint, CutTitlesDrawnTogetherEqualEachUnderItsOwnClip)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(4));
    const QStringList titles{"x", "clip", "Wellenform", "Ein längerer Titel", "WWW", "ij"};
    for (int i = 0; i < 90; ++i) // 9.6 px clips, 0.8 px apart
        arrtest::place(arr, 0, quiet(titles[i % titles.size()], 0.2), at(i * 0.22));
    for (int i = 0; i < 40; ++i) // clips touching one another
        arrtest::place(arr, 1, quiet(titles[(i + 2) % titles.size()], 0.3), at(1 + i * 0.3));
    const ref_ptr<ClipDoc> selected = quiet("ausgewählt und lang", 0.5);
    arrtest::place(arr, 2, quiet("deckt alles hier", 2), at(2));
    arrtest::place(arr, 2, quiet("bedeckt", 0.5), at(2.5));
    arrtest::place(arr, 2, selected, at(3.2));
    arrtest::place(arr, 2, quiet("a", 4), at(6)); // fits in its clip
    for (int i = 0; i < 30; ++i)
        arrtest::place(arr, 2, quiet(titles[i % titles.size()], 0.2), at(10 + i * 0.25));
    for (int i = 0; i < 12; ++i) { // wide titles that fit, between cut ones
        arrtest::place(arr, 3, quiet("ok", 1), at(i * 1.6));
        arrtest::place(arr, 3, quiet(titles[(i + 3) % titles.size()], 0.2), at(i * 1.6 + 1.1));
    }

    TitleView v(960, 400);
    colours(v);
    v.shows(arr, 0, at(20), 0, 4000);
    ClipDocList sel;
    sel.append(selected);
    v.setSelectedClips(sel, true);
    QFont slanted = v.font();
    slanted.setItalic(true);
    slanted.setPixelSize(QFontInfo(slanted).pixelSize() + 3);
    auto picture = [&v](bool together, const QRegion &parts) {
        v.setBatchCutTitles(together);
        QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (const QRect &r : parts)
            v.render(&img, r.topLeft(), QRegion(r));
        return img;
    };
    QRegion strips;
    for (int y = 0; y < 400; y += 29)
        strips += QRect(0, y, 960, 29);
    for (const QFont &font : {v.font(), slanted})
        for (const char *titleBack : {"#80204060", "#ff204060", "#00000000"}) {
            SCOPED_TRACE(std::string(titleBack) + (font.italic() ? " slanted" : ""));
            v.setFont(font);
            ASSERT_TRUE(v.setProperty("titleBackColor", QString::fromLatin1(titleBack)));
            for (const QRegion &parts : {QRegion(v.rect()), strips}) {
                const QImage each = picture(false, parts);
                // The titles are there: white glyphs in every band.
                for (int t = 0; t < 4; ++t)
                    EXPECT_GT(count(each, QRect(0, v.trackBandTop(t), 960, v.trackBandBottom(t) - v.trackBandTop(t)),
                                    qRgb(255, 255, 255)),
                              20)
                        << "track " << t;
                const QImage together = picture(true, parts);
                const QString first = firstDifference(together, each);
                EXPECT_TRUE(first.isEmpty()) << parts.rectCount() << " parts, first at " << first.toStdString();
            }
        }
}

// The joined columns of coarse zoom are filled as rectangles: they must be the very pixels a
// one-pixel pen draws the columns with, in an opaque and a translucent colour, over real rows
// of a sine and of noise. A slanted line or one leaving the rectangle keeps the line path.
TEST_F(ArrangerPaint, WaveformColumnsFilledAsRectanglesArePixelsTheLinesDraw)
{
    const ref_ptr<ClipDoc> clips[] = {sine("sinus"), soxClip("noise.wav", 10, {"pinknoise"}, "rauschen")};
    TitleView v(600, 300);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    v.shows(arr, 0, at(30), 0, 1000);
    for (int mode : {0, 2}) { // one mixed row, two separate rows
        v.setShowWaveForm(mode == 0 ? 1 : 2);
        for (const ref_ptr<ClipDoc> &clip : clips)
            for (const QColor &colour : {QColor(255, 255, 0), QColor(200, 20, 40, 110)}) {
                SCOPED_TRACE(clip->Title().toStdString() + " " + colour.name(QColor::HexArgb).toStdString());
                const QRect r(7, 9, 560, 230);
                QList<QPolygon> rows, squares;
                ASSERT_GT(v.buildWaveformRows(r, ArrangerEdit::ZoomColumns, clip, 0, nullptr, nullptr, rows, squares), 0);
                std::vector<std::vector<QLine>> lines;
                for (const QPolygon &row : rows)
                    lines.push_back(TitleView::joinedColumns(row));
                std::vector<QRect> rects;
                ASSERT_TRUE(TitleView::columnRects(lines, r, rects));
                ASSERT_GT(rects.size(), 150u);
                QImage drawn(600, 250, QImage::Format_RGB32), filled(600, 250, QImage::Format_RGB32);
                drawn.fill(QColor(10, 60, 90));
                filled.fill(QColor(10, 60, 90));
                {
                    QPainter p(&drawn);
                    p.setPen(colour);
                    for (const std::vector<QLine> &row : lines)
                        p.drawLines(row.data(), int(row.size()));
                }
                {
                    QPainter p(&filled);
                    p.setPen(Qt::NoPen);
                    p.setBrush(colour);
                    p.drawRects(rects.data(), int(rects.size()));
                }
                EXPECT_EQ(filled, drawn);
                EXPECT_LT(count(drawn, r, qRgb(10, 60, 90)), r.width() * r.height() - 500);
            }
    }
    std::vector<QRect> rects;
    EXPECT_FALSE(TitleView::columnRects({{QLine(10, 10, 10, 40), QLine(11, 10, 12, 40)}}, QRect(0, 0, 100, 100), rects));
    EXPECT_FALSE(TitleView::columnRects({{QLine(10, 10, 10, 40)}}, QRect(0, 20, 100, 100), rects));
    EXPECT_TRUE(TitleView::columnRects({{QLine(10, 40, 10, 10)}}, QRect(0, 0, 100, 100), rects));
    EXPECT_EQ(rects, std::vector<QRect>{QRect(10, 10, 1, 31)});
}
