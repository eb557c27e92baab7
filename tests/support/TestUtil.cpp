#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace rmtest {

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

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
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
    return binDir() + "/rmtool";
}

QString dataDir()
{
    QByteArray env = qgetenv("RM_TEST_DATA");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QStringLiteral(RM_SOURCE_DIR "/tests/data");
}

TempDir::TempDir() : _dir(QDir::tempPath() + "/rmtest-XXXXXX") {}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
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
