#pragma once
// The drop-down of the undo or the redo tool button: the next ten steps of the arrangement's
// command manager, newest first, then "Kommandoliste..." which opens the undo history.
// Choosing the n-th step takes n steps at once. The menu is filled afresh each time it
// opens, so it always shows the manager's present state.

#include <QMenu>
#include <QProxyStyle>

class MT;
class QToolButton;

class UndoRedoPopupMenu : public QMenu {
    Q_OBJECT

public:
    // The identifier of "Kommandoliste...".
    static constexpr int kCommandList = 100;

    UndoRedoPopupMenu(bool undo, MT *controller, QWidget *parent);

    bool isUndo() const { return _undo; }

    // Puts the menu on the tool button as its delayed drop-down.
    void installOn(QToolButton *button);

public slots:
    void updateMenu();
    // An identifier as the items carry it: 0..9 a step, kCommandList the history.
    void execute(int id);

private:
    bool _undo;
    MT *_controller;
};

// Holds a tool button's drop-down back until the button was pressed for 500 ms, so that a
// click still takes one step.
class PopupDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};
