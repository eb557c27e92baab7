// The project document and its directory: round trips of the six files, journals and
// journal copies after a crash, snapshots, letter case, and folders that are broken, not a
// project, or cannot be written.

#include "ProjectFixture.h"

#include "VST/FXStackDoc.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "doc/commands/track/TrackCommands.h"

#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using rmtest::copyDir;
using rmtest::readAll;
using rmtest::run;

const char *const kSixFiles[] = {"project.xml",  "arranger.xml",  "clipboard.xml",
                                 "masterfx.xml", "Cutter1FX.xml", "Cutter2FX.xml"};

class Project : public rmtest::ProjectFixture {};

// The arrangement and the pool as written from their own project directory (audio paths
// relative to it).
QByteArray savedState(MTDoc &doc, const QString &out)
{
    setCurrentProjectDir(doc.ProjectDir());
    EXPECT_EQ(doc.Arranger()->save(out + "-arr.xml"), 0);
    EXPECT_EQ(doc.ClipBoard()->save(out + "-pool.xml"), 0);
    return readAll(out + "-arr.xml") + readAll(out + "-pool.xml");
}

TEST_F(Project, SavedFilesAreWellFormedAndReadBackByteForByte)
{
    // Given a project of 8 tracks and 20 clips
    MTDoc doc;
    fill(doc);
    // When it is saved
    ASSERT_EQ(doc.saveAs(project), 0);
    // Then every file is well-formed XML, the project file has its three children, and the
    // marker carries the directory's name
    for (const char *name : kSixFiles)
        EXPECT_EQ(rmtest::xmllintErrors(project + name), QString()) << name;
    const auto count = run("xmllint", {"--xpath", "count(/multitrack/*)", project + "project.xml"});
    EXPECT_EQ(count.out.trimmed(), "3");
    EXPECT_EQ(QFileInfo(project + " Mein Projekt ä.pjx").size(), 25);
    EXPECT_EQ(readAll(project + " Mein Projekt ä.pjx"), "reelMonarch Project-File\n");
    EXPECT_FALSE(doc.isModified());

    // And loading and saving again gives the same bytes
    QMap<QString, QByteArray> first;
    for (const char *name : kSixFiles)
        first[name] = readAll(project + name);
    MTDoc again;
    ASSERT_EQ(again.load(project), 0);
    EXPECT_EQ(again.SampleRate(), 48000);
    EXPECT_EQ(again.CdrTitle(), "Sendung am Montag");
    EXPECT_EQ(again.Arranger()->TrackCount(), 8);
    EXPECT_FALSE(again.Setup(0).isClipEdit);
    EXPECT_EQ(again.Setup(0).trackLength, 4000);
    ASSERT_TRUE(again.cutterClip(0));
    EXPECT_EQ(again.cutterClip(0)->uid(), doc.Arranger()->Track(0)->Clip(0)->uid());
    EXPECT_FALSE(again.isModified());
    ASSERT_EQ(again.saveAs(project), 0);
    for (const char *name : kSixFiles)
        EXPECT_EQ(readAll(project + name), first[name]) << name;
}

TEST_F(Project, JournalsBringBackFiftyCommandsAfterACrash)
{
    // Given a saved project whose journals run
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    ASSERT_EQ(doc.startLogging(true, true, true), 0);
    ASSERT_TRUE(doc.isLogging());
    // When 50 commands run and the folder is copied without closing anything
    for (int i = 0; i < 50; ++i) {
        CommandManager &mgr = *doc.ArrangerCmdMgr();
        if (i % 10 == 9) {
            ASSERT_EQ(mgr.executeCommand(new AddTrackCommand(doc.Arranger(), 0)), 0);
        } else {
            const ref_ptr<TrackDoc> track = doc.Arranger()->Track(i % 8);
            ASSERT_EQ(mgr.executeCommand(new SetTrackGainCommand(track, 0.01f * float(i + 1))), 0);
        }
    }
    ASSERT_EQ(doc.ClipBoardCmdMgr()->executeCommand(new RemoveClipboardClipCommand(doc.ClipBoard(), doc.ClipBoard()->clipAt(0))), 0);
    doc.setCdrTitle("Neuer Titel");
    ASSERT_EQ(doc.saveProjectLog(), 0);
    const QString crashed = dir.file("Kopie") + "/";
    ASSERT_TRUE(copyDir(project, crashed));
    // Then the copy loads to the same state, modified and from its journals
    MTDoc back;
    EXPECT_EQ(back.load(crashed), 0);
    EXPECT_TRUE(back.isModified());
    EXPECT_TRUE(back.loadedFromJournal());
    EXPECT_EQ(back.CdrTitle(), "Neuer Titel");
    EXPECT_EQ(back.Arranger()->TrackCount(), 13);
    EXPECT_EQ(savedState(back, dir.file("back")), savedState(doc, dir.file("orig")));
}

TEST_F(Project, SnapshotIsFiveFilesAndLoadsOverTheCurrentProjectFile)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    // Nothing changed and not forced: nothing written.
    EXPECT_EQ(doc.saveSnapShot("-leer", false), 0);
    EXPECT_FALSE(QFileInfo::exists(project + "arranger-leer.xml"));
    ASSERT_EQ(doc.saveSnapShot("-2024-05-06T07_08_09", true), 0);
    const QStringList names = QDir(project).entryList({"*-2024-05-06T07_08_09.xml"}, QDir::Files);
    EXPECT_EQ(names.size(), 5) << names.join(", ").toStdString();
    for (const char *n : {"arranger", "clipboard", "MasterFX", "Cutter1FX", "Cutter2FX"})
        EXPECT_TRUE(names.contains(QString(n) + "-2024-05-06T07_08_09.xml")) << n;

    // The project moves on after the snapshot.
    ASSERT_EQ(doc.Arranger()->Track(0)->_removeClip(0) != nullptr, true);
    ASSERT_EQ(doc.saveAs(project), 0);
    MTDoc other;
    other.newDocument(nullptr, true);
    other.setSampleRate(96000);
    other.setCdrTitle("bleibt");
    other.Setup(2).loopMode = 3;
    ASSERT_EQ(other.load(project, "-2024-05-06T07_08_09"), 0);
    EXPECT_EQ(other.SampleRate(), 96000);
    EXPECT_EQ(other.CdrTitle(), "bleibt");
    EXPECT_EQ(other.Setup(2).loopMode, 3);
    EXPECT_EQ(other.Arranger()->Track(0)->ClipCount(), 3) << "the snapshot's arrangement, not the saved one";
    EXPECT_TRUE(other.isModified()) << "closing must ask: the project is not what its files hold";
}

TEST_F(Project, FilesInAnotherLetterCaseStillLoad)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    const QDir d(project);
    for (const char *name : kSixFiles)
        ASSERT_TRUE(QFile::rename(project + name, project + QString(name).toUpper()));
    MTDoc back;
    EXPECT_EQ(back.load(project), 0);
    EXPECT_EQ(back.Arranger()->TrackCount(), 8);
    EXPECT_EQ(back.ClipBoard()->ClipCount(), 3);
    EXPECT_EQ(back.CdrTitle(), "Sendung am Montag");

    // Another marker is removed by the save, a case variant of the own one stays as it is.
    ASSERT_TRUE(QFile::rename(project + " Mein Projekt ä.pjx", project + " MEIN PROJEKT Ä.pjx"));
    ASSERT_TRUE(rmtest::writeAll(project + " Altes Projekt.pjx", "x"));
    ASSERT_EQ(back.saveAs(project), 0);
    EXPECT_FALSE(QFileInfo::exists(project + " Altes Projekt.pjx"));
    EXPECT_TRUE(QFileInfo::exists(project + " MEIN PROJEKT Ä.pjx"));
    EXPECT_FALSE(QFileInfo::exists(project + " Mein Projekt ä.pjx"));
}

TEST_F(Project, DocumentBasics)
{
    MTDoc doc;
    EXPECT_EQ(doc.ProjectName(), QString());
    doc.newDocument(nullptr, true);
    EXPECT_EQ(doc.Arranger()->TrackCount(), 8);
    EXPECT_EQ(doc.SampleRate(), 44100);
    ASSERT_EQ(doc.saveAs(project), 0);
    EXPECT_EQ(doc.ProjectName(), "Mein Projekt ä");
    // The title defaults to the name; setting that name stores nothing.
    EXPECT_EQ(doc.CdrTitle(), "Mein Projekt ä");
    doc.setCdrTitle("Mein Projekt ä");
    EXPECT_FALSE(doc.isModified());
    doc.setCutterClip(2, clip(0));
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.cutterClip(2));
    const ref_ptr<ClipDoc> c = clip(1);
    doc.setCutterClip(1, c);
    EXPECT_TRUE(doc.isModified());
    doc.setModified(false);
    doc.setCutterClip(1, c);
    EXPECT_FALSE(doc.isModified());
    // An effect change keeps the project modified until setModified(false).
    const ref_ptr<FXDoc> slot(new FXDoc("Hall"));
    ASSERT_EQ(doc.Cutter2FXStack()->insertEffect(0, slot), 0);
    doc.setModified(false);
    slot->setParamsChanged(true);
    EXPECT_TRUE(doc.isModified());
    doc.setModified(false);
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.Cutter2FXStack()->paramsChanged());
    // A change below marks it and reaches the project's observers.
    ASSERT_EQ(doc.Arranger()->Track(0)->setName("Moderation"), 0);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(Project, PartialAndFailedLoads)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    const ProjectConfig config{44100, 5};

    // No arranger.xml: partly loaded with an empty arrangement of the configured tracks.
    ASSERT_TRUE(QFile::remove(project + "arranger.xml"));
    MTDoc partial;
    EXPECT_EQ(partial.load(project, QString(), &config), -936);
    EXPECT_EQ(partial.Arranger()->TrackCount(), 5);
    EXPECT_EQ(partial.ClipBoard()->ClipCount(), 3);

    // A folder that is no project: -982, and no journal or copy is ever written into it.
    const QString plain = dir.file("Urlaub") + "/";
    QDir().mkpath(plain);
    rmtest::writeAll(plain + "foto.txt", "x");
    MTDoc none;
    EXPECT_EQ(none.load(plain, QString(), &config), -982);
    EXPECT_TRUE(none.Arranger());
    EXPECT_EQ(none.ProjectDir(), QString());
    EXPECT_EQ(none.startLogging(true, true, true), -945);
    EXPECT_EQ(none.saveProjectLog(), -945);
    EXPECT_EQ(QDir(plain).entryList(QDir::Files), QStringList{"foto.txt"});
}

TEST_F(Project, TruncatedProjectFileFailsAndNothingIsOverwritten)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    QFile f(project + "project.xml");
    ASSERT_TRUE(f.resize(f.size() / 2));
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(project).entryList(QDir::Files))
        before[name] = readAll(project + name);
    MTDoc back;
    EXPECT_EQ(back.load(project), -947);
    EXPECT_EQ(back.startLogging(true, true, true), -945);
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(project).entryList(QDir::Files))
        after[name] = readAll(project + name);
    EXPECT_EQ(after, before);
}

TEST_F(Project, UnreadableProjectCopyIsPutAsideAndTheSavedFileRead)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    ASSERT_EQ(doc.startLogging(true, true, true), 0);
    QFile f(project + "project.xml.log");
    ASSERT_TRUE(f.resize(f.size() - 30));
    const QByteArray cut = readAll(project + "project.xml.log");
    setCollectLoadErrors(true);
    clearLoadErrors();
    MTDoc back;
    EXPECT_EQ(back.load(project), 0);
    EXPECT_EQ(back.CdrTitle(), "Sendung am Montag");
    EXPECT_EQ(readAll(project + "project.xml.log.defekt"), cut);
    EXPECT_FALSE(QFileInfo::exists(project + "project.xml.log"));
    EXPECT_EQ(loadErrors().count('\n'), 1) << loadErrors().toStdString();
}

TEST_F(Project, ProjectLivingOnlyInJournalsKeepsItsWork)
{
    // A project never saved: its directory holds journals and nothing else.
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(MTDoc::createProjectDir(project), 0);
    doc.saveAs(project);
    for (const char *name : kSixFiles)
        QFile::remove(project + name);
    ASSERT_EQ(doc.startLogging(false, true, true), 0);
    ASSERT_EQ(doc.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(doc.Arranger(), 0)), 0);
    QFile::remove(project + "project.xml.log");
    setCollectLoadErrors(true);
    clearLoadErrors();
    const ProjectConfig config{44100, 2};
    MTDoc back;
    EXPECT_EQ(back.load(project, QString(), &config), -936);
    EXPECT_EQ(back.Arranger()->TrackCount(), 9);
    EXPECT_EQ(back.SampleRate(), 44100);
    EXPECT_EQ(back.ProjectDir(), project);
    EXPECT_TRUE(back.isModified());
    EXPECT_EQ(loadErrors().count('\n'), 1) << loadErrors().toStdString();
}

TEST_F(Project, JournalWithAnUnknownCommandIsKeptAndTheSavedFileLoaded)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    ASSERT_EQ(doc.startLogging(true, true, true), 0);
    ASSERT_EQ(doc.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(doc.Arranger(), 0)), 0);
    doc.stopLogging(true, true);
    QFile f(project + "arranger.xml.log");
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("<KeinBefehl><x>1</x></KeinBefehl>\n");
    f.close();
    const QByteArray journal = readAll(project + "arranger.xml.log");
    setCollectLoadErrors(true);
    clearLoadErrors();
    MTDoc back;
    EXPECT_EQ(back.load(project), 0);
    EXPECT_EQ(back.Arranger()->TrackCount(), 8) << "the saved arrangement";
    EXPECT_EQ(readAll(project + "arranger.xml.log.defekt"), journal);
    EXPECT_TRUE(loadErrors().contains("arranger.xml.log")) << loadErrors().toStdString();
}

TEST_F(Project, FailedSaveKeepsJournalsAndEarlierFiles)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    ASSERT_EQ(doc.startLogging(true, true, true), 0);
    ASSERT_EQ(doc.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(doc.Arranger(), 0)), 0);
    QMap<QString, QByteArray> before;
    for (const char *name : kSixFiles)
        before[name] = readAll(project + name);

    // Given a file size limit below the project file (so it holds also for root, whom
    // permissions do not stop), when the project is saved, or into a folder below a file
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int limited = doc.saveAs(project);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(limited, -984);
    EXPECT_EQ(doc.saveAs(project + "project.xml/neu/"), -944);
    // Then the saved files are as they were, the journals still run and take the next step
    for (const char *name : kSixFiles)
        EXPECT_EQ(readAll(project + name), before[name]) << name;
    EXPECT_TRUE(doc.isLogging());
    EXPECT_EQ(doc.ProjectDir(), project);
    EXPECT_TRUE(doc.ArrangerCmdMgr()->canUndo());
    ASSERT_EQ(doc.ArrangerCmdMgr()->executeCommand(new SetTrackNameCommand(doc.Arranger()->Track(0), "Nach dem Fehler")), 0);
    EXPECT_TRUE(readAll(project + "arranger.xml.log").contains("Nach dem Fehler"));
    MTDoc back;
    EXPECT_EQ(back.load(project), 0);
    EXPECT_EQ(back.Arranger()->TrackCount(), 9);
    EXPECT_EQ(back.Arranger()->Track(0)->Name(), "Nach dem Fehler");
}

TEST_F(Project, DiscardedLogsLeaveTheSavedProject)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    ASSERT_EQ(doc.startLogging(true, true, true), 0);
    const ref_ptr<FXDoc> slot(new FXDoc("Hall"));
    ASSERT_EQ(doc.Cutter1FXStack()->insertEffect(0, slot), 0);
    slot->setParamsChanged(true);
    ASSERT_EQ(doc.checkFXModification(), 0);
    EXPECT_FALSE(slot->ParamsChanged());
    EXPECT_TRUE(QFileInfo::exists(project + "cutter1fx.xml.log"));
    EXPECT_TRUE(MTDoc::hasLogFiles(project));
    doc.discardLogs();
    EXPECT_FALSE(doc.isLogging());
    EXPECT_FALSE(MTDoc::hasLogFiles(project));
    EXPECT_TRUE(QDir(project).entryList({"*.log"}, QDir::Files).isEmpty());
}

TEST_F(Project, FailedImportLeavesAnEmptyProject)
{
    struct Case {
        int importerRc;
        int expected;
    };
    for (const Case &c : {Case{0, -982}, Case{-947, -947}}) {
        MTDoc::importer = [&](const QString &, int &, int &rc) {
            rc = c.importerRc;
            return ref_ptr<ArrangerDoc>();
        };
        MTDoc doc;
        EXPECT_EQ(doc.importArranger(project, dir.file("alt.arr")), c.expected);
        ASSERT_TRUE(doc.Arranger());
        ASSERT_TRUE(doc.ClipBoard());
        ASSERT_TRUE(doc.MasterFXStack());
        ASSERT_TRUE(doc.Cutter2FXStack());
        EXPECT_EQ(doc.startLogging(false, true, true), 0);
        doc.discardLogs();
    }
    MTDoc::importer = [](const QString &, int &rate, int &) {
        rate = 32000;
        return ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
    };
    MTDoc doc;
    EXPECT_EQ(doc.importArranger(project, dir.file("alt.arr")), 0);
    EXPECT_EQ(doc.Arranger()->TrackCount(), 3);
    EXPECT_EQ(doc.SampleRate(), 32000);
    EXPECT_TRUE(doc.isModified());
    MTDoc::importer = nullptr;
}

// What stands where a document's file should be and makes it unreadable, for root as for a
// normal user; the file itself waits aside until it is put back.
struct Obstacle {
    const char *what;
    std::function<bool(const QString &path)> make;
    const char *reason; // the words the user reads (their start)
};

std::vector<Obstacle> obstacles()
{
    std::vector<Obstacle> list = {
        {"a link in a circle", [](const QString &path) { return QFile::link(QFileInfo(path).fileName(), path); },
         "ein Verweis, der im Kreis führt"},
        {"a share gone away",
         [](const QString &path) { return QFile::link("/nicht-mehr-eingehaengt/Sendungen/arranger.xml", path); },
         "ein Verweis, der ins Leere führt"},
        {"a folder in its place", [](const QString &path) { return QDir().mkpath(path + "/belegt"); },
         "an ihrer Stelle steht ein Verzeichnis"},
        {"no such document in it", [](const QString &path) { return rmtest::writeAll(path, "<Notiz>x</Notiz>\n"); },
         "sie enthält kein "},
    };
    // Root reads a file of mode 000 all the same.
    if (::geteuid() != 0)
        list.push_back({"no permission",
                        [](const QString &path) {
                            return rmtest::writeAll(path, "<Arrangement/>") &&
                                QFile::setPermissions(path, QFileDevice::Permissions());
                        },
                        "keine Berechtigung zum Lesen"});
    return list;
}

void clearObstacle(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

struct PartCase {
    int part;
    const char *file;
};
const PartCase kParts[] = {{MTDoc::ArrangementPart, "arranger.xml"}, {MTDoc::PoolPart, "clipboard.xml"}};

// Placements over all tracks and clips of the pool.
std::pair<int, int> clipCounts(const MTDoc &doc)
{
    int placed = 0;
    for (int t = 0; t < doc.Arranger()->TrackCount(); ++t)
        placed += doc.Arranger()->Track(t)->ClipCount();
    return {placed, doc.ClipBoard()->ClipCount()};
}

TEST_F(Project, ADocumentThatCouldNotBeReadKeepsItsClipsWhenItReadsAgain)
{
    for (const PartCase &p : kParts) {
        for (const Obstacle &o : obstacles()) {
            SCOPED_TRACE(std::string(p.file) + ", " + o.what);
            QDir(project).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(project));
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav(i), "synth", "0.2"}).exitCode, 0);
            // Given a saved project of 20 placed clips and 3 in the pool
            {
                MTDoc doc;
                fill(doc);
                ASSERT_EQ(doc.saveAs(project), 0);
            }
            // whose arrangement or pool cannot be read when it is opened
            const QString file = project + p.file;
            const QString aside = dir.file("beiseite.xml");
            QFile::remove(aside);
            ASSERT_TRUE(QFile::rename(file, aside));
            ASSERT_TRUE(o.make(file));
            setCollectLoadErrors(true);
            clearLoadErrors();
            {
                MTDoc opened;
                // When it is opened, its journals run (as the editor starts them after every
                // load), it is saved, and the program is killed
                EXPECT_EQ(opened.load(project), -936);
                EXPECT_EQ(opened.unreadFile(p.part).path, file);
                const QString reason = opened.unreadFile(p.part).reason;
                EXPECT_TRUE(reason.startsWith(QString::fromUtf8(o.reason))) << reason.toStdString();
                EXPECT_TRUE(loadErrors().contains(file) && loadErrors().contains(reason)) << loadErrors().toStdString();
                ASSERT_EQ(opened.startLogging(true, true, true), 0);
                ASSERT_EQ(opened.save(), 0);
                ASSERT_EQ(opened.startLogging(true, true, true), 0);
                // Then the save left what stands there as it was
                EXPECT_TRUE(QFileInfo(file).isSymLink() || QFileInfo(file).isDir() || !readAll(file).startsWith("<?xml"));
            }
            // When the file reads again and the project is opened and saved
            clearObstacle(file);
            ASSERT_TRUE(QFile::rename(aside, file));
            clearLoadErrors();
            {
                MTDoc back;
                EXPECT_EQ(back.load(project), 0);
                EXPECT_TRUE(back.unreadFile(p.part).path.isEmpty());
                EXPECT_EQ(clipCounts(back), std::make_pair(20, 3));
                // The stand-in's journal held no step: nothing to tell
                EXPECT_EQ(loadErrors(), QString());
                ASSERT_EQ(back.save(), 0);
            }
            // Then the saved project still holds every clip
            MTDoc saved;
            EXPECT_EQ(saved.load(project), 0);
            EXPECT_EQ(clipCounts(saved), std::make_pair(20, 3));
            EXPECT_FALSE(saved.loadedFromJournal());
        }
    }
}

TEST_F(Project, WorkOnAStandInIsNeverReplayedOverItsFileAndIsKeptAside)
{
    for (const PartCase &p : kParts) {
        SCOPED_TRACE(p.file);
        QDir(project).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(project));
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav(i), "synth", "0.2"}).exitCode, 0);
        {
            MTDoc doc;
            fill(doc);
            ASSERT_EQ(doc.saveAs(project), 0);
        }
        const QString file = project + p.file;
        const QString aside = dir.file("beiseite.xml");
        QFile::remove(aside);
        ASSERT_TRUE(QFile::rename(file, aside));
        ASSERT_TRUE(QFile::link(p.file, file));
        setCollectLoadErrors(true);
        clearLoadErrors();
        // Given an unreadable document whose stand-in was changed before the program was killed
        {
            MTDoc opened;
            ASSERT_EQ(opened.load(project), -936);
            ASSERT_EQ(opened.startLogging(true, true, true), 0);
            if (p.part == MTDoc::ArrangementPart)
                ASSERT_EQ(opened.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(opened.Arranger(), 0)), 0);
            else
                ASSERT_EQ(opened.ClipBoardCmdMgr()->executeCommand(
                              new AddClipboardClipCommand(opened.ClipBoard(), clip(30), 0)),
                          0);
            EXPECT_TRUE(opened.standInChanged(p.part));
        }
        // When it is opened again while the file still cannot be read
        {
            MTDoc again;
            EXPECT_EQ(again.load(project), -936);
            // Then the stand-in comes back with its work, still standing in
            EXPECT_EQ(again.unreadFile(p.part).path, file);
            EXPECT_TRUE(again.standInChanged(p.part));
            if (p.part == MTDoc::ArrangementPart)
                EXPECT_EQ(again.Arranger()->TrackCount(), 9);
            else
                EXPECT_EQ(again.ClipBoard()->ClipCount(), 1);
            // and a save leaves the file, and the journal that holds the work
            ASSERT_EQ(again.save(), 0);
            EXPECT_TRUE(QFileInfo(file).isSymLink());
            EXPECT_TRUE(QFileInfo::exists(file + ".log"));
            ASSERT_EQ(again.startLogging(true, true, true), 0);
        }
        // When the file reads again
        QFile::remove(file);
        ASSERT_TRUE(QFile::rename(aside, file));
        clearLoadErrors();
        MTDoc back;
        EXPECT_EQ(back.load(project), 0);
        // Then the file is the document, and the stand-in's journal is kept aside, said
        EXPECT_EQ(clipCounts(back), std::make_pair(20, 3));
        EXPECT_EQ(back.Arranger()->TrackCount(), 8);
        EXPECT_FALSE(QFileInfo::exists(file + ".log"));
        EXPECT_TRUE(QFileInfo::exists(file + ".log.defekt"));
        EXPECT_TRUE(loadErrors().contains(file + ".log.defekt")) << loadErrors().toStdString();
    }
}

TEST_F(Project, AStandInReplacesItsFileOnlyWhenTheUserChoosesSo)
{
    MTDoc doc;
    fill(doc);
    ASSERT_EQ(doc.saveAs(project), 0);
    const QString file = project + "arranger.xml";
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link("arranger.xml", file));
    MTDoc opened;
    ASSERT_EQ(opened.load(project), -936);
    ASSERT_EQ(opened.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(opened.Arranger(), 0)), 0);
    // Into another folder the stand-in is written: it replaces nothing there
    const QString other = dir.file("Kopie") + "/";
    ASSERT_EQ(opened.saveAs(other), 0);
    EXPECT_TRUE(opened.unreadFile(MTDoc::ArrangementPart).path.isEmpty());
    MTDoc copy;
    EXPECT_EQ(copy.load(other), 0);
    EXPECT_EQ(copy.Arranger()->TrackCount(), 9);
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    // Chosen to replace it, the file becomes the stand-in
    MTDoc chosen;
    ASSERT_EQ(chosen.load(project), -936);
    ASSERT_EQ(chosen.ArrangerCmdMgr()->executeCommand(new AddTrackCommand(chosen.Arranger(), 0)), 0);
    chosen.replaceUnreadFile(MTDoc::ArrangementPart);
    ASSERT_EQ(chosen.save(), 0);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    MTDoc replaced;
    EXPECT_EQ(replaced.load(project), 0);
    EXPECT_EQ(replaced.Arranger()->TrackCount(), 9);
}

} // namespace
