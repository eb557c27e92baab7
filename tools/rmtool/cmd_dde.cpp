// rmtool dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE:
// one conversation with a local service, or the text of a conversation error code.

#include "Subcommand.h"

#include "dde/QDDE.h"

#include <cstdio>

namespace {

int ddeCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE");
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

RMTOOL_SUBCOMMAND("dde", "dde poke SERVICE TOPIC ITEM DATA | request SERVICE TOPIC ITEM | error CODE", ddeCommand);
