// The base engine on PortAudio against a JACK server with the dummy driver, started by the
// test under a name of its own before the first PortAudio call and stopped by its PID.

#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/EngineState.h"
#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace {

RM_OWN_PROCESS("JackDummy",
               "each test starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

class JackDummy : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait"))
            GTEST_SKIP() << "jackd is missing";
        name = QStringLiteral("rmtest-%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++);
        server.setProgram("jackd");
        server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        rmtest::endWithThisProcess(server);
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        serverPid = server.processId();
        ASSERT_TRUE(rmtest::useJackServer(name)) << "the JACK server does not answer";
    }
    void TearDown() override
    {
        engine.reset();
        killServer();
        // A client that lost its server leaves its semaphore behind, also once the server
        // was stopped in the test.
        if (serverPid > 0)
            rmtest::removeJackLeftovers(name, serverPid);
        cliptest::ClipFixture::TearDown();
    }
    // SIGTERM: a server that goes down by a signal takes its entry out of JACK's shared
    // registry; one killed outright leaves it behind, and the registry holds few servers.
    void killServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        const qint64 pid = server.processId();
        ::kill(pid_t(pid), SIGTERM);
        if (!server.waitForFinished(5000)) {
            ::kill(pid_t(pid), SIGKILL);
            server.waitForFinished(5000);
        }
        // What the server or a client it lost left behind never meets a later server.
        rmtest::removeJackLeftovers(name, pid);
    }

    // Opens device "system" at rate with frames per buffer; the engine's code.
    int open(int rate = 48000, int frames = 512)
    {
        // PortAudio connects to the server once, when its library starts, as the client
        // "PortAudio", and lists nothing of JACK when that fails: the tests of this file start
        // together, so they start the library one at a time. Should it still list no "system",
        // what the server says then is shown, and the library is started once more.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            {
                rmtest::JackClientOpening opening;
                engine = std::make_unique<BaseEngine>(1);
            }
            system = -1;
            for (int d = 0; d < engine->device().deviceCount(); ++d)
                if (engine->device().deviceName(d) == "system")
                    system = d;
            if (system >= 0)
                break;
            const QString state = serverState();
            std::cerr << "PortAudio lists no device \"system\" (attempt " << attempt << "): "
                      << state.toStdString() << std::endl;
            if (attempt == 2)
                ADD_FAILURE() << "PortAudio lists no device \"system\" of the JACK server: " << state.toStdString();
            engine.reset();
        }
        config.inputDevice = system;
        config.outputDevice = system;
        config.sampleRate = rate;
        config.framesPerBuffer = frames;
        return engine->setDeviceConfig(config);
    }

    // Whether the server runs, and the ports its clients see.
    QString serverState()
    {
        QProcess lsp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JACK_DEFAULT_SERVER", name);
        lsp.setProcessEnvironment(env);
        lsp.start("jack_lsp", {});
        const bool ended = lsp.waitForFinished(10000);
        return QStringLiteral("server %1, jack_lsp %2: %3 %4")
            .arg(server.state() == QProcess::Running ? "running" : "not running")
            .arg(ended ? QString::number(lsp.exitCode()) : QStringLiteral("did not end"))
            .arg(QString::fromLocal8Bit(lsp.readAllStandardOutput()).simplified())
            .arg(QString::fromLocal8Bit(lsp.readAllStandardError()).simplified());
    }

    static int counter;
    QString name;
    qint64 serverPid = 0;
    QProcess server;
    std::unique_ptr<BaseEngine> engine;
    AudioDeviceConfig config;
    int system = -1;
};

int JackDummy::counter = 0;

} // namespace

TEST_F(JackDummy, OpensSystemWithItsBuffersAndLatencies)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(engine->device().maxInputChannels(system), 2);
    EXPECT_EQ(engine->device().maxOutputChannels(system), 2);
    EXPECT_TRUE(engine->running());
    EXPECT_EQ(engine->framesPerBuffer(), 512);
    double in = -1, out = -1;
    ASSERT_TRUE(engine->StreamLatencies(in, out));
    EXPECT_EQ(in, 0.0);
    EXPECT_EQ(out, 768.0);
    // 48000 x 2 / 512: 187 entries of history; the device meters answer.
    EXPECT_EQ(engine->engine(0)->historyLength(), 187);
    LevelInfos levels;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(engine->WaveOutputLevel(levels), 0);
    EXPECT_EQ(levels.size(), 2u);
    // Only the engine's own bits: an idle JACK stream reports 0x02 and 0x04 now and then.
    EXPECT_EQ(engine->Status() & 0x1e0, 0);
}

TEST_F(JackDummy, AnotherRateIsRefused)
{
    AudioDeviceConfig c;
    ASSERT_EQ(open(44100), -9997);
    EXPECT_FALSE(engine->running());
    c = config;
    EXPECT_EQ(BaseEngine::isFormatSupported(c), -971);
    c.sampleRate = 48000;
    EXPECT_EQ(BaseEngine::isFormatSupported(c), 0);
    AudioDeviceConfig bad = config;
    bad.outputDevice = 99;
    EXPECT_EQ(engine->setDeviceConfig(bad), -971);
    EXPECT_FALSE(engine->running());
}

TEST_F(JackDummy, PlayLocatorNeverFallsWhilePlaying)
{
    const QString file = ramp("r.wav", 30000);
    ASSERT_EQ(open(), 0);
    RealtimeEngine *p = engine->engine(0);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, QFileInfo(file).absoluteFilePath(), 0, -1), 0);
    arr->Track(0)->_addClip(clip, 0);
    p->setArrangement(arr);
    p->setOuterRange(0, 30000);
    p->setInnerRange(0, 30000);
    p->setLoopMode(3);
    ASSERT_EQ(p->start(), 0);
    LocatorPos last = p->PlayLocator(1);
    QElapsedTimer t;
    t.start();
    qint64 lastAt = 0;
    int wraps = 0;
    while (t.elapsed() < 1500) {
        const LocatorPos now = p->PlayLocator(1);
        const qint64 at = t.elapsed();
        if (now < last) {
            // Only a loop wrap may go back: the way to the range end and on from its start
            // is no longer than the time since the last look allows. A loaded machine may
            // sleep long and the dummy driver catch up, hence the margin of a few buffers.
            const qint64 allowed = (at - lastAt + 1) * 48 * 2 + 4 * 512;
            EXPECT_LE((30000 - last) + now, allowed) << "fell from " << last << " to " << now;
            ++wraps;
        }
        last = now;
        lastAt = at;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(wraps, 1);
    EXPECT_GT(p->PlayLocator(2), 0);
    EXPECT_EQ(p->stop(), 0);
}

TEST_F(JackDummy, TheServerKilledUnderARunningStream)
{
    ASSERT_EQ(open(), 0);
    RealtimeEngine *p = engine->engine(0);
    p->setOuterRange(0, 1000000);
    ASSERT_EQ(p->start(), 0);
    engine->Status();
    killServer();
    QElapsedTimer t;
    t.start();
    while (!(engine->Status() & EngineStatus::CallbackStalled) && t.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(t.elapsed(), 1500);
    EXPECT_TRUE(engine->Status() & EngineStatus::CallbackStalled);
    t.restart();
    EXPECT_EQ(p->stop(), 0);
    EXPECT_LT(t.elapsed(), 2000);
    // Reconfiguring gives the stream up instead of blocking on it.
    t.restart();
    AudioDeviceConfig c = config;
    engine->setDeviceConfig(c);
    EXPECT_LT(t.elapsed(), 5000);
    t.restart();
    engine.reset();
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(JackDummy, AServerKilledOutrightLeavesNothingInSharedMemory)
{
    // Given a stream on the server
    ASSERT_EQ(open(), 0);
    // When the server is killed outright under it and the stream given up
    ::kill(pid_t(serverPid), SIGKILL);
    ASSERT_TRUE(server.waitForFinished(5000));
    QElapsedTimer t;
    t.start();
    while (!(engine->Status() & EngineStatus::CallbackStalled) && t.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.reset();
    const QDir shm("/dev/shm");
    auto leftovers = [&] {
        QStringList found;
        for (const QString &f : shm.entryList(QDir::Files | QDir::System | QDir::Hidden))
            if (f.contains(name))
                found << f;
        return found;
    };
    EXPECT_FALSE(leftovers().isEmpty()) << "a killed server leaves its socket behind";
    // Then the test's clean-up removes every name of it, and a server of the same name starts
    rmtest::removeJackLeftovers(name, serverPid);
    EXPECT_EQ(leftovers(), QStringList());
    server.start();
    ASSERT_TRUE(server.waitForStarted(5000));
    serverPid = server.processId();
    EXPECT_TRUE(rmtest::useJackServer(name));
}
