// The command manager: undo and redo by steps, groups, merging of repeated set commands,
// and the guards. The journal is opened where the test is about what reaches it.

#include "../CommandTestDoc.h"
#include "../JournalTestUtil.h"
#include "TestUtil.h"

#include "doc/command/CommandGroup.h"
#include "doc/command/GroupCommands.h"

#include <gtest/gtest.h>

using namespace cmdtest;

namespace {

class CommandManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        doc = makeDoc(3);
        a = doc->items[0].get();
        b = doc->items[1].get();
    }
    // Journal from here on; the elements written before this call are not counted.
    void startJournal()
    {
        ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
        base = journalElements(journal).size();
    }
    QStringList written() const { return journalElements(journal).mid(base); }
    QStringList undoTypes() const
    {
        QStringList t;
        for (int i = 0; i < mgr.undoCount(); ++i)
            t << QString::fromLatin1(commandXmlName(*mgr.undoCommand(i)));
        return t;
    }

    rmtest::TempDir dir;
    QString journal = dir.file("arranger.xml.log");
    qsizetype base = 0;
    CommandManager mgr;
    ref_ptr<Doc> doc;
    Item *a = nullptr;
    Item *b = nullptr;
};

TEST_F(CommandManagerTest, FailedExecuteDeletesTheCommandAndKeepsTheRedoList)
{
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(mgr.redoCount(), 1);

    int counter = 0;
    EXPECT_EQ(mgr.executeCommand(new FlakyCommand(&counter, rc::OUT_OF_RANGE)), rc::OUT_OF_RANGE);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(mgr.redoCount(), 1);

    // Any successful command clears what could be redone.
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 1)), 0);
    EXPECT_EQ(mgr.redoCount(), 0);
    EXPECT_EQ(mgr.redoUser(), rc::NOTHING_TO_REDO);
}

TEST_F(CommandManagerTest, RepeatedSetCommandsMergeOnlyInsideAGroup)
{
    // Given two sets of one item inside a group
    ASSERT_EQ(mgr.startGroup("Regler"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 7)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    // Then one command remains that holds the first old value and the last new value
    ASSERT_EQ(undoTypes(), (QStringList{"StartGroup", "TestSetValue", "EndGroup"}));
    auto *merged = dynamic_cast<SetValueCommand *>(mgr.undoCommand(1));
    EXPECT_EQ(merged->oldValue(), 0);
    EXPECT_EQ(merged->value(), 7);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(a->value, 0);
    mgr.clear();

    // Outside a group the same two commands stay two steps, also once a later group was
    // opened and closed behind them.
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 7)), 0);
    ASSERT_EQ(mgr.startGroup("Später"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 1)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(undoTypes(), (QStringList{"TestSetValue", "TestSetValue", "StartGroup", "TestSetValue", "EndGroup"}));
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(a->value, 5);
}

TEST_F(CommandManagerTest, MergingSwitchedOffKeepsEveryCommand)
{
    mgr.setMerging(false);
    ASSERT_EQ(mgr.startGroup("Regler"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 7)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(undoTypes(), (QStringList{"StartGroup", "TestSetValue", "TestSetValue", "EndGroup"}));
}

TEST_F(CommandManagerTest, EmptyGroupLeavesNoTrace)
{
    startJournal();
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Leer"), 0);
    ASSERT_EQ(mgr.startGroup("Innen"), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(mgr.depth(), 0);
    EXPECT_EQ(undoTypes(), QStringList{"TestSetValue"});
    EXPECT_EQ(mgr.redoCount(), 0);
    EXPECT_EQ(written(), QStringList{"TestSetValue"});
}

TEST_F(CommandManagerTest, DragOfTwoTargetsBecomesOneStepOfOneCommandPerTarget)
{
    startJournal();
    // Given an outer group for the gesture and a nested group per mouse step
    ASSERT_EQ(mgr.startGroup("Clips verschieben"), 0);
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(mgr.startGroup("Clips verschieben"), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 10 * step)), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 20 * step)), 0);
        ASSERT_EQ(mgr.endGroup(), 0);
    }
    // Nothing reaches the journal while the gesture goes on
    EXPECT_EQ(written(), QStringList());
    // When the outer group closes
    ASSERT_EQ(mgr.endGroup(), 0);
    // Then the history and the journal hold one command per target
    const QStringList expected{"StartGroup", "TestSetValue", "TestSetValue", "EndGroup"};
    EXPECT_EQ(undoTypes(), expected);
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Clips verschieben"));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(b->value, 0);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(a->value, 30);
    EXPECT_EQ(b->value, 60);
}

TEST_F(CommandManagerTest, ClosedInnerGroupIsUndoneWithTheOuterOne)
{
    ASSERT_EQ(mgr.startGroup("Außen"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Innen"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 2)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(undoTypes(), (QStringList{"StartGroup", "TestSetValue", "TestSetValue", "EndGroup"}));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(a->value + b->value, 0);
}

TEST_F(CommandManagerTest, NonMergeableCommandSendsTheWaitingTailToTheJournal)
{
    startJournal();
    ASSERT_EQ(mgr.startGroup("Einfügen"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    EXPECT_EQ(written(), QStringList());
    ref_ptr<Item> added(new Item);
    ASSERT_EQ(mgr.executeCommand(new AddItemCommand(doc.get(), added.get(), 0)), 0);
    EXPECT_EQ(written(), (QStringList{"StartGroup", "TestSetValue", "TestAddItem"}));
    EXPECT_EQ(mgr.flushedIndex(), 3);
    EXPECT_EQ(mgr.flushedDepth(), 1);
}

TEST_F(CommandManagerTest, CancelWritesAMarkerOnlyForAGroupTheJournalHasSeen)
{
    struct Case {
        const char *name;
        bool addItem; // a non-mergeable command sends the group's start to the journal
        QStringList journal;
    } cases[] = {
        {"waiting group", false, {}},
        {"journalled start", true, {"StartGroup", "TestSetValue", "TestAddItem", "EndGroup:cancel"}},
    };
    for (const Case &c : cases) {
        SetUp();
        startJournal();
        const QByteArray before = doc->xml();
        ASSERT_EQ(mgr.startGroup("Abbruch"), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 4)), 0);
        if (c.addItem)
            ASSERT_EQ(mgr.executeCommand(new AddItemCommand(doc.get(), new Item, 1)), 0);
        ASSERT_EQ(mgr.cancelGroup(), 0) << c.name;
        EXPECT_EQ(doc->xml(), before) << c.name;
        EXPECT_EQ(mgr.depth(), 0) << c.name;
        EXPECT_EQ(mgr.undoCount(), 0) << c.name;
        EXPECT_EQ(mgr.redoCount(), 0) << c.name; // cancelled commands cannot be redone
        EXPECT_EQ(written(), c.journal) << c.name;
        mgr.clear();
    }
    EXPECT_EQ(mgr.cancelGroup(), rc::NO_GROUP);
    EXPECT_EQ(mgr.endGroup(), rc::NO_GROUP);
}

TEST_F(CommandManagerTest, NothingToUndoOrRedo)
{
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
    EXPECT_EQ(mgr.redoUser(), rc::NOTHING_TO_REDO);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Offen"), 0);
    // The innermost open group is empty: the step before it is out of reach.
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
    EXPECT_EQ(a->value, 1);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 2)), 0);
    // Inside an open group undo takes the group's own commands one at a time.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
    EXPECT_EQ(mgr.depth(), 1);
}

TEST_F(CommandManagerTest, InvisibleGroupGoesWithTheStepBeforeIt)
{
    startJournal();
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Sichtbar"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 2)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.startGroup("Nachlauf"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 3)), 0);
    ASSERT_EQ(mgr.endGroup(true), 0);
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Sichtbar"));
    EXPECT_EQ(mgr.prevUndoText(0), QStringLiteral("Set Test Value"));

    base = journalElements(journal).size();
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(written(), QStringList{"undo"});
    EXPECT_EQ(mgr.redoText(0), QStringLiteral("Sichtbar"));

    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(a->value, 2);
    EXPECT_EQ(b->value, 3);
    EXPECT_EQ(written(), (QStringList{"undo", "redo"}));
}

TEST_F(CommandManagerTest, InvisibleGroupWithNothingBeforeItStaysDone)
{
    startJournal();
    ASSERT_EQ(mgr.startGroup("Nachlauf"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 3)), 0);
    ASSERT_EQ(mgr.endGroup(true), 0);
    base = journalElements(journal).size();
    // The step cannot be completed, so none of it is undone and nothing is journalled.
    EXPECT_EQ(mgr.undo(), rc::NOTHING_TO_UNDO);
    EXPECT_EQ(b->value, 3);
    EXPECT_EQ(mgr.undoCount(), 3);
    EXPECT_EQ(mgr.redoCount(), 0);
    EXPECT_EQ(written(), QStringList());
}

TEST_F(CommandManagerTest, FailingUndoInsideAGroupLeavesTheStepDone)
{
    startJournal();
    int counter = 0;
    ASSERT_EQ(mgr.startGroup("Schritt"), 0);
    auto *flaky = new FlakyCommand(&counter, 0);
    ASSERT_EQ(mgr.executeCommand(flaky), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 9)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    flaky->setUndoResult(rc::CLIP_NOT_HELD);
    base = journalElements(journal).size();

    // When the first command of the group fails to undo, after the later one was undone
    EXPECT_EQ(mgr.undo(), rc::CLIP_NOT_HELD);
    // Then the later one is done again: the step stays whole, nothing reaches the journal
    EXPECT_EQ(a->value, 9);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(mgr.depth(), 0);
    EXPECT_EQ(mgr.undoCount(), 4);
    EXPECT_EQ(mgr.redoCount(), 0);
    EXPECT_EQ(written(), QStringList());

    // A cancel that cannot undo the group keeps it open and whole as well.
    ASSERT_EQ(mgr.startGroup("Offen"), 0);
    auto *stuck = new FlakyCommand(&counter, 0);
    ASSERT_EQ(mgr.executeCommand(stuck), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 4)), 0);
    stuck->setUndoResult(rc::TRACK_NOT_HELD);
    EXPECT_EQ(mgr.cancelGroup(), rc::TRACK_NOT_HELD);
    EXPECT_EQ(mgr.depth(), 1);
    EXPECT_EQ(b->value, 4);
    EXPECT_EQ(counter, 2);
}

TEST_F(CommandManagerTest, AutoGroupOnlyAtDepthZero)
{
    ASSERT_EQ(mgr.startGroup("Offen"), 0);
    auto *guard = new CommandGroup(mgr, "Aufnahme", true, true);
    // The guard could not open its group: it must neither run commands nor roll back the
    // group that was open before it.
    EXPECT_TRUE(guard->ended());
    EXPECT_EQ(mgr.depth(), 1);
    EXPECT_EQ(guard->execute(new SetValueCommand(a, 1)), rc::NO_GROUP);
    EXPECT_EQ(mgr.startGroup("x", true, guard), rc::GROUP_OPEN);
    EXPECT_EQ(mgr.undoCount(), 1);
    delete guard;
    EXPECT_EQ(mgr.depth(), 1);
    EXPECT_EQ(mgr.undoCount(), 1);
}

TEST_F(CommandManagerTest, AutoGroupStaysOpenUntilTheNextClosingCommand)
{
    auto *guard = new CommandGroup(mgr, "Aufnahme", true, true);
    ASSERT_FALSE(guard->ended());
    ASSERT_EQ(guard->execute(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(guard->execute(new SetValueCommand(b, 2)), 0);
    EXPECT_EQ(mgr.depth(), 1);
    // A command from elsewhere closes the auto group first and lands behind it.
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 3), true), 0);
    EXPECT_TRUE(guard->ended());
    EXPECT_EQ(mgr.depth(), 0);
    EXPECT_EQ(undoTypes(), (QStringList{"StartGroup", "TestSetValue", "TestSetValue", "EndGroup", "TestSetValue"}));
    delete guard;
    EXPECT_EQ(mgr.undoCount(), 5);
}

TEST_F(CommandManagerTest, ClearedManagerLetsGoOfItsAutoGroup)
{
    auto *guard = new CommandGroup(mgr, "Aufnahme", true, true);
    ASSERT_EQ(guard->execute(new SetValueCommand(a, 1)), 0);
    mgr.clear();
    // A group opened afterwards is not the guard's: neither its end nor its destruction
    // may close or roll it back.
    ASSERT_EQ(mgr.startGroup("Neu"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 2)), 0);
    EXPECT_EQ(guard->end(), rc::NO_GROUP);
    delete guard;
    EXPECT_EQ(mgr.depth(), 1);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(mgr.endGroup(), 0);
}

TEST_F(CommandManagerTest, GuardRollsBackUnlessEnded)
{
    {
        CommandGroup grp(mgr, "Verworfen");
        ASSERT_FALSE(grp.ended());
        ASSERT_EQ(grp.execute(new SetValueCommand(a, 1)), 0);
    }
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(mgr.depth(), 0);
    {
        CommandGroup grp(mgr, "Behalten");
        ASSERT_EQ(grp.execute(new SetValueCommand(a, 1)), 0);
        ASSERT_EQ(grp.end(), 0);
        EXPECT_TRUE(grp.ended());
        EXPECT_EQ(grp.execute(new SetValueCommand(a, 2)), rc::NO_GROUP);
    }
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Behalten"));
}

TEST_F(CommandManagerTest, OptionalGroupOpensWithItsFirstCommand)
{
    {
        OptionalCommandGroup grp(mgr);
        EXPECT_EQ(grp.end(), 0);
        EXPECT_FALSE(grp.started());
    }
    EXPECT_EQ(mgr.undoCount(), 0);
    {
        OptionalCommandGroup grp(mgr);
        ASSERT_EQ(grp.execute(new SetValueCommand(a, 1)), 0);
        EXPECT_EQ(grp.name(), QStringLiteral("Set Test Value"));
        ASSERT_EQ(grp.end(), 0);
    }
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Set Test Value"));
    {
        OptionalCommandGroup grp(mgr, "Verworfen");
        ASSERT_EQ(grp.execute(new SetValueCommand(b, 1)), 0);
    }
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(mgr.undoCount(), 3);
}

TEST_F(CommandManagerTest, QuickRepeatJoinsTheEarlierGroup)
{
    struct Case {
        const char *name;
        int seconds;
        int ageSeconds; // how long ago the earlier edit ran
        bool merged;
    } cases[] = {
        {"older than the limit", 10, 11, false},
        {"within the limit", 10, 5, true},
        {"age plays no part", 0, 3600, true},
    };
    for (const Case &c : cases) {
        SetUp();
        mgr.clear();
        ASSERT_EQ(mgr.startGroup("MIDI-Befehl"), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
        ASSERT_EQ(mgr.endGroup(), 0);
        mgr.undoCommand(1)->setTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds));
        ASSERT_EQ(mgr.startGroup("MIDI-Befehl"), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 2)), 0);
        EXPECT_EQ(mgr.swapLastTimedGroups(c.seconds), c.merged) << c.name;
        ASSERT_EQ(mgr.endGroup(), 0);
        EXPECT_EQ(mgr.undoCount(), c.merged ? 3 : 6) << c.name;
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(a->value, c.merged ? 0 : 1) << c.name;
    }
    // Different group names never join.
    mgr.clear();
    ASSERT_EQ(mgr.startGroup("A"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.startGroup("B"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 2)), 0);
    EXPECT_FALSE(mgr.swapLastTimedGroups(0));
}

TEST_F(CommandManagerTest, UndoTextsSkipInvisibleAndOpenGroups)
{
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Erste Gruppe"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 2)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.startGroup("Unsichtbar"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 2)), 0);
    ASSERT_EQ(mgr.endGroup(true), 0);
    ASSERT_EQ(mgr.executeCommand(new UnjournalledCommand), 0);
    ASSERT_EQ(mgr.startGroup("Offen"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 3)), 0);

    QStringList history;
    QDateTime t;
    for (QString s = mgr.undoText(0, &t); !s.isEmpty(); s = mgr.prevUndoText(0, &t)) {
        EXPECT_TRUE(t.isValid()) << s.toStdString();
        history << s;
    }
    EXPECT_EQ(history, (QStringList{"unknown command cmdtest::UnjournalledCommand", "Erste Gruppe", "Set Test Value"}));
    EXPECT_EQ(mgr.undoText(0, nullptr, true), QStringLiteral("Set Test Value"));
    EXPECT_EQ(mgr.undoText(1, nullptr, true), QStringLiteral("Offen"));
    EXPECT_EQ(mgr.undoText(2), QStringLiteral("Set Test Value"));
    EXPECT_EQ(mgr.undoText(3), QString());

    ASSERT_EQ(mgr.cancelGroup(), 0);
    ASSERT_EQ(mgr.undo(), 0); // the unjournalled command
    ASSERT_EQ(mgr.undo(), 0); // the invisible group and the first group
    EXPECT_EQ(mgr.redoText(0), QStringLiteral("Erste Gruppe"));
    EXPECT_EQ(mgr.nextRedoText(0), QStringLiteral("unknown command cmdtest::UnjournalledCommand"));
    EXPECT_EQ(mgr.nextRedoText(0), QString());
    EXPECT_EQ(mgr.redoText(1), QStringLiteral("unknown command cmdtest::UnjournalledCommand"));
}

} // namespace
