// The sound-card watch on real components: the application engine plays through a JACK
// server with the dummy driver that the test starts under a name of its own before PortAudio
// starts, and then kills by its PID. The main controller must see the stream stand still,
// mark its label, reinitialise by its policy and still shut down.

#include "ControllerFixture.h"

#include "app/shell/window/SoundProblemWatch.h"
#include "app/engine/ApplicationProjectEngine.h"
#include "basic/AudioDevices.h"
#include "support/OwnProcess.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>

#include <csignal>
#include <thread>

namespace {

RM_OWN_PROCESS("SoundTroubleOnJack",
               "kills the JACK server under PortAudio, whose stream is then abandoned for the rest of the process");

// The real engine behind a counter of what the controller asks of it.
class CountingEngine : public ApplicationProjectEngine {
public:
    using ApplicationProjectEngine::ApplicationProjectEngine;
    int Status() override
    {
        const int s = ApplicationProjectEngine::Status();
        seen |= s;
        return s;
    }
    int setDeviceConfig(const AudioDeviceConfig &config) override
    {
        QElapsedTimer t;
        t.start();
        lastResult = ApplicationProjectEngine::setDeviceConfig(config);
        calls.push_back(clock.elapsed());
        longestCall = std::max(longestCall, t.elapsed());
        return lastResult;
    }

    int seen = 0;
    int lastResult = 0;
    qint64 longestCall = 0;
    std::vector<qint64> calls; // ms on clock
    QElapsedTimer clock;
};

class SoundTroubleOnJack : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait"))
            GTEST_SKIP() << "jackd is missing";
        // The server must run before PortAudio starts, which the fixture may do.
        name = QStringLiteral("rmtest-mt-%1").arg(QCoreApplication::applicationPid());
        server.setProgram("jackd");
        server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        rmtest::endWithThisProcess(server);
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        serverPid = server.processId();
        ASSERT_TRUE(rmtest::useJackServer(name)) << "the JACK server does not answer";

        ControllerFixture::SetUp();
        setAudioDeviceInfo(nullptr); // the devices of the JACK server
        // PortAudio opens its client "PortAudio" on the server as it starts: one test process
        // at a time (see JackClientOpening).
        {
            rmtest::JackClientOpening opening;
            (void)audioDeviceInfo().deviceCount();
        }
        setProjectEngineFactory([this](MT *owner) {
            auto e = std::make_unique<CountingEngine>(owner);
            counting = e.get();
            return e;
        });
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        killServer();
        // The client that lost its server in the test leaves its semaphore behind.
        if (serverPid > 0)
            rmtest::removeJackLeftovers(name, serverPid);
    }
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
    bool red() const
    {
        QLabel *l = mt->sampleRateLabel();
        return l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(Qt::red);
    }
    // Runs the event loop (and with it the UI timer) until done or ms have passed.
    template <class Done>
    qint64 runUntil(Done done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return t.elapsed();
    }

    QString name;
    qint64 serverPid = 0;
    QProcess server;
    CountingEngine *counting = nullptr;
};

} // namespace

TEST_F(SoundTroubleOnJack, AKilledServerIsShownAndReinitialisedUntilShutdown)
{
    const int system = findOutputDevice("system");
    ASSERT_GE(system, 0) << "PortAudio does not see the JACK server";
    settings([system](MTSettings &s) {
        s.soundProblemMode = 2;
        s.sampleRate = 48000;
        s.audioDeviceConfig.inputDevice = system;
        s.audioDeviceConfig.outputDevice = system;
        s.audioDeviceConfig.framesPerBuffer = 256;
    });
    make();
    ASSERT_NE(counting, nullptr);
    ASSERT_EQ(counting->lastResult, 0) << "the channel settings do not open the JACK device";
    // A running stream reports no trouble.
    runUntil([] { return false; }, 500);
    EXPECT_FALSE(red());
    EXPECT_EQ(counting->seen & 0x100, 0);

    counting->calls.clear();
    counting->clock.start();
    killServer();
    const qint64 shown = runUntil([this] { return (counting->seen & 0x100) && red(); }, 4000);
    EXPECT_LE(shown, 2000);
    EXPECT_TRUE(counting->seen & 0x100);
    EXPECT_TRUE(red());

    // Mode 2: reinitialised 3 s into the trouble, and again every 3 s while it lasts: with the
    // server gone each reconfiguration fails, and the engine without its stream goes on
    // reporting that it stands still.
    runUntil([this] { return counting->calls.size() >= 3; }, 12000);
    ASSERT_GE(counting->calls.size(), 3u) << "longest reinitialisation " << counting->longestCall << " ms";
    EXPECT_NE(counting->lastResult, 0);
    for (size_t i = 1; i < counting->calls.size(); ++i) {
        const qint64 gap = counting->calls[i] - counting->calls[i - 1];
        EXPECT_GE(gap, 2900) << i;
        EXPECT_LE(gap, 3000 + counting->longestCall + 500) << i;
    }
    EXPECT_TRUE(red());

    QElapsedTimer t;
    t.start();
    mt.reset();
    EXPECT_LT(t.elapsed(), 10000);
}
