// Track actions: copying placement settings as one step, the displayed duck curve of a
// track (checked against the ducking the engine applies), and a processor run over every
// track that undoes, or rolls back on a failure, to the arrangement's XML byte for byte.

#include "../TrackCommandFixture.h"

#include "TestUtil.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandGroup.h"
#include "doc/commands/track/SetTrackNameCommand.h"
#include "doc/actions/TrackActions.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/SampleBuffer.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using namespace trackcmdtest;

using TrackActions = TrackCommandFixture;

struct TrackNode {
    int32_t pos;
    float gain;
    float stretchHor = 0.0f;
    float stretchVer = 0.0f;
};

void expectNodes(const VolumeMarkerList &list, const std::vector<TrackNode> &nodes)
{
    ASSERT_EQ(list.Count(), int(nodes.size()));
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        const VolumeMarker *m = list.Marker(i);
        EXPECT_EQ(m->Locator(), nodes[size_t(i)].pos);
        EXPECT_FLOAT_EQ(m->Gain(), nodes[size_t(i)].gain);
        EXPECT_EQ(m->Type(), 0);
        EXPECT_FLOAT_EQ(m->StretchHor(), nodes[size_t(i)].stretchHor);
        EXPECT_FLOAT_EQ(m->StretchVer(), nodes[size_t(i)].stretchVer);
    }
}

TEST_F(TrackActions, CopyingPlacementSettingsIsOneStepWithoutFlagsOrLocator)
{
    // Given b's placement (muted, its fade-in, duck-in and depth off their defaults) with
    // a fade-out and a duck-out as well, and a on the same track with defaults
    Sample s = sample();
    const int bi = s.t0->indexOfClip(s.b);
    ASSERT_EQ(s.t0->setClipFadeout(bi, 0.6f, -0.1f, 0.7f), 0);
    ASSERT_EQ(s.t0->setClipDuckout(bi, 40, 250, 0.35f, -0.45f), 0);
    ASSERT_EQ(s.t0->setClipDuckMaster(bi, true), 0);
    ASSERT_EQ(s.t0->setClipFrozen(bi, true), 0);
    const TrackClipData *src = s.t0->clipData(bi);
    const std::string before = xmlText(*s.arr);
    CommandManager mgr;

    // When they are copied onto a's placement
    ASSERT_EQ(CopyTrackClipData(&mgr, s.t0, s.a, src), 0);

    // Then a has the fades and ducking, but keeps its flags and locator
    const TrackClipData *dst = s.t0->clipData(s.t0->indexOfClip(s.a));
    EXPECT_FLOAT_EQ(dst->fadeinLen(), 0.25f);
    EXPECT_FLOAT_EQ(dst->fadeinStretchHor(), 0.5f);
    EXPECT_FLOAT_EQ(dst->fadeinStretchVer(), -0.5f);
    EXPECT_FLOAT_EQ(dst->fadeoutLen(), 0.6f);
    EXPECT_FLOAT_EQ(dst->fadeoutStretchHor(), -0.1f);
    EXPECT_FLOAT_EQ(dst->fadeoutStretchVer(), 0.7f);
    EXPECT_TRUE(dst->DuckMaster());
    EXPECT_FLOAT_EQ(dst->duckDepth(), 0.3f);
    EXPECT_EQ(dst->duckinStart(), -100);
    EXPECT_EQ(dst->duckinLength(), 400);
    EXPECT_FLOAT_EQ(dst->duckinStretchHor(), 0.1f);
    EXPECT_FLOAT_EQ(dst->duckinStretchVer(), 0.2f);
    EXPECT_EQ(dst->duckoutEnd(), 40);
    EXPECT_EQ(dst->duckoutLength(), 250);
    EXPECT_FLOAT_EQ(dst->duckoutStretchHor(), 0.35f);
    EXPECT_FLOAT_EQ(dst->duckoutStretchVer(), -0.45f);
    EXPECT_FALSE(dst->Muted());
    EXPECT_FALSE(dst->Frozen());
    EXPECT_EQ(dst->Locator(), 0);

    // and it is one undo step
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Copy track clip data"));
    const std::string after = xmlText(*s.arr);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*s.arr), before);
    EXPECT_FALSE(mgr.canUndo());
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(xmlText(*s.arr), after);
}

TEST_F(TrackActions, CopyingPlacementSettingsRefusesWhatItCannotReach)
{
    Sample s = sample();
    const TrackClipData *src = s.t0->clipData(s.t0->indexOfClip(s.b));
    const std::string before = xmlText(*s.arr);
    CommandManager mgr;
    const struct {
        const char *why;
        CommandManager *mgr;
        ref_ptr<TrackDoc> track;
        ref_ptr<ClipDoc> clip;
        const TrackClipData *cd;
    } cases[] = {
        {"no manager", nullptr, s.t0, s.a, src},
        {"clip on another track", &mgr, s.t0, s.m, src},
        {"no clip", &mgr, s.t0, nullptr, src},
        {"no track", &mgr, nullptr, s.a, src},
        {"no placement to copy", &mgr, s.t0, s.a, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopyTrackClipData(c.mgr, c.track, c.clip, c.cd), rc::INVALID_ARGUMENT) << c.why;
        EXPECT_EQ(xmlText(*s.arr), before) << c.why;
        EXPECT_FALSE(mgr.canUndo()) << c.why;
    }
}

TEST_F(TrackActions, DuckCurveOfATrackWithoutDuckMastersIsEmpty)
{
    Sample s = sample();
    const ref_ptr<TmpVolumeMarkerList> curve = duckedTrackVolume(s.t0);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->Count(), 0);
    for (int32_t pos : {0, 500, 5000, 100000})
        EXPECT_FLOAT_EQ(curve->VolumeAt(pos), 1.0f) << pos;
    EXPECT_EQ(duckedTrackVolume(nullptr)->Count(), 0);
}

TEST_F(TrackActions, DuckCurveOfOneDuckMasterHasItsFourNodes)
{
    // Given a clip of 1000 frames at 200, ducking in 50 frames early over 100 and out 30
    // frames late over 200, to a quarter; and a clip that is no duck master
    ref_ptr<TrackDoc> t(new TrackDoc);
    ref_ptr<ClipDoc> c = clip("c", monoPath);
    ASSERT_EQ(t->_addClip(c, 200), 0);
    ASSERT_EQ(t->_addClip(clip("plain", monoPath), 2000), 0);
    ASSERT_EQ(t->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(t->setClipDuckDepth(0, 0.25f), 0);
    ASSERT_EQ(t->setClipDuckin(0, -50, 100, 0.1f, 0.2f), 0);
    ASSERT_EQ(t->setClipDuckout(0, 30, 200, 0.3f, 0.4f), 0);

    const ref_ptr<TmpVolumeMarkerList> curve = duckedTrackVolume(t);

    expectNodes(*curve, {{150, 1.0f, 0.1f, 0.2f}, {250, 0.25f, 0.3f, 0.4f}, {1030, 0.25f, 0.3f, 0.4f}, {1230, 1.0f}});
}

TEST_F(TrackActions, OverlappingDuckSpansMultiplyAsTheEngineDucks)
{
    // Given two duck masters of 1000 frames at 0 and 500, each ducking to half over 100
    // frames at both ends
    ref_ptr<TrackDoc> t(new TrackDoc);
    ASSERT_EQ(t->_addClip(clip("a", monoPath), 0), 0);
    ASSERT_EQ(t->_addClip(clip("b", monoPath), 500), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(t->setClipDuckMaster(i, true), 0);
        ASSERT_EQ(t->setClipDuckDepth(i, 0.5f), 0);
        ASSERT_EQ(t->setClipDuckin(i, 0, 100, 0.0f, 0.0f), 0);
        ASSERT_EQ(t->setClipDuckout(i, 0, 100, 0.0f, 0.0f), 0);
    }

    const ref_ptr<TmpVolumeMarkerList> curve = duckedTrackVolume(t);

    // Then the second span starts at the first one's depth and goes a level deeper where
    // both duck
    expectNodes(*curve, {{0, 1.0f},
                         {100, 0.5f},
                         {500, 0.5f},
                         {600, 0.25f},
                         {900, 0.25f},
                         {1000, 0.5f},
                         {1400, 0.5f},
                         {1500, 1.0f}});

    // and the curve is what the engine multiplies the next track by (no two ramps of the
    // spans overlap, so the product of the ramps is itself a straight line)
    constexpr int32_t frames = 1700;
    SampleBuffer ones(1, frames);
    std::fill(ones.channel(0), ones.channel(0) + frames, 1.0f);
    ASSERT_EQ(t->applyDucking(0, frames, ones, 1, 0), 0);
    for (int32_t pos = 0; pos < frames; ++pos)
        ASSERT_NEAR(curve->VolumeAt(pos), ones.channel(0)[pos], 1e-5) << pos;
}

// Renames every track, failing on the track named failOn.
class Renamer : public ITrackProcessor {
public:
    int process(CommandGroup *grp, ref_ptr<TrackDoc> track) override
    {
        visited.push_back(track->Name());
        if (track->Name() == failOn)
            return -982;
        return grp->execute(new SetTrackNameCommand(track, track->Name() + QStringLiteral(" (neu)")));
    }
    QString failOn;
    std::vector<QString> visited;
};

TEST_F(TrackActions, ProcessingTracksIsOneStepOrNothing)
{
    Sample s = sample();
    const std::string before = xmlText(*s.arr);
    CommandManager mgr;

    Renamer all;
    ASSERT_EQ(processTracks(&mgr, QStringLiteral("Spuren umbenennen"), s.arr, all), 0);
    EXPECT_EQ(all.visited, (std::vector<QString>{"Sprecher", "Musik", "Leer"}));
    EXPECT_EQ(s.t2->Name(), QStringLiteral("Leer (neu)"));
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Spuren umbenennen"));
    const std::string after = xmlText(*s.arr);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(xmlText(*s.arr), before);
    EXPECT_FALSE(mgr.canUndo());
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(xmlText(*s.arr), after);
    ASSERT_EQ(mgr.undo(), 0);

    // A failure on the last track takes back the renaming of the first two, and is logged
    rmtest::TempDir dir;
    setLogPath(dir.file("log.txt"));
    Renamer failing;
    failing.failOn = QStringLiteral("Leer");
    EXPECT_EQ(processTracks(&mgr, QStringLiteral("Spuren umbenennen"), s.arr, failing), -982);
    setLogPath(QString());
    EXPECT_EQ(failing.visited.size(), 3u);
    EXPECT_EQ(xmlText(*s.arr), before);
    EXPECT_EQ(mgr.depth(), 0);
    EXPECT_EQ(mgr.undoCount(), 0);
    QFile log(dir.file("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("doc/actions/TrackActions.cpp(")) << text.toStdString();
    EXPECT_TRUE(text.contains("):processTracks(): processor.process( &grp, arranger->Track( i ) ) fails with rc=-982"))
        << text.toStdString();

    // Without tracks the group opens and ends empty and leaves nothing to undo
    ref_ptr<ArrangerDoc> empty(new ArrangerDoc(0));
    Renamer none;
    EXPECT_EQ(processTracks(&mgr, QStringLiteral("Leer"), empty, none), 0);
    EXPECT_TRUE(none.visited.empty());
    EXPECT_FALSE(mgr.canUndo());

    EXPECT_EQ(processTracks(nullptr, QStringLiteral("x"), s.arr, all), rc::INVALID_ARGUMENT);
    EXPECT_EQ(processTracks(&mgr, QStringLiteral("x"), nullptr, all), rc::INVALID_ARGUMENT);
}

} // namespace
