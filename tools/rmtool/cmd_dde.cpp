// rmtool dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE:
// one conversation with a local service, or the text of a conversation error code.
// dde bench SERVICE N: median times of N poke-and-request round trips against a bare local
// socket echo ("roundtrip-median-ms", "echo-median-ms").

#include "Subcommand.h"

#include "dde/QDDE.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Round trips of one poke and one request each to a service, beside round trips of a bare
// local socket that echoes what it gets (served by a thread of this process).
void bench(const QString &service, int n)
{
    std::vector<double> ours, echo;
    QString reply;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        if (!ddePoke(service, QStringLiteral("Soundfile"), QStringLiteral("bench"), QStringLiteral("x"))
            || !ddeRequest(service, QStringLiteral("Programm"), QStringLiteral("Info"), reply))
            throw rmtool::Failure{QStringLiteral("service %1 does not answer").arg(service)};
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const QString path = QDir::tempPath() + QStringLiteral("/rmtool-echo-%1").arg(QCoreApplication::applicationPid());
    QThread server;
    QLocalServer *echoServer = new QLocalServer;
    QLocalServer::removeServer(path);
    if (!echoServer->listen(path))
        throw rmtool::Failure{QStringLiteral("cannot listen on %1").arg(path)};
    echoServer->moveToThread(&server);
    QObject::connect(echoServer, &QLocalServer::newConnection, echoServer, [echoServer] {
        while (QLocalSocket *s = echoServer->nextPendingConnection())
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] { s->write(s->readAll()); s->flush(); });
    });
    QObject::connect(&server, &QThread::finished, echoServer, &QObject::deleteLater);
    server.start();
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        // A conversation opens, sends two messages and reads two answers.
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(5000))
            throw rmtool::Failure{QStringLiteral("echo socket does not answer")};
        for (int k = 0; k < 2; ++k) {
            s.write("0123456789abcdef");
            s.flush();
            qint64 got = 0;
            while (got < 16 && s.waitForReadyRead(5000))
                got += s.readAll().size();
        }
        s.disconnectFromServer();
        echo.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    server.quit();
    server.wait();
    std::printf("roundtrip-median-ms: %.4f\n", medianMs(ours));
    std::printf("echo-median-ms: %.4f\n", medianMs(echo));
}

int ddeCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE | bench SERVICE N");
    const QString what = args.value(0);
    if (what == QLatin1String("poke")) {
        rmtool::expectArgs(args, 5, usage);
        const bool ok = ddePoke(args[1], args[2], args[3], args[4]);
        std::printf("poke: %d\n", ok ? 0 : -934);
    } else if (what == QLatin1String("request")) {
        rmtool::expectArgs(args, 4, usage);
        QString reply;
        if (ddeRequest(args[1], args[2], args[3], reply))
            std::printf("reply: %s\n", reply.toLocal8Bit().constData());
        else
            std::printf("request: -934\n");
    } else if (what == QLatin1String("bench")) {
        rmtool::expectArgs(args, 3, usage);
        bench(args[1], rmtool::wholeArg(args[2], QStringLiteral("N")));
    } else if (what == QLatin1String("error")) {
        rmtool::expectArgs(args, 2, usage);
        bool ok = false;
        const int code = int(args[1].toUInt(&ok, 0));
        if (!ok)
            throw rmtool::Failure{QStringLiteral("not a code: ") + args[1]};
        std::printf("%s\n", ddeErrorText(code).toLocal8Bit().constData());
    } else {
        throw rmtool::Failure{QStringLiteral("usage: ") + usage};
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("dde", "dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE | bench SERVICE N", ddeCommand);
