// The arranger's marker edits: where a dragged text or CD marker may go (the CD frame grid,
// the minimum track length, crossed bounds), the index a dragged marker ends at, the next
// marker number, and the marker menu answered by script.

#include "arranger/ArrangerMarkers.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"

#include <gtest/gtest.h>

namespace {

using namespace arrangermarkers;

// The upper limit handed to the marker functions, well above the positions of the cases that are
// not about it.
constexpr LocatorPos kMax = 1000000000;

class ArrangerMarkers : public testing::Test {
protected:
    void SetUp() override
    {
        // The rate is global, so it is set before each test. With 75 CD frames a second and a
        // minimum of four seconds it gives 48000 / 75 = 640 and 4 * 48000 = 192000.
        Globals::AudioConfig().setSampleRate(48000); // CD frame 640, minimum track 192000
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(1));
        text = arr->TextMarkers();
        cd = arr->CDMarkers();
    }
    // Members are destroyed in reverse order, so mgr goes last, after the lists and the
    // arrangement. Clearing it here drops its commands while those still exist.
    void TearDown() override { mgr.clear(); }

    // Inserts straight into the list and not through mgr, so the undo history holds only what the
    // test itself does.
    void markers(const ref_ptr<TextMarkerList> &list, std::initializer_list<std::pair<int32_t, const char *>> m)
    {
        for (const auto &[pos, t] : m)
            ASSERT_GE(list->_insertMarker(pos, t), 0);
    }

    CommandManager mgr;
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<TextMarkerList> text, cd;
};

TEST_F(ArrangerMarkers, DraggedMarkersStayWhereTheRulesAllow)
{
    // CD track 0 is [0, 199999], track 1 [200000, 300000]: track 1 is shorter than the
    // minimum, so its start's bounds cross.
    markers(cd, {{0, "Track 1"}, {199999, "Ende 1"}, {200000, "Track 2"}, {300000, "Ende 2"}});
    markers(text, {{100, "1"}, {200, "2"}});
    struct Case {
        const char *name;
        bool onCd;
        int index;
        LocatorPos p, expected;
    };
    // Starts are rounded down to a frame: 5001 / 640 gives 7, and 7 * 640 = 4480. Ends lie one
    // sample before a frame: 10000100 comes down to 10000000 and then 9999999. A bound wins over
    // the grid: 199999 - 192000 + 1 = 8000 is no multiple of 640. For the start at index 2 the
    // lower bound is 200000 and the upper 300000 - 192000 + 1 = 108001, so the lower one is kept.
    const Case cases[] = {
        {"text marker before 0", false, 0, -5000, 0},
        {"text marker beyond the end", false, 1, kMax + 10, kMax},
        {"start off the frame grid", true, 0, 5001, 4480},
        {"start past its own end", true, 0, 180000, 199999 - 192000 + 1},
        {"end before the minimum length", true, 1, 1000, 192000},
        {"end into the next track", true, 1, 250000, 199999},
        {"end of the last track: no bound but the largest", true, 3, 10000100, 10000000 - 1},
        {"crossed bounds keep the lower", true, 2, 250000, 200000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(allowedMarkerPosition(k.onCd ? *cd : *text, k.index, k.p, kMax), k.expected);
    }
}

TEST_F(ArrangerMarkers, AMarkerDraggedPastItsNeighbourReportsItsNewIndex)
{
    markers(text, {{100, "a"}, {200, "b"}, {300, "c"}});
    // The group joins both moves into one undo step, as for one drag of the mouse.
    CommandGroup gesture(mgr, "Marker verschieben");
    int newIndex = 7;
    // Moving "a" from 100 to 250 passes "b" at 200 and gives b, a, c. The next move must therefore
    // use index 1, and 350 passes "c" as well.
    ASSERT_EQ(moveTextMarker(mgr, text, 0, 250, kMax, newIndex), 0);
    EXPECT_EQ(newIndex, 1);
    EXPECT_EQ(text->Marker(1)->Text(), "a");
    ASSERT_EQ(moveTextMarker(mgr, text, 1, 350, kMax, newIndex), 0);
    EXPECT_EQ(newIndex, 2);
    ASSERT_EQ(gesture.end(), 0);
    // A single undo takes back both moves, so "a" returns to 100 and index 0.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(text->Marker(0)->Text(), "a");
    EXPECT_EQ(text->Marker(0)->Locator(), 100);
    // Index 3 is one past the last marker; the call fails and also resets newIndex to -1.
    EXPECT_EQ(moveTextMarker(mgr, text, 3, 0, kMax, newIndex), rc::NO_OBJECT);
    EXPECT_EQ(newIndex, -1);
}

TEST_F(ArrangerMarkers, NewMarkersAreNumberedAfterTheLargestNumber)
{
    EXPECT_EQ(nextMarkerText(*text), "1");
    // The texts count as numbers: 12 is the largest although "3" sorts after it as text, and "abc"
    // is passed over.
    markers(text, {{10, "3"}, {20, "abc"}, {30, "12"}});
    EXPECT_EQ(nextMarkerText(*text), "13");
    // An empty text asks for the next number. At 40 the marker comes last, so it has index 3.
    ASSERT_EQ(addTextMarker(mgr, text, 40, QString()), 0);
    EXPECT_EQ(text->Marker(3)->Text(), "13");
    EXPECT_EQ(mgr.undoText(0), "Textmarker hinzufügen");
    ASSERT_EQ(addTextMarker(mgr, text, 5, "Intro"), 0);
    EXPECT_EQ(text->Marker(0)->Text(), "Intro");

    // The CD list is the CD actions' business.
    markers(cd, {{0, "Track 1"}, {199999, "Ende 1"}});
    // Adding to the CD list reports success but inserts nothing, while deleting from it is refused
    // with an error; the count stays 2 both times.
    EXPECT_EQ(addTextMarker(mgr, cd, 500000, "x"), 0);
    EXPECT_EQ(cd->Count(), 2);
    EXPECT_EQ(delTextMarker(mgr, cd, 0), rc::INVALID_ARGUMENT);
    EXPECT_EQ(cd->Count(), 2);
}

TEST_F(ArrangerMarkers, TheMarkerMenuDeletesOrEditsWhatTheUserChose)
{
    markers(text, {{100, "Intro"}, {200, "Outro"}});
    markers(cd, {{0, "Track 1"}, {199999, "Ende 1"}});
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    std::vector<int> edited;
    const auto edit = [&](const ref_ptr<TextMarkerList> &, int i) { edited.push_back(i); };

    // The answers are used up in this order, one per menu: 3 edits, -1 dismisses the menu and 1
    // deletes.
    dialogs.answerMenu(3).answerMenu(-1).answerMenu(1);
    ASSERT_EQ(openMarkerMenu(mgr, text, 1, edit), 0);
    EXPECT_EQ(edited, std::vector<int>{1});
    ASSERT_EQ(openMarkerMenu(mgr, text, 1, edit), 0); // dismissed
    EXPECT_EQ(text->Count(), 2);
    ASSERT_EQ(openMarkerMenu(mgr, text, 0, edit), 0);
    ASSERT_EQ(text->Count(), 1);
    EXPECT_EQ(text->Marker(0)->Text(), "Outro");
    EXPECT_EQ(mgr.undoText(0), "Textmarker löschen");

    const auto menus = dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu);
    // The sizes are asserted first because the lines below index into both lists.
    ASSERT_EQ(menus.size(), 3u);
    ASSERT_EQ(menus[0].menu.size(), 4u);
    EXPECT_EQ(menus[0].menu[0].text, "Outro");
    EXPECT_FALSE(menus[0].menu[0].enabled);
    EXPECT_TRUE(menus[0].menu[1].separator);
    EXPECT_EQ(menus[0].menu[2].text, "Marker editieren");
    EXPECT_EQ(menus[0].menu[3].id, 1);

    // Both calls fail before a menu opens: the number of menus stays 3, and no dialog without a
    // scripted answer is counted.
    EXPECT_EQ(openMarkerMenu(mgr, text, 5, edit), rc::NO_OBJECT);
    EXPECT_EQ(openMarkerMenu(mgr, cd, 0, edit), rc::INVALID_ARGUMENT);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu).size(), 3u);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

} // namespace
