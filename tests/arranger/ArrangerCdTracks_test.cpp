// The arranger's CD-track actions at 48 kHz (a CD frame is 640 samples, a track at least
// 192000): tracks at the locator on the frame grid, the refusals of the CD rules with their
// message, the actions at a locator between tracks, automatic tracks from the selected
// clips, and one undo step per action.

#include "arranger/ArrangerCdTracks.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "doc/actions/CDRAction.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace arrangercd;

struct Track {
    int64_t start, length; // length: the samples covered, last one included
    bool operator==(const Track &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Track &t)
{
    return os << "[" << t.start << " +" << t.length << "]";
}

class ArrangerCdTracks : public testing::Test {
protected:
    void SetUp() override
    {
        Globals::AudioConfig().setSampleRate(48000);
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        c.mgr = &mgr;
        c.arrangement = arr;
    }
    void TearDown() override { mgr.clear(); }

    ref_ptr<ClipDoc> place(int track, int32_t pos, int32_t length, const char *title)
    {
        ref_ptr<ClipDoc> clip(new FadeClipDoc(length));
        clip->setTitle(title);
        EXPECT_GE(arr->Track(track)->_addClip(clip, pos), 0);
        return clip;
    }
    // Tracks set up without undo steps.
    void tracks(std::initializer_list<Track> list)
    {
        CDRAction cd(arr->CDMarkers(), &mgr);
        for (const Track &t : list)
            ASSERT_EQ(cd.addCDTrack(cd.trackCount(), LocatorPos(t.start), LocatorDiff(t.length - 1), "x"), 0)
                << cd.errorText().toStdString();
        mgr.clear();
    }
    std::vector<Track> current() const
    {
        const CDRAction cd(arr->CDMarkers(), nullptr);
        std::vector<Track> out;
        for (int t = 0; t < cd.trackCount(); ++t)
            out.push_back({cd.trackStart(t), int64_t(cd.trackLength(t)) + 1});
        return out;
    }
    QString title(int t) const { return CDRAction(arr->CDMarkers(), nullptr).trackTitle(t); }
    int steps()
    {
        int n = 0;
        while (!mgr.undoText(n).isEmpty())
            ++n;
        return n;
    }
    int messages() const { return int(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size()); }

    CommandManager mgr;
    ref_ptr<ArrangerDoc> arr;
    Context c;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope{&dialogs};
};

TEST_F(ArrangerCdTracks, TheNearestClipStartNamesATrackAndASelectedClipWinsATie)
{
    const ref_ptr<ClipDoc> before = place(0, 100000 - 100, 1000, "davor");
    const ref_ptr<ClipDoc> after = place(1, 100000 + 100, 1000, "danach");
    EXPECT_EQ(nearestClipStart(*arr, 100000, 100, {}), nullptr) << "exactly the range away never counts";
    // 100 away on both sides: the first found, unless the other one is selected.
    EXPECT_EQ(nearestClipStart(*arr, 100000, 1000, {}), before);
    ClipDocList selected;
    selected.append(after);
    EXPECT_EQ(nearestClipStart(*arr, 100000, 1000, selected), after);
    const ref_ptr<ClipDoc> near = place(0, 100000 - 99, 10, "nah");
    EXPECT_EQ(nearestClipStart(*arr, 100000, 100, {}), near);
    EXPECT_EQ(nearestClipStart(*arr, 100000, -100, selected), near);
}

TEST_F(ArrangerCdTracks, ATrackStartAtTheLocatorIsCreatedOrMovedOnTheGrid)
{
    place(0, 120000, 48000, "Intro");
    c.locator = 100000;
    ASSERT_EQ(actionNewCDTrack(c), 0);
    EXPECT_EQ(current(), (std::vector<Track>{{99840, 192000}}));
    EXPECT_EQ(title(0), "Intro");
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "CD-Spur erstellen");

    // Inside the track: the start moves to the locator, the end stays.
    mgr.clear();
    arr->CDMarkers()->_removeMarker(1);
    arr->CDMarkers()->_removeMarker(0);
    tracks({{0, 480000}});
    c.locator = 100001;
    ASSERT_EQ(actionNewCDTrack(c), 0);
    const std::vector<Track> moved = current();
    EXPECT_EQ(moved, (std::vector<Track>{{100480, 480000 - 100480}}));
    EXPECT_EQ(mgr.undoText(0), "CD-Spur setzen");

    // Leaving less than four seconds is refused before anything changes.
    mgr.clear();
    c.locator = 480000 - 191000;
    EXPECT_EQ(actionNewCDTrack(c), rc::INVALID_ARGUMENT);
    EXPECT_EQ(current(), moved);
    EXPECT_EQ(steps(), 0);
    const auto msg = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_EQ(msg[0].message.title, "CD-Spuren erstellen");
    EXPECT_TRUE(msg[0].message.text.startsWith("CD-Spuren dürfen sich nicht überlappen"));
}

TEST_F(ArrangerCdTracks, AppendingClosesTheTrackAtTheLocatorAndStartsTheNextOneSampleLater)
{
    tracks({{0, 480000}, {1000000, 480000}});
    c.locator = 1000000 - 3 * 48000;
    EXPECT_EQ(actionAppendCDTrack(c), rc::INVALID_ARGUMENT);
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(steps(), 0);

    c.locator = 1000000 - 5 * 48000; // 760000, between two frame boundaries
    ASSERT_EQ(actionAppendCDTrack(c), 0);
    std::vector<Track> t = current();
    std::sort(t.begin(), t.end(), [](const Track &a, const Track &b) { return a.start < b.start; });
    EXPECT_EQ(t, (std::vector<Track>{{0, 759680}, {759680, 192000}, {1000000, 480000}}));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "Neuer CD-Index");
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(current(), (std::vector<Track>{{0, 480000}, {1000000, 480000}}));
}

TEST_F(ArrangerCdTracks, ActionsAtALocatorBetweenTracksChangeNothing)
{
    tracks({{0, 192000}, {400000, 192000}});
    const std::vector<Track> before = current();
    c.locator = 300000;
    EXPECT_EQ(actionRemoveCDTrack(c), 0);
    EXPECT_EQ(actionUpCDTrack(c), 0);
    EXPECT_EQ(actionDownCDTrack(c), 0);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(steps(), 0);
    c.locator = 1000; // track 0 cannot go down
    EXPECT_EQ(actionDownCDTrack(c), 0);
    EXPECT_EQ(steps(), 0);
    // Under 4 s after its start the end cannot be set; without a track at all it is -971.
    c.locator = 400000 + 100000;
    EXPECT_EQ(actionEndCDTrack(c), rc::INVALID_ARGUMENT);
    c.locator = 450000;
    ASSERT_EQ(actionRemoveCDTrack(c), 0);
    EXPECT_EQ(current(), (std::vector<Track>{{0, 192000}}));
    EXPECT_EQ(mgr.undoText(0), "CD-Spur entfernen");
    // With the CD dialog open its own removal runs.
    std::vector<int> asked;
    c.dialog = [&](int which) {
        asked.push_back(which);
        return 0;
    };
    EXPECT_EQ(actionRemoveCDTrack(c), 0);
    EXPECT_EQ(actionDownCDTrack(c), 0);
    EXPECT_EQ(asked, (std::vector<int>{0, 2}));

    Context none;
    none.mgr = &mgr;
    EXPECT_EQ(actionNewCDTrack(none), rc::NO_OBJECT);
    EXPECT_EQ(actionAutoCreateCDTrack(none), rc::NO_OBJECT);
}

TEST_F(ArrangerCdTracks, AutomaticTracksFollowTheSelectedClips)
{
    // Two overlapping clips and one apart.
    c.selected.append(place(0, 0, 240000, "A"));
    c.selected.append(place(1, 200000, 240000, "B"));
    c.selected.append(place(0, 1000000, 48000, "C")); // shorter than the minimum
    ASSERT_EQ(actionAutoCreateCDTrack(c), 0);
    const std::vector<Track> t = current();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].start, 0);
    EXPECT_EQ(t[0].length, 440000 / 640 * 640);
    EXPECT_EQ(t[1].start, 1000000);
    EXPECT_EQ(t[1].length, 192000);
    EXPECT_EQ(title(1), "C");
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "CD-Spuren erstellen");

    // Existing tracks: dismissed (-937, nothing changed), "Nein" (merged), "Ja" (replaced).
    c.selected.clear();
    c.selected.append(arr->Track(0)->Clip(1)); // C again
    dialogs.answerButton(-1).answerButton(1).answerButton(0);
    mgr.clear();
    EXPECT_EQ(actionAutoCreateCDTrack(c), rc::DECLINED);
    EXPECT_EQ(current(), t);
    EXPECT_EQ(steps(), 0);
    ASSERT_EQ(actionAutoCreateCDTrack(c), 0);
    EXPECT_EQ(current(), t);
    ASSERT_EQ(actionAutoCreateCDTrack(c), 0);
    EXPECT_EQ(current(), (std::vector<Track>{{1000000, 192000}}));
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

} // namespace
