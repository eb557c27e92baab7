// rmtool about OUT.png: renders the about box offscreen with the format plug-ins of the
// program directory loaded, writes its picture and prints its caption and page titles.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "app/shell/window/AboutBox.h"
#include "app/shell/start/AppEntry.h"
#include "basic/startup.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <cstdio>

namespace {

int about(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("about OUT.png");
    rmtool::expectArgs(args, 1, usage);
    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    // The CD page is shown only with the CD plug-in, which the other tools do not need.
    if (!fab.formatByName(QStringLiteral("cda File")))
        fab.loadFormatLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/cdafile"));
    if (versionString().isEmpty())
        setVersionString(buildVersionString());

    AboutBox box(nullptr, "AboutBox", true);
    box.show();
    QApplication::processEvents();
    const QImage image = box.grab().toImage();
    if (!image.save(args.at(0)))
        throw rmtool::Failure{"cannot write " + args.at(0)};
    std::printf("caption: %s\n", qPrintable(box.windowTitle()));
    for (int i = 0; i < box.tabWidget->count(); ++i)
        std::printf("tab: %s\n", qPrintable(box.tabWidget->tabText(i)));
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("about", "about OUT.png", about);
