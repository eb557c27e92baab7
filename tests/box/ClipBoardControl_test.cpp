// The clip pool's controller over a real pool, arrangement and command managers, real WAV
// files (sox ramps and tones) through the real WAV plug-in, and a fake preview engine: the
// lookups, renaming, delayed removal, the preview, the property window hand-over, and the
// audio brought into the project (in place, copied, converted, decoded, merged).

#include "doc/ClipTestFiles.h"
#include "support/ReadOnlyFolder.h"
#include "support/SmallDisk.h"

#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "control/IMergeController.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/MediaDecoder.h"
#include "file/SampleBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Rate of the host and of the global configuration in these tests: a file at another rate has to
// be converted on import, one at this rate can be used or copied as it is.
constexpr int kPoolRate = 48000;

// Undo steps of a history: a group counts once.
int steps(CommandManager &mgr)
{
    // Counts from the newest step back until undoText answers an empty text, so a step without a
    // name would end the count early.
    int n = 0;
    while (!mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

// A player that records the calls it gets and answers from its fields.
class RecordingPlayer : public UIRealtimeEngineInterface {
public:
    // Records just the calls whose order or values the tests compare; the others, setInnerRange
    // among them, answer a constant and leave no trace here.
    QStringList calls;
    // 1 while playing, 2 while stopped. Tests also write it directly, to let the stream end
    // without a stop call.
    int state = 2;
    // Answer to PlayLocator; tests move it by hand to bring the preview to its end.
    LocatorPos position = 0;
    int startResult = 0;
    ref_ptr<ClipDoc> clip;

    int start() override
    {
        calls << "start";
        // A refused start leaves the state as it was, so State does not report a playback that did
        // not begin.
        if (startResult == 0)
            state = 1;
        return startResult;
    }
    int stop() override
    {
        calls << "stop";
        state = 2;
        return 0;
    }
    int setInnerRange(LocatorPos, LocatorDiff) override { return 0; }
    int setOuterRange(LocatorPos s, LocatorDiff l) override
    {
        calls << QStringLiteral("outer %1 %2").arg(s).arg(l);
        return 0;
    }
    int setLoopMode(int m) override
    {
        calls << QStringLiteral("loop %1").arg(m);
        return 0;
    }
    int LoopMode() override { return 0; }
    LocatorPos PlayLocator(int) override { return position; }
    int setLocator(LocatorPos p) override
    {
        calls << QStringLiteral("locator %1").arg(p);
        return 0;
    }
    int setArrangement(ref_ptr<ArrangerDoc>) override
    {
        calls << "arrangement";
        return 0;
    }
    int setExclusiveTrack(ref_ptr<TrackDoc>) override { return 0; }
    int setClip(ref_ptr<ClipDoc> c, LocatorPos offset) override
    {
        // Title and offset are written into the entry, so a call list tells which clip was set; a
        // null clip is written as a dash.
        calls << QStringLiteral("clip %1 %2").arg(c ? c->Title() : QStringLiteral("-")).arg(offset);
        clip = c;
        return 0;
    }
    int setClipGain(float) override { return 0; }
    int setClipReadFlags(int) override { return 0; }
    int setChannelMask(uint32_t, uint32_t) override { return 0; }
    ref_ptr<ClipDoc> Clip() override { return clip; }
    ref_ptr<ArrangerDoc> Arrangement() override { return nullptr; }
    void setMuteArmedTracks(bool) override {}
    bool MuteArmedTracks() override { return false; }
    int State() override { return state; }
    int setMonitorInput(bool) override { return 0; }
    int setSpeedIndex(int) override { return 0; }
    int SpeedIndex() override { return 1; }
    int setSpeed(int, float) override { return 0; }
    float Speed(int) override { return 1.0f; }
    int setBlockProcessor(IBlockProcessor *) override { return 0; }
    int TrackLevel(int, LevelInfos &) override { return 0; }
    int ClipLevel(LevelInfos &) override { return 0; }
    int OutputLevel(LevelInfos &) override { return 0; }
    int resetMargins() override { return 0; }
    int setTimeStretch(TimeStretchInterface *) override { return 0; }
};

class PropertyWindow : public IClipPropertyWindow {
public:
    ref_ptr<ClipDoc> clip;
    // The manager handed over with the clip: the one on which edits made in the window become undo
    // steps.
    CommandManager *manager = nullptr;
    bool follow = true;
    bool open = false;
    int shown = 0;
    void setClip(const ref_ptr<ClipDoc> &c, CommandManager *m) override
    {
        clip = c;
        manager = m;
    }
    bool followClip() const override { return follow; }
    bool isOpen() const override { return open; }
    void showAndFocusTitle() override
    {
        // Showing opens the window; shown counts how often, so that a mere change of the clip can
        // be told from showing.
        open = true;
        ++shown;
    }
};

// Cancels when the n-th file (1-based) is about to be copied.
class CancellingProgress : public progressFileCallBack {
public:
    // 0 cancels nothing, since files is raised before the comparison and is at least 1 by then.
    // With 2, the first file passes and the second answers false.
    int cancelAtFile = 0;
    int files = 0;
    bool nextFile(const QString &, const QString &) override { return ++files != cancelAtFile; }
    bool progress(qint64) override { return true; }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

// Answers a merge with constants, without a window or a database. dir is kept apart from the
// host's folder, so a test that moves host.dir leaves this one where SetUp put it.
class QuietMergeController : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return false; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return dir; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }
    QString dir;
};

class PoolHost : public IClipBoardHost {
public:
    MTSettings s;
    // Two histories, one for the pool and one for the arrangement: an edit of a clip belongs on
    // the one its clip goes with, and the tests count steps on each.
    CommandManager poolMgr;
    CommandManager arrMgr;
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(2)};
    ref_ptr<ClipBoardDoc> pool;
    QString dir;
    RecordingPlayer player;
    PropertyWindow window;
    bool windowMade = false;
    CancellingProgress progress;
    QuietMergeController merge;
    // Starts at -1, so that a request for mode 0 can be seen.
    int fxMode = -1;

    MTSettings &settings() override { return s; }
    // Another project's manager once one is "opened".
    CommandManager *otherPoolMgr = nullptr;
    // Looks at the pointer on each call, so a test can swap the open project under a living
    // control.
    CommandManager *poolCmdMgr() override { return otherPoolMgr ? otherPoolMgr : &poolMgr; }
    CommandManager *otherArrMgr = nullptr;
    CommandManager *arrangerCmdMgr() override { return otherArrMgr ? otherArrMgr : &arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    QString projectDir() override { return dir; }
    int sampleRate() override { return kPoolRate; }
    UIRealtimeEngineInterface *previewPlayer() override { return &player; }
    void setFXMode(int mode) override { fxMode = mode; }
    // The pool's non-take titles count, as the main controller's rule has it.
    QString uniqueName(const QString &title, bool, bool, bool) override
    {
        // The clip about to be renamed is in the pool too and counts against its own title. Takes
        // are passed over, so they block no name.
        auto used = [this](const QString &t) {
            for (int i = 0; pool && i < pool->ClipCount(); ++i)
                if (pool->clipAt(i)->Title() == t && !pool->clipAt(i)->isTake())
                    return true;
            return false;
        };
        if (!used(title))
            return title;
        // Tries (1), (2) and so on until one is free. With Nachrichten and Nachrichten (1) in the
        // pool the answer is Nachrichten (2).
        for (int n = 1;; ++n)
            if (const QString c = title + QStringLiteral(" (%1)").arg(n); !used(c))
                return c;
    }
    IClipPropertyWindow *propertyWindow(bool create) override
    {
        // Once a caller has asked with create, the window exists for later callers as well; until
        // then the answer is null.
        windowMade = windowMade || create;
        return windowMade ? &window : nullptr;
    }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return &progress; }
    IMergeController *mergeController() override { return &merge; }
};

// Runs the controller over a PoolHost in a temporary folder with a project folder and one beside
// it, so that files inside and outside the project can be told apart. The sample rate and the
// dialogs are global and are swapped for the length of a test.
class PoolControl : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        // A skip raised in the base's SetUp returns from that function alone; without this check
        // the rest would run on a fixture that is not ready.
        if (IsSkipped())
            return;
        setMediaDecoderDirectory(rmtest::binDir());
        previousRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(kPoolRate);
        QDir(dir.path()).mkpath(QStringLiteral("proj"));
        QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
        host.dir = dir.file(QStringLiteral("proj"));
        host.merge.dir = host.dir;
        host.pool = ref_ptr<ClipBoardDoc>(new ClipBoardDoc);
        host.s.audioInProjectDir = true;
        control.setDoc(host.pool);
        previousDialogs = setUserDialogs(&dialogs);
    }
    void TearDown() override
    {
        // Still 0 when SetUp was cut short by a skip; then there is no rate to put back.
        if (previousRate)
            Globals::AudioConfig().setSampleRate(previousRate);
        setUserDialogs(previousDialogs);
        // Every clip lets go of its files while the factory is still installed.
        controlOwner.reset();
        // The control was given a pointer to the host, so the host goes second.
        hostOwner.reset();
        cliptest::ClipFixture::TearDown();
    }

    // A stereo tone by sox: frequency, rate, seconds, channels.
    QString tone(const QString &path, int rate, double seconds = 0.5, int channels = 2)
    {
        const auto r = rmtest::run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b",
                                           "16", path, "synth", QString::number(seconds), "sine", "440", "vol",
                                           "0.5"});
        // A fatal assertion cannot be used in a function that returns a value, so a failing sox is
        // noted here and the test runs on.
        EXPECT_EQ(r.exitCode, 0);
        return path;
    }
    QString proj(const QString &name) const { return QDir(host.dir).filePath(name); }
    QString elsewhere(const QString &name) const { return dir.file(QStringLiteral("elsewhere/") + name); }
    QStringList projectFiles() const
    {
        return QDir(host.dir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }
    int takes() const
    {
        int n = 0;
        // A bool adds 0 or 1, so this counts the takes.
        for (int i = 0; i < host.pool->ClipCount(); ++i)
            n += host.pool->clipAt(i)->isTake();
        return n;
    }
    ref_ptr<ClipDoc> poolClip(const QString &file, const QString &title, bool take = false)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // A length of -1 takes the file to its end: a ramp of 4800 samples gives a clip of 4800.
        EXPECT_EQ(clip->_insertRegion(0, file, 0, -1), 0);
        clip->setTitle(title);
        clip->setIsTake(take);
        // Put in at the end and directly into the document, past the command manager, so the
        // history stays empty and tests can count steps from 0. Imports, by contrast, enter at
        // index 0.
        EXPECT_EQ(host.pool->insertClip(host.pool->ClipCount(), clip), 0);
        return clip;
    }

    // Held by pointer so that TearDown can end host and control at a set moment. The order of the
    // members matters: the host has to exist before the control takes its address, and each
    // reference follows the owner it is bound to.
    std::unique_ptr<PoolHost> hostOwner = std::make_unique<PoolHost>();
    PoolHost &host = *hostOwner;
    std::unique_ptr<MTClipBoardControl> controlOwner = std::make_unique<MTClipBoardControl>(&host);
    MTClipBoardControl &control = *controlOwner;
    ScriptedUserDialogs dialogs;
    IUserDialogs *previousDialogs = nullptr;
    int previousRate = 0;
};

// ---- lookups ----

TEST_F(PoolControl, LookupsFindTakesByTheirOneFileAndClipsByExactTitle)
{
    const QString a = ramp("a.wav", 1000);
    const QString b = ramp("b.wav", 1000);
    ASSERT_EQ(control.findTakeByFile(a), nullptr) << "empty pool";
    ref_ptr<ClipDoc> clip = poolClip(a, QStringLiteral("A"));
    ref_ptr<ClipDoc> twoRegions = poolClip(a, QStringLiteral("Zwei"), true);
    ASSERT_EQ(twoRegions->_insertRegion(1, b, 0, -1), 0);
    // A take of a file has the take flag and that file as its one region. Here clip 0 lacks the
    // flag and clip 1 has two regions, so a finds nothing.
    EXPECT_EQ(control.findTakeByFile(a), nullptr) << "a clip and a take of two regions are no takes of a";
    ref_ptr<ClipDoc> take = poolClip(b, QStringLiteral("b.wav"), true);
    EXPECT_EQ(control.findTakeByFile(b), take);
    EXPECT_EQ(control.findTakeByFile(dir.file("c.wav")), nullptr);

    const struct {
        const char *title;
        int index;
    } cases[] = {{"A", 0}, {"Zwei", 1}, {"b.wav", 2}, {"a", -1}, {"", -1}};
    // Titles match whole and with their case, for clips and takes alike: a does not find A, and
    // the empty title finds nothing.
    for (const auto &c : cases)
        EXPECT_EQ(control.findClipByTitle(QString::fromUtf8(c.title)), c.index) << c.title;
    EXPECT_EQ(control.clipAt(0), clip);
    // Indices on either side of the list answer null.
    EXPECT_EQ(control.clipAt(3), nullptr);
    EXPECT_EQ(control.clipAt(-1), nullptr);
}

TEST_F(PoolControl, RenamingMakesClipTitlesUniqueButLeavesTakesAsTyped)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> first = poolClip(a, QStringLiteral("Nachrichten"));
    ref_ptr<ClipDoc> second = poolClip(a, QStringLiteral("Wetter"));
    ref_ptr<ClipDoc> take = poolClip(a, QStringLiteral("a.wav"), true);

    // second asks for a title that first bears and gets the next free one; the take below gets the
    // same title unchanged.
    ASSERT_EQ(control.setClipTitle(second, QStringLiteral("Nachrichten")), 0);
    EXPECT_EQ(second->Title(), QStringLiteral("Nachrichten (1)"));
    ASSERT_EQ(control.setClipTitle(take, QStringLiteral("Nachrichten")), 0);
    EXPECT_EQ(take->Title(), QStringLiteral("Nachrichten"));
    // A title only a take bears is free for a clip.
    ASSERT_EQ(control.setClipTitle(first, QStringLiteral("Nachrichten")), 0);
    // first bears the title itself and second has (1), so the next free one is (2). A title counts
    // as used even by the clip that asks for it.
    EXPECT_EQ(first->Title(), QStringLiteral("Nachrichten (2)"));
    // One undo reverts the last rename and leaves the two before it.
    EXPECT_EQ(host.poolMgr.undo(), 0);
    EXPECT_EQ(first->Title(), QStringLiteral("Nachrichten"));
}

TEST_F(PoolControl, TheCommandManagerFollowsTheOpenProjectWithoutRebinding)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    EXPECT_EQ(control.CmdMgr(), &host.poolMgr);
    CommandManager next;
    host.otherPoolMgr = &next;
    // The answer comes from the host at the time of the call, so the switch needs no second
    // setDoc.
    EXPECT_EQ(control.CmdMgr(), &next);
    EXPECT_EQ(control.CmdMgr(x), &next) << "a pool clip is edited on the pool's manager";
    ASSERT_EQ(control.setClipTitle(x, QStringLiteral("Y")), 0);
    EXPECT_EQ(steps(next), 1);
    EXPECT_EQ(steps(host.poolMgr), 0);
    // next ends with this function while the host lives on into TearDown, so the pointer has to be
    // taken back.
    host.otherPoolMgr = nullptr;
}

// A control on the base's own services: it plays through nothing.
class BareBoxControl : public MTBoxControlBase {
public:
    using MTBoxControlBase::MTBoxControlBase;
    UIRealtimeEngineInterface *Player() const override { return nullptr; }
};

TEST_F(PoolControl, TheBaseServesTheOpenProjectsManagersAndThePoolsPreviewEngine)
{
    BareBoxControl bare(&host);
    // Calls through the base class must still reach the pool's own manager and player.
    MTBoxControlBase &pool = control;
    CommandManager nextPool, nextArr;
    const struct {
        const char *what;
        CommandManager *poolMgr, *arrMgr; // the host's "opened" project; null: the first
    } projects[] = {{"first project", nullptr, nullptr}, {"another project", &nextPool, &nextArr}};
    // A null manager in a row means the host's own. The second row swaps both managers under the
    // same controls, whose answers have to follow.
    for (const auto &p : projects) {
        SCOPED_TRACE(p.what);
        host.otherPoolMgr = p.poolMgr;
        host.otherArrMgr = p.arrMgr;
        EXPECT_EQ(bare.CmdMgr(), p.arrMgr ? p.arrMgr : &host.arrMgr) << "the base answers the arrangement's";
        EXPECT_EQ(pool.CmdMgr(), p.poolMgr ? p.poolMgr : &host.poolMgr) << "the pool answers its own";
        EXPECT_EQ(pool.Player(), &host.player) << "the preview's engine, not the box's";
    }
    // Both managers are locals of this test and must not stay in the host.
    host.otherPoolMgr = nullptr;
    host.otherArrMgr = nullptr;

    // Without the main controller there is nothing to run on or play through.
    BareBoxControl unlinked;
    MTClipBoardControl unlinkedPool;
    EXPECT_EQ(unlinked.CmdMgr(), nullptr);
    EXPECT_EQ(static_cast<MTBoxControlBase &>(unlinkedPool).CmdMgr(), nullptr);
    EXPECT_EQ(unlinkedPool.Player(), nullptr);
    // A real clip, so that the error below comes from the missing engine and not from a missing
    // clip.
    ref_ptr<ClipDoc> clip(new ClipDoc);
    EXPECT_EQ(unlinkedPool.playClip(clip), rc::NO_ENGINE);
    EXPECT_EQ(unlinkedPool.previewClip(), nullptr);
    // Linked later, the same control serves the main controller's.
    unlinked.setHost(&host);
    EXPECT_EQ(unlinked.CmdMgr(), &host.arrMgr);
}

// ---- removal ----

TEST_F(PoolControl, DelayedDeletesRunInQueueOrderOneUndoStepEach)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    ref_ptr<ClipDoc> y = poolClip(a, QStringLiteral("Y"));
    ref_ptr<ClipDoc> z = poolClip(a, QStringLiteral("Z"));
    // z is queued before x, against their order in the pool, so the undo steps show which of the
    // two orders was followed.
    control.delClipDelayed(z);
    control.delClipDelayed(x);
    EXPECT_EQ(host.pool->ClipCount(), 3) << "nothing before the tick";
    // Runs the whole queue in one go, yet leaves a step of its own for each clip, and empties the
    // queue.
    control.processDelayedDeletes();
    ASSERT_EQ(host.pool->ClipCount(), 1);
    EXPECT_EQ(host.pool->clipAt(0), y);
    EXPECT_EQ(control.delayedDeleteCount(), 0);
    // Undone one at a time, newest first: x comes back before z.
    ASSERT_EQ(host.poolMgr.undo(), 0);
    // x was removed last and is the first to return, while z is still gone; a second undo
    // completes the pool.
    EXPECT_GE(host.pool->indexOf(x.get()), 0);
    EXPECT_LT(host.pool->indexOf(z.get()), 0);
    ASSERT_EQ(host.poolMgr.undo(), 0);
    EXPECT_EQ(host.pool->ClipCount(), 3);
}

TEST_F(PoolControl, UnbindingForgetsPreviewAndPropertyClipsAndRemovesNothingAfterwards)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    // Three ties to one clip are made: the property window, the running preview and a queued
    // removal. Closing the project has to cut them all.
    ASSERT_EQ(control.clipProperties(x), 0);
    ASSERT_EQ(control.playClip(x), 0);
    control.delClipDelayed(x);
    // An empty reference unbinds the pool. The document itself lives on in the host, which lets
    // the checks below see that nothing is removed from it.
    control.setDoc({});
    EXPECT_EQ(control.previewClip(), nullptr);
    EXPECT_EQ(control.propertyClip(), nullptr);
    EXPECT_EQ(host.player.state, 2) << "the preview of a closed project stops";
    // Without a pool this is no error: it answers 0 and does nothing. The tick after it deletes
    // nothing either, so the pool keeps its one clip and there is no undo step.
    EXPECT_EQ(control.removeClipboardClip(x), 0);
    control.processDelayedDeletes();
    EXPECT_EQ(host.pool->ClipCount(), 1);
    EXPECT_EQ(host.poolMgr.undoText(0), QString());
}

TEST_F(PoolControl, RemovingAPreviewedClipStopsThePreview)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    ASSERT_EQ(control.playClip(x), 0);
    ASSERT_EQ(control.removeClipboardClip(x), 0);
    EXPECT_EQ(host.pool->ClipCount(), 0);
    EXPECT_EQ(control.previewClip(), nullptr);
    EXPECT_EQ(host.player.state, 2);
    // Stopping is not enough: the engine has to let go of the clip as well, or it would hold on to
    // one that has left the pool.
    EXPECT_EQ(host.player.clip, nullptr);
}

// ---- preview ----

TEST_F(PoolControl, PreviewPlaysTheClipFromZeroWithoutEffectsAndStopsAtItsEnd)
{
    const QString a = ramp("a.wav", 4800);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    QSignalSpy playing(&control, &MTClipBoardControl::playingClip);

    ASSERT_EQ(control.playClip(x), 0);
    // The clip is set before its range, and start comes last, once range, loop and place stand. An
    // inner range would leave no entry here, since the player does not record it.
    EXPECT_EQ(host.player.calls, QStringList({"clip X 0", "outer 0 4800", "loop 0", "locator 0", "start"}));
    EXPECT_EQ(host.fxMode, 0);
    ASSERT_EQ(playing.count(), 1);
    EXPECT_EQ(playing.at(0).at(0).value<ref_ptr<ClipDoc>>(), x);

    // The end is reached at the clip's length: with 4800 samples, 4799 plays on and 4800 stops,
    // which sends a second signal with a null clip.
    host.player.position = 4799;
    control.timer();
    EXPECT_EQ(control.previewClip(), x) << "one sample before the end it still plays";
    host.player.position = 4800;
    control.timer();
    EXPECT_EQ(control.previewClip(), nullptr);
    ASSERT_EQ(playing.count(), 2);
    EXPECT_EQ(playing.at(1).at(0).value<ref_ptr<ClipDoc>>(), nullptr);
    EXPECT_EQ(host.player.state, 2);
}

TEST_F(PoolControl, PreviewStopsWhenTheEngineStopsAndReplacesAnotherRow)
{
    const QString a = ramp("a.wav", 4800);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    ref_ptr<ClipDoc> y = poolClip(a, QStringLiteral("Y"));
    ASSERT_EQ(control.playClip(x), 0);
    // The first start is cleared away, so that entry 0 belongs to the switch from x to y.
    host.player.calls.clear();
    ASSERT_EQ(control.playClip(y), 0);
    EXPECT_EQ(host.player.calls.value(0), QStringLiteral("stop")) << "the running preview stops first";
    EXPECT_EQ(control.previewClip(), y);

    host.player.state = 2; // the stream went away
    // No stop call was made; the tick learns from the engine's state that the stream has ended and
    // drops the preview.
    control.timer();
    EXPECT_EQ(control.previewClip(), nullptr);
}

TEST_F(PoolControl, PlayingNothingWhileIdleStopsNothingButStillTellsTheList)
{
    QSignalSpy playing(&control, &MTClipBoardControl::playingClip);
    // A null clip ends a preview. With nothing playing the engine is not stopped, but listeners
    // still get one signal with null.
    ASSERT_EQ(control.playClip({}), 0);
    EXPECT_FALSE(host.player.calls.contains(QStringLiteral("stop")));
    ASSERT_EQ(playing.count(), 1);
    EXPECT_EQ(playing.at(0).at(0).value<ref_ptr<ClipDoc>>(), nullptr);
}

TEST_F(PoolControl, APreviewTheEngineRefusesIsNeverShownAsPlaying)
{
    const QString a = ramp("a.wav", 4800);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    QSignalSpy playing(&control, &MTClipBoardControl::playingClip);
    host.player.startResult = rc::ENGINE_NOT_RUNNING;
    EXPECT_EQ(control.playClip(x), rc::ENGINE_NOT_RUNNING);
    EXPECT_EQ(control.previewClip(), nullptr);
    // One signal in all, and it carries null: x must not be announced before the engine has
    // accepted the start, not even for a moment.
    ASSERT_EQ(playing.count(), 1);
    EXPECT_EQ(playing.at(0).at(0).value<ref_ptr<ClipDoc>>(), nullptr);
}

// ---- property window ----

TEST_F(PoolControl, ThePropertyWindowFollowsOnlyWhenOpenAndFollowing)
{
    const QString a = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> x = poolClip(a, QStringLiteral("X"));
    ref_ptr<ClipDoc> y = poolClip(a, QStringLiteral("Y"));
    // Lies in neither pool nor arrangement; being outside the pool is enough to choose the
    // arrangement's manager below.
    ref_ptr<ClipDoc> arranged(new ClipDoc);

    // Following asks for the window without creating it; with none made yet there is nothing to
    // follow, and the answer is still 0.
    ASSERT_EQ(control.updateClipProperties(x), 0);
    EXPECT_FALSE(host.windowMade) << "following makes no window";
    EXPECT_EQ(control.propertyClip(), nullptr);

    ASSERT_EQ(control.clipProperties(x), 0);
    EXPECT_EQ(host.window.clip, x);
    EXPECT_EQ(host.window.manager, &host.poolMgr);
    EXPECT_EQ(host.window.shown, 1);

    host.window.follow = false;
    // The open window does not follow now, so both the window and the control stay with x.
    ASSERT_EQ(control.updateClipProperties(y), 0);
    EXPECT_EQ(host.window.clip, x);
    EXPECT_EQ(control.propertyClip(), x);

    host.window.follow = true;
    ASSERT_EQ(control.updateClipProperties(arranged), 0);
    EXPECT_EQ(host.window.clip, arranged);
    EXPECT_EQ(host.window.manager, &host.arrMgr) << "a clip outside the pool is edited on the arrangement's manager";
    EXPECT_EQ(host.window.shown, 1) << "following neither shows nor focuses";
}

// ---- import into the pool ----

struct ImportCase {
    const char *name;
    const char *file;       // made under "proj/" or "elsewhere/"
    bool inProject;
    int rate;
    bool audioInProjectDir;
    const char *title;      // null: the file's own
    bool inPlace;           // the clip plays the source itself
    const char *copyName;   // the copy's name in the project otherwise
};

TEST_F(PoolControl, ImportUsesFilesInPlaceOrCopiesAndConvertsThemIntoTheProject)
{
    // A file is used in place if it has the project's rate and either lies inside the project or
    // may stay outside; otherwise a copy at 48 kHz is written into the project, named after the
    // title with a slash turned into an underscore. A null copyName with inPlace false leaves the
    // exact name open; the checks below then ask for a plain name inside the project.
    const ImportCase cases[] = {
        {"48 kHz inside", "in.wav", true, 48000, true, nullptr, true, nullptr},
        {"48 kHz outside, audio may stay out", "out.wav", false, 48000, false, nullptr, true, nullptr},
        {"48 kHz outside, audio belongs in", "out.wav", false, 48000, true, nullptr, false, "out.wav"},
        {"44.1 kHz outside", "b44.wav", false, 44100, false, nullptr, false, "b44.wav"},
        {"44.1 kHz with a slash in the title", "b44.wav", false, 44100, false, "News 12/05", false,
         "News 12_05.wav"},
        {"a title that climbs out", "b44.wav", false, 44100, false, "../../x", false, nullptr},
        {"a hidden title", "b44.wav", false, 44100, false, ".hidden", false, nullptr},
    };
    // The cases share one pool and one project folder, so files and steps of earlier rows stay.
    // Counts are therefore compared with those taken before the import.
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.name);
        host.s.audioInProjectDir = c.audioInProjectDir;
        const QString source = c.inProject ? proj(QString::fromUtf8(c.file)) : elsewhere(QString::fromUtf8(c.file));
        tone(source, c.rate, 0.5, 2);
        const QStringList filesBefore = projectFiles();
        const int before = steps(host.poolMgr);
        ref_ptr<ClipDoc> clip;
        const QString title = c.title ? QString::fromUtf8(c.title) : QFileInfo(source).completeBaseName();
        ASSERT_EQ(control.addClipFromFile(source, title, clip), 0);
        ASSERT_TRUE(clip);
        EXPECT_EQ(host.pool->clipAt(0), clip) << "new clips enter at the top";
        // One step, although the import may add a take for the file besides the clip: both are
        // undone together.
        EXPECT_EQ(steps(host.poolMgr), before + 1);
        EXPECT_EQ(host.poolMgr.undoText(0), QStringLiteral("Clip aus Datei importieren"));
        const QString used = clip->Region(0)->Filename();
        if (c.inPlace) {
            // Canonical paths, since a folder reached through a link gives the same file two
            // spellings.
            EXPECT_EQ(QFileInfo(used).canonicalFilePath(), QFileInfo(source).canonicalFilePath());
            EXPECT_EQ(projectFiles(), filesBefore);
        } else {
            if (c.copyName)
                EXPECT_EQ(QFileInfo(used).fileName(), QString::fromUtf8(c.copyName));
            // One plain name inside the project, whatever the title.
            EXPECT_FALSE(QFileInfo(used).fileName().startsWith(QLatin1Char('.')));
            EXPECT_TRUE(QFileInfo(used).fileName().endsWith(QStringLiteral(".wav")));
            EXPECT_EQ(QFileInfo(used).absolutePath(), QDir(host.dir).absolutePath());
            // A file opened through the factory has to be released through it once the checks are
            // done.
            AudioFile *copy = fab.open(used);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->SampleRate(), kPoolRate);
            EXPECT_EQ(copy->Channels(), 2);
            // Converting may change the length a little; 0.001 s allows 48 samples.
            EXPECT_NEAR(double(copy->Length()) / kPoolRate, 0.5, 0.001);
            fab.release(copy);
        }
        // The pool holds one take for the file the clip plays.
        EXPECT_TRUE(control.findTakeByFile(used));
    }
}

TEST_F(PoolControl, TheSameFileTwiceGivesTwoCopiesAndTakesOrTwoClipsOverOneTake)
{
    const QString converted = tone(elsewhere("take.wav"), 44100);
    ref_ptr<ClipDoc> first;
    ref_ptr<ClipDoc> second;
    // An empty title falls back to the file's name, so the copies are take.wav and, as that name
    // is taken, take (1).wav. Each copy is a file of its own and gets its own take.
    ASSERT_EQ(control.addClipFromFile(converted, QString(), first), 0);
    ASSERT_EQ(control.addClipFromFile(converted, QString(), second), 0);
    EXPECT_EQ(projectFiles(), QStringList({"take (1).wav", "take.wav"}));
    EXPECT_EQ(takes(), 2);

    const QString inPlace = tone(proj("ort.wav"), 48000);
    // Used in place, both imports play the same file: the second finds the take of the first and
    // adds just a clip, with a new title. The takes go from 2 to 3, not 4.
    ASSERT_EQ(control.addClipFromFile(inPlace, QStringLiteral("ort"), first), 0);
    ASSERT_EQ(control.addClipFromFile(inPlace, QStringLiteral("ort"), second), 0);
    EXPECT_EQ(first->Title(), QStringLiteral("ort"));
    EXPECT_EQ(second->Title(), QStringLiteral("ort (1)"));
    EXPECT_EQ(takes(), 3);
}

TEST_F(PoolControl, AClipImportedAsTakeIsItsOwnTake)
{
    const QString file = tone(proj("eigen.wav"), 48000);
    ref_ptr<ClipDoc> clip;
    // The last argument makes the imported clip itself the take, so the pool grows by one entry
    // and not by a clip and a take.
    ASSERT_EQ(control.addClipFromFile(file, QStringLiteral("eigen"), false, &clip, true), 0);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->isTake());
    EXPECT_EQ(host.pool->ClipCount(), 1);
    EXPECT_EQ(control.findTakeByFile(clip->Region(0)->Filename()), clip);
}

TEST_F(PoolControl, EveryShortFormOfTheImportFillsInWhatItLeavesOut)
{
    // Given: one project file per form, so each import gets a fresh title and take.
    using Form = std::function<int(MTClipBoardControl &, const QString &, ref_ptr<ClipDoc> *)>;
    struct Case {
        const char *name;
        Form call;
        const char *title; // null: the file's name up to its last "."
        bool handsBack, shows, isTake;
    };
    // Each lambda pins down one overload of addClipFromFile. It takes the out pointer in any case
    // and passes it on just where the form has one; where it does not, out has to stay empty.
    const Case cases[] = {
        {"title, properties", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *) {
             return c.addClipFromFile(f, QStringLiteral("eins"), true);
         }, "eins", false, true, false},
        {"title, properties, out", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *o) {
             return c.addClipFromFile(f, QStringLiteral("zwei"), false, o);
         }, "zwei", true, false, false},
        {"title", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *) {
             return c.addClipFromFile(f, QStringLiteral("drei"));
         }, "drei", false, false, false},
        {"title, out", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *o) {
             return c.addClipFromFile(f, QStringLiteral("vier"), o);
         }, "vier", true, false, false},
        {"title, out, take", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *o) {
             return c.addClipFromFile(f, QStringLiteral("fuenf"), o, true);
         }, "fuenf", true, false, true},
        {"file", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *) {
             return c.addClipFromFile(f);
         }, nullptr, false, false, false},
        {"file, out", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *o) {
             return c.addClipFromFile(f, o);
         }, nullptr, true, false, false},
        {"file, out, take", [](MTClipBoardControl &c, const QString &f, ref_ptr<ClipDoc> *o) {
             return c.addClipFromFile(f, o, true);
         }, nullptr, true, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The extra dot tells the last suffix from the first: form1.v2.wav without a title has to
        // become form1.v2, not form1.
        const QString file = tone(proj(QStringLiteral("form%1.v2.wav").arg(++n)), 48000, 0.2);
        // Window and pool carry over from form to form, so both are compared with their count
        // before the call.
        const int shownBefore = host.window.shown;
        const int clipsBefore = host.pool->ClipCount();
        // When: the form is called with an out pointer that it may or may not fill.
        ref_ptr<ClipDoc> out;
        ASSERT_EQ(c.call(control, file, &out), 0);
        // Then: the new clip is at the top with the title, take flag and window the form means.
        ASSERT_GT(host.pool->ClipCount(), clipsBefore);
        const ref_ptr<ClipDoc> added = host.pool->clipAt(0);
        const QString wanted = c.title ? QString::fromUtf8(c.title) : QStringLiteral("form%1.v2").arg(n);
        EXPECT_EQ(added->Title(), wanted);
        EXPECT_EQ(added->isTake(), c.isTake);
        // out starts empty, so it equals the new clip just when the form handed it back.
        EXPECT_EQ(out == added, c.handsBack);
        EXPECT_EQ(host.window.shown > shownBefore, c.shows);
    }
}

TEST_F(PoolControl, MediaFilesAreDecodedIntoAProjectWaveOfTheirLength)
{
    if (!rmtest::haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is missing";
    const QString m4a = elsewhere("s.m4a");
    // The tone is generated by ffmpeg itself and needs no input file. The exit code is not looked
    // at, as the check for the file below covers a failure.
    rmtest::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=f=440:d=3", "-ac", "2", m4a});
    ASSERT_TRUE(QFileInfo::exists(m4a));
    ref_ptr<ClipDoc> clip;
    ASSERT_EQ(control.addClipFromFile(m4a, QStringLiteral("s"), clip), 0);
    const QString used = clip->Region(0)->Filename();
    EXPECT_EQ(QFileInfo(used).fileName(), QStringLiteral("s.wav"));
    AudioFile *file = fab.open(used);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->SampleRate(), kPoolRate);
    // Encoding may pad the ends of the sound, so the length may be off by 0.05 s, or 2400 samples.
    EXPECT_NEAR(double(file->Length()) / kPoolRate, 3.0, 0.05);
    fab.release(file);
}

TEST_F(PoolControl, UnreadableSourcesAddNothingAndLeaveNoFile)
{
    const QString text = elsewhere("x.wav");
    ASSERT_TRUE(rmtest::writeAll(text, "kein Audio, nur Text\n"));
    // A folder whose name ends like a wave file: the name alone must not be enough to import it.
    const QString directory = elsewhere("ordner.wav");
    QDir().mkpath(directory);
    const struct {
        const char *name;
        QString path;
    } cases[] = {{"text named .wav", text}, {"a directory", directory}, {"missing", elsewhere("fehlt.wav")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip;
        const int result = control.addClipFromFile(c.path, QStringLiteral("x"), clip);
        // Which code comes depends on where the attempt fails; both count as refused.
        EXPECT_TRUE(result == rc::MEDIA_DECODE || result == rc::FILE_OPEN) << result;
        EXPECT_FALSE(clip);
        EXPECT_EQ(host.pool->ClipCount(), 0);
        EXPECT_EQ(steps(host.poolMgr), 0);
        // A half-written wave left by the attempt would show up here.
        EXPECT_EQ(QDir(host.dir).entryList(QDir::Files), QStringList());
    }
}

TEST_F(PoolControl, TitlesOfAnyLengthAndScriptGiveOneNameInsideTheProject)
{
    const QString source = tone(elsewhere("lang.wav"), 44100, 0.1);
    // 300 times ä is 600 bytes in UTF-8 and 300 times x is 300, both above the 255 bytes common
    // file systems allow for a name; the others bring Cyrillic letters, a backslash and a colon.
    const QString titles[] = {QString(300, QChar(0x00e4)), QString(300, QLatin1Char('x')),
                              QStringLiteral("Новости дня"), QStringLiteral("a\\b"), QStringLiteral("C:x")};
    for (const QString &title : titles) {
        ref_ptr<ClipDoc> clip;
        ASSERT_EQ(control.addClipFromFile(source, title, clip), 0) << title.toStdString();
        const QFileInfo used(clip->Region(0)->Filename());
        EXPECT_EQ(used.absolutePath(), QDir(host.dir).absolutePath()) << title.toStdString();
        // Counted in bytes, not characters: 255 letters ä would pass a count of characters and
        // still be 510 bytes long.
        EXPECT_LE(used.fileName().toUtf8().size(), 255);
        EXPECT_TRUE(used.fileName().endsWith(QStringLiteral(".wav")));
        // A cut in the middle of a two-byte letter would come back as U+FFFD, the replacement
        // character.
        EXPECT_FALSE(used.fileName().contains(QChar(0xfffd))) << "cut inside a character";
        EXPECT_EQ(clip->Title(), title) << "the clip keeps the title as given";
    }
}

TEST_F(PoolControl, AFullDiskFailsTheCopyRemovesThePartAndAddsNothing)
{
    rmtest::SmallDisk disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    // From here the project is the small disk, while the source stays in the temporary folder, so
    // that just the copy runs out of room.
    host.dir = disk.path();
    // Two seconds of 44.1 kHz stereo become 384000 bytes at 48 kHz: far more than fits.
    const QString big = tone(elsewhere("gross.wav"), 44100, 2.0);
    ref_ptr<ClipDoc> clip;
    const int imported = control.addClipFromFile(big, QStringLiteral("gross"), clip);
    // The lack of room may be noticed at different points of writing, so any of the three write
    // errors will do.
    EXPECT_TRUE(imported == rc::COPY_WRITE || imported == rc::SHORT_WRITE || imported == rc::FILE_WRITE) << imported;
    EXPECT_FALSE(clip);
    EXPECT_EQ(host.pool->ClipCount(), 0);
    EXPECT_EQ(steps(host.poolMgr), 0);
    // Hidden files are listed as well, since a part written under a dot name would otherwise be
    // overlooked.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The user learns why
    EXPECT_EQ(MTClipBoardControl::importFailureText(big, imported, kPoolRate),
              QString::fromUtf8("Fehler beim Importieren der Datei %1.\nKein Platz mehr auf dem Datenträger").arg(big));

    // Copying external audio shows the critical box, which says why, and leaves the clip as
    // it was.
    const QString outside = tone(elsewhere("gross48.wav"), 48000, 2.0);
    // This file already has the project's rate, so it reaches the plain copy and not the
    // conversion tried above.
    ref_ptr<ClipDoc> pooled = poolClip(outside, QStringLiteral("G"));
    const int copied = control.copyExternalAudioFiles(pooled);
    EXPECT_NE(copied, 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.kind, MessageKind::Critical);
    EXPECT_EQ(dialogs.calls()[0].message.text,
              QString::fromUtf8("Die Datei %1 kann nicht nach %2 kopiert werden.\nKein Platz mehr auf dem Datenträger")
                  .arg(outside, QDir(disk.path()).absoluteFilePath(QStringLiteral("gross48.wav"))));
    // A clip pointing at the failed copy would have no audio; it has to keep its old file.
    EXPECT_EQ(pooled->Region(0)->Filename(), QFileInfo(outside).absoluteFilePath());
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PoolControl, ACopyOfExternalAudioThatFailsNamesTheFileAndTheSystemsReason)
{
    // The expected reasons are taken from strerror on the running system, so the comparison does
    // not depend on its language.
    const auto systemText = [](int errnum) { return QString::fromLocal8Bit(strerror(errnum)); };
    struct Case {
        const char *what;
        // Brings the trouble about for the source; false when this machine cannot (skipped).
        std::function<bool(const QString &source)> trouble;
        // The reasons the system may give (a folder locked by permissions, by a read-only
        // mount or by the immutable flag says it in its own words).
        QStringList reasons;
    };
    // Declared outside the cases, because one lambda makes the lock and another one ends it.
    std::unique_ptr<rmtest::ReadOnlyFolder> lock;
    const Case cases[] = {
        {"the source is gone",
         [](const QString &source) { return QFile::remove(source); },
         {systemText(ENOENT)}},
        {"the project folder cannot be written",
         [&](const QString &) {
             lock = std::make_unique<rmtest::ReadOnlyFolder>(host.dir);
             return lock->locked();
         },
         {systemText(EACCES), systemText(EROFS), systemText(EPERM)}},
    };
    // When its audio is copied into the project, the box names the file, where it was to go,
    // and the system's reason, and the clip and the project stay as they were.
    const auto copyRefused = [&](const Case &c, const ref_ptr<ClipDoc> &pooled, const QString &outside,
                                 const QString &name, int stepsBefore) {
        EXPECT_NE(control.copyExternalAudioFiles(pooled), 0);
        // Unlocked right after the attempt: the assertions below may leave the lambda early, and
        // the folder must be writable again for the next case and for cleaning up.
        lock.reset();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].message.kind, MessageKind::Critical);
        const QString text = dialogs.calls()[0].message.text;
        // The fixed first line is compared exactly; what follows it has to be one of the case's
        // system texts, whole.
        const QString first = QStringLiteral("Die Datei %1 kann nicht nach %2 kopiert werden.\n")
                                  .arg(outside, QDir(host.dir).absoluteFilePath(name));
        ASSERT_TRUE(text.startsWith(first)) << text.toStdString();
        EXPECT_TRUE(c.reasons.contains(text.mid(first.size()))) << text.toStdString();
        EXPECT_EQ(pooled->Region(0)->Filename(), QFileInfo(outside).absoluteFilePath());
        EXPECT_EQ(steps(host.poolMgr), stepsBefore);
        EXPECT_FALSE(QFileInfo::exists(QDir(host.dir).absoluteFilePath(name)));
    };
    QStringList notHere;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // copyRefused expects exactly one box, so those of the case before are dropped.
        dialogs.clear();
        // Given a pool clip over a file outside the project, and the trouble
        const QString name = QStringLiteral("aussen%1.wav").arg(index++);
        // The clip is built while the source still exists, since a region of length -1 needs the
        // file for its length; the trouble comes afterwards.
        const QString outside = tone(elsewhere(name), 48000, 0.2);
        ref_ptr<ClipDoc> pooled = poolClip(outside, QStringLiteral("A"));
        if (c.trouble(outside))
            copyRefused(c, pooled, outside, name, steps(host.poolMgr));
        else
            notHere << c.what;
        // Needed when the lock was made but did not hold: copyRefused, which ends it otherwise,
        // did not run.
        lock.reset();
    }
    // Skipping waits until the loop is done, so that a case this machine can bring about is still
    // checked.
    if (!notHere.isEmpty())
        GTEST_SKIP() << "cannot be brought about here: " << notHere.join(", ").toStdString();
}

// A WAV whose header claims 2^31 + 1000 frames (8-bit mono, a sparse file: it takes no room
// on the disk) holds more than any clip can: it is refused before anything is copied,
// whether it would be converted, copied or used in place, and nothing of it stays. The
// project lies on a small disk where one is at hand, so that a copy fills it at once.
TEST_F(PoolControl, AFileLongerThanAClipCanHoldIsRefusedBeforeAnythingIsCopied)
{
    rmtest::SmallDisk disk(1024);
    if (disk.mounted())
        host.dir = disk.path();
    auto claimed = [](const QString &path, int rate) {
        // 2147484648, just above the 2147483647 a signed 32-bit count can hold, yet within the
        // unsigned 32-bit size field of a WAV header.
        const quint32 frames = (quint32(1) << 31) + 1000;
        QByteArray header("RIFF");
        // WAV numbers are stored with the lowest byte first.
        auto le32 = [&header](quint32 v) {
            for (int i = 0; i < 4; ++i)
                header.append(char((v >> (8 * i)) & 0xff));
        };
        auto le16 = [&header](quint16 v) {
            header.append(char(v & 0xff));
            header.append(char(v >> 8));
        };
        // The size field counts what follows it: 36 bytes of header and the data. At 8-bit mono a
        // frame is one byte, so frames is also the number of bytes.
        le32(36 + frames);
        header.append("WAVEfmt ");
        le32(16);
        le16(1);    // PCM
        le16(1);    // mono
        le32(quint32(rate));
        le32(quint32(rate)); // bytes per second
        le16(1);    // block align
        le16(8);    // bits
        header.append("data");
        le32(frames);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(header) == header.size() && f.resize(header.size() + frames);
    };
    // The paths are built after host.dir may have moved to the small disk, so proj names a file on
    // that disk.
    const struct {
        const char *what;
        QString path;
        int rate;
    } cases[] = {
        {"at another rate: converted", elsewhere("lang44.wav"), 44100},
        {"elsewhere at the project's rate: copied", elsewhere("lang48.wav"), kPoolRate},
        {"in the project at its rate: used in place", proj("lang.wav"), kPoolRate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(claimed(c.path, c.rate));
        // Taken after the source is made, since in the last case the source itself lies in the
        // project folder.
        const QStringList before = QDir(host.dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ref_ptr<ClipDoc> clip;
        // When it is imported into the pool
        const int result = control.addClipFromFile(c.path, QStringLiteral("lang"), clip);
        // Then it is refused for its length, says so, and leaves the pool and the project's
        // folder as they were
        EXPECT_EQ(result, rc::OUT_OF_RANGE);
        EXPECT_FALSE(clip);
        EXPECT_EQ(host.pool->ClipCount(), 0);
        EXPECT_EQ(steps(host.poolMgr), 0);
        EXPECT_EQ(QDir(host.dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        // 2^31 samples at 48000 per second are 44739 seconds, or 12.4 hours. The number is written
        // in the user's locale, so the expected text goes through QLocale too.
        EXPECT_EQ(MTClipBoardControl::importFailureText(c.path, result, kPoolRate),
                  QString::fromUtf8("Fehler beim Importieren der Datei %1.\nDie Datei ist zu lang: ein Clip fasst "
                                    "bei 48000 Hz höchstens %2 Stunden.")
                      .arg(c.path, QLocale().toString(12.4, 'f', 1)));
    }
}

TEST_F(PoolControl, TakesFromTheProjectDirectorySkipWideForeignRateAndUsedFiles)
{
    // b.wav is made before a.wav, so the order in the pool shows sorting by name and not by age.
    // vier.wav has four channels, fremd.wav another rate, and benutzt.wav is already played by a
    // clip.
    tone(proj("b.wav"), 48000);
    tone(proj("a.wav"), 48000);
    tone(proj("vier.wav"), 48000, 0.5, 4);
    tone(proj("fremd.wav"), 44100);
    const QString used = tone(proj("benutzt.wav"), 48000);
    ref_ptr<ClipDoc> user = poolClip(used, QStringLiteral("benutzt"));
    ASSERT_EQ(control.addTakesFromProjectDir(), 0);
    ASSERT_EQ(host.pool->ClipCount(), 3);
    EXPECT_EQ(host.pool->clipAt(0), user);
    EXPECT_EQ(host.pool->clipAt(1)->Title(), QStringLiteral("a.wav")) << "appended in name order";
    EXPECT_EQ(host.pool->clipAt(2)->Title(), QStringLiteral("b.wav"));
    EXPECT_TRUE(host.pool->clipAt(1)->isTake());
    // Both takes come in one step, so a single undo removes them together.
    EXPECT_EQ(steps(host.poolMgr), 1);
    EXPECT_EQ(host.poolMgr.undoText(0), QStringLiteral("Clipboard aus Projektverzeichnis aktualisieren"));
    // Once they are takes, a second refresh finds nothing and leaves no step.
    ASSERT_EQ(control.addTakesFromProjectDir(), 0);
    EXPECT_EQ(host.pool->ClipCount(), 3);
    EXPECT_EQ(steps(host.poolMgr), 1);
    // Undone, neither take is left half made.
    ASSERT_EQ(host.poolMgr.undo(), 0);
    EXPECT_EQ(host.pool->ClipCount(), 1);
}

TEST_F(PoolControl, CopyingAClipKeepsTheTakeOfItsFileAndClearsTheTakeFlagOnRequest)
{
    const QString file = ramp("a.wav", 1000);
    ref_ptr<ClipDoc> take = poolClip(file, QStringLiteral("a.wav"), true);
    // The last argument asks for a copy without the take flag; the copy enters at the top and the
    // take stays behind it.
    ASSERT_EQ(control.addClip(take, false, true), 0);
    ASSERT_EQ(host.pool->ClipCount(), 2);
    EXPECT_FALSE(host.pool->clipAt(0)->isTake());
    EXPECT_EQ(control.findTakeByFile(file), take) << "no second take for the same file";
    EXPECT_EQ(host.poolMgr.undoText(0), QStringLiteral("Clip hinzufügen"));
}

// ---- external audio ----

TEST_F(PoolControl, CopyingExternalAudioRepointsPoolAndArrangementInOneStepEach)
{
    const QString source = tone(elsewhere("x.wav"), 48000);
    ref_ptr<ClipDoc> pooled = poolClip(source, QStringLiteral("X"));
    // Not in the pool, but playing the same file: the copy made for the pool clip has to reach it
    // too, or arrangement and pool would use different files.
    ref_ptr<ClipDoc> placed(new ClipDoc);
    ASSERT_EQ(placed->_insertRegion(0, source, 0, -1), 0);
    ASSERT_GE(host.arr->Track(0)->_addClip(placed, 0), 0);

    ASSERT_EQ(control.copyExternalAudioFiles(pooled), 0);
    const QString copy = proj("x.wav");
    EXPECT_EQ(pooled->Region(0)->Filename(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(placed->Region(0)->Filename(), QFileInfo(copy).absoluteFilePath());
    // Each history gets its own step, as the pool clip and the placed clip are edited on different
    // managers.
    EXPECT_EQ(steps(host.poolMgr), 1);
    EXPECT_EQ(steps(host.arrMgr), 1);
    EXPECT_EQ(host.poolMgr.undoText(0), QStringLiteral("Audiodatei ersetzen"));
    EXPECT_EQ(host.arrMgr.undoText(0), QStringLiteral("Audiodatei ersetzen"));
    EXPECT_EQ(rmtest::readAll(copy), rmtest::readAll(source));
    // The copy carries the source's time, not that of the copying.
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());

    // Now all inside: nothing more to copy.
    ASSERT_EQ(control.copyExternalAudioFiles(pooled), 0);
    EXPECT_EQ(projectFiles(), QStringList{"x.wav"});
    EXPECT_EQ(steps(host.poolMgr), 1);
}

TEST_F(PoolControl, ACancelledCopyKeepsTheFilesCopiedBeforeAndShowsNoMessage)
{
    ref_ptr<ClipDoc> clip = poolClip(tone(elsewhere("eins.wav"), 48000), QStringLiteral("X"));
    ASSERT_EQ(clip->_insertRegion(1, tone(elsewhere("zwei.wav"), 48000), 0, -1), 0);
    ASSERT_EQ(clip->_insertRegion(2, tone(elsewhere("drei.wav"), 48000), 0, -1), 0);
    // Of three external files the progress refuses the second: the first is copied and its region
    // already points at the copy, and the other two are not copied.
    host.progress.cancelAtFile = 2;
    EXPECT_EQ(control.copyExternalAudioFiles(clip), rc::COPY_CANCELLED);
    EXPECT_EQ(projectFiles(), QStringList{"eins.wav"});
    EXPECT_EQ(clip->Region(0)->Filename(), QFileInfo(proj("eins.wav")).absoluteFilePath());
    EXPECT_EQ(clip->Region(1)->Filename(), QFileInfo(elsewhere("zwei.wav")).absoluteFilePath());
    // A cancelled copy is told apart from a failed one by its code, and no error box appears.
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(PoolControl, TheCopyQuestionRunsTheChosenWayOrNothing)
{
    const QString source = tone(elsewhere("x.wav"), 48000);
    ref_ptr<ClipDoc> clip = poolClip(source, QStringLiteral("X"));
    // The answer is set before the call that asks. It is an index into the buttons listed below: 2
    // is Abbrechen, and 0 copies the files.
    dialogs.answerButton(2);
    control.copyAudio(clip);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, QStringLiteral("Externes Audio kopieren"));
    EXPECT_EQ(dialogs.calls()[0].message.buttons,
              QStringList({"Audiodateien kopieren", "Clip zusammenführen", "Abbrechen"}));
    EXPECT_EQ(projectFiles(), QStringList());
    dialogs.answerButton(0);
    control.copyAudio(clip);
    EXPECT_EQ(projectFiles(), QStringList{"x.wav"});
}

// ---- merging ----

TEST_F(PoolControl, MergingRendersTheRegionsOnlyAndKeepsGainFadesAndMarkers)
{
    const QString one = ramp("eins.wav", 30000);
    const QString two = ramp("zwei.wav", 30000);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    // 20000 + 20000 + 5000 gives the 45000 asserted below. The last region ends at 30000, right at
    // the end of its file.
    ASSERT_EQ(clip->_insertRegion(0, one, 0, 20000), 0);
    ASSERT_EQ(clip->_insertRegion(1, two, 5000, 20000), 0);
    ASSERT_EQ(clip->_insertRegion(2, one, 25000, 5000), 0);
    clip->setTitle(QStringLiteral("Beitrag"));
    ASSERT_EQ(host.pool->insertClip(0, clip), 0);
    // Gain, fade and markers belong to the clip and not to a region, so merging the regions has to
    // leave them in place.
    ASSERT_EQ(host.poolMgr.executeCommand(new SetClipGainCommand(clip, 0.5f)), 0);
    FadeParams fade;
    fade.setLength(kPoolRate / 4);
    ASSERT_EQ(SetClipFadeIn(&host.poolMgr, clip, fade), 0);
    ASSERT_EQ(host.poolMgr.executeCommand(new AddMarkerCommand(clip->TextMarkers(), 100, QStringLiteral("A"))), 0);
    // Stands at the first sample of the third region, so a merge that lost or added samples before
    // it would put it off the sound.
    ASSERT_EQ(host.poolMgr.executeCommand(new AddMarkerCommand(clip->TextMarkers(), 40000, QStringLiteral("B"))), 0);
    const int32_t len = clip->Length();
    ASSERT_EQ(len, 45000);

    // Reads the clip as it sounds, gain and fades included, and copies the first channel out of
    // the buffer, which ends with the call.
    auto render = [](const ref_ptr<ClipDoc> &c, int32_t n) {
        SampleBuffer buf(c->Channels(), n);
        EXPECT_EQ(c->readEx(0, n, buf, 0, ClipReadOptions(-1, -1, -1)), n);
        return std::vector<float>(buf.channel(0), buf.channel(0) + n);
    };
    // Has to be read before the merge, which changes this same clip.
    const std::vector<float> original = render(clip, len);
    // Setting gain, fade and markers has already left steps, so the merge is counted from here.
    const int before = steps(host.poolMgr);

    ASSERT_EQ(control.mergeAndReplace(clip, host.dir), 0);
    ASSERT_EQ(clip->RegionCount(), 1);
    EXPECT_EQ(clip->Region(0)->FirstSample(), 0);
    EXPECT_EQ(clip->Region(0)->Length(), len);
    EXPECT_EQ(QFileInfo(clip->Region(0)->Filename()).fileName(), QStringLiteral("Beitrag.wav"));
    // The new file holds exactly the clip's 45000 samples, without the unused parts of the
    // sources.
    EXPECT_EQ(clip->Region(0)->File()->Length(), len);
    // The gain stays on the clip, so the file has to be written without it: baked in as well, 0.5
    // would act twice and give 0.25.
    EXPECT_FLOAT_EQ(clip->Gain(), 0.5f);
    EXPECT_EQ(clip->Fadein().Length(), kPoolRate / 4);
    ASSERT_EQ(clip->TextMarkers()->Count(), 2);
    EXPECT_EQ(clip->TextMarkers()->Marker(0)->Locator(), 100);
    EXPECT_EQ(clip->TextMarkers()->Marker(1)->Locator(), 40000);
    EXPECT_EQ(clip->TextMarkers()->Marker(1)->Text(), QStringLiteral("B"));
    EXPECT_EQ(steps(host.poolMgr), before + 1);
    EXPECT_EQ(host.poolMgr.undoText(0), QStringLiteral("Clip zusammenführen"));

    // It sounds as before: gain and fade act once, not twice.
    const std::vector<float> after = render(clip, len);
    float worst = 0;
    for (int32_t i = 0; i < len; ++i)
        worst = std::max(worst, std::fabs(after[size_t(i)] - original[size_t(i)]));
    // One step of 16-bit audio, the rounding that writing the samples to a file may cost.
    EXPECT_LE(worst, 1.0f / 32768.0f);

    ASSERT_EQ(host.poolMgr.undo(), 0);
    // The merge swapped the regions inside the clip itself, so undo has to bring the three back.
    EXPECT_EQ(clip->RegionCount(), 3);
}

} // namespace
