#pragma once
// The main controller on the real application engine: a JACK server with the dummy driver
// is started by the test under a name of its own before PortAudio starts, and stopped by its
// PID when the program ends. Every test of a suite on this fixture needs a process of its
// own (RM_OWN_PROCESS): PortAudio sees a server only when it runs before the library starts.

#include "ControllerFixture.h"

#include "basic/AudioDevices.h"
#include "doc/clip/ClipDoc.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace rmtest {

// The device list of PortAudio lives until the program ends, and its JACK layer fails an
// assertion when it ends after the server: the server is stopped at exit, by a handler
// registered before PortAudio starts, so it runs after PortAudio has ended.
inline qint64 g_realEngineServerPid = 0;
inline QString g_realEngineServerName;
inline QString g_realEngineServerLog;

inline void stopRealEngineServerAtExit()
{
    if (g_realEngineServerPid <= 0)
        return;
    const pid_t pid = pid_t(g_realEngineServerPid);
    // SIGTERM: a server that goes down by a signal takes its entry out of JACK's registry.
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    if (::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    removeJackLeftovers(g_realEngineServerName, g_realEngineServerPid);
    QFile::remove(g_realEngineServerLog);
}

using ChannelFrames = std::vector<std::vector<float>>; // [channel][frame]

// Starts the JACK server of this test process, detached, under a name of its own, and makes
// it the process's default server; it is stopped when the program ends. False when it does
// not answer.
inline bool startJackServerOfProcess()
{
    const QString name = QStringLiteral("rmtest-mt-%1").arg(QCoreApplication::applicationPid());
    QProcess server;
    server.setProgram("jackd");
    server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
    // Its log tells when the machine held its clients up ("was not finished").
    g_realEngineServerLog = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".log");
    QFile::remove(g_realEngineServerLog);
    server.setStandardOutputFile(g_realEngineServerLog, QIODevice::Append);
    server.setStandardErrorFile(g_realEngineServerLog, QIODevice::Append);
    if (!server.startDetached(&g_realEngineServerPid))
        return false;
    g_realEngineServerName = name;
    std::atexit(&stopRealEngineServerAtExit);
    return useJackServer(name);
}

// The index of the server's device "system" in PortAudio's list, which it opens its client
// for on its first use (one test process at a time, see JackClientOpening); -1 without it.
inline int jackSystemDevice(QStringList *names = nullptr)
{
    {
        JackClientOpening opening;
        (void)audioDeviceInfo().deviceCount();
    }
    int system = -1;
    for (int d = 0; d < audioDeviceInfo().deviceCount(); ++d) {
        if (names)
            *names << audioDeviceInfo().deviceName(d);
        if (audioDeviceInfo().deviceName(d) == QLatin1String("system"))
            system = d;
    }
    return system;
}

class RealEngineFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        if (!haveTool("jackd") || !haveTool("jack_wait") || !haveTool("sox"))
            GTEST_SKIP() << "jackd or sox is missing";
        // PortAudio sees the server only when it runs before the library starts, and the
        // controller's settings ask PortAudio for the devices.
        ASSERT_TRUE(startJackServerOfProcess()) << "the JACK server does not answer";

        ControllerFixture::SetUp();
        setAudioDeviceInfo(nullptr); // the devices of the JACK server
        QStringList names;
        system = jackSystemDevice(&names);
        ASSERT_EQ(fab.loadFormatLibrary(binDir() + "/wavefile.so"), 0);
        setProjectEngineFactory(&createApplicationEngine);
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

    // The cycles the server reported late so far: a client it had to wait for.
    static int lateCycles() { return int(readAll(g_realEngineServerLog).count("was not finished")); }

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

    // Whether jack_rec is connected to both of the program's output ports: each port's line
    // is followed by its connections, indented (the server's own playback ports aside).
    static bool recorderConnected()
    {
        const auto r = run("jack_lsp", {"-c", "PortAudio:out_"});
        int connections = 0;
        for (const QByteArray &line : r.out.split('\n'))
            connections += line.startsWith(' ') && !line.contains("system:");
        return r.exitCode == 0 && connections >= 2;
    }

    // jack_rec on the program's two outputs into path for seconds, once it is connected.
    void startJackRec(QProcess &recorder, const QString &path, int seconds)
    {
        recorder.setProgram("jack_rec");
        recorder.setArguments(jackRecArguments(path, seconds, {"PortAudio:out_0", "PortAudio:out_1"}));
        recorder.setStandardOutputFile(QProcess::nullDevice());
        // It says there when it lost samples.
        recorder.setStandardErrorFile(home.file("jack_rec.err"));
        recorder.start();
        ASSERT_TRUE(recorder.waitForStarted(5000));
        EXPECT_TRUE(waitUntil([] { return recorderConnected(); })) << "jack_rec does not connect to the output ports";
    }

    int system = -1;
};

// Where the clip's frames [from, from + count) lie in heard: the heard frame that matches clip
// frame `from` best, searched within range of guess (both channels, every fourth frame).
inline int64_t clipAlignment(const ChannelFrames &heard, const ChannelFrames &clip, int64_t from, int64_t count,
                             int64_t guess, int64_t range)
{
    int64_t best = -1;
    double bestError = 0;
    for (int64_t d = std::max<int64_t>(0, guess - range); d <= guess + range; ++d) {
        if (d + count > int64_t(heard[0].size()))
            break;
        double e = 0;
        for (int64_t k = 0; k < count; k += 4)
            for (int c = 0; c < 2; ++c) {
                const double x = heard[std::size_t(c)][std::size_t(d + k)] - clip[std::size_t(c)][std::size_t(from + k)];
                e += x * x;
            }
        if (best < 0 || e < bestError) {
            best = d;
            bestError = e;
        }
    }
    return best;
}

// The largest difference of heard from `at` and the clip from `from` over count frames.
inline float largestDifference(const ChannelFrames &heard, int64_t at, const ChannelFrames &clip, int64_t from,
                               int64_t count)
{
    float worst = 0;
    for (int c = 0; c < 2; ++c)
        for (int64_t k = 0; k < count; ++k)
            worst = std::max(worst, std::fabs(heard[std::size_t(c)][std::size_t(at + k)] -
                                              clip[std::size_t(c)][std::size_t(from + k)]));
    return worst;
}

} // namespace rmtest
