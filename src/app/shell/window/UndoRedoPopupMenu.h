#pragma once
// The drop-down of the undo or the redo tool button: the next ten steps of the arrangement's
// command manager, newest first, then "Kommandoliste..." which opens the undo history.
// Choosing the n-th step takes n steps at once. The menu is filled afresh each time it
// opens, so it always shows the manager's present state.

#include <QMenu>
#include <QProxyStyle>

#include <functional>

class CommandManager;
class QToolButton;

// What the drop-downs reach of the main window.
struct UndoRedoSteps {
    // The command manager of the focused editor; null while there is none.
    std::function<CommandManager *()> commands;
    // "Kommandoliste...": the undo history.
    std::function<void()> openHistory;
    // After steps were taken: the history and the Undo and Redo actions follow.
    std::function<void()> stepsTaken;
};

class UndoRedoPopupMenu : public QMenu {
    Q_OBJECT

public:
    // The identifier of "Kommandoliste...".
    static constexpr int kCommandList = 100;

    UndoRedoPopupMenu(bool undo, UndoRedoSteps steps, QWidget *parent);

    bool isUndo() const { return _undo; }

    // Puts the menu on the tool button as its delayed drop-down.
    void installOn(QToolButton *button);

public slots:
    void updateMenu();
    // An identifier as the items carry it: 0..9 a step, kCommandList the history.
    void execute(int id);

private:
    bool _undo;
    UndoRedoSteps _steps;
};

// Holds a tool button's drop-down back until the button was pressed for 500 ms, so that a
// click still takes one step.
class PopupDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};
