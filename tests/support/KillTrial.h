#pragma once
// Kill trials: a program that writes into a folder is killed with SIGKILL once it has written
// a given share of what a whole run writes there, as a crash or a killed editor would stop
// it; the test then looks at what the folder holds under the final names.

#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace rmtest {

// Bytes of all plain files directly in dir, hidden ones too.
inline qint64 bytesInFolder(const QString &dir)
{
    qint64 sum = 0;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        sum += fi.size();
    return sum;
}

struct KillTrialResult {
    bool killed = false; // false: the program ended on its own before the share was written
    QByteArray out;
};

// Starts program with args and kills it as soon as the files in watchDir have grown by at
// least bytes (0: as soon as it runs). Waits at most timeoutMs for that.
inline KillTrialResult killWhenWritten(const QString &program, const QStringList &args, const QString &watchDir,
                                       qint64 bytes, int timeoutMs = 60000)
{
    KillTrialResult result;
    const qint64 before = bytesInFolder(watchDir);
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return result;
    QElapsedTimer clock;
    clock.start();
    // Looked at every millisecond; waiting for the end is also what notices it.
    while (clock.elapsed() < timeoutMs) {
        if (bytesInFolder(watchDir) - before >= bytes) {
            ::kill(pid_t(p.processId()), SIGKILL);
            result.killed = true;
            break;
        }
        if (p.waitForFinished(1))
            break;
    }
    p.waitForFinished(10000);
    result.out = p.readAllStandardOutput();
    return result;
}

} // namespace rmtest
