// The cutter view's gestures as one table: the hit test per rule, and per gesture the
// steps and the exact signals with their group names. The clip has two regions meeting at
// 24000 (the edit locator), a crossfade there, a text marker, a selection and volume nodes;
// the view shows 0..47400 on 790 columns, 60 samples per column (x = 5 + pos / 60).

#include "CutterFixture.h"

#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cuttertest;

namespace {

// Drives a RecordingView with scripted mouse steps and compares hit-test modes, drag values and
// logged signals with the expected ones. SetUp builds one clip and makeView puts a new view on it,
// so the rows of a table share the clip but not the view's locator, log or zoom history. The
// signals are recorded and not carried out on the clip: after "setXFadeIn 0 2400" the next row
// still finds that handle at column 427. The pixel positions in the tests follow from the clip
// positions set here, so the two must be changed together.
class CutterMouseTest : public CutterTest {
protected:
    void SetUp() override
    {
        CutterTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the clip is built.
        if (IsSkipped())
            return;
        clip = twoRegions(24000, 48000);
        // 1200 samples are 20 columns, so the crossfade reaches from column 385 to 425 around the
        // boundary at 405. The tests grab its handles two columns further right, at 387 and 427.
        clip->_setRegionXFade(0, 1200, 1200, 0.0, 0.5, 0.0);
        // 600 samples are 10 columns: the fade-in ends at column 15 and its handle is pressed at
        // 17.
        clip->_setFadeinLength(600);
        clip->TextMarkers()->_insertMarker(12000, "A");
        // Values 0 to 2.0 span the 284 waveform rows upwards from row 297. The node at 34000 with
        // 1.5 therefore lies at column 572, row 297 - 213 = 84, and the one at 40000 with 1.0 at
        // column 672, row 155.
        clip->VolumeMarkers()->_insertVolumeMarker(28000, 1.0f, 0);
        clip->VolumeMarkers()->_insertVolumeMarker(32000, 0.5f, 0);
        clip->VolumeMarkers()->_insertVolumeMarker(34000, 1.5f, 0);
        clip->VolumeMarkers()->_insertVolumeMarker(40000, 1.0f, 0);
    }

    // The clip gives its files back to the factory before the fixture uninstalls it.
    void TearDown() override
    {
        clip = nullptr;
        CutterTest::TearDown();
    }

    // Returns a new view in the state the tables' coordinates were worked out for. A test that
    // needs another range or locator changes it afterwards and paints again.
    std::unique_ptr<RecordingView> makeView()
    {
        auto v = std::make_unique<RecordingView>();
        v->setClip(clip);
        v->setView(0, 47400);
        // The crossfade handles exist only while the edit locator stands on an inner region
        // boundary.
        v->setEditLocator(24000);
        // Covers 30000 to 36000, columns 505 to 605. The nodes at 32000 and 34000 lie inside and
        // those at 28000 and 40000 outside, which the group move relies on.
        v->setSelection(30000, 6000);
        v->setEditMarker(1);
        v->paintOnce();
        return v;
    }

    ref_ptr<ClipDoc> clip;
};

// Plain ints, so that a button and modifiers can be joined in one state value; their Qt bits do
// not overlap.
constexpr int L = Qt::LeftButton, R = Qt::RightButton;
constexpr int S = Qt::ShiftModifier, C = Qt::ControlModifier;

} // namespace

TEST_F(CutterMouseTest, HitTestRules)
{
    auto v = makeView();
    // Both corners are inclusive: 790 columns and 284 rows. An ASSERT, because every coordinate
    // below is meaningless if this area differs.
    ASSERT_EQ(v->waveformRect(), QRect(QPoint(5, 14), QPoint(794, 297)));
    struct Case {
        const char *rule;
        QPoint at;
        // The button joined with the modifiers; 0 is a pointer moving with no button down.
        int state;
        int mode;
    };
    // The number in a rule's name is its place in the order of the tests, and Z is what remains.
    // The point 300,100 shows how much the state decides: it gives 27, 14, 9, 1, 0 or 3. In the
    // last row column 550 is inside the selection, but row 300 is below the waveform's last row
    // 297, so a new selection starts instead of a move.
    const Case cases[] = {
        {"1 marker line, text marker, left", {205, 7}, L, 19},
        {"1 marker line, text marker, right", {205, 7}, R, 20},
        {"1 marker line, region border", {405, 7}, R, 21},
        {"1 marker line, free: rule Z", {300, 7}, L, 1},
        {"2 volume node", {572, 84}, L, 7},
        {"2 volume node with Ctrl", {572, 84}, L | C, 8},
        {"4 crossfade start", {427, 17}, L, 15},
        {"4 crossfade end", {387, 17}, L, 16},
        {"4 crossfade offset", {407, 166}, L, 17},
        {"4 crossfade offset with Shift", {407, 166}, L | S, 18},
        {"5 fade-in length", {17, 17}, L, 22},
        {"6 region border in the waveform", {405, 100}, R, 21},
        {"7 text marker in the waveform", {206, 100}, L, 19},
        {"8 rubber band", {300, 100}, L | S | C, 27},
        {"9 trim the end of the region before", {300, 100}, R | C, 14},
        {"9 trim the start of the region after", {460, 100}, R | C, 13},
        {"10 new volume node", {300, 100}, L | C, 9},
        {"Z locator", {300, 100}, L, 1},
        {"Z hover", {300, 100}, 0, 0},
        {"Z selection start", {507, 100}, R, 4},
        {"Z selection end", {603, 100}, R, 5},
        {"Z selection move", {550, 100}, R, 6},
        {"Z move the audio", {550, 100}, R | S, 26},
        {"Z new selection", {300, 100}, R, 3},
        {"Z the selection range outside the waveform rows", {550, 300}, R, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(v->hitTest(c.at, c.state), c.mode) << c.rule;
}

TEST_F(CutterMouseTest, GesturesGiveTheirSignals)
{
    struct Case {
        const char *what;
        // Runs after makeView and before the log is cleared, so its own signals do not count; may
        // be null.
        std::function<void(RecordingView &)> setup;
        QStringList steps;
        // The whole log in order, so an extra, missing or swapped signal fails the row.
        QStringList want;
        int endMode;
    };
    // Positions are (x - 5) * 60, so column 300 gives 17700. Trimming and selecting count from the
    // first move, not from the press: the trim ends where it was pressed, yet gives (500 - 510) *
    // 60 = -600. A node's shift counts from the node itself: column 700 is 41700, 1700 after
    // 40000. The group stops at -3999, one sample short of its neighbour at 28000. The double
    // click inserts 1.0, the envelope's value there, although row 100 would mean about 1.39.
    const Case cases[] = {
        {"unmoved right click in free space moves the locator and opens the menu", nullptr,
         {"press:300,100,right", "release:300,100,right"},
         {"LocatorChanged 17700", "EditLocatorChanged 17700", "openMenu"}, 0},
        {"unmoved right click near the locator leaves it", [](RecordingView &v) { v.setLocator(17760); },
         {"press:300,100,right", "release:300,100,right"}, {"EditLocatorChanged 17760", "openMenu"}, 0},
        {"one move before the release: a selection, no menu", nullptr,
         {"press:300,100,right", "move:310,100,right", "release:310,100,right"},
         {"SelectionChanged 18300 0", "SelectionChanged 18300 0"}, 0},
        {"trimming the start of the region after the boundary", nullptr,
         {"press:500,100,right,ctrl", "move:510,100,right,ctrl", "move:500,100,right,ctrl",
          "release:500,100,right,ctrl"},
         {"startCommandGroup \"Regionstart trimmen\"", "endCommandGroup 1", "startCommandGroup \"Regionstart trimmen\"",
          "trimRightRegion 24000 -600", "endCommandGroup 0"},
         0},
        {"crossfade start with Ctrl changes one side", nullptr,
         {"press:427,17,left,ctrl", "move:445,17,left,ctrl", "release:445,17,left,ctrl"},
         {"startCommandGroup \"Kreuzblendenanfang ändern\"", "setXFadeIn 0 2400", "endCommandGroup 0"}, 0},
        {"crossfade start without Ctrl changes both", nullptr,
         {"press:427,17,left", "move:445,17,left", "release:445,17,left"},
         {"startCommandGroup \"Kreuzblendenanfang ändern\"", "setXFadeIn 0 2400", "setXFadeOut 0 2400",
          "endCommandGroup 0"},
         0},
        {"vertical drag of the offset handle without Ctrl recentres", nullptr,
         {"press:407,166,left", "move:407,100,left", "release:407,100,left"},
         {"startCommandGroup \"Kreuzblendenversatz ändern\"", "setXFadeCenter 0 0.0000 0.7590", "endCommandGroup 0"},
         0},
        {"volume nodes in the selection move as a group within their neighbours and 0..2.0", nullptr,
         {"press:572,84,left", "move:100,14,left", "release:100,14,left"},
         {"startCommandGroup \"Lautstärkeknoten verschieben\"", "moveVolumeMarkers 1 2 -3999 0.4930",
          "endCommandGroup 0"},
         0},
        {"a node outside the selection moves alone", nullptr,
         {"press:672,155,left", "move:700,300,left", "release:700,300,left"},
         {"startCommandGroup \"Lautstärkeknoten verschieben\"", "moveVolumeMarkers 3 3 1700 -1.0000",
          "endCommandGroup 0"},
         0},
        {"snapping takes the first marker within 4 pixels, not the nearest",
         [](RecordingView &v) {
             // A lies at column 205 and B at 207. The pointer at 208 is nearer to B, but A is also
             // within 4 pixels and comes first, so 12000 is expected. B stays in the shared clip
             // for the rows after this one.
             v.Clip()->TextMarkers()->_insertMarker(12120, "B");
             v.setSnapMarker(true);
         },
         {"press:300,100,left", "move:208,100,left", "release:208,100,left"},
         {"ScrollBarModeChanged 1", "LocatorChanged 17700", "LocatorChanged 12000", "ScrollBarModeChanged 0",
          "LocatorChangedFinished 12000"},
         0},
        {"rubber band zooms, a click steps back", nullptr,
         {"press:200,100,left,shift+ctrl", "move:400,100,left,shift+ctrl", "release:400,100,left,shift+ctrl",
          "press:100,100,left,shift+ctrl", "release:100,100,left,shift+ctrl"},
         {"ViewChanged 11700 12000", "ViewChanged 0 47400"}, 0},
        {"focus loss during a drag finishes it as a release", nullptr,
         {"press:17,17,left", "move:50,17,left", "focusout", "release:50,17,left"},
         {"startCommandGroup \"Einblende Länge ändern\"", "setFadeInLength 2700", "endCommandGroup 0"}, 0},
        {"focus loss during an unmoved right press closes without a menu", nullptr,
         {"press:300,100,right", "focusout", "release:300,100,right"}, {}, 0},
        {"a locator drag opens no group and ends none", nullptr, {"press:300,100,left", "release:300,100,left"},
         {"ScrollBarModeChanged 1", "LocatorChanged 17700", "ScrollBarModeChanged 0", "LocatorChangedFinished 17700"},
         0},
        {"a right click during a locator drag restarts playback at the pointer", nullptr,
         {"press:300,100,left", "press:350,100,right", "release:350,100,right", "release:350,100,left"},
         {"ScrollBarModeChanged 1", "LocatorChanged 17700", "stopPlay 0", "ScrollBarModeChanged 0",
          "LocatorChanged 20700", "LocatorChangedFinished 20700", "startPlay"},
         0},
        {"other buttons during a gesture are ignored", nullptr,
         {"press:17,17,left", "press:300,100,middle", "release:300,100,middle", "release:17,17,left"},
         {"startCommandGroup \"Einblende Länge ändern\"", "endCommandGroup 0"}, 0},
        {"a left double click with the volume envelope edited inserts a node", nullptr, {"dbl:300,100,left"},
         {"insertVolumeMarker 17700 1.0000 0"}, 0},
        {"a left double click on a node removes it", nullptr, {"dbl:572,84,left"}, {"removeVolumeMarkers 2 2"}, 0},
        {"a right double click empties the selection", nullptr, {"dbl:300,100,right"}, {"SelectionChanged 30000 0"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each row, so no locator, snap setting or zoom history leaks into the
        // next.
        auto v = makeView();
        if (c.setup)
            c.setup(*v);
        v->paintOnce();
        // Drops what makeView and the row's setup have signalled.
        v->log.clear();
        // A refused step ends the whole test, not just this row, since the later steps would run
        // from the wrong state.
        for (const QString &s : c.steps)
            ASSERT_TRUE(v->step(s)) << s.toStdString();
        EXPECT_EQ(v->log, c.want) << v->log.join(" | ").toStdString();
        EXPECT_EQ(v->editMode(), c.endMode);
    }
}

TEST_F(CutterMouseTest, RubberBandHistoryHoldsTenViews)
{
    auto v = makeView();
    // Two more zooms than the history holds. Each keeps 600 of 790 columns, so after twelve the
    // view still shows about 1750 samples and has not shrunk to nothing.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(v->step("press:100,100,left,shift+ctrl"));
        ASSERT_TRUE(v->step("move:700,100,left,shift+ctrl"));
        ASSERT_TRUE(v->step("release:700,100,left,shift+ctrl"));
    }
    EXPECT_EQ(v->viewHistory().size(), 10u);
}

TEST_F(CutterMouseTest, AutoScrollMovesTheViewWhileThePointerIsRightOfIt)
{
    auto v = makeView();
    v->setView(0, 23700);
    v->paintOnce();
    ASSERT_TRUE(v->step("press:300,100,left"));
    // Column 900 is beyond the waveform's right edge at 794. The pointer then rests, so the
    // scrolling that follows comes from the ticks alone.
    ASSERT_TRUE(v->step("move:900,100,left"));
    // Leaves only the tick's signals, so that the first entry can be checked to be the view
    // change.
    v->log.clear();
    ASSERT_TRUE(v->step("tick"));
    const LocatorPos first = v->viewStart();
    ASSERT_TRUE(v->step("tick"));
    EXPECT_GT(first, 0);
    // The second tick must scroll on without another mouse move.
    EXPECT_GT(v->viewStart(), first);
    ASSERT_FALSE(v->log.isEmpty());
    EXPECT_TRUE(v->log.first().startsWith("ViewChanged ")) << v->log.first().toStdString();
    ASSERT_TRUE(v->step("release:900,100,left"));
    ASSERT_TRUE(v->step("tick"));
    EXPECT_EQ(v->editMode(), 0);
}

TEST_F(CutterMouseTest, AClipTakenAwayMidGestureEndsItWithoutFurtherSignals)
{
    // Once with the clip removed and once with an empty one in its place; hasDoc() is false for
    // both.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        auto v = makeView();
        ref_ptr<ClipDoc> other(new ClipDoc);
        // Changes the clip from inside the signal, while the view is still handling the move that
        // sent it.
        QObject::connect(v.get(), &MTClipEdit::setFadeInLength, v.get(),
                         [&](LocatorDiff) { v->setClip(replace ? other : ref_ptr<ClipDoc>()); });
        v->log.clear();
        ASSERT_TRUE(v->step("press:17,17,left"));
        ASSERT_TRUE(v->step("move:50,17,left"));
        ASSERT_TRUE(v->step("move:60,17,left"));
        ASSERT_TRUE(v->step("release:60,17,left"));
        ASSERT_TRUE(v->step("focusout"));
        // Only the move to column 50 gets through, with (50 - 5) * 60 = 2700. The group it opened
        // is closed exactly once; the later move, release and focus loss add nothing.
        EXPECT_EQ(v->log, QStringList({"startCommandGroup \"Einblende Länge ändern\"", "setFadeInLength 2700",
                                       "endCommandGroup 0"}))
            << v->log.join(" | ").toStdString();
        EXPECT_EQ(v->editMode(), 0);
        EXPECT_FALSE(v->hasDoc());
    }
}

TEST_F(CutterMouseTest, AViewWithoutAClipIgnoresTheMouse)
{
    RecordingView v;
    v.paintOnce();
    // Includes a left press that is never released, so focus loss and a tick also meet a view with
    // a button down.
    for (const char *s : {"press:300,100,right", "move:320,100,right", "release:320,100,right", "dbl:300,100,left",
                          "press:300,100,left", "focusout", "tick"})
        ASSERT_TRUE(v.step(s));
    EXPECT_TRUE(v.log.isEmpty()) << v.log.join(" | ").toStdString();
    EXPECT_EQ(v.dragValue(), v.locator());
}

TEST_F(CutterMouseTest, DragValueFollowsTheGesture)
{
    auto v = makeView();
    ASSERT_TRUE(v->step("press:572,84,left"));
    // The node's own position, not the pointer's: column 572 would be 34020.
    EXPECT_EQ(v->dragValue(), 34000) << "the node being dragged";
    ASSERT_TRUE(v->step("release:572,84,left"));
    ASSERT_TRUE(v->step("press:17,17,left"));
    // Again the stored length; the pointer at column 17 would give 720.
    EXPECT_EQ(v->dragValue(), 600) << "the fade-in length";
    ASSERT_TRUE(v->step("release:17,17,left"));
    ASSERT_TRUE(v->step("press:507,100,right"));
    // The press at column 507 is 30120, but the value is the selection's start.
    EXPECT_EQ(v->dragValue(), v->selStart());
    ASSERT_TRUE(v->step("release:507,100,right"));
    EXPECT_EQ(v->dragValue(), v->locator()) << "no gesture: the locator";
}
