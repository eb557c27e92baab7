// The set commands of clips, regions, fades, markers and envelopes inside command groups
// (a drag leaves one command per target, restoring the value from before the drag), the
// fade stretches' skip-over rule, the refusals of every command (nothing changes, nothing
// enters the history), and moves in the clip pool.

#include "../DocCommandFixture.h"

#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/markers/MoveMarkersCommand.h"
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/clip/SetClipColorCommand.h"
#include "doc/commands/clip/SetClipCreationTimeCommand.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinPositionCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeinTypeCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutPositionCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutTypeCommand.h"
#include "doc/commands/markers/SetMarkerCommandCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionLengthCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"

#include <QDateTime>

#include <functional>

namespace {

using namespace doccmdtest;

// Two clips, so that every kind has a second target: the same property of the other clip,
// or of another region, marker or node of the same clip.
struct Pair {
    // The clip whose property is dragged through steps 1 to 3.
    ref_ptr<ClipDoc> x;
    // The second target of the kinds that set a property of the clip itself; the kinds that work
    // on an index may use another index of x instead.
    ref_ptr<ClipDoc> y;
};

struct MergeCase {
    const char *name;
    // The command that sets step n (1, 2, 3) of a drag on the first target.
    std::function<Command *(const Pair &, int step)> onTarget;
    // The same kind on another target.
    std::function<Command *(const Pair &)> onOther;
};

// Neighbouring steps set different values, so a merge that kept the wrong one shows in the clip's
// XML: the gain runs 0.1, 0.2, 0.3 and the length of region 0 runs 390, 380, 370. Where a case has
// just two values it alternates, as the take flag does with true, false, true. A new set command
// that should merge needs a row here.
const MergeCase kMergeCases[] = {
    {"SetClipGain", [](const Pair &p, int n) { return new SetClipGainCommand(p.x, 0.1f * n); },
     [](const Pair &p) { return new SetClipGainCommand(p.y, 0.7f); }},
    {"SetClipPan", [](const Pair &p, int n) { return new SetClipPanCommand(p.x, 0.2f * n); },
     [](const Pair &p) { return new SetClipPanCommand(p.y, -0.5f); }},
    {"SetClipTitle", [](const Pair &p, int n) { return new SetClipTitleCommand(p.x, QString(n, QLatin1Char('W'))); },
     [](const Pair &p) { return new SetClipTitleCommand(p.y, QStringLiteral("anders")); }},
    {"SetClipColor", [](const Pair &p, int n) { return new SetClipColorCommand(p.x, ArgbColor(10 * n, 0, 0)); },
     [](const Pair &p) { return new SetClipColorCommand(p.y, ArgbColor(255, 255, 0)); }},
    {"SetClipIsTake", [](const Pair &p, int n) { return new SetClipIsTakeCommand(p.x, n % 2 == 1); },
     [](const Pair &p) { return new SetClipIsTakeCommand(p.y, true); }},
    {"SetClipCreationTime",
     [](const Pair &p, int n) {
         // The step serves as the day of the month, giving noon on 1, 2 and 3 January, so n has to
         // stay a valid day.
         return new SetClipCreationTimeCommand(p.x, QDateTime(QDate(2024, 1, n), QTime(12, 0)));
     },
     [](const Pair &p) { return new SetClipCreationTimeCommand(p.y, QDateTime(QDate(2020, 2, 2), QTime(2, 2))); }},
    {"SetRegionLength", [](const Pair &p, int n) { return new SetRegionLengthCommand(p.x, 0, 400 - 10 * n); },
     [](const Pair &p) { return new SetRegionLengthCommand(p.x, 2, 450); }},
    {"SetRegionXFade",
     [](const Pair &p, int n) { return new SetRegionXFadeCommand(p.x, 0, 5 * n, 6 * n, 0.1 * n, 0.0, 0.0); },
     [](const Pair &p) { return new SetRegionXFadeCommand(p.x, 1, 1, 1, 0.0, 0.0, 0.0); }},
    {"SetFadeinPosition", [](const Pair &p, int n) { return new SetFadeinPositionCommand(p.x, n); },
     [](const Pair &p) { return new SetFadeinPositionCommand(p.y, 7); }},
    {"SetFadeinLength", [](const Pair &p, int n) { return new SetFadeinLengthCommand(p.x, 60 + n); },
     [](const Pair &p) { return new SetFadeinLengthCommand(p.y, 70); }},
    {"SetFadeinType", [](const Pair &p, int n) { return new SetFadeinTypeCommand(p.x, 2 + n); },
     [](const Pair &p) { return new SetFadeinTypeCommand(p.y, 6); }},
    {"SetFadeoutPosition", [](const Pair &p, int n) { return new SetFadeoutPositionCommand(p.x, n); },
     [](const Pair &p) { return new SetFadeoutPositionCommand(p.y, 7); }},
    {"SetFadeoutLength", [](const Pair &p, int n) { return new SetFadeoutLengthCommand(p.x, 60 + n); },
     [](const Pair &p) { return new SetFadeoutLengthCommand(p.y, 70); }},
    {"SetFadeoutType", [](const Pair &p, int n) { return new SetFadeoutTypeCommand(p.x, n); },
     [](const Pair &p) { return new SetFadeoutTypeCommand(p.y, 6); }},
    {"SetVolumeMarkerGain",
     [](const Pair &p, int n) { return new SetVolumeMarkerGainCommand(p.x->VolumeMarkers(), 0, 0.2f * n); },
     [](const Pair &p) { return new SetVolumeMarkerGainCommand(p.x->VolumeMarkers(), 1, 0.9f); }},
    {"SetVolumeMarkerType",
     [](const Pair &p, int n) { return new SetVolumeMarkerTypeCommand(p.x->PanMarkers(), 1, n % 2 ? 0 : 6); },
     [](const Pair &p) { return new SetVolumeMarkerTypeCommand(p.y->PanMarkers(), 1, 0); }},
    {"SetVolumeMarkerLocator",
     [](const Pair &p, int n) { return new SetVolumeMarkerLocatorCommand(p.x->VolumeMarkers(), 1, 600 + n); },
     [](const Pair &p) { return new SetVolumeMarkerLocatorCommand(p.x->VolumeMarkers(), 0, 151); }},
    {"SetMarkerText",
     [](const Pair &p, int n) { return new SetMarkerTextCommand(p.x->TextMarkers(), 0, QString(n, QLatin1Char('t'))); },
     [](const Pair &p) { return new SetMarkerTextCommand(p.x->TextMarkers(), 1, QStringLiteral("x")); }},
    {"SetMarkerCommand",
     [](const Pair &p, int n) {
         // The step is the length of the text: "c", "cc", "ccc".
         return new SetMarkerCommandCommand(p.x->TextMarkers(), 2, QString(n, QLatin1Char('c')));
     },
     [](const Pair &p) { return new SetMarkerCommandCommand(p.y->TextMarkers(), 2, QStringLiteral("x")); }},
};

// Also carries the refusal test further down, which uses only the base fixture's helpers.
class Merging : public DocCommandFixture {
protected:
    // Each call builds two new clips, so that no case sees what an earlier one changed.
    Pair pair() { return {richClip(), richClip()}; }
};

// Compares the clip's whole XML, not just the property that was set, so a merged command that
// disturbs anything else on undo or redo is noticed too.
TEST_F(Merging, RepeatedSetsOfOneTargetBecomeOneCommandThatUndoesToTheStart)
{
    for (const MergeCase &c : kMergeCases) {
        SCOPED_TRACE(c.name);
        // Given two clips and the state before a drag
        const Pair p = pair();
        const QByteArray x0 = xmlOf(*p.x);
        CommandManager mgr;
        // When three steps of the drag run inside one group
        ASSERT_EQ(mgr.startGroup(QStringLiteral("Ziehen")), 0);
        // For the gain these are 0.1, 0.2 and 0.3. The merged command has to keep the value from
        // before step 1 for undo and the value of step 3 for redo.
        for (int n = 1; n <= 3; ++n)
            ASSERT_EQ(mgr.executeCommand(c.onTarget(p, n)), 0) << n;
        ASSERT_EQ(mgr.endGroup(), 0);
        // Taken once the group is closed, so it is the state that the surviving command has to
        // reproduce on redo.
        const QByteArray x3 = xmlOf(*p.x);
        // Then one command is left, and undoing it restores the state from before the drag
        EXPECT_EQ(editsOf(mgr).size(), 1u);
        // A single undo is enough because the group is one step of the history. Had the merged
        // command remembered the value before step 3, the gain would come back as 0.2 instead of
        // the original.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*p.x), x0);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlOf(*p.x), x3);
    }
}

// The counterpart of the test above: target, other target, target again. Merging the third command
// into the first would carry it past the one in between, and for these kinds that must not happen.
TEST_F(Merging, AnotherTargetInBetweenKeepsTheStepsApart)
{
    for (const MergeCase &c : kMergeCases) {
        SCOPED_TRACE(c.name);
        const Pair p = pair();
        // Both clips are recorded, since the other target lies in x for some kinds and in y for
        // others.
        const QByteArray x0 = xmlOf(*p.x), y0 = xmlOf(*p.y);
        CommandManager mgr;
        ASSERT_EQ(mgr.startGroup(QStringLiteral("Ziehen")), 0);
        ASSERT_EQ(mgr.executeCommand(c.onTarget(p, 1)), 0);
        // For the region length this gives the order region 0, region 2, region 0.
        ASSERT_EQ(mgr.executeCommand(c.onOther(p)), 0);
        ASSERT_EQ(mgr.executeCommand(c.onTarget(p, 2)), 0);
        ASSERT_EQ(mgr.endGroup(), 0);
        // Two would mean that the outer steps were joined over the middle one, or that the target
        // was ignored in the comparison.
        EXPECT_EQ(editsOf(mgr).size(), 3u);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*p.x), x0);
        EXPECT_EQ(xmlOf(*p.y), y0);
    }
}

TEST_F(Merging, OnlyTheSameKindMerges)
{
    // A title change after a gain change of the same clip merges with neither.
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    ASSERT_EQ(mgr.startGroup(QStringLiteral("Eigenschaften")), 0);
    ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(clip, 0.5f)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetClipTitleCommand(clip, QStringLiteral("T"))), 0);
    // Same kind and same clip as the first command, but the title change stands between them, so
    // this stays a third command.
    ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(clip, 0.25f)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(editsOf(mgr).size(), 3u);
}

TEST_F(Merging, AGainSliderOutsideAGroupIsOneStepPerMove)
{
    // Without a group every move is its own undo step: the history lists each.
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(clip, 0.5f)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(clip, 0.25f)), 0);
    EXPECT_EQ(editsOf(mgr).size(), 2u);
    // Without a group to name it, the step carries the command's own text.
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Set Clip Gain"));
    // Takes back only the second move, from 0.25 to 0.5. Merged moves would have gone back to the
    // gain from before both.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FLOAT_EQ(clip->Gain(), 0.5f);
}

// ---- the fade stretches' skip-over rule -------------------------------------------------

TEST_F(Merging, FadeStretchDragsCollapseToOneCommandPerClipAndStretch)
{
    // One set command of a drag, in short form, so that a whole sequence fits on a line of the
    // table.
    struct Step {
        int clip;  // 0 or 1
        char what; // 'h' horizontal, 'v' vertical, 'l' fade-in length, 'o' fade-out horizontal
    };
    // The horizontal and vertical fade-in stretches may merge past each other and past those of
    // another clip. In "hor of two clips" the third step skips clip 1 and joins the first, the
    // fourth skips clip 0 and joins the second, which leaves 2. A command of another kind ends the
    // search: with the length change in between, the last stretch cannot reach the first and all 3
    // remain.
    struct {
        const char *name;
        std::vector<Step> steps;
        // The number of commands expected once the group is closed.
        size_t left;
    } cases[] = {
        {"hor and ver of one clip", {{0, 'h'}, {0, 'v'}, {0, 'h'}, {0, 'v'}}, 2},
        {"hor of two clips", {{0, 'h'}, {1, 'h'}, {0, 'h'}, {1, 'h'}}, 2},
        {"both of two clips", {{0, 'h'}, {0, 'v'}, {1, 'h'}, {1, 'v'}, {0, 'h'}, {0, 'v'}, {1, 'h'}, {1, 'v'}}, 4},
        {"a length change stops the search", {{0, 'h'}, {0, 'l'}, {0, 'h'}}, 3},
        {"a fade-out stretch stops it", {{0, 'h'}, {0, 'o'}, {0, 'h'}}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<ClipDoc> clips[2] = {richClip(), richClip()};
        // Recorded for both clips in every case, so a step that landed on the wrong clip shows up
        // even where only clip 0 is meant to change.
        const QByteArray before[2] = {xmlOf(*clips[0]), xmlOf(*clips[1])};
        CommandManager mgr;
        ASSERT_EQ(mgr.startGroup(QStringLiteral("Blendenkurve")), 0);
        float v = 0.0f;
        for (const Step &s : c.steps) {
            // Every step gets a value of its own, 0.05 for the first and 0.4 for the eighth, so no
            // stretch merely repeats the one before it.
            v += 0.05f;
            // The casts give the branches one common type, which the conditional operator cannot
            // find between pointers to different command classes. Any letter other than h, v or o
            // ends in the fade-in length, so a new letter needs its own branch.
            Command *cmd = s.what == 'h'   ? static_cast<Command *>(new SetFadeinStretchHorCommand(clips[s.clip], v))
                           : s.what == 'v' ? static_cast<Command *>(new SetFadeinStretchVerCommand(clips[s.clip], -v))
                           : s.what == 'o' ? static_cast<Command *>(new SetFadeoutStretchHorCommand(clips[s.clip], v))
                                           : static_cast<Command *>(new SetFadeinLengthCommand(clips[s.clip], 40));
            ASSERT_EQ(mgr.executeCommand(cmd), 0);
        }
        ASSERT_EQ(mgr.endGroup(), 0);
        EXPECT_EQ(editsOf(mgr).size(), c.left);
        // Merging over other commands must not upset the way back: each surviving command has to
        // restore the value from before its first step, whatever ran in between.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*clips[0]), before[0]);
        EXPECT_EQ(xmlOf(*clips[1]), before[1]);
    }
}

// ---- refusals ---------------------------------------------------------------------------

struct Refusal {
    // Shown in the trace when a row fails.
    const char *name;
    // Builds the command on the clip it is handed, so one table serves a new clip for each row.
    // The rows without a target ignore the clip.
    std::function<Command *(const ref_ptr<ClipDoc> &)> make;
    // The exact result code. Like mistakes may have different codes: adding a marker on an
    // occupied locator gives OUT_OF_RANGE, while moving a marker onto another gives
    // INVALID_ARGUMENT.
    int expected;
};

// The numbers are tied to the clip that richClip() builds, so a change there can turn a refusal
// into a valid command. Many sit right at a limit: index 3 is the first beyond three regions, and
// a crossfade of 401 frames is one more than region 0 has. Node 0 is sent both onto its neighbour
// at 600 and past it to 700, because a check for equal locators alone would let the second
// through.
const Refusal kRefusals[] = {
    // no target
    {"gain of no clip", [](const ref_ptr<ClipDoc> &) { return new SetClipGainCommand(nullptr, 0.5f); },
     rc::INVALID_ARGUMENT},
    {"fade of no clip", [](const ref_ptr<ClipDoc> &) { return new SetFadeinLengthCommand(nullptr, 5); },
     rc::INVALID_ARGUMENT},
    {"marker of no list",
     [](const ref_ptr<ClipDoc> &) { return new AddMarkerCommand(nullptr, 5, QStringLiteral("x")); },
     rc::INVALID_ARGUMENT},
    // indexes the list does not have
    {"region 3 of 3", [](const ref_ptr<ClipDoc> &c) { return new SetRegionLengthCommand(c, 3, 10); },
     rc::INVALID_ARGUMENT},
    {"region -1", [](const ref_ptr<ClipDoc> &c) { return new RemoveRegionCommand(c, -1); }, rc::INVALID_ARGUMENT},
    {"crossfade of region 3", [](const ref_ptr<ClipDoc> &c) { return new SetRegionXFadeCommand(c, 3, 1, 1, 0, 0, 0); },
     rc::INVALID_ARGUMENT},
    {"file of region 5",
     [](const ref_ptr<ClipDoc> &c) { return new SetRegionFilenameCommand(c, 5, QStringLiteral("/x.wav"), 0, 1); },
     rc::INVALID_ARGUMENT},
    {"marker 3 of 3", [](const ref_ptr<ClipDoc> &c) { return new RemoveMarkerCommand(c->TextMarkers(), 3); },
     rc::INVALID_ARGUMENT},
    {"node -1", [](const ref_ptr<ClipDoc> &c) { return new RemoveVolumeMarkerCommand(c->VolumeMarkers(), -1); },
     rc::INVALID_ARGUMENT},
    {"gain of node 2",
     [](const ref_ptr<ClipDoc> &c) { return new SetVolumeMarkerGainCommand(c->VolumeMarkers(), 2, 1); },
     rc::INVALID_ARGUMENT},
    {"locator of marker 7",
     [](const ref_ptr<ClipDoc> &c) { return new SetMarkerLocatorCommand(c->TextMarkers(), 7, 1); },
     rc::INVALID_ARGUMENT},
    // values outside what the setters take
    {"crossfade equal power 2",
     [](const ref_ptr<ClipDoc> &c) { return new SetRegionXFadeCommand(c, 0, 10, 10, 2.0, 0, 0); },
     rc::INVALID_ARGUMENT},
    {"crossfade off-centre 1",
     [](const ref_ptr<ClipDoc> &c) { return new SetRegionXFadeCommand(c, 0, 10, 10, 0, 0, 1.0); },
     rc::INVALID_ARGUMENT},
    {"crossfade wider than the region",
     [](const ref_ptr<ClipDoc> &c) { return new SetRegionXFadeCommand(c, 0, 401, 10, 0, 0, 0); },
     rc::FADE_DOES_NOT_FIT},
    {"region longer than its file", [](const ref_ptr<ClipDoc> &c) { return new SetRegionLengthCommand(c, 0, 1001); },
     rc::OUT_OF_RANGE},
    {"fade-in longer than the clip", [](const ref_ptr<ClipDoc> &c) { return new SetFadeinLengthCommand(c, 1700); },
     rc::FADE_DOES_NOT_FIT},
    {"fade-out position past the end", [](const ref_ptr<ClipDoc> &c) { return new SetFadeoutPositionCommand(c, 1650); },
     rc::FADE_DOES_NOT_FIT},
    {"region at index 9", [](const ref_ptr<ClipDoc> &c) { return new AddRegionCommand(c, 9, QString(), 0, 1); },
     rc::INVALID_ARGUMENT},
    {"marker on an occupied locator",
     [](const ref_ptr<ClipDoc> &c) { return new AddMarkerCommand(c->TextMarkers(), 300, QStringLiteral("x")); },
     rc::OUT_OF_RANGE},
    {"marker past the clip's end",
     [](const ref_ptr<ClipDoc> &c) { return new AddMarkerCommand(c->TextMarkers(), 1701, QStringLiteral("x")); },
     rc::INVALID_ARGUMENT},
    {"node on an occupied locator",
     [](const ref_ptr<ClipDoc> &c) { return new AddVolumeMarkerCommand(c->VolumeMarkers(), 600, 1, 0); },
     rc::OUT_OF_RANGE},
    {"pan node with a power curve",
     [](const ref_ptr<ClipDoc> &c) { return new AddVolumeMarkerCommand(c->PanMarkers(), 50, 1, 2); },
     rc::INVALID_ARGUMENT},
    {"pan value 2.5",
     [](const ref_ptr<ClipDoc> &c) { return new SetVolumeMarkerGainCommand(c->PanMarkers(), 0, 2.5f); },
     rc::INVALID_ARGUMENT},
    {"pan curve 3", [](const ref_ptr<ClipDoc> &c) { return new SetVolumeMarkerTypeCommand(c->PanMarkers(), 0, 3); },
     rc::INVALID_ARGUMENT},
    {"node onto its neighbour",
     [](const ref_ptr<ClipDoc> &c) { return new SetVolumeMarkerLocatorCommand(c->VolumeMarkers(), 0, 600); },
     rc::OUT_OF_RANGE},
    {"node past its neighbour",
     [](const ref_ptr<ClipDoc> &c) { return new SetVolumeMarkerLocatorCommand(c->VolumeMarkers(), 0, 700); },
     rc::OUT_OF_RANGE},
    {"marker onto another marker",
     [](const ref_ptr<ClipDoc> &c) { return new SetMarkerLocatorCommand(c->TextMarkers(), 0, 800); },
     rc::INVALID_ARGUMENT},
    {"marker out of the clip",
     [](const ref_ptr<ClipDoc> &c) { return new SetMarkerLocatorCommand(c->TextMarkers(), 0, -5); },
     rc::INVALID_ARGUMENT},
    {"markers shifted over others",
     [](const ref_ptr<ClipDoc> &c) { return new MoveMarkersCommand(c->TextMarkers(), 300, -250); }, rc::RANGE_BLOCKED},
    {"markers shifted past the end",
     [](const ref_ptr<ClipDoc> &c) { return new MoveMarkersCommand(c->TextMarkers(), 300, 950); },
     rc::MARKERS_PAST_END},
    {"nodes shifted from outside the clip",
     [](const ref_ptr<ClipDoc> &c) { return new MoveVolumeMarkersCommand(c->VolumeMarkers(), 1800, -200); },
     rc::INVALID_ARGUMENT},
    {"region of a missing file",
     [](const ref_ptr<ClipDoc> &c) { return new AddRegionCommand(c, 3, QStringLiteral("/nicht/da.wav"), 0, -1); },
     rc::FILE_OPEN},
};

TEST_F(Merging, RefusedCommandsChangeNothingAndLeaveNoHistory)
{
    for (const Refusal &r : kRefusals) {
        SCOPED_TRACE(r.name);
        // A new clip and a new manager for each row keep one row's failure from spoiling the next.
        ref_ptr<ClipDoc> clip = richClip();
        const QByteArray before = xmlOf(*clip);
        CommandManager mgr;
        EXPECT_EQ(mgr.executeCommand(r.make(clip)), r.expected);
        // Catches a command that changes part of the clip before it finds the bad argument and
        // returns.
        EXPECT_EQ(xmlOf(*clip), before);
        // The manager is new, so a count other than 0 means that the refused command was recorded.
        EXPECT_EQ(mgr.undoCount(), 0);
    }
}

// ---- the clip pool ----------------------------------------------------------------------

class Pool : public DocCommandFixture {
protected:
    // The titles' numbers in pool order ("02134").
    static QString order(const ClipBoardDoc &p)
    {
        QString s;
        // Only the last character of a title counts, so the titles in a test have to end in
        // different digits.
        for (int i = 0; i < p.ClipCount(); ++i)
            s += p.clipAt(i)->Title().right(1);
        return s;
    }
    // Moves the clip at index from so that it stands before the clip that had index to; the
    // command is built from its journal form.
    std::unique_ptr<Command> move(const ref_ptr<ClipBoardDoc> &p, int from, int to)
    {
        // Each arg() call fills the lowest placeholder still open, so the calls must stay in the
        // order uid, to, from, the reverse of this function's parameters. The pool is passed along
        // as the object that the uid in the text refers to.
        return fromJournal(QStringLiteral("<MoveClipboardClip><cbdoc>%1</cbdoc><nidx>%2</nidx><oidx>%3</oidx>"
                                          "</MoveClipboardClip>")
                               .arg(uidOf(*p))
                               .arg(to)
                               .arg(from),
                           {ref_ptr<DocumentObject>(p)});
    }
};

TEST_F(Pool, MovesAndTheirUndoInBothDirections)
{
    // The target index counts positions before the clip is taken out. From 1 to 4, clip 1 lands in
    // front of clip 4, giving 02314, and 5 means the end. That is why 2 to 2 and 2 to 3 both leave
    // the order alone.
    struct {
        int from, to;
        const char *after;
    } cases[] = {
        {1, 4, "02314"}, {4, 1, "04123"}, {0, 5, "12340"}, {2, 2, "01234"}, {2, 3, "01234"}, {3, 0, "30124"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ref_ptr<ClipBoardDoc> p = pool(5);
        CommandManager mgr;
        // release() gives up the smart pointer's hold, so the command is not deleted a second time
        // here.
        ASSERT_EQ(mgr.executeCommand(move(p, c.from, c.to).release()), 0);
        EXPECT_EQ(order(*p), QString::fromLatin1(c.after));
        ASSERT_EQ(mgr.undo(), 0);
        // Moves towards the end and towards the start shift the clips between in opposite
        // directions, and the undo has to reverse both kinds.
        EXPECT_EQ(order(*p), QStringLiteral("01234"));
    }
    ref_ptr<ClipBoardDoc> p = pool(5);
    CommandManager mgr;
    // With five clips the source must be one of 0 to 4, while the target may also be 5, the end.
    // So 5 is refused as a source here, and 6 as a target on the next line.
    EXPECT_EQ(mgr.executeCommand(move(p, 5, 0).release()), rc::INVALID_ARGUMENT);
    EXPECT_EQ(mgr.executeCommand(move(p, 0, 6).release()), rc::INVALID_ARGUMENT);
    EXPECT_EQ(order(*p), QStringLiteral("01234"));
}

TEST_F(Pool, AdditionsAndRemovalsWithTheirRefusals)
{
    ref_ptr<ClipBoardDoc> p = pool(3);
    ref_ptr<ClipDoc> extra(new ClipDoc);
    // The last digit is the one order() shows, so this clip appears as 9 among 0, 1 and 2.
    extra->setTitle(QStringLiteral("Clip 9"));
    CommandManager mgr;
    // an index beyond the end, no clip, a clip that is not pooled
    EXPECT_EQ(mgr.executeCommand(new AddClipboardClipCommand(p, extra, 4)), rc::INVALID_ARGUMENT);
    EXPECT_EQ(mgr.executeCommand(new AddClipboardClipCommand(p, nullptr, 0)), rc::INVALID_ARGUMENT);
    // This refusal depends on its place: the same clip is added to the pool a few lines further
    // down.
    EXPECT_EQ(mgr.executeCommand(new RemoveClipboardClipCommand(p, extra)), rc::INVALID_ARGUMENT);
    EXPECT_EQ(order(*p), QStringLiteral("012"));

    ASSERT_EQ(mgr.executeCommand(new AddClipboardClipCommand(p, extra, 1)), 0);
    EXPECT_EQ(order(*p), QStringLiteral("0912"));
    // Index 2 is now the clip titled 1, because the added clip has pushed it back by one.
    ASSERT_EQ(mgr.executeCommand(new RemoveClipboardClipCommand(p, p->clipAt(2))), 0);
    EXPECT_EQ(order(*p), QStringLiteral("092"));
    // The removed clip has to return to index 2, not to the end, which would read 0921.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(order(*p), QStringLiteral("0912"));

    // The added clip leaves the pool by other means; undoing its addition cannot find it.
    ASSERT_TRUE(p->removeClip(1));
    // The removal has already been undone, so the addition is the next step to take back. Its clip
    // is gone from the pool, and the undo reports that instead of removing whatever clip now
    // stands at index 1.
    EXPECT_EQ(mgr.undo(), rc::CLIP_NOT_HELD);
    EXPECT_EQ(order(*p), QStringLiteral("012"));
}

} // namespace
