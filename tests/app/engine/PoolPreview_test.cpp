// The clip pool's preview through the application engine on the null device: a stereo
// 440 Hz tone at 0.5 reaches the output on the second player without effects, the first
// player stays untouched, and once the clip is over the row turns back and the output is
// silent. On a JACK server with the dummy driver the same preview reaches the program's
// output ports in real time, where jack_rec records it.

#include "AppEngineFixture.h"
#include "JackDummyServer.h"
#include "support/FakeSoundCards.h"

#include "box/ClipBoardControl.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "sound/PortAudioDevice.h"
#include "support/OwnProcess.h"

#include <QElapsedTimer>
#include <QProcess>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

RM_OWN_PROCESS("JackPoolPreview",
               "each test starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

class PreviewHost : public IClipBoardHost {
public:
    MTSettings s;
    CommandManager poolMgr;
    CommandManager arrMgr;
    MTEngine *engine = nullptr;
    MTSettings &settings() override { return s; }
    CommandManager *poolCmdMgr() override { return &poolMgr; }
    CommandManager *arrangerCmdMgr() override { return &arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return {}; }
    QString projectDir() override { return {}; }
    int sampleRate() override { return 48000; }
    UIRealtimeEngineInterface *previewPlayer() override { return engine ? engine->UIEngine(1) : nullptr; }
    void setFXMode(int mode) override
    {
        if (engine)
            engine->setFXMode(mode);
    }
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override { return nullptr; }
};

struct Measure {
    double rms = 0;
    double hz = 0;
};

// RMS over both channels and the frequency from the rising zero crossings of the left one.
Measure measure(const std::vector<apptest::Block> &blocks, int rate)
{
    double sum = 0;
    int64_t n = 0;
    int rising = 0;
    float last = 0;
    int64_t frames = 0;
    for (const apptest::Block &b : blocks) {
        for (const auto &channel : b)
            for (float v : channel) {
                sum += double(v) * v;
                ++n;
            }
        for (float v : b[0]) {
            if (last < 0 && v >= 0)
                ++rising;
            last = v;
            ++frames;
        }
    }
    Measure m;
    m.rms = n ? std::sqrt(sum / double(n)) : 0;
    m.hz = frames ? rising * double(rate) / double(frames) : 0;
    return m;
}

class PoolPreview : public apptest::AppEngineFixture {};

TEST_F(PoolPreview, ATonePlaysOnTheSecondPlayerUntilItsEndThenTheOutputIsSilent)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString tone = dir.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", tone, "synth", "0.5", "sine", "440",
                                  "vol", "0.5"})
                  .exitCode,
              0);
    open(256, 2);
    PreviewHost host;
    host.engine = engine.get();
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, tone, 0, -1), 0);
    clip->setTitle(QStringLiteral("Ton"));
    ASSERT_EQ(pool->insertClip(0, clip), 0);
    {
        MTClipBoardControl control(&host);
        control.setDoc(pool);
        std::vector<ref_ptr<ClipDoc>> playing;
        QObject::connect(&control, &MTClipBoardControl::playingClip,
                         [&playing](ref_ptr<ClipDoc> c) { playing.push_back(c); });
        // The master stack must not be what the preview goes through.
        engine->setFXMode(1);

        ASSERT_EQ(control.playClip(clip), 0);
        EXPECT_EQ(engine->FXMode(), 0);
        std::vector<apptest::Block> heard;
        int blocks = 0;
        for (; blocks < 200 && control.previewClip(); ++blocks) {
            heard.push_back(pump(true));
            control.timer();
        }
        ASSERT_EQ(control.previewClip(), nullptr) << "the preview ends with the clip";
        // 24000 frames are 94 blocks of 256; a few more for the ring's lead.
        EXPECT_GE(blocks, 90);
        EXPECT_LE(blocks, 110);
        ASSERT_EQ(playing.size(), 2u);
        EXPECT_EQ(playing[0], clip);
        EXPECT_EQ(playing[1], nullptr);

        // The middle of the tone, away from the ring's lead and the end.
        const std::vector<apptest::Block> middle(heard.begin() + 10, heard.begin() + 80);
        const Measure tone440 = measure(middle, 48000);
        EXPECT_NEAR(tone440.rms, 0.3536, 0.03);
        EXPECT_NEAR(tone440.hz, 440.0, 440.0 * 0.02);

        std::vector<apptest::Block> after;
        for (int i = 0; i < 200; ++i) // one second after the end
            after.push_back(pump(true));
        EXPECT_LT(measure(after, 48000).rms, 0.001);
        UIRealtimeEngineInterface *main = engine->UIEngine(0);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->Clip(), nullptr) << "the box's player is not touched";
        control.setDoc({});
    }
    engine.reset();
}

// The application engine on the JACK server, both ways on its "system" device. PortAudio
// sees the server only when nothing in the process used the library before it started, so
// these tests need a process of their own, as ctest gives every test.
class JackPoolPreview : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        apptest::AppEngineFixture::SetUp();
        if (!apptest::JackDummyServer::toolsPresent() || !rmtest::haveTool("jack_rec") ||
            !rmtest::haveTool("jack_lsp"))
            GTEST_SKIP() << "jackd, jack_rec or sox is missing";
        ASSERT_TRUE(jack.start(QStringLiteral("preview"))) << "the JACK server does not answer";
        // PortAudio sees a JACK server only when it runs before the library's first use, and
        // must let go of it before the server goes: the settings list sound cards of their own.
        setAudioDeviceInfo(&soundCards);
        host = std::make_unique<PreviewHost>();
        // It opens its client "PortAudio" on the server as it starts: one test process at a
        // time (see JackClientOpening).
        auto dev = [] {
            rmtest::JackClientOpening opening;
            return makePortAudioDevice();
        }();
        AudioStreamDevice *d = dev.get();
        engine = std::make_unique<MTEngine>(nullptr, nullptr, std::move(dev));
        int system = -1;
        for (int i = 0; i < d->deviceCount(); ++i)
            if (d->deviceName(i) == "system")
                system = i;
        ASSERT_GE(system, 0) << "PortAudio does not see the JACK server (used before it started?)";
        AudioDeviceConfig c = apptest::nullDeviceConfig(2, 256);
        c.inputDevice = system;
        c.outputDevice = system;
        ASSERT_EQ(engine->setDeviceConfig(c), 0);
        host->engine = engine.get();
    }
    void TearDown() override
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(5000);
        }
        apptest::AppEngineFixture::TearDown();
        host.reset();
        setAudioDeviceInfo(nullptr);
        jack.stop();
    }

    // The program's output ports as JACK lists them, waited for up to five seconds.
    static bool outputPortsPresent()
    {
        for (int i = 0; i < 50; ++i) {
            const auto r = rmtest::run("jack_lsp", {});
            if (r.exitCode == 0 && r.out.contains("PortAudio:out_0") && r.out.contains("PortAudio:out_1"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Whether jack_rec is connected to both output ports: each port's line is followed by
    // its connections, indented (the server's own playback ports aside).
    static bool recorderConnected()
    {
        const auto r = rmtest::run("jack_lsp", {"-c", "PortAudio:out_"});
        int connections = 0;
        for (const QByteArray &line : r.out.split('\n'))
            connections += line.startsWith(' ') && !line.contains("system:");
        return r.exitCode == 0 && connections >= 2;
    }

    apptest::JackDummyServer jack;
    rmtest::FakeSoundCards soundCards{{{QStringLiteral("Testkarte"), 2, 2}}};
    std::unique_ptr<PreviewHost> host;
    QProcess recorder;
};

TEST_F(JackPoolPreview, AToneOfThreeSecondsReachesTheOutputPortsAndTheRowTurnsBackAtItsEnd)
{
    // Given a pool clip of 3 s, 440 Hz stereo at 0.5, and jack_rec on the program's outputs
    const QString tone = dir.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", tone, "synth", "3", "sine", "440",
                                  "vol", "0.5"})
                  .exitCode,
              0);
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, tone, 0, -1), 0);
    ASSERT_EQ(clip->Length(), 3 * 48000);
    ASSERT_EQ(pool->insertClip(0, clip), 0);
    ASSERT_TRUE(outputPortsPresent()) << "the stream's ports do not appear";
    // jack_rec counts its seconds from its connection; the tone begins when this process has
    // seen the connection and the preview's first fill is in, which on a busy machine takes
    // seconds of its own. The check needs the tone's onset and 4.25 s after it.
    const QString taken = dir.file("taken.wav");
    recorder.setProgram("jack_rec");
    recorder.setArguments(rmtest::jackRecArguments(taken, 10, {"PortAudio:out_0", "PortAudio:out_1"}));
    recorder.setStandardOutputFile(QProcess::nullDevice());
    // It says there when it lost samples.
    recorder.setStandardErrorFile(dir.file("jack_rec.err"));
    recorder.start();
    ASSERT_TRUE(recorder.waitForStarted(5000));
    bool connected = false;
    for (int i = 0; i < 50 && !(connected = recorderConnected()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(connected) << "jack_rec does not connect to the output ports";

    MTClipBoardControl control(host.get());
    control.setDoc(pool);
    std::vector<ref_ptr<ClipDoc>> playing;
    QObject::connect(&control, &MTClipBoardControl::playingClip,
                     [&playing](ref_ptr<ClipDoc> c) { playing.push_back(c); });
    UIRealtimeEngineInterface *preview = engine->UIEngine(1);
    UIRealtimeEngineInterface *box = engine->UIEngine(0);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(box, nullptr);

    // When the row's play button starts the preview and the UI timer ticks every 10 ms
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(control.playClip(clip), 0);
    std::vector<int64_t> positions; // the player's position at every tick while it plays
    qint64 endedAfter = -1;
    while (clock.elapsed() < 10000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (control.previewClip())
            positions.push_back(preview->PlayLocator(0));
        control.timer();
        if (!control.previewClip()) {
            endedAfter = clock.elapsed();
            break;
        }
    }

    // Then the position ran on and the timer turned the row back once the clip was over
    ASSERT_GE(endedAfter, 0) << "the preview never ended";
    EXPECT_GE(endedAfter, 2900) << "the preview ended before its clip";
    EXPECT_LE(endedAfter, 5000) << "the preview outlived its clip by far";
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0], clip);
    EXPECT_EQ(playing[1], nullptr);
    ASSERT_GT(positions.size(), 100u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << "the position went back";
    EXPECT_GT(positions.back(), 2 * 48000);
    EXPECT_EQ(preview->State(), 2) << "the preview's player is stopped";
    EXPECT_EQ(box->Clip(), nullptr) << "the box's player is not touched";
    EXPECT_EQ(box->State(), 2);

    // and jack_rec heard the tone while it played and silence after it
    ASSERT_TRUE(recorder.waitForFinished(30000));
    const apptest::Block heard = readFile(taken);
    ASSERT_EQ(heard.size(), 2u);
    const std::size_t frames = heard[0].size();
    std::size_t onset = 0;
    while (onset < frames && std::fabs(heard[0][onset]) < 0.05f)
        ++onset;
    ASSERT_LT(onset, frames) << "nothing was heard";
    const auto slice = [&heard](std::size_t from, std::size_t to) {
        apptest::Block b(2);
        for (int c = 0; c < 2; ++c)
            b[std::size_t(c)].assign(heard[std::size_t(c)].begin() + long(from), heard[std::size_t(c)].begin() + long(to));
        return std::vector<apptest::Block>{b};
    };
    // The first and last quarter second are left out: a late buffer of the loaded server
    // must not move the edges into the window.
    const QByteArray said = rmtest::readAll(dir.file("jack_rec.err"));
    ASSERT_GE(frames, onset + 3 * 48000) << "jack_rec said: " << said.constData();
    const Measure middle = measure(slice(onset + 12000, onset + 3 * 48000 - 12000), 48000);
    EXPECT_NEAR(middle.rms, 0.3536, 0.03) << "jack_rec said: " << said.constData();
    EXPECT_NEAR(middle.hz, 440.0, 440.0 * 0.02);
    const std::size_t silentFrom = onset + 4 * 48000; // one second after the end
    ASSERT_GE(frames, silentFrom + 12000) << "the recording stops too early; jack_rec said: " << said.constData();
    EXPECT_LT(measure(slice(silentFrom, frames), 48000).rms, 0.001);
    control.setDoc({});
}

TEST_F(JackPoolPreview, PressingTheRowAgainStopsThePreview)
{
    const QString tone = dir.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", tone, "synth", "3", "sine", "440",
                                  "vol", "0.5"})
                  .exitCode,
              0);
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, tone, 0, -1), 0);
    ASSERT_EQ(pool->insertClip(0, clip), 0);
    MTClipBoardControl control(host.get());
    control.setDoc(pool);
    UIRealtimeEngineInterface *preview = engine->UIEngine(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(control.playClip(clip), 0);
    // Ticks until the position moves: the stream plays.
    int64_t before = 0;
    for (int i = 0; i < 300 && (before = preview->PlayLocator(0)) <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        control.timer();
    }
    ASSERT_GT(before, 0) << "the preview does not run";
    ASSERT_EQ(control.previewClip(), clip);

    ASSERT_EQ(control.playClip({}), 0);
    EXPECT_EQ(control.previewClip(), nullptr);
    EXPECT_EQ(preview->State(), 2);
    // The stream may finish the buffer under way; after that the position stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int64_t stoppedAt = preview->PlayLocator(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    control.timer();
    EXPECT_EQ(preview->PlayLocator(0), stoppedAt) << "the position still runs after the stop";
    EXPECT_LT(stoppedAt, clip->Length());
    control.setDoc({});
}

} // namespace
