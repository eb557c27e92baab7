// rmtool startup-args ARG...: what the editor's command-line parser makes of the arguments,
// from a fresh language list and the environment's locale, as eight "key: value" lines.
// rmtool images: the built-in images of the main window, one "NAME WIDTHxHEIGHT ALPHA" line
// each, in table order.
// rmtool lang-switch [N]: switches a main window frame de -> en -> de N times and prints the
// mean milliseconds of one round trip with its retranslation ("switch_ms: X").

#include "Subcommand.h"
#include "app/shell/start/AppEntry.h"
#include "app/shell/window/MTApplication.h"
#include "app/shell/window/MTMainWindow.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/shell/start/StartupArgs.h"
#include "basic/vunoSettings.h"

#include <QElapsedTimer>
#include <QMenu>
#include <cstdio>

namespace {

int startupArgs(const QStringList &args)
{
    registerLanguages();
    const StartupArgs parsed = parseStartupArgs(args, systemLocaleCode());
    for (const QString &line : describeStartupArgs(parsed))
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

int images(const QStringList &args)
{
    if (!args.isEmpty())
        throw rmtool::Failure{"usage: rmtool images"};
    for (const MtImageInfo &info : mtImageTable()) {
        const QImage img = findMtImage(QString::fromUtf8(info.name));
        if (img.isNull())
            throw rmtool::Failure{QStringLiteral("image %1 cannot be made").arg(QString::fromUtf8(info.name))};
        std::printf("%s %dx%d %d\n", info.name, img.width(), img.height(), img.hasAlphaChannel() ? 1 : 0);
    }
    return 0;
}

int langSwitch(const QStringList &args)
{
    const int rounds = args.isEmpty() ? 20 : args.first().toInt();
    if (rounds <= 0 || args.size() > 1)
        throw rmtool::Failure{"usage: rmtool lang-switch [N]"};
    installMtLibImages();
    MTMainWindow window;
    LanguageTranslators translators;
    translators.setLanguage(QStringLiteral("de"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        translators.setLanguage(QStringLiteral("en"));
        if (window.menuById(1)->title() != QLatin1String("&Project"))
            throw rmtool::Failure{"language_en.qm beside rmtool did not switch the frame"};
        translators.setLanguage(QStringLiteral("de"));
    }
    std::printf("switch_ms: %.3f\n", timer.nsecsElapsed() / 1e6 / rounds);
    return 0;
}

RMTOOL_SUBCOMMAND("startup-args", "startup-args ARG...   the editor's reading of its command line", startupArgs);
RMTOOL_GUI_SUBCOMMAND("images", "images   the main window's built-in images with size and alpha", images);
RMTOOL_GUI_SUBCOMMAND("lang-switch", "lang-switch [N]   mean time of a de -> en -> de switch of the main window frame",
                      langSwitch);

} // namespace
