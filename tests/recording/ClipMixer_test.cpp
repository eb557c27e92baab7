// The clip mixer over a real arrangement and command manager: strips per clip, the
// observation of the arrangement, the changes of all strips with their clamps and the
// silent-reference rule, the mixer's own undo group on a manager other editors share, the
// gain and pan fields, mute, and the measurement and normalising of real WAV clips.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/resultcodes.h"
#include "control/IClipMixerHost.h"
#include "control/IMergeController.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"
#include "recording/ClipMixer.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A progress display that shows nothing. Setting cancel makes setProgress answer false, which is
// how a test breaks off a measurement; the other answers are fixed.
class Progress : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return !cancel; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }
    bool cancel = false;
};

// Gives the mixer a real arrangement and command manager but no real rendering: the merge calls
// answer 0 at once, and the file render only notes its range. Tests swap arr for a fresh
// arrangement between cases.
class MixerHost : public IClipMixerHost {
public:
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    const MTSettings &settings() override { return s; }
    bool dbAvailable() override { return false; }
    IMergeController *mergeController() override { return &progress; }
    // The placements of the clips, on the same tracks, in a fresh arrangement.
    ref_ptr<ArrangerDoc> createArrangementFromSelection(const ClipDocList &clips, LocatorPos &start,
                                                        LocatorPos &end) override
    {
        ref_ptr<ArrangerDoc> copy(new ArrangerDoc(arr->TrackCount()));
        bool any = false;
        for (int t = 0; t < arr->TrackCount(); ++t) {
            const ref_ptr<TrackDoc> track = arr->Track(t);
            for (int i = 0; i < track->ClipCount(); ++i) {
                const ref_ptr<ClipDoc> clip = track->Clip(i);
                bool listed = false;
                // Clips are compared by identity, so a different clip over the same file does not
                // count as listed.
                for (int k = 0; k < clips.count(); ++k)
                    listed = listed || clips.at(k) == clip;
                if (!listed)
                    continue;
                const LocatorPos at = track->ClipLocator(i);
                copy->Track(t)->_addClip(clip, at);
                // Mute belongs to the placement on the track and not to the clip, so it has to be
                // carried over. The index is looked up again because skipped clips shift the
                // positions in the copy.
                copy->Track(t)->setClipMuted(copy->Track(t)->indexOfClip(clip), track->isClipMuted(i));
                // The first clip found overwrites whatever start and end held before; later ones
                // only widen the range. Clips of 96000 frames at 0 and at 48000 give 0 to 144000.
                // any must be set after both lines, as both read it.
                start = any ? std::min(start, at) : at;
                end = any ? std::max(end, at + clip->Length()) : at + clip->Length();
                any = true;
            }
        }
        // With no listed clip placed, the answer is null and start and end keep the caller's
        // values.
        return any ? copy : nullptr;
    }
    int merge2DBArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos, LocatorDiff) override { return 0; }
    int merge2FileArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos start, LocatorDiff length) override
    {
        renders.push_back({start, length});
        return 0;
    }
    int merge2TakeArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos, LocatorDiff) override { return 0; }

    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(4)};
    CommandManager mgr;
    MTSettings s;
    Progress progress;
    std::vector<std::pair<LocatorPos, LocatorDiff>> renders;
};

class MixerFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so the derived one has to ask for
        // itself. The rate set below is that of the files sox makes here.
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        Globals::AudioConfig().setOutputGain(1.0);
    }
    // The clips let go of their files while the factory that opened them is installed.
    void TearDown() override
    {
        // The undo history goes as well as the arrangement, since its commands can refer to clips
        // too. The test body's own references are already gone at this point.
        host.mgr.clear();
        host.arr = nullptr;
        cliptest::ClipFixture::TearDown();
    }
    // Makes a stereo sine whose peak lies db decibels from full scale: -12 gives about 0.25. The
    // exit code is checked with EXPECT, because ASSERT cannot be used in a function that returns a
    // value.
    QString sine(const QString &name, double seconds, int freq, double db)
    {
        const QString p = dir.file(name);
        const auto r = rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", p, "synth",
                                           QString::number(seconds), "sine", QString::number(freq), "gain",
                                           QString::number(db)});
        EXPECT_EQ(r.exitCode, 0);
        return p;
    }
    // A clip of the file placed on track t at pos.
    ref_ptr<ClipDoc> place(const QString &path, int t, LocatorPos pos)
    {
        AudioFileHandle in(fab.open(path), false, &fab);
        EXPECT_TRUE(in);
        ref_ptr<ClipDoc> c(new ClipDoc);
        // A file that did not open counts as length 0, so the handle is not dereferenced; the
        // expectation above has already reported it.
        EXPECT_EQ(c->_insertRegion(0, path, 0, in ? int32_t(in->Length()) : 0), 0);
        EXPECT_EQ(host.arr->Track(t)->_addClip(c, pos), 0);
        return c;
    }
    // A clip of a short ramp, for the level rules.
    ref_ptr<ClipDoc> bare(int t, double gainDb, float pan = 0.0f)
    {
        // Written on the first call and reused by the later clips of the same test.
        if (_ramp.isEmpty())
            _ramp = ramp("r.wav", 4800);
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, _ramp, 0, 4800), 0);
        // Every bare clip starts at 0, so tests give each one a track of its own.
        EXPECT_EQ(host.arr->Track(t)->_addClip(c, 0), 0);
        // Gain and pan are set on the clip itself and not by commands, so the undo history is
        // still empty when a test begins its changes.
        c->setGain(dbToLinear(gainDb));
        c->setPan(pan);
        return c;
    }
    static ClipDocList listOf(std::initializer_list<ref_ptr<ClipDoc>> clips)
    {
        ClipDocList l;
        for (const auto &c : clips)
            l.append(c);
        return l;
    }

    QString _ramp;
    MixerHost host;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed before the object it points to.
    ScopedUserDialogs scope{&dialogs};
};

// Modifier bits for the slider moves: with kShift the other strips change by the same difference,
// with kControl they take the same value.
constexpr int kShift = 0x100;
constexpr int kControl = 0x200;

} // namespace

// Follows the strips from none to two and back twice, checking each time that the observation
// begins with the first strip and ends with the last.
TEST_F(MixerFixture, OneStripPerClipAndTheArrangementIsObservedWhileStripsExist)
{
    const auto a = bare(0, 0.0), b = bare(1, -6.0);
    ClipMixer mixer(host, nullptr);
    EXPECT_EQ(mixer.objectName(), "Clip Mixer");
    EXPECT_EQ(mixer.normLevel->text(), "-3.0");
    EXPECT_FALSE(mixer.merge2DBButton->isEnabled());
    EXPECT_FALSE(mixer.observedArrangement());
    // Five...
    mixer.addStrip(listOf({a, b, a}));
    mixer.addStrip(listOf({b}));
    ASSERT_EQ(mixer.stripCount(), 2);
    EXPECT_EQ(mixer.strip(0)->Clip(), a);
    EXPECT_EQ(mixer.strip(1)->clipGainDB->text(), "-6.0");
    EXPECT_EQ(mixer.observedArrangement(), host.arr);
    // The clips named here lose the strips they have: {a} leaves only b's strip, and {b} then
    // leaves none, which also ends the observation.
    mixer.setClips(listOf({a}));
    ASSERT_EQ(mixer.stripCount(), 1);
    EXPECT_EQ(mixer.strip(0)->Clip(), b);
    mixer.setClips(listOf({b}));
    EXPECT_EQ(mixer.stripCount(), 0);
    EXPECT_FALSE(mixer.observedArrangement());
    mixer.addStrip(listOf({a}));
    EXPECT_EQ(mixer.observedArrangement(), host.arr);
    mixer.clearStrips();
    EXPECT_FALSE(mixer.observedArrangement());
}

TEST_F(MixerFixture, AChangeOfAllGainsMovesThemByTheSameDecibelsWithinTheLimits)
{
    struct Case {
        const char *what;
        double ref, other, third; // dB before
        double to;                // the reference's new level
        double other2, third2;    // dB after
    };
    // The reference's step is added to the others: from 0 to 6 dB takes 20 to 26, held at 24, and
    // -12 to -6. In the fourth row the reference itself is silent, so the silent clip at -120
    // takes its new level of -110 instead of a difference, and the audible one stays at -6. In the
    // last row the reference is audible, and its 6 dB also move the clip at -120 to -114.
    const Case cases[] = {
        {"same difference", 0.0, -6.0, -12.0, 3.0, -3.0, -9.0},
        {"clamped at +24", 0.0, 20.0, -12.0, 6.0, 24.0, -6.0},
        {"clamped at -192", 0.0, -150.0, -190.0, -6.0, -156.0, -192.0},
        {"silent reference: silent clips follow, audible stay", -150.0, -120.0, -6.0, -110.0, -110.0, -6.0},
        {"audible reference moves a silent clip", -10.0, -120.0, -6.0, -4.0, -114.0, 0.0},
    };
    for (const Case &c : cases) {
        // A new arrangement for each row, because the clips are placed at the same spot of the
        // same tracks again.
        host.arr = new ArrangerDoc(4);
        const auto r = bare(0, c.ref), o = bare(1, c.other), t = bare(2, c.third);
        ClipMixer mixer(host, nullptr);
        mixer.addStrip(listOf({r, o, t}));
        const int before = host.mgr.undoCount();
        ASSERT_EQ(mixer.changeAllGainRelative(r, dbToLinear(c.to)), 0) << c.what;
        EXPECT_NEAR(linearToDb(r->Gain()), c.to, 0.001) << c.what;
        EXPECT_NEAR(linearToDb(o->Gain()), c.other2, 0.001) << c.what;
        EXPECT_NEAR(linearToDb(t->Gain()), c.third2, 0.001) << c.what;
        EXPECT_EQ(host.mgr.undoText(0), "Clipverstärkung ändern") << c.what;
        EXPECT_EQ(host.mgr.depth(), 0) << c.what;
        // The count includes the single commands of a group, so only its growth is checked here;
        // the one undo below shows that they form one step.
        EXPECT_GT(host.mgr.undoCount(), before) << c.what;
        host.mgr.undo();
        EXPECT_NEAR(linearToDb(o->Gain()), c.other, 0.001) << c.what << ": one undo step";
        EXPECT_NEAR(linearToDb(t->Gain()), c.third, 0.001) << c.what;
    }
}

// The press fixes the gains that all moves of the drag start from. Moves to 2 and then 4 dB must
// take b from -6 to about -2; adding each move to the last result would give 0.
TEST_F(MixerFixture, AShiftDragAppliesEveryMoveToTheGainsOfItsStartInOneStep)
{
    const auto a = bare(0, 0.0), b = bare(1, -6.0);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({a, b}));
    ClipChannelStrip *s = mixer.strip(0);
    s->gainSliderPressed();
    ASSERT_EQ(s->gainSliderMoved(gainToFaderPos(dbToLinear(2.0)), kShift), 0);
    ASSERT_EQ(s->gainSliderMoved(gainToFaderPos(dbToLinear(4.0)), kShift), 0);
    s->gainSliderReleased();
    // Compared with a's actual gain and not with 4.0, since the value has passed through a fader
    // position.
    EXPECT_NEAR(linearToDb(b->Gain()), -6.0 + linearToDb(a->Gain()), 0.05) << "not moved twice";
    EXPECT_EQ(host.mgr.depth(), 0);
    EXPECT_EQ(host.mgr.undoText(0), "Clipverstärkung ändern");
    host.mgr.undo();
    EXPECT_NEAR(linearToDb(a->Gain()), 0.0, 0.001);
    EXPECT_NEAR(linearToDb(b->Gain()), -6.0, 0.001);
}

// The clip named other has no strip in the mixer, so its gain could only return from -20 dB if the
// mixer rolled back the foreign group.
TEST_F(MixerFixture, TheMixerRollsBackOnlyTheGroupItOpenedItself)
{
    const auto a = bare(0, 0.0), b = bare(1, -6.0), other = bare(2, 0.0);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({a, b}));
    // Another editor holds a group open with an edit in it
    ASSERT_EQ(host.mgr.startGroup("Fremde Gruppe"), 0);
    ASSERT_EQ(host.mgr.executeCommand(new SetClipGainCommand(other, dbToLinear(-20.0))), 0);
    // When one Shift step is made in the mixer
    ASSERT_EQ(mixer.strip(0)->gainSliderMoved(gainToFaderPos(dbToLinear(3.0)), kShift), 0);
    // Then the other editor's group and its edit are intact
    EXPECT_EQ(host.mgr.depth(), 1);
    EXPECT_NEAR(linearToDb(other->Gain()), -20.0, 0.001);
    EXPECT_NEAR(linearToDb(b->Gain()) - linearToDb(a->Gain()), -6.0, 0.05);
    // And a change of all strips without a group of the mixer's opens and closes its own
    ASSERT_EQ(mixer.changeAllGain(dbToLinear(-1.0)), 0);
    // Still 1: the mixer's own group is closed again and the foreign one stays open until its
    // owner ends it.
    EXPECT_EQ(host.mgr.depth(), 1);
    EXPECT_NEAR(linearToDb(b->Gain()), -1.0, 0.001);
    EXPECT_EQ(host.mgr.endGroup(), 0);
}

TEST_F(MixerFixture, ControlSetsOneValueAndRelativePanClamps)
{
    struct Case {
        float first, second, newSecond;
        float first2;
        int commands; // commands in the step besides its start and end
    };
    // The second clip's change is added to the first and held within -1 to 1: -1.0 with +0.5 gives
    // -0.5, and -0.7 with -0.5 stops at -1.0. In the second row the first clip is already at 1.0
    // and cannot move, so only one command is made.
    const Case cases[] = {
        {-1.0f, 0.0f, 0.5f, -0.5f, 2},
        {1.0f, 0.0f, 0.5f, 1.0f, 1},
        {0.8f, 0.0f, -0.5f, 0.3f, 2},
        {-0.7f, 0.0f, -0.5f, -1.0f, 2},
    };
    for (const Case &c : cases) {
        host.arr = new ArrangerDoc(4);
        const auto f = bare(0, 0.0, c.first), s = bare(1, 0.0, c.second);
        ClipMixer mixer(host, nullptr);
        mixer.addStrip(listOf({f, s}));
        const int before = host.mgr.undoCount();
        // The pan slider runs 5000 steps for a full side, so 0.5 is position 2500.
        ASSERT_EQ(mixer.strip(1)->panSliderMoved(int(std::lround(c.newSecond * 5000)), kShift), 0);
        EXPECT_FLOAT_EQ(s->Pan(), c.newSecond);
        EXPECT_NEAR(f->Pan(), c.first2, 1e-6);
        // The added 2 are the start and end entries of the group, which undoCount counts too.
        EXPECT_EQ(host.mgr.undoCount() - before, c.commands + 2) << c.first;
        EXPECT_EQ(host.mgr.undoText(0), "Clippanorama ändern");
    }
    // Control: clips already at the value get no command
    host.arr = new ArrangerDoc(4);
    const auto x = bare(0, 0.0, 0.25f), y = bare(1, 0.0, -0.5f), z = bare(2, 0.0, 0.25f);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({x, y, z}));
    int before = host.mgr.undoCount();
    ASSERT_EQ(mixer.strip(0)->panSliderMoved(1250, kControl), 0);
    EXPECT_FLOAT_EQ(y->Pan(), 0.25f);
    // One command for y plus the group's start and end; x and z were at 0.25 already.
    EXPECT_EQ(host.mgr.undoCount() - before, 3);
    before = host.mgr.undoCount();
    ASSERT_EQ(mixer.strip(0)->panSliderMoved(1250, kControl), 0);
    EXPECT_EQ(host.mgr.undoCount(), before) << "all at the value: no step at all";
    // Control on the gain fader likewise
    ASSERT_EQ(mixer.strip(2)->gainSliderMoved(2000, kControl), 0);
    // Position 2000 is 0 dB, the gain that all three clips were made with.
    EXPECT_EQ(host.mgr.undoCount(), before) << "all at unity already";
}

TEST_F(MixerFixture, TheFieldsRefuseTextsThatAreNoNumberAndTheFaderBottomIsNotSilence)
{
    const auto a = bare(0, -3.0, -0.2f);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({a}));
    ClipChannelStrip *s = mixer.strip(0);
    EXPECT_EQ(s->clipPanEdit->text(), "L 20");
    struct Case {
        const char *text;
        int rc;
        double db;
    };
    // The rows build on each other: a refused text must leave the gain of the row before, so "inf"
    // still finds -4.5. A sign, a decimal comma and a "dB" at the end are accepted, but not
    // anything after the unit. -200 is a number, so it is held at -192 and not refused.
    const Case cases[] = {{"x", rc::INVALID_ARGUMENT, -3.0}, {"6dB+", rc::INVALID_ARGUMENT, -3.0},
                          {"", rc::INVALID_ARGUMENT, -3.0},  {"-6", 0, -6.0},
                          {"+2.5", 0, 2.5},                  {"-4,5 dB", 0, -4.5},
                          {"inf", rc::INVALID_ARGUMENT, -4.5}, {"-200", 0, -192.0}};
    for (const Case &c : cases) {
        const int before = host.mgr.undoCount();
        EXPECT_EQ(s->gainText(c.text), c.rc) << c.text;
        EXPECT_NEAR(linearToDb(a->Gain()), c.db, 0.01) << c.text;
        // The field must show the clip's real gain after a refusal too, not the text that was
        // typed.
        EXPECT_EQ(s->clipGainDB->text(), gainText(linearToDb(a->Gain()))) << c.text;
        if (c.rc != 0)
            EXPECT_EQ(host.mgr.undoCount(), before) << c.text;
        else
            EXPECT_EQ(host.mgr.undoText(0), "Clipverstärkung ändern") << c.text;
    }
    // The last row left the clip at -192 dB, below what the fader can show.
    EXPECT_EQ(s->clipGain->value(), 9999) << "a gain below the fader shows at its bottom";
    ASSERT_EQ(s->gainSliderMoved(9999, 0), 0);
    // The bottom position means a gain of 1/64000000, about -156 dB: lower than anything audible,
    // yet neither zero nor the -192 dB that the field accepts.
    EXPECT_NEAR(linearToDb(a->Gain()), 20 * std::log10(1.0 / 64e6), 0.5);
    EXPECT_GT(a->Gain(), 0.0f);
    EXPECT_EQ(s->panText("R 30"), 0);
    EXPECT_EQ(s->clipPanEdit->text(), "R 30");
    EXPECT_EQ(host.mgr.undoText(0), "Clippanorama ändern");
    EXPECT_EQ(s->panText("rechts"), rc::INVALID_ARGUMENT);
}

// Covers both directions: the track's mute reaches the button through the observation, and the
// button's own change goes to the track through a command.
TEST_F(MixerFixture, MuteFollowsTheArrangementWithoutAStepAndTheButtonMutesThePlacement)
{
    const auto a = bare(1, 0.0);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({a}));
    ClipChannelStrip *s = mixer.strip(0);
    EXPECT_FALSE(s->clipMute->isChecked());
    ASSERT_EQ(host.arr->Track(1)->setClipMuted(0, true), 0);
    EXPECT_TRUE(s->clipMute->isChecked());
    EXPECT_EQ(s->clipMute->pixmapState(), 1);
    // Muting directly on the track makes no command, and the strip must not add one while it
    // follows.
    EXPECT_EQ(host.mgr.undoCount(), 0);
    // The argument is the button's new checked state, so false unmutes the placement.
    ASSERT_EQ(s->muteToggled(false), 0);
    EXPECT_FALSE(host.arr->Track(1)->isClipMuted(0));
    EXPECT_EQ(host.mgr.undoCount(), 1);
}

TEST_F(MixerFixture, DetectAndNormaliseTheShownClipsInOneStep)
{
    // The peaks are about 0.25 and 0.18, and the two sound together only from frame 48000 to
    // 96000. At unity their sum stays below 0.43, or -7.3 dB, while the clip without a strip alone
    // would reach -1 dB; the bounds below tell the two apart.
    const auto a = place(sine("a.wav", 2, 440, -12), 0, 0);
    const auto b = place(sine("b.wav", 2, 1000, -15), 1, 48000);
    const auto hidden = place(sine("c.wav", 3, 300, -1), 2, 0);
    ClipMixer mixer(host, nullptr);
    mixer.addStrip(listOf({a, b}));
    ASSERT_EQ(mixer.detectPeakRc(), 0);
    const double before = mixer.peakLevel->text().toDouble();
    EXPECT_LT(before, -6.0) << "the hidden loud clip is not measured";
    EXPECT_GT(before, -12.1);
    // normalised to -3
    ASSERT_EQ(mixer.normalizeRc(), 0);
    EXPECT_EQ(mixer.peakLevel->text(), "-3.0");
    EXPECT_EQ(host.mgr.undoText(0), "Clips normalisieren");
    const int steps = host.mgr.undoCount();
    // Both clips get the same gain, so their balance stays: a level of -7.5 would raise each by
    // 4.5 dB. The expected value comes from the level as the field showed it.
    EXPECT_NEAR(linearToDb(a->Gain()), -3.0 - before, 0.01);
    EXPECT_NEAR(linearToDb(b->Gain()), -3.0 - before, 0.01);
    EXPECT_FLOAT_EQ(hidden->Gain(), 1.0f);
    ASSERT_EQ(mixer.detectPeakRc(), 0);
    EXPECT_EQ(mixer.peakLevel->text(), "-3.0");
    ASSERT_EQ(mixer.normalizeRc(), 0);
    // The level already equals the target, so not even an empty group may be left in the history.
    EXPECT_EQ(host.mgr.undoCount(), steps) << "a second normalise changes nothing";
    // A cancelled measurement keeps the level and changes nothing
    mixer.peakLevel->setText("-7.7");
    // From here the next progress report answers false, which the measurement must treat as a
    // cancel. The level put into the field just before differs from the -3.0 of the last
    // measurement, so an overwrite would show.
    host.progress.cancel = true;
    EXPECT_EQ(mixer.normalizeRc(), rc::RENDER_CANCELLED);
    EXPECT_EQ(mixer.peakLevel->text(), "-7.7");
    EXPECT_EQ(host.mgr.undoCount(), steps);
    host.progress.cancel = false;
    // Everything muted: no level to raise
    ASSERT_EQ(host.arr->Track(0)->setClipMuted(0, true), 0);
    ASSERT_EQ(host.arr->Track(1)->setClipMuted(0, true), 0);
    // The clip on track 2 is still audible but has no strip, so it must not count as something to
    // normalise.
    EXPECT_EQ(mixer.normalizeRc(), rc::NOTHING_TO_ACT_ON);
    EXPECT_EQ(host.mgr.undoCount(), steps);
    EXPECT_NEAR(linearToDb(a->Gain()), -3.0 - before, 0.01);
    // A non-number target changes nothing either
    ASSERT_EQ(host.arr->Track(0)->setClipMuted(0, false), 0);
    // The first clip sounds again by now, so the refusal can only come from the target text.
    mixer.normLevel->setText("laut");
    EXPECT_EQ(mixer.normalizeRc(), rc::INVALID_ARGUMENT);
    EXPECT_EQ(host.mgr.undoCount(), steps);
    // The file render gets the shown clips' range
    mixer.merge2File();
    ASSERT_EQ(host.renders.size(), 1u);
    EXPECT_EQ(host.renders[0].first, 0);
    // The first clip ends at 96000 and the second at 144000. The second is still muted, but the
    // range follows the placements and not what sounds.
    EXPECT_EQ(host.renders[0].second, 3 * 48000);
    // No clips: nothing to measure
    mixer.clearStrips();
    EXPECT_EQ(mixer.detectPeakRc(), rc::NO_OBJECT);
}
