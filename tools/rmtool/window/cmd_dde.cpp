// rmtool dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE:
// one conversation with a local service, or the text of a conversation error code.
// dde bench SERVICE N: median times of N poke-and-request round trips against a bare local
// socket echo ("roundtrip-median-ms", "echo-median-ms").
// dde queue N FILE [--tick-ms T]: the DIGAS server of the editor takes N hand-overs of FILE
// at once and works them off one per tick of T ms (40), each opened as a clip as the pool
// would ("pokes", "handled", "seconds", "rate-per-s", "longest-tick-ms").

#include "ClipInput.h"
#include "Subcommand.h"

#include "dde/DdeFrame.h"
#include "dde/DigasServer.h"
#include "dde/QDDE.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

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

// Opens every handed-over file as a clip, the work the pool does for it.
class QueueHost : public IDatabaseHost {
public:
    QWidget *mainWindow() override { return nullptr; }
    void showMainWindow() override {}
    void lowerMainWindow() override {}
    void closeMainWindow() override {}
    int loadProjectFromFile(const QString &, const QString &) override { return 0; }
    int addClipFromFile(const QString &file, const QString &) override
    {
        const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(file);
        ++handled;
        return clip ? 0 : -1;
    }
    IMergeController *mergeController() override { return nullptr; }
    QString digasServiceName() override { return QString(); }
    QString digasWindowName() override { return QString(); }
    int handled = 0;
};

void queue(int n, const QString &file, int tickMs)
{
    // The editor has its audio formats loaded before any hand-over arrives.
    rmtool::loadClipInput(file);
    auto *host = new QueueHost;
    DigasServer server{std::unique_ptr<IDatabaseHost>(host)};
    if (server.serviceName().isEmpty())
        throw rmtool::Failure{QStringLiteral("the DIGAS service is served elsewhere")};
    {
        QDDEClient client;
        QDDEConnection *c = client.makeConnection(server.serviceName(), QStringLiteral("Soundfile"));
        if (!c)
            throw rmtool::Failure{QStringLiteral("cannot talk to the own service")};
        for (int i = 0; i < n; ++i) {
            const QByteArray data = (file + QStringLiteral("|Beitrag %1").arg(i)).toLatin1();
            if (!c->poke(QStringLiteral("edit&loc2"), data.constData(), -1, dde::CF_TEXT))
                throw rmtool::Failure{QStringLiteral("poke %1 not taken").arg(i)};
        }
    }
    const int pokes = server.queued();
    double longest = 0;
    QElapsedTimer all;
    all.start();
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        QElapsedTimer t;
        t.start();
        server.processQueue();
        longest = std::max(longest, double(t.nsecsElapsed()) / 1e6);
        if (server.queued() == 0)
            loop.quit();
    });
    tick.start(tickMs);
    if (pokes > 0)
        loop.exec();
    const double seconds = double(all.nsecsElapsed()) / 1e9;
    std::printf("pokes: %d\n", pokes);
    std::printf("handled: %d\n", host->handled);
    std::printf("seconds: %.3f\n", seconds);
    std::printf("rate-per-s: %.2f\n", seconds > 0 ? host->handled / seconds : 0.0);
    std::printf("longest-tick-ms: %.3f\n", longest);
}

int ddeCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE | bench SERVICE N | queue N FILE [--tick-ms T]");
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
    } else if (what == QLatin1String("queue")) {
        const int tickMs = rmtool::wholeArg(rmtool::takeOption(args, "--tick-ms", "40"), QStringLiteral("--tick-ms"));
        rmtool::expectArgs(args, 3, usage);
        queue(rmtool::wholeArg(args[1], QStringLiteral("N")), QFileInfo(args[2]).absoluteFilePath(), std::max(tickMs, 1));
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

RMTOOL_SUBCOMMAND("dde", "dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE | bench SERVICE N | queue N FILE [--tick-ms T]", ddeCommand);
