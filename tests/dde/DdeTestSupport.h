#pragma once
// Shared by the conversation tests: a private socket folder per test, the debug lines the
// layer writes, and the fake database programs started as real processes.

#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace ddetest {

// Points $XDG_RUNTIME_DIR at a fresh folder for the test's lifetime.
class RuntimeDir {
public:
    RuntimeDir() : _old(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", _dir.path().toLocal8Bit()); }
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", _old); }
    QString path() const { return _dir.path(); }

private:
    QByteArray _old;
    rmtest::TempDir _dir;
};

// Collects the debug lines while it lives.
class DebugLines {
public:
    DebugLines() { _previous = qInstallMessageHandler(&DebugLines::handler); current() = this; }
    ~DebugLines()
    {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList lines;
    bool contains(const QString &text) const
    {
        for (const QString &l : lines)
            if (l.contains(text))
                return true;
        return false;
    }

private:
    static DebugLines *&current()
    {
        static DebugLines *c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (current())
            current()->lines.append(msg);
    }
    QtMessageHandler _previous = nullptr;
};

// Runs the event loop until the condition holds or the time is up.
template <typename F>
bool waitFor(F condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A fake database program, ended with the test.
class Peer {
public:
    Peer(const QString &name, const QStringList &args)
    {
        _p.setProgram(rmtest::binDir() + QLatin1Char('/') + name);
        _p.setArguments(args);
        _p.start();
        ready = _p.waitForReadyRead(10000) && _p.readLine().startsWith("ready");
    }
    ~Peer()
    {
        _p.kill();
        _p.waitForFinished(5000);
    }
    QStringList logLines(const QString &path) const
    {
        return QString::fromLatin1(rmtest::readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool ready = false;

private:
    QProcess _p;
};

} // namespace ddetest
