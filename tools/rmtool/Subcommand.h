#pragma once
// Subcommands of rmtool. Each cmd_<name>.cpp defines one with RMTOOL_SUBCOMMAND; main()
// dispatches on the first argument, prints errors as one line and the wall time last.

#include <QString>
#include <QStringList>
#include <functional>

namespace rmtool {

// Thrown by a subcommand for a one-line failure; main() prints it and exits non-zero.
struct Failure {
    QString message;
    int code = 1;
};

using Handler = std::function<int(const QStringList &args)>;

struct Subcommand {
    QString name;
    QString usage;
    Handler handler;
    // Draws text, pictures or widgets: runs on a widget application (offscreen unless a
    // platform is set).
    bool needsGui = false;
};

bool registerSubcommand(const Subcommand &cmd);

// "--name value" from args (removed from the list); def when absent.
QString takeOption(QStringList &args, const QString &name, const QString &def = QString());
// "--flag" present in args (removed from the list).
bool takeFlag(QStringList &args, const QString &name);
// The value of an argument as a whole number or a number (the C form whatever the locale
// says); a failure naming the argument otherwise.
int wholeArg(const QString &text, const QString &what);
double numberArg(const QString &text, const QString &what);
// Throws a usage failure unless args has exactly n positional arguments left.
void expectArgs(const QStringList &args, int n, const QString &usage);

} // namespace rmtool

#define RMTOOL_CONCAT2(a, b) a##b
#define RMTOOL_CONCAT(a, b) RMTOOL_CONCAT2(a, b)
#define RMTOOL_SUBCOMMAND(name, usage, fn) \
    static const bool RMTOOL_CONCAT(rmtool_reg_, __COUNTER__) = ::rmtool::registerSubcommand({name, usage, fn})
#define RMTOOL_GUI_SUBCOMMAND(name, usage, fn) \
    static const bool RMTOOL_CONCAT(rmtool_reg_, __COUNTER__) = ::rmtool::registerSubcommand({name, usage, fn, true})
