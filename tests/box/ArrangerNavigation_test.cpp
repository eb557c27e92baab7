// The arranger's navigation over a real box form: zoom presets clamped at the start, the
// locator jumps, the selection from the locator, scrolling the tracks, clip-to-clip jumps
// and the O-Ton blocks with their time displays.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/PositionBar.h"

#include <gtest/gtest.h>

namespace {

using arrfake::kTransportRate;
using ArrangerNavigation = arrfake::ControlFixture;
// Transport samples in one second, so the times below read as seconds: 5 * r is what the locator
// display shows as 0:05.
constexpr int r = kTransportRate;

TEST_F(ArrangerNavigation, ZoomsAndJumpsKeepToTheDocument)
{
    // A clip of 30 s in a document of 60 s keeps the two ends apart: a jump to the end of the
    // content would land on 30 * r and be noticed.
    rebind(2, {{0, 0, 30 * r}});
    control->setLocator(0);
    control->zoom2s();
    EXPECT_EQ(form->tracks->viewStart(), 0);
    EXPECT_EQ(form->tracks->viewLength(), 2 * r);
    control->setLocatorToEnd();
    EXPECT_EQ(control->locator(), 60 * r) << "the end of the document, not of the content";
    // With the locator on the document's end, the 10 s view is laid against that end, 50 s to 60
    // s, instead of running past it.
    control->zoom10s();
    EXPECT_EQ(form->tracks->viewLength(), 10 * r);
    EXPECT_EQ(form->tracks->viewStart(), 50 * r);
    control->zoomComplete();
    EXPECT_EQ(form->tracks->viewLength(), 60 * r);
}

TEST_F(ArrangerNavigation, SelectionEndsFromTheLocator)
{
    // A start of -1 stands for no selection, while a length of 0 is a selection that exists but is
    // empty. The end follows from start and length: 5000 + 3000 gives 8000, so moving the start to
    // 6000 leaves 2000, and moving it to 9000 passes the end and leaves an empty selection at
    // 9000.
    struct Case {
        const char *name;
        LocatorPos selStart;
        LocatorDiff selLength;
        LocatorPos locator;
        int op; // 0 locator to start, 1 locator to end, 2 start to locator, 3 end to locator
        LocatorPos expLocator, expStart;
        LocatorDiff expLength;
    };
    const Case cases[] = {
        {"no selection: locator stays", -1, -1, 1000, 0, 1000, -1, -1},
        {"empty selection: locator to it", 5000, 0, 1000, 0, 5000, 5000, 0},
        {"to the end", 5000, 3000, 1000, 1, 8000, 5000, 3000},
        {"start to locator keeps the end", 5000, 3000, 6000, 2, 6000, 6000, 2000},
        {"start past the end: empty", 5000, 3000, 9000, 2, 9000, 9000, 0},
        {"end to locator without selection: empty at it", -1, -1, 7000, 3, 7000, 7000, 0},
        {"end to locator", 5000, 3000, 12000, 3, 12000, 5000, 7000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each row sets both the selection and the locator, so no row depends on what the
        // operation before it left behind.
        control->selectionChanged(k.selStart, k.selLength);
        control->setLocator(k.locator);
        switch (k.op) {
        case 0:
            control->setLocatorToSelectionStart();
            break;
        case 1:
            control->setLocatorToSelectionEnd();
            break;
        case 2:
            control->setSelectionStartToLocator();
            break;
        default:
            control->setSelectionEndToLocator();
        }
        EXPECT_EQ(control->locator(), k.expLocator);
        EXPECT_EQ(control->selectionStart(), k.expStart);
        EXPECT_EQ(control->selectionLength(), k.expLength);
    }
}

TEST_F(ArrangerNavigation, ScrollingTheTracksStepsATenthOfTheView)
{
    // So many tracks leave room below both views; with a few, the end of the tracks could cut the
    // step short and hide its size.
    rebind(60, {});
    // The step is a tenth of the view but is capped: a view of 2000 moves by 200, while one of
    // 50000 moves by 1000 and not by 5000.
    struct Case {
        int start, length, expected;
    };
    for (const Case &k : {Case{5000, 2000, 5200}, Case{5000, 50000, 6000}}) {
        control->trackViewChanged(k.start, k.length);
        // The start is read back from the position bar and the step measured from there, so the
        // check does not rest on the bar holding exactly k.start.
        const int s = int(form->trackPositionBar->viewStart());
        control->scrollDown();
        EXPECT_EQ(form->trackPositionBar->viewStart() - s, k.expected - k.start) << k.length;
        control->scrollUp();
        EXPECT_EQ(form->trackPositionBar->viewStart(), s) << k.length;
    }
}

TEST_F(ArrangerNavigation, ClipToClipJumps)
{
    // The jumps look at both tracks: from 4000 on track 1 the neighbours are 1000 and 9000 on
    // track 0. The clip starting right at the locator is no target. With no earlier clip the jump
    // goes to 0; with no later start it goes to the end of the last clip, 9000 + 2000 = 11000.
    rebind(2, {{0, 1000, 500}, {1, 4000, 500}, {0, 9000, 2000}});
    struct Case {
        LocatorPos from;
        bool next;
        LocatorPos expected;
    };
    for (const Case &k : {Case{4000, false, 1000}, Case{1000, false, 0}, Case{4000, true, 9000},
                          Case{9500, true, 11000}}) {
        control->setLocator(k.from);
        EXPECT_EQ(k.next ? control->nextClip() : control->prevClip(), 0);
        EXPECT_EQ(control->locator(), k.expected) << k.from << (k.next ? " next" : " prev");
    }
    control->setDoc(nullptr);
    EXPECT_EQ(control->nextClip(), rc::NO_OBJECT);
}

TEST_F(ArrangerNavigation, OToneBlocksAndTheirTimes)
{
    // [0, 10 s) and [8 s, 20 s) form one block; the clip at 20 s only touches it.
    rebind(2, {{0, 0, 10 * r}, {0, 8 * r, 12 * r}, {0, 20 * r, 5 * r}});
    form->tracks->setOtoneTrack(0);
    control->setLocator(5 * r);
    EXPECT_EQ(form->LocatorTimeDisplay->header(), "OTon-Zeit");
    EXPECT_EQ(form->LocatorTimeDisplay->time(), "0:05");
    EXPECT_EQ(form->SelectionTimeDisplay->header(), "OTon-Restzeit");
    // The remaining time runs to the end of the block at 20 s, not to the end of the first clip at
    // 10 s.
    EXPECT_EQ(form->SelectionTimeDisplay->time(), "0:15");
    const TrackDoc &track = *arr->Track(0);
    // The index goes in as the clip to start from and comes back as the first clip after the
    // block.
    int i = 0;
    EXPECT_EQ(otoneBlockEnd(track, i), 20 * r);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(otoneBlockStart(track, 1), 0);
    EXPECT_EQ(otoneBlockStart(track, 2), 20 * r) << "touching clips start a new block";
    // Inside a block the locator goes to the next block; in the last one to the first clip.
    EXPECT_EQ(control->otoneLocator(5 * r), 20 * r);
    EXPECT_EQ(control->otoneLocator(22 * r), 0);
    EXPECT_EQ(control->otoneLocator(30 * r), 0);
    EXPECT_EQ(prevOtoneBlockStart(track, 22 * r), 20 * r) << "inside a block: its start";
    EXPECT_EQ(prevOtoneBlockStart(track, 20 * r), 0);
    // A track without clips gives -1, which is no position to move the locator to.
    EXPECT_EQ(prevOtoneBlockStart(*arr->Track(1), 1000), -1);
    // Scrolling left on an empty O-Ton track leaves the locator.
    form->tracks->setOtoneTrack(1);
    control->setLocator(3 * r);
    control->scrollLeft();
    EXPECT_EQ(control->locator(), 3 * r);
    // -1 means no O-Ton track; the locator is moved once more before the headers are read.
    form->tracks->setOtoneTrack(-1);
    control->setLocator(5 * r);
    EXPECT_EQ(form->LocatorTimeDisplay->header(), "Tonkopf");
    EXPECT_EQ(form->SelectionTimeDisplay->header(), "Restzeit");
}

} // namespace

namespace {

TEST_F(ArrangerNavigation, ZoomInAroundTheLocatorOrTheMiddleAndOutToTheWholeDocument)
{
    const LocatorDiff D = control->docLength();
    // The expected values below are worked out for 360 s, so another length has to stop the test
    // here.
    ASSERT_EQ(D, 360 * r);
    struct Case {
        const char *name;
        bool in;
        LocatorPos viewStart;
        LocatorDiff viewLength;
        LocatorPos locator;
        LocatorPos expStart;
        LocatorDiff expLength;
    };
    // The view 60 s to 120 s has its middle at 90 s. Zooming in halves it to 30 s around 90 s,
    // hence 75 s; zooming out doubles it to 120 s, hence 30 s. In the last row, twice 200 s would
    // exceed the 360 s of the document, so the view becomes the whole of it.
    const Case cases[] = {
        {"locator inside: kept in the middle", true, 60 * r, 60 * r, 90 * r, 75 * r, 30 * r},
        {"locator outside: the middle", true, 60 * r, 60 * r, 0, 75 * r, 30 * r},
        {"out: twice as long", false, 60 * r, 60 * r, 0, 30 * r, 120 * r},
        {"out past half the document: all of it", false, 60 * r, 200 * r, 0, 0, 360 * r},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        control->timeViewChanged(k.viewStart, k.viewLength);
        control->setLocator(k.locator);
        k.in ? control->zoomIn() : control->zoomOut();
        EXPECT_EQ(form->tracks->viewStart(), k.expStart);
        EXPECT_EQ(form->tracks->viewLength(), k.expLength);
    }
    control->trackViewChanged(0, 2000);
    control->zoomInVert();
    EXPECT_EQ(form->trackPositionBar->viewLength(), 1000);
    // The middle of the tracks view stays at 1000 while its length halves.
    EXPECT_EQ(form->trackPositionBar->viewStart(), 500);
    control->zoomOutVert();
    control->zoomOutVert();
    EXPECT_EQ(form->trackPositionBar->viewLength(), 2000) << "never more than all tracks";
    EXPECT_EQ(form->trackPositionBar->viewStart(), 0);
}

TEST_F(ArrangerNavigation, MarkersAtTheLocator)
{
    const LocatorDiff D = control->docLength();
    control->setLocator(10 * r);
    EXPECT_EQ(control->editMarker(), rc::NO_OBJECT);
    ASSERT_EQ(control->setMarker(), 0);
    ASSERT_EQ(arr->TextMarkers()->Count(), 1);
    EXPECT_EQ(arr->TextMarkers()->Marker(0)->Text(), "1");
    EXPECT_EQ(control->editMarker(), 0);
    // One entry, for marker 0: the refused call before the marker existed opened no dialog.
    EXPECT_EQ(host.markerDialogs, std::vector<int>{0});
    // No marker after or before: both jumps go to the end of the document.
    control->setLocator(20 * r);
    control->nextMarker();
    EXPECT_EQ(control->locator(), D);
    control->prevMarker();
    EXPECT_EQ(control->locator(), 10 * r);
    control->setLocator(5 * r);
    control->prevMarker();
    EXPECT_EQ(control->locator(), D);
    control->nextMarker();
    EXPECT_EQ(control->locator(), D);

    // A CD marker at the locator is never deleted; the text marker a pixel away is.
    ASSERT_GE(arr->CDMarkers()->_insertMarker(30 * r, "Track 1"), 0);
    form->tracks->setShowCDMarkers(true);
    // The zoom fixes how much time one pixel covers, which the deletion one pixel beside the
    // marker relies on below.
    control->timeViewChanged(0, 60 * r);
    control->setLocator(30 * r);
    EXPECT_EQ(control->delMarker(), 0);
    // delMarker returns 0 whether or not it removes something, so the count is what shows that the
    // CD marker stayed.
    EXPECT_EQ(arr->CDMarkers()->Count(), 1);
    // The difference of two neighbouring x positions is the time of one pixel at this zoom, added
    // to the marker's 10 s.
    control->setLocator(10 * r + form->tracks->locatorAtX(1) - form->tracks->locatorAtX(0));
    EXPECT_EQ(control->delMarker(), 0);
    EXPECT_EQ(arr->TextMarkers()->Count(), 0);
    EXPECT_EQ(host.mgr.undoText(0), "Textmarker löschen");
}

} // namespace
