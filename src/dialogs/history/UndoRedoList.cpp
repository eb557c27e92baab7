/*
 * Shows the command manager's undo and redo steps as rows of one list and lets the user jump to a
 * chosen step. update reads both histories, maps them to rows and reuses the rows already there,
 * changing only what differs. Each row stores its distance from the current state, from which
 * itemReturnPressed works out how many undo or redo calls to make. The list holds no history of
 * its own, so update has to run after every change for rows and distances to be right.
 */
#include "dialogs/history/UndoRedoList.h"

#include "doc/command/CommandManager.h"
#include "gui/widgets/OwnKeys.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const QString timeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

struct Step {
    QDateTime time;
    QString name;
};

// An invalid time gives an empty cell; a valid one is converted to local time first, whatever zone
// it was stored in.
QString shownTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(timeFormat) : QString();
}

} // namespace

void UndoRedoListViewItem::setStep(const QDateTime &time, const QString &name, bool redo, int steps)
{
    // Written before the early return because distances shift even when the texts don't: one new
    // edit after three steps turns 2, 1, 0 into 3, 2, 1.
    _steps = steps;
    // _set lets the first call through even if the step happens to equal the fields' defaults. An
    // undone step keeps its time and name but changes _redo, so it gets past this test and is
    // coloured anew.
    if (_set && _time == time && _name == name && _redo == redo)
        return;
    _set = true;
    _time = time;
    _name = name;
    setText(0, shownTime(time));
    setText(1, name);
    _redo = redo;
    // A row not yet in a list has no palette to ask and takes light grey for now; update colours
    // new redo rows again once they are inserted.
    const QColor window = treeWidget() ? treeWidget()->palette().color(QPalette::Window) : QColor(Qt::lightGray);
    // The empty brush matters for a redone step: it removes the redo colour the row had before.
    for (int c = 0; c < 2; ++c)
        setBackground(c, redo ? QBrush(redoColor(window)) : QBrush());
}

QColor UndoRedoListViewItem::redoColor(const QColor &window)
{
    // The mask keeps each part within 0 to 255: a window colour of 240, 240, 240 gives 208, 208,
    // 16, since 272 wraps to 16.
    return QColor((window.red() - 32) & 0xff, (window.green() - 32) & 0xff, (window.blue() + 32) & 0xff);
}

UndoRedoList::UndoRedoList(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags) : QDialog(parent)
{
    // A tool window of the main window, whose own keys come first.
    keepOwnKeys(this);
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    if (flags)
        setWindowFlags(flags);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("cmdList"));
    list->setColumnCount(2);
    list->setRootIsDecorated(false);
    // Row numbers stand for positions in the history, so the rows must stay in the order update
    // gives them.
    list->setSortingEnabled(false);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    grid->addWidget(list, 0, 0, 1, 4);
    undoButton = new QPushButton(this);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    redoButton = new QPushButton(this);
    redoButton->setObjectName(QStringLiteral("redoButton"));
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("okButton"));
    grid->addWidget(undoButton, 1, 0);
    grid->addWidget(redoButton, 1, 1);
    grid->addItem(new QSpacerItem(126, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addWidget(closeButton, 1, 3);
    // The texts come before the resize because minimumSizeHint depends on the button labels.
    languageChange();
    resize(QSize(423, 334).expandedTo(minimumSizeHint()));
    connect(list, &QTreeWidget::itemDoubleClicked, this, &UndoRedoList::itemDoubleClicked);
}

UndoRedoList::~UndoRedoList() = default;

void UndoRedoList::languageChange()
{
    setWindowTitle(tr("Undo-/Redo-Liste"));
    list->setHeaderLabels({tr("Uhrzeit"), tr("Kommando")});
    undoButton->setText(tr("Undo"));
    redoButton->setText(tr("Redo"));
    closeButton->setText(tr("Schließen"));
}

// The manager is only pointed to, not owned, so it must outlive its use here. Clearing first makes
// update build all rows afresh and fit the time column again.
void UndoRedoList::setCommandManager(CommandManager *manager)
{
    _cmdMgr = manager;
    list->clear();
    update(true);
}

// The cast holds because update fills the list with this row type only. A row outside the list
// gives null.
UndoRedoListViewItem *UndoRedoList::item(int row) const
{
    return static_cast<UndoRedoListViewItem *>(list->topLevelItem(row));
}

UndoRedoListViewItem *UndoRedoList::currentStateItem() const
{
    const int rows = list->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        if (item(i)->isRedo())
            return item(i);
    }
    return rows ? item(rows - 1) : nullptr;
}

void UndoRedoList::update(bool forceCurrent)
{
    if (!_cmdMgr) {
        list->clear();
        return;
    }
    const int oldRows = list->topLevelItemCount();
    // Taken before the rows change. In an empty list both sides are null, so this is true and the
    // first steps to arrive get a current row.
    const bool wasLast = list->currentItem() == list->topLevelItem(oldRows - 1);

    // The manager walks from the newest undo step backwards and from the next redo step
    // forwards; each call continues where the last stopped, so a long history reads in one
    // pass. Rows are kept: a row whose step is unchanged is left as it is, new steps append
    // rows and steps gone remove theirs, so one more edit formats and paints one row.
    std::vector<Step> undoSteps;
    QDateTime time;
    for (QString text = _cmdMgr->undoText(0, &time); !text.isEmpty(); text = _cmdMgr->prevUndoText(0, &time))
        undoSteps.push_back({time, text});
    std::vector<Step> redoSteps;
    for (QString text = _cmdMgr->redoText(0, &time); !text.isEmpty(); text = _cmdMgr->nextRedoText(0, &time))
        redoSteps.push_back({time, text});

    // k is the border: rows below it are undo steps, rows from it on are redo steps.
    const int k = int(undoSteps.size());
    const int total = k + int(redoSteps.size());
    QList<QTreeWidgetItem *> appended;
    for (int row = 0; row < total; ++row) {
        const bool redo = row >= k;
        // Undo steps were read newest first but are shown oldest first, so their index is
        // reversed. With 3 undo and 2 redo steps, rows 0 to 2 take undoSteps 2, 1, 0 with the same
        // distances, and rows 3 and 4 take redoSteps 0 and 1.
        const Step &step = redo ? redoSteps[size_t(row - k)] : undoSteps[size_t(k - 1 - row)];
        const int n = redo ? row - k : k - 1 - row;
        UndoRedoListViewItem *it = row < oldRows ? item(row) : nullptr;
        if (!it) {
            it = new UndoRedoListViewItem;
            appended.append(it);
        }
        it->setStep(step.time, step.name, redo, n);
    }
    // From the end, so the remaining row numbers stay valid. takeTopLevelItem hands the row over,
    // and it must be deleted here.
    for (int row = oldRows - 1; row >= total; --row)
        delete list->takeTopLevelItem(row);
    if (!appended.isEmpty()) {
        list->addTopLevelItems(appended);
        // Colours are chosen against the list's palette, which a new row knows only now.
        for (QTreeWidgetItem *a : appended) {
            auto *it = static_cast<UndoRedoListViewItem *>(a);
            if (it->isRedo()) {
                const QColor c = UndoRedoListViewItem::redoColor(list->palette().color(QPalette::Window));
                it->setBackground(0, c);
                it->setBackground(1, c);
            }
        }
        // Every time has the same width; the first rows decide it.
        if (oldRows == 0)
            list->resizeColumnToContents(0);
    }

    // Without forceCurrent the current row follows only when the number of steps changed and the
    // last row was current; otherwise the user's choice of row is left alone.
    if (forceCurrent || (total != oldRows && wasLast)) {
        if (UndoRedoListViewItem *current = currentStateItem()) {
            list->setCurrentItem(current);
            list->scrollToItem(current);
        }
    }
    undoButton->setEnabled(k > 0);
    redoButton->setEnabled(total > k);
}

void UndoRedoList::itemDoubleClicked(QTreeWidgetItem *item, int)
{
    itemReturnPressed(item);
}

void UndoRedoList::itemReturnPressed(QTreeWidgetItem *treeItem)
{
    if (!_cmdMgr || !treeItem)
        return;
    auto *it = static_cast<UndoRedoListViewItem *>(treeItem);
    const bool redo = it->isRedo();
    // Distance 0 is the step next to the current state and takes one call, so a row at distance 2
    // takes three. Direction and count are copied before the loop, since an update set off by a
    // step may rewrite or delete the row.
    const int times = it->steps() + 1;
    for (int i = 0; i < times; ++i) {
        if ((redo ? _cmdMgr->redoUser() : _cmdMgr->undo()) < 0)
            break;
    }
}

// Return is used up here so that QDialog doesn't also press a default button with it. Without a
// current row it goes on to the dialog like other keys.
void UndoRedoList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list->currentItem()) {
        itemReturnPressed(list->currentItem());
        return;
    }
    QDialog::keyPressEvent(event);
}
