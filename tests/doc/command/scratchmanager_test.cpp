// A scratch command manager (one whose history is thrown away, as the cutter's copy of a
// range uses) skips the optimiser at group ends. It must leave the very document a normal
// manager leaves, and its groups must still roll back whole.

#include "doc/DocCommandFixture.h"

#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using doccmdtest::xmlOf;

// Two clones of one clip differ only in their object ids.
QString withoutIds(const QByteArray &xml)
{
    return QString::fromUtf8(xml).remove(QRegularExpression(QStringLiteral("<uid>[^<]*</uid>")));
}

class ScratchManager : public doccmdtest::DocCommandFixture {
protected:
    // Forty regions of 40 frames on b, every fifth starting a new stretch of the file (so
    // that inner boundaries join unrelated material), with a default crossfade on every
    // boundary that has room, a volume envelope and text markers spread over the clip.
    ref_ptr<ClipDoc> busyClip()
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(c->_insertRegion(i, b, 100 + (i % 5) * 40 + (i / 5) * 220, 40), 0);
        for (int i = 0; i + 1 < 40; ++i)
            EXPECT_EQ(c->_setRegionXFade(i, 8, 8, 1.0, 0.5, 0.0), 0);
        const struct {
            int locator;
            float gain;
            int type;
        } nodes[] = {{0, 0.3f, 0}, {210, 1.0f, 6}, {700, 0.5f, 0}, {1100, 0.9f, 3}, {1599, 0.2f, 0}};
        for (const auto &n : nodes)
            EXPECT_GE(c->VolumeMarkers()->_insertVolumeMarker(n.locator, n.gain, n.type), 0);
        for (const int at : {15, 400, 820, 1300})
            EXPECT_GE(c->TextMarkers()->_insertMarker(at, QStringLiteral("m%1").arg(at)), 0);
        return c;
    }

    // The copy's way: the part after end goes, then the part before start.
    static int cutDownTo(CommandManager &m, const ref_ptr<ClipDoc> &c, int start, int end)
    {
        if (end < c->Length())
            if (const int r = SkipClipRegion(&m, c, end, -1))
                return r;
        return start > 0 ? SkipClipRegion(&m, c, 0, start) : 0;
    }
};

TEST_F(ScratchManager, CutsLeaveTheSameClipAsWithTheOptimiser)
{
    const struct {
        const char *name;
        int start, end;
    } cases[] = {
        {"inside one region", 45, 70},
        {"across one boundary", 30, 55},
        {"from a boundary to a boundary", 80, 440},
        {"over envelope nodes and markers", 190, 1120},
        {"from the start", 0, 905},
        {"to the end", 733, 1600},
        {"nearly all", 1, 1599},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<ClipDoc> source = busyClip();
        ASSERT_EQ(source->Length(), 1600);
        const ref_ptr<ClipDoc> normal = source->clone(nullptr, source->typeName(), false);
        const ref_ptr<ClipDoc> scratch = source->clone(nullptr, source->typeName(), false);
        CommandManager plain;
        CommandManager fast;
        fast.setScratch(true);
        ASSERT_EQ(cutDownTo(plain, normal, c.start, c.end), 0);
        ASSERT_EQ(cutDownTo(fast, scratch, c.start, c.end), 0);
        EXPECT_EQ(scratch->Length(), c.end - c.start);
        EXPECT_EQ(withoutIds(xmlOf(*scratch)), withoutIds(xmlOf(*normal)));
        plain.clear();
        fast.clear();
    }
}

TEST_F(ScratchManager, AGroupLeftOpenStillRollsBackWhole)
{
    const ref_ptr<ClipDoc> clip = busyClip();
    const QByteArray before = xmlOf(*clip);
    CommandManager fast;
    fast.setScratch(true);
    {
        CommandGroup grp(fast, QStringLiteral("Schnitt"));
        // Nested groups closed inside the open one stay as they are without the optimiser.
        ASSERT_EQ(SkipClipRegion(&fast, clip, 300, 500), 0);
        ASSERT_EQ(SkipClipRegion(&fast, clip, 0, 100), 0);
        ASSERT_NE(xmlOf(*clip), before);
    }
    EXPECT_EQ(xmlOf(*clip), before) << "the group left open at its end undoes every step";
    EXPECT_EQ(fast.undoCount(), 0);
    fast.clear();
}

} // namespace
