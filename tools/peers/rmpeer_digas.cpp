// A stand-in for the DIGAS database manager: serves its service, logs every poke and
// request, answers the folder and table requests with the texts it was given.
//
//   rmpeer-digas [--service NAME] --log FILE [--actual-path TEXT] [--tables TEXT]
//                [--stall-ms N] [--seconds S]

#include "PeerCommon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("service"), QStringLiteral("service"), QStringLiteral("NAME"), QStringLiteral("DIGASDBM")},
                  {QStringLiteral("log"), QStringLiteral("log"), QStringLiteral("FILE")},
                  {QStringLiteral("actual-path"), QStringLiteral("reply"), QStringLiteral("TEXT")},
                  {QStringLiteral("tables"), QStringLiteral("reply"), QStringLiteral("TEXT")},
                  {QStringLiteral("stall-ms"), QStringLiteral("delay"), QStringLiteral("N"), QStringLiteral("0")},
                  {QStringLiteral("seconds"), QStringLiteral("run time"), QStringLiteral("S"), QStringLiteral("60")}});
    p.process(app);
    PeerLog log;
    if (!p.isSet(QStringLiteral("log")) || !log.open(p.value(QStringLiteral("log")))) {
        std::fprintf(stderr, "rmpeer-digas: --log FILE is needed and must be writable\n");
        return 2;
    }
    PeerOptions o;
    o.log = &log;
    o.stallMs = p.value(QStringLiteral("stall-ms")).toInt();
    const QByteArray actual = p.value(QStringLiteral("actual-path")).toLatin1();
    const QByteArray tables = p.value(QStringLiteral("tables")).toLatin1();
    o.answer = [&](const QString &, const QString &item) {
        if (item == QLatin1String("Actual&Path"))
            return actual;
        if (item == QLatin1String("Name&Path"))
            return tables;
        return QByteArray();
    };
    PeerServer server(&o);
    if (!server.registerService(p.value(QStringLiteral("service"))))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(int(p.value(QStringLiteral("seconds")).toDouble() * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}
