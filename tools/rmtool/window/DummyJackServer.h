#pragma once
// A JACK server with the dummy driver (48000 Hz) for the commands that run on JACK: started
// before PortAudio is, stopped by its PID with SIGTERM (a server killed outright leaves its
// entry in JACK's shared registry).

#include "Subcommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>

#include <sys/prctl.h>
#include <unistd.h>

namespace rmtool {

// A JACK server of our own with the dummy driver, stopped by its PID.
class DummyJackServer {
public:
    explicit DummyJackServer(int frames)
    {
        _name = QStringLiteral("rmtool-%1").arg(QCoreApplication::applicationPid());
        _process.setProgram(QStringLiteral("jackd"));
        _process.setArguments({"-n", _name, "-d", "dummy", "-r", "48000", "-p", QString::number(frames)});
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.setStandardOutputFile(QProcess::nullDevice());
        // A tool that is killed takes its server with it: a server left running keeps one
        // of the eight places in JACK's registry of servers, and later servers find none.
        const pid_t parent = ::getpid();
        _process.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::raise(SIGTERM);
        });
        _process.start();
        if (!_process.waitForStarted(5000))
            throw Failure{"jackd cannot be started (is jackd2 installed?)"};
        if (!answers(10, 15000)) {
            // JACK keeps one metadata database for all servers and clients of a user, in a
            // folder every server deletes as it ends. One ending while another process was
            // creating it can leave it unfinished for good: each later server and client then
            // waits 18 s to join it, gives up and goes on without it, and a server stopped
            // meanwhile (as this one would be) never ends cleanly to delete it. Removed, this
            // server comes up once its own wait is over, and the next ones at once.
            const QString metadata = QStringLiteral("/dev/shm/jack_db-%1").arg(::getuid());
            if (QDir(metadata).exists()) {
                std::fprintf(stderr, "rmtool: the JACK server %s did not answer within 10 s; removed JACK's metadata "
                                     "database %s and waiting once more\n",
                             qPrintable(_name), qPrintable(metadata));
                QDir(metadata).removeRecursively();
            }
            if (!answers(30, 40000)) {
                stop();
                throw Failure{"the JACK server " + _name + " did not come up within 40 s"};
            }
        }
        // PortAudio finds the server only when it runs before the library starts.
        qputenv("JACK_DEFAULT_SERVER", _name.toUtf8());
    }
    ~DummyJackServer() { stop(); }
    void stop()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(_process.processId()), SIGTERM);
        // A server still joining JACK's metadata database takes its SIGTERM only after that
        // (up to 18 s); killed outright it would keep its place in the registry.
        if (!_process.waitForFinished(25000)) {
            ::kill(pid_t(_process.processId()), SIGKILL);
            _process.waitForFinished(5000);
        }
    }

private:
    // Whether the server answers jack_wait within seconds; throws when it ended meanwhile
    // (its reasons are on the error output before this).
    bool answers(int seconds, int guardMs)
    {
        QProcess wait;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JACK_DEFAULT_SERVER", _name);
        wait.setProcessEnvironment(env);
        // A client listens on a socket named after the client alone, not its server: two
        // jack_wait of the default name "wait" on two servers at once take each other's.
        wait.start(QStringLiteral("jack_wait"), {"-w", "-t", QString::number(seconds), "-n",
                                                 QStringLiteral("wait-%1").arg(QCoreApplication::applicationPid())});
        QElapsedTimer waited;
        waited.start();
        while (!wait.waitForFinished(50) && wait.state() != QProcess::NotRunning && waited.elapsed() < guardMs) {
            if (_process.waitForFinished(0) || _process.state() == QProcess::NotRunning) {
                wait.kill();
                wait.waitForFinished(5000);
                throw Failure{endedMessage()};
            }
        }
        if (wait.state() != QProcess::NotRunning) {
            wait.kill();
            wait.waitForFinished(5000);
        }
        if (wait.exitStatus() == QProcess::NormalExit && wait.exitCode() == 0)
            return true;
        if (_process.state() == QProcess::NotRunning)
            throw Failure{endedMessage()};
        return false;
    }
    QString endedMessage() const
    {
        return "the JACK server " + _name + " ended as it started (" +
               (_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit %1").arg(_process.exitCode())
                                                              : QStringLiteral("killed")) +
               ")";
    }
    QString _name;
    QProcess _process;
};

// Held while PortAudio starts on a JACK server and opens its client "PortAudio". A client
// listens for its server on a socket in /dev/shm named after the client alone, not the
// server: two programs opening "PortAudio" at the same moment on two servers took each
// other's socket, and one lost its server ("Cannot connect to client name = PortAudio",
// then no device "system"). A lock on a file of the temporary folder, for every program of
// the machine that opens one (the tests take the same).
class JackClientOpening {
public:
    JackClientOpening()
    {
        const QByteArray path = QDir::tempPath().toLocal8Bit() + "/reelmonarch-jack-client-opening";
        _fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (_fd < 0)
            return;
        while (::flock(_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~JackClientOpening()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    JackClientOpening(const JackClientOpening &) = delete;
    JackClientOpening &operator=(const JackClientOpening &) = delete;

private:
    int _fd = -1;
};

} // namespace rmtool
