// Selecting clips with clicks and rubber bands, zooming with rubber bands and stepping
// back through the view history, driven through the view's mouse events where a user
// would use them.

#include "arranger/ArrangerFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using arrtest::place;
using arrtest::silentClip;
using arrtest::ViewUnderTest;

// 1000 x 180 px over 100000 samples and three tracks of 60 px:
//   track 0: A 10000..20000 (x 100..200), B 30000..40000 (x 300..400)
//   track 1: E 5000..15000 (x 50..150), C 12000..17000 (x 120..170)
//   track 2: Z 0..4000 (x 0..40), D 35000..45000 (x 350..450)
class ArrangerSelection : public testing::Test {
protected:
    void SetUp() override
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        A = silentClip(10000, "A");
        B = silentClip(10000, "B");
        C = silentClip(5000, "C");
        D = silentClip(10000, "D");
        E = silentClip(10000, "E");
        Z = silentClip(4000, "Z");
        place(arr, 0, A, 10000);
        place(arr, 0, B, 30000);
        place(arr, 1, E, 5000);
        place(arr, 1, C, 12000);
        place(arr, 2, Z, 0);
        place(arr, 2, D, 35000);
        v.shows(arr, 0, 100000, 0, 3000);
        // The answers a controller gives to the view's requests.
        QObject::connect(&v, &TimeViewBase::ViewChanged, &v, [this](LocatorPos s, LocatorDiff l) { v.setView(s, l); });
        QObject::connect(&v, &ArrangerEdit::changeTrackView, &v, [this](int s, int l) { v.setTrackView(s, l); });
    }
    ClipDocList list(std::initializer_list<ref_ptr<ClipDoc>> clips)
    {
        ClipDocList l;
        for (const auto &c : clips)
            l.append(c);
        return l;
    }
    std::vector<ClipDoc *> selection() const
    {
        std::vector<ClipDoc *> out;
        for (const auto &c : v.selectedClips())
            out.push_back(c.get());
        return out;
    }
    void band(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint from, QPoint to)
    {
        QTest::mousePress(&v, button, mods, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), v.mapToGlobal(QPointF(to)), Qt::NoButton, button, mods);
        QApplication::sendEvent(&v, &move);
        QTest::mouseRelease(&v, button, mods, to);
    }

    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> A, B, C, D, E, Z;
    ViewUnderTest v{1000, 180};
};

constexpr int kShift = ArrangerEdit::ShiftKey, kCtrl = ArrangerEdit::ControlKey;

TEST_F(ArrangerSelection, ClicksWithModifiers)
{
    QSignalSpy changed(&v, &ArrangerEdit::selectedClipsChanged);
    QSignalSpy props(&v, &ArrangerEdit::updatePropertiesClip);

    // Shift without an anchor toggles the clicked clip like Ctrl.
    EXPECT_TRUE(v.selectAt(QPoint(350, 30), kShift));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{B.get()}));
    EXPECT_EQ(props.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(v.editClip(), B);

    // A plain click on a clip that is already selected keeps the selection and says nothing.
    v.setSelectedClips(list({A, B}), true);
    changed.clear();
    props.clear();
    EXPECT_TRUE(v.selectAt(QPoint(150, 30), 0));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{A.get(), B.get()}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(props.count(), 0);

    // Ctrl toggles; a plain click on another clip selects it alone.
    EXPECT_TRUE(v.selectAt(QPoint(150, 30), kCtrl));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{B.get()}));
    EXPECT_TRUE(v.selectAt(QPoint(400, 150), 0));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{D.get()}));
    EXPECT_FALSE(v.selectAt(QPoint(700, 30), 0)) << "no clip there";
    EXPECT_FALSE(v.selectAt(QPoint(150, 59), 0)) << "the gap between rows";
}

TEST_F(ArrangerSelection, ShiftClickAcrossTracksTakesClipsWhollyInsideTheSpan)
{
    v.selectAt(QPoint(150, 30), 0);   // A: the anchor
    v.selectAt(QPoint(400, 150), kShift); // D: the span is 10000..45000 over tracks 0 to 2
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{A.get(), B.get(), C.get(), D.get()}))
        << "E starts before the span, Z ends before it";
    EXPECT_EQ(v.editClip(), A) << "the anchor stays";
}

TEST_F(ArrangerSelection, ShiftRubberBandSelectsWhatItTouches)
{
    QSignalSpy changed(&v, &ArrangerEdit::selectedClipsChanged);
    band(Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 30), QPoint(420, 100));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{B.get()}));
    band(Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 30), QPoint(160, 170));
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{A.get(), C.get()})) << "16000..25000: E ends before it";
    EXPECT_EQ(v.editMode(), 0);
    EXPECT_TRUE(v.rubberBand().isNull());
    EXPECT_GE(changed.count(), 2);
    EXPECT_TRUE(v.viewHistory().isEmpty());
}

TEST_F(ArrangerSelection, RubberBandZoomsAndTheViewHistory)
{
    QSignalSpy tracks(&v, &ArrangerEdit::changeTrackView);
    // Ctrl: time and tracks; a band of less than one track still shows one whole track.
    band(Qt::LeftButton, Qt::ControlModifier, QPoint(220, 10), QPoint(280, 40));
    EXPECT_EQ(v.viewStart(), 22000);
    EXPECT_EQ(v.viewLength(), 6000);
    ASSERT_EQ(tracks.count(), 1);
    EXPECT_EQ(tracks.at(0).at(0).toInt(), 167);
    EXPECT_EQ(tracks.at(0).at(1).toInt(), 1000);
    ASSERT_EQ(v.viewHistory().size(), 1);
    EXPECT_EQ(v.viewHistory().at(0), QRect(0, 0, 100000, 3000));

    // A Ctrl band of 4 x 4 px steps back instead of zooming.
    band(Qt::LeftButton, Qt::ControlModifier, QPoint(500, 50), QPoint(503, 53));
    EXPECT_EQ(v.viewStart(), 0);
    EXPECT_EQ(v.viewLength(), 100000);
    EXPECT_EQ(v.trackViewStart(), 0);
    EXPECT_EQ(v.trackViewLength(), 3000);
    EXPECT_EQ(v.viewHistoryIndex(), 0);

    // Shift and Ctrl zoom into time only.
    tracks.clear();
    band(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(210, 10), QPoint(600, 90));
    EXPECT_EQ(v.viewStart(), 21000);
    EXPECT_EQ(v.viewLength(), 39000);
    EXPECT_EQ(tracks.count(), 0);

    // Eleven zooms leave ten views, the newest first.
    for (int i = 0; i < 11; ++i)
        band(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(100, 70), QPoint(900, 100));
    EXPECT_EQ(v.viewHistory().size(), 10);
    EXPECT_EQ(v.viewHistoryIndex(), 0);
}

TEST_F(ArrangerSelection, RubberBandZoomOutFitsTheViewIntoTheBand)
{
    QSignalSpy time(&v, &TimeViewBase::ViewChanged);
    QSignalSpy tracks(&v, &ArrangerEdit::changeTrackView);
    band(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(250, 45), QPoint(750, 135));
    ASSERT_EQ(time.count(), 1);
    EXPECT_EQ(time.at(0).at(0).toInt(), 0) << "not before the start";
    EXPECT_EQ(time.at(0).at(1).toInt(), 200000);
    ASSERT_EQ(tracks.count(), 1);
    EXPECT_EQ(tracks.at(0).at(0).toInt(), -1500) << "the receiver keeps it inside the tracks";
    EXPECT_EQ(tracks.at(0).at(1).toInt(), 6000);
    EXPECT_EQ(v.viewHistory().size(), 1);
}

TEST_F(ArrangerSelection, HistoryStepsAndZoomRectangles)
{
    // Zooms put the view they leave at the front; stepping forward walks to older views.
    v.pushView(false);
    v.setView(5000, 1000);
    v.pushView(false);
    ASSERT_EQ(v.viewHistory().size(), 2);
    EXPECT_EQ(v.viewHistoryIndex(), 0);
    v.setView(7000, 10);
    v.stepView(true);
    EXPECT_EQ(v.viewStart(), 5000) << "the entry at the index is applied, then the index moves";
    EXPECT_EQ(v.viewHistoryIndex(), 1);
    v.stepView(true);
    EXPECT_EQ(v.viewStart(), 0);
    EXPECT_EQ(v.viewHistoryIndex(), 1) << "at most the last entry";
    v.stepView(false);
    EXPECT_EQ(v.viewStart(), 0);
    EXPECT_EQ(v.viewHistoryIndex(), 0);
    for (int i = 0; i < 12; ++i)
        v.pushView(false);
    EXPECT_EQ(v.viewHistory().size(), 10);
    EXPECT_EQ(v.viewHistoryIndex(), 0);

    EXPECT_EQ(v.clipZoomRect(Z), QRect(0, 1600, 8000, 1400)) << "a clip at the start zooms from sample 0";
    EXPECT_EQ(v.clipZoomRect(A), QRect(5000, 0, 20000, 1800));
    EXPECT_TRUE(v.clipZoomRect(silentClip(5)).isNull());
}

TEST_F(ArrangerSelection, SelectionStatesAndClipsThatLeftTheirTrack)
{
    const ref_ptr<TrackDoc> t0 = arr->Track(0), t1 = arr->Track(1);
    ASSERT_EQ(t0->setClipFrozen(t0->indexOfClip(A), true), 0);
    ASSERT_EQ(t0->setClipDuckMaster(t0->indexOfClip(B), true), 0);
    ASSERT_EQ(t1->setClipMuted(t1->indexOfClip(C), true), 0);
    v.setLocator(15000);
    const ref_ptr<ClipDoc> loose = silentClip(100);
    v.setSelectedClips(list({A, B, C, loose}), true);
    v.setSelectedClips(list({A, B}), false);
    EXPECT_EQ(v.selectedClips().count(), 4) << "appending selected clips again adds nothing";
    int frozen = -1, duck = -1, under = -1, muted = -1;
    v.countSelectedClipStates(&frozen, &duck, &under, &muted);
    EXPECT_EQ(frozen, 1);
    EXPECT_EQ(duck, 1);
    EXPECT_EQ(under, 2) << "A and C lie under the locator";
    EXPECT_EQ(muted, 1);
    v.countSelectedClipStates(nullptr, nullptr, nullptr, nullptr);

    v.selectAt(QPoint(350, 30), kCtrl); // B leaves the selection and becomes the anchor
    v.selectAt(QPoint(350, 30), kCtrl); // and comes back
    v.setDuckClip(B);
    EXPECT_EQ(v.gestureClips(true).count(), 1);
    EXPECT_EQ(v.gestureClips(true).at(0), B);
    ASSERT_TRUE(bool(t0->_removeClip(t0->indexOfClip(B))));
    v.forgetRemovedClips();
    EXPECT_EQ(selection(), (std::vector<ClipDoc *>{A.get(), C.get()}));
    EXPECT_FALSE(v.duckClip());
    EXPECT_FALSE(v.editClip());
    EXPECT_TRUE(v.gestureClips(true).isEmpty());
    EXPECT_EQ(v.gestureClips(false).count(), 2);

    v.addDropClip(A);
    v.setArrangement(nullptr);
    EXPECT_TRUE(v.selectedClips().isEmpty());
    v.forgetRemovedClips();
    int n = -1;
    v.countSelectedClipStates(&n, nullptr, nullptr, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(v.clipTipText(QPoint(150, 30)).isEmpty());
    v.grab(); // the empty view
}

} // namespace
