// The arranger panel keeps its head column, marker bar and position bar in step with the
// arranger view.

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPanel.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadControl.h"
#include "arranger/TrackHeadScrollView.h"
#include "doc/track/ArrangerDoc.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrangerPanelBars, FollowTheArrangementAndItsViews)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(3));
    arr->Track(1)->setName("Musik");
    arr->TextMarkers()->_insertMarker(240000, "Nachrichten");
    ArrangerPanel panel;
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.resize(800, 400);
    panel.show();
    panel.setArrangement(arr);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.trackHeads()->headCount(), 3);
    EXPECT_EQ(panel.trackHeads()->head(1)->track(), arr->Track(1));
    ASSERT_FALSE(panel.markerLine()->markerLists().empty());
    EXPECT_EQ(panel.markerLine()->markerLists().front().list.get(), arr->TextMarkers().get());
    EXPECT_EQ(panel.markerLine()->viewStart(), panel.view()->viewStart());
    EXPECT_EQ(panel.markerLine()->viewLength(), panel.view()->viewLength());
    EXPECT_EQ(panel.timePositionBar()->docLength(), panel.view()->docLength());
    panel.markerLine()->grab();
    // The strip is drawn on the window's colour, the marker on the list's.
    const QImage img = panel.markerLine()->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() - 10, 10), panel.markerLine()->palette().color(QPalette::Window));
    const QColor markerColour = panel.markerLine()->markerLists().front().color;
    EXPECT_EQ(img.pixelColor(panel.markerLine()->xOfLocator(240000), 8), markerColour);
    const int x = panel.markerLine()->xOfLocator(240000);
    EXPECT_EQ(panel.markerLine()->markerAt(QPoint(x, 10)).index, 0);

    // The locator reaches every bar; the heads follow the track view.
    panel.locatorChanged(48000);
    EXPECT_EQ(panel.markerLine()->barLocator(), 48000);
    EXPECT_EQ(panel.timePositionBar()->locatorPosition(), 48000);
    panel.trackViewChanged(1000, 2000);
    EXPECT_EQ(panel.trackHeads()->trackHeight(), panel.view()->trackHeight());
    EXPECT_EQ(panel.trackHeads()->contentsY(), panel.view()->trackHeight());
    panel.setArrangement(nullptr);
    EXPECT_EQ(panel.trackHeads()->headCount(), 0);
}

} // namespace
