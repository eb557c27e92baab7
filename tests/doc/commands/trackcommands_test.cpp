// The track, arrangement and placement commands: each one through the journal and back,
// undo and redo to the exact bytes of the arrangement, merging inside a drag, placements
// that share a locator, and the failures that must leave the arrangement untouched.

#include "../JournalTestUtil.h"
#include "../TrackCommandFixture.h"

#include "doc/command/CommandGroup.h"
#include "doc/commands/track/TrackCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>
#include <tuple>
#include <vector>
#include <memory>

using namespace trackcmdtest;

namespace {

using Maker = std::function<Command *(Sample &)>;

// The command is built only when make is called, because it needs the tracks and clips of a Sample
// that the loop creates afresh for each case. The raw pointer goes straight to executeCommand, and
// the tests never delete it.
struct NamedCase {
    const char *name; // the journal element the command must write
    Maker make;
};

class TrackCommandTest : public TrackCommandFixture {
protected:
    // The path depends on the name alone, so two calls with one name in a test give the same file.
    // The loops over cases number their logs instead.
    QString journal(const char *name) const { return dir.file(QString::fromLatin1(name) + ".xml.log"); }
};

// Every kind of this family in one table: journalled under its name, replayed onto the
// journal's own copy of the arrangement it gives the same bytes as the edit itself, and
// undo and redo give back the exact bytes before and after.
TEST_F(TrackCommandTest, EveryKindRoundTripsThroughTheJournalAndUndoesToTheSameBytes)
{
    // Each row must change something in the fresh sample: b starts muted, so its row unmutes it.
    // The two AddTrack rows cover a new track in the middle and a clone at index 3, the end of the
    // three tracks. The two MoveClip rows cover a move within the track and one to another track.
    // The track name carries markup characters and an umlaut, which have to survive the XML.
    const NamedCase cases[] = {
        {"AddTrack", [](Sample &s) { return new AddTrackCommand(s.arr, 1); }},
        {"AddTrack", [](Sample &s) { return new AddTrackCommand(s.arr, s.t1->clone(), 3); }},
        {"RemoveTrack", [](Sample &s) { return new RemoveTrackCommand(s.arr, 1); }},
        {"AddClip", [this](Sample &s) { return new AddClipCommand(s.t2, clip("neu", stereoPath), 7000); }},
        {"RemoveClip", [](Sample &s) { return new RemoveClipCommand(s.t0, s.b); }},
        {"MoveClip", [](Sample &s) { return new MoveClipCommand(s.t0, s.a, 2500); }},
        {"MoveClip", [](Sample &s) { return new MoveClipCommand(s.t0, s.b, s.t2, 9000); }},
        {"MuteTrack", [](Sample &s) { return new MuteTrackCommand(s.t0, true); }},
        {"SetTrackSolo", [](Sample &s) { return new SetTrackSoloCommand(s.t1, true); }},
        {"SetTrackGain", [](Sample &s) { return new SetTrackGainCommand(s.t1, 0.3f); }},
        {"SetTrackPan", [](Sample &s) { return new SetTrackPanCommand(s.t1, -0.7f); }},
        {"SetTrackName", [](Sample &s) { return new SetTrackNameCommand(s.t0, "Moderation <1> & \"Gäste\""); }},
        {"SetTrackRecord", [](Sample &s) { return new SetTrackRecordCommand(s.t2, true); }},
        {"SetTrackInputGain", [](Sample &s) { return new SetTrackInputGainCommand(s.t2, 1.7f); }},
        {"SetTrackInputDevice", [](Sample &s) { return new SetTrackInputDeviceCommand(s.t2, "Eingang 3/4"); }},
        {"SetTrackOutputDevice", [](Sample &s) { return new SetTrackOutputDeviceCommand(s.t2, "Ausgang 2"); }},
        {"SetTrackClipFadein", [](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.4f, 0.1f, 0.2f); }},
        {"SetTrackClipFadeout", [](Sample &s) { return new SetTrackClipFadeoutCommand(s.t1, s.m, 0.6f, -0.1f, 0.3f); }},
        {"SetTrackFreezeClip", [](Sample &s) { return new SetTrackFreezeClipCommand(s.t0, s.a, true); }},
        {"SetTrackMuteClip", [](Sample &s) { return new SetTrackMuteClipCommand(s.t0, s.b, false); }},
        {"SetDuckingTrackClip", [](Sample &s) { return new SetDuckingTrackClipCommand(s.t1, s.y, true); }},
        {"SetTrackClipDuckin", [](Sample &s) { return new SetTrackClipDuckinCommand(s.t1, s.m, -480, 960, 0.5f, 0.25f); }},
        {"SetTrackClipDuckout", [](Sample &s) { return new SetTrackClipDuckoutCommand(s.t1, s.m, 240, 1920, 0.0f, -0.5f); }},
        {"SetTrackClipDuckDepth", [](Sample &s) { return new SetTrackClipDuckDepthCommand(s.t0, s.b, 0.125f); }},
        {"SetDuckingTrack", [](Sample &s) { return new SetDuckingTrackCommand(s.t1, true); }},
        {"Ducking", [](Sample &s) { return new DuckingCommand(s.arr, true, -6.5f, 0.75f); }},
    };
    // AddTrack and MoveClip occur twice in the table, so the logs are told apart by number and not
    // by element name.
    int n = 0;
    for (const NamedCase &c : cases) {
        SCOPED_TRACE(c.name);
        Sample s = sample();
        const QString log = dir.file(QStringLiteral("case%1.xml.log").arg(n++));
        CommandManager mgr;
        // Logging has to start before the edit: the journal opens with the arrangement as it is at
        // this moment, and the replay applies the logged edit to that state.
        ASSERT_EQ(mgr.startLogging(log, s.arr.get(), false), 0);
        const std::string before = xmlText(*s.arr);

        ASSERT_EQ(mgr.executeCommand(c.make(s)), 0);
        const std::string after = xmlText(*s.arr);
        // Guards the table itself. A row that sets a value the sample already has would pass the
        // replay and undo checks below without proving anything.
        EXPECT_NE(after, before);
        // The first element is the journal's copy of the arrangement, so mid(1) leaves the edits.
        // Comparing with a list of one also catches a command that writes a second element.
        EXPECT_EQ(cmdtest::journalElements(log).mid(1), QStringList{c.name});

        // A second manager has nothing but the file to go by. It reads the journal while mgr is
        // still logging to it, so the edit must have reached the file as soon as executeCommand
        // returned.
        CommandManager replayer;
        // Starts at a failure value, so a replay that never sets the result does not pass as 0.
        int r = -1;
        const ref_ptr<DocumentObject> replayed = replayer.replayDocument(log, arrangementJournalKind(), &r);
        ASSERT_EQ(r, 0);
        ASSERT_TRUE(replayed);
        EXPECT_EQ(xmlText(*replayed), after);

        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlText(*s.arr), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlText(*s.arr), after);
        // The second undo shows that redo leaves the command able to undo again, with the old
        // values still intact.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlText(*s.arr), before);
    }
}

// x and y share locator 3000 on track 1, x first. Whatever takes y away and back must
// put it behind x again, or the file changes although the user undid everything.
TEST_F(TrackCommandTest, UndoPutsAPlacementBackBehindOneSharingItsLocator)
{
    // The three ways y can leave its place: along its own track, to another track, and off the
    // arrangement. No journal is written here, so the names serve only to label a failure.
    const NamedCase cases[] = {
        {"MoveClip", [](Sample &s) { return new MoveClipCommand(s.t1, s.y, 8000); }},
        {"MoveClip", [](Sample &s) { return new MoveClipCommand(s.t1, s.y, s.t2, 100); }},
        {"RemoveClip", [](Sample &s) { return new RemoveClipCommand(s.t1, s.y); }},
    };
    for (const NamedCase &c : cases) {
        SCOPED_TRACE(c.name);
        Sample s = sample();
        // Precondition of the test: if y were not directly behind x from the start, the same check
        // after the undo would say nothing about the order of equal locators.
        ASSERT_EQ(s.t1->indexOfClip(s.y), s.t1->indexOfClip(s.x) + 1);
        const int flagsBefore = s.t1->isDuckMaster(s.t1->indexOfClip(s.y));
        // Set on the track directly and not through a command, so the undo below has only the
        // case's own command to take back. It must come before the snapshot: the fade-out is one
        // of the settings the undo has to bring back with y.
        s.t1->setClipFadeout(s.t1->indexOfClip(s.y), 0.5f, 0.25f, 0.125f);
        const std::string before = xmlText(*s.arr);
        CommandManager mgr;
        ASSERT_EQ(mgr.executeCommand(c.make(s)), 0);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(s.t1->indexOfClip(s.y), s.t1->indexOfClip(s.x) + 1);
        EXPECT_EQ(s.t1->isDuckMaster(s.t1->indexOfClip(s.y)), flagsBefore);
        EXPECT_EQ(xmlText(*s.arr), before);
    }
}

// The arranger opens a group for the gesture and a nested group per mouse step, in which
// every selected clip is moved.
TEST_F(TrackCommandTest, DragOfTwoClipsJournalsOneMovePerClipAndUndoesWhole)
{
    Sample s = sample();
    const QString log = journal("arranger");
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(log, s.arr.get(), false), 0);
    const std::string before = xmlText(*s.arr);

    ASSERT_EQ(mgr.startGroup("Verschieben"), 0);
    // The positions count from the clips' common start at 3000, not from the previous step, so x
    // goes to 3100, 3200 and 3300.
    for (int step = 1; step <= 3; ++step) {
        // Opens a group inside the gesture's group. It is closed through end() rather than left to
        // the end of the scope, so that the result can be checked.
        CommandGroup grp(mgr, "Clips verschieben");
        ASSERT_EQ(grp.execute(new MoveClipCommand(s.t1, s.x, 3000 + 100 * step)), 0);
        // y changes track at the second step and moves on there.
        const ref_ptr<TrackDoc> from = step <= 2 ? s.t1 : s.t2;
        // Together with from this gives track 1 to track 1 in step 1, track 1 to track 2 in step
        // 2, and track 2 to track 2 in step 3. The source must name the track y is on at that
        // moment, as a move from a track without the clip fails with -971.
        const ref_ptr<TrackDoc> to = step == 1 ? s.t1 : s.t2;
        ASSERT_EQ(grp.execute(new MoveClipCommand(from, s.y, to, 3000 + 100 * step)), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    ASSERT_EQ(mgr.endGroup(), 0);
    const std::string after = xmlText(*s.arr);

    // Six moves were executed and two are left. The moves of x and y alternate, so a move must
    // find its predecessor past the other clip's move. The three inner groups leave no markers of
    // their own in the journal; only the outer pair appears.
    EXPECT_EQ(cmdtest::journalElements(log).mid(1),
              (QStringList{"StartGroup", "MoveClip", "MoveClip", "EndGroup"}));
    EXPECT_EQ(s.t1->ClipLocator(s.t1->indexOfClip(s.x)), 3300);
    EXPECT_EQ(s.t2->ClipLocator(s.t2->indexOfClip(s.y)), 3300);

    CommandManager replayer;
    int r = -1;
    const ref_ptr<DocumentObject> replayed = replayer.replayDocument(log, arrangementJournalKind(), &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(xmlText(*replayed), after);

    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*s.arr), before);
    // One undo took back the whole gesture, inner groups included, and left nothing behind to
    // undo.
    EXPECT_FALSE(mgr.canUndo());
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(xmlText(*s.arr), after);
}

// Which commands of one group merge: the same class on the same target does, anything
// else between or another target keeps them apart. The group's undo always restores the
// arrangement from before the group.
TEST_F(TrackCommandTest, RepeatedChangesMergeOnlyForTheSameClassAndTarget)
{
    // commandsLeft counts all edits that remain, not only the merged ones: in the case of one clip
    // on two tracks, the AddClip that first puts m on track 2 is one of the three. In the last
    // case two pairs become one command each. The track's pair counts although it ends where it
    // began, with ducking off.
    struct Case {
        const char *what;
        std::vector<Maker> steps;
        int commandsLeft;
    } cases[] = {
        {"three gain changes",
         {[](Sample &s) { return new SetTrackGainCommand(s.t0, 0.5f); },
          [](Sample &s) { return new SetTrackGainCommand(s.t0, 0.25f); },
          [](Sample &s) { return new SetTrackGainCommand(s.t0, 2.0f); }},
         1},
        {"a solo change between gain changes",
         {[](Sample &s) { return new SetTrackGainCommand(s.t0, 0.5f); },
          [](Sample &s) { return new SetTrackSoloCommand(s.t0, true); },
          [](Sample &s) { return new SetTrackGainCommand(s.t0, 0.25f); }},
         3},
        {"gain of two tracks",
         {[](Sample &s) { return new SetTrackGainCommand(s.t0, 0.5f); },
          [](Sample &s) { return new SetTrackGainCommand(s.t1, 0.25f); }},
         2},
        {"three fade-in changes",
         {[](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.1f, 0.0f, 0.0f); },
          [](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.2f, 0.1f, 0.0f); },
          [](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.3f, 0.1f, 0.2f); }},
         1},
        {"a fade-out change between fade-in changes",
         {[](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.1f, 0.0f, 0.0f); },
          [](Sample &s) { return new SetTrackClipFadeoutCommand(s.t1, s.x, 0.2f, 0.0f, 0.0f); },
          [](Sample &s) { return new SetTrackClipFadeinCommand(s.t1, s.x, 0.3f, 0.0f, 0.0f); }},
         3},
        {"duck-in of one clip on two tracks",
         {[](Sample &s) { return new AddClipCommand(s.t2, s.m, 0); },
          [](Sample &s) { return new SetTrackClipDuckinCommand(s.t1, s.m, 10, 20, 0.0f, 0.0f); },
          [](Sample &s) { return new SetTrackClipDuckinCommand(s.t2, s.m, 30, 40, 0.0f, 0.0f); }},
         3},
        {"a clip moved from track to track to track",
         {[](Sample &s) { return new MoveClipCommand(s.t0, s.b, s.t1, 6000); },
          [](Sample &s) { return new MoveClipCommand(s.t1, s.b, s.t2, 7000); },
          [](Sample &s) { return new MoveClipCommand(s.t2, s.b, s.t2, 7500); }},
         1},
        {"track ducking and arrangement ducking",
         {[](Sample &s) { return new SetDuckingTrackCommand(s.t1, true); },
          [](Sample &s) { return new SetDuckingTrackCommand(s.t1, false); },
          [](Sample &s) { return new DuckingCommand(s.arr, true, -3.0f, 0.5f); },
          [](Sample &s) { return new DuckingCommand(s.arr, false, -4.0f, 0.25f); }},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sample s = sample();
        CommandManager mgr;
        const std::string before = xmlText(*s.arr);
        {
            CommandGroup grp(mgr, "Ziehen");
            // The steps run in order on one sample, and each builds on the last: the clip taken
            // from track 0 to track 1 is next moved from track 1.
            for (const Maker &make : c.steps)
                ASSERT_EQ(grp.execute(make(s)), 0);
            ASSERT_EQ(grp.end(), 0);
        }
        // Read after the group has ended. Three gain changes on one track give 1 + 2 = 3, the
        // gains of two tracks 2 + 2 = 4.
        EXPECT_EQ(mgr.undoCount(), c.commandsLeft + 2); // with the group's two markers
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlText(*s.arr), before);
    }
}

// The same moves searched one pair at a time: the merge by target of long runs must keep
// and drop exactly the commands the pairwise search keeps and drops.
class PairwiseMove : public MoveClipCommand {
public:
    using MoveClipCommand::MoveClipCommand;
    // Without a target the manager cannot look the move up by target and has to compare it with
    // the earlier commands one by one. Everything else is inherited, so the two kinds of move
    // differ in nothing but the search.
    const void *mergeTarget() const override { return nullptr; }
};

// Many clips dragged over tracks in nested steps, runs of moves broken now and then by
// another kind of command: merging by target ends with as many commands, the same
// arrangement and the same undo as the pairwise search.
TEST_F(TrackCommandTest, MovesMergedByTargetEqualThePairwiseSearch)
{
    // One complete side of the comparison, with its own arrangement and its own manager, so
    // neither side's merging can touch the other's history.
    struct Run {
        Sample s = {};
        CommandManager mgr;
        std::string before;
    };
    Run byTarget, pairwise;
    byTarget.s = sample();
    pairwise.s = sample();
    // Both sides keep one outer group open over all 60 steps, so moves can merge across steps and
    // a single undo takes everything back.
    for (Run *r : {&byTarget, &pairwise}) {
        r->before = xmlText(*r->s.arr);
        ASSERT_EQ(r->mgr.startGroup("Verschieben"), 0);
    }
    // The fixed seed makes the run repeatable, so the step named in a failure can be reached
    // again.
    std::mt19937 rng(7);
    const int clipCount = 5;
    for (int step = 0; step < 60; ++step) {
        // One drag step: a few moves, sometimes a freeze between them.
        std::vector<std::tuple<int, int, int, int>> actions; // kind, clip, track, pos
        // Each step has one to six actions. They are drawn once, before the loop over the two
        // sides; drawing them inside it would give each side different edits.
        const int n = 1 + int(rng() % 6);
        for (int i = 0; i < n; ++i)
            actions.emplace_back(rng() % 9 == 0 ? 1 : 0, int(rng() % clipCount), int(rng() % 3),
                                 int(rng() % 20000));
        for (Run *r : {&byTarget, &pairwise}) {
            Sample &s = r->s;
            // The actions hold indices, not objects, because each side has clips and tracks of its
            // own. These arrays turn the same index into the matching object on either side.
            const ref_ptr<ClipDoc> clips[clipCount] = {s.a, s.b, s.m, s.x, s.y};
            const ref_ptr<TrackDoc> tracks[3] = {s.t0, s.t1, s.t2};
            CommandGroup grp(r->mgr, "Clips verschieben");
            for (const auto &[kind, c, t, pos] : actions) {
                const ref_ptr<ClipDoc> &clip = clips[c];
                // The source track is looked up right before the command is built, since an
                // earlier action, even in this same step, may have moved the clip.
                const int fromIndex = s.arr->findTrackOfClip(clip.get());
                ASSERT_GE(fromIndex, 0);
                const ref_ptr<TrackDoc> from = s.arr->Track(fromIndex);
                Command *cmd = nullptr;
                // A freeze has no use for a target position, so the drawn number picks the state
                // instead: 1234 freezes the clip, 1235 unfreezes it. Both sides run the same
                // freeze class.
                if (kind == 1)
                    cmd = new SetTrackFreezeClipCommand(from, clip, pos % 2 == 0);
                else if (r == &byTarget)
                    cmd = new MoveClipCommand(from, clip, tracks[t], pos);
                else
                    cmd = new PairwiseMove(from, clip, tracks[t], pos);
                ASSERT_EQ(grp.execute(cmd), 0);
            }
            ASSERT_EQ(grp.end(), 0);
        }
        // Comparing after every step names the first step at which the two searches part, instead
        // of only showing a difference at the end.
        ASSERT_EQ(byTarget.mgr.undoCount(), pairwise.mgr.undoCount()) << "step " << step;
    }
    for (Run *r : {&byTarget, &pairwise})
        ASSERT_EQ(r->mgr.endGroup(), 0);
    EXPECT_EQ(byTarget.mgr.undoCount(), pairwise.mgr.undoCount());
    // The two samples differ only in their object ids and, when a second passed between
    // building them, in their clips' creation times.
    const auto withoutIds = [](std::string text) {
        // Drops each uid and Creation element with its content and leaves the rest, so locators,
        // fades and flags are still compared. The undo check below needs no such filter, because
        // it compares each side with its own earlier text.
        return std::regex_replace(text, std::regex("<(uid|Creation)>[^<]*</(uid|Creation)>"), "");
    };
    EXPECT_EQ(withoutIds(xmlText(*byTarget.s.arr)), withoutIds(xmlText(*pairwise.s.arr)));
    for (Run *r : {&byTarget, &pairwise}) {
        ASSERT_EQ(r->mgr.undo(), 0);
        EXPECT_EQ(xmlText(*r->s.arr), r->before);
    }
}

// A placement taken to another track carries every setting along, and undoing only the
// move leaves a change made before it in place.
TEST_F(TrackCommandTest, MoveToAnotherTrackCarriesThePlacementSettings)
{
    Sample s = sample();
    CommandManager mgr;
    // Executed outside any group, so the freeze and the move are two separate undo steps.
    ASSERT_EQ(mgr.executeCommand(new SetTrackFreezeClipCommand(s.t0, s.b, true)), 0);
    const std::string frozen = xmlText(*s.arr);
    ASSERT_EQ(mgr.executeCommand(new MoveClipCommand(s.t0, s.b, s.t2, 100)), 0);

    EXPECT_EQ(s.t0->indexOfClip(s.b), -1);
    // Points at the placement on track 2. It is not to be used after the undo below, which takes
    // that placement away again.
    const TrackClipData *p = s.t2->clipData(s.t2->indexOfClip(s.b));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Locator(), 100);
    EXPECT_TRUE(p->Muted());
    EXPECT_TRUE(p->Frozen());
    // These are the values b has on track 0 in the sample. The floats are compared exactly, as the
    // move has to carry them over unaltered.
    EXPECT_EQ(p->fadeinLen(), 0.25f);
    EXPECT_EQ(p->fadeinStretchVer(), -0.5f);
    EXPECT_EQ(p->duckinStart(), -100);
    EXPECT_EQ(p->duckinLength(), 400);
    EXPECT_EQ(p->duckDepth(), 0.3f);

    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*s.arr), frozen);
    EXPECT_TRUE(s.t0->isClipFrozen(s.t0->indexOfClip(s.b)));
}

// Failures leave the arrangement exactly as it was and leave no command behind.
TEST_F(TrackCommandTest, FailingCommandsChangeNothing)
{
    // The sample has three tracks, so 3 is still a valid index for adding but already too high for
    // removing; hence 4 in one row and 3 in the other. A position of 0x7FFFFFFF - 10 leaves room
    // for just 10 samples before the largest 32-bit value, so the start would fit but the clip's
    // end would not.
    struct Case {
        const char *what;
        Maker make;
        int code;
    } cases[] = {
        {"gain of no track", [](Sample &) { return new SetTrackGainCommand(nullptr, 0.5f); }, -971},
        {"fade of a clip not on the track",
         [](Sample &s) { return new SetTrackClipFadeinCommand(s.t2, s.a, 0.5f, 0.0f, 0.0f); }, -971},
        {"duck master of no clip",
         [](Sample &s) { return new SetDuckingTrackClipCommand(s.t1, nullptr, true); }, -971},
        {"track added beyond the end", [](Sample &s) { return new AddTrackCommand(s.arr, 4); }, -971},
        {"track added to no arrangement", [](Sample &) { return new AddTrackCommand(nullptr, 0); }, -971},
        {"track removed beyond the end", [](Sample &s) { return new RemoveTrackCommand(s.arr, 3); }, -969},
        {"clip added before zero", [this](Sample &s) { return new AddClipCommand(s.t2, clip("c", monoPath), -1); },
         -988},
        {"clip added past the longest position",
         [this](Sample &s) { return new AddClipCommand(s.t2, clip("c", monoPath), 0x7FFFFFFF - 10); }, -988},
        {"no clip added", [](Sample &s) { return new AddClipCommand(s.t2, nullptr, 0); }, -971},
        {"clip removed from a track it is not on", [](Sample &s) { return new RemoveClipCommand(s.t2, s.a); }, -971},
        {"clip moved from a track it is not on", [](Sample &s) { return new MoveClipCommand(s.t0, s.m, 10); }, -971},
        {"clip moved within its track before zero", [](Sample &s) { return new MoveClipCommand(s.t0, s.a, -5); },
         -988},
        {"clip moved to another track past the end",
         [](Sample &s) { return new MoveClipCommand(s.t0, s.a, s.t2, 0x7FFFFFFF - 10); }, -988},
        {"clip moved to no track", [](Sample &s) { return new MoveClipCommand(s.t0, s.a, nullptr, 10); }, -971},
        {"ducking of no track", [](Sample &) { return new SetDuckingTrackCommand(nullptr, true); }, -971},
        {"ducking of no arrangement", [](Sample &) { return new DuckingCommand(nullptr, true, 0.0f, 0.0f); }, -971},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sample s = sample();
        CommandManager mgr;
        const std::string before = xmlText(*s.arr);
        // Some cases pass a null track, clip or arrangement. The constructors must put up with
        // that, as the refusal is expected here, as a return code.
        EXPECT_EQ(mgr.executeCommand(c.make(s)), c.code);
        EXPECT_EQ(xmlText(*s.arr), before);
        // The manager is new for each case, so anything to undo could only be the failed command.
        EXPECT_FALSE(mgr.canUndo());
    }
}

// Undo finds its target gone: the placement commands answer -971, the additions -967 or
// -969, and nothing else changes.
TEST_F(TrackCommandTest, UndoWhoseTargetIsGoneFails)
{
    // The commands live on the stack and are run without a manager, so each undo can be called on
    // its own after its target has been taken away.
    Sample s = sample();
    SetTrackClipDuckDepthCommand depth(s.t0, s.b, 0.9f);
    ASSERT_EQ(depth.execute(), 0);
    AddClipCommand add(s.t2, s.x, 50);
    ASSERT_EQ(add.execute(), 0);
    AddTrackCommand track(s.arr, 0);
    ASSERT_EQ(track.execute(), 0);
    MoveClipCommand move(s.t1, s.m, s.t2, 900);
    ASSERT_EQ(move.execute(), 0);

    // The underscore methods change the documents behind the commands' backs. Clip x is taken only
    // off track 2, where add had put it, and stays on track 1. Index 0 is the track just added,
    // since it was inserted there.
    ASSERT_TRUE(s.t0->_removeClip(s.t0->indexOfClip(s.b)));
    ASSERT_TRUE(s.t2->_removeClip(s.t2->indexOfClip(s.x)));
    ASSERT_TRUE(s.t2->_removeClip(s.t2->indexOfClip(s.m)));
    ASSERT_TRUE(s.arr->_removeTrack(0));
    // Taken after the removals, so the final comparison shows that the four failed undos changed
    // nothing, for instance that add did not take x off track 1 instead.
    const std::string before = xmlText(*s.arr);

    EXPECT_EQ(depth.undo(), -971);
    EXPECT_EQ(add.undo(), -967);
    EXPECT_EQ(track.undo(), -969);
    EXPECT_EQ(move.undo(), -971);
    EXPECT_EQ(xmlText(*s.arr), before);
}

// Journals as older writers left them, or damaged: a move without a target track, a
// track added and then named by its uid, and an element naming a track that is gone.
TEST_F(TrackCommandTest, HandWrittenJournalsReplay)
{
    // One sample serves all cases, because it is only saved and never edited: each replay builds
    // its own arrangement from the file. The elements below can name its objects because the saved
    // copy keeps their uids.
    Sample s = sample();
    const QString t0 = s.t0->uid().toString(), a = s.a->uid().toString(), arr = s.arr->uid().toString();
    // Fixed uids for a track that is not in the sample and for its two marker lists, so the check
    // can tell them from freshly made ones.
    const QString newTrack = Uid(7, 7, 7, 1).toString(), vm = Uid(7, 7, 7, 2).toString(),
                  tm = Uid(7, 7, 7, 3).toString();
    struct Case {
        const char *what;
        QString elements;
        int code;
        std::function<void(ArrangerDoc &)> check;
    } cases[] = {
        {"move without a target track",
         "<MoveClip><track>" + t0 + "</track><clip>" + a + "</clip><pos>4000</pos></MoveClip>", 0,
         [](ArrangerDoc &d) {
             // Without a target the clip stays on its own track, which still has its two clips,
             // the first now at 4000.
             EXPECT_EQ(d.Track(0)->ClipCount(), 2);
             EXPECT_EQ(d.Track(0)->ClipLocator(0), 4000);
         }},
        {"a new track named by later edits",
         "<AddTrack><arranger>" + arr + "</arranger><idx>3</idx><uid>" + newTrack + "</uid><vmlist>" + vm +
             "</vmlist><tmlist>" + tm + "</tmlist><track><name>Neu</name></track></AddTrack>" +
             "<SetTrackGain><doc>" + newTrack + "</doc><gain>0.125</gain></SetTrackGain>" +
             "<MoveClip><track>" + t0 + "</track><clip>" + a + "</clip><pos>0</pos><toTrack>" + newTrack +
             "</toTrack></MoveClip>",
         0,
         [&](ArrangerDoc &d) {
             // An ASSERT in this lambda leaves only the lambda, so the loop still goes on to the
             // next case.
             ASSERT_EQ(d.TrackCount(), 4);
             const ref_ptr<TrackDoc> t = d.Track(3);
             // The new track must take the uid from the journal, because the gain change and the
             // move that follow find it by nothing else.
             EXPECT_EQ(t->uid(), Uid(7, 7, 7, 1));
             EXPECT_EQ(t->VolumeMarkers()->uid(), Uid(7, 7, 7, 2));
             EXPECT_EQ(t->TextMarkers()->uid(), Uid(7, 7, 7, 3));
             EXPECT_EQ(t->Name(), QString("Neu"));
             EXPECT_EQ(t->Gain(), 0.125f);
             ASSERT_EQ(t->ClipCount(), 1);
             EXPECT_EQ(t->Clip(0)->Title(), QString("a"));
         }},
        {"track ducking of a track that is gone",
         "<SetDuckingTrack><track>" + Uid(9, 9, 9, 9).toString() + "</track><state>1</state></SetDuckingTrack>",
         -954, nullptr},
        {"arrangement ducking", "<Ducking><arranger>" + arr +
                                    "</arranger><duckingOn>1</duckingOn><duckingLevel>-3</duckingLevel>"
                                    "<duckingLength>0.5</duckingLength></Ducking>",
         0,
         [](ArrangerDoc &d) {
             EXPECT_TRUE(d.DuckingOn());
             EXPECT_EQ(d.DuckingLevel(), -3.0f);
             EXPECT_EQ(d.DuckingLength(), 0.5f);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = dir.file(QStringLiteral("hand%1.xml.log").arg(n++));
        // Saving the arrangement gives the file the same start a logged journal has; the
        // hand-written elements are then appended behind it.
        ASSERT_EQ(s.arr->save(log), 0);
        QByteArray text = rmtest::readAll(log);
        text += c.elements.toUtf8();
        ASSERT_TRUE(rmtest::writeAll(log, text));

        CommandManager replayer;
        // Starts at 1, which no case expects, so both the expected 0 and the expected -954 must
        // really come from the replay.
        int r = 1;
        ReplayContext ctx;
        const ref_ptr<DocumentObject> doc = replayer.replayDocument(log, arrangementJournalKind(), &r, &ctx);
        EXPECT_EQ(r, c.code);
        // The failing case has no check, and what its replay returns is left unexamined.
        if (c.check) {
            ASSERT_TRUE(doc);
            c.check(*ref_ptr_cast<ArrangerDoc>(doc));
        }
    }
}

} // namespace
