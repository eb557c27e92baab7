// Marker and envelope commands beyond the journal round trip: removals restore the MIDI
// command of a text marker and the stretches of an envelope node; a marker dragged across
// others stays one command that follows it; shifts merge only where the summed shift does
// the same as the steps, so a replay of the journal always agrees with the live document.

#include "../DocCommandFixture.h"
#include "../JournalTestUtil.h"

#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/markers/MoveMarkersCommand.h"
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"

#include <climits>

namespace {

using namespace doccmdtest;

class MarkerCommands : public DocCommandFixture {
protected:
    static std::vector<int32_t> locators(const TextMarkerList &list)
    {
        std::vector<int32_t> v;
        for (int i = 0; i < list.Count(); ++i)
            v.push_back(list.Marker(i)->Locator());
        return v;
    }
    // The live document must equal what its journal replays to.
    void expectReplayAgrees(const QString &path, const ClipDoc &live)
    {
        CommandManager replayer;
        int r = -1;
        ref_ptr<DocumentObject> replayed = replayer.replayDocument(path, clipKind(), &r);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(xmlOf(*replayed), xmlOf(live));
    }
};

TEST_F(MarkerCommands, UndoingRemovalsRestoresCommandTextsAndStretches)
{
    ref_ptr<ClipDoc> clip = richClip();
    // a pan node with stretches as well
    ASSERT_EQ(clip->PanMarkers()->_setVolumeMarkerStretchHor(1, -0.75f), 0);
    ASSERT_EQ(clip->PanMarkers()->_setVolumeMarkerStretchVer(1, 0.125f), 0);
    const QByteArray before = xmlOf(*clip);
    CommandManager mgr;
    ASSERT_EQ(mgr.executeCommand(new RemoveMarkerCommand(clip->TextMarkers(), 1)), 0);
    ASSERT_EQ(mgr.executeCommand(new RemoveVolumeMarkerCommand(clip->VolumeMarkers(), 0)), 0);
    ASSERT_EQ(mgr.executeCommand(new RemoveVolumeMarkerCommand(clip->PanMarkers(), 1)), 0);
    ASSERT_EQ(clip->TextMarkers()->Count(), 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(mgr.undo(), 0);

    const TextMarker *m = clip->TextMarkers()->Marker(1);
    EXPECT_EQ(m->Locator(), 300);
    EXPECT_EQ(m->Text(), QStringLiteral("Mitte"));
    EXPECT_EQ(m->Command(), QStringLiteral("90 3C 7F"));
    const VolumeMarker *v = clip->VolumeMarkers()->Marker(0);
    EXPECT_EQ(v->Locator(), 150);
    EXPECT_FLOAT_EQ(v->Gain(), 0.5f);
    EXPECT_EQ(v->Type(), 1);
    EXPECT_FLOAT_EQ(v->StretchHor(), 0.25f);
    EXPECT_FLOAT_EQ(v->StretchVer(), -0.5f);
    const VolumeMarker *p = clip->PanMarkers()->Marker(1);
    EXPECT_FLOAT_EQ(p->StretchHor(), -0.75f);
    EXPECT_FLOAT_EQ(p->StretchVer(), 0.125f);
    EXPECT_EQ(xmlOf(*clip), before);
}

TEST_F(MarkerCommands, AMarkerDraggedAcrossOthersIsOneCommandThatFollowsIt)
{
    // Given markers at 100, 300 and 800 and a journal
    ref_ptr<ClipDoc> clip = richClip();
    const ref_ptr<TextMarkerList> &tm = clip->TextMarkers();
    const QByteArray before = xmlOf(*clip);
    const QString path = journal();
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(path, clip.get(), false), 0);
    // When the first marker is dragged in steps past both others, each step naming the
    // index the marker has at that moment
    ASSERT_EQ(mgr.startGroup(QStringLiteral("Marker verschieben")), 0);
    int idx = 0;
    for (int32_t loc : {200, 400, 700, 900}) {
        auto *cmd = new SetMarkerLocatorCommand(tm, idx, loc);
        ASSERT_EQ(mgr.executeCommand(cmd), 0) << loc;
        idx = cmd->newIndex();
    }
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(locators(*tm), (std::vector<int32_t>{300, 800, 900}));
    EXPECT_EQ(tm->Marker(2)->Text(), QStringLiteral("Anfang"));

    // Then one command is left: it names the index before the drag and the last locator
    ASSERT_EQ(editsOf(mgr).size(), 1u);
    auto *merged = dynamic_cast<SetMarkerLocatorCommand *>(editsOf(mgr)[0]);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->index(), 0);
    EXPECT_EQ(merged->locator(), 900);
    EXPECT_EQ(merged->oldLocator(), 100);
    expectReplayAgrees(path, *clip);
    // and its undo puts the marker back at its first locator and index
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlOf(*clip), before);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(locators(*tm), (std::vector<int32_t>{300, 800, 900}));
}

TEST_F(MarkerCommands, ShiftsMergeOnlyWhereTheSummedShiftDoesTheSame)
{
    struct {
        const char *name;
        int32_t start, first, second;
        size_t left;
    } cases[] = {
        // text markers 100, 300, 800 shifted from 250; pan nodes 200, 900 from 850
        // 300, 800 and 900 move twice to the right
        {"right twice", 250, 100, 50, 1},
        {"right, then back left", 250, 100, -60, 1},
        // 300 and 900 move below their start; the second shift leaves them behind
        {"left, then left again", 250, -100, -10, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = richClip();
        const QByteArray before = xmlOf(*clip);
        const QString path = journal(QString::fromLatin1(c.name) + ".log");
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(path, clip.get(), false), 0);
        ASSERT_EQ(mgr.startGroup(QStringLiteral("Verschieben")), 0);
        ASSERT_EQ(mgr.executeCommand(new MoveMarkersCommand(clip->TextMarkers(), c.start, c.first)), 0);
        ASSERT_EQ(mgr.executeCommand(new MoveMarkersCommand(clip->TextMarkers(), c.start, c.second)), 0);
        ASSERT_EQ(mgr.executeCommand(new MoveVolumeMarkersCommand(clip->PanMarkers(), c.start + 600, c.first)), 0);
        ASSERT_EQ(mgr.executeCommand(new MoveVolumeMarkersCommand(clip->PanMarkers(), c.start + 600, c.second)), 0);
        ASSERT_EQ(mgr.endGroup(), 0);
        EXPECT_EQ(editsOf(mgr).size(), 2 * c.left);
        expectReplayAgrees(path, *clip);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(*clip), before);
    }
}

TEST_F(MarkerCommands, ShiftsOfABoundedListMergeOnlyInsideIt)
{
    // Two shifts to the right from a start behind every node: each is allowed (nothing
    // moves), the summed target would lie past the clip's end.
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    ASSERT_EQ(mgr.startGroup(QStringLiteral("Verschieben")), 0);
    ASSERT_EQ(mgr.executeCommand(new MoveVolumeMarkersCommand(clip->VolumeMarkers(), 1000, 400)), 0);
    ASSERT_EQ(mgr.executeCommand(new MoveVolumeMarkersCommand(clip->VolumeMarkers(), 1000, 400)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(editsOf(mgr).size(), 2u);
    EXPECT_EQ(mgr.undo(), 0);
}

TEST_F(MarkerCommands, NodeValuesOfOneNodeMergeButNotAcrossNodes)
{
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    ASSERT_EQ(mgr.startGroup(QStringLiteral("Lautstärke")), 0);
    ASSERT_EQ(mgr.executeCommand(new SetVolumeMarkerGainCommand(clip->VolumeMarkers(), 0, 0.6f)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetVolumeMarkerGainCommand(clip->VolumeMarkers(), 0, 0.7f)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetVolumeMarkerGainCommand(clip->VolumeMarkers(), 1, 0.8f)), 0);
    // the same index of another list is another node
    ASSERT_EQ(mgr.executeCommand(new SetVolumeMarkerGainCommand(clip->PanMarkers(), 1, 0.8f)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(editsOf(mgr).size(), 3u);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FLOAT_EQ(clip->VolumeMarkers()->Marker(0)->Gain(), 0.5f);
    EXPECT_FLOAT_EQ(clip->PanMarkers()->Marker(1)->Gain(), 0.4f);
}

TEST_F(MarkerCommands, PanNodesGoThroughThePanListsOwnChecks)
{
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    // a cosine node is taken, a power curve only by the volume envelope
    EXPECT_EQ(mgr.executeCommand(new AddVolumeMarkerCommand(clip->PanMarkers(), 50, 1.5f, CurveCosine)), 0);
    EXPECT_EQ(mgr.executeCommand(new AddVolumeMarkerCommand(clip->PanMarkers(), 60, 1.5f, 3)), rc::INVALID_ARGUMENT);
    EXPECT_EQ(mgr.executeCommand(new AddVolumeMarkerCommand(clip->VolumeMarkers(), 60, 1.5f, 3)), 0);
    EXPECT_EQ(clip->PanMarkers()->Count(), 3);
    EXPECT_EQ(clip->PanMarkers()->Marker(0)->Type(), int(CurveCosine));
}

// A node of a type no curve knows failed every read of its segment with -950, which
// silenced the clip from there on: the command and the list refuse it.
TEST_F(MarkerCommands, UnknownCurveTypesAreRefusedAndTheClipKeepsPlaying)
{
    ref_ptr<ClipDoc> clip = richClip();
    const ref_ptr<VolumeMarkerList> &v = clip->VolumeMarkers();
    ASSERT_GT(v->Count(), 0);
    const int type = v->Marker(0)->Type();
    const int count = v->Count();
    const QByteArray before = xmlOf(*clip);
    CommandManager mgr;
    for (int bad : {-1, int(CurveTypeCount), 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        // When the type of a node is set to it, through the command or the list itself
        EXPECT_EQ(mgr.executeCommand(new SetVolumeMarkerTypeCommand(v, 0, bad)), rc::INVALID_ARGUMENT);
        EXPECT_EQ(v->_setVolumeMarkerType(0, bad), rc::INVALID_ARGUMENT);
        // or a node of that type is added
        EXPECT_EQ(mgr.executeCommand(new AddVolumeMarkerCommand(v, 170, 0.5f, bad)), rc::INVALID_ARGUMENT);
        EXPECT_EQ(v->_insertVolumeMarker(170, 0.5f, bad), rc::INVALID_ARGUMENT);
        // Then the envelope is as it was
        EXPECT_EQ(v->Marker(0)->Type(), type);
        EXPECT_EQ(v->Count(), count);
    }
    EXPECT_EQ(xmlOf(*clip), before);
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
    // and every block of the clip still reads whole through its envelope
    SampleBuffer buffer(2, 100);
    for (int32_t pos = 0; pos < clip->Length(); pos += 100) {
        const int32_t n = std::min(100, clip->Length() - pos);
        EXPECT_EQ(clip->readEx(pos, n, buffer, 0, ClipReadOptions(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll)),
                  n)
            << pos;
    }
    // A known type is still taken
    EXPECT_EQ(mgr.executeCommand(new SetVolumeMarkerTypeCommand(v, 0, CurveCosine)), 0);
    EXPECT_EQ(v->Marker(0)->Type(), int(CurveCosine));
}

} // namespace
