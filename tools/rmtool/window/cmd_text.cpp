// rmtool text: the level and pan texts, the pan wheel step, the fitting of a window onto a
// desktop and the unique clip title, each through the function the program itself calls,
// with one result line. Arguments are taken as they stand: "-100" is a level, not an option.

#include "Subcommand.h"

#include "app/shell/window/DesktopFit.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "basic/leveltext.h"

#include <QSet>
#include <QSize>
#include <cstdio>

namespace {

const char *const textUsage =
    "text gain DB | pan P | parse-pan TEXT | pan-step TEXT DELTA | fit DW DH X Y W H | unique TITLE [USED]...";

void printTextResult(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

// %g of the C locale whatever the user's locale says (QCoreApplication adopts it for printf).
QString cLocaleG(double v)
{
    return QString::number(v, 'g', 6);
}

int textCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    if (args.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: rmtool ") + textUsage};
    const QString what = args.takeFirst();
    if (what == QLatin1String("gain")) {
        rmtool::expectArgs(args, 1, "text gain DB");
        printTextResult(gainText(rmtool::numberArg(args.at(0), "DB")));
    } else if (what == QLatin1String("pan")) {
        rmtool::expectArgs(args, 1, "text pan P");
        printTextResult(panText(rmtool::numberArg(args.at(0), "P")));
    } else if (what == QLatin1String("parse-pan")) {
        rmtool::expectArgs(args, 1, "text parse-pan TEXT");
        bool ok = true;
        const double pan = parsePanText(args.at(0), &ok);
        printTextResult(cLocaleG(pan) + (ok ? QStringLiteral(" ok") : QStringLiteral(" fail")));
    } else if (what == QLatin1String("pan-step")) {
        rmtool::expectArgs(args, 2, "text pan-step TEXT DELTA");
        QString text = args.at(0);
        if (!panWheelStep(text, float(rmtool::numberArg(args.at(1), "DELTA"))))
            throw rmtool::Failure{"\"" + args.at(0) + "\" is no pan text"};
        printTextResult(text);
    } else if (what == QLatin1String("fit")) {
        rmtool::expectArgs(args, 6, "text fit DW DH X Y W H");
        const QSize desktop(rmtool::wholeArg(args.at(0), "DW"), rmtool::wholeArg(args.at(1), "DH"));
        int x = rmtool::wholeArg(args.at(2), "X"), y = rmtool::wholeArg(args.at(3), "Y");
        int w = rmtool::wholeArg(args.at(4), "W"), h = rmtool::wholeArg(args.at(5), "H");
        fitToDesktop(x, y, w, h, desktop);
        printTextResult(QStringLiteral("%1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h));
    } else if (what == QLatin1String("unique")) {
        if (args.isEmpty())
            throw rmtool::Failure{"usage: rmtool text unique TITLE [USED]..."};
        const QString title = args.takeFirst();
        const QSet<QString> used(args.cbegin(), args.cend());
        printTextResult(uniqueTitle(title, true, [&](const QString &t) { return used.contains(t); }));
    } else {
        throw rmtool::Failure{QStringLiteral("usage: rmtool ") + textUsage};
    }
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("text", textUsage, textCommand);
