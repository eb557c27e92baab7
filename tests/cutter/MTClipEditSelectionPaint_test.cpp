// A selection dragged in the cutter repaints only what it changes: the strips at the ends
// that move and the length text. What the view shows afterwards must be exactly what a
// repaint of the whole view shows; a selection that appears or vanishes repaints it all.

#include "CutterControlFixture.h"

#include "gui/view/RepaintScheduler.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QPaintEvent>

#include <functional>

#include <gtest/gtest.h>

namespace {

using CutterSelectionPaint = cuttertest::CutterControlFixture;

// The regions of the paint events a widget receives.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            parts.push_back(static_cast<QPaintEvent *>(e)->region());
        return false;
    }
    std::vector<QRegion> parts;
};

TEST_F(CutterSelectionPaint, ADragRepaintsItsStripsAndShowsWhatAWholeRepaintShows)
{
    ASSERT_TRUE(activated);
    // Something under the selection's ends besides the waveform: envelope nodes and markers.
    ASSERT_GE(clip->VolumeMarkers()->_insertVolumeMarker(2 * 48000, 0.5f, 0), 0);
    ASSERT_GE(clip->VolumeMarkers()->_insertVolumeMarker(6 * 48000, 1.0f, 0), 0);
    ASSERT_GE(clip->TextMarkers()->_insertMarker(3 * 48000, QStringLiteral("Atem")), 0);
    MTClipEdit &v = view();
    c().setXView(0, 10 * 48000);
    c().setSelection(48000, 48000);
    RepaintScheduler::flush();
    v.repaint();
    const int full = v.width() * v.height();

    const struct {
        const char *name;
        int start, length;
        bool partial;
    } steps[] = {
        {"the end dragged right", 48000, 60000, true},
        {"further right", 48000, 90000, true},
        {"back left", 48000, 70000, true},
        {"the start dragged left", 30000, 88000, true},
        {"moved as a whole by a step", 40000, 88000, true},
        {"a few pixels longer", 40000, 90000, true},
        {"collapsed to a point", 40000, 0, false},
        {"drawn again", 100000, 40000, false},
        {"gone", -1, -1, false},
    };
    QImage previous = v.offscreen().toImage();
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        PaintLog log(&v);
        // As the mouse does it: the view asks, the controller answers the view.
        emit v.SelectionChanged(s.start, s.length);
        EXPECT_EQ(c().SelectionStart(), s.start);
        RepaintScheduler::flush();
        ASSERT_EQ(log.parts.size(), 1u) << "one coalesced repaint";
        const QRegion part = log.parts.front();
        int area = 0;
        for (const QRect &r : part)
            area += r.width() * r.height();
        if (s.partial)
            EXPECT_LT(area, full / 2) << "only strips of the view";
        else
            EXPECT_EQ(part.boundingRect(), v.rect());
        const QImage afterPart = v.offscreen().toImage();
        EXPECT_NE(afterPart, previous) << "the change shows";
        v.repaint();
        EXPECT_EQ(afterPart, v.offscreen().toImage()) << "the same picture as a whole repaint";
        previous = v.offscreen().toImage();
    }
}

// The view keeps the zoomed-out waveform between paints while view, zoom and clip stay as
// they are. Every change of the clip, undone and redone too, must show at the next paint,
// also at one that only repaints the strips of a selection step.
TEST_F(CutterSelectionPaint, TheKeptWaveformFollowsDocumentChanges)
{
    ASSERT_TRUE(activated);
    MTClipEdit &v = view();
    c().setXView(0, 10 * 48000);
    c().setSelection(48000, 48000);
    RepaintScheduler::flush();
    v.repaint();
    ASSERT_EQ(v.waveDraw(), MTClipEdit::DrawPolygon);

    // A picture drawn from the display data afresh: a spacing change lets the kept
    // waveform go, and the spacing put back draws it again from the data.
    auto fresh = [&v] {
        const int spacing = v.channelSpacing();
        v.setChannelSpacing(spacing + 1);
        v.repaint();
        v.setChannelSpacing(spacing);
        v.repaint();
        return v.offscreen().toImage();
    };
    auto selectionStep = [&v](int start, int length) {
        emit v.SelectionChanged(start, length);
        RepaintScheduler::flush();
    };

    const int computes = v.waveComputes();
    selectionStep(48000, 60000);
    selectionStep(48000, 90000);
    EXPECT_EQ(v.waveComputes(), computes) << "selection steps draw the kept waveform";
    v.repaint();
    EXPECT_EQ(v.waveComputes(), computes) << "so does a whole repaint of the same view";
    const QImage kept = v.offscreen().toImage();
    EXPECT_EQ(kept, fresh()) << "the kept waveform is the one the display data gives";
    // Zoomed in the point arrays hold the samples; zoomed out again the columns come back.
    c().setXView(48000, 100);
    RepaintScheduler::flush();
    v.repaint();
    ASSERT_NE(v.waveDraw(), MTClipEdit::DrawPolygon);
    c().setXView(0, 10 * 48000);
    RepaintScheduler::flush();
    v.repaint();
    EXPECT_EQ(v.offscreen().toImage(), kept) << "zoomed in and out again";

    const struct {
        const char *name;
        std::function<void()> change;
        bool waveChanges;
    } rows[] = {
        {"the clip gain lowered", [this] { ASSERT_EQ(c().setGainByText(QStringLiteral("-12")), 0); }, true},
        {"undone", [this] { ASSERT_EQ(mgr.undo(), 0); }, true},
        {"redone", [this] { ASSERT_EQ(mgr.redoUser(), 0); }, true},
        {"a volume node", [this] { ASSERT_GE(c().insertVolumeMarker(5 * 48000, 0.25f, 0), 0); }, true},
        {"a stretch cut out", [this] { cutAt(2 * 48000, 2 * 48000); }, true},
        {"the cut undone", [this] { ASSERT_EQ(mgr.undo(), 0); }, true},
        {"the cut redone", [this] { ASSERT_EQ(mgr.redoUser(), 0); }, true},
    };
    int step = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        c().setSelection(48000, 48000);
        RepaintScheduler::flush();
        v.repaint();
        const QImage before = v.offscreen().toImage();
        r.change();
        RepaintScheduler::flush();
        // Then only the strips of a selection step are painted.
        selectionStep(48000, 50000 + 1000 * ++step);
        const QImage shown = v.offscreen().toImage();
        v.repaint();
        EXPECT_EQ(shown, v.offscreen().toImage()) << "the strips agree with a whole repaint";
        EXPECT_EQ(v.offscreen().toImage(), fresh()) << "and with the display data read afresh";
        if (r.waveChanges) {
            // The waveform right of the selection (6 s to the end: the cut shortens the
            // clip to 8 s) differs from before the change.
            const QRect w = v.waveformRect();
            const QRect wave(QPoint(w.left() + w.width() * 6 / 10, w.top()), QPoint(w.right(), w.bottom() - 20));
            EXPECT_NE(before.copy(wave), v.offscreen().toImage().copy(wave)) << "the change shows";
        }
    }
}

} // namespace
