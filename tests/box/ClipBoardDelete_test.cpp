// Deleting pool clips and takes in a temporary project with real WAV files: which questions
// come with which texts, what each answer does to the pool, the arrangement, the histories
// and the files on disk, and the pool's context menu by the state of the clips.

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "box/ClipBoardControl.h"
#include "control/ClipRing.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "support/ReadOnlyFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Probes undoText(0), undoText(1) and so on until the text comes back empty, so the result is the
// index of the first empty one. With one recorded step, index 0 has a text and index 1 has none,
// which gives 1. A command without an undo text would end the count early.
int deletionSteps(CommandManager &mgr)
{
    int n = 0;
    while (!mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

// An unreadable or absent file gives an empty array, so two absent files compare equal. A check
// for unchanged content needs proof that the first hash was not empty.
QByteArray fileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Stands in for the surroundings of the pool control. The settings, both command managers, the
// arrangement and the clip ring are real objects, so undo steps and clip use arise as they do in
// the program. Requests to the arranger are only recorded for the tests to inspect, and the
// services these tests do without are null.
class DeleteHost : public IClipBoardHost {
public:
    MTSettings s;
    CommandManager poolMgr;
    CommandManager arrMgr;
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(2)};
    QString dir;
    ClipRing ring;
    // Stays false in these tests. The menu run below depends on that, because it answers with the
    // database entry's id and expects nothing to happen.
    bool db = false;
    // What the pool asked of the arranger.
    std::vector<std::pair<ClipDocList, bool>> selections;
    std::vector<ClipDocList> arrangementDeletes;
    // Each pair is in the order of restartJournals: arrangement first, pool second.
    std::vector<std::pair<bool, bool>> journalRestarts;

    MTSettings &settings() override { return s; }
    CommandManager *poolCmdMgr() override { return &poolMgr; }
    CommandManager *arrangerCmdMgr() override { return &arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    QString projectDir() override { return dir; }
    int sampleRate() override { return 48000; }
    UIRealtimeEngineInterface *previewPlayer() override { return nullptr; }
    void setFXMode(int) override {}
    // Hands the title back unchanged, so the names in the expected question texts are exactly
    // those the tests gave their clips.
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override { return nullptr; }
    ClipRing *clipRing() override { return &ring; }
    // Notes the request and reports 0 without touching the arrangement. A clip "deleted" this way
    // is still on its track afterwards, so tests must look at arrangementDeletes and not at the
    // track.
    int deleteArrangementClips(const ClipDocList &clips) override
    {
        arrangementDeletes.push_back(clips);
        return 0;
    }
    void selectInArrangement(const ClipDocList &clips, bool replace) override { selections.push_back({clips, replace}); }
    void restartJournals(bool arrangement, bool pool) override { journalRestarts.push_back({arrangement, pool}); }
    bool dbAvailable() override { return db; }
};

// Gives each test its own host, control, pool and scripted dialogs, over a temporary directory
// with a project folder "proj" and a folder "elsewhere" outside it. Tests queue answers first,
// then call the control, then compare the recorded questions, the pool, the histories and the
// files.
class TakeDeletion : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the rest is built.
        if (IsSkipped())
            return;
        QDir(dir.path()).mkpath(QStringLiteral("proj"));
        QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
        // canonicalPath resolves links and returns an empty string for a directory that does not
        // exist, so mkpath has to run first. The slash is added because proj() simply appends the
        // file name.
        host.dir = QDir(dir.file(QStringLiteral("proj"))).canonicalPath() + QLatin1Char('/');
        // The project directory and the dialogs are set globally, beyond this fixture. The former
        // values are kept so that TearDown can put them back for the tests that follow.
        previousProject = currentProjectDir();
        setCurrentProjectDir(host.dir);
        pool = ref_ptr<ClipBoardDoc>(new ClipBoardDoc);
        control.setDoc(pool);
        previousDialogs = setUserDialogs(&dialogs);
        // Turns each signal into one entry such as "deleted a.wav" or "kept o.wav". The folder is
        // dropped, so files in one test need distinct names to be told apart. The order of the
        // entries is the order in which the files were handled.
        QObject::connect(&control, &MTClipBoardControl::takeFileHandled, [this](const QString &p, bool deleted) {
            handled << (deleted ? QStringLiteral("deleted ") : QStringLiteral("kept ")) + QFileInfo(p).fileName();
        });
    }
    void TearDown() override
    {
        setUserDialogs(previousDialogs);
        setCurrentProjectDir(previousProject);
        // The control was built with a pointer to the host, so it goes first. The references
        // control and host dangle from here on and must not be used after these resets.
        controlOwner.reset();
        hostOwner.reset();
        pool = nullptr;
        cliptest::ClipFixture::TearDown();
    }

    QString proj(const QString &name) const { return host.dir + name; }
    // The ".raw" file beside the WAV is removed so that just the audio file remains; if there is
    // none, remove merely returns false. Failures are reported with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    QString wav(const QString &path, int frames = 1000)
    {
        EXPECT_TRUE(cliptest::writeRampWav(path, frames));
        QFile::remove(path + QStringLiteral(".raw"));
        return path;
    }
    // A file with the display data the program keeps for it.
    QString withRdd(const QString &path)
    {
        // The tests look only at whether this file exists, so its content does not matter. It is
        // closed, and thereby written out, when f goes out of scope.
        QFile f(s_rddPath(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rdd");
        return path;
    }
    static QString s_rddPath(const QString &path);
    // Makes one region per file, in the order of the list, and puts the clip neither in the pool
    // nor on a track. That order shows up again in the order in which a take's files are handled.
    ref_ptr<ClipDoc> clipOn(const QStringList &files, const QString &title)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(clip->_insertRegion(i, files[i], 0, -1), 0) << files[i].toStdString();
        clip->setTitle(title);
        return clip;
    }
    // Appends at the end, so the first clip made in an empty pool has index 0, which many checks
    // rely on. The take flag is set before the insertion, and the pool is changed directly,
    // without a command that would leave an undo step.
    ref_ptr<ClipDoc> poolClip(const QStringList &files, const QString &title, bool take)
    {
        ref_ptr<ClipDoc> clip = clipOn(files, title);
        clip->setIsTake(take);
        EXPECT_EQ(pool->insertClip(pool->ClipCount(), clip), 0);
        return clip;
    }
    // Adds the clip straight to the track rather than through arrMgr, so the arrangement's history
    // stays empty unless a test runs a command itself.
    ref_ptr<ClipDoc> trackClip(const QString &file, const QString &title, int track = 0)
    {
        ref_ptr<ClipDoc> clip = clipOn({file}, title);
        EXPECT_EQ(host.arr->Track(track)->_addClip(clip, 0), 0);
        return clip;
    }
    // Collects only message boxes, in the order they were asked; context menus are not counted.
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &c : dialogs.callsOf(ScriptedUserDialogs::CallKind::Message))
            out << c.message.text;
        return out;
    }

    // Members are built in the order of declaration: the owner before the reference bound to it,
    // and the host before the control that receives its address. Moving these lines apart would
    // use a pointer before it is set.
    std::unique_ptr<DeleteHost> hostOwner = std::make_unique<DeleteHost>();
    DeleteHost &host = *hostOwner;
    std::unique_ptr<MTClipBoardControl> controlOwner = std::make_unique<MTClipBoardControl>(&host);
    MTClipBoardControl &control = *controlOwner;
    ref_ptr<ClipBoardDoc> pool;
    ScriptedUserDialogs dialogs;
    IUserDialogs *previousDialogs = nullptr;
    QString previousProject;
    QStringList handled;
};

} // namespace

#include "file/DisplayFile.h"

// Defined down here because it needs DisplayFile.h. The ".rdd" is appended to the full name,
// extension included, so "a.wav" leads to a name built from "a.wav.rdd", which the called function
// places in the project directory.
QString TakeDeletion::s_rddPath(const QString &path)
{
    return s_rddFileInProjectDir(path + QStringLiteral(".rdd"));
}

namespace {

TEST_F(TakeDeletion, UnusedTakeAskedOnceThenItsFileAndDisplayDataGo)
{
    const QString a = withRdd(wav(proj("a.wav")));
    ref_ptr<ClipDoc> take = poolClip({a}, QStringLiteral("a"), true);
    // Serves as a bystander. It starts at index 1 and has to move to 0 once the take is gone, with
    // its own file left alone.
    ref_ptr<ClipDoc> other = poolClip({wav(proj("b.wav"))}, QStringLiteral("b"), false);

    // The number is the index into the question's buttons: 0 is "&Ja" and 1 is "&Nein".
    dialogs.answerButton(1);
    control.delClip(take);
    EXPECT_EQ(pool->indexOf(take.get()), 0) << "&Nein keeps the take";
    EXPECT_TRUE(QFileInfo::exists(a));

    dialogs.answerButton(0);
    control.delClip(take);
    const auto calls = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    // The refused question counts too, so there are two calls and the one examined is the second.
    ASSERT_EQ(calls.size(), 2u);
    const MessageRequest &q = calls[1].message;
    EXPECT_EQ(q.title, QStringLiteral("Take löschen"));
    EXPECT_EQ(q.text, QStringLiteral("Soll der Take a und \ndie darin verwendete Audiodatei im Projektverzeichnis "
                                     "gelöscht werden?"));
    EXPECT_EQ(q.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    EXPECT_EQ(q.escapeButton, 1);
    EXPECT_TRUE(q.applyAllText.isEmpty()) << "no check box outside a run";

    EXPECT_EQ(pool->indexOf(take.get()), -1);
    EXPECT_EQ(pool->indexOf(other.get()), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(s_rddPath(a)));
    EXPECT_TRUE(QFileInfo::exists(proj("b.wav")));
    // The single entry also shows that the refused attempt reported no file at all.
    EXPECT_EQ(handled, QStringList{QStringLiteral("deleted a.wav")});
    EXPECT_EQ(deletionSteps(host.poolMgr), 0) << "the take's removal is no undo step";
    EXPECT_FALSE(Globals::AudioFab()->isOpen(a));
}

TEST_F(TakeDeletion, TakeOutsideTheProjectLosesOnlyItsDisplayData)
{
    const QString outside = wav(dir.file(QStringLiteral("elsewhere/o.wav")));
    // A file with the display data's usual ending, but beside the audio outside the project. It
    // must survive, whereas the display data kept within the project must go.
    QFile sibling(dir.file(QStringLiteral("elsewhere/o.wav.rdd")));
    ASSERT_TRUE(sibling.open(QIODevice::WriteOnly));
    sibling.write("beside");
    // Closing writes the content to disk; otherwise the hash taken below could be that of a still
    // empty file.
    sibling.close();
    withRdd(outside);
    // Confirms the premise of the test: the display data of an outside file lies in the project
    // directory. Without this, the last file check would say nothing about the project.
    ASSERT_TRUE(s_rddPath(outside).startsWith(host.dir));
    const QByteArray audioBefore = fileSha256(outside);
    const QByteArray siblingBefore = fileSha256(sibling.fileName());

    ref_ptr<ClipDoc> take = poolClip({outside}, QStringLiteral("o"), true);
    dialogs.answerButton(0);
    control.delTake(take);

    EXPECT_EQ(pool->indexOf(take.get()), -1);
    EXPECT_EQ(fileSha256(outside), audioBefore);
    EXPECT_EQ(fileSha256(sibling.fileName()), siblingBefore);
    EXPECT_FALSE(QFileInfo::exists(s_rddPath(outside)));
    EXPECT_EQ(handled, QStringList{QStringLiteral("kept o.wav")});
}

TEST_F(TakeDeletion, PathsThatOnlySeemInsideAreKept)
{
    // A project directory "proj" beside one spelled "Proj", a link from the project to a
    // file outside, and a path that leaves the project through "..".
    QDir(dir.path()).mkpath(QStringLiteral("Proj"));
    // The folder "Proj" is a different one from "proj" only where the file system distinguishes
    // case, and the third row depends on that.
    const QString target = wav(dir.file(QStringLiteral("elsewhere/t.wav")));
    ASSERT_TRUE(QFile::link(target, proj("link.wav")));
    // path is what the take refers to, and watched is the real file whose content must not change.
    // For the first two rows that is the target in "elsewhere", reached by a detour; for the third
    // it is the clip's own file.
    const struct {
        const char *name;
        QString path;
        QString watched;
    } cases[] = {
        {"dot-dot", host.dir + QStringLiteral("../elsewhere/t.wav"), target},
        {"symlink", proj("link.wav"), target},
        {"letter case", wav(dir.file(QStringLiteral("Proj/c.wav"))), dir.file(QStringLiteral("Proj/c.wav"))},
    };
    for (const auto &c : cases) {
        handled.clear();
        const QByteArray before = fileSha256(c.watched);
        // An absent file hashes to an empty array, and two of those would pass the comparison
        // below without proving anything.
        ASSERT_FALSE(before.isEmpty()) << c.name;
        ref_ptr<ClipDoc> take = poolClip({c.path}, QString::fromLatin1(c.name), true);
        ASSERT_EQ(take->RegionCount(), 1) << c.name;
        dialogs.answerButton(0);
        control.delTake(take);
        EXPECT_EQ(pool->indexOf(take.get()), -1) << c.name;
        EXPECT_EQ(fileSha256(c.watched), before) << c.name;
        ASSERT_EQ(handled.size(), 1) << c.name;
        EXPECT_TRUE(handled[0].startsWith(QStringLiteral("kept "))) << c.name;
    }
    // isSymLink looks at the link itself, while the hash comparison above follows it to the
    // target. Both are needed to show that link and target are still there.
    EXPECT_TRUE(QFileInfo(proj("link.wav")).isSymLink()) << "the link itself is left as well";
}

TEST_F(TakeDeletion, PoolClipsInTheWayAreRemovedWithTheTakeOnRequest)
{
    const QString a = wav(proj("a.wav"));
    ref_ptr<ClipDoc> take = poolClip({a}, QStringLiteral("a"), true);
    // Only the pool holds the clips in the way.
    poolClip({a}, QStringLiteral("c1"), false);
    poolClip({a}, QStringLiteral("c2"), false);

    // Answer 1 leaves the take and its two users, so the pool still counts 3. Answer 0 then
    // removes the users together with the take, which brings it to 0 after just one question.
    dialogs.answerButton(1);
    control.delTake(take);
    EXPECT_EQ(pool->ClipCount(), 3) << "&Abbruch";
    dialogs.answerButton(0);
    control.delTake(take);

    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], QStringLiteral("Die Audiodatei des Takes wird noch von 2 Clips im Clipboard verwendet.\nDer "
                                       "Take a kann nur gelöscht werden, wenn auch diese Clips gelöscht werden."));
    const auto q = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message)[1].message;
    EXPECT_EQ(q.buttons, (QStringList{QStringLiteral("&Clips löschen"), QStringLiteral("&Abbruch")}));
    EXPECT_EQ(q.escapeButton, -1);
    EXPECT_EQ(pool->ClipCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
}

TEST_F(TakeDeletion, ArrangementUseBlocksTheTakeAndOffersSelection)
{
    const QString a = wav(proj("a.wav"));
    ref_ptr<ClipDoc> take = poolClip({a}, QStringLiteral("a"), true);
    ref_ptr<ClipDoc> placed = trackClip(a, QStringLiteral("p"));

    // The pool holds the take alone and the track one clip, so the text counts a single user in
    // the arrangement. Answer 0 asks for the selection, not for a deletion.
    dialogs.answerButton(0);
    control.delTake(take);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts()[0], QStringLiteral("Die Audiodatei des Takes wird noch von 1 Clips im Arrangement "
                                                "verwendet.\nDer Take a kann daher nicht gelöscht werden."));
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0].first.count(), 1);
    EXPECT_EQ(host.selections[0].first.at(0), placed);
    EXPECT_TRUE(host.selections[0].second) << "outside a run the selection is replaced and zoomed to";
    EXPECT_EQ(pool->indexOf(take.get()), 0);
    EXPECT_TRUE(QFileInfo::exists(a));
}

TEST_F(TakeDeletion, MixedUseOffersThreeAnswersAndNeverDeletesTheTake)
{
    const QString a = wav(proj("a.wav"));
    // Each row starts with a pool of 3, the take and two users. Answer 0 selects the arrangement
    // clip and leaves 3; answer 1 deletes the two pool clips, 3 - 2 = 1; answer 2 changes nothing.
    const struct {
        int answer;
        int selections;
        int poolAfter;
    } cases[] = {{0, 1, 3}, {1, 0, 1}, {2, 0, 3}};
    for (const auto &c : cases) {
        // Empties the pool directly, so the next row starts from the same state with no question
        // asked.
        while (pool->ClipCount() > 0)
            pool->removeClip(0);
        host.selections.clear();
        ref_ptr<ClipDoc> take = poolClip({a}, QStringLiteral("a"), true);
        poolClip({a}, QStringLiteral("c1"), false);
        poolClip({a}, QStringLiteral("c2"), false);
        // The track clip stays from row to row. Adding another each time would make the second
        // question speak of 2 clips in the arrangement.
        if (host.arr->Track(0)->ClipCount() == 0)
            trackClip(a, QStringLiteral("p"));
        // Drops the calls of the row before, so that one call means one question in this row.
        dialogs.clear();
        dialogs.answerButton(c.answer);
        control.delTake(take);
        const auto calls = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(calls.size(), 1u) << c.answer;
        EXPECT_EQ(calls[0].message.text,
                  QStringLiteral("Die Audiodatei des Takes wird noch von 1 Clips im Arrangement und 2 Clips im "
                                 "Clipboard verwendet.\nDer Take a kann daher nicht gelöscht werden."));
        EXPECT_EQ(calls[0].message.buttons.size(), 3);
        EXPECT_EQ(int(host.selections.size()), c.selections) << c.answer;
        EXPECT_EQ(pool->ClipCount(), c.poolAfter) << c.answer;
        EXPECT_EQ(pool->indexOf(take.get()), 0) << c.answer;
        EXPECT_TRUE(QFileInfo::exists(a));
    }
}

TEST_F(TakeDeletion, TwoRegionsOnOneFileUsePluralTextsAndDeleteOnce)
{
    const QString a = wav(proj("a.wav"), 2000);
    ref_ptr<ClipDoc> take = clipOn({a}, QStringLiteral("a"));
    // The file has 2000 frames, so the second region, which begins at 1000 and takes 500, ends at
    // 1500, within the file.
    ASSERT_EQ(take->_insertRegion(1, a, 1000, 500), 0);
    take->setIsTake(true);
    ASSERT_EQ(pool->insertClip(0, take), 0);
    ref_ptr<ClipDoc> user = poolClip({a}, QStringLiteral("u"), false);

    // The first answer declines the take because the clip "u" is in the way; the second confirms
    // the deletion of "u".
    dialogs.answerButton(1).answerButton(0);
    control.delTake(take);
    control.delClip(user);
    // Releases the test's own hold on the clip, so that this variable does not keep it alive
    // during the second attempt.
    user = nullptr;
    dialogs.answerButton(0);
    control.delTake(take);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Audiodateien des Takes werden  noch von 1 Clips")))
        << texts[0].toStdString();
    // The pool's history, where the removed clip still held the file, started anew.
    EXPECT_EQ(texts[2], QStringLiteral("Soll der Take a und \nalle darin verwendeten Audiodateien im "
                                       "Projektverzeichnis gelöscht werden?"));
    // Two regions share the file, yet exactly one entry is expected: the deletion goes by file,
    // not by region.
    EXPECT_EQ(handled, QStringList{QStringLiteral("deleted a.wav")});
    EXPECT_FALSE(QFileInfo::exists(a));
}

TEST_F(TakeDeletion, UndoHistoriesHoldingTheFileAreEmptiedBeforeItIsDeleted)
{
    const QString a = wav(proj("a.wav"));
    ref_ptr<ClipDoc> take = poolClip({a}, QStringLiteral("a"), true);
    {
        // The inner block limits the life of both references. After it, the test itself no longer
        // holds the removed clips, and what remains of them is held by the undo commands.
        ref_ptr<ClipDoc> old = poolClip({a}, QStringLiteral("alt"), false);
        ASSERT_EQ(host.poolMgr.executeCommand(new RemoveClipboardClipCommand(pool, old)), 0);
        ref_ptr<ClipDoc> placed = trackClip(a, QStringLiteral("p"));
        ASSERT_EQ(host.arrMgr.executeCommand(new RemoveClipCommand(host.arr->Track(0), placed)), 0);
    }
    // Both histories must hold a step first, or finding them empty afterwards would prove nothing.
    ASSERT_EQ(deletionSteps(host.poolMgr), 1);
    ASSERT_EQ(deletionSteps(host.arrMgr), 1);

    dialogs.answerButton(0);
    control.delTake(take);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].endsWith(
        QStringLiteral("\nAchtung: danach ist ein Undo bisheriger Operationen nicht mehr möglich!")));
    EXPECT_EQ(deletionSteps(host.poolMgr), 0);
    EXPECT_EQ(deletionSteps(host.arrMgr), 0);
    EXPECT_EQ(host.poolMgr.redoCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
    // Looks only at the last restart, so earlier ones do not matter as long as the final one
    // covers both journals.
    ASSERT_FALSE(host.journalRestarts.empty());
    EXPECT_EQ(host.journalRestarts.back(), std::make_pair(true, true)) << "both journals start anew";
}

TEST_F(TakeDeletion, FileStillOpenElsewhereIsKeptAndReportedAndTheNextOneGoes)
{
    const QString held = wav(proj("held.wav"));
    const QString free = wav(proj("free.wav"));
    // This extra opening keeps the file in use after the take is gone, which is what prevents its
    // deletion. It is released only after the checks.
    AudioFile *open = Globals::AudioFab()->open(held);
    ASSERT_NE(open, nullptr);
    ref_ptr<ClipDoc> take = poolClip({held, free}, QStringLiteral("t"), true);
    dialogs.answerButton(0);
    control.delTake(take);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], QStringLiteral("Die Audiodatei %1 kann nicht gelöscht werden!").arg(held));
    const auto box = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message)[1].message;
    EXPECT_EQ(box.kind, MessageKind::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("&Ok")});
    // The order follows the take's regions: the file that cannot be deleted comes first, so the
    // entry for "free.wav" shows that handling went on after the failure.
    EXPECT_EQ(handled, (QStringList{QStringLiteral("kept held.wav"), QStringLiteral("deleted free.wav")}));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_FALSE(QFileInfo::exists(free));
    Globals::AudioFab()->release(open);
}

TEST_F(TakeDeletion, ReadOnlyDirectoryKeepsTheFileWithAMessage)
{
    QDir(host.dir).mkpath(QStringLiteral("ro"));
    const QString locked = wav(proj("ro/l.wav"));
    const QString free = wav(proj("free.wav"));
    // Removing a file needs write permission on its folder, not on the file. The WAV has to be
    // written before this line, since nothing can be created in the folder while it is locked.
    rmtest::ReadOnlyFolder lock(proj("ro"));
    if (!lock.locked())
        GTEST_SKIP() << "the folder cannot be made read-only: " << lock.reason().toStdString();
    ref_ptr<ClipDoc> take = poolClip({locked, free}, QStringLiteral("t"), true);
    dialogs.answerButton(0);
    control.delTake(take);
    // Unlocked ahead of the checks, because a failed ASSERT leaves the test at once and a
    // read-only folder would hinder clearing the temporary directory.
    lock.unlock();
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(messageTexts()[1], QStringLiteral("Die Audiodatei %1 kann nicht gelöscht werden!").arg(locked));
    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_FALSE(QFileInfo::exists(free));
}

TEST_F(TakeDeletion, RunOverSeveralClipsAnswersEachQuestionOnceWhenTicked)
{
    const QString a = wav(proj("a.wav"));
    const QString b = wav(proj("b.wav"));
    const QString c = wav(proj("c.wav"));
    const QString d = wav(proj("d.wav"));
    ref_ptr<ClipDoc> ta = poolClip({a}, QStringLiteral("ta"), true);
    ref_ptr<ClipDoc> tb = poolClip({b}, QStringLiteral("tb"), true);
    ref_ptr<ClipDoc> tc = poolClip({c}, QStringLiteral("tc"), true);
    // Another pool clip on the same file turns the plain question for "tc" into the one about
    // clips in the way. "td" gets the same treatment, while "ta" and "tb" have no other users.
    poolClip({c}, QStringLiteral("uses c"), false);
    ref_ptr<ClipDoc> td = poolClip({d}, QStringLiteral("td"), true);
    poolClip({d}, QStringLiteral("uses d"), false);

    ClipDocList list;
    for (const auto &t : {ta, tb, tc, td})
        list.append(t);
    // T1 with its box ticked; T2 once with "&Abbruch" and the box left alone.
    dialogs.answerButton(0, true).answerButton(1, false).answerButton(1, false);
    control.delMultipleClips(list);

    // Four takes lead to three questions: "ta" is asked and ticked, "tb" takes over that answer,
    // and "tc" and "td" are each asked because their box was left unticked.
    const auto calls = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message.applyAllText, QStringLiteral("Antwort für alle weiteren Takes übernehmen"));
    EXPECT_TRUE(calls[1].message.text.contains(QStringLiteral("Take tc")));
    EXPECT_TRUE(calls[2].message.text.contains(QStringLiteral("Take td")));
    EXPECT_EQ(pool->indexOf(ta.get()), -1);
    EXPECT_EQ(pool->indexOf(tb.get()), -1) << "deleted without a question";
    // Only presence is checked, since the index moves: "tc" started at 2 and drops to 0 when the
    // two takes before it are gone.
    EXPECT_GE(pool->indexOf(tc.get()), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(c));

    // A new run asks again.
    dialogs.clear();
    ClipDocList again;
    again.append(tc);
    dialogs.answerButton(1);
    control.delMultipleClips(again);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
}

TEST_F(TakeDeletion, ClipsAreAskedForWithTheirPlace)
{
    const QString a = wav(proj("a.wav"));
    ref_ptr<ClipDoc> inPool = poolClip({a}, QStringLiteral("Jingle"), false);
    ref_ptr<ClipDoc> placed = trackClip(a, QStringLiteral("Platz"));

    // Three answers for three calls: keep the pool clip, delete it, then delete the arrangement
    // clip.
    dialogs.answerButton(1).answerButton(0).answerButton(0);
    control.delClip(inPool);
    EXPECT_EQ(pool->ClipCount(), 1);
    control.delClip(inPool);
    EXPECT_EQ(pool->ClipCount(), 0);
    // Unlike a take, an ordinary pool clip is removed as an undoable step, which is why its audio
    // has to stay on disk.
    EXPECT_EQ(deletionSteps(host.poolMgr), 1);
    control.delClip(placed);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Soll der Clip \"Jingle\" aus dem Clipboard gelöscht werden?"));
    EXPECT_EQ(texts[2], QStringLiteral("Soll der Clip \"Platz\" aus dem Arrangement gelöscht werden?"));
    ASSERT_EQ(host.arrangementDeletes.size(), 1u);
    EXPECT_EQ(host.arrangementDeletes[0].at(0), placed);
    EXPECT_TRUE(QFileInfo::exists(a)) << "deleting clips never deletes audio";
}

// ---- the context menu ----

QString poolMenuLine(const std::vector<MenuItem> &items)
{
    // Puts ids, texts and order into one string such as "0 Clip Eigenschaften | 1 Clip löschen",
    // so a single comparison covers all three and a failure shows the whole menu.
    QStringList out;
    for (const MenuItem &i : items)
        out << QStringLiteral("%1 %2").arg(i.id).arg(i.text);
    return out.join(QStringLiteral(" | "));
}

TEST_F(TakeDeletion, ContextMenuEntriesFollowTheClipsState)
{
    const QString inside = wav(proj("in.wav"));
    const QString outside = wav(dir.file(QStringLiteral("elsewhere/out.wav")));
    ref_ptr<ClipDoc> take = poolClip({inside}, QStringLiteral("t"), true);
    ref_ptr<ClipDoc> clip = poolClip({inside}, QStringLiteral("c"), false);
    ref_ptr<ClipDoc> externalTake = poolClip({outside}, QStringLiteral("e"), true);
    // Lies on no track. Not being in the pool is enough for it to get the menu of an arrangement
    // clip.
    ref_ptr<ClipDoc> placed = clipOn({inside}, QStringLiteral("p"));
    ClipDocList three;
    for (const auto &c : {clip, take, externalTake})
        three.append(c);
    ClipDocList one;
    one.append(take);

    // A null list stands for a menu on one clip. The ids name the entries and not their position:
    // the arrangement clip shows 5 before 3. A list of one has to give the same menu as no list,
    // and the plural starts with the list of three, whose external take brings in entry 2.
    const struct {
        const char *name;
        ref_ptr<ClipDoc> clip;
        const ClipDocList *list;
        bool db;
        const char *expected;
    } cases[] = {
        {"take inside", take, nullptr, false, "0 Clip Eigenschaften | 1 Clip löschen"},
        {"clip inside", clip, nullptr, false,
         "0 Clip Eigenschaften | 1 Clip löschen | 3 Clip in das Projektverzeichnis zusammenführen"},
        {"external take", externalTake, nullptr, false,
         "0 Clip Eigenschaften | 1 Clip löschen | 2 Audiodateien in das Projektverzeichnis kopieren | 3 Clip in "
         "das Projektverzeichnis zusammenführen"},
        {"three selected", take, &three, true,
         "0 Clip Eigenschaften | 1 Clips löschen | 2 Audiodateien in das Projektverzeichnis kopieren | 3 Clips in "
         "das Projektverzeichnis zusammenführen | 4 Clip in die Datenbank exportieren"},
        {"list of one", take, &one, false, "0 Clip Eigenschaften | 1 Clip löschen"},
        {"arrangement clip", placed, nullptr, false,
         "0 Clip Eigenschaften | 1 Clip löschen | 5 Clip im Arrangement selektieren | 3 Clip in das "
         "Projektverzeichnis zusammenführen"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(poolMenuLine(control.contextMenuItems(c.clip, c.list, c.db)), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(TakeDeletion, ContextMenuRunsTheChosenEntryOnly)
{
    const QString a = wav(proj("a.wav"));
    ref_ptr<ClipDoc> c1 = poolClip({a}, QStringLiteral("c1"), false);
    ref_ptr<ClipDoc> c2 = poolClip({a}, QStringLiteral("c2"), false);
    ClipDocList both;
    both.append(c1);
    both.append(c2);

    // Dismissed, and answered with an id the menu does not show (4 without a database):
    // nothing runs.
    dialogs.answerMenu(-1).answerMenu(4).answerMenu(99);
    control.clipContextMenu(c1);
    control.clipContextMenu(c1);
    control.clipContextMenu(c1, &both);
    // Entry 1 would have raised a question, so the absence of messages shows that no deletion was
    // begun.
    EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).empty());
    EXPECT_EQ(pool->ClipCount(), 2);

    // Watches a signal that deleting must not emit, to show that the chosen entry does not set off
    // another one as well.
    QSignalSpy shown(&control, &MTClipBoardControl::showClipsInArrangement);
    dialogs.answerMenu(1).answerButton(0, true);
    control.clipContextMenu(c1, &both);
    EXPECT_EQ(pool->ClipCount(), 0) << "the list form: one ticked answer for both";
    const auto calls = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message.applyAllText, QStringLiteral("Antwort für alle weiteren Clips übernehmen"));
    EXPECT_EQ(shown.count(), 0);
}

} // namespace
