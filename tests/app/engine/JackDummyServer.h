#pragma once
// A JACK server with the dummy driver for one test, clocked in real time at 48 kHz in
// buffers of 256 frames: started under a name of its own, made the default for this
// process and its children, and stopped by its PID with what it leaves in /dev/shm removed.

#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <csignal>

namespace apptest {

class JackDummyServer {
public:
    static bool toolsPresent()
    {
        return rmtest::haveTool("jackd") && rmtest::haveTool("jack_wait") && rmtest::haveTool("sox");
    }
    // False when the server does not start or answer.
    bool start(const QString &purpose)
    {
        name = QStringLiteral("rmtest-%1-%2").arg(purpose).arg(QCoreApplication::applicationPid());
        server.setProgram("jackd");
        server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        rmtest::endWithThisProcess(server);
        server.start();
        if (!server.waitForStarted(5000))
            return false;
        pid = server.processId();
        return rmtest::useJackServer(name);
    }
    // Call after every client of this process has let go of the server.
    void stop()
    {
        if (server.state() != QProcess::NotRunning) {
            ::kill(pid_t(pid), SIGTERM);
            if (!server.waitForFinished(5000)) {
                ::kill(pid_t(pid), SIGKILL);
                server.waitForFinished(5000);
            }
        }
        if (pid > 0)
            rmtest::removeJackLeftovers(name, pid);
        pid = 0;
    }
    ~JackDummyServer() { stop(); }

    QString name;
    QProcess server;
    qint64 pid = 0;
};

} // namespace apptest
