#pragma once
// Helpers shared by the test programs: real files in temporary directories and the
// reference tools (sox, soxi, ffprobe, xmllint) that check what our code wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

class QProcess;

namespace rmtest {

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with arguments (no shell) and waits up to timeoutMs.
ProcessResult run(const QString &program, const QStringList &args, int timeoutMs = 120000);

// True when the program is found on PATH. Asked for "jackd", it also waits for one of the
// few slots of JACK servers that tests may run at once, held until the process ends.
bool haveTool(const QString &program);

// Directory of the built programs and plug-ins (the editor's program directory).
QString binDir();

// Path of the rmtool binary: $RMTOOL, else the one the tree was configured to check with
// (RM_CHECK_RMTOOL), else this build tree's.
QString rmtool();

// Folder of checked-in test data (tests/data).
QString dataDir();

// A temporary directory that is removed when the test ends.
class TempDir {
public:
    TempDir();
    QString path() const { return _dir.path(); }
    QString file(const QString &name) const { return _dir.filePath(name); }
private:
    QTemporaryDir _dir;
};

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &data);
// Copies a folder with everything in it, hidden entries too: the folder as it is now.
void copyTree(const QString &from, const QString &to);

// Reads what a running process writes to its standard error into err until err holds
// text, the process has ended or timeoutMs have passed; true when err holds text. For
// promises about the moment a program says something, apart from how long its exit takes.
bool waitForErrorText(QProcess &process, QByteArray &err, const QByteArray &text, int timeoutMs);

// Waits while the process runs until the file at path holds at least size bytes, at most
// timeoutMs (a deadline for a busy machine, where tools take seconds to start); true when
// it does. For a test that acts once a program's work is under way, not after a guess.
bool waitForFileSize(QProcess &process, const QString &path, qint64 size, int timeoutMs = 120000);

// Makes a program the test starts end with the test's process: a test that is killed (by
// ctest's time-out) or crashes leaves no JACK server behind, which would hold one of the
// eight places in JACK's registry for good. Call before start().
void endWithThisProcess(QProcess &process);

// Waits up to 5 s until the JACK server of that name answers, then makes it this process's
// default server (PortAudio's JACK layer connects to the default). Where it did not, JACK's
// metadata database is removed and the server waited for 30 s more (see
// removeUnfinishedJackMetadata). False when it never answered.
bool useJackServer(const QString &name);

// Held while a test process opens a client on its JACK server. A client listens for its
// server on a socket in /dev/shm named after the client alone, not the server: two clients of
// one name ("PortAudio") opening at the same moment on the servers of two tests took each
// other's socket, and one of them lost its server (PortAudio then lists no JACK device). A
// lock on a file of the temporary folder, for every test process of the machine.
class JackClientOpening {
public:
    JackClientOpening();
    ~JackClientOpening();
    JackClientOpening(const JackClientOpening &) = delete;
    JackClientOpening &operator=(const JackClientOpening &) = delete;

private:
    int _fd = -1;
};

// The arguments of jack_rec for a 16-bit recording of ports into path, seconds long at 48 kHz,
// with a ring that holds the whole recording. jack_rec's disk thread writes frame by frame
// and runs without real-time priority: starved on a busy machine, a ring of its default size
// fills and drops samples one by one, each drop swapping the channels of all that follows.
QStringList jackRecArguments(const QString &path, int seconds, const QStringList &ports);

// Removes from /dev/shm what a JACK server of that name and its clients left there: the
// server's sockets and the clients' semaphores (named by the server), and, once the server
// process pid has ended, the segments it allocated and its slot in JACK's registry of
// servers (which holds eight; stale slots make later servers fail to start). The number of
// files removed. The registry is changed under JACK's own lock of it: servers of other
// tests start and end at the same time, and JACK hands a freed entry to the next segment.
int removeJackLeftovers(const QString &server, qint64 pid);
// The same in another folder, with the registry locked by the System V semaphore semid.
int removeJackLeftoversIn(const QString &shmDir, int semid, const QString &server, qint64 pid);

// JACK's metadata database (one folder for every server and client of the user, deleted by
// each server that ends) whose creator ended before it was done: each JACK server and
// client after waits 18 s to join it, then goes on without it. True when it was found (its
// first region unmarked and untouched for quietMs) and removed. Each test program looks
// before its tests run.
bool removeUnfinishedJackMetadata();
bool removeUnfinishedJackMetadataIn(const QString &shmDir, int quietMs);

// The value of a "key: value" line of a program's output, empty without one.
QByteArray lineValue(const QByteArray &out, const QByteArray &key);

// xmllint --noout on a file; empty string when it passes, its messages otherwise.
QString xmllintErrors(const QString &path);

} // namespace rmtest
