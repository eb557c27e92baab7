#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmtest {

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: fork and exec rather than QProcess. Qt starts children with a raw
// clone system call, which ThreadSanitizer does not see, and a test that starts a tool while
// its own threads run then gets reports of races that cannot happen. Output is read through
// poll so that a chatty tool never blocks on a full pipe.
ProcessResult run(const QString &program, const QStringList &args, int timeoutMs)
{
    ProcessResult r;
    const QString path = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    std::vector<QByteArray> argBytes{QFile::encodeName(path)};
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return r;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    char buf[65536];
    while (open > 0) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, int(std::min<qint64>(left, 1000))) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, int(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd &f : fds)
        if (f.fd >= 0)
            close(f.fd);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        r.err = "timeout";
        return r;
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r.exitCode == 127 && r.out.isEmpty() && r.err.isEmpty())
        r.err = "cannot start " + program.toUtf8();
    return r;
}
#else
ProcessResult run(const QString &program, const QStringList &args, int timeoutMs)
{
    ProcessResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timeout";
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}
#endif

namespace {

// JACK's registry in /dev/shm holds eight servers for the whole machine, and a server that
// finds it full ends at once. Tests run eight at a time and the JACK tests of one file sit
// next to each other, so without a limit the ninth server (a stale entry counts too) failed
// to start. A test process that asks for jackd is about to start a server: it first takes one
// of four slots, a lock held until the process ends (the descriptor is closed on exec, so no
// server it starts keeps the slot).
void takeJackSlot()
{
    static bool held = false;
    if (held)
        return;
    const QByteArray folder = QDir::tempPath().toLocal8Bit();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 180000) {
        for (int i = 0; i < 4; ++i) {
            const QByteArray path = folder + "/rmtest-jack-slot-" + QByteArray::number(i);
            const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                held = true;
                return;
            }
            ::close(fd);
        }
        ::usleep(50000);
    }
}

} // namespace

bool haveTool(const QString &program)
{
    const bool found = !QStandardPaths::findExecutable(program).isEmpty();
    if (found && program == QLatin1String("jackd"))
        takeJackSlot();
    return found;
}

QString binDir()
{
    QByteArray env = qgetenv("RM_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QCoreApplication::applicationDirPath();
}

QString rmtool()
{
    QByteArray env = qgetenv("RMTOOL");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
#ifdef RM_CHECK_RMTOOL
    return QStringLiteral(RM_CHECK_RMTOOL);
#else
    return binDir() + "/rmtool";
#endif
}

QString dataDir()
{
    QByteArray env = qgetenv("RM_TEST_DATA");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QStringLiteral(RM_SOURCE_DIR "/tests/data");
}

TempDir::TempDir() : _dir(QDir::tempPath() + "/rmtest-XXXXXX") {}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isDir() && !fi.isSymLink())
            copyTree(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
    }
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool waitForErrorText(QProcess &process, QByteArray &err, const QByteArray &text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    process.setReadChannel(QProcess::StandardError);
    for (;;) {
        err += process.readAllStandardError();
        if (err.contains(text))
            return true;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || process.state() == QProcess::NotRunning)
            return false;
        if (!process.waitForReadyRead(int(std::min<qint64>(left, 1000))))
            process.waitForFinished(int(std::min<qint64>(left, 100)));
    }
}

bool waitForFileSize(QProcess &process, const QString &path, qint64 size, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(path).size() < size && process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
        process.waitForFinished(20);
    return QFileInfo(path).size() >= size;
}

void endWithThisProcess(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test may have ended between the fork and the call.
        if (::getppid() != parent)
            ::raise(SIGTERM);
    });
}

JackClientOpening::JackClientOpening()
{
    // The file rmtool's own JACK runs lock too.
    const QByteArray path = QDir::tempPath().toLocal8Bit() + "/reelmonarch-jack-client-opening";
    _fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (_fd < 0)
        return;
    while (::flock(_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

JackClientOpening::~JackClientOpening()
{
    if (_fd >= 0)
        ::close(_fd);
}

namespace {

// Whether the server name answers jack_wait within seconds.
bool jackServerAnswers(const QString &name, int seconds)
{
    QProcess wait;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_DEFAULT_SERVER", name);
    wait.setProcessEnvironment(env);
    // A name of its own: every jack_wait of the machine is "wait" otherwise (see
    // JackClientOpening).
    wait.start("jack_wait", {"-w", "-t", QString::number(seconds), "-n",
                             QStringLiteral("wait-%1").arg(QCoreApplication::applicationPid())});
    if (!wait.waitForFinished((seconds + 5) * 1000)) {
        wait.kill();
        wait.waitForFinished(5000);
        return false;
    }
    return wait.exitStatus() == QProcess::NormalExit && wait.exitCode() == 0;
}

} // namespace

bool useJackServer(const QString &name)
{
    bool up = jackServerAnswers(name, 5);
    // JACK's metadata database, one for all servers and clients of the user, deleted by
    // every server that ends: one ending while another process created it can leave it
    // unfinished for good, and each server and client after waits 18 s to join it before it
    // goes on without it. Removed (as rmtool does), this server comes up after its own wait.
    const QString metadata = QStringLiteral("/dev/shm/jack_db-%1").arg(::getuid());
    if (!up && QDir(metadata).exists()) {
        std::fprintf(stderr, "the JACK server %s did not answer within 5 s: removed %s, waiting once more\n",
                     qPrintable(name), qPrintable(metadata));
        QDir(metadata).removeRecursively();
        up = jackServerAnswers(name, 30);
    }
    if (up)
        qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    return up;
}

QByteArray lineValue(const QByteArray &out, const QByteArray &key)
{
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith(key + ": "))
            return line.mid(key.size() + 2);
    return QByteArray();
}

QStringList jackRecArguments(const QString &path, int seconds, const QStringList &ports)
{
    int frames = 1;
    while (frames < seconds * 48000)
        frames *= 2;
    return QStringList{"-f", path, "-d", QString::number(seconds), "-b", "16", "-B", QString::number(frames)} + ports;
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QString xmllintErrors(const QString &path)
{
    ProcessResult r = run("xmllint", {"--noout", path});
    if (r.exitCode == 0)
        return {};
    return QString::fromUtf8(r.err.isEmpty() ? QByteArray("xmllint failed") : r.err);
}

} // namespace rmtest
