#pragma once
// The clip action tests' fixture: clips of regions on the 2000-frame ramp "b", and the
// check every action must pass: one undo step that gives back the clip's XML byte for
// byte, and a redo that gives back the result; a refused action leaves no trace.

#include "DocCommandFixture.h"

#include "basic/Globals.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/clip/XFadeDoc.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace clipactiontest {

using Lengths = std::vector<std::pair<int, int>>;

// The crossfade lengths (left, right) stored with each region.
inline Lengths xfadeLengths(const ClipDoc &clip)
{
    Lengths out;
    for (int i = 0; i < clip.RegionCount(); ++i)
        out.emplace_back(clip.Region(i)->XFade().LeftLength(), clip.Region(i)->XFade().RightLength());
    return out;
}

// (first sample, length) of each region.
inline Lengths extents(const ClipDoc &clip)
{
    Lengths out;
    for (int i = 0; i < clip.RegionCount(); ++i)
        out.emplace_back(clip.Region(i)->FirstSample(), clip.Region(i)->Length());
    return out;
}

class ClipActionFixture : public doccmdtest::DocCommandFixture {
protected:
    void TearDown() override
    {
        Globals::CmdCfg().setDefaultRegionXFade(XFadeSettings());
        // The history holds clips whose regions give their files back to the factory.
        mgr.clear();
        DocCommandFixture::TearDown();
    }

    // A clip of regions (first sample, length) on b.
    ref_ptr<ClipDoc> clipOnB(std::initializer_list<std::pair<int, int>> regions)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        int i = 0;
        for (const auto &[first, length] : regions)
            EXPECT_EQ(c->_insertRegion(i++, b, first, length), 0);
        return c;
    }

    // Runs action and checks it as one undo step on mgr; the number of edits it left (0:
    // it changed nothing and left no step behind).
    int step(const ref_ptr<ClipDoc> &clip, const std::function<int()> &action)
    {
        const QByteArray before = doccmdtest::xmlOf(*clip);
        const int stepsBefore = mgr.undoCount();
        const size_t editsBefore = doccmdtest::editsOf(mgr).size();
        const int r = action();
        EXPECT_EQ(r, 0);
        EXPECT_EQ(mgr.depth(), 0) << "every group closed";
        const int edits = int(doccmdtest::editsOf(mgr).size() - editsBefore);
        const QByteArray after = doccmdtest::xmlOf(*clip);
        if (r != 0 || edits == 0) {
            EXPECT_EQ(mgr.undoCount(), stepsBefore) << "no trace when nothing changed";
            EXPECT_EQ(after, before);
            return edits;
        }
        EXPECT_EQ(mgr.undo(), 0);
        EXPECT_EQ(mgr.undoCount(), stepsBefore) << "one undo step";
        EXPECT_EQ(doccmdtest::xmlOf(*clip), before);
        EXPECT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(doccmdtest::xmlOf(*clip), after);
        return edits;
    }

    // A refused action: its code, the clip's XML as before, nothing left in the undo list.
    void expectRefused(const ref_ptr<ClipDoc> &clip, const std::function<int()> &action, int code)
    {
        const QByteArray before = doccmdtest::xmlOf(*clip);
        const int stepsBefore = mgr.undoCount();
        EXPECT_EQ(action(), code);
        EXPECT_EQ(mgr.depth(), 0);
        EXPECT_EQ(mgr.undoCount(), stepsBefore);
        EXPECT_EQ(doccmdtest::xmlOf(*clip), before);
    }

    CommandManager mgr;
};

} // namespace clipactiontest
