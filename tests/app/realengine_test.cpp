// The main controller on the real application engine and a JACK server with the dummy driver
// (RealEngineFixture.h). A saved project with a clip is opened, played, stopped and the
// window closed, in that order.

#include "RealEngineFixture.h"

#include "app/engine/ProjectEngine.h"
#include "arranger/ArrangerEdit.h"
#include "box/ClipBoardView.h"
#include "box/ClipList.h"
#include "box/MTBoxControl.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/view/ClipDrag.h"
#include "basic/AudioDevices.h"
#include "doc/clip/ClipDoc.h"
#include "engine/device/EngineState.h"
#include "engine/interface/EngineInterfaces.h"
#include "support/OwnProcess.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>

#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

RM_OWN_PROCESS("RealEngine",
               "starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

class RealEngine : public rmtest::RealEngineFixture {
protected:
    // A saved 48 kHz project whose first track holds three seconds of a stereo tone.
    QString savedProjectWithTone()
    {
        const QString wav = home.file("Ton ä.wav");
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", wav, "synth", "3", "sine", "440",
                                      "vol", "0.5"})
                      .exitCode,
                  0);
        const QString dir = home.file("Sendung mit Ton") + "/";
        MTDoc doc;
        const ProjectConfig config{48000, 2};
        doc.newDocument(&config, true);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, wav, 0, 3 * 48000), 0);
        EXPECT_EQ(doc.Arranger()->Track(0)->_addClip(clip, 0), 0);
        EXPECT_EQ(doc.saveAs(dir), 0);
        return dir;
    }
};

} // namespace

TEST_F(RealEngine, OpensPlaysStopsAndClosesAProjectOnTheSoundCard)
{
    const QString dir = savedProjectWithTone();
    make();
    IProjectEngine *engine = mt->Engine();
    ASSERT_NE(engine, nullptr);
    // The device of the settings runs from the start.
    EXPECT_EQ(engine->DeviceConfig().outputDevice, system);
    double inLatency = 0, outLatency = 0;
    EXPECT_TRUE(engine->StreamLatencies(inLatency, outLatency));

    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    EXPECT_EQ(mt->Doc()->ProjectDir(), dir);
    EXPECT_EQ(mt->sampleRateLabel()->text(), " 48 kHz ");
    EXPECT_EQ(mt->modifiedLabel()->text(), QString::fromUtf8(" unverändert "));
    EXPECT_TRUE(mt->Doc()->isLogging());

    // The player of the arrangement plays the tone out of the device.
    UIRealtimeEngineInterface *player = engine->UIEngine(0);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->setOuterRange(0, 3 * 48000), 0);
    ASSERT_EQ(player->setLocator(0), 0);
    ASSERT_EQ(player->start(), 0);
    EXPECT_EQ(player->State(), EngineState::Playing);
    EXPECT_TRUE(waitUntil([&] { return player->PlayLocator(2) >= 24000; })) << player->PlayLocator(2);
    double loudest = 0.0;
    EXPECT_TRUE(waitUntil([&] {
        LevelInfos levels;
        if (engine->WaveOutputLevel(levels) == 0 && !levels.empty())
            loudest = std::max(loudest, double(levels[0].level));
        return loudest > 0.1;
    })) << loudest;
    // The controller's tick runs beside the playing engine.
    mt->timer();

    ASSERT_EQ(player->stop(), 0);
    EXPECT_TRUE(waitUntil([&] { return player->State() == EngineState::Stopped; })) << player->State();
    const LocatorPos stoppedAt = player->PlayLocator(2);
    QThread::msleep(100);
    EXPECT_EQ(player->PlayLocator(2), stoppedAt);
    EXPECT_FALSE(engine->Status() & EngineStatus::RecordRingFull);

    // Closing an unmodified project asks nothing and ends its journals.
    dialogs.clear();
    QCloseEvent event;
    QCoreApplication::sendEvent(mt.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_FALSE(mt->Doc()->isLogging());
    EXPECT_FALSE(QFileInfo::exists(dir + "arranger.xml.log"));
    EXPECT_TRUE(QFileInfo::exists(dir + "project.xml"));

    // The controller and its engine go while the device still runs; the settings file is
    // written again with the device in it.
    QFile::remove(settingsFilePath());
    QElapsedTimer teardown;
    teardown.start();
    mt.reset();
    EXPECT_LT(teardown.elapsed(), 5000);
    MTSettings stored;
    stored.load(settingsFilePath());
    EXPECT_EQ(stored.audioDeviceConfig.outputDevice, system);
    EXPECT_EQ(stored.audioDeviceConfig.framesPerBuffer, 256);
}

using rmtest::ChannelFrames;
using rmtest::clipAlignment;
using rmtest::largestDifference;

TEST_F(RealEngine, AFileImportedIntoANewProjectAndDraggedOntoATrackIsHeardAsItIs)
{
    if (!rmtest::haveTool("jack_rec") || !rmtest::haveTool("jack_lsp"))
        GTEST_SKIP() << "jack_rec or jack_lsp is missing";
    setControllerSetFactory({});
    // A stereo file with a tone of its own on each side.
    const QString wav = home.file("Sprecher.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", wav, "synth", "2", "sine", "440", "sine",
                                  "660", "remix", "1v0.5", "2v0.3"})
                  .exitCode,
              0);
    const ChannelFrames clip = readChannels(wav);
    ASSERT_EQ(clip.size(), 2u);
    make();
    mt->resize(1400, 900);
    mt->show();
    settle();
    // Given a new project (its tracks empty while the engine runs),
    ASSERT_EQ(mt->createNew(home.file("Beitrag 1") + "/", ProjectConfig{48000, 4}), 0);
    settle();
    // the file imported with F8 into the pool,
    dialogs.answerPaths({wav});
    mt->importAudioAction->trigger();
    ref_ptr<ClipDoc> imported;
    for (int i = 0; i < mt->Doc()->ClipBoard()->ClipCount(); ++i)
        if (!mt->Doc()->ClipBoard()->clipAt(i)->isTake())
            imported = mt->Doc()->ClipBoard()->clipAt(i);
    ASSERT_TRUE(imported) << "the import brought no clip into the pool";
    EXPECT_EQ(imported->Title(), QStringLiteral("Sprecher"));
    auto *pool = mt->findChild<ClipBoardView *>(QStringLiteral("clipBoard"));
    ASSERT_TRUE(pool);
    settle();
    ClipListItem *row = nullptr;
    for (int i = 0; i < pool->board()->rowCount() && !row; ++i)
        if (pool->board()->row(i) && pool->board()->row(i)->clip() == imported)
            row = pool->board()->row(i);
    ASSERT_TRUE(row) << "the pool shows no row of the imported clip";
    // and its row dragged onto the first track at 0 s,
    auto *view = mt->findChild<ArrangerEdit *>();
    ASSERT_TRUE(view);
    DeliveringDragRunner runner(view, QPoint(0, 5));
    IDragRunner *previous = setDragRunner(&runner);
    QLabel *label = row->titleLabel();
    const QPointF grab(5, 5), pulled(40, 5);
    QMouseEvent press(QEvent::MouseButtonPress, grab, label->mapToGlobal(grab), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &press);
    QMouseEvent move(QEvent::MouseMove, pulled, label->mapToGlobal(pulled), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &move);
    setDragRunner(previous);
    ASSERT_TRUE(runner.dropAccepted());
    for (int i = 0; i < 10 && mt->Doc()->Arranger()->Track(0)->ClipCount() == 0; ++i) {
        mt->timer();
        settle();
    }
    ASSERT_EQ(mt->Doc()->Arranger()->Track(0)->ClipCount(), 1);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->ClipLocator(0), 0);

    // when jack_rec listens to the program's outputs and the arrangement plays from the start,
    // then the outputs carried the clip, sample for sample on both sides (16 bits each way).
    // What the program played in a cycle the server had to wait for it never reaches the
    // recorder: a recording spoilt while the server reported late cycles is made again, up to
    // three times. Without late cycles the first one counts.
    for (int attempt = 1;; ++attempt) {
        ASSERT_EQ(mt->MTCtrl()->setLocatorToStart(), 0);
        QProcess recorder;
        const QString taken = home.file(QStringLiteral("gehört %1.wav").arg(attempt));
        recorder.setProgram("jack_rec");
        recorder.setArguments(rmtest::jackRecArguments(taken, 6, {"PortAudio:out_0", "PortAudio:out_1"}));
        recorder.setStandardOutputFile(QProcess::nullDevice());
        // It says there when it lost samples.
        recorder.setStandardErrorFile(home.file("jack_rec.err"));
        recorder.start();
        ASSERT_TRUE(recorder.waitForStarted(5000));
        EXPECT_TRUE(waitUntil([] {
            const auto r = rmtest::run("jack_lsp", {"-c", "PortAudio:out_"});
            int connections = 0;
            for (const QByteArray &line : r.out.split('\n'))
                connections += line.startsWith(' ') && !line.contains("system:");
            return r.exitCode == 0 && connections >= 2;
        })) << "jack_rec does not connect to the output ports";
        const int lateBefore = lateCycles();
        mt->MTCtrl()->startStop();
        UIRealtimeEngineInterface *player = mt->Engine()->UIEngine(0);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->State(), EngineState::Playing);
        EXPECT_TRUE(waitUntil([&] {
            mt->timer();
            return player->PlayLocator(2) >= 2 * 48000;
        }, 10000)) << player->PlayLocator(2);
        if (recorder.state() != QProcess::NotRunning && !recorder.waitForFinished(15000))
            recorder.kill();
        const int late = lateCycles() - lateBefore;
        mt->MTCtrl()->startStop();
        EXPECT_TRUE(waitUntil([&] {
            mt->timer();
            return player->State() == EngineState::Stopped;
        })) << player->State();

        const ChannelFrames heard = readChannels(taken);
        ASSERT_EQ(heard.size(), 2u);
        std::size_t onset = 0;
        while (onset < heard[0].size() && std::fabs(heard[0][onset]) < 0.01f)
            ++onset;
        ASSERT_LT(onset, heard[0].size()) << "the outputs stayed silent";
        // The clip in windows of 1024 frames, from past the start's declick fade to its end,
        // each found where it lies in the recording: a period of the dummy server dropped
        // moves what follows and spoils the window it falls into. The others are the clip's
        // own samples (16 bits each way: two steps of difference at most).
        constexpr int64_t window = 1024;
        int64_t offset = -1; // heard frame minus clip frame, as found last
        int windows = 0, exact = 0;
        for (int64_t from = window; from + window <= int64_t(clip[0].size()); from += window, ++windows) {
            const int64_t guess = offset < 0 ? int64_t(onset) + from : from + offset;
            const int64_t at = clipAlignment(heard, clip, from, window, guess, offset < 0 ? 600 : 1100);
            if (at < 0)
                break;
            if (largestDifference(heard, at, clip, from, window) <= 2.0f / 32768.0f) {
                ++exact;
                offset = at - from;
            }
        }
        // The count ends early only where the recording ends before the clip: the play began
        // late in it, which on a busy machine is the polling of jack_lsp and the recorder's own
        // start, not the program. That recording is made again too.
        const int whole = int(clip[0].size() / window) - 1;
        if (windows >= whole && exact >= windows * 9 / 10)
            break;
        if ((late > 0 || windows < whole) && attempt < 3) {
            std::fprintf(stderr,
                         "%d of %d windows (%d in the recording, the clip from frame %zu of %zu) with %d late cycles "
                         "of the server: once more\n",
                         exact, whole, windows, onset, heard[0].size(), late);
            continue;
        }
        ADD_FAILURE() << exact << " of the clip's " << whole << " windows are its samples (" << windows
                      << " found; the clip begins at frame " << onset << " of " << heard[0].size()
                      << " heard), with " << late << " late cycles of the server; jack_rec said: "
                      << rmtest::readAll(home.file("jack_rec.err")).constData();
        break;
    }
}
