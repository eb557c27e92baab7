/*
 * Holds the table of subcommands, the argument helpers they share and the dispatcher. Subcommands
 * enter the table through registerSubcommand(), and main() picks one by its first argument.
 * Handlers report errors by throwing Failure, which main() turns into a message and an exit code.
 */
#include "Subcommand.h"
#include "Launch.h"

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

namespace rmtool {

// A function-local static is built on first use, so registrations during static initialisation
// work in whatever order the source files are initialised.
static std::map<QString, Subcommand> &registry()
{
    static std::map<QString, Subcommand> r;
    return r;
}

bool registerSubcommand(const Subcommand &cmd)
{
    registry()[cmd.name] = cmd;
    return true;
}

int wholeArg(const QString &text, const QString &what)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw Failure{what + " takes a whole number, not \"" + text + "\""};
    return v;
}

double numberArg(const QString &text, const QString &what)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        throw Failure{what + " takes a number, not \"" + text + "\""};
    return v;
}

// Takes only the first occurrence, so repeated calls yield repeated options in order. The value is
// removed before the name, since the other way round would shift its index.
QString takeOption(QStringList &args, const QString &name, const QString &def)
{
    int i = args.indexOf(name);
    if (i < 0)
        return def;
    if (i + 1 >= args.size())
        throw Failure{name + " needs a value"};
    QString v = args.at(i + 1);
    args.removeAt(i + 1);
    args.removeAt(i);
    return v;
}

bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

void expectArgs(const QStringList &args, int n, const QString &usage)
{
    if (args.size() != n)
        throw Failure{"usage: rmtool " + usage};
}

} // namespace rmtool

static void printUsage()
{
    std::fprintf(stderr, "usage: rmtool <subcommand> [args]\n");
    for (const auto &[name, cmd] : rmtool::registry())
        std::fprintf(stderr, "  rmtool %s\n", qPrintable(cmd.usage));
}

int main(int argc, char **argv)
{
    // Read from the raw argv because the kind of application has to be known before the Qt object
    // that parses the arguments exists.
    const auto gui = argc > 1 ? rmtool::registry().find(QString::fromLocal8Bit(argv[1])) : rmtool::registry().end();
    // A subcommand this program does not have (and the usage, which lists them all) is run
    // by the one that has every subcommand, in this process.
    if (gui == rmtool::registry().end())
        rmtool::runElsewhere(argv);
    std::unique_ptr<QCoreApplication> appHolder = rmtool::makeApplication(argc, argv, gui != rmtool::registry().end() && gui->second.needsGui);
    QCoreApplication &app = *appHolder;
    QElapsedTimer timer;
    timer.start();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage();
        return 2;
    }
    const QString name = args.takeFirst();
    auto it = rmtool::registry().find(name);
    if (it == rmtool::registry().end()) {
        std::fprintf(stderr, "rmtool: unknown subcommand '%s'\n", qPrintable(name));
        printUsage();
        return 2;
    }
    int rc = 0;
    try {
        rc = it->second.handler(args);
    } catch (const rmtool::Failure &f) {
        std::fprintf(stderr, "rmtool %s: %s\n", qPrintable(name), qPrintable(f.message));
        // A Failure with code 0 still exits with 1, so an error is not mistaken for success.
        rc = f.code ? f.code : 1;
    }
    std::fflush(stdout);
    std::printf("seconds: %.6f\n", timer.nsecsElapsed() / 1e9);
    return rc;
}
