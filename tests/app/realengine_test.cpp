// The main controller on the real application engine: a JACK server with the dummy driver
// is started by the test under a name of its own before PortAudio starts, and stopped by its
// PID when the program ends. A saved project with a clip is opened, played, stopped and the
// window closed, in that order.

#include "ControllerFixture.h"

#include "app/ProjectEngine.h"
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

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

RM_OWN_PROCESS("RealEngine",
               "starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

// The device list of PortAudio lives until the program ends, and its JACK layer fails an
// assertion when it ends after the server: the server is stopped at exit, by a handler
// registered before PortAudio starts, so it runs after PortAudio has ended.
qint64 g_serverPid = 0;
QString g_serverName;

void stopServerAtExit()
{
    if (g_serverPid <= 0)
        return;
    const pid_t pid = pid_t(g_serverPid);
    // SIGTERM: a server that goes down by a signal takes its entry out of JACK's registry.
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    if (::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    rmtest::removeJackLeftovers(g_serverName, g_serverPid);
}

class RealEngine : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait") || !rmtest::haveTool("sox"))
            GTEST_SKIP() << "jackd or sox is missing";
        // PortAudio sees the server only when it runs before the library starts, and the
        // controller's settings ask PortAudio for the devices.
        const QString name = QStringLiteral("rmtest-mt-%1").arg(QCoreApplication::applicationPid());
        QProcess server;
        server.setProgram("jackd");
        server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        ASSERT_TRUE(server.startDetached(&g_serverPid));
        g_serverName = name;
        std::atexit(&stopServerAtExit);
        ASSERT_TRUE(rmtest::useJackServer(name)) << "the JACK server does not answer";

        ControllerFixture::SetUp();
        setAudioDeviceInfo(nullptr); // the devices of the JACK server
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        setProjectEngineFactory(&createApplicationEngine);
        QStringList names;
        for (int d = 0; d < audioDeviceInfo().deviceCount(); ++d) {
            names << audioDeviceInfo().deviceName(d);
            if (audioDeviceInfo().deviceName(d) == QLatin1String("system"))
                system = d;
        }
        ASSERT_GE(system, 0) << "the JACK server offers no device \"system\": "
                             << names.join(", ").toStdString();
        settings([this](MTSettings &s) {
            s.audioDeviceConfig.inputDevice = system;
            s.audioDeviceConfig.outputDevice = system;
            s.audioDeviceConfig.sampleRate = 48000;
            s.audioDeviceConfig.framesPerBuffer = 256;
        });
    }
    void TearDown() override
    {
        // The controller (and its engine) goes while the server still runs.
        mt.reset();
        ControllerFixture::TearDown();
    }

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

    // Waits (handling events) until done says so or timeoutMs passed.
    template <typename Done>
    bool waitUntil(Done done, int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        return true;
    }

    int system = -1;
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
