// The command journal and its replay: what is written, what a replay makes of it, and the
// damaged journals a crash, a full disk or a foreign hand can leave behind.

#include "../CommandTestDoc.h"
#include "../JournalTestUtil.h"
#include "TestUtil.h"

#include "doc/command/CommandGroup.h"
#include "doc/command/GroupCommands.h"
#include "doc/command/JournalRecovery.h"
#include "doc/command/LoadErrors.h"
#include "doc/setup/MTBoxControlSetupCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace cmdtest;

namespace {

const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

QByteArray setValue(const char *uid, int value)
{
    return "<TestSetValue><item>" + QByteArray(uid) + "</item><value>" + QByteArray::number(value)
        + "</value></TestSetValue>\n";
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        doc = makeDoc(2);
        a = doc->items[0].get();
        b = doc->items[1].get();
    }
    // The items' values of a replayed document, or {-1} when there is none.
    static std::vector<int> values(const ref_ptr<DocumentObject> &d)
    {
        auto *td = dynamic_cast<Doc *>(d.get());
        if (!td)
            return {-1};
        std::vector<int> v;
        for (const ref_ptr<Item> &item : td->items)
            v.push_back(item->value);
        return v;
    }
    ref_ptr<DocumentObject> replay(const QString &path, int *result, CommandManager &into)
    {
        return into.replayDocument(path, docKind(), result);
    }
    QByteArray docElement() const { return makeDoc(2)->xml() + "\n"; }

    rmtest::TempDir dir;
    QString journal = dir.file("arranger.xml.log");
    CommandManager mgr;
    ref_ptr<Doc> doc;
    Item *a = nullptr;
    Item *b = nullptr;
};

TEST_F(JournalTest, JournalHoldsTheDocumentThenOneElementPerStep)
{
    // Given a journal started new, a change outside any group, a group with a change and
    // an undo of that group
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    {
        CommandGroup grp(mgr, "Clips verschieben");
        ASSERT_EQ(grp.execute(new SetValueCommand(b, 6)), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    ASSERT_EQ(mgr.undo(), 0);
    // Then the journal holds exactly these elements
    EXPECT_EQ(journalElements(journal),
              (QStringList{"TestDoc", "TestSetValue", "StartGroup", "TestSetValue", "EndGroup", "undo"}));
    const QByteArray text = rmtest::readAll(journal);
    EXPECT_TRUE(text.startsWith(kDecl.chopped(1))) << text.left(60).constData();
    EXPECT_TRUE(text.contains("<name>Clips verschieben</name>"));
    // and it is well-formed once a root is put around it (checked by xmllint)
    if (rmtest::haveTool("xmllint")) {
        const QString wrapped = dir.file("wrapped.xml");
        ASSERT_TRUE(rmtest::writeAll(wrapped, "<journal>" + text.mid(text.indexOf("?>") + 2) + "</journal>\n"));
        EXPECT_EQ(rmtest::xmllintErrors(wrapped), QString());
    }

    // And a replay runs only the change outside the group
    CommandManager other;
    int r = -1;
    ref_ptr<DocumentObject> replayed = replay(journal, &r, other);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(values(replayed), (std::vector<int>{5, 0}));
    EXPECT_EQ(replayed->uid(), doc->uid());
    // and keeps it undoable
    EXPECT_EQ(other.undoCount(), 1);
    EXPECT_EQ(other.flushedIndex(), 1);
    ASSERT_EQ(other.undo(), 0);
    EXPECT_EQ(values(replayed), (std::vector<int>{0, 0}));
}

TEST_F(JournalTest, AppendToAMissingFileStartsANewJournalAndClearsTheManager)
{
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), true), 0);
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_EQ(journalElements(journal), QStringList{"TestDoc"});
    EXPECT_TRUE(rmtest::readAll(journal).startsWith("<?xml"));

    // Appending to the existing file adds neither a declaration nor a document.
    CommandManager again;
    ASSERT_EQ(again.startLogging(journal, doc.get(), true), 0);
    ASSERT_EQ(again.executeCommand(new SetValueCommand(b, 2)), 0);
    EXPECT_EQ(journalElements(journal), (QStringList{"TestDoc", "TestSetValue"}));
    EXPECT_EQ(rmtest::readAll(journal).count("<?xml"), 1);
}

TEST_F(JournalTest, GroupLeftOpenIsDroppedAndClosedAsCancelledWhenTheJournalGoesOn)
{
    // Given a crash inside a group whose start had reached the journal
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 1)), 0);
    ASSERT_EQ(mgr.startGroup("Außen"), 0);
    ASSERT_EQ(mgr.startGroup("Innen"), 0);
    ASSERT_EQ(mgr.executeCommand(new AddItemCommand(doc.get(), new Item, 0)), 0);
    mgr.clear(); // the process is gone; nothing more is written

    // When the project is opened again
    CommandManager reopened;
    int r = -1;
    ref_ptr<DocumentObject> d = replay(journal, &r, reopened);
    ASSERT_EQ(r, 0);
    // Then the open groups are dropped, but counted
    EXPECT_EQ(values(d), (std::vector<int>{1, 0}));
    EXPECT_EQ(reopened.depth(), 2);
    // and continuing the journal closes them there as cancelled
    ASSERT_EQ(reopened.startLogging(journal, d.get(), true), 0);
    EXPECT_EQ(reopened.depth(), 0);
    EXPECT_EQ(journalElements(journal).mid(2), (QStringList{"StartGroup", "StartGroup", "TestAddItem",
                                                            "EndGroup:cancel", "EndGroup:cancel"}));
    ASSERT_EQ(reopened.executeCommand(new SetValueCommand(dynamic_cast<Doc *>(d.get())->items[1].get(), 2)), 0);

    // so that the next replay drops them the same way and goes on behind them
    CommandManager third;
    ref_ptr<DocumentObject> d3 = replay(journal, &r, third);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(values(d3), (std::vector<int>{1, 2}));
    EXPECT_EQ(third.depth(), 0);
}

struct JournalCase {
    const char *name;
    QByteArray tail; // behind the document element
    int result;
    std::vector<int> values; // of the document the replay leaves behind
};

TEST_F(JournalTest, ReplayOfHandWrittenJournals)
{
    const JournalCase cases[] = {
        {"undo after a single command", setValue("1:1:0:0", 5) + "<undo/>\n", 0, {0, 0}},
        {"undo then redo", setValue("1:1:0:0", 5) + "<undo/><redo/>\n", 0, {5, 0}},
        {"two undos, two redos", setValue("1:1:0:0", 5) + setValue("1:1:0:1", 6) + "<undo/><undo/><redo/><redo/>",
         0, {5, 6}},
        {"undo of a group", setValue("1:1:0:0", 5) + "<StartGroup><name>g</name></StartGroup>" +
             setValue("1:1:0:1", 6) + "<EndGroup/><undo/>", 0, {5, 0}},
        {"undo of an invisible group takes the step before", setValue("1:1:0:0", 5) +
             "<StartGroup><name>g</name></StartGroup>" + setValue("1:1:0:1", 6) +
             "<EndGroup><invisible>1</invisible></EndGroup><undo/>", 0, {0, 0}},
        {"cancelled group", "<StartGroup><name>g</name></StartGroup>" + setValue("1:1:0:1", 6) +
             "<EndGroup><cancel>1</cancel></EndGroup>" + setValue("1:1:0:0", 1), 0, {1, 0}},
        {"end without a start is dropped", "<EndGroup/>" + setValue("1:1:0:0", 5), 0, {5, 0}},
        // An undo right behind a group's start takes back the opening: what follows is
        // done outside the group, whose end then closes nothing.
        {"undo directly after a start", setValue("1:1:0:0", 5) + "<StartGroup><name>g</name></StartGroup><undo/>" +
             setValue("1:1:0:1", 6) + "<EndGroup/>", 0, {5, 6}},
        {"undo after an invisible group at the start of an outer group",
         "<StartGroup><name>o</name></StartGroup><StartGroup><name>i</name></StartGroup>" + setValue("1:1:0:0", 5) +
             "<EndGroup><invisible>1</invisible></EndGroup><undo/>" + setValue("1:1:0:1", 6) + "<EndGroup/>",
         0, {0, 6}},
        {"undo after a start inside an outer group", "<StartGroup><name>o</name></StartGroup>" +
             setValue("1:1:0:0", 5) + "<StartGroup><name>i</name></StartGroup><undo/>" + setValue("1:1:0:1", 6) +
             "<EndGroup/><EndGroup/>", 0, {5, 6}},
        {"undo with nothing before it", "<undo/>" + setValue("1:1:0:0", 5), rc::JOURNAL_SEQUENCE, {0, 0}},
        {"redo without undo", setValue("1:1:0:0", 5) + "<redo/>", rc::JOURNAL_SEQUENCE, {0, 0}},
        {"redo first", "<redo/>", rc::JOURNAL_SEQUENCE, {0, 0}},
        {"unregistered element", setValue("1:1:0:0", 5) + "<Bogus><x>1</x></Bogus>" + setValue("1:1:0:1", 6),
         rc::JOURNAL_UNKNOWN_COMMAND, {5, 0}},
        // Every built-in kind has its class by now: a move naming no clip and no track.
        {"element of a built-in kind whose targets are not named", "<MoveClip><pos>1</pos></MoveClip>",
         rc::UID_UNRESOLVED, {0, 0}},
        {"second document element", setValue("1:1:0:0", 5) + makeDoc(2)->xml(), rc::LOAD_ABORTED, {5, 0}},
        {"uid that does not resolve", setValue("1:1:0:0", 5) + setValue("9:9:9:9", 6), rc::UID_UNRESOLVED, {5, 0}},
        {"execute fails inside a group", setValue("1:1:0:0", 5) + "<StartGroup><name>g</name></StartGroup>" +
             setValue("1:1:0:1", 6) + "<TestFlaky><result>-988</result></TestFlaky><EndGroup/>",
         rc::OUT_OF_RANGE, {5, 0}},
        {"value that does not parse", setValue("1:1:0:0", 5) + "<TestSetValue><item>1:1:0:1</item><value>x</value>"
             "</TestSetValue>", rc::XML_SYNTAX, {5, 0}},
        {"last element cut", setValue("1:1:0:0", 5) + "<TestSetValue><item>1:1:0:1</item><val", 0, {5, 0}},
        {"cut inside a character", setValue("1:1:0:0", 5) + "<StartGroup><name>\xC3", 0, {5, 0}},
        {"cut inside a group", setValue("1:1:0:0", 5) + "<StartGroup><name>g</name></StartGroup>" +
             setValue("1:1:0:1", 6) + "<EndGr", 0, {5, 0}},
        {"zero bytes behind the end", setValue("1:1:0:0", 5) + QByteArray(64, '\0'), 0, {5, 0}},
        {"text between elements", setValue("1:1:0:0", 5) + "stray text\n" + setValue("1:1:0:1", 6), 0, {5, 6}},
        {"binary garbage behind the end", setValue("1:1:0:0", 5) + "\x01\x02\xff<<garbage", rc::XML_SYNTAX, {5, 0}},
    };
    for (const JournalCase &c : cases) {
        ASSERT_TRUE(rmtest::writeAll(journal, kDecl + docElement() + c.tail));
        CommandManager m;
        ReplayContext context;
        int r = 1;
        ref_ptr<DocumentObject> d = m.replayDocument(journal, docKind(), &r, &context);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(d.isNull(), c.result != 0) << c.name;
        // What the replay did before it stopped stays on the journal's document.
        EXPECT_EQ(values(context.document), c.values) << c.name;
        EXPECT_FALSE(m.hasUidMap()) << c.name;
    }
}

TEST_F(JournalTest, JournalWithoutItsDocumentFails)
{
    struct Case {
        const char *name;
        QByteArray text;
        int result;
    } cases[] = {
        {"missing file", QByteArray(), rc::FILE_OPEN},
        {"empty file", "", rc::XML_SYNTAX},
        {"commands only", kDecl + setValue("1:1:0:0", 5), rc::XML_SYNTAX},
        {"document element cut", kDecl + docElement().left(40), rc::XML_SYNTAX},
    };
    for (const Case &c : cases) {
        QFile::remove(journal);
        if (!c.text.isNull())
            ASSERT_TRUE(rmtest::writeAll(journal, c.text));
        int r = 1;
        CommandManager m;
        EXPECT_EQ(replay(journal, &r, m), nullptr) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
    }
}

TEST_F(JournalTest, ContinuingACutJournalDropsTheCutTailFirst)
{
    ASSERT_TRUE(rmtest::writeAll(journal, kDecl + docElement() + setValue("1:1:0:0", 5) + "<TestSetValue><it"));
    CommandManager m;
    int r = 1;
    ref_ptr<DocumentObject> d = replay(journal, &r, m);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(m.startLogging(journal, d.get(), true), 0);
    ASSERT_EQ(m.executeCommand(new SetValueCommand(dynamic_cast<Doc *>(d.get())->items[1].get(), 7)), 0);
    EXPECT_FALSE(rmtest::readAll(journal).contains("<it\n"));

    CommandManager again;
    ref_ptr<DocumentObject> d2 = replay(journal, &r, again);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(values(d2), (std::vector<int>{5, 7}));
}

TEST_F(JournalTest, StepWithoutJournalledCommandsWritesNoUndoMarker)
{
    // Given a journalled change and, after it, a view change that is never journalled
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    int views = 0;
    ASSERT_EQ(mgr.executeCommand(new UnjournalledCommand(&views)), 0);
    ASSERT_EQ(mgr.executeCommand(new MTBoxControlSetupCommand(nullptr)), 0);
    // When both view changes are undone and redone
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(views, 1);
    // Then the journal knows nothing of them, and its replay keeps the change
    EXPECT_EQ(journalElements(journal), (QStringList{"TestDoc", "TestSetValue"}));
    CommandManager other;
    int r = 1;
    EXPECT_EQ(values(replay(journal, &r, other)), (std::vector<int>{5, 0}));
}

TEST_F(JournalTest, CancelBehindAClosedInnerGroupLeavesThatGroupInTheJournal)
{
    // Given an inner group whose start reached the journal and whose end still waits
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    ASSERT_EQ(mgr.startGroup("Außen"), 0);
    ASSERT_EQ(mgr.startGroup("Innen"), 0);
    ASSERT_EQ(mgr.executeCommand(new AddItemCommand(doc.get(), new Item, 0)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    // When a later sibling group, never journalled, is rolled back
    {
        CommandGroup sibling(mgr, "Verworfen");
        ASSERT_EQ(sibling.execute(new SetValueCommand(a, 4)), 0);
    }
    ASSERT_EQ(mgr.endGroup(), 0);
    // Then no cancel marker takes the inner group from the journal
    EXPECT_EQ(journalElements(journal),
              (QStringList{"TestDoc", "StartGroup", "StartGroup", "TestAddItem", "EndGroup", "EndGroup"}));
    CommandManager other;
    int r = 1;
    ref_ptr<DocumentObject> d = replay(journal, &r, other);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(d.isNull() ? -1 : int(dynamic_cast<Doc *>(d.get())->items.size()), 3);
}

TEST_F(JournalTest, InvisibleGroupBehindAnUnjournalledStepIsUndoneAloneOnReplay)
{
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    int views = 0;
    ASSERT_EQ(mgr.executeCommand(new UnjournalledCommand(&views)), 0);
    ASSERT_EQ(mgr.startGroup("Nachlauf"), 0);
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 6)), 0);
    ASSERT_EQ(mgr.endGroup(true), 0);
    // The undo takes the invisible group and the view step before it, not the change of a.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(views, 0);
    EXPECT_EQ(a->value, 5);
    EXPECT_EQ(b->value, 0);
    CommandManager other;
    int r = 1;
    EXPECT_EQ(values(replay(journal, &r, other)), (std::vector<int>{5, 0}));
}

TEST_F(JournalTest, QuickRepeatRecordsTheMergedStep)
{
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    for (int value : {1, 2, 3}) {
        CommandGroup grp(mgr, "MIDI-Befehl");
        ASSERT_EQ(grp.execute(new SetValueCommand(a, value)), 0);
        const bool merged = mgr.swapLastTimedGroups(10);
        EXPECT_EQ(merged, value > 1) << value;
        ASSERT_EQ(grp.end(), 0);
    }
    EXPECT_EQ(mgr.undoCount(), 3);
    EXPECT_EQ(a->value, 3);

    // The replay ends with the latest value, shown and undone as one step as here.
    CommandManager other;
    int r = 1;
    ref_ptr<DocumentObject> d = replay(journal, &r, other);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(values(d), (std::vector<int>{3, 0}));
    EXPECT_EQ(other.undoText(0), QStringLiteral("MIDI-Befehl"));
    EXPECT_EQ(other.undoText(1), QString());
    ASSERT_EQ(other.undo(), 0);
    EXPECT_EQ(values(d), (std::vector<int>{0, 0}));
    ASSERT_EQ(other.redoUser(), 0);
    EXPECT_EQ(values(d), (std::vector<int>{3, 0}));

    // An undo of the merged step here is recorded so that the replay undoes it the same way.
    ASSERT_EQ(mgr.undo(), 0);
    CommandManager third;
    EXPECT_EQ(values(replay(journal, &r, third)), (std::vector<int>{0, 0}));
}

TEST_F(JournalTest, UnwritableJournalLeavesTheEditsDone)
{
    // A journal in a directory that does not exist cannot be started; the manager keeps
    // working without it.
    const QString nowhere = dir.file("fehlt/arranger.xml.log");
    EXPECT_EQ(mgr.startLogging(nowhere, doc.get(), false), rc::FILE_WRITE);
    EXPECT_EQ(mgr.startLogging(QString(), doc.get(), false), rc::FILE_WRITE);
    EXPECT_FALSE(mgr.isLogging());
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(a, 5)), 0);
    EXPECT_EQ(a->value, 5);

    // A journal whose disk fills up while it is written: the edits go on, the manager
    // tells that its journal broke, and the document can still be saved.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(mgr.startLogging(QStringLiteral("/dev/full"), doc.get(), true), 0);
    EXPECT_FALSE(mgr.journalBroken());
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 6)), 0);
    EXPECT_TRUE(mgr.journalBroken());
    ASSERT_EQ(mgr.executeCommand(new SetValueCommand(b, 7)), 0);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(b->value, 6);
    EXPECT_EQ(doc->save(dir.file("arranger.xml")), 0);
    EXPECT_EQ(mgr.startLogging(QStringLiteral("/dev/full"), doc.get(), false), rc::FILE_WRITE);
}

class RecoveryTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        clearLoadErrors();
        setCollectLoadErrors(true);
    }
    void TearDown() override
    {
        setCollectLoadErrors(false);
        clearLoadErrors();
    }
    QString saved = dir.file("arranger.xml");
};

TEST_F(RecoveryTest, CutJournalIsReplayedWithoutComplaint)
{
    ASSERT_TRUE(rmtest::writeAll(journal, kDecl + docElement() + setValue("1:1:0:0", 5) + "<TestSetValue>"));
    JournalRecovery rec = recoverFromJournal(mgr, journal, saved, docKind());
    EXPECT_EQ(rec.replayResult, 0);
    EXPECT_TRUE(rec.cutTail);
    EXPECT_FALSE(rec.fromSavedFile);
    EXPECT_EQ(values(rec.document), (std::vector<int>{5, 0}));
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(loadErrors(), QString());
}

TEST_F(RecoveryTest, DamagedJournalIsKeptAsideAndTheSavedFileLoaded)
{
    // Given a saved document and a journal with an element no kind is registered for
    ref_ptr<Doc> savedDoc = makeDoc(2);
    savedDoc->items[1]->value = 42;
    ASSERT_EQ(savedDoc->save(saved), 0);
    const QByteArray damaged = kDecl + docElement() + setValue("1:1:0:0", 5) + "<Bogus/>";
    ASSERT_TRUE(rmtest::writeAll(journal, damaged));

    // When the project is opened
    JournalRecovery rec = recoverFromJournal(mgr, journal, saved, docKind());

    // Then the saved document is loaded, the journal is kept under another name, the user
    // is told, and the saved file is untouched
    EXPECT_EQ(rec.replayResult, rc::JOURNAL_UNKNOWN_COMMAND);
    EXPECT_TRUE(rec.fromSavedFile);
    EXPECT_EQ(values(rec.document), (std::vector<int>{0, 42}));
    EXPECT_EQ(mgr.undoCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(rec.keptAside, journal + ".defekt");
    EXPECT_EQ(rmtest::readAll(rec.keptAside), damaged);
    EXPECT_TRUE(loadErrors().contains(QStringLiteral("arranger.xml.log.defekt"))) << loadErrors().toStdString();
    EXPECT_TRUE(loadErrors().contains(QStringLiteral("gespeicherte Fassung"))) << loadErrors().toStdString();

    // A second damaged journal does not overwrite the first one kept aside.
    ASSERT_TRUE(rmtest::writeAll(journal, damaged));
    JournalRecovery again = recoverFromJournal(mgr, journal, saved, docKind());
    EXPECT_EQ(again.keptAside, journal + ".defekt-2");
    EXPECT_TRUE(QFileInfo::exists(journal + ".defekt"));
}

TEST_F(RecoveryTest, TheUserReadsWhatFailedInWordsNeverACodeNumber)
{
    // Given a saved file that cannot be read either, so both parts of the message show
    ASSERT_TRUE(rmtest::writeAll(saved, "<TestDoc><uid>"));
    const struct {
        const char *name;
        QByteArray tail;
        int result;
        const char *words;
    } cases[] = {
        {"unregistered element", setValue("1:1:0:0", 5) + "<Bogus/>", rc::JOURNAL_UNKNOWN_COMMAND,
         "Das Journal enthält einen unbekannten Befehl."},
        {"redo without undo", setValue("1:1:0:0", 5) + "<redo/>", rc::JOURNAL_SEQUENCE, "widersprüchlich"},
        {"second document", setValue("1:1:0:0", 5) + makeDoc(2)->xml(), rc::LOAD_ABORTED, "zweites Dokument"},
        {"uid that does not resolve", setValue("9:9:9:9", 6), rc::UID_UNRESOLVED,
         "bezieht sich auf ein Objekt, das es nicht gibt"},
        {"binary garbage", setValue("1:1:0:0", 5) + "\x01\x02\xff<<garbage", rc::XML_SYNTAX,
         "Das Journal ist beschädigt."},
        {"execute fails", "<TestFlaky><result>-988</result></TestFlaky>", rc::OUT_OF_RANGE,
         "ließ sich nicht erneut ausführen"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        clearLoadErrors();
        ASSERT_TRUE(rmtest::writeAll(journal, kDecl + docElement() + k.tail));
        // When the project is opened
        JournalRecovery rec = recoverFromJournal(mgr, journal, saved, docKind());
        // Then the message says what failed, and no number the user cannot read
        EXPECT_EQ(rec.replayResult, k.result);
        // (the temporary directory's name may hold any digits)
        const QString told = loadErrors().remove(dir.path());
        EXPECT_TRUE(told.contains(QString::fromUtf8(k.words))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("ebenfalls nicht lesbar."))) << told.toStdString();
        EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("-9\\d\\d|Fehler")))) << told.toStdString();
    }
}

TEST_F(RecoveryTest, WithoutASavedFileTheStepsBeforeTheDamageAreKept)
{
    ASSERT_TRUE(rmtest::writeAll(journal, kDecl + docElement() + setValue("1:1:0:0", 5) + "<Bogus/>" +
                                              setValue("1:1:0:1", 6)));
    JournalRecovery rec = recoverFromJournal(mgr, journal, saved, docKind());
    EXPECT_FALSE(rec.fromSavedFile);
    EXPECT_EQ(values(rec.document), (std::vector<int>{5, 0}));
    EXPECT_EQ(mgr.undoCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(rec.keptAside));
    EXPECT_TRUE(loadErrors().contains(QStringLiteral("bis zur beschädigten Stelle"))) << loadErrors().toStdString();

    // A journal whose document element itself is damaged gives nothing to keep, and says so.
    clearLoadErrors();
    ASSERT_TRUE(rmtest::writeAll(journal, kDecl + "<TestDoc><uid>1:0:0:1</uid><Item>"));
    JournalRecovery none = recoverFromJournal(mgr, journal, saved, docKind());
    EXPECT_EQ(none.document, nullptr);
    EXPECT_NE(loadErrors(), QString());
    EXPECT_TRUE(QFileInfo::exists(none.keptAside));
}

} // namespace
