// What the cutter view draws: the lanes of a -6 dB sine at full view, the polyline and
// the sample squares when zoomed in, the envelope rows and their stacking, the crossfade
// only on an inner boundary, the empty-pane text, and the inputs that must not break a
// paint (no clip, a y view of no height, tiny widgets, a marker line taller than the view).

#include "CutterFixture.h"

#include "basic/laneRect.h"
#include "gui/view/RepaintScheduler.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using namespace cuttertest;

namespace {

const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kPan(255, 128, 0), kXFade(128, 0, 128);

int countColour(const QImage &img, const QColor &c, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Pixels of anything but the white view (the text is anti-aliased).
int inked(const QImage &img, const QRect &area)
{
    return area.width() * area.height() - countColour(img, Qt::white, area);
}

// The topmost and bottommost rows of colour c in column x between top and bottom.
std::pair<int, int> span(const QImage &img, int x, int top, int bottom, const QColor &c)
{
    int a = -1, b = -1;
    for (int y = top; y <= bottom; ++y)
        if (img.pixelColor(x, y) == c) {
            if (a < 0)
                a = y;
            b = y;
        }
    return {a, b};
}

} // namespace

TEST_F(CutterTest, FullViewLanesReachHalfOfEachHalfLaneForAMinus6dBSine)
{
    ref_ptr<ClipDoc> clip = sine("s.wav", 10.0);
    RecordingView v;
    v.setChannelSpacing(5);
    v.setClip(clip);
    v.setView(0, clip->Length());
    v.setLocator(-100);
    const QImage img = v.image();
    EXPECT_EQ(v.waveDraw(), MTClipEdit::DrawPolygon);
    ASSERT_EQ(v.lanes().size(), 2u);
    const QRect W = v.waveformRect();
    EXPECT_EQ(W, QRect(QPoint(5, 14), QPoint(794, 297)));
    for (std::size_t i = 0; i < 2; ++i) {
        const QRect lane = v.lanes()[i];
        EXPECT_EQ(lane, laneRect(W, int(i), 2, 5, false));
        const double mid = lane.top() + lane.height() / 2.0, quarter = lane.height() / 4.0;
        for (int x = 20; x < 780; x += 7) {
            const auto [a, b] = span(img, x, lane.top(), lane.bottom(), kBlue);
            ASSERT_GE(a, 0) << "lane " << i << " column " << x;
            EXPECT_NEAR(a, mid - quarter, 1.5) << "lane " << i << " column " << x;
            EXPECT_NEAR(b, mid + quarter, 1.5) << "lane " << i << " column " << x;
        }
    }
    // The spacing between the lanes stays free of the waveform.
    const int gapTop = v.lanes()[0].bottom() + 1, gapBottom = v.lanes()[1].top() - 1;
    EXPECT_EQ(countColour(img, kBlue, QRect(QPoint(20, gapTop), QPoint(780, gapBottom))), 0);
    img.save(QDir::temp().filePath("cutter_full.png"));
}

// One table over the zoom levels and the inputs a paint must survive: each row sets up a
// view and states what the waveform step drew and which pixels must (not) be coloured.
TEST_F(CutterTest, PaintCasesTable)
{
    ref_ptr<ClipDoc> clip = sine("t.wav", 1.0);
    ref_ptr<ClipDoc> empty(new ClipDoc);
    struct Case {
        const char *what;
        std::function<void(RecordingView &)> setup;
        int draw;
        std::function<void(RecordingView &, const QImage &)> check;
    };
    auto none = [](RecordingView &, const QImage &) {};
    const Case cases[] = {
        {"5 pixels per sample: polyline and squares", [&](RecordingView &v) { v.setClip(clip); v.setView(1000, 150); },
         MTClipEdit::DrawMarks,
         [](RecordingView &v, const QImage &img) {
             // Each sample gets a 5 x 5 square centred on its column: a full blue row of 5.
             const int x = v.xOfLocator(1075);
             int best = 0;
             for (int y = v.lanes()[0].top(); y <= v.lanes()[0].bottom(); ++y)
                 best = std::max(best, countColour(img, kBlue, QRect(x - 2, y, 5, 1)));
             EXPECT_EQ(best, 5);
         }},
        {"1 pixel per sample: polyline without squares", [&](RecordingView &v) { v.setClip(clip); v.setView(0, 790); },
         MTClipEdit::DrawPolyline, none},
        {"no clip: the text only", [&](RecordingView &) {}, MTClipEdit::DrawNone,
         [](RecordingView &v, const QImage &img) {
             EXPECT_GT(inked(img, QRect(300, 130, 200, 40)), 20) << "centred text";
             EXPECT_EQ(inked(img, QRect(5, 5, 790, 100)), 0);
             EXPECT_FALSE(v.hasDoc());
         }},
        {"clip of length 0: the text only", [&](RecordingView &v) { v.setClip(empty); }, MTClipEdit::DrawNone,
         [](RecordingView &, const QImage &img) {
             EXPECT_GT(inked(img, QRect(300, 130, 200, 40)), 20);
         }},
        {"y view of no height", [&](RecordingView &v) { v.setClip(clip); v.setView(0, clip->Length()); v.setYView(0, 0); },
         MTClipEdit::DrawPolygon, none},
        {"zoomed y view shows twice the amplitude",
         [&](RecordingView &v) { v.setClip(clip); v.setView(0, clip->Length()); v.setYView(25000, 50000); },
         MTClipEdit::DrawPolygon,
         [](RecordingView &v, const QImage &img) {
             const QRect lane = v.lanes()[0];
             const auto [a, b] = span(img, 400, lane.top(), lane.bottom(), kBlue);
             EXPECT_LE(a, lane.top() + 1) << "a half-scale sine fills a half-height view";
             EXPECT_GE(b, lane.bottom() - 1);
         }},
        {"negative channel spacing counts as 0",
         [&](RecordingView &v) { v.setChannelSpacing(-3); v.setClip(clip); v.setView(0, clip->Length()); },
         MTClipEdit::DrawPolygon,
         [](RecordingView &v, const QImage &) {
             EXPECT_EQ(v.channelSpacing(), 0);
             EXPECT_EQ(v.lanes()[1].top(), v.lanes()[0].bottom() + 1);
         }},
        {"marker line taller than the view",
         [&](RecordingView &v) { v.setMarkerLineHeight(500); v.setClip(clip); v.setView(0, clip->Length()); },
         MTClipEdit::DrawNone, none},
        {"view of one sample", [&](RecordingView &v) { v.setClip(clip); v.setView(100, 1); }, MTClipEdit::DrawMarks,
         none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingView v;
        c.setup(v);
        const QImage img = v.image();
        EXPECT_EQ(v.waveDraw(), c.draw);
        c.check(v, img);
    }
}

TEST_F(CutterTest, AYViewOfNoHeightDrawsLikeTheSmallestHeightOnALowLane)
{
    // Given a clip at full positive scale (the first unit of the value range from the top)
    // on a lane lower than the height at which the scaled lane reaches its limit
    const QString path = dir.file("full.wav");
    ASSERT_EQ(rmtest::run("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth", "0.5", "square",
                                  "0.1"})
                  .exitCode,
              0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, path, 0, 24000), 0);
    ASSERT_EQ(checkClipDisplayFiles(clip), 0);
    RecordingView flat(400, 120), unit(400, 120);
    for (RecordingView *v : {&flat, &unit}) {
        v->setClip(clip);
        v->setView(0, clip->Length());
        v->setLocator(-100);
    }
    // When one view shows that unit with no height and the other with the smallest height
    flat.setYView(1, 0);
    unit.setYView(1, 1);
    // Then both draw the same pixels, and the clip's line lies inside the lane
    const QImage a = flat.image(), b = unit.image();
    const QRect lane = unit.lanes().at(0);
    ASSERT_LT(lane.height(), 168);
    EXPECT_EQ(a, b);
    const auto [top, bottom] = span(b, 200, lane.top(), lane.bottom(), kBlue);
    EXPECT_GT(top, lane.top());
    EXPECT_LT(bottom, lane.bottom());
}

TEST_F(CutterTest, TinyWidgetsPaintAndHitTestWithoutFault)
{
    ref_ptr<ClipDoc> clip = sine("tiny.wav", 0.2);
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(12, 5), QSize(60, 16)}) {
        RecordingView v(size.width(), size.height());
        v.setClip(clip);
        v.setView(0, clip->Length());
        v.paintOnce();
        for (QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(30, 15)}) {
            v.press(p, Qt::LeftButton);
            v.move(p + QPoint(3, 2), {});
            v.release(p + QPoint(3, 2), Qt::LeftButton);
        }
        EXPECT_EQ(v.editMode(), 0);
    }
}

TEST_F(CutterTest, EnvelopeNodesLieOnTheirRowsAndTheEditedOneIsOnTop)
{
    ref_ptr<ClipDoc> clip = sine("env.wav", 1.0);
    clip->VolumeMarkers()->_insertVolumeMarker(10000, 0.0f, 0);
    clip->VolumeMarkers()->_insertVolumeMarker(20000, 1.0f, 0);
    clip->VolumeMarkers()->_insertVolumeMarker(30000, 2.0f, 0);
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    v.setLocator(-100);
    v.setEditMarker(1);
    QImage img = v.image();
    const QRect W = v.waveformRect();
    const int h = W.height();
    struct Node {
        int32_t pos;
        int row;
    };
    for (Node n : {Node{10000, W.bottom()}, Node{20000, int(W.bottom() - h / 2.0)}, Node{30000, W.top() - 1}}) {
        const int x = v.xOfLocator(n.pos);
        // The square's rows inside the waveform area (the marker line and its separator
        // cover what lies above it) are all red.
        const QRect square = QRect(x - 4, n.row - 4, 8, 8).intersected(QRect(QPoint(0, W.top() + 1), QPoint(799, W.bottom())));
        ASSERT_GT(square.height(), 0) << "node at " << n.pos;
        EXPECT_EQ(countColour(img, kRed, square), 8 * square.height()) << "node at " << n.pos;
    }
    // Both envelopes flat at 1.0 after 30000 + margin: they cross on every column there.
    ref_ptr<ClipDoc> flat = sine("flat.wav", 1.0);
    flat->PanMarkers()->_insertVolumeMarker(100, 1.0f, 0);
    flat->VolumeMarkers()->_insertVolumeMarker(100, 1.0f, 0);
    v.setClip(flat);
    v.setEditMarker(2);
    img = v.image();
    const int row = int(W.bottom() - h / 2.0);
    EXPECT_EQ(img.pixelColor(400, row), kPan) << "the edited pan envelope lies on top";
    v.setEditMarker(0);
    img = v.image();
    EXPECT_EQ(img.pixelColor(400, row), kRed) << "otherwise the volume envelope does";
}

TEST_F(CutterTest, CrossfadeIsDrawnOnlyOnAnInnerBoundary)
{
    ref_ptr<ClipDoc> clip = twoRegions(24000, 48000);
    ASSERT_EQ(clip->RegionCount(), 2);
    ASSERT_EQ(clip->Length(), 48000);
    clip->_setRegionXFade(0, 2000, 2000, 0.0, 0.5, 0.0);
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    for (LocatorPos at : {LocatorPos(0), LocatorPos(10000), LocatorPos(48000), LocatorPos(24000)}) {
        v.setEditLocator(at);
        const QImage img = v.image();
        QRect s, e, o;
        const bool inner = at == 24000;
        EXPECT_EQ(v.xfadeHandles(s, e, o), inner) << at;
        EXPECT_EQ(countColour(img, kXFade, img.rect()) > 0, inner) << at;
        if (inner) {
            EXPECT_EQ(s.center().x(), v.xOfLocator(26000) + 1);
            EXPECT_EQ(e.center().x(), v.xOfLocator(22000) + 1);
        }
    }
}

TEST_F(CutterTest, FadeInEndingOnTheClipStartPixelDrawsALineAndItsHandle)
{
    ref_ptr<ClipDoc> clip = sine("fade.wav", 10.0);
    clip->_setFadeinLength(100); // far less than a pixel at full view
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    EXPECT_EQ(v.xOfLocator(0), v.xOfLocator(100));
    const QImage img = v.image();
    const QRect W = v.waveformRect();
    EXPECT_TRUE(v.fadeInCurveHandle().isNull());
    EXPECT_GT(countColour(img, QColor(0, 128, 0), QRect(5, W.top() + 20, 1, W.height() - 40)), W.height() - 50)
        << "a vertical line at the clip start";
}

TEST_F(CutterTest, TextMarkerTextIsCutBeforeTheNextDiamond)
{
    ref_ptr<ClipDoc> clip = sine("text.wav", 1.0);
    clip->TextMarkers()->_insertMarker(4800, QString(40, QChar('W')));
    clip->TextMarkers()->_insertMarker(9600, "B");
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    const QImage img = v.image();
    const int next = v.xOfLocator(9600), l = 5;
    const QRect M = v.markerLineRect();
    // Between the cut (next - l - 2 - 1) and the diamond's left tip no text pixel is black.
    EXPECT_EQ(countColour(img, Qt::black, QRect(QPoint(next - l - 2, M.top() + 1), QPoint(next - l - 1, M.bottom() - 1))),
              0);
    EXPECT_GT(countColour(img, Qt::black, QRect(QPoint(next - l - 30, M.top()), QPoint(next - l - 3, M.bottom()))), 0)
        << "the text runs up to the cut";
}

TEST_F(CutterTest, PaintsStopOnceTheDisplayDataIsReady)
{
    ref_ptr<ClipDoc> clip = sine("ready.wav", 1.0);
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    v.paintOnce();
    RepaintScheduler::flush();
    QApplication::processEvents();
    const int after = v.paintCount();
    EXPECT_GE(after, 1);
    for (int i = 0; i < 5; ++i) {
        RepaintScheduler::flush();
        QApplication::processEvents();
    }
    EXPECT_EQ(v.paintCount(), after) << "no repaint asked for once the waveform is drawn";
}

namespace {
// Notes the clip's last moment.
class GoneWatch : public Observer {
public:
    int notify(ObservedSubject *, Event *event) override
    {
        gone |= dynamic_cast<RemoveObservedSubjectEvent *>(event) != nullptr;
        return 0;
    }
    bool gone = false;
};
} // namespace

TEST_F(CutterTest, AClipLetGoIsNotKeptAliveByTheViews)
{
    GoneWatch watch;
    ref_ptr<ClipDoc> clip = sine("gone.wav", 1.0);
    clip->attach(&watch);
    RecordingView v;
    v.setClip(clip);
    v.setView(0, clip->Length());
    v.paintOnce();
    v.setClip(nullptr);
    clip = nullptr;
    EXPECT_TRUE(watch.gone) << "the view's display data let the clip go too";
    v.paintOnce();
    EXPECT_FALSE(v.hasDoc());
}
