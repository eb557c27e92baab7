// A selection dragged in the cutter repaints only what it changes: the strips at the ends
// that move and the length text. What the view shows afterwards must be exactly what a
// repaint of the whole view shows; a selection that appears or vanishes repaints it all.

#include "CutterControlFixture.h"

#include "gui/view/RepaintScheduler.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QPaintEvent>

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

} // namespace
