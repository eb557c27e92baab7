// rmtool fx-menu [DIR]: the plug-in chooser of a master effect rack over the catalogue of
// DIR (default: the configured plug-in directory), as the menu seam receives it:
// "menu: DEPTH<TAB>TITLE" per submenu and "item: DEPTH<TAB>ID<TAB>TEXT" per entry, in menu
// order.

#include "Subcommand.h"

#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "gui/fxrack/FXRackControl.h"

#include <QWidget>
#include <cstdio>

namespace {

void printMenu(const std::vector<MenuItem> &items, int depth)
{
    for (const MenuItem &item : items) {
        if (item.separator)
            continue;
        if (!item.children.empty()) {
            std::printf("menu: %d\t%s\n", depth, qPrintable(item.text));
            printMenu(item.children, depth + 1);
        } else {
            std::printf("item: %d\t%d\t%s\n", depth, item.id, qPrintable(item.text));
        }
    }
}

int fxMenu(const QStringList &args)
{
    if (args.size() > 1)
        throw rmtool::Failure{"usage: rmtool fx-menu [DIR]"};
    const QString dir = args.isEmpty() ? vnVSTHost::pluginDirectory() : args.first();
    vnVSTHost::setPluginDirectory(dir);
    if (vstHost()->scanPlugins(dir, nullptr) != 0)
        std::fprintf(stderr, "the catalogue cache %s cannot be written\n", qPrintable(vnVSTHost::cacheFile()));

    QWidget box;
    std::unique_ptr<FXRackControl> rack = makeMasterFXRack(&box);
    ref_ptr<FXStackDoc> stack(new FXStackDoc(3));
    rack->setFXStack(stack);
    // No answer scripted: the menu is recorded and dismissed.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    rack->selectFx(0);
    const auto menus = dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu);
    if (menus.size() != 1)
        throw rmtool::Failure{"the chooser showed no menu"};
    printMenu(menus.front().menu, 0);
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("fx-menu", "fx-menu [DIR]   the effect rack's plug-in chooser over the catalogue of DIR", fxMenu);
