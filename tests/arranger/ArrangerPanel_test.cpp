// The panel that shows the arranger view in the main window until the box does: the
// document length in whole minutes, the views kept inside the document, and clicks on a
// clip seen in its picture.

#include "arranger/ArrangerFixture.h"
#include "arranger/ArrangerPanel.h"

#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/log.h"
#include "doc/markers/TextMarkerList.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QMouseEvent>

#include <QTest>

namespace {

using arrtest::place;
using arrtest::silentClip;

TEST(ArrangerPanel, DocumentLengthInWholeMinutes)
{
    const int rate = 48000;
    // A missing document has length 0, unlike an empty one, which still gets a full minute.
    EXPECT_EQ(arrangementDocLength(nullptr, rate), 0);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    EXPECT_EQ(arrangementDocLength(arr, rate), 60 * rate) << "an empty arrangement has one minute";
    struct Case {
        int64_t content, length;
    };
    // The length is a whole number of minutes and lies beyond the content: exactly 60 s gives 120
    // s, 30 s gives 60 s, and both 600 s and 1500 s gain 120 s.
    for (const Case &c : {Case{60LL * rate, 120LL * rate}, Case{30LL * rate, 60LL * rate},
                          Case{600LL * rate, 720LL * rate}, Case{1500LL * rate, 1620LL * rate}}) {
        // A fresh arrangement per case keeps the longer clips from counting in the next one.
        ref_ptr<ArrangerDoc> a(new ArrangerDoc(1));
        place(a, 0, silentClip(int32_t(c.content)), 0);
        EXPECT_EQ(arrangementDocLength(a, rate), c.length) << c.content / rate << " s";
    }
    // At 61 s the marker lies just past the first minute, so the arrangement without clips grows
    // from 60 s to 120 s.
    ASSERT_GE(arr->CDMarkers()->_insertMarker(61 * rate, "0001end  "), 0);
    EXPECT_EQ(arrangementDocLength(arr, rate), 120 * rate) << "markers count as content";

    LocatorPos s = -5;
    LocatorDiff l = 10;
    // Both values are changed in place: the negative start goes to 0 and the length of 10 is
    // raised to the minimum of 100.
    clampTimeView(480000, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 100);
    s = 470000;
    l = 20000;
    // The view would end at 490000, so the start moves back by 10000 and the length, which fits,
    // stays.
    clampTimeView(480000, s, l);
    EXPECT_EQ(s, 460000);
    EXPECT_EQ(l, 20000);
    int ts = 2500, tl = 500;
    // A track counts 1000 units. The length must grow to one whole track before the start is
    // limited to 3000 - 1000 = 2000; 2500 + 500 would already have fitted.
    clampTrackView(3, ts, tl);
    EXPECT_EQ(ts, 2000);
    EXPECT_EQ(tl, 1000);
    EXPECT_EQ(fittingTrackLength(3, 600), 3000);
    // A height of 260 has room for ten of the 40 tracks, 26 for each; with no tracks the result is
    // still one track's worth.
    EXPECT_EQ(fittingTrackLength(40, 260), 10000);
    EXPECT_EQ(fittingTrackLength(0, 260), 1000);
}

TEST(ArrangerPanel, ShowsTheWholeDocumentAndSelectsAClickedClip)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(3));
    const ref_ptr<ClipDoc> a = silentClip(480000, "a");
    place(arr, 0, a, 0);
    ArrangerPanel panel;
    // The panel gets a real layout, which the clip rectangle and the clicks depend on, without a
    // window appearing.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.resize(600, 300);
    panel.show();
    panel.setArrangement(arr);
    ArrangerEdit *v = panel.view();
    EXPECT_EQ(v->objectName(), QStringLiteral("tracks"));
    EXPECT_EQ(v->viewStart(), 0);
    // The clip lasts 10 s, so the view covers the one-minute minimum and not just the clip.
    EXPECT_EQ(v->viewLength(), 60 * 48000);
    EXPECT_EQ(v->trackViewLength(), 3000);

    const QRect r = v->clipRectOf(a);
    QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_EQ(v->selectedClips().count(), 1);
    QImage img = panel.grab().toImage();
    // The point near the clip's lower left corner is mapped to panel coordinates because the
    // picture is of the whole panel; the mask below drops alpha from the comparison.
    const QPoint inPanel = v->mapTo(&panel, QPoint(r.left() + 3, r.bottom() - 4));
    EXPECT_EQ(img.pixel(inPanel) & 0xffffff, v->selectClipColor().rgb() & 0xffffff);

    // The request to zoom out past the document is kept inside it.
    emit v->ViewChanged(-100, 1 << 30);
    EXPECT_EQ(v->viewStart(), 0);
    EXPECT_EQ(v->viewLength(), 60 * 48000);
    panel.setArrangement(nullptr);
    EXPECT_FALSE(v->arrangement());
    // Painting once more without an arrangement must get by without a document.
    panel.grab();
}

// No control runs the edit requests yet: with a log, each is one line, the view-state
// requests the panel answers itself are not.
TEST(ArrangerPanel, LogsEditRequestsAsLines)
{
    rmtest::TempDir dir;
    const QString logFile = dir.file("log.txt");
    // The log path is shared by the whole process, so the old one is kept and put back for later
    // tests.
    const QString oldLog = logPath();
    setLogPath(logFile);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(3));
    const ref_ptr<ClipDoc> a = silentClip(480000, "a");
    place(arr, 0, a, 0);
    ASSERT_GE(arr->TextMarkers()->_insertMarker(96000, "Hallo"), 0);
    {
        // The inner scope destroys the panel before the log path is switched back and the file is
        // read.
        ArrangerPanel panel;
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.resize(600, 300);
        panel.show();
        panel.setArrangement(arr);
        ArrangerEdit *v = panel.view();
        const QRect r = v->clipRectOf(a);
        // Qt keeps the button that caused an event apart from those held: a move has no causing
        // button but left held, a release has left as its cause and none held.
        const auto send = [v](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
            QMouseEvent e(type, QPointF(p), v->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
            QApplication::sendEvent(v, &e);
        };
        // A fade-in drawn from the clip's top left corner.
        const QPoint corner = r.topLeft() + QPoint(2, 2);
        send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, corner + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, corner + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
        // These signals are emitted directly, which tests the logging without needing a mouse
        // gesture for each request.
        emit panel.trackHeads()->setTrackMute(arr->Track(1), true);
        emit panel.markerLine()->editTextMarker(ref_ptr<TextMarkerList>(arr->TextMarkers().get()), 0);
        emit v->ViewChanged(0, 48000);
    }
    setLogPath(oldLog);
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    const int at = log.indexOf("arranger: startCommandGroup \"Einblende ändern\"");
    EXPECT_GE(at, 0) << log.constData();
    // Searching from the position of the group start proves that the fade and the group end were
    // logged after it.
    EXPECT_GT(log.indexOf("arranger: fadeInClips 0:0 ", at), at) << log.constData();
    EXPECT_GT(log.indexOf("arranger: endCommandGroup 0", at), at) << log.constData();
    EXPECT_TRUE(log.contains("arranger: setTrackMute 1 1")) << log.constData();
    EXPECT_TRUE(log.contains("arranger: editTextMarker text 0")) << log.constData();
    EXPECT_FALSE(log.contains("ViewChanged")) << "the panel answers view requests itself";
}

} // namespace
