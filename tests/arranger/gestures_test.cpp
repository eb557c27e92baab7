// The arranger view's mouse gestures, driven with real mouse events offscreen: each
// gesture's undo group and its requests, recorded as the controller would receive them.

#include "ArrangerSignalRecorder.h"
#include "arranger/ArrangerEdit.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

using arrgesture::Recorder;

ref_ptr<ClipDoc> gestureClip(int32_t length, const QString &title)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

// Three tracks on a 600 x 300 view of 400 samples per pixel and 100 pixels per track:
// A and B overlap on track 0, C on track 1 is the duck master whose ducking stands in the
// row of track 2, a text marker lies at 220000.
class Gestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        a = gestureClip(96000, "A");
        b = gestureClip(96000, "B");
        c = gestureClip(48000, "C");
        arr->Track(0)->_addClip(a, 0);
        arr->Track(0)->_addClip(b, 72000);
        arr->Track(1)->_addClip(c, 120000);
        arr->Track(1)->setClipDuckMaster(0, true);
        arr->TextMarkers()->_insertMarker(220000, "M");
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(600, 300);
        view.show();
        view.setArrangement(arr);
        view.setDocLength(240000);
        view.setView(0, 240000);
        view.setTrackView(0, 3000);
        view.setDuckClip(c);
        view.grab();
        rec.attach(view);
    }

    // The first point (row by row) where the hit test gives the zone for the state.
    bool find(int zone, int state, QPoint &out)
    {
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                ref_ptr<TrackDoc> t;
                ref_ptr<ClipDoc> clip;
                if (view.hitTest(QPoint(x, y), state, &t, &clip) == zone) {
                    out = QPoint(x, y);
                    return true;
                }
            }
        return false;
    }
    // Sent directly: QTest takes the point (0, 0) for the widget's centre.
    void press(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), view.mapToGlobal(QPointF(p)), b, b, m);
        QCoreApplication::sendEvent(&view, &e);
    }
    void move(Qt::MouseButtons held, QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::NoButton, held, m);
        QCoreApplication::sendEvent(&view, &e);
    }
    void release(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), view.mapToGlobal(QPointF(p)), b, Qt::NoButton, m);
        QCoreApplication::sendEvent(&view, &e);
    }
    void doubleClick(QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, m);
        QCoreApplication::sendEvent(&view, &e);
    }

    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> a, b, c;
    ArrangerEdit view;
    Recorder rec;
};

TEST_F(Gestures, EveryEditZoneIsOneCommittedGroup)
{
    struct Case {
        int zone;
        int state;
        const char *group; // null: no group
    };
    const int L = ArrangerEdit::LeftButton, R = ArrangerEdit::RightButton;
    const Case cases[] = {
        {28, R, "Clip verschieben"},
        {10, L, "Textmarker verschieben"},
        {33, R, "Textmarker verschieben"},
        {11, L, "Clipanfang ändern"},
        {12, L, "Clipende ändern"},
        {13, L, "Einblende ändern"},
        {15, L, "Ausblende ändern"},
        {17, L, "Kreuzblende Einblende Länge ändern"},
        {19, L, "Kreuzblende Ausblende Länge ändern"},
        {21, L, "Ducking verändern"},
        {22, L, "Ducking verändern"},
        {24, L, "Ducking verändern"},
        {25, L, "Ducking verändern"},
        {27, L, "Ducking verändern"},
        {1, L, nullptr},
        {6, R, nullptr},
    };
    int found = 0;
    for (const Case &k : cases) {
        QPoint p;
        if (!find(k.zone, k.state, p))
            continue;
        ++found;
        rec.clear();
        const Qt::MouseButton button = k.state == R ? Qt::RightButton : Qt::LeftButton;
        press(button, p);
        for (int step = 1; step <= 3; ++step)
            move(button, p + QPoint(7 * step, 0));
        release(button, p + QPoint(21, 0));
        EXPECT_EQ(view.editMode(), 0) << k.zone;
        EXPECT_EQ(rec.starts, rec.ends) << k.zone << rec.dump();
        if (k.group) {
            ASSERT_GE(rec.starts, 1) << k.zone;
            EXPECT_EQ(rec.lines.front(), QString("start ") + k.group) << k.zone;
            EXPECT_FALSE(rec.lastEnd) << k.zone;
        } else {
            EXPECT_EQ(rec.starts, 0) << k.zone;
        }
    }
    EXPECT_GE(found, 12);

    // Zones 10 to 27 commit also without any movement.
    for (int zone : {11, 13, 21}) {
        QPoint p;
        ASSERT_TRUE(find(zone, L, p)) << zone;
        rec.clear();
        press(Qt::LeftButton, p);
        release(Qt::LeftButton, p);
        EXPECT_EQ(rec.starts, 1) << zone;
        EXPECT_EQ(rec.ends, 1) << zone;
        EXPECT_FALSE(rec.lastEnd) << zone;
    }
}

TEST_F(Gestures, ClipDragRequestsTheWholeOffsetEachStep)
{
    QPoint p;
    ASSERT_TRUE(find(28, ArrangerEdit::RightButton, p));
    view.setSnapSample(false);
    press(Qt::RightButton, p);
    for (int step = 1; step <= 3; ++step)
        move(Qt::RightButton, p + QPoint(10 * step, 0));
    release(Qt::RightButton, p + QPoint(30, 0));
    EXPECT_EQ(rec.moveOffsets, (std::vector<int>{4000, 8000, 12000})) << rec.dump();
    // Every step rolls the previous one back and opens the group again.
    EXPECT_EQ(rec.count("end 1"), 3);
    EXPECT_EQ(rec.count("start Clip verschieben"), 4);
    EXPECT_EQ(rec.lines.back(), "end 0");

    // Shift: tracks only.
    rec.clear();
    press(Qt::RightButton, p);
    move(Qt::RightButton, p + QPoint(20, 100), Qt::ShiftModifier);
    release(Qt::RightButton, p + QPoint(20, 100), Qt::ShiftModifier);
    ASSERT_EQ(rec.moveOffsets.size(), 1u);
    EXPECT_EQ(rec.moveOffsets[0], 0);
    EXPECT_TRUE(rec.has("move") && rec.lines[3].endsWith(" 1"));

    // A frozen clip in the selection: nothing moves.
    ASSERT_FALSE(view.selectedClips().isEmpty());
    const int k = arr->Track(0)->indexOfClip(view.selectedClips().at(0));
    ASSERT_GE(k, 0);
    arr->Track(0)->setClipFrozen(k, true);
    rec.clear();
    press(Qt::RightButton, p);
    move(Qt::RightButton, p + QPoint(20, 0));
    release(Qt::RightButton, p + QPoint(20, 0));
    EXPECT_TRUE(rec.moveOffsets.empty());
    EXPECT_EQ(rec.starts, rec.ends);

    // Without movement: the clip menu instead.
    rec.clear();
    press(Qt::RightButton, p);
    release(Qt::RightButton, p);
    EXPECT_EQ(rec.lines, (std::vector<QString>{"clipMenu"}));
}

TEST_F(Gestures, TrimsFadesAndCrossfadesFollowTheirRules)
{
    // A trim back to the press point sends nothing further.
    QPoint p;
    ASSERT_TRUE(find(11, ArrangerEdit::LeftButton, p));
    press(Qt::LeftButton, p);
    move(Qt::LeftButton, p + QPoint(10, 0));
    const size_t before = rec.lines.size();
    move(Qt::LeftButton, p);
    EXPECT_EQ(rec.lines.size(), before) << rec.dump();
    release(Qt::LeftButton, p);
    EXPECT_EQ(rec.count("trimStart"), 1);

    // Crossfade-in length: clamped to 0 before the clip and 1.0 past the overlap.
    QPoint xin;
    if (find(17, ArrangerEdit::LeftButton, xin)) {
        rec.clear();
        press(Qt::LeftButton, xin);
        move(Qt::LeftButton, QPoint(0, xin.y()));
        move(Qt::LeftButton, QPoint(599, xin.y()));
        release(Qt::LeftButton, QPoint(599, xin.y()));
        std::vector<QString> lengths;
        for (const QString &l : rec.lines)
            if (l.startsWith("xfadeIn"))
                lengths.push_back(l.section(' ', 2, 2));
        EXPECT_EQ(lengths, (std::vector<QString>{"0.0000", "1.0000"}));
    }

    // Ctrl flips the single-clip switch: the fade acts on the pressed clip alone.
    view.setSelectedClips(ClipDocList(), true);
    ClipDocList both;
    both.append(a);
    both.append(b);
    QPoint fade;
    ASSERT_TRUE(find(13, ArrangerEdit::LeftButton, fade));
    rec.clear();
    press(Qt::LeftButton, fade);
    view.setSelectedClips(both, true);
    move(Qt::LeftButton, fade + QPoint(10, 0));
    move(Qt::LeftButton, fade + QPoint(12, 0), Qt::ControlModifier);
    release(Qt::LeftButton, fade + QPoint(12, 0));
    ASSERT_EQ(rec.count("fadeIn "), 2) << rec.dump();
    EXPECT_TRUE(rec.lines[1].startsWith("fadeIn A,B ")) << qPrintable(rec.lines[1]);
    EXPECT_TRUE(rec.lines[2].startsWith("fadeIn A ") || rec.lines[2].startsWith("fadeIn B ")) << qPrintable(rec.lines[2]);
}

TEST_F(Gestures, DuckEndPointsStopAtTheMiddleAndNeverGoNegative)
{
    QPoint p;
    ASSERT_TRUE(find(22, ArrangerEdit::LeftButton, p));
    // The duck-in end point cannot pass the clip's middle (C: 120000 + 24000).
    press(Qt::LeftButton, p);
    move(Qt::LeftButton, QPoint(599, p.y()));
    release(Qt::LeftButton, QPoint(599, p.y()));
    const TrackClipData *P = arr->Track(1)->clipData(0);
    EXPECT_TRUE(rec.has(QString("duckin C %1 %2").arg(P->duckinStart()).arg(144000 - 120000 - P->duckinStart())));

    // A duck-in start past the middle: the end point's ramp is 0, not negative.
    arr->Track(1)->setClipDuckin(0, 30000, 1000, 0, 0);
    arr->Track(1)->setClipDuckout(0, -30000, 1000, 0, 0);
    view.grab();
    for (int zone : {22, 25}) {
        QPoint q;
        if (!find(zone, ArrangerEdit::LeftButton, q))
            continue;
        rec.clear();
        press(Qt::LeftButton, q);
        move(Qt::LeftButton, QPoint(0, q.y()));
        move(Qt::LeftButton, QPoint(599, q.y()));
        release(Qt::LeftButton, QPoint(599, q.y()));
        for (const QString &l : rec.lines)
            if (l.startsWith("duckin") || l.startsWith("duckout"))
                EXPECT_GE(l.section(' ', 3, 3).toInt(), 0) << zone << " " << qPrintable(l);
        EXPECT_TRUE(rec.has(zone == 22 ? "duckin C 30000 0" : "duckout C -30000 0")) << zone;
    }
}

TEST_F(Gestures, FocusLossDoubleClicksAndAutoScroll)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    // Focus loss during a fade drag commits like a release.
    QPoint fade;
    ASSERT_TRUE(find(13, ArrangerEdit::LeftButton, fade));
    press(Qt::LeftButton, fade);
    move(Qt::LeftButton, fade + QPoint(5, 0));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&view, &out);
    EXPECT_EQ(view.editMode(), 0);
    EXPECT_EQ(rec.lines.back(), "end 0");
    // During a right press on a clip it opens no menu.
    QPoint clip;
    ASSERT_TRUE(find(28, ArrangerEdit::RightButton, clip));
    rec.clear();
    press(Qt::RightButton, clip);
    QCoreApplication::sendEvent(&view, &out);
    release(Qt::RightButton, clip);
    EXPECT_FALSE(rec.has("clipMenu"));

    // Double clicks on a clip body: edit, Shift: properties, Ctrl: zoom and back.
    QPoint body;
    ASSERT_TRUE(find(7, ArrangerEdit::LeftButton, body));
    rec.clear();
    doubleClick(body);
    doubleClick(body, Qt::ShiftModifier);
    ASSERT_GE(rec.lines.size(), 2u);
    EXPECT_TRUE(rec.lines[0].startsWith("editClip "));
    EXPECT_TRUE(rec.lines[1].startsWith("propertiesClip ")) << rec.dump();
    QObject::connect(&view, &TimeViewBase::ViewChanged, &view, &TimeViewBase::setView);
    QObject::connect(&view, &ArrangerEdit::changeTrackView, &view, &ArrangerEdit::setTrackView);
    rec.clear();
    QPoint solo(view.xOfLocator(130000), 150); // C alone, no overlap
    doubleClick(solo, Qt::ControlModifier);
    ASSERT_GE(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[0], "view 96000 96000");
    EXPECT_EQ(rec.lines[1], "trackView 600 1800") << rec.dump();
    QPoint again(view.xOfLocator(130000), view.yOfTrackPos(1500));
    doubleClick(again, Qt::ControlModifier);
    ASSERT_GE(rec.lines.size(), 4u);
    EXPECT_EQ(rec.lines[2], "view 0 240000");

    // A double click on the marker line asks to edit the marker.
    view.setView(0, 240000);
    view.setTrackView(0, 3000);
    view.grab();
    QPoint marker;
    if (find(10, ArrangerEdit::LeftButton, marker)) {
        rec.clear();
        doubleClick(marker);
        EXPECT_TRUE(rec.has("editTextMarker 0"));
    }
}

TEST_F(Gestures, LocatorDragScrollsPastTheRightEdge)
{
    QPoint empty(view.xOfLocator(200000), 250);
    press(Qt::LeftButton, empty);
    move(Qt::LeftButton, QPoint(view.width() + 50, 250));
    rec.clear();
    view.TimedAction();
    ASSERT_GE(rec.lines.size(), 2u);
    EXPECT_TRUE(rec.lines[0].startsWith("view ")) << qPrintable(rec.lines[0]);
    EXPECT_GT(rec.lines[0].section(' ', 1, 1).toInt(), 0);
    EXPECT_TRUE(rec.lines[1].startsWith("locator ")) << rec.dump();
    release(Qt::LeftButton, QPoint(view.width() + 50, 250));
    // A release with no press and a tick without a gesture do nothing.
    rec.clear();
    release(Qt::LeftButton, empty);
    view.TimedAction();
    EXPECT_TRUE(rec.lines.empty());
}

TEST_F(Gestures, DetachingTheArrangementCommitsTheGroup)
{
    QPoint p;
    ASSERT_TRUE(find(12, ArrangerEdit::LeftButton, p));
    press(Qt::LeftButton, p);
    move(Qt::LeftButton, p + QPoint(5, 0));
    view.setArrangement(nullptr);
    EXPECT_EQ(rec.starts, rec.ends);
    EXPECT_FALSE(rec.lastEnd);
    const size_t n = rec.lines.size();
    move(Qt::LeftButton, p + QPoint(10, 0));
    release(Qt::LeftButton, p + QPoint(10, 0));
    EXPECT_EQ(rec.lines.size(), n);
}

} // namespace
