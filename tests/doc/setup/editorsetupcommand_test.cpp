// The editor setup command: an edit framed by two of them brings the view back on undo and
// forward on redo, and none of it reaches the journal.

#include "../CommandTestDoc.h"
#include "../JournalTestUtil.h"
#include "TestUtil.h"

#include "basic/log.h"
#include "doc/command/CommandGroup.h"
#include "doc/setup/IEditorSetup.h"
#include "doc/setup/MTBoxControlSetupCommand.h"

#include <gtest/gtest.h>

using namespace cmdtest;

namespace {

// An editor pane reduced to its view state.
class FakePane : public IEditorSetup {
public:
    explicit FakePane(CommandManager &mgr) : _mgr(mgr) {}
    void applySetup(const EditorSetup &setup) override
    {
        view = setup;
        ++applied;
    }
    bool storeSetup(EditorSetup &setup) override
    {
        const bool changed = !(setup == view);
        setup = view;
        return changed;
    }
    int executeEditorSetupCommand() override
    {
        RM_CHECK(_mgr.executeCommand(new MTBoxControlSetupCommand(this), true));
        return 0;
    }
    EditorSetup view;
    int applied = 0;

private:
    CommandManager &_mgr;
};

EditorSetup viewAt(int locator)
{
    EditorSetup s;
    s.locator = locator;
    s.selectionStart = locator;
    s.selectionLength = 100;
    s.viewStart = locator - 10;
    s.viewLength = 1000;
    return s;
}

class EditorSetupCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        doc = makeDoc(1);
        pane.view = viewAt(0);
    }
    CommandManager mgr;
    FakePane pane{mgr};
    ref_ptr<Doc> doc;
};

TEST_F(EditorSetupCommandTest, WithoutAnEditorNothingHappens)
{
    ASSERT_EQ(mgr.executeCommand(new MTBoxControlSetupCommand(nullptr)), 0);
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(pane.applied, 0);
}

TEST_F(EditorSetupCommandTest, FramedEditBringsTheViewBackAndForth)
{
    rmtest::TempDir dir;
    const QString journal = dir.file("arranger.xml.log");
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    // Given an edit framed by the pane's setup commands, the view moving with the edit
    {
        CommandGroup grp(mgr, "Clip schneiden");
        ASSERT_EQ(pane.executeEditorSetupCommand(), 0);
        pane.view = viewAt(500);
        ASSERT_EQ(grp.execute(new SetValueCommand(doc->items[0].get(), 9)), 0);
        ASSERT_EQ(pane.executeEditorSetupCommand(), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    // When the group is undone, the view from before the edit comes back
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(pane.view, viewAt(0));
    EXPECT_EQ(doc->items[0]->value, 0);
    // and redone, the view after it
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(pane.view, viewAt(500));
    EXPECT_EQ(doc->items[0]->value, 9);
    // The journal knows only the edit; the undo shows the group's name.
    EXPECT_EQ(journalElements(journal),
              (QStringList{"TestDoc", "StartGroup", "TestSetValue", "EndGroup", "undo", "redo"}));
    EXPECT_EQ(mgr.undoText(0), QStringLiteral("Clip schneiden"));
}

TEST_F(EditorSetupCommandTest, ConsecutiveSetupsOfOnePaneMerge)
{
    ASSERT_EQ(mgr.startGroup("Zoom"), 0);
    for (int locator : {100, 200, 300}) {
        pane.view = viewAt(locator);
        ASSERT_EQ(pane.executeEditorSetupCommand(), 0);
    }
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(mgr.undoCount(), 3);
    auto *merged = dynamic_cast<MTBoxControlSetupCommand *>(mgr.undoCommand(1));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->newSetup(), viewAt(300));
    EXPECT_EQ(merged->oldSetup(), viewAt(100));

    // Setups of two panes stay apart.
    FakePane other(mgr);
    ASSERT_EQ(mgr.startGroup("Zwei"), 0);
    ASSERT_EQ(pane.executeEditorSetupCommand(), 0);
    ASSERT_EQ(other.executeEditorSetupCommand(), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    EXPECT_EQ(mgr.undoCount(), 7);
}

TEST(EditorSetup, AssignCopiesTheFormTheSourceSelects)
{
    EditorSetup arranger;
    arranger.isClipEdit = false;
    arranger.locator = 42;
    arranger.trackStart = 1500;
    arranger.trackLength = 4000;
    arranger.adjustFollowing = true;
    arranger.syncLocator = true;
    arranger.clipUid = Uid(9, 9, 9, 9); // not part of the arranger form
    arranger.yviewlength = 5.0;

    EditorSetup target;
    target.clipUid = Uid(1, 2, 3, 4);
    target.assign(arranger);
    EXPECT_EQ(target.locator, 42);
    EXPECT_FALSE(target.isClipEdit);
    EXPECT_EQ(target.trackStart, 1500);
    EXPECT_EQ(target.trackLength, 4000);
    EXPECT_TRUE(target.adjustFollowing);
    EXPECT_TRUE(target.syncLocator);
    EXPECT_FALSE(target.snapToMarker);
    EXPECT_EQ(target.clipUid, Uid(1, 2, 3, 4));
    EXPECT_EQ(target.yviewlength, 100000.0);

    EditorSetup clip;
    clip.clipUid = Uid(5, 6, 7, 8);
    clip.yviewstart = 0.25;
    clip.yviewlength = 0.5;
    clip.followLocator = true; // not part of the clip-editor form
    target.assign(clip);
    EXPECT_TRUE(target.isClipEdit);
    EXPECT_EQ(target.clipUid, Uid(5, 6, 7, 8));
    EXPECT_EQ(target.yviewstart, 0.25);
    EXPECT_EQ(target.yviewlength, 0.5);
    EXPECT_FALSE(target.followLocator);
    EXPECT_EQ(target.trackStart, 1500);
}

} // namespace
