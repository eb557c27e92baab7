// The arranger's edits of clip sets and placements through a real command manager: each
// request is one named undo step (none when nothing changes), a failing command rolls the
// whole request back, the standard fade template shapes only new fades, and normalising
// measures real audio files.

#include "doc/ClipTestFiles.h"

#include "arranger/ArrangerClipActions.h"
#include "basic/levels.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinPositionCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace arrangeractions;

// Keeps the clips in the order given. The requests work through the list in that order, and the
// rollback tests rely on it to have one clip changed before the next one fails.
ClipDocList clipList(std::initializer_list<ref_ptr<ClipDoc>> clips)
{
    ClipDocList out;
    for (const ref_ptr<ClipDoc> &c : clips)
        out.append(c);
    return out;
}

// The clip is on no track until a test or SetUp adds it, and its fades start with length 0, which
// is what makes a first fade on it count as new.
ref_ptr<ClipDoc> silentClip(int32_t length, const char *title)
{
    ref_ptr<ClipDoc> c(new FadeClipDoc(length));
    c->setTitle(title);
    return c;
}

// Every test starts with a at position 0 on track 0, b at 48000 on track 1, and loose, which is on
// no track and so stands for a clip the arrangement cannot find. Each is 96000 samples, two
// seconds at the rate set in SetUp.
class ArrangerClipActions : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before the rest of the setup runs.
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        a = silentClip(96000, "A");
        b = silentClip(96000, "B");
        loose = silentClip(96000, "lose");
        // The clips go onto the tracks directly and not through mgr, so the history is empty when
        // a test starts and steps() counts the test's own requests alone.
        arr->Track(0)->_addClip(a, 0);
        arr->Track(1)->_addClip(b, 48000);
    }
    void TearDown() override
    {
        // The history is emptied while the base fixture is still up, so whatever its commands hold
        // is released first.
        mgr.clear();
        ClipFixture::TearDown();
    }

    // A fade template whose fade-in and fade-out curves are (h, v).
    QString fadeTemplate(float h, float v)
    {
        // A placement without a clip is enough here, because only its fade settings matter to the
        // template. Both sides get the same curve, so one file serves fade-in and fade-out.
        TrackClipData t(nullptr, 0);
        t.setFadein(0, h, v);
        t.setFadeout(0, h, v);
        const QString path = dir.file("Standard.fade");
        EXPECT_EQ(saveXMLtoFile(t, "fade", path), 0);
        return path;
    }

    // Undo steps, as the menu lists them.
    int steps()
    {
        // Index 0 is the latest step and a higher index an older one. The first empty text ends
        // the count, so this relies on each step having a name.
        int n = 0;
        while (!mgr.undoText(n).isEmpty())
            ++n;
        return n;
    }

    CommandManager mgr;
    ref_ptr<ArrangerDoc> arr;
    // These references keep the clips alive after a delete has taken them off their tracks, so
    // tests can still compare their addresses.
    ref_ptr<ClipDoc> a, b, loose;
};

TEST_F(ArrangerClipActions, FadeLengthsAreLimitedToTheClipAndUndoneInOneStep)
{
    struct Case {
        const char *name;
        LocatorDiff request;
        int32_t expected;
    };
    // The clip has 96000 samples, so a request of -500 is raised to 0, 24000 is taken as it is,
    // and 500000 is cut to 96000.
    const Case cases[] = {
        {"left of the start", -500, 0},
        {"inside", 24000, 24000},
        {"past the end", 500000, 96000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        mgr.clear();
        // Starting from 12000 makes each case a real change: on an untouched clip the first case
        // would ask for the length 0 it already has and leave no step. The clear that follows
        // drops this preparation from the history.
        ASSERT_EQ(mgr.executeCommand(new SetFadeinLengthCommand(a, 12000)), 0);
        mgr.clear();
        ASSERT_EQ(fadeClips(mgr, clipList({a}), k.request, false, {}), 0);
        EXPECT_EQ(a->Fadein().Length(), k.expected);
        EXPECT_EQ(steps(), 1);
        EXPECT_EQ(mgr.undoText(0), "Clipeinblende verschieben");
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(a->Fadein().Length(), 12000);
    }
}

TEST_F(ArrangerClipActions, AFadeThatDoesNotFitRollsTheRequestBack)
{
    // The fade-in of b now begins at 1000. Cut to the clip's 96000 samples it would end at 97000,
    // past the end of the clip, whereas the same length fits a, whose fade begins at 0.
    ASSERT_EQ(mgr.executeCommand(new SetFadeinPositionCommand(b, 1000)), 0);
    mgr.clear();
    // a comes first in the list: its change is rolled back with the failure of b.
    EXPECT_EQ(fadeClips(mgr, clipList({a, b}), 500000, false, {}), rc::FADE_DOES_NOT_FIT);
    EXPECT_EQ(a->Fadein().Length(), 0);
    EXPECT_EQ(b->Fadein().Length(), 0);
    EXPECT_EQ(steps(), 0);
}

TEST_F(ArrangerClipActions, OnlyClipsWhoseFadeChangesGetCommands)
{
    // b gets the requested length in advance, so in the first request only a has something to
    // change. The last argument of fadeClips picks the fade-out when true.
    ASSERT_EQ(mgr.executeCommand(new SetFadeoutLengthCommand(b, 24000)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetFadeoutStretchHorCommand(b, 0.3f)), 0);
    mgr.clear();
    ASSERT_EQ(fadeClips(mgr, clipList({a, b}), 24000, true, {}), 0);
    EXPECT_EQ(a->Fadeout().Length(), 24000);
    EXPECT_EQ(steps(), 1);
    mgr.clear();
    // Everything already as asked: no step.
    ASSERT_EQ(fadeClips(mgr, clipList({a, b}), 24000, true, {}), 0);
    EXPECT_EQ(steps(), 0);
    // The request takes doubles while the clip stores floats. 0.3f widened to double is about
    // 0.30000001 and not 0.3, so widening the float repeats exactly what the clip holds.
    ASSERT_EQ(fadeStretchClips(mgr, clipList({b}), double(0.3f), double(b->Fadeout().StretchVer()), true), 0);
    EXPECT_EQ(steps(), 0);
    ASSERT_EQ(fadeStretchClips(mgr, clipList({a, b}), 0.7, 0.2, true), 0);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "Ausblenden Kurvenform ändern");
    EXPECT_FLOAT_EQ(a->Fadeout().StretchHor(), 0.7f);
    EXPECT_FLOAT_EQ(b->Fadeout().StretchVer(), 0.2f);
}

TEST_F(ArrangerClipActions, TheStandardTemplateShapesOnlyNewFades)
{
    const QString path = fadeTemplate(0.25f, 0.75f);
    int lookups = 0;
    // The lookup gets the file extension with its dot and counts its calls, so the test can tell
    // that a later change of length does not matter to the shape while a new fade asks for the
    // template.
    const TemplatePath standard = [&](const QString &ext) {
        ++lookups;
        EXPECT_EQ(ext, ".fade");
        return path;
    };
    // With a length of 1000 b already has a fade, so only a, going from 0 to 24000, is new and
    // takes the curve (0.25, 0.75) from the file.
    ASSERT_EQ(mgr.executeCommand(new SetFadeinLengthCommand(b, 1000)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetFadeinStretchHorCommand(b, 0.5f)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetFadeinStretchVerCommand(b, 0.5f)), 0);
    ASSERT_EQ(fadeClips(mgr, clipList({a, b}), 24000, false, standard), 0);
    EXPECT_FLOAT_EQ(a->Fadein().StretchHor(), 0.25f);
    EXPECT_FLOAT_EQ(a->Fadein().StretchVer(), 0.75f);
    EXPECT_FLOAT_EQ(b->Fadein().StretchHor(), 0.5f); // had a fade: its shape stays
    EXPECT_EQ(lookups, 1);
    // The next request of the drag changes the length only.
    ASSERT_EQ(mgr.executeCommand(new SetFadeinStretchHorCommand(a, 0.9f)), 0);
    ASSERT_EQ(fadeClips(mgr, clipList({a}), 30000, false, standard), 0);
    EXPECT_FLOAT_EQ(a->Fadein().StretchHor(), 0.9f);

    // Without a template, and with one that cannot be read, the length is still set.
    for (const QString &p : {QString(), dir.file("missing.fade")}) {
        SCOPED_TRACE(p.toStdString());
        // A fresh clip in each pass has no fade, so the template is wanted both times. The 0.4 set
        // beforehand shows that a failed lookup leaves the shape alone and is no error for the
        // request.
        ref_ptr<ClipDoc> c = silentClip(48000, "C");
        ASSERT_EQ(mgr.executeCommand(new SetFadeinStretchHorCommand(c, 0.4f)), 0);
        ASSERT_EQ(fadeClips(mgr, clipList({c}), 1000, false, [&](const QString &) { return p; }), 0);
        EXPECT_EQ(c->Fadein().Length(), 1000);
        EXPECT_FLOAT_EQ(c->Fadein().StretchHor(), 0.4f);
    }
}

TEST_F(ArrangerClipActions, PlacementRequestsNeedAPlacedClipAndLandInTheGesturesGroup)
{
    // A crossfade or ducking belongs to the placement on a track, not to the clip, so an unplaced
    // clip and a null one are refused before any step is made.
    EXPECT_EQ(setClipCrossFade(mgr, *arr, loose, false, 0.5, 0.5, 0.5), rc::INVALID_ARGUMENT);
    EXPECT_EQ(setClipDuckDepth(mgr, *arr, loose, 0.3f), rc::INVALID_ARGUMENT);
    EXPECT_EQ(setClipDuckIn(mgr, *arr, nullptr, 0, 100, 0.5f, 0.5f), rc::INVALID_ARGUMENT);
    EXPECT_EQ(steps(), 0);

    const float shareBefore = arr->Track(1)->clipData(0)->fadeoutLen();
    // While this group is open, the three requests join it instead of making steps of their own.
    // The single step appears under the group's name once end() has succeeded.
    CommandGroup gesture(mgr, "Geste");
    // With true the values go to the fade-out: 0.4 is its length as a share, not in samples, then
    // 0.2 the horizontal and 0.8 the vertical stretch.
    ASSERT_EQ(setClipCrossFade(mgr, *arr, b, true, 0.4, 0.2, 0.8), 0);
    ASSERT_EQ(setClipDuckDepth(mgr, *arr, b, 0.3f), 0);
    ASSERT_EQ(setClipDuckOut(mgr, *arr, b, 90000, 4800, 0.1f, 0.9f), 0);
    ASSERT_EQ(gesture.end(), 0);
    const TrackClipData *p = arr->Track(1)->clipData(0);
    EXPECT_FLOAT_EQ(p->fadeoutLen(), 0.4f);
    EXPECT_FLOAT_EQ(p->fadeoutStretchVer(), 0.8f);
    EXPECT_FLOAT_EQ(p->duckDepth(), 0.3f);
    EXPECT_EQ(p->duckoutEnd(), 90000);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "Geste");
    // p is read again after the undo, so the test relies on undo restoring values inside the same
    // placement object.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FLOAT_EQ(p->fadeoutLen(), shareBefore);
}

TEST_F(ArrangerClipActions, StatesChangeOnlyWhereTheyDifferAndNameTheirStep)
{
    ref_ptr<ClipDoc> c = silentClip(1000, "C");
    // b covers 48000 to 144000 on this track, so c at 200000 lies behind it without overlap.
    arr->Track(1)->_addClip(c, 200000);
    arr->Track(0)->setClipMuted(0, true); // a already muted
    struct Case {
        PlacementState state;
        bool on;
        const char *name;
    };
    // The rows depend on their order: each "on" row leaves the state that the following "off" row
    // takes away. In the first row a is muted already, so b and c alone make the step.
    const Case cases[] = {
        {PlacementState::Muted, true, "Clips stumm schalten"},
        {PlacementState::Muted, false, "Clips anschalten"},
        {PlacementState::Frozen, true, "Clips einfrieren"},
        {PlacementState::Frozen, false, "Clips auftauen"},
        {PlacementState::DuckMaster, true, "Clips als DuckInfo verwenden"},
        {PlacementState::DuckMaster, false, "Clips nicht als DuckInfo verwenden"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        mgr.clear();
        // Unlike the single-clip requests, this one passes over loose, which has no placement, and
        // still succeeds for the others.
        ASSERT_EQ(setClipsState(mgr, *arr, clipList({a, b, c, loose}), k.state, k.on), 0);
        EXPECT_EQ(steps(), 1);
        EXPECT_EQ(mgr.undoText(0), k.name);
        // Again: everything has the state already, no step.
        ASSERT_EQ(setClipsState(mgr, *arr, clipList({a, b, c, loose}), k.state, k.on), 0);
        EXPECT_EQ(steps(), 1);
    }
    // Undo of a muting that found a muted: a stays muted.
    mgr.clear();
    // The second row left a and b unmuted, so this request changes both and its undo brings both
    // back to unmuted.
    ASSERT_EQ(setClipsState(mgr, *arr, clipList({a, b}), PlacementState::Muted, true), 0);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FALSE(arr->Track(0)->isClipMuted(0));
    EXPECT_FALSE(arr->Track(1)->isClipMuted(0));
}

TEST_F(ArrangerClipActions, DuckingOnAppliesTheTemplateInsideTheStepAndItsFailureRollsBack)
{
    std::vector<ClipDoc *> shaped;
    // The callback runs once for each clip that is switched on, in list order, and its result
    // decides whether the request goes on.
    ASSERT_EQ(setClipsState(mgr, *arr, clipList({a, b}), PlacementState::DuckMaster, true,
                            [&](const ref_ptr<ClipDoc> &c) {
                                shaped.push_back(c.get());
                                return 0;
                            }),
              0);
    EXPECT_EQ(shaped, (std::vector<ClipDoc *>{a.get(), b.get()}));
    mgr.clear();
    // The flags are reset on the tracks themselves, so the next request finds both clips switched
    // off again and the history stays empty.
    arr->Track(0)->setClipDuckMaster(0, false);
    arr->Track(1)->setClipDuckMaster(0, false);
    EXPECT_EQ(setClipsState(mgr, *arr, clipList({a, b}), PlacementState::DuckMaster, true,
                            [](const ref_ptr<ClipDoc> &) { return rc::XML_SYNTAX; }),
              rc::XML_SYNTAX);
    EXPECT_FALSE(arr->Track(0)->isDuckMaster(0));
    EXPECT_EQ(steps(), 0);
}

TEST_F(ArrangerClipActions, DeletingUneditsEveryClipAndUndoPutsThemBack)
{
    std::vector<ClipDoc *> unedited;
    // loose has no placement to delete, yet the callback still gets it: the unediting covers the
    // whole list, the deletion only what is on a track.
    ASSERT_EQ(deleteClips(mgr, *arr, clipList({a, loose, b}), [&](const ref_ptr<ClipDoc> &c) { unedited.push_back(c.get()); }),
              0);
    EXPECT_EQ(unedited, (std::vector<ClipDoc *>{a.get(), loose.get(), b.get()}));
    EXPECT_EQ(arr->Track(0)->ClipCount(), 0);
    EXPECT_EQ(arr->Track(1)->ClipCount(), 0);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "Clips löschen");
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(arr->Track(1)->Clip(0), b);
    EXPECT_EQ(arr->Track(1)->ClipLocator(0), 48000);
}

TEST_F(ArrangerClipActions, NormalisingGivesEveryClipOneFactorForTheLoudest)
{
    const QString loud = dir.file("loud.wav"), soft = dir.file("soft.wav"), quiet = dir.file("quiet.wav");
    // The sine peaks lie at -6 dB, about 0.501, and -12 dB, about 0.251. Both files last two
    // seconds, the 96000 frames used below.
    for (const auto &[path, db] : {std::pair{loud, "-6"}, std::pair{soft, "-12"}})
        ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth", "2", "sine", "440",
                                      "gain", "-n", db})
                      .exitCode,
                  0);
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", quiet, "trim", "0", "1"}).exitCode, 0);
    auto over = [](const QString &path, int frames) {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, frames), 0);
        return c;
    };
    ref_ptr<ClipDoc> x = over(loud, 96000), y = over(soft, 96000), s = over(quiet, 48000);

    ASSERT_EQ(normalizeClips(mgr, clipList({x, y}), 0.0f), 0);
    // The loudest peak of 0.501 needs a factor of about 1.995 to reach 0 dB. y alone would need
    // about 3.98, but it gets the same factor, so the balance between the clips is kept.
    EXPECT_NEAR(x->Gain(), 2.0, 0.01);
    EXPECT_NEAR(y->Gain(), 2.0, 0.01);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(mgr.undoText(0), "Clips normalisieren");
    // At the target already, and silence: nothing changes.
    ASSERT_EQ(normalizeClips(mgr, clipList({x, y}), 0.0f), 0);
    // Silence can be measured but no factor would raise it, so the request succeeds with the gain
    // left at 1. An empty list or a clip of length 0 gives nothing to measure and is an error
    // instead.
    ASSERT_EQ(normalizeClips(mgr, clipList({s}), 0.0f), 0);
    EXPECT_FLOAT_EQ(s->Gain(), 1.0f);
    EXPECT_EQ(steps(), 1);
    // Nothing measurable.
    EXPECT_EQ(normalizeClips(mgr, clipList({}), 0.0f), rc::NO_OBJECT);
    EXPECT_EQ(normalizeClips(mgr, clipList({silentClip(0, "leer")}), 0.0f), rc::NO_OBJECT);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FLOAT_EQ(x->Gain(), 1.0f);
}

} // namespace
