/*
 * Writes the state of the main window as lines of text, with tabs between the columns. dumpUi
 * lists menus, tool bars and actions itself, then lets dumpBox, dumpPool and dumpPlaces append to
 * the same list, so the order of those calls is the order of the output. Nothing in the window is
 * changed; the helpers only query the widgets. Parts that are absent leave their lines out instead
 * of failing, so a reader of the output must go by the first column and not by line position.
 */
#include "app/shell/start/UiDump.h"

#include "app/shell/MT.h"
#include "app/shell/window/MTMainWindow.h"
#include "app/shell/window/ControllerSeams.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardView.h"
#include "box/MTBoxBase.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "gui/QTimeDisplay.h"
#include "gui/TimeToolbar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Joins the entries with commas: a separator, a submenu titled File and an action named undo give
// "-,menu:File,undo". An action with neither a submenu nor an object name is left out.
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

// The first matching type decides; a widget of another kind has an empty text column, so the
// column count stays the same.
QString textOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *t = qobject_cast<const QTimeDisplay *>(w))
        return t->time();
    return QString();
}

// Every named widget below parent in tree order, placed relative to the window. The pool's
// row widgets come and go with scrolling; they are listed with the pool, by row.
void dumpWidgets(const QWidget *window, const QWidget *parent, const QSet<const QWidget *> &rows, QStringList &lines)
{
    const QChar tab(QLatin1Char('\t'));
    for (const QObject *child : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // Skipping a row widget skips everything below it too, since the recursion is not reached.
        if (!w || rows.contains(w))
            continue;
        if (!w->objectName().isEmpty()) {
            // Position relative to the window's top left corner, however deeply the widget is
            // nested.
            const QPoint at = w->mapTo(window, QPoint(0, 0));
            QString text = textOf(w);
            // A line break or tab in the text would split the record or shift its columns, so both
            // become blanks.
            text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(tab, QLatin1Char(' '));
            lines << QStringList{QStringLiteral("widget"), w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                 QString::number(at.x()), QString::number(at.y()), QString::number(w->width()),
                                 QString::number(w->height()), w->isVisible() ? QStringLiteral("1") : QStringLiteral("0"), text}
                         .join(tab);
        }
        // Also done for widgets without a name: they get no line, but named ones may lie inside
        // them.
        dumpWidgets(window, w, rows, lines);
    }
}

// Has the columns of the lines in dumpWidgets, but takes the name from the caller, so that
// dumpPool can put the row's name before that of a child.
QString widgetLine(const QWidget &window, const QWidget *w, const QString &name)
{
    const QPoint at = w->mapTo(&window, QPoint(0, 0));
    return QStringList{QStringLiteral("widget"), name, QString::fromLatin1(w->metaObject()->className()),
                       QString::number(at.x()), QString::number(at.y()), QString::number(w->width()),
                       QString::number(w->height()), w->isVisible() ? QStringLiteral("1") : QStringLiteral("0"),
                       textOf(w)}
        .join(QLatin1Char('\t'));
}

// The pool list: its counts, then one line per shown row in order, and the realised row
// widgets with their named children.
void dumpPool(const QWidget &window, QStringList &lines)
{
    // Searched by type and object name at any depth. Without the view or its board there are no
    // pool lines at all, not even the counts.
    const auto *view = window.findChild<ClipBoardView *>(QStringLiteral("clipBoard"));
    if (!view || !view->board())
        return;
    const ClipBoard *board = view->board();
    const QChar tab(QLatin1Char('\t'));
    for (int i = 0; i < board->rowCount(); ++i) {
        const ClipListItem *row = board->row(i);
        const QWidget *w = row->widget();
        // A row need not have a widget at the moment; such a row still counts below and can get a
        // "poolrow:" line.
        if (!w)
            continue;
        lines << widgetLine(window, w, w->objectName());
        // Direct children only. A child "title" in a row widget "row3" is listed as "row3/title".
        for (const QObject *c : w->children())
            if (const auto *cw = qobject_cast<const QWidget *>(c); cw && !cw->objectName().isEmpty())
                lines << widgetLine(window, cw, w->objectName() + QLatin1Char('/') + cw->objectName());
    }
    lines << QStringList{QStringLiteral("pool:"), QStringLiteral("rows %1").arg(board->rowCount()),
                         QStringLiteral("shown %1").arg(board->shownCount()),
                         QStringLiteral("live %1").arg(board->liveWidgetCount()),
                         QStringLiteral("cache %1").arg(board->cachedWidgetCount()),
                         QStringLiteral("sort %1").arg(board->sortMode())}
                 .join(tab);
    // A second pass over the rows, so that all "poolrow:" lines stand together after the counts.
    // It goes by isShown and not by whether a widget exists.
    for (int i = 0; i < board->rowCount(); ++i) {
        const ClipListItem *row = board->row(i);
        if (!row->isShown())
            continue;
        // A row without a title label still supplies its title as plain text.
        const QString text = row->titleLabel() ? row->titleLabel()->text() : row->titleText();
        lines << QStringList{QStringLiteral("poolrow:"), QString::number(row->listIndex()), text}.join(tab);
    }
}

void dumpBox(const MTMainWindow &w, QStringList &lines)
{
    // Both the window and its central widget must be of the expected types, otherwise neither box
    // nor arranger lines are written.
    const auto *mt = dynamic_cast<const MT *>(&w);
    const auto *form = qobject_cast<const MTBoxBase *>(w.centralWidget());
    if (!mt || !form)
        return;
    // The row widgets are collected before the walk, because dumpWidgets needs the full set to
    // leave them out; dumpPool lists them later.
    QSet<const QWidget *> rows;
    if (const auto *pool = form->findChild<ClipBoardView *>(QStringLiteral("clipBoard")); pool && pool->board())
        for (int i = 0; i < pool->board()->rowCount(); ++i)
            if (const QWidget *row = pool->board()->row(i)->widget())
                rows.insert(row);
    // The walk starts at the children of the central widget, so that widget itself gets no line.
    dumpWidgets(&w, form, rows, lines);
    if (const auto *layout = qobject_cast<const MTBox *>(form)) {
        MTBoxControl *player = mt->MTCtrl();
        // Indexed by focusedPane, so the order of the names must match its numbers and a new pane
        // needs an entry here.
        static const char *const panes[] = {"arranger", "cutter1", "cutter2"};
        // Each arg call fills the lowest marker still open, so the calls must stay in the order of
        // the markers. Without a player the line ends with focus "arranger", play 0 and speed 1.
        lines << QStringLiteral("box:\t%1\tfullright %2\tmax %3 %4 %5\theader %6\tfocus %7\tplay %8\tspeed %9")
                     .arg(layout->layoutState())
                     .arg(int(layout->isClipboardFullRight()))
                     .arg(int(layout->isArrangerMaximized()))
                     .arg(int(layout->isCutter1Maximized()))
                     .arg(int(layout->isCutter2Maximized()))
                     .arg(layout->clipboardHeaderMode())
                     .arg(QLatin1String(panes[player ? player->focusedPane() : 0]))
                     .arg(player ? player->playState() : 0)
                     .arg(player ? player->speedMode() : 1);
    }
    IBoxControl *box = mt->BoxControl();
    // Each step may yield null: no box, an arranger of another type, or no track view. The last
    // test catches them all and drops the arranger line.
    const auto *control = box ? dynamic_cast<const MTArrangerControl *>(box->arranger()) : nullptr;
    const ArrangerEdit *view = control ? control->tracks() : nullptr;
    if (!view)
        return;
    const ref_ptr<ArrangerDoc> &doc = control->Doc();
    // The view can exist without a document, in which case the track count is written as 0.
    lines << QStringLiteral("arranger:\ttracks %1\ttime %2 %3\ttrack %4 %5\tdoclength %6\ttrackheight %7\tlocator %8")
                 .arg(doc ? doc->TrackCount() : 0)
                 .arg(view->viewStart())
                 .arg(view->viewLength())
                 .arg(view->trackViewStart())
                 .arg(view->trackViewLength())
                 .arg(control->docLength())
                 .arg(view->trackHeight())
                 .arg(control->locator());
}

// Where the window and the parts a user looks for lie on the screen, in screen
// coordinates: the screen's free area, the window with its frame, every tool bar (the clock
// among them), the pool and the status bar's labels.
void dumpPlaces(const MTMainWindow &w, QStringList &lines)
{
    const QChar tab(QLatin1Char('\t'));
    const auto rect = [](const QRect &r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (const QScreen *screen = w.screen())
        lines << QStringLiteral("screen") + tab + rect(screen->availableGeometry());
    // Takes the larger value in each direction: a hint of 800 by 500 and a set minimum of 640 by
    // 600 give 800 by 600.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    lines << QStringList{QStringLiteral("window"), rect(w.frameGeometry()),
                         QStringLiteral("maximized %1").arg(w.isMaximized() ? 1 : 0),
                         QStringLiteral("minimum %1 %2").arg(least.width()).arg(least.height())}
                 .join(tab);
    // An absent part gets no line, whereas a hidden one is listed with 0 in the last column.
    const auto place = [&](const QString &name, const QWidget *part) {
        if (!part)
            return;
        // size() excludes any window frame, unlike the frameGeometry used for the window line.
        lines << QStringList{QStringLiteral("place"), name, rect(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())),
                             part->isVisible() ? QStringLiteral("1") : QStringLiteral("0")}
                     .join(tab);
    };
    // Only tool bars that are direct children of the window; one nested inside another widget is
    // not listed here.
    for (const QToolBar *bar : w.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        place(QStringLiteral("toolbar:") + bar->windowTitle(), bar);
    place(QStringLiteral("pool"), w.findChild<QWidget *>(QStringLiteral("ClipboardFrame")));
    // Labels without an object name are passed over, as their lines could not be told apart.
    if (const QStatusBar *status = w.findChild<QStatusBar *>())
        for (const QLabel *label : status->findChildren<QLabel *>())
            if (!label->objectName().isEmpty())
                place(QStringLiteral("status:") + label->objectName(), label);
}

} // namespace

QStringList dumpUi(const MTMainWindow &w)
{
    QStringList lines;
    const QChar tab(QLatin1Char('\t'));
    // Ids without a menu are skipped but not renumbered: if 3 is absent, the lines go from 2 to 4.
    for (int id = 1; id <= 8; ++id) {
        const QMenu *menu = w.menuById(id);
        if (!menu)
            continue;
        lines << QStringList{QStringLiteral("menu"), QString::number(id), menu->title(), entriesOf(menu->actions())}.join(tab);
    }
    // Shared by the frame's tool bars and the clock's, which follows them: after nine frame tool
    // bars the clock is number 10.
    int n = 0;
    for (const QToolBar *bar : w.frameToolbars())
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), bar->windowTitle(), entriesOf(bar->actions())}.join(tab);
    if (w._timeToolbar)
        lines << QStringList{QStringLiteral("toolbar"), QString::number(++n), w._timeToolbar->windowTitle(),
                             entriesOf(w._timeToolbar->actions())}
                     .join(tab);
    // The shortcut is written in its portable form, such as "Ctrl+S", which does not vary with the
    // user's language.
    for (const QAction *a : w.frameActions())
        lines << QStringList{QStringLiteral("action"), a->objectName(), a->iconText(), a->text(),
                             a->shortcut().toString(QKeySequence::PortableText), a->isCheckable() ? QStringLiteral("1") : QStringLiteral("0"),
                             MTMainWindow::iconNameOf(a)}
                     .join(tab);
    dumpBox(w, lines);
    dumpPool(w, lines);
    dumpPlaces(w, lines);
    return lines;
}
