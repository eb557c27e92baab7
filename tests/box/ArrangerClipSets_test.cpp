// The arranger's selected clips beyond the arrangement: the real clip mixer opened once and
// reused (strips only for clips it lacks, strips of deleted clips dropped, a closed window
// forgotten), copies into the pool with or without a new creation time, the properties of
// exactly one clip, and deleting the selection into the pool or only off the tracks.

#include "ArrangerFakes.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "recording/ClipMixer.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using ArrangerClipSets = arrfake::ControlFixture;

// A pool that keeps what it is given.
class Pool : public IClipBoardControl {
public:
    void setCmdMgr(CommandManager *) override {}
    CommandManager *CmdMgr() const override { return nullptr; }
    void setDoc(const ref_ptr<ClipBoardDoc> &) override {}
    void uneditClip(const ref_ptr<ClipDoc> &) override {}
    void timer() override {}
    int addClip(const ref_ptr<const ClipDoc> &clip, bool take, bool select) override
    {
        // Keeps a reference, so the clip stays alive and its address can still be compared after
        // the call returns.
        added.push_back(clip);
        flags.push_back({take, select});
        return 0;
    }
    int addClipFromFile(const QString &, ref_ptr<ClipDoc> &) override { return rc::NO_OBJECT; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    int removeClipboardClip(const ref_ptr<ClipDoc> &) override { return 0; }
    void applyColors(const ColorSettings &) override {}

    std::vector<ref_ptr<const ClipDoc>> added;
    // The take and select arguments of each addClip call, in that order.
    std::vector<std::pair<bool, bool>> flags;
};

// Keeps the given order, which the tests rely on when they compare by index.
ClipDocList listOf(std::initializer_list<ref_ptr<ClipDoc>> clips)
{
    ClipDocList l;
    for (const auto &c : clips)
        l.append(c);
    return l;
}

TEST_F(ArrangerClipSets, TheClipMixerOpensOnceAndShowsEachClipOnce)
{
    rebind(2, {{0, 0, 1000}, {0, 2000, 1000}, {1, 500, 1000}});
    // Counts the windows the factory builds, which tells a reused mixer from a new one.
    int made = 0;
    host.mixerFactory = [&made](IClipMixerHost &h, QWidget *parent) {
        ++made;
        auto *m = new ClipMixer(h, parent);
        // Closing the window then also deletes it, which the forgotten-window check further down
        // depends on.
        m->setAttribute(Qt::WA_DeleteOnClose);
        // Lets isVisible() answer true without a window appearing on the screen.
        m->setAttribute(Qt::WA_DontShowOnScreen);
        return m;
    };
    const ref_ptr<ClipDoc> a = arr->Track(0)->Clip(0), b = arr->Track(0)->Clip(1), c = arr->Track(1)->Clip(0);
    ASSERT_EQ(control->mixClips(arr, listOf({a, b})), 0);
    auto *mixer = dynamic_cast<ClipMixer *>(control->clipMixer());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->objectName(), "Clip Mixer");
    EXPECT_TRUE(mixer->isVisible());
    // Clip b is in both requests, so two lists of two clips leave three strips: a, b and c.
    ASSERT_EQ(control->mixClips(arr, listOf({b, c})), 0);
    EXPECT_EQ(made, 1) << "the open window is reused";
    EXPECT_EQ(control->clipMixer(), static_cast<IClipMixerWindow *>(mixer));
    ASSERT_EQ(mixer->stripCount(), 3);

    // Deleted clips leave the mixer, which stays open.
    emit form->tracks->deleteClips(arr, listOf({a}));
    // Clip a is gone from the track as well as from the mixer, whose strips fall from three to
    // two.
    EXPECT_EQ(arr->Track(0)->ClipCount(), 1);
    EXPECT_EQ(mixer->stripCount(), 2);
    EXPECT_EQ(control->clipMixer(), static_cast<IClipMixerWindow *>(mixer));
    // A clip leaving the project another way (deleted from the pool) leaves it too.
    control->uneditClip(b);
    // Only the strip of c is left. Clip b itself is still on its track, which is why it can be
    // mixed again at the end.
    EXPECT_EQ(mixer->stripCount(), 1);
    EXPECT_EQ(control->clipMixer(), static_cast<IClipMixerWindow *>(mixer));

    // A closed mixer is forgotten; the next request opens a new one.
    QPointer<ClipMixer> gone(mixer);
    mixer->close();
    // A window deleted on close goes through deleteLater(), and no event loop runs here to carry
    // that out, so the pending deletions are delivered by hand. From here on the mixer pointer is
    // dangling; later checks ask the control for its window instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(control->clipMixer(), nullptr);
    ASSERT_EQ(control->mixClips(arr, listOf({c})), 0);
    EXPECT_EQ(made, 2);
    // The new window starts with c alone; strips of the closed one do not come back.
    EXPECT_EQ(dynamic_cast<ClipMixer *>(control->clipMixer())->stripCount(), 1);

    // The view's request reaches the same window.
    emit form->tracks->mixClips(arr, listOf({b}));
    // Still two windows in all: b joined the strip of c in the second one.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(dynamic_cast<ClipMixer *>(control->clipMixer())->stripCount(), 2);
}

TEST_F(ArrangerClipSets, ClipsCopiedToThePoolKeepOrRenewTheirCreationTime)
{
    rebind(1, {{0, 0, 1000}, {0, 2000, 1000}});
    Pool pool;
    // A fixed moment in 2001, so a time renewed during the test cannot happen to equal it.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
    for (int k = 0; k < 2; ++k)
        arr->Track(0)->Clip(k)->setCreationTime(old);
    const ClipDocList both = listOf({arr->Track(0)->Clip(0), arr->Track(0)->Clip(1)});
    EXPECT_EQ(control->copyClipsToClipboard(both, false), rc::NO_OBJECT) << "without a pool";

    host.pool = &pool;
    struct Case {
        bool newTime;
        bool keepsOld;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        pool.added.clear();
        ASSERT_EQ(control->copyClipsToClipboard(both, c.newTime), 0);
        ASSERT_EQ(pool.added.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            // The pool must get objects of its own even when the creation time is kept, or pool
            // and track would share one clip.
            EXPECT_NE(pool.added[size_t(i)].get(), both.at(i).get()) << "copies";
            EXPECT_EQ(pool.added[size_t(i)]->CreationTime() == old, c.keepsOld) << c.newTime;
        }
        // The copy is handed over with take false and select true.
        EXPECT_EQ(pool.flags[0], std::make_pair(false, true));
    }
    // The view's "to-pool" request.
    pool.added.clear();
    emit form->tracks->copyClipsToClipboard(both, true);
    EXPECT_EQ(pool.added.size(), 2u);
    // Copying leaves both clips on the track.
    EXPECT_EQ(arr->Track(0)->ClipCount(), 2);
}

TEST_F(ArrangerClipSets, PropertiesNeedExactlyOneSelectedClip)
{
    rebind(1, {{0, 0, 1000}, {0, 2000, 1000}});
    const ref_ptr<ClipDoc> a = arr->Track(0)->Clip(0), b = arr->Track(0)->Clip(1);
    struct Case {
        ClipDocList selection;
        int answer; // of the property window
        int rc;
    };
    // None or two selected clips are refused before the host is asked for a window. With exactly
    // one, the window's own answer is passed on, so NO_OBJECT from the host comes back as
    // NO_OBJECT.
    const Case cases[] = {{listOf({}), 0, rc::INVALID_ARGUMENT},
                          {listOf({a, b}), 0, rc::INVALID_ARGUMENT},
                          {listOf({b}), 0, 0},
                          {listOf({a}), rc::NO_OBJECT, rc::NO_OBJECT}};
    for (const Case &c : cases) {
        // The host serves all cases, so its record is emptied to count only this case's windows.
        host.clipWindows.clear();
        host.propertiesResult = c.answer;
        form->tracks->setSelectedClips(c.selection, true);
        EXPECT_EQ(control->editProperties(), c.rc);
        ASSERT_EQ(host.clipWindows.size(), c.rc == rc::INVALID_ARGUMENT ? 0u : 1u);
        // For a refused selection the list is empty and has no first entry to look at.
        if (!host.clipWindows.empty()) {
            EXPECT_EQ(host.clipWindows[0].first, "properties");
            EXPECT_EQ(host.clipWindows[0].second.get(), c.selection.at(0).get());
        }
    }
}

TEST_F(ArrangerClipSets, DeletingTheSelectionMovesItToThePoolWhenSet)
{
    Pool pool;
    host.pool = &pool;
    struct Case {
        bool moves;
        const char *step;
        size_t pooled;
    };
    // Both rounds delete the same two clips, one from each track; only the setting differs. It
    // decides the name of the undo step and whether the pool receives none or two clips.
    for (const Case c : {Case{false, "Clips löschen", 0}, Case{true, "Clips ins Clipboard verschieben", 2}}) {
        // Empties the undo history, so the texts at 0 and 1 below can only come from this round.
        host.mgr.clear();
        pool.added.clear();
        rebind(2, {{0, 0, 1000}, {0, 2000, 1000}, {1, 0, 1000}});
        host.s.deleteMovesClip = c.moves;
        // Takes the second of two clips on the first track and the only one on the second, which
        // leaves counts of 1 and 0.
        form->tracks->setSelectedClips(listOf({arr->Track(0)->Clip(1), arr->Track(1)->Clip(0)}), true);
        ASSERT_EQ(control->deleteSelected(), 0) << c.step;
        EXPECT_EQ(arr->Track(0)->ClipCount(), 1) << c.step;
        EXPECT_EQ(arr->Track(1)->ClipCount(), 0) << c.step;
        EXPECT_EQ(host.mgr.undoText(0), c.step);
        // With no second entry, the deletion on both tracks, and the move to the pool when set,
        // form a single step, so one undo is enough.
        EXPECT_TRUE(host.mgr.undoText(1).isEmpty()) << c.step << ": one step";
        EXPECT_EQ(pool.added.size(), c.pooled) << c.step;
        // The view must not go on holding clips that are no longer on the tracks.
        EXPECT_TRUE(form->tracks->selectedClips().isEmpty()) << c.step;
        ASSERT_EQ(host.mgr.undo(), 0);
        EXPECT_EQ(arr->Track(1)->ClipCount(), 1) << c.step;
    }
    // Nothing selected: nothing to do; no arrangement: -945.
    EXPECT_EQ(control->deleteSelected(), 0);
    // Without an arrangement the answer is an error, unlike the empty selection above, which
    // counts as success.
    control->setDoc(nullptr);
    EXPECT_EQ(control->deleteSelected(), rc::NO_OBJECT);
}

} // namespace
