// The clip edit control on clips over WAV files made by sox, through a real command
// manager: every edit is one undo step whose undo gives the clip's XML back byte for byte
// and whose redo gives the result; with a setup command that records the view, undo and
// redo also bring back the view, selection and locators. The edge cases of the edits, the
// message of a failed insertion, and normalisation measured against sox.

#include "FakePlayer.h"

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/setup/EditorSetup.h"
#include "doc/setup/IEditorSetup.h"
#include "doc/setup/MTBoxControlSetupCommand.h"
#include "gui/control/ClipEditControl.h"
#include "gui/view/ClipWaveView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Fills in what ClipEditControl leaves to its host with fixed answers that tests can change
// through the public fields, and is itself the IEditorSetup that the recorded setup commands work
// on. It borrows the manager and the view by reference, so both must outlive it.
class Control : public ClipEditControl, public IEditorSetup {
public:
    explicit Control(CommandManager &mgr, TimeViewBase &view) : _mgr(mgr), _v(view) {}

    CommandManager *CmdMgr() override { return &_mgr; }
    bool followPlayback() override { return false; }
    bool fixedHeadScrolling() override { return false; }
    double leadInSeconds() override { return 0.0; }
    double leadOutSeconds() override { return 0.0; }
    // Only counts the calls, so a test can tell that a marker edit asked for a redraw.
    void refreshMarkers() override { ++refreshes; }
    float normalizeLevel() override { return level; }
    int volumeRampLength() override { return ramp; }
    int preRollSamples() override { return preRoll; }
    // The vertical view is pinned to the full range, 0 to 100000, so no result depends on a
    // vertical zoom or scroll.
    double yRange() override { return 100000.0; }
    double yViewStart() override { return 0.0; }
    double yViewEnd() override { return 100000.0; }
    double yViewLength() override { return 100000.0; }

    // As the clip editor's controller will: the view state as an undoable command.
    int executeEditorSetupCommand() override
    {
        // With recordSetup off this answers 0, so the edit carries on as if the view had been
        // recorded, but undo then has no view state to bring back.
        return recordSetup ? _mgr.executeCommand(new MTBoxControlSetupCommand(this), true) : 0;
    }
    // Writes straight into the view instead of going through the control's setters, so restoring a
    // setup does not set off the control's change signals. The edit locator is not part of what is
    // restored.
    void applySetup(const EditorSetup &s) override
    {
        _v.setView(s.viewStart, s.viewLength);
        _v.setSelection(s.selectionStart, s.selectionLength);
        _v.setLocator(s.locator);
    }
    // Must cover the same five values that applySetup writes; a value handled in only one of the
    // two would not survive undo and redo.
    bool storeSetup(EditorSetup &s) override
    {
        s.viewStart = _v.viewStart();
        s.viewLength = _v.viewLength();
        s.selectionStart = _v.selStart();
        s.selectionLength = _v.selLength();
        s.locator = _v.locator();
        return true;
    }

    int refreshes = 0;
    // Target in decibels: -3 corresponds to a linear peak of 10^(-3/20), about 0.708, the figure
    // the normalising tests expect.
    float level = -3.0f;
    // Ramp length in samples. It also sets the shortest stretch worth normalising: with 128, a
    // selection of 2 * 128 + 4 = 260 samples is still left alone.
    int ramp = 128;
    // How far before a cut the locator is put: with 4800, a cut at 48000 leaves the locator at
    // 43200.
    int preRoll = 0;
    bool recordSetup = true;

private:
    CommandManager &_mgr;
    TimeViewBase &_v;
};

// A copy of what the view shows at one moment, taken before and after an edit. It includes the
// edit locator, which the setup command does not carry, so the undo test compares members one by
// one and leaves that one out.
struct ViewState {
    LocatorPos viewStart, viewLength, selStart, selLength, locator, editLocator;
    bool operator==(const ViewState &) const = default;
};

std::ostream &operator<<(std::ostream &os, const ViewState &s)
{
    return os << "view " << s.viewStart << "+" << s.viewLength << " sel " << s.selStart << "+" << s.selLength
              << " loc " << s.locator << " edit " << s.editLocator;
}

// Holds one view, one control and one clip, wired together around a shared command manager. Edits
// go through the control, the view follows by signals, and the tests read the results from the
// clip, the view and the undo history.
class ClipEditControlTest : public cliptest::ClipFixture {
public:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // A skip raised in the base class returns only from the base's SetUp, so it has to be
        // checked again here before sox is started.
        if (IsSkipped())
            return;
        // The same rate as the test file, so that positions in the clip and frames in the file
        // count alike.
        Globals::AudioConfig().setSampleRate(48000);
        setCurrentProjectDir(QString());
        registerClipReaders();
        wav = dir.file("t.wav");
        // Five seconds of stereo sine make 240000 frames. The peak of 0.25 lies well below the
        // normalising target of 0.708, so normalising has to raise the level by a factor of about
        // 2.8.
        ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "5", "sine", "440",
                                      "vol", "0.25"})
                      .exitCode,
                  0);
        fresh();
    }

    // A new view and control over a new clip of the whole file, with an empty history.
    void fresh()
    {
        // The control goes first because it holds a reference to the view. The history is emptied
        // before new objects are made, since recorded setup commands were given a pointer to the
        // old control and must not be undone after it is gone.
        control.reset();
        view.reset();
        mgr.clear();
        view = std::make_unique<ClipWaveView>();
        control = std::make_unique<Control>(mgr, *view);
        control->setTimeView(view.get());
        control->setPlayer(&player);
        // The control announces changes and the view takes them over through these connections;
        // without them state() would not show what an edit did to selection and locators. They are
        // made before the clip is opened, so announcements made while opening reach the view too.
        QObject::connect(control.get(), &TimeViewControl::XViewChanged, view.get(), &TimeViewBase::setView);
        QObject::connect(control.get(), &TimeViewControl::LocatorChanged, view.get(), &TimeViewBase::setLocator);
        QObject::connect(control.get(), &TimeViewControl::SelectionChanged, view.get(), &TimeViewBase::setSelection);
        QObject::connect(control.get(), &TimeViewControl::EditLocatorChanged, view.get(),
                         &TimeViewBase::setEditLocator);
        clip = clipOver(wav, 5 * 48000);
        control->editClip(clip);
        view->setClip(clip);
    }
    void TearDown() override
    {
        control.reset();
        view.reset();
        mgr.clear();
        clip = nullptr;
        ClipFixture::TearDown();
    }

    // Builds the clip directly, without the command manager, so the history stays empty. The check
    // is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    static ref_ptr<ClipDoc> clipOver(const QString &path, int frames)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, frames), 0);
        c->setTitle("Sinus");
        return c;
    }

    // Reads the view and not the control, so a change that was never signalled shows up as a
    // difference.
    ViewState state() const
    {
        return {view->viewStart(), view->viewLength(), view->selStart(), view->selLength(), view->locator(),
                view->editLocator()};
    }

    void select(LocatorPos s, LocatorDiff l) { control->setSelection(s, l); }

    // Peak of a rendered clip as sox measures it.
    double renderedMaximum(const ref_ptr<ClipDoc> &c)
    {
        // Saves the clip, has the command line tool render it and lets sox measure the result, so
        // the level is checked independently of the control's own peak measurement. The two file
        // names are reused, so each call replaces the files of the one before.
        const QString xml = dir.file("n.xml"), out = dir.file("n.wav");
        EXPECT_EQ(c->save(xml), 0);
        const auto r = rmtest::run(rmtest::rmtool(), {"render", xml, out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto s = rmtest::run("sox", {out, "-n", "stat"});
        // The stat effect prints its report on the error stream. The label "Maximum amplitude:" is
        // 18 characters long, so mid(18) leaves just the number. It is the largest positive
        // sample, which serves as the peak here because the sine is symmetrical.
        for (const QByteArray &line : s.err.split('\n'))
            if (line.startsWith("Maximum amplitude:"))
                return line.mid(18).trimmed().toDouble();
        ADD_FAILURE() << "no maximum amplitude in " << s.err.toStdString();
        return 0;
    }

    QString wav;
    // Declared before the view and the control, so it is destroyed after them; in the same way the
    // control is destroyed before the view it refers to.
    CommandManager mgr;
    guitest::FakePlayer player;
    std::unique_ptr<ClipWaveView> view;
    std::unique_ptr<Control> control;
    ref_ptr<ClipDoc> clip;
};

// One row of the undo test: prepare brings the clip into the state the edit needs and may be null,
// while run is the edit under test and returns its error code.
struct Edit {
    const char *name;
    std::function<void(ClipEditControlTest &)> prepare;
    std::function<int(Control &)> run;
};

TEST_F(ClipEditControlTest, EveryEditIsOneUndoStepThatRestoresClipAndView)
{
    // Each edit needs something to act on, so several rows first make the nodes, the marker or the
    // cut that the edit then removes or changes. Those preparations leave undo steps of their own.
    const Edit edits[] = {
        {"fade in", [](auto &t) { t.select(1000, 48000); }, [](Control &c) { return c.fadeIn(); }},
        {"fade out", [](auto &t) { t.select(1000, 48000); }, [](Control &c) { return c.fadeOut(); }},
        {"remove volume nodes",
         [](auto &t) {
             t.select(1000, 48000);
             t.control->fadeIn();
         },
         [](Control &c) { return c.removeVolumeNodes(); }},
        {"skip inner", [](auto &t) { t.select(48000, 24000); }, [](Control &c) { return c.skipInner(); }},
        {"skip outer", [](auto &t) { t.select(48000, 24000); }, [](Control &c) { return c.skipOuter(); }},
        {"unskip",
         [](auto &t) {
             t.select(48000, 24000);
             t.control->skipInner();
         },
         [](Control &c) { return c.Unskip(); }},
        {"add marker", [](auto &t) { t.control->setLocator(5000); }, [](Control &c) { return c.addMarker(); }},
        {"delete marker",
         [](auto &t) {
             // The locator stays at 5000 after the marker is added, which is how deleteMarker
             // finds it; with no marker at the locator it would fail.
             t.control->setLocator(5000);
             t.control->addMarker();
         },
         [](Control &c) { return c.deleteMarker(); }},
        {"normalize", [](auto &t) { t.select(0, 96000); }, [](Control &c) { return c.normalize(); }},
        {"insert node", nullptr, [](Control &c) { return c.insertVolumeMarker(1000, 0.5f, 0); }},
        {"move nodes",
         [](auto &t) { t.control->insertVolumeMarker(1000, 0.5f, 0); },
         [](Control &c) { return c.moveVolumeMarkers(0, 0, 500, 0.25f); }},
        {"remove nodes",
         [](auto &t) {
             // Removal takes the first and last index, both included, so 0 and 1 cover these two
             // nodes.
             t.control->insertVolumeMarker(1000, 0.5f, 0);
             t.control->insertVolumeMarker(2000, 0.7f, 0);
         },
         [](Control &c) { return c.removeVolumeMarkers(0, 1); }},
        {"node types",
         [](auto &t) {
             // The arguments of setVolumeMarkerType are first node, type, last node: (0, 1, 1)
             // gives nodes 0 and 1 the type 1.
             t.control->insertVolumeMarker(1000, 0.5f, 0);
             t.control->insertVolumeMarker(2000, 0.7f, 0);
         },
         [](Control &c) { return c.setVolumeMarkerType(0, 1, 1); }},
        {"trim left",
         [](auto &t) {
             // Trimming works only where two regions meet. Cutting out 48000 to 72000 creates such
             // a boundary at 48000, and trimming the left region by -1000 then shortens it to
             // 47000.
             t.select(48000, 24000);
             t.control->skipInner();
         },
         [](Control &c) { return c.trimLeftRegion(48000, -1000); }},
        {"trim right",
         [](auto &t) {
             t.select(48000, 24000);
             t.control->skipInner();
         },
         [](Control &c) { return c.trimRightRegion(48000, 1000); }},
        {"add clip",
         nullptr,
         [](Control &c) {
             ref_ptr<ClipDoc> other(new ClipDoc);
             other->_insertRegion(0, c.Clip()->Region(0)->Filename(), 0, 4800);
             return c.addClip(24000, ref_ptr<const ClipDoc>(other.get()));
         }},
        {"gain", nullptr, [](Control &c) { return c.setGain(4000); }},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        fresh();
        // The view covers 96000 of the 240000 samples, so it is a real section of the clip. Skip
        // outer leaves only 24000 samples, fewer than the view shows.
        control->setXView(0, 96000);
        if (e.prepare)
            e.prepare(*this);
        const QByteArray before = clip->toXml();
        const ViewState viewBefore = state();
        // Taken after prepare, whose own steps must survive the undo below. If the edit left two
        // steps instead of one, a single undo would end at undoBefore + 1 and fail the check.
        const int undoBefore = mgr.undoCount();
        ASSERT_EQ(e.run(*control), 0);
        const QByteArray after = clip->toXml();
        const ViewState viewAfter = state();
        EXPECT_NE(after, before) << "the edit changed the clip";
        ASSERT_GT(mgr.undoCount(), undoBefore);
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(mgr.undoCount(), undoBefore) << "one step";
        EXPECT_EQ(clip->toXml(), before);
        EXPECT_EQ(state().viewStart, viewBefore.viewStart);
        EXPECT_EQ(state().selStart, viewBefore.selStart);
        EXPECT_EQ(state().selLength, viewBefore.selLength);
        EXPECT_EQ(state().locator, viewBefore.locator);
        // Redo is compared with the state recorded right after the edit, so the view must return
        // to where the edit had put it and not merely to some valid position.
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(clip->toXml(), after);
        EXPECT_EQ(state().viewStart, viewAfter.viewStart);
        EXPECT_EQ(state().viewLength, viewAfter.viewLength);
        EXPECT_EQ(state().selStart, viewAfter.selStart);
        EXPECT_EQ(state().selLength, viewAfter.selLength);
        EXPECT_EQ(state().locator, viewAfter.locator);
    }
}

// A clip without regions and a clip of one sample are shown and edited like any other: every
// edit either changes nothing or is one step that undo takes back, and none leaves a group open.
TEST_F(ClipEditControlTest, ClipsWithoutRegionsOrOfOneSampleAreShownAndEdited)
{
    const QString one = dir.file("one.wav");
    // The suffix s makes sox count in samples, so the file holds exactly one frame.
    ASSERT_EQ(rmtest::run("sox", {wav, one, "trim", "0s", "1s"}).exitCode, 0);
    struct Subject {
        const char *name;
        ref_ptr<ClipDoc> clip;
        LocatorDiff length;
    };
    // Both clips are made once and shared by all the edits below, so each edit has to be undone
    // completely or the next one would start from a changed clip.
    const Subject subjects[] = {{"no regions", ref_ptr<ClipDoc>(new ClipDoc), 0},
                                {"one sample", clipOver(one, 1), 1}};
    const std::pair<const char *, std::function<int(Control &)>> edits[] = {
        {"fade in", [](Control &c) { return c.fadeIn(); }},
        {"fade out", [](Control &c) { return c.fadeOut(); }},
        {"normalize", [](Control &c) { return c.normalize(); }},
        {"skip inner", [](Control &c) { return c.skipInner(); }},
        {"skip outer", [](Control &c) { return c.skipOuter(); }},
        {"clip inner", [](Control &c) { return c.clipInner(); }},
        {"add marker", [](Control &c) { return c.addMarker(); }},
        {"remove volume nodes", [](Control &c) { return c.removeVolumeNodes(); }},
        {"insert node", [](Control &c) { return c.insertVolumeMarker(0, 0.5f, 0); }},
        {"trim left", [](Control &c) { return c.trimLeftRegion(0, 1); }},
        {"trim right", [](Control &c) { return c.trimRightRegion(0, -1); }},
        {"gain", [](Control &c) { return c.setGain(4000); }},
    };
    for (const Subject &s : subjects) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.clip->Length(), s.length);
        for (const auto &[name, run] : edits) {
            SCOPED_TRACE(name);
            // An empty history here means that any step counted after the edit was made by that
            // edit.
            mgr.clear();
            control->editClip(s.clip);
            view->setClip(s.clip);
            control->setXView(0, 48000);
            control->setLocator(0);
            select(0, 48000);
            // The selection asked for is far longer than the clip and must be cut down to it. A
            // negative length stands for no selection and is counted as 0.
            EXPECT_LE(view->selStart() + std::max(view->selLength(), 0), s.length) << "selection inside the clip";
            (void)view->grab();
            const QByteArray before = s.clip->toXml();
            // The return code is ignored on purpose: an edit may refuse such a clip, and what
            // matters is that it leaves no open group and no change that undo cannot take back.
            run(*control);
            EXPECT_EQ(control->openGroupCount(), 0);
            (void)view->grab();
            if (mgr.undoCount() > 0) {
                while (mgr.undoCount() > 0)
                    ASSERT_EQ(mgr.undo(), 0);
                EXPECT_EQ(s.clip->toXml(), before) << "undo restores the clip";
            } else {
                EXPECT_EQ(s.clip->toXml(), before) << "no step, no change";
            }
            EXPECT_EQ(s.clip->Length(), s.length);
        }
    }
}

TEST_F(ClipEditControlTest, CutsMoveViewSelectionAndLocators)
{
    control->setXView(0, 96000);
    control->preRoll = 4800;
    select(48000, 24000);
    ASSERT_EQ(control->skipInner(), 0);
    // 240000 - 24000 = 216000 samples remain. The selection collapses to the cut at 48000, and the
    // locator goes 4800 samples before it, to 43200.
    EXPECT_EQ(clip->Length(), 5 * 48000 - 24000);
    EXPECT_EQ(view->selStart(), 48000);
    EXPECT_EQ(view->selLength(), 0);
    EXPECT_EQ(view->editLocator(), 48000);
    EXPECT_EQ(view->locator(), 48000 - 4800);
    // Works from the empty selection that skipInner left at the cut; that position identifies the
    // stretch to bring back.
    ASSERT_EQ(control->Unskip(), 0);
    EXPECT_EQ(clip->Length(), 5 * 48000);
    EXPECT_EQ(view->selStart(), 48000);
    EXPECT_EQ(view->selLength(), 24000) << "the restored stretch is selected";

    select(0, 1000);
    ASSERT_EQ(control->skipOuter(), 0) << "a selection from 0 makes an empty first cut";
    EXPECT_EQ(clip->Length(), 1000);
    // The view showed 96000 samples but only 1000 are left, so its length has to shrink with the
    // clip.
    EXPECT_EQ(view->viewStart(), 0);
    EXPECT_EQ(view->viewLength(), 1000);
}

TEST_F(ClipEditControlTest, CutInAViewOfTheWholeClipKeepsTheViewInsideIt)
{
    // The view starts out as long as the clip, 240000. After the cut only 216000 samples exist, so
    // keeping the old length would reach past the end.
    control->setXViewAll();
    select(48000, 24000);
    ASSERT_EQ(control->skipInner(), 0);
    EXPECT_EQ(view->viewStart(), 0);
    EXPECT_EQ(view->viewLength(), clip->Length()) << "a view past the end would paint nothing";
}

TEST_F(ClipEditControlTest, EditsOfTooShortSelectionsChangeNothing)
{
    const QByteArray before = clip->toXml();
    for (LocatorDiff len : {-1, 0, 4}) {
        // A length of -1 is set together with a start of -1, which is how a missing selection is
        // expressed.
        select(len < 0 ? -1 : 1000, len);
        EXPECT_EQ(control->fadeIn(), 0);
        EXPECT_EQ(control->fadeOut(), 0);
        EXPECT_EQ(control->removeVolumeNodes(), 0);
        // Four samples are too few for a fade but are a valid cut, so the two skips are tried only
        // with no selection or an empty one.
        if (len < 1) {
            EXPECT_EQ(control->skipInner(), 0);
            EXPECT_EQ(control->skipOuter(), 0);
        }
        EXPECT_EQ(control->normalize(), 0);
    }
    // At most 2 * ramp + 4 samples: no group at all.
    select(1000, 2 * 128 + 4);
    EXPECT_EQ(control->normalize(), 0);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(clip->toXml(), before);
}

TEST_F(ClipEditControlTest, NormalizingSilenceOpensNoGroup)
{
    const QString silence = dir.file("s.wav");
    // The option -D switches off dithering, whose noise would otherwise keep the samples from
    // being exactly zero. A peak of zero offers no factor that could reach the target.
    ASSERT_EQ(rmtest::run("sox", {"-D", "-n", "-r", "48000", "-c", "2", "-b", "16", silence, "trim", "0", "1"}).exitCode,
              0);
    ref_ptr<ClipDoc> quiet = clipOver(silence, 48000);
    control->editClip(quiet);
    select(0, 40000);
    EXPECT_EQ(control->normalize(), 0);
    EXPECT_EQ(mgr.undoCount(), 0);
}

TEST_F(ClipEditControlTest, NormalizeBringsTheRenderedPeakToTheTargetAndStaysThere)
{
    select(0, clip->Length());
    ASSERT_EQ(control->normalize(), 0);
    EXPECT_NEAR(renderedMaximum(clip), 0.708, 0.01);
    // The second pass must measure with the gain the first one set. Measured on the bare file, the
    // peak would again be 0.25 and the gain would be raised twice.
    ASSERT_EQ(control->normalize(), 0);
    EXPECT_NEAR(renderedMaximum(clip), 0.708, 0.01) << "normalising again leaves the level";
}

TEST_F(ClipEditControlTest, NormalizeMeasuresThroughTheEnvelopeItMultiplies)
{
    // Nodes at half gain across the selection: the new constant gain is multiplied into
    // them, so the peak is measured through them and the result still meets the target.
    select(0, clip->Length());
    // With the same value at the first and last sample the envelope is flat, so the sine peaks at
    // 0.25 * 0.5 = 0.125 and needs a factor of about 5.7 to reach 0.708.
    ASSERT_EQ(control->insertVolumeMarker(0, 0.5f, 0), 0);
    ASSERT_EQ(control->insertVolumeMarker(clip->Length() - 1, 0.5f, 0), 0);
    ASSERT_EQ(control->normalize(), 0);
    const float target = dbToLinear(-3.0);
    // The control reports the peak on the 16 bit scale, hence the division by 32768. The measured
    // range leaves out 1000 samples at either end.
    EXPECT_NEAR(control->peakLevel(1000, clip->Length() - 2000) / 32768.0f, target, 0.01);
    EXPECT_NEAR(renderedMaximum(clip), 0.708, 0.01);
    ASSERT_EQ(control->normalize(), 0);
    EXPECT_NEAR(renderedMaximum(clip), 0.708, 0.01) << "normalising again leaves the level";
}

TEST_F(ClipEditControlTest, NewMarkersAreNumberedAndKeptInsideTheClip)
{
    const ref_ptr<TextMarkerList> tml = clip->TextMarkers();
    control->setLocator(100);
    ASSERT_EQ(control->addMarker(), 0);
    EXPECT_EQ(tml->Marker(0)->Text(), "1") << "no numeric markers yet";
    // Setting the text by hand shows that new numbers follow the highest number found and not the
    // count: after "3" comes "4". The third marker is then renamed to a word, so its number no
    // longer counts and 5 is given to the next one.
    tml->_setMarkerText(0, "3");
    control->setLocator(200);
    ASSERT_EQ(control->newMarker(clip, 200), 0);
    ASSERT_EQ(control->newMarker(clip, 300), 0);
    tml->_setMarkerText(2, "Wort");
    ASSERT_EQ(control->newMarker(clip, clip->Length()), 0);
    const int last = tml->Count() - 1;
    EXPECT_EQ(tml->Marker(last)->Text(), "5") << "3 and a word (and 4) give 5";
    EXPECT_EQ(tml->Marker(last)->Locator(), clip->Length() - 1) << "at the end lands one sample before";
    EXPECT_GE(control->refreshes, 1);

    control->setLocator(12345);
    // The scope routes messages to the scripted dialogs, so a failure is recorded instead of
    // opening a box that waits for a user. It is declared after them so that it ends before they
    // are destroyed.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    EXPECT_EQ(control->deleteMarker(), -988);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Fehler");
    EXPECT_EQ(dialogs.calls()[0].message.text, "Marker konnte nicht entfernt werden!");
    EXPECT_EQ(control->newMarker(nullptr, 0), -945);
}

TEST_F(ClipEditControlTest, FailedInsertionTellsTheUserAndRollsBack)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    const QByteArray before = clip->toXml();
    ref_ptr<ClipDoc> other = clipOver(wav, 4800);
    other->setTitle("Jingle");
    // Position 241000 lies beyond the end of the 240000 samples, so the insertion must fail. The
    // group opened for it has to be rolled back, leaving neither a change nor an undo step.
    const int rc = control->addClip(clip->Length() + 1000, ref_ptr<const ClipDoc>(other.get()));
    EXPECT_NE(rc, 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.kind, MessageKind::Critical);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Fehler");
    EXPECT_EQ(dialogs.calls()[0].message.text, "Clip \"Jingle\" konnte nicht eingefügt werden!");
    EXPECT_EQ(clip->toXml(), before);
    EXPECT_EQ(mgr.undoCount(), 0);
}

TEST_F(ClipEditControlTest, AddClipWithoutAnEditedClipEditsTheGivenOne)
{
    control->clear();
    EXPECT_FALSE(control->Clip());
    ref_ptr<ClipDoc> other = clipOver(wav, 4800);
    // With no clip being edited there is nothing to insert into, so the position 100 plays no part
    // and the given clip is simply opened. That is not an edit, hence no undo step.
    ASSERT_EQ(control->addClip(100, ref_ptr<const ClipDoc>(other.get())), 0);
    EXPECT_EQ(control->Clip().get(), other.get()) << "the very clip, no copy";
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(control->editClip(nullptr), 0);
    EXPECT_FALSE(control->Clip()) << "editing no clip clears";
    EXPECT_EQ(control->clear(), -945);
}

TEST_F(ClipEditControlTest, CommandGroupsNestAndRollBack)
{
    control->endCommandGroup(); // an empty stack: nothing
    const QByteArray before = clip->toXml();
    // A gesture of several edits, an inner group among them, is one undo step.
    ASSERT_EQ(control->startCommandGroup("Geste"), 0);
    ASSERT_EQ(control->insertVolumeMarker(1000, 0.5f, 0), 0);
    ASSERT_EQ(control->startCommandGroup("innen"), 0);
    ASSERT_EQ(control->insertVolumeMarker(2000, 0.5f, 0), 0);
    // Closing the inner group adds its edit to the outer one; only the second call completes the
    // gesture as a step. One undo therefore takes back both nodes and leaves nothing more to undo.
    control->endCommandGroup();
    control->endCommandGroup();
    EXPECT_EQ(control->openGroupCount(), 0);
    EXPECT_EQ(clip->VolumeMarkers()->Count(), 2);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(clip->toXml(), before);
    EXPECT_FALSE(mgr.canUndo());

    // Cancelling the innermost group takes back only what ran inside it.
    ASSERT_EQ(control->startCommandGroup("Geste"), 0);
    ASSERT_EQ(control->startCommandGroup("innen"), 0);
    ASSERT_EQ(control->insertVolumeMarker(3000, 0.5f, 0), 0);
    // Passing true cancels: the node at 3000 is taken back while the outer group stays open and
    // still needs an end of its own.
    control->endCommandGroup(true);
    EXPECT_EQ(clip->VolumeMarkers()->Count(), 0);
    EXPECT_EQ(control->openGroupCount(), 1);
    control->endCommandGroup(true);
    EXPECT_EQ(control->openGroupCount(), 0);
    EXPECT_EQ(clip->toXml(), before);
}

TEST_F(ClipEditControlTest, NodeEditsAtTheEdges)
{
    control->insertVolumeMarker(1000, 0.5f, 0);
    control->insertVolumeMarker(2000, 0.6f, 0);
    const int undoBefore = mgr.undoCount();
    // A last index below the first is an empty range for removal: it succeeds, and the group
    // opened for it must not end up in the history.
    EXPECT_EQ(control->removeVolumeMarkers(1, 0), 0);
    EXPECT_EQ(mgr.undoCount(), undoBefore) << "an empty group leaves no step";
    // Here the same kind of range, first node 1 and last node 0, still changes the first node; the
    // middle argument is the type.
    ASSERT_EQ(control->setVolumeMarkerType(1, 1, 0), 0);
    EXPECT_EQ(clip->VolumeMarkers()->Marker(0)->Type(), 0);
    EXPECT_EQ(clip->VolumeMarkers()->Marker(1)->Type(), 1) << "j < i changes node i only";
    const QByteArray before = clip->toXml();
    // There are two nodes and one region, so the indices 5, 2, 2 and 3 in these calls lie past the
    // end. The calls must fail before touching anything, which the XML comparison confirms.
    EXPECT_EQ(control->moveVolumeMarkers(0, 5, 10, 0.0f), -971);
    EXPECT_EQ(control->removeVolumeMarkers(0, 2), -971);
    EXPECT_EQ(control->setVolumeMarkerType(2, 1, -1), -971);
    EXPECT_EQ(control->setXFadeIn(3, 10), -971);
    EXPECT_EQ(clip->toXml(), before);
    control->clear();
    EXPECT_EQ(control->insertVolumeMarker(0, 1.0f, 0), -945);
    EXPECT_EQ(control->setXFade(0, XFadeDoc()), -945);
    EXPECT_EQ(control->trimLeftRegion(0, 10), -945);
    EXPECT_EQ(control->setGain(100), -945);
}

TEST_F(ClipEditControlTest, TrimsOnlyAtRegionBoundaries)
{
    const QByteArray before = clip->toXml();
    // The start and the end of the clip are not boundaries between two regions, so trimming there
    // succeeds without doing anything, as it does inside a region.
    EXPECT_EQ(control->trimLeftRegion(0, 100), 0);
    EXPECT_EQ(control->trimLeftRegion(clip->Length(), -100), 0) << "one region: nothing";
    EXPECT_EQ(control->trimRightRegion(5000, 100), 0) << "no boundary";
    EXPECT_EQ(clip->toXml(), before);
    EXPECT_EQ(mgr.undoCount(), 0);

    select(48000, 24000);
    ASSERT_EQ(control->skipInner(), 0);
    const LocatorDiff len = clip->Length();
    ASSERT_EQ(control->trimLeftRegion(48000, -1000), 0);
    EXPECT_EQ(clip->Length(), len - 1000);
    EXPECT_EQ(clip->Region(0)->Length(), 47000);
    // The first trim moved the boundary from 48000 to 47000, so the second has to name the new
    // position. Asking for 1000000 more samples is limited to the file's 240000 frames.
    ASSERT_EQ(control->trimLeftRegion(47000, 1000000), 0);
    EXPECT_EQ(clip->Region(0)->Length(), 5 * 48000) << "as far as the file reaches";
}

TEST_F(ClipEditControlTest, GainFromTheSliderAndItsEcho)
{
    QSignalSpy positions(control.get(), &ClipEditControl::ClipGain);
    QSignalSpy texts(control.get(), &ClipEditControl::ClipGainText);
    // The slider answers an announced gain by setting its position: no command then.
    QObject::connect(control.get(), &ClipEditControl::ClipGain, control.get(), &ClipEditControl::setGain);
    // Showing a gain emits ClipGain, which calls setGain at once through the connection above.
    // That echo must be recognised, or displaying a clip's gain would itself create an undo step.
    // Half gain is 20 * log10(0.5), about -6.0 dB.
    control->showClipGain(0.5f);
    EXPECT_EQ(mgr.undoCount(), 0);
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), "-6.0");
    EXPECT_EQ(positions.at(0).at(0).toInt(), 10000 - gainToFaderPos(0.5));
    QObject::disconnect(control.get(), &ClipEditControl::ClipGain, control.get(), &ClipEditControl::setGain);
    // The slider runs opposite to the fader scale: slider position 6000 means fader position 10000
    // - 6000 = 4000. With the echo disconnected, this counts as a user's move and makes one step.
    ASSERT_EQ(control->setGain(10000 - 4000), 0);
    EXPECT_NEAR(clip->Gain(), faderPosToGain(4000), 1e-6);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FLOAT_EQ(clip->Gain(), 1.0f);
}

TEST_F(ClipEditControlTest, EqualPowerChangesOnlyItsFlag)
{
    select(48000, 24000);
    // The cut is needed to get a second region, since the crossfade is set on region 1.
    ASSERT_EQ(control->skipInner(), 0);
    ASSERT_EQ(control->setXFade(1, XFadeDoc(200, 300, 0.0, 0.5, 0.25)), 0);
    // Read back from the clip instead of reusing the values passed in, so only what the flag
    // change does is compared.
    const XFadeDoc before = clip->Region(1)->XFade();
    ASSERT_EQ(control->setXFadeEqualPower(1, true), 0);
    const XFadeDoc after = clip->Region(1)->XFade();
    EXPECT_EQ(after.EqualPower(), 1.0);
    EXPECT_EQ(after.LeftLength(), before.LeftLength());
    EXPECT_EQ(after.RightLength(), before.RightLength());
    EXPECT_EQ(after.Steep(), before.Steep());
    EXPECT_EQ(after.OffCenter(), before.OffCenter());
}

TEST_F(ClipEditControlTest, ClipDestroyedWhileEditedLeavesTheControlWithoutClip)
{
    auto *raw = new ClipDoc;
    raw->_insertRegion(0, wav, 0, 1000);
    control->editClip(ref_ptr<const ClipDoc>(raw));
    // Attached after the clip was opened, so only announcements caused by its destruction are
    // counted.
    QSignalSpy lengths(control.get(), &TimeViewControl::DocLengthChanged);
    // The control has to notice the destruction by itself, or Clip() would go on handing out a
    // pointer to freed memory. It also announces length 0 so that listeners stop showing the old
    // clip.
    delete raw; // by its owner, not through the last reference
    EXPECT_FALSE(control->Clip());
    ASSERT_GE(lengths.count(), 1);
    EXPECT_EQ(lengths.last().at(0).toInt(), 0);
}

TEST_F(ClipEditControlTest, PlayingAnswersWithThePlayersResult)
{
    LoopSettings settings{3, 100, 200, 0, 5 * 48000};
    EXPECT_EQ(control->playClip(50, settings), 0);
    // The fake player returns this code from its next call. The control must pass it on unchanged,
    // and the failed attempt is recorded in plays as well.
    player.playResult = -975; // the engine could not start
    EXPECT_EQ(control->playClip(50, settings), -975);
    ASSERT_EQ(player.plays.size(), 2u);
    EXPECT_EQ(player.plays[1].start, 50);
    EXPECT_EQ(player.plays[1].settings, settings);
    control->setPlayer(nullptr);
    EXPECT_EQ(control->playClip(50, settings), -990);
}

TEST_F(ClipEditControlTest, ClipInnerAsksTheReceiver)
{
    EXPECT_EQ(control->clipInner(), -987);
    select(100, 200);
    // The receiver answers through the reference rc. This works because sender and receiver live
    // in one thread, so the slot runs before the emit returns. Returning 100 + 200 = 300 shows
    // that start, length and answer all get through.
    QObject::connect(control.get(), &ClipEditControl::addInnerClip, control.get(),
                     [](ref_ptr<ClipDoc>, LocatorPos s, LocatorDiff l, bool, ErrorCode &rc) { rc = s + l; });
    EXPECT_EQ(control->clipInner(), 300);
}

} // namespace
