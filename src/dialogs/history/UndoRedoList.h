#pragma once
// The undo history of the arrangement: every step that can be undone, oldest first, then
// every step that can be redone, each with its time and name. A double click or Return on a
// row undoes or redoes everything up to it in one go. The main window makes one, connects
// the buttons to its own undo and redo, and tells it when the history changed.

#include <QDateTime>
#include <QDialog>
#include <QTreeWidget>

class CommandManager;
class QPushButton;

// One step. The row's distance from the current state is kept with it, so that a double
// click knows how many steps to take.
class UndoRedoListViewItem : public QTreeWidgetItem {
public:
    UndoRedoListViewItem() = default;

    bool isRedo() const { return _redo; }
    int steps() const { return _steps; }
    // Changes the texts and the colour only when they differ, so an unchanged row is neither
    // formatted again nor repainted on every edit; the distance is always written.
    void setStep(const QDateTime &time, const QString &name, bool redo, int steps);

    // Redo rows stand on the palette's window colour with red and green lowered by 32 and
    // blue raised by 32, each wrapping round (no clamping).
    static QColor redoColor(const QColor &window);

private:
    bool _redo = false;
    bool _set = false;
    int _steps = 0;
    // What the texts were made from, to tell an unchanged step without formatting it.
    QDateTime _time;
    QString _name;
};

class UndoRedoList : public QDialog {
    Q_OBJECT

public:
    UndoRedoList(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags);
    ~UndoRedoList() override;

    virtual void setCommandManager(CommandManager *manager);
    CommandManager *commandManager() const { return _cmdMgr; }
    using QDialog::update;

    // The row standing for the current state: the first redo row, else the last row.
    UndoRedoListViewItem *currentStateItem() const;
    UndoRedoListViewItem *item(int row) const;

    QTreeWidget *list;
    QPushButton *undoButton;
    QPushButton *redoButton;
    QPushButton *closeButton;

public slots:
    // Rewrites the rows from the manager; forceCurrent makes the current state's row current.
    virtual void update(bool forceCurrent);
    void itemDoubleClicked(QTreeWidgetItem *item, int column);
    // Undoes (or redoes) up to and including the row; stops at the first failing step.
    void itemReturnPressed(QTreeWidgetItem *item);
    void languageChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CommandManager *_cmdMgr = nullptr;
};
