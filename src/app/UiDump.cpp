/*
 * Turns the live main window into tab-separated text lines. dumpUi walks the menus, the tool bars,
 * the frame actions and finally the pool list, while the helpers turn actions and widgets into
 * single fields or whole lines. A menu, clock bar or pool that does not exist adds no line, so the
 * number of lines varies with the window's state.
 */
#include "app/UiDump.h"

#include "app/MTMainWindow.h"
#include "box/ClipBoardView.h"
#include "gui/TimeToolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace {

// The order of the tests decides the entry: an action with a submenu shows the menu's title even
// if it has an object name. An action "fileOpen", a separator and a submenu "Edit" give
// "fileOpen,-,menu:Edit". A plain action without an object name is left out.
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

// Widgets other than buttons and labels give an empty text, which still fills the last field of
// widgetLine.
QString widgetText(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return QString();
}

// Gives nine fields: the word widget, name, class, x, y, width, height, visibility and text. mapTo
// needs window to be an ancestor of w; the position counts from the window's top left corner and
// so does not depend on where it stands on the screen. A widget inside a hidden parent reports 0
// for visibility.
QString widgetLine(const QWidget &window, const QWidget *w, const QString &name)
{
    const QPoint at = w->mapTo(&window, QPoint(0, 0));
    return QStringList{QStringLiteral("widget"), name, QString::fromLatin1(w->metaObject()->className()),
                       QString::number(at.x()), QString::number(at.y()), QString::number(w->width()),
                       QString::number(w->height()), w->isVisible() ? QStringLiteral("1") : QStringLiteral("0"),
                       widgetText(w)}
        .join(QLatin1Char('\t'));
}

// The pool list: its counts, then one line per shown row in order, and the realised row
// widgets with their named children.
void dumpPool(const QWidget &window, QStringList &lines)
{
    const auto *view = window.findChild<ClipBoardView *>(QStringLiteral("clipBoard"));
    if (!view || !view->board())
        return;
    const ClipBoard *board = view->board();
    const QChar tab(QLatin1Char('\t'));
    // The pane itself, whose left edge ends the arranger's share of the window.
    if (const QWidget *pane = view->parentWidget(); pane && pane->objectName() == QLatin1String("ClipboardFrame"))
        lines << widgetLine(window, pane, pane->objectName());
    for (int i = 0; i < board->rowCount(); ++i) {
        const ClipListItem *row = board->row(i);
        const QWidget *w = row->widget();
        // A row without a widget adds nothing here but can still appear among the poolrow lines
        // below.
        if (!w)
            continue;
        lines << widgetLine(window, w, w->objectName());
        // Only direct children with an object name are listed, under the row's name, as in
        // "row/title".
        for (const QObject *c : w->children())
            if (const auto *cw = qobject_cast<const QWidget *>(c); cw && !cw->objectName().isEmpty())
                lines << widgetLine(window, cw, w->objectName() + QLatin1Char('/') + cw->objectName());
    }
    // The counts come after the widget lines and ahead of the poolrow lines.
    lines << QStringList{QStringLiteral("pool:"), QStringLiteral("rows %1").arg(board->rowCount()),
                         QStringLiteral("shown %1").arg(board->shownCount()),
                         QStringLiteral("live %1").arg(board->liveWidgetCount()),
                         QStringLiteral("cache %1").arg(board->cachedWidgetCount()),
                         QStringLiteral("sort %1").arg(board->sortMode())}
                 .join(tab);
    for (int i = 0; i < board->rowCount(); ++i) {
        const ClipListItem *row = board->row(i);
        if (!row->isShown())
            continue;
        // An existing label gives the text it holds; without one the row's own title text stands
        // in.
        const QString text = row->titleLabel() ? row->titleLabel()->text() : row->titleText();
        lines << QStringList{QStringLiteral("poolrow:"), QString::number(row->listIndex()), text}.join(tab);
    }
}

} // namespace

QStringList dumpUi(const MTMainWindow &w)
{
    QStringList lines;
    const QChar tab(QLatin1Char('\t'));
    for (int id = 1; id <= 8; ++id) {
        const QMenu *menu = w.menuById(id);
        // A gap keeps the numbering: without menu 3, menu 4 is still written as 4.
        if (!menu)
            continue;
        lines << QStringList{QStringLiteral("menu"), QString::number(id), menu->title(), entriesOf(menu->actions())}.join(tab);
    }
    // The counter runs on into the clock tool bar, so after nine frame bars that one gets number
    // 10.
    int n = 0;
    for (const QToolBar *bar : w.frameToolbars())
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), bar->windowTitle(), entriesOf(bar->actions())}.join(tab);
    if (w._timeToolbar)
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), w._timeToolbar->windowTitle(),
                             entriesOf(w._timeToolbar->actions())}
                     .join(tab);
    // iconText comes before text; unless set separately, Qt derives it from text without the
    // mnemonic ampersand. PortableText keeps shortcuts the same across platforms and languages.
    for (const QAction *a : w.frameActions())
        lines << QStringList{QStringLiteral("action"), a->objectName(), a->iconText(), a->text(),
                             a->shortcut().toString(QKeySequence::PortableText), a->isCheckable() ? QStringLiteral("1") : QStringLiteral("0"),
                             MTMainWindow::iconNameOf(a)}
                     .join(tab);
    dumpPool(w, lines);
    return lines;
}
