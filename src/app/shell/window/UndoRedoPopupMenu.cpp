/*
 * Fills a menu with undo or redo steps and carries out the chosen one. Opening it runs updateMenu,
 * which stores each step's index as the action's data; triggering an action hands that number to
 * execute. The command manager is fetched through the callback each time and not kept, so a change
 * of editor is followed.
 */
#include "app/shell/window/UndoRedoPopupMenu.h"

#include "doc/command/CommandManager.h"

#include <QToolButton>

UndoRedoPopupMenu::UndoRedoPopupMenu(bool undo, UndoRedoSteps steps, QWidget *parent)
    : QMenu(parent), _undo(undo), _steps(std::move(steps))
{
    setObjectName(undo ? QStringLiteral("undoPopupMenu") : QStringLiteral("redoPopupMenu"));
    // Keeps the separator visible when no step stands above it.
    setSeparatorsCollapsible(false);
    connect(this, &QMenu::aboutToShow, this, &UndoRedoPopupMenu::updateMenu);
    connect(this, &QMenu::triggered, this, [this](QAction *action) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (ok)
            execute(id);
    });
}

void UndoRedoPopupMenu::installOn(QToolButton *button)
{
    if (!button)
        return;
    // The button does not take ownership of its style; as its child the style is freed with it.
    auto *style = new PopupDelayStyle;
    style->setParent(button);
    button->setStyle(style);
    button->setMenu(this);
    button->setPopupMode(QToolButton::DelayedPopup);
}

void UndoRedoPopupMenu::updateMenu()
{
    clear();
    if (CommandManager *mgr = _steps.commands ? _steps.commands() : nullptr) {
        for (int i = 0; i < 10; ++i) {
            const QString text = _undo ? mgr->undoText(i) : mgr->redoText(i);
            if (text.isEmpty())
                break;
            addAction(text)->setData(i);
        }
    }
    addSeparator();
    addAction(tr("Kommandoliste..."))->setData(kCommandList);
}

void UndoRedoPopupMenu::execute(int id)
{
    if (id == kCommandList) {
        if (_steps.openHistory)
            _steps.openHistory();
        return;
    }
    CommandManager *mgr = _steps.commands ? _steps.commands() : nullptr;
    if (!mgr || id < 0)
        return;
    // Index 2 means three steps, each taken from the top of the list. An empty text or a failing
    // step ends the run early; stepsTaken is still called.
    for (int step = 0; step <= id; ++step) {
        const QString text = _undo ? mgr->undoText(0) : mgr->redoText(0);
        if (text.isEmpty() || (_undo ? mgr->undo() : mgr->redoUser()) != 0)
            break;
    }
    if (_steps.stepsTaken)
        _steps.stepsTaken();
}

int PopupDelayStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                               QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolButton_PopupDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
