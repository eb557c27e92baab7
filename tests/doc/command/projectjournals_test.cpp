// The project's two journals: the arrangement and the clip pool are rebuilt from them with
// the uids of their parts, and a damaged arrangement journal falls back to "arranger.xml".

#include "../JournalTestUtil.h"
#include "TestUtil.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/command/JournalRecovery.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/TrackDoc.h"

#include <gtest/gtest.h>

namespace {

// Names a track by uid, as the track commands do, and renames it.
class RenameTrackProbe : public Command {
public:
    // Holds neither track nor name; read() and then resolveUids() fill them in.
    RenameTrackProbe() = default;
    RenameTrackProbe(TrackDoc *track, const QString &name) : _track(track), _name(name) {}
    int execute() override
    {
        // A probe without a track is refused here, before anything is changed.
        if (!_track)
            return rc::INVALID_ARGUMENT;
        // The old title is noted on execution, not on construction, so a probe read back from a
        // journal, which stores no old title, can be undone as well.
        _old = _track->Title();
        _track->setName(_name);
        return 0;
    }
    int undo() override
    {
        _track->setName(_old);
        return 0;
    }
    int read(XML::Element &e) override
    {
        // Only the uid is read here; _track stays null until resolveUids() has looked it up.
        e.Process({XML::Handler("doc", readXmlUid, &_uid), XML::Handler("name", readXmlText, &_name)});
        return 0;
    }
    int write(CommandLogWriter &w) const override
    {
        // The element names must match the handlers in read(). The old title is left out, since
        // execute() finds it again.
        w.writeObjectRef("doc", _track.get());
        w.writeString("name", _name);
        return 0;
    }
    int resolveUids() override
    {
        // Looks the track up among the objects the manager knows. An unknown uid, or one that
        // belongs to no track, is reported instead of leaving a null track for execute().
        _track = ref_ptr_cast<TrackDoc>(manager()->findObject(_uid));
        return _track ? 0 : rc::UID_UNRESOLVED;
    }

private:
    ref_ptr<TrackDoc> _track;
    Uid _uid;
    QString _name;
    QString _old;
};

class ProjectJournals : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first name is the element the probe gets in the journal, so it has to be registered
        // before a journal with that element is replayed.
        registerCommand(CommandInfo::of<RenameTrackProbe>("TestRenameTrack", "Rename Test Track"));
    }
    rmtest::TempDir dir;
};

TEST_F(ProjectJournals, ArrangementComesBackWithItsTracks)
{
    const QString journal = dir.file("arranger.xml.log");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(journal, arr.get(), false), 0);
    const QString before = arr->Track(1)->Title();
    ASSERT_EQ(mgr.executeCommand(new RenameTrackProbe(arr->Track(1).get(), QStringLiteral("Moderation"))), 0);
    EXPECT_EQ(cmdtest::journalElements(journal), (QStringList{"Arrangement", "TestRenameTrack"}));

    // A second manager starts with no history, so the undo further down can only take back a step
    // that came from the journal.
    CommandManager reopened;
    ref_ptr<ArrangerDoc> back = reopened.replayArrangement(journal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->uid(), arr->uid());
    ASSERT_EQ(back->TrackCount(), 2);
    // The journalled rename finds its track by uid, so a track rebuilt with a new uid would leave
    // it unresolved.
    EXPECT_EQ(back->Track(1)->uid(), arr->Track(1)->uid());
    EXPECT_EQ(back->Track(1)->Title(), QStringLiteral("Moderation"));
    ASSERT_EQ(reopened.undo(), 0);
    EXPECT_EQ(back->Track(1)->Title(), before);

    // The pool's journal is not an arrangement journal.
    EXPECT_EQ(reopened.replayClipboard(journal), nullptr);
}

TEST_F(ProjectJournals, ClipPoolComesBack)
{
    const QString journal = dir.file("clipboard.xml.log");
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(journal, pool.get(), false), 0);
    CommandManager reopened;
    ref_ptr<ClipBoardDoc> back = reopened.replayClipboard(journal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->uid(), pool->uid());
}

TEST_F(ProjectJournals, DamagedArrangementJournalFallsBackToTheSavedArrangement)
{
    ref_ptr<ArrangerDoc> saved(new ArrangerDoc(3));
    ASSERT_EQ(saved->save(dir.file("arranger.xml")), 0);
    const QString journal = dir.file("arranger.xml.log");
    // One track here against three in the saved file: the track count tells which of the two was
    // loaded.
    ref_ptr<ArrangerDoc> older(new ArrangerDoc(1));
    {
        // The inner scope ends this manager before the test appends to the journal by itself.
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(journal, older.get(), false), 0);
    }
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // A well-formed element under a name this test registers no command for.
    f.write("<NoSuchCommand/>\n");
    f.close();

    clearLoadErrors();
    // Collecting starts after the clearing, so a message found below stems from this recovery.
    setCollectLoadErrors(true);
    CommandManager mgr;
    JournalRecovery rec = recoverFromJournal(mgr, journal, dir.file("arranger.xml"), arrangementJournalKind());
    setCollectLoadErrors(false);
    auto *arr = dynamic_cast<ArrangerDoc *>(rec.document.get());
    ASSERT_NE(arr, nullptr);
    EXPECT_TRUE(rec.fromSavedFile);
    EXPECT_EQ(arr->TrackCount(), 3);
    EXPECT_FALSE(loadErrors().isEmpty());
    clearLoadErrors();
}

} // namespace
