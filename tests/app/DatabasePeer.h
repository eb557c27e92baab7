#pragma once
// The stand-in DIGAS database for a test of the main controller: the conversations of the
// editor and the database run in a runtime folder of the test's home, the database serves
// "TestDBM", names a folder of that home for the exports ("DB") and logs what it is told.

#include "support/TestUtil.h"

#include "control/settings/MTSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace rmtest {

class DatabasePeer {
public:
    explicit DatabasePeer(const TempDir &home) : _home(home)
    {
        _oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QString runtime = home.file("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    // Call after the controller, which talks to it, is gone.
    ~DatabasePeer()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
        qputenv("XDG_RUNTIME_DIR", _oldRuntime);
    }

    // The editor's settings that name the database program and its window.
    static void configure(MTSettings &s)
    {
        s.DatabaseDDEName = QStringLiteral("TestDBM");
        s.DatabaseWindowName = QStringLiteral("TestDBM");
        s.digasExportAskTable = false;
    }
    // False when the program does not come up.
    bool start(int seconds)
    {
        _process.start(binDir() + "/rmpeer-digas",
                       {"--service", "TestDBM", "--log", _home.file("peer.log"), "--actual-path",
                        "Beitraege|" + exportFolder(), "--seconds", QString::number(seconds)});
        return _process.waitForReadyRead(10000) && _process.readLine().startsWith("ready");
    }
    QString exportFolder() const { return _home.file("DB"); }
    // What it was told, one line each.
    QStringList log() const
    {
        return QString::fromUtf8(readAll(_home.file("peer.log"))).split('\n', Qt::SkipEmptyParts);
    }

private:
    const TempDir &_home;
    QProcess _process;
    QByteArray _oldRuntime;
};

} // namespace rmtest
