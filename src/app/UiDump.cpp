#include "app/UiDump.h"

#include "app/MTMainWindow.h"
#include "gui/TimeToolbar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace {

QString entriesOf(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QStringLiteral("menu:") + a->menu()->title();
        else if (!a->objectName().isEmpty())
            out << a->objectName();
    }
    return out.join(QLatin1Char(','));
}

} // namespace

QStringList dumpUi(const MTMainWindow &w)
{
    QStringList lines;
    const QChar tab(QLatin1Char('\t'));
    for (int id = 1; id <= 8; ++id) {
        const QMenu *menu = w.menuById(id);
        if (!menu)
            continue;
        lines << QStringList{QStringLiteral("menu"), QString::number(id), menu->title(), entriesOf(menu->actions())}.join(tab);
    }
    int n = 0;
    for (const QToolBar *bar : w.frameToolbars())
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), bar->windowTitle(), entriesOf(bar->actions())}.join(tab);
    if (w._timeToolbar)
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), w._timeToolbar->windowTitle(),
                             entriesOf(w._timeToolbar->actions())}
                     .join(tab);
    for (const QAction *a : w.frameActions())
        lines << QStringList{QStringLiteral("action"), a->objectName(), a->iconText(), a->text(),
                             a->shortcut().toString(QKeySequence::PortableText), a->isCheckable() ? QStringLiteral("1") : QStringLiteral("0"),
                             MTMainWindow::iconNameOf(a)}
                     .join(tab);
    return lines;
}
