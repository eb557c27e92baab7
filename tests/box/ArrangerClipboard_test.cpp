// Cut, copy and paste of the arranger's selected clips through the box's clip ring: the set
// lands at the locator with its distances in time and across tracks, missing tracks are
// appended within the same step, and every paste makes new clips.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"

#include <gtest/gtest.h>

namespace {

using arrfake::kTransportRate;
using ArrangerClipboard = arrfake::ControlFixture;

struct Placed {
    int track;
    int64_t pos;
    QString title;
    bool operator==(const Placed &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Placed &p)
{
    return os << p.track << "@" << p.pos << " " << p.title.toStdString();
}

// Walks the arrangement track by track and slot by slot, so expected lists are ordered by track
// before time: a clip on track 0 at 53000 comes before one on track 2 at 50000.
std::vector<Placed> placed(const ArrangerDoc &arr)
{
    std::vector<Placed> out;
    for (int t = 0; t < arr.TrackCount(); ++t)
        for (int k = 0; k < arr.Track(t)->ClipCount(); ++k)
            out.push_back({t, arr.Track(t)->ClipLocator(k), arr.Track(t)->Clip(k)->Title()});
    return out;
}

// Asks for the undo text at growing depth until it comes back empty, so a step without a text
// would end the count early.
int steps(CommandManager &mgr)
{
    int n = 0;
    while (!mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

TEST_F(ArrangerClipboard, ACutSetLandsAtTheLocatorKeepingItsDistances)
{
    rebind(5, {{2, 1000, 500}, {4, 3000, 500}, {2, 6000, 500}});
    arr->Track(2)->Clip(0)->setTitle("A");
    arr->Track(4)->Clip(0)->setTitle("B");
    arr->Track(2)->Clip(1)->setTitle("C");
    ClipDocList sel;
    sel.append(arr->Track(2)->Clip(0));
    sel.append(arr->Track(4)->Clip(0));
    sel.append(arr->Track(2)->Clip(1));
    form->tracks->setSelectedClips(sel, true);
    ASSERT_EQ(control->editCut(), 0);
    EXPECT_TRUE(placed(*arr).empty());
    EXPECT_EQ(host.ring.count(), 3);
    EXPECT_EQ(host.mgr.undoText(0), "Clips ausschneiden");

    control->setLocator(48000);
    ASSERT_EQ(control->editPaste(0), 0);
    // The earliest clip (1000) and the topmost track (2) are the anchors. C lands at 48000 + 6000
    // - 1000 = 53000 on track 0, B at 48000 + 3000 - 1000 = 50000 on track 4 - 2 = 2.
    EXPECT_EQ(placed(*arr), (std::vector<Placed>{{0, 48000, "A"}, {0, 53000, "C"}, {2, 50000, "B"}}));
    EXPECT_EQ(host.mgr.undoText(0), "Clips einfügen");
    EXPECT_EQ(form->tracks->selectedClips().count(), 3);
    // The ring keeps its content: a second paste gives new clips of their own.
    control->setLocator(96000);
    ASSERT_EQ(control->editPaste(0), 0);
    ASSERT_EQ(arr->Track(0)->ClipCount(), 4);
    EXPECT_NE(arr->Track(0)->Clip(0).get(), arr->Track(0)->Clip(2).get());
    EXPECT_EQ(host.ring.count(), 3);
}

TEST_F(ArrangerClipboard, PastingOnTheLastTrackAppendsTracksInTheSameStep)
{
    rebind(3, {{0, 0, 500}, {1, 100, 500}, {2, 200, 500}});
    ClipDocList sel;
    for (int t = 0; t < 3; ++t)
        sel.append(arr->Track(t)->Clip(0));
    form->tracks->setSelectedClips(sel, true);
    ASSERT_EQ(control->editCopy(), 0);
    EXPECT_EQ(placed(*arr).size(), 3u) << "a copy leaves the clips";
    // Emptying the history here makes the later count cover the paste alone.
    host.mgr.clear();
    control->setLocator(10000);
    ASSERT_EQ(control->editPaste(2), 0);
    // The copied set spans three tracks, so pasting at track 2 needs tracks 2 to 4 and two are
    // appended. The third clip keeps its offset of 200 from the first: 10000 + 200.
    EXPECT_EQ(arr->TrackCount(), 5);
    EXPECT_EQ(arr->Track(4)->ClipLocator(0), 10200);
    EXPECT_EQ(steps(host.mgr), 1);
    // A single undo has to take back the clips and the appended tracks together.
    ASSERT_EQ(host.mgr.undo(), 0);
    EXPECT_EQ(arr->TrackCount(), 3);
    EXPECT_EQ(placed(*arr).size(), 3u);
}

TEST_F(ArrangerClipboard, NothingToWorkOn)
{
    EXPECT_EQ(control->editCut(), 0) << "no selection";
    EXPECT_EQ(control->editPaste(0), 0) << "empty ring";
    // Without an arrangement a paste reports the missing object, while a copy still counts as done
    // with nothing to do.
    control->setDoc(nullptr);
    EXPECT_EQ(control->editPaste(0), rc::NO_OBJECT);
    EXPECT_EQ(control->editCopy(), 0);
}

} // namespace
