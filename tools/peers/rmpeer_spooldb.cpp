// A stand-in for SPOOLdb: serves "DB", logs every poke and request, and answers the
// announcement of a new production ("Add"/"New") by commanding the editor's "SE" service
// to save it into a file, to cancel, or not at all.
//
//   rmpeer-spooldb --log FILE [--on-new save:PATH|cancel|none] [--id ID] [--seconds S]

#include "PeerCommon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("log"), QStringLiteral("log"), QStringLiteral("FILE")},
                  {QStringLiteral("on-new"), QStringLiteral("answer"), QStringLiteral("WHAT"), QStringLiteral("none")},
                  {QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("ID"), QStringLiteral("1")},
                  {QStringLiteral("seconds"), QStringLiteral("run time"), QStringLiteral("S"), QStringLiteral("60")}});
    p.process(app);
    PeerLog log;
    if (!p.isSet(QStringLiteral("log")) || !log.open(p.value(QStringLiteral("log")))) {
        std::fprintf(stderr, "rmpeer-spooldb: --log FILE is needed and must be writable\n");
        return 2;
    }
    const QString onNew = p.value(QStringLiteral("on-new"));
    const QString id = p.value(QStringLiteral("id"));
    PeerOptions o;
    o.log = &log;
    o.poked = [&](const QString &topic, const QString &item, const QString &) {
        if (topic != QLatin1String("Add") || item != QLatin1String("New") || onNew == QLatin1String("none"))
            return;
        // The editor waits for the acknowledgement of its own poke: answer afterwards.
        QTimer::singleShot(0, &app, [&] {
            bool ok;
            if (onNew.startsWith(QLatin1String("save:")))
                ok = ddePoke(QStringLiteral("SE"), QStringLiteral("mixer"), QStringLiteral("save"),
                             id + QLatin1Char(',') + onNew.mid(5) + QLatin1Char(','));
            else
                ok = ddePoke(QStringLiteral("SE"), QStringLiteral("mixer"), QStringLiteral("cancel"), QString());
            log.line({QStringLiteral("sent"), onNew, ok ? QStringLiteral("0") : QStringLiteral("-934")});
        });
    };
    PeerServer server(&o);
    if (!server.registerService(QStringLiteral("DB")))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(int(p.value(QStringLiteral("seconds")).toDouble() * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}
