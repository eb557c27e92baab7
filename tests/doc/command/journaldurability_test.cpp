// Journals on a kill and on a power cut: a process ended at any moment of starting a
// journal leaves a project that opens silently (to the saved state, or to the unsaved
// steps the journal already held), an empty journal beside a saved file is no journal, and
// every completed undo step reaches the disk before the step is over, while the commands
// of an open group do not cost a sync each. Kills are real: a child process ends itself
// with SIGKILL at a named stage. Syncs are watched through the C library's entry points.

#include "../CommandTestDoc.h"
#include "../JournalTestUtil.h"
#include "SyncProbe.h"
#include "TestUtil.h"

#include "doc/command/CommandGroup.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/JournalRecovery.h"
#include "doc/command/LoadErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cmdtest;

namespace {

const char *g_killAt = nullptr;

// Runs body in a child process that ends with SIGKILL when starting a journal reaches the
// stage; true when the child died exactly so.
bool killedAt(const char *stage, const std::function<void()> &body)
{
    g_killAt = stage;
    const pid_t pid = ::fork();
    if (pid == 0) {
        CommandLogWriter::creationHook = [](const char *reached) {
            if (std::strcmp(reached, g_killAt) == 0)
                ::raise(SIGKILL);
        };
        body();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

const char *const kStages[] = {"opened", "written", "synced", "renamed"};

std::vector<int> values(const ref_ptr<DocumentObject> &d)
{
    auto *td = dynamic_cast<Doc *>(d.get());
    if (!td)
        return {-1};
    std::vector<int> v;
    for (const ref_ptr<Item> &item : td->items)
        v.push_back(item->value);
    return v;
}

class JournalDurability : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        clearLoadErrors();
        setCollectLoadErrors(true);
        syncprobe::reset();
    }
    void TearDown() override
    {
        setCollectLoadErrors(false);
        clearLoadErrors();
    }

    // What opening the project does with one of its documents: the journal when there is
    // one, else the saved file.
    ref_ptr<DocumentObject> openProject(CommandManager &manager)
    {
        if (QFileInfo::exists(journal))
            return recoverFromJournal(manager, journal, saved, docKind()).document;
        ref_ptr<DocumentObject> d = docKind().create();
        return d->load(saved) == 0 ? d : nullptr;
    }
    // The files of the project directory other than the saved file and the journal.
    QStringList leftovers() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll("arranger.xml");
        names.removeAll("arranger.xml.log");
        return names;
    }
    ref_ptr<Doc> savedDocument()
    {
        ref_ptr<Doc> d = makeDoc(2);
        d->items[1]->value = 42;
        EXPECT_EQ(d->save(saved), 0);
        return d;
    }
    // The journal's own syncs (not those of its temporary name or of the directory).
    std::vector<syncprobe::Call> journalSyncs() const
    {
        std::vector<syncprobe::Call> out;
        const QString canonical = QFileInfo(journal).canonicalFilePath();
        for (const syncprobe::Call &c : syncprobe::taken())
            if (c.path == canonical)
                out.push_back(c);
        return out;
    }

    rmtest::TempDir dir;
    QString journal = dir.file("arranger.xml.log");
    QString saved = dir.file("arranger.xml");
};

TEST_F(JournalDurability, KillWhileTheFirstJournalStartsLeavesAProjectThatOpensSilentlyToTheSavedState)
{
    for (const char *stage : kStages) {
        SCOPED_TRACE(stage);
        QFile::remove(journal);
        // Given a saved project, opened without a journal
        savedDocument();
        CommandManager loading;
        ref_ptr<DocumentObject> opened = openProject(loading);
        ASSERT_EQ(values(opened), (std::vector<int>{0, 42}));

        // When the program is killed while it starts the journal
        ASSERT_TRUE(killedAt(stage, [&] {
            CommandManager mgr;
            mgr.startLogging(journal, opened.get(), true);
        }));

        // Then the project opens to the saved state, with no message and nothing renamed
        CommandManager reopen;
        ref_ptr<DocumentObject> doc = openProject(reopen);
        EXPECT_EQ(values(doc), (std::vector<int>{0, 42}));
        EXPECT_EQ(loadErrors(), QString());
        EXPECT_TRUE(leftovers().filter(".defekt").isEmpty()) << leftovers().join(' ').toStdString();

        // and the journal started next takes the edits on, leaving no temporary file
        ASSERT_EQ(reopen.startLogging(journal, doc.get(), true), 0);
        ASSERT_EQ(reopen.executeCommand(new SetValueCommand(dynamic_cast<Doc *>(doc.get())->items[0].get(), 7)), 0);
        reopen.clear();
        EXPECT_EQ(leftovers(), QStringList());
        CommandManager third;
        EXPECT_EQ(values(openProject(third)), (std::vector<int>{7, 42}));
        EXPECT_EQ(loadErrors(), QString());
    }
}

TEST_F(JournalDurability, KillWhileAJournalIsStartedAnewNeverLosesTheUnsavedSteps)
{
    for (const char *stage : kStages) {
        SCOPED_TRACE(stage);
        // Given a saved project and a journal holding two unsaved steps (as before a take
        // is deleted and the pool's journal started anew)
        ref_ptr<Doc> doc = savedDocument();
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(doc->items[0].get(), 5)), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(doc->items[1].get(), 6)), 0);

        // When the program is killed while it starts the journal anew
        ASSERT_TRUE(killedAt(stage, [&] { mgr.startLogging(journal, doc.get(), false); }));

        // Then the project opens with both steps, from the old journal or the new one
        CommandManager reopen;
        EXPECT_EQ(values(openProject(reopen)), (std::vector<int>{5, 6}));
        EXPECT_EQ(loadErrors(), QString());
        EXPECT_TRUE(leftovers().filter(".defekt").isEmpty()) << leftovers().join(' ').toStdString();
        mgr.clear();
        QFile::remove(journal);
    }
}

TEST_F(JournalDurability, EmptyJournalBesideASavedFileIsNoJournal)
{
    const QByteArray contents[] = {"", "\n", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<?xml vers"};
    for (const QByteArray &empty : contents) {
        SCOPED_TRACE(empty.constData());
        clearLoadErrors();
        savedDocument();
        ASSERT_TRUE(rmtest::writeAll(journal, empty));

        // When the project is opened
        CommandManager mgr;
        JournalRecovery rec = recoverFromJournal(mgr, journal, saved, docKind());

        // Then the saved file is loaded without a message and the journal stays where it is
        EXPECT_TRUE(rec.fromSavedFile);
        EXPECT_EQ(values(rec.document), (std::vector<int>{0, 42}));
        EXPECT_EQ(rec.keptAside, QString());
        EXPECT_EQ(loadErrors(), QString());
        EXPECT_EQ(rmtest::readAll(journal), empty);

        // and journalling goes on as for a missing journal: a whole new one
        ASSERT_EQ(mgr.startLogging(journal, rec.document.get(), true), 0);
        ASSERT_EQ(mgr.executeCommand(new SetValueCommand(dynamic_cast<Doc *>(rec.document.get())->items[0].get(), 3)), 0);
        EXPECT_EQ(journalElements(journal), (QStringList{"TestDoc", "TestSetValue"}));
        mgr.clear();
        CommandManager reopen;
        EXPECT_EQ(values(openProject(reopen)), (std::vector<int>{3, 42}));
    }

    // A journal with a document is a journal, even when the saved file is newer.
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(2);
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    mgr.clear();
    EXPECT_FALSE(journalHoldsNothing(journal));
    EXPECT_EQ(values(recoverFromJournal(mgr, journal, saved, docKind()).document), (std::vector<int>{0, 0}));
}

TEST_F(JournalDurability, StartingAJournalSyncsItBeforeItsNameAndTheDirectoryAfter)
{
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a journal" : "no journal before");
        if (!replacing)
            QFile::remove(journal);
        ref_ptr<Doc> doc = makeDoc(2);
        syncprobe::reset(journal);
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
        const std::vector<syncprobe::Call> calls = syncprobe::taken();
        const qint64 size = QFileInfo(journal).size();

        // The whole journal was synced under its temporary name, then the directory with
        // the journal in it.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(calls[0].dataOnly);
        EXPECT_EQ(calls[0].path, CommandLogWriter::temporaryName(QFileInfo(dir.path()).canonicalFilePath()
                                                                 + "/arranger.xml.log"));
        EXPECT_EQ(calls[0].size, size);
        EXPECT_FALSE(calls[0].watchedExists && !replacing);
        EXPECT_TRUE(calls[1].directory);
        EXPECT_EQ(calls[1].path, QFileInfo(dir.path()).canonicalFilePath());
        EXPECT_TRUE(calls[1].watchedExists);
        EXPECT_EQ(journalElements(journal), QStringList{"TestDoc"});
        EXPECT_EQ(leftovers(), QStringList());
        mgr.clear();
    }
}

TEST_F(JournalDurability, EveryCompletedStepIsSyncedAndTheCommandsOfAnOpenGroupAreNot)
{
    ref_ptr<Doc> doc = makeDoc(2);
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    Item *a = doc->items[0].get();
    Item *b = doc->items[1].get();
    // One sync, taken when the journal held the whole step.
    auto expectOneSyncOfTheWholeJournal = [&](const char *step) {
        SCOPED_TRACE(step);
        const std::vector<syncprobe::Call> syncs = journalSyncs();
        ASSERT_EQ(syncs.size(), 1u);
        EXPECT_TRUE(syncs[0].dataOnly);
        EXPECT_EQ(syncs[0].size, QFileInfo(journal).size());
        syncprobe::reset();
    };

    syncprobe::reset();
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    expectOneSyncOfTheWholeJournal("a command outside any group");

    {
        CommandGroup grp(mgr, "Clips verschieben");
        ASSERT_EQ(grp.execute(new SetValueCommand(a, 2)), 0);
        ref_ptr<Item> added(new Item);
        added->setUid(Uid(9, 9, 0, 1));
        const qint64 before = QFileInfo(journal).size();
        // A command that cannot merge sends the group so far to the journal, unsynced.
        ASSERT_EQ(grp.execute(new AddItemCommand(doc.get(), added.get(), 0)), 0);
        EXPECT_GT(QFileInfo(journal).size(), before);
        ASSERT_EQ(grp.execute(new SetValueCommand(b, 3)), 0);
        EXPECT_TRUE(journalSyncs().empty());
        ASSERT_EQ(grp.end(), 0);
    }
    expectOneSyncOfTheWholeJournal("a group when it closes");

    ASSERT_EQ(mgr.undo(), 0);
    expectOneSyncOfTheWholeJournal("an undo");
    ASSERT_EQ(mgr.redoUser(), 0);
    expectOneSyncOfTheWholeJournal("a redo");

    {
        CommandGroup grp(mgr, "Abgebrochen");
        ref_ptr<Item> added(new Item);
        added->setUid(Uid(9, 9, 0, 2));
        ASSERT_EQ(grp.execute(new AddItemCommand(doc.get(), added.get(), 0)), 0);
        EXPECT_TRUE(journalSyncs().empty());
    }
    expectOneSyncOfTheWholeJournal("a group rolled back after its start was journalled");

    EXPECT_EQ(journalElements(journal),
              (QStringList{"TestDoc", "TestSetValue", "StartGroup", "TestSetValue", "TestAddItem", "TestSetValue",
                           "EndGroup", "undo", "redo", "StartGroup", "TestAddItem", "EndGroup:cancel"}));
}

} // namespace
