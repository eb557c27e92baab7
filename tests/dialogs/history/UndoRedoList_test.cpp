// The undo history on a real command manager: rows, the current state's row, the colours
// of redo rows and taking several steps with one double click.

#include "dialogs/history/UndoRedoList.h"

#include "basic/resultcodes.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds its number to a shared log when done and takes it away when undone; a command may
// be told to refuse its undo.
class LogCommand : public Command {
public:
    // Both pointers are borrowed, so the log and the flag must outlive the command. A null
    // failUndo means the undo never refuses. The flag is read through its pointer at each undo,
    // which lets a test switch the refusal on after the command has already run.
    LogCommand(QStringList *log, QString name, bool *failUndo = nullptr)
        : _log(log), _name(std::move(name)), _failUndo(failUndo)
    {
    }
    int execute() override
    {
        _log->append(_name);
        return 0;
    }
    int undo() override
    {
        // The refusal comes before the log is touched, so a failed undo leaves the command's name
        // in place and the log still shows which steps are in effect.
        if (_failUndo && *_failUndo)
            return -966;
        // This takes off whatever name is last, not its own by search. It is right only while
        // steps are undone newest first, and the log must not be empty here.
        _log->removeLast();
        return 0;
    }
    int read(XML::Element &) override { return 0; }
    int write(CommandLogWriter &) const override { return 0; }
    bool mergeable() const override { return false; }
    QString description() const override { return _name; }

private:
    QStringList *_log;
    QString _name;
    bool *_failUndo;
};

class History : public ::testing::Test {
protected:
    void SetUp() override { window.setCommandManager(&manager); }
    // An ASSERT inside a helper leaves only the helper, so after a failure here the calling test
    // carries on with its next line.
    void run(const QString &name, bool *failUndo = nullptr)
    {
        ASSERT_EQ(manager.executeCommand(new LogCommand(&log, name, failUndo)), 0);
    }
    // Five steps, the last two undone: rows A B C | D E.
    void fiveStepsTwoUndone()
    {
        // The log holds five names after this loop. The two undos take off E and then D, leaving A
        // B C in effect with D and E waiting for redo.
        for (const char *n : {"A", "B", "C", "D", "E"})
            run(QString::fromLatin1(n));
        ASSERT_EQ(manager.undo(), 0);
        ASSERT_EQ(manager.undo(), 0);
        window.update(true);
    }
    // Column 1 holds the command's name. A redo row gets a star, so one string comparison checks
    // name, order and side: "C" is done, "D*" is undone.
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < window.list->topLevelItemCount(); ++i)
            out << window.item(i)->text(1) + (window.item(i)->isRedo() ? "*" : "");
        return out;
    }
    // The result is -1 when no row is current, because the tree finds no index for a null item.
    int currentRow() const { return window.list->indexOfTopLevelItem(window.list->currentItem()); }

    // The order of these members matters: they are destroyed from the bottom up, so the window
    // goes before the manager it shows, and the manager before the log its commands write to.
    QStringList log;
    CommandManager manager;
    UndoRedoList window{nullptr, "undoRedoList", false, Qt::WindowFlags()};
};

TEST_F(History, LayoutAndEmptyHistory)
{
    EXPECT_EQ(window.objectName(), "undoRedoList");
    EXPECT_EQ(window.list->objectName(), "cmdList");
    EXPECT_EQ(window.closeButton->objectName(), "okButton");
    EXPECT_EQ(window.closeButton->text(), "Schließen");
    EXPECT_EQ(window.undoButton->text(), "Undo");
    EXPECT_EQ(window.redoButton->text(), "Redo");
    EXPECT_EQ(window.list->headerItem()->text(0), "Uhrzeit");
    EXPECT_EQ(window.list->headerItem()->text(1), "Kommando");
    EXPECT_EQ(window.list->topLevelItemCount(), 0);
    EXPECT_EQ(window.currentStateItem(), nullptr);
    EXPECT_FALSE(window.undoButton->isEnabled());

    // Without a manager the rows go and nothing is taken
    run("A");
    // The tests refresh the window themselves after running commands, here with a full rebuild.
    window.update(true);
    EXPECT_EQ(window.list->topLevelItemCount(), 1);
    window.setCommandManager(nullptr);
    EXPECT_EQ(window.list->topLevelItemCount(), 0);
}

TEST_F(History, UndoStepsOnlyMakeTheLastRowCurrent)
{
    for (const char *n : {"A", "B", "C"})
        run(QString::fromLatin1(n));
    window.update(true);
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(currentRow(), 2);
    // A row's steps count its distance from the current state. With three done rows the last has 0
    // and the first 2; a double click takes one step more than that, since the clicked row itself
    // is included.
    EXPECT_EQ(window.item(0)->steps(), 2);
    EXPECT_EQ(window.item(2)->steps(), 0);
    // Reading the text back with the same pattern checks the format as well as the time. An
    // invalid result means the column was written differently.
    const QDateTime shown = QDateTime::fromString(window.item(0)->text(0), "dd.MM.yyyy hh:mm:ss");
    EXPECT_TRUE(shown.isValid()) << window.item(0)->text(0).toStdString();
    // The text has whole seconds only and the test itself takes time, so a few seconds of
    // difference are accepted.
    EXPECT_LE(qAbs(shown.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(History, RedoRowsFollowColouredAndTheFirstIsCurrent)
{
    fiveStepsTwoUndone();
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D*", "E*"}));
    // Once there are redo rows the current row is the first of them, row 3, and no longer the last
    // done row 2. From there the steps count upwards again: D has 0 and E has 1.
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(window.item(3)->steps(), 0);
    EXPECT_EQ(window.item(4)->steps(), 1);
    EXPECT_TRUE(window.redoButton->isEnabled());
    const QColor base = window.list->palette().color(QPalette::Window);
    // The expected colour is worked out from the list's own palette, so the check holds under any
    // desktop theme.
    const QColor redo = UndoRedoListViewItem::redoColor(base);
    EXPECT_EQ(window.item(3)->background(0).color(), redo);
    EXPECT_EQ(window.item(3)->background(1).color(), redo);
    EXPECT_EQ(window.item(2)->background(0).style(), Qt::NoBrush);
}

TEST(HistoryColour, RedoColourWrapsRound)
{
    // Red and green lose 32 and blue gains 32, each modulo 256: 10 - 32 = -22 becomes 234, 200 -
    // 32 = 168, and 240 + 32 = 272 becomes 16. The second colour sits just at the edges, 0 and
    // 255, where nothing wraps yet.
    EXPECT_EQ(UndoRedoListViewItem::redoColor(QColor(10, 200, 240)), QColor(234, 168, 16));
    EXPECT_EQ(UndoRedoListViewItem::redoColor(QColor(32, 32, 223)), QColor(0, 0, 255));
}

TEST_F(History, DoubleClickTakesEveryStepUpToTheRow)
{
    struct Case {
        int row;
        QStringList after;
    };
    // Rows A B C | D E F G; the history is rebuilt for each case.
    const Case cases[] = {
        {0, {}},                          // oldest undo row: everything undone
        {2, {"A", "B"}},                  // newest undo row: one step
        {5, {"A", "B", "C", "D", "E", "F"}}, // third redo row: three steps
        {3, {"A", "B", "C", "D"}},        // first redo row: one step
    };
    for (const Case &c : cases) {
        manager.clear();
        // The log is separate from the manager, so it has to be emptied too; otherwise names left
        // by the previous case would stand in front of the new ones.
        log.clear();
        for (const char *n : {"A", "B", "C", "D", "E", "F", "G"})
            run(QString::fromLatin1(n));
        // Four undos take back G, F, E and D, so rows 0 to 2 are done and rows 3 to 6 wait for
        // redo.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(manager.undo(), 0);
        window.update(true);
        ASSERT_EQ(window.list->topLevelItemCount(), 7);
        QTreeWidgetItem *row = window.list->topLevelItem(c.row);
        // The signal is emitted directly, so no mouse position is needed. For row 5 the steps are
        // 2, and 2 + 1 redos bring back D, E and F.
        emit window.list->itemDoubleClicked(row, 1);
        EXPECT_EQ(log, c.after) << "row " << c.row;
    }
}

TEST_F(History, ReturnOnTheCurrentRowTakesItsSteps)
{
    fiveStepsTwoUndone();
    window.show();
    window.list->setFocus();
    // Row 4 is E, the second redo row, so Return has to redo D before E.
    window.list->setCurrentItem(window.list->topLevelItem(4));
    QTest::keyClick(window.list, Qt::Key_Return);
    EXPECT_EQ(log, QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(window.isVisible()) << "Return takes the steps and leaves the window open";
}

TEST_F(History, AFailingUndoStopsTheRun)
{
    bool fail = false;
    run("A");
    run("B", &fail);
    run("C");
    window.update(true);
    fail = true;
    // Row 0 asks for three undos. C is undone, B refuses with its error code, and A must not be
    // tried, because undoing it past B would break the order.
    emit window.list->itemDoubleClicked(window.list->topLevelItem(0), 0);
    EXPECT_EQ(log, QStringList({"A", "B"}));
    EXPECT_EQ(manager.undoCount(), 2);
}

TEST_F(History, OneMoreCommandAppendsARowAndKeepsAMiddleSelection)
{
    for (const char *n : {"A", "B", "C"})
        run(QString::fromLatin1(n));
    window.update(true);
    // The item pointers are kept to compare identity later: a rebuilt list could show the same
    // texts with new items and lose the selection.
    QTreeWidgetItem *first = window.list->topLevelItem(0);
    QTreeWidgetItem *middle = window.list->topLevelItem(1);
    window.list->setCurrentItem(middle);
    run("D");
    window.update(false);
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(window.list->topLevelItem(0), first) << "rows are kept, not rebuilt";
    EXPECT_EQ(window.list->currentItem(), middle);
    // A kept row still has to recount: A was two steps from the current state and is three away
    // once D is appended.
    EXPECT_EQ(window.item(0)->steps(), 3);

    // With the last row current, the new last row becomes current
    window.list->setCurrentItem(window.list->topLevelItem(3));
    run("E");
    window.update(false);
    EXPECT_EQ(currentRow(), 4);

    // A new command after undone steps drops the redo rows
    ASSERT_EQ(manager.undo(), 0);
    ASSERT_EQ(manager.undo(), 0);
    window.update(true);
    // E and D have been undone, so the list holds five rows, two of them for redo. Running X
    // discards both, and the partial update has to shrink the list to four.
    run("X");
    window.update(false);
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "X"}));
}

TEST_F(History, RowsKeptAcrossEditsEqualAFreshList)
{
    // Each step gets its own minute, so a step replaced by one of the same name still
    // differs in its time.
    const QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    int minute = 0;
    // The capture is by reference, so every call moves the minute on and no two stamps are equal.
    // It needs at least one done step, or the index would be -1.
    const auto stamp = [&] { manager.undoCommand(manager.undoCount() - 1)->setTime(base.addSecs(60 * minute++)); };
    enum Op { Run, Undo, Redo, Group };
    struct Step {
        Op op;
        const char *name;
    };
    // After D the steps are A B B G D. Three undos and two redos leave D waiting, and E replaces
    // it. Six undos then meet only five steps, so the last finds nothing to undo. One redo brings
    // back A, and F drops the other four.
    const Step steps[] = {
        {Run, "A"}, {Run, "B"}, {Run, "C"}, {Undo, nullptr}, {Undo, nullptr}, {Redo, nullptr},
        {Run, "B"},               // same name as the dropped redo step, another time
        {Group, "G"}, {Run, "D"}, {Undo, nullptr}, {Undo, nullptr}, {Undo, nullptr}, {Redo, nullptr},
        {Redo, nullptr}, {Run, "E"}, {Undo, nullptr}, {Undo, nullptr}, {Undo, nullptr}, {Undo, nullptr},
        {Undo, nullptr}, {Undo, nullptr}, {Redo, nullptr}, {Run, "F"},
    };
    window.update(true);
    int n = 0;
    for (const Step &st : steps) {
        switch (st.op) {
        case Run:
            run(QString::fromLatin1(st.name));
            // The stamp has to come before the update below, so that both lists read the fixed
            // time and not the clock.
            stamp();
            break;
        case Undo: manager.undo(); break;
        case Redo: manager.redoUser(); break;
        case Group:
            // A named group of two commands is one row
            ASSERT_EQ(manager.startGroup(QString::fromLatin1(st.name)), 0);
            run("g1");
            run("g2");
            ASSERT_EQ(manager.endGroup(), 0);
            break;
        }
        // The partial update reuses rows, while the fresh list is filled from nothing by
        // setCommandManager. Comparing both after every operation shows at which one the kept rows
        // go stale.
        window.update(false);
        UndoRedoList fresh(nullptr, "fresh", false, Qt::WindowFlags());
        fresh.setCommandManager(&manager);
        const std::string label = "after op " + std::to_string(n++);
        // This has to stop the test, since the loop below uses the same row index in both lists.
        ASSERT_EQ(window.list->topLevelItemCount(), fresh.list->topLevelItemCount()) << label;
        for (int r = 0; r < fresh.list->topLevelItemCount(); ++r) {
            const UndoRedoListViewItem *kept = window.item(r);
            const UndoRedoListViewItem *made = fresh.item(r);
            EXPECT_EQ(kept->text(0), made->text(0)) << label << " row " << r;
            EXPECT_EQ(kept->text(1), made->text(1)) << label << " row " << r;
            EXPECT_EQ(kept->isRedo(), made->isRedo()) << label << " row " << r;
            EXPECT_EQ(kept->steps(), made->steps()) << label << " row " << r;
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(kept->background(c), made->background(c)) << label << " row " << r << " col " << c;
        }
        EXPECT_EQ(window.undoButton->isEnabled(), fresh.undoButton->isEnabled()) << label;
        EXPECT_EQ(window.redoButton->isEnabled(), fresh.redoButton->isEnabled()) << label;
    }
    // All undone, one redone, then F dropped the rest
    EXPECT_EQ(names(), QStringList({"A", "F"}));
}

} // namespace
