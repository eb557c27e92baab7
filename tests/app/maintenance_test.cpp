// The project as a whole: imports of the older editor's arrangements, the hand-over to the
// database, external audio into the project directory, the clean-up of unused files and
// unique clip titles.

#include "ControllerFixture.h"
#include "support/SmallDisk.h"

#include "app/host/DigasServer.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "app/project/maintenance/ProjectCleanup.h"
#include "app/shell/window/ProjectWindows.h"
#include "cutter/TakeList.h"
#include "basic/FileBeside.h"
#include "basic/singlefile.h"
#include "doc/clip/ClipDoc.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using rmtest::ControllerFixture;

// The project windows as the user would answer them, recording what was asked.
class StandInWindows : public IProjectWindows {
public:
    // Notes start, caption and mode as one string such as "DIR|SPOOLeditNX-Projekt öffnen|2",
    // which lets a test compare a whole call at once. The first arg() call fills %1 and %2 in a
    // single pass, the second puts the mode into %3.
    QString chooseProjectFolder(const QString &start, QWidget *, const QString &caption, int mode) override
    {
        folderCalls << QStringLiteral("%1|%2|%3").arg(start, caption).arg(mode);
        return folder;
    }
    bool requestText(QWidget *, TextRequest &request) override
    {
        // The copy is taken before the answer overwrites the request, so textRequests holds what
        // the program proposed, for example "Sendung", and not what the user typed.
        textRequests.push_back(request);
        // A null text keeps the proposed name. An empty string that is not null would count as an
        // answer and replace it.
        request.text = text.isNull() ? request.text : text;
        request.checked = tick;
        return accept;
    }
    void showFileList(QWidget *, const QString &caption, const QStringList &paths) override
    {
        listCaption = caption;
        listed = paths;
    }

    QString folder;
    QStringList folderCalls;
    QString text;
    bool tick = false;
    bool accept = true;
    std::vector<TextRequest> textRequests;
    QString listCaption;
    QStringList listed;
};

// The database application: records what it is handed, answers as told.
class FakeDigas : public IDigasServer {
public:
    // One hand-over to the database, with the three arguments in the order storeProject() receives
    // them.
    struct Stored {
        QString path, name, extra;
    };
    int storeProject(const QString &path, const QString &name, const QString &extra) override
    {
        stored.push_back({path, name, extra});
        return storeAnswer;
    }
    int showDB() override
    {
        ++shown;
        return 0;
    }
    int createSection(const QString &, const QString &, const QString &) override { return 0; }
    // Without an exportPath this fails with -934, and the export tests then expect the file in the
    // ExportDir of the settings. With a path set, that folder takes its place.
    int getActualPath(QString &path) override
    {
        path = exportPath;
        return exportPath.isEmpty() ? -934 : 0;
    }
    int getTables(QStringList &names, QStringList &directories) override
    {
        // Counted before the failure is returned, so a call that fails is seen by the tests as
        // well.
        ++tableLists;
        if (tablesAnswer != 0)
            return tablesAnswer;
        // The lists are filled just on success; on failure the caller's lists stay as they were.
        // The directories get the same strings as the names.
        names = tables;
        directories = tables;
        return 0;
    }
    int setTable(int index) override
    {
        tablesSet.push_back(index);
        return 0;
    }
    bool isRunning() const override { return running; }

    // The defaults describe a running database that accepts projects, offers no tables and names
    // no export folder. A test changes just the answers it is about.
    bool running = true;
    std::vector<Stored> stored;
    int shown = 0;
    int storeAnswer = 0;
    QString exportPath;
    QStringList tables;
    int tablesAnswer = 0;
    int tableLists = 0;
    std::vector<int> tablesSet;
};

class Maintenance : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The program now points at a member of this fixture. The previous pointer is kept so that
        // TearDown() can put it back before the member is destroyed.
        previousWindows = setProjectWindows(&windows);
        // Two tracks mark a project made from the settings, while the importers below give six.
        // The track count thus tells the tests which way a command went.
        settings([](MTSettings &s) { s.newProjectTracks = 2; });
    }
    void TearDown() override
    {
        // The importer is shared by all documents, so one left installed would reach into the next
        // test.
        MTDoc::importer = nullptr;
        setProjectWindows(previousWindows);
        closeTextDialogs();
        ControllerFixture::TearDown();
    }

    // Makes missing folders on the way and replaces an existing file. The ASSERT leaves just this
    // helper, so a test that calls it runs on after a failure.
    void writeFile(const QString &path, const QByteArray &content = "Notiz")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &call : dialogs.callsOf(ScriptedUserDialogs::CallKind::Message))
            out << call.message.text;
        return out;
    }

    // The load-problem window's text, empty when none is open.
    static QString problemWindowText()
    {
        // The window is recognised by its exact German title, which must be kept in step here and
        // in closeTextDialogs() when the program's wording changes.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->windowTitle() == "Es sind Fehler beim Laden aufgetreten:")
                if (auto *edit = d->findChild<QTextEdit *>())
                    return edit->toPlainText();
        return {};
    }
    // Deletes the windows instead of closing them, so a later problemWindowText() cannot find an
    // old text. topLevelWidgets() returns its own list, which is why deleting inside the loop does
    // not disturb it.
    static void closeTextDialogs()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->windowTitle() == "Es sind Fehler beim Laden aufgetreten:")
                delete d;
    }

    // Arrangements the older editor's importer would give.
    // MissingAudio: a whole arrangement whose one clip names the file `missing`.
    enum class Import { Whole, Partial, Nothing, MissingAudio };
    // Replaces the importer with one that ignores the file it is given and answers by kind. The
    // path the tests pass matters for messages and settings, not for the imported content.
    void installImporter(Import kind, const QString &missing = QString())
    {
        // kind and missing are captured by value because the importer is called long after this
        // function has returned.
        MTDoc::importer = [kind, missing](const QString &, int &rate, int &rc) {
            rate = 44100;
            // The rate is already set at this point, but a null arrangement makes the import fail;
            // the tests expect -982 for it.
            if (kind == Import::Nothing)
                return ref_ptr<ArrangerDoc>();
            if (kind == Import::MissingAudio) {
                ref_ptr<ArrangerDoc> arr(new ArrangerDoc(6));
                ref_ptr<ClipDoc> clip(new ClipDoc);
                EXPECT_EQ(clip->_insertRegion(0, missing, 0, 44100), 0);
                EXPECT_EQ(arr->Track(0)->_addClip(clip, 0), 0);
                return arr;
            }
            if (kind == Import::Partial) {
                // A partial import needs both: the text is what the problem window shows, and the
                // code -936 goes with an arrangement that is still returned. rc is left untouched
                // for the other kinds.
                appendLoadError("Ladefehler : Clip 'Anmod' ohne Audiodatei.\n");
                rc = -936;
            }
            return ref_ptr<ArrangerDoc>(new ArrangerDoc(6));
        };
    }

    // Makes a folder with the given number of arrangement files, "Sendung 0.arr" onwards. The
    // count is part of the folder's name, so folders for different counts never mix; zero gives an
    // empty folder.
    QString arrFolder(int files)
    {
        const QString folder = home.file(QStringLiteral("NX %1").arg(files));
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i)
            writeFile(folder + QStringLiteral("/Sendung %1.arr").arg(i), "arr");
        return folder;
    }

    StandInWindows windows;
    IProjectWindows *previousWindows = nullptr;
};

// ---- imports ----

TEST_F(Maintenance, AFolderWithoutExactlyOneArrangementEndsInANewEmptyProject)
{
    installImporter(Import::Whole);
    // Zero and two are the counts on either side of the single file the import accepts.
    for (int files : {0, 2}) {
        SCOPED_TRACE(files);
        make();
        windows.folder = arrFolder(files);
        // The direct call reports the failure as -996, while the menu command below handles the
        // same folder and returns 0.
        EXPECT_EQ(mt->importFromFolder(workDir, windows.folder), -996);
        // The menu command falls back to a new project in the working directory
        EXPECT_EQ(mt->importSPOOLeditNX(), 0);
        // Two tracks come from newProjectTracks; an imported arrangement would have six.
        EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 2);
        EXPECT_TRUE(mt->Doc()->isLogging());
        // The chosen folder is remembered although nothing could be imported from it.
        EXPECT_EQ(mt->Settings()->getString("SPOOLEditNXImportPath"), windows.folder);
        // The next pass makes its own controller, so nothing of this one's project carries over.
        mt.reset();
    }
}

TEST_F(Maintenance, TheFolderChooserStartsAtTheLastImportedFolder)
{
    installImporter(Import::Whole);
    make();
    windows.folder = arrFolder(1);
    ASSERT_EQ(mt->importSPOOLeditNX(), 0);
    // The import is unsaved: the second one asks first ("&Nein")
    dialogs.answerButton(1);
    ASSERT_EQ(mt->importSPOOLeditNX(), 0);
    ASSERT_EQ(windows.folderCalls.size(), 2);
    // Nothing has been imported yet, so the first chooser starts in the working directory. The
    // second entry has to start at the folder the first call returned.
    EXPECT_EQ(windows.folderCalls[0], workDir + "|SPOOLeditNX-Projekt öffnen|2");
    EXPECT_EQ(windows.folderCalls[1], windows.folder + "|SPOOLeditNX-Projekt öffnen|2");
}

TEST_F(Maintenance, AWholeImportBecomesTheLoggedModifiedProject)
{
    installImporter(Import::Whole);
    make();
    windows.folder = arrFolder(1);
    ASSERT_EQ(mt->importSPOOLeditNX(), 0);
    // Six tracks and 44100 Hz come from the importer, so neither the settings' two tracks nor
    // another rate may win.
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 6);
    EXPECT_EQ(mt->Doc()->SampleRate(), 44100);
    EXPECT_TRUE(mt->Doc()->isLogging());
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    // Nothing but the journals holds the import: closing has to ask
    EXPECT_TRUE(mt->Doc()->isModified());
    EXPECT_EQ(box().arrangerHolder().view.trackLength, 4500);
    // Both sides have to be the same object: the editor must be showing the imported arrangement
    // and not the one it had before.
    EXPECT_EQ(box().Doc(), mt->Doc()->Arranger());
}

TEST_F(Maintenance, APartialImportSaysSoShowsTheProblemsAndKeepsItsJournals)
{
    installImporter(Import::Partial);
    make();
    windows.folder = arrFolder(1);
    // arrFolder(1) creates exactly this name, and the message is expected to carry its absolute
    // path.
    const QString file = QDir(windows.folder).absoluteFilePath("Sendung 0.arr");
    ASSERT_EQ(mt->importSPOOLeditNX(), 0);
    EXPECT_EQ(messages(), QStringList{"Das Projekt \"" + file + "\" konnte nur teilweise geladen werden."});
    EXPECT_TRUE(problemWindowText().contains("Clip 'Anmod' ohne Audiodatei"));
    // The arrangement that came with the error code is kept and journalled like a whole one.
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 6);
    EXPECT_TRUE(mt->Doc()->isLogging());
    EXPECT_FALSE(collectLoadErrors());
}

// An old project whose audio went missing imports whole, and the user learns which files
// play as silence, as when a project of ours is opened.
TEST_F(Maintenance, AnImportNamesTheAudioFilesThatPlayAsSilence)
{
    // Nothing creates this file. The path just has to be one that the clip's region can name.
    const QString missing = home.file("Archiv/Anmoderation.wav");
    installImporter(Import::MissingAudio, missing);
    make();
    windows.folder = arrFolder(1);
    const QString file = QDir(windows.folder).absoluteFilePath("Sendung 0.arr");
    ASSERT_EQ(mt->importSPOOLeditNX(), 0);
    // A missing audio file alone does not make the import partial: no message box appears, and the
    // problem window alone reports it.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(problemWindowText(), QString::fromUtf8("Es konnten nicht alle Audiodateien des Projektes \"%1\"\ngeladen "
                                                     "werden. Folgende Dateien wurden stummgeschaltet:\n%2 (die "
                                                     "Datei fehlt)\n")
                                       .arg(file, missing));
    // The clip stays on its track even though its file is missing.
    ASSERT_EQ(mt->Doc()->Arranger()->Track(0)->ClipCount(), 1);
    closeTextDialogs();
}

TEST_F(Maintenance, AFailedImportStartsNoJournalsAndTheMenuCommandMakesANewProject)
{
    installImporter(Import::Nothing);
    make();
    // Project directories carry a trailing slash in these tests because file names are appended to
    // them directly.
    const QString project = home.file("Import") + "/";
    writeFile(home.file("kaputt.arr"), "\x01\x02");
    // Directly: the failure is returned and the empty project stays unlogged
    EXPECT_EQ(mt->importArrangement(project, home.file("kaputt.arr")), -982);
    EXPECT_EQ(messages(), QStringList{"Das Projekt \"" + home.file("kaputt.arr") + "\" konnte nicht geladen werden."});
    EXPECT_FALSE(mt->Doc()->isLogging());
    // Looks on the disk as well as at the document's state: the failed import may not leave a
    // journal file in the target folder.
    EXPECT_TRUE(QDir(project).entryList({"*.log"}, QDir::Files).isEmpty());
    // The failed import still leaves an arranger document, and the editor has to be attached to
    // that one.
    ASSERT_TRUE(mt->Doc()->Arranger());
    EXPECT_EQ(box().Doc(), mt->Doc()->Arranger());

    // Through the menu: a new project of the settings in the working directory
    windows.folder = arrFolder(1);
    dialogs.answerButton(1);
    EXPECT_EQ(mt->importSPOOLeditNX(), 0);
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 2);
    // absolutePath() brings both sides to the same form, so a trailing slash does not count as a
    // difference.
    EXPECT_EQ(QDir(mt->Doc()->ProjectDir()).absolutePath(), QDir(workDir).absolutePath());
    EXPECT_TRUE(mt->Doc()->isLogging());
}

TEST_F(Maintenance, AnImportDoesNotAppendToOldJournalsInItsTarget)
{
    // Given a target folder that holds the journals of another project, with one step
    const QString project = home.file("Ziel") + "/";
    {
        // The block ends this document before the import starts, so what remains of the other
        // project is its files alone.
        MTDoc other;
        const ProjectConfig config{48000, 3};
        other.newDocument(&config, true);
        ASSERT_EQ(other.saveAs(project), 0);
        ASSERT_EQ(other.startLogging(true, true, true), 0);
        // The step goes through the command manager so that it lands in the journal; its text is
        // what the checks below search for.
        ASSERT_EQ(other.ArrangerCmdMgr()->executeCommand(
                      new SetTrackNameCommand(other.Arranger()->Track(0), "Fremder Schritt")),
                  0);
        other.stopLogging(true, true);
    }
    // Without this check the search after the import could succeed just because the foreign step
    // had never been written.
    ASSERT_TRUE(rmtest::readAll(project + "arranger.xml.log").contains("Fremder Schritt"));
    installImporter(Import::Whole);
    make();
    writeFile(home.file("Sendung.arr"), "arr");
    // When an arrangement is imported there and the program ends without a save
    ASSERT_EQ(mt->importArrangement(project, home.file("Sendung.arr")), 0);
    // This rename comes after the import and is never saved, so the journal is the one place a
    // restart can get it from.
    mt->Doc()->ArrangerCmdMgr()->executeCommand(new SetTrackNameCommand(mt->Doc()->Arranger()->Track(1), "Import"));
    mt.reset();
    // Then its journal holds none of the other project's steps, and a restart restores the
    // import with its step
    EXPECT_FALSE(rmtest::readAll(project + "arranger.xml.log").contains("Fremder Schritt"));
    // The configuration asks for three tracks. Finding six afterwards shows that the document came
    // from the project folder and not from this default.
    MTDoc restored;
    const ProjectConfig config{48000, 3};
    restored.load(project, QString(), &config);
    ASSERT_TRUE(restored.Arranger());
    EXPECT_EQ(restored.Arranger()->TrackCount(), 6);
    EXPECT_NE(restored.Arranger()->Track(0)->Name(), "Fremder Schritt");
    EXPECT_EQ(restored.Arranger()->Track(1)->Name(), "Import");
}

TEST_F(Maintenance, TheOlderFileImportRemembersTheFileAndACancelMakesANewProject)
{
    installImporter(Import::Whole);
    make();
    writeFile(home.file("Alt.arg"), "arg");
    // The answers are used in order: the file for the first import, button 1 for the question
    // about the unsaved result, and a null path that cancels the second chooser.
    dialogs.answerPath(home.file("Alt.arg")).answerButton(1).answerPath(QString());
    ASSERT_EQ(mt->importSPOOLedit(), 0);
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 6);
    EXPECT_EQ(mt->Settings()->getString("SPOOLEditImportPath"), home.file("Alt.arg"));
    ASSERT_EQ(mt->importSPOOLedit(), 0);
    // Two tracks instead of six: the cancelled chooser led to a new project and did not keep the
    // earlier import.
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 2);
    const auto choosers = dialogs.callsOf(ScriptedUserDialogs::CallKind::OpenFile);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].caption, "Wählen sie ein SPOOLedit-Projekt");
    EXPECT_EQ(choosers[0].filter, "SPOOLedit Arrangement (*.arg)");
    // The second chooser is opened at the full path of the last imported file and not just at its
    // folder.
    EXPECT_EQ(choosers[1].dir, home.file("Alt.arg"));
}

// ---- the database hand-over ----

class DatabaseExport : public Maintenance {
protected:
    void SetUp() override
    {
        Maintenance::SetUp();
        // The audio layer's writer of the empty wave header in front of a packed project
        setEmptyWaveWriter([](const QString &path) {
            // "RIFF" and 40 zero bytes make 44 bytes, the length of a plain PCM wave header. A
            // failed write is passed on as -984, the code the export tests also expect for a
            // target that cannot be made.
            return rmtest::writeAll(path, QByteArray("RIFF") + QByteArray(40, '\0')) ? 0 : -984;
        });
        exportDir = home.file("Export") + "/";
        settings([this](MTSettings &s) { s.ExportDir = exportDir; });
        make();
        project = home.file("Sendung") + "/";
        // The folder's name "Sendung" matters: it is the project name the export proposes and the
        // one its messages quote.
        ASSERT_EQ(mt->createNew(project, ProjectConfig{48000, 2}), 0);
        auto server = std::make_unique<FakeDigas>();
        // The controller owns the server, and digas just borrows it. The pointer ends with the
        // server, so it may not be used once another server or nullptr has been set.
        digas = server.get();
        mt->setDigasServer(std::move(server));
    }
    void TearDown() override
    {
        // The writer is set for the whole program and is cleared here so that later tests do not
        // pack with it.
        setEmptyWaveWriter({});
        Maintenance::TearDown();
    }
    QString exportDir;
    QString project;
    FakeDigas *digas = nullptr;
};

TEST_F(DatabaseExport, PacksTheProjectWithoutDisplayDataOrJournalsAndHandsItOver)
{
    // Two files that must be treated differently: the display data has to stay out of the package,
    // the note has to go in.
    writeFile(project + "Ton.wav.rdd", "rdd");
    writeFile(project + "Notiz.txt", "Notiz");
    // An edit gives the journals something to hold, so their absence from the package below means
    // something.
    edit();
    windows.text = "Morgenmagazin";
    ASSERT_EQ(mt->Project2DB(), 0);
    ASSERT_EQ(digas->stored.size(), 1u);
    EXPECT_EQ(digas->stored[0].path, exportDir + "Project.wav");
    EXPECT_EQ(digas->stored[0].name, "Morgenmagazin");
    EXPECT_EQ(digas->stored[0].extra, "");
    EXPECT_TRUE(digas->stored[0].extra.isEmpty());
    EXPECT_EQ(digas->shown, 1);
    ASSERT_EQ(windows.textRequests.size(), 1u);
    EXPECT_EQ(windows.textRequests[0].caption, "Projekt in Datenbank exportieren.");
    EXPECT_EQ(windows.textRequests[0].label, "Name des Projektes:");
    // The proposal is the folder's name, although the user's answer "Morgenmagazin" is what
    // reached the database.
    EXPECT_EQ(windows.textRequests[0].text, "Sendung");
    EXPECT_EQ(windows.textRequests[0].checkText, "Dialog nicht mehr zeigen");

    // The package is unpacked into a folder of its own, so the names found there can come from
    // nowhere but the package.
    rmtest::TempDir unpacked;
    ASSERT_EQ(extractSingleFileProject(unpacked.path(), exportDir + "Project.wav"), 0);
    const QStringList names = QDir(unpacked.path()).entryList(QDir::Files);
    EXPECT_TRUE(names.contains("arranger.xml"));
    EXPECT_TRUE(names.contains("Notiz.txt"));
    for (const QString &name : names)
        EXPECT_FALSE(name.endsWith(".rdd") || name.endsWith(".log")) << name.toStdString();
}

TEST_F(DatabaseExport, ASecondExportGetsACounterAndATickedBoxSkipsTheNameQuestion)
{
    // The tick is given with the first answer. One recorded question after two exports shows that
    // the second went through without asking.
    windows.tick = true;
    ASSERT_EQ(mt->Project2DB(), 0);
    ASSERT_EQ(mt->Project2DB(), 0);
    ASSERT_EQ(digas->stored.size(), 2u);
    EXPECT_EQ(digas->stored[0].path, exportDir + "Project.wav");
    EXPECT_EQ(digas->stored[1].path, exportDir + "Project_1.wav");
    EXPECT_EQ(digas->stored[1].name, "Sendung");
    EXPECT_EQ(windows.textRequests.size(), 1u);
}

TEST_F(DatabaseExport, EditsAfterTheExportReachTheJournal)
{
    // The export must leave the journals running; the next edit is then searched for in the
    // journal file itself.
    ASSERT_EQ(mt->Project2DB(), 0);
    EXPECT_TRUE(mt->Doc()->isLogging());
    edit("Nach dem Export");
    EXPECT_TRUE(rmtest::readAll(project + "arranger.xml.log").contains("Nach dem Export"));
}

TEST_F(DatabaseExport, FailuresReturnTheirCodes)
{
    // The database does not answer: its code, the packed file stays, the user is told
    digas->storeAnswer = -934;
    // The fake refuses after the file has been packed, which is why the package exists but the
    // database window is not shown.
    EXPECT_EQ(mt->Project2DB(), -934);
    EXPECT_TRUE(QFileInfo::exists(exportDir + "Project.wav"));
    EXPECT_EQ(digas->shown, 0);
    EXPECT_EQ(messages(), QStringList{"Das Projekt \"Sendung\" konnte nicht in die Datenbank exportiert werden."});
    // A target below a plain file cannot be made: the system's reason goes with the message
    digas->storeAnswer = 0;
    writeFile(home.file("Datei"));
    // "Datei" is a plain file, so "Datei/Ziel" cannot become a folder. The system answers ENOTDIR,
    // and its text is expected as the second line of the message.
    digas->exportPath = home.file("Datei") + "/Ziel";
    EXPECT_EQ(mt->Project2DB(), -984);
    // Fatal, because the next check reads the second message by its index.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1], "Das Projekt \"Sendung\" konnte nicht in die Datenbank exportiert werden.\n" +
                                 QString::fromLocal8Bit(std::strerror(ENOTDIR)))
        << "the reason";
    // A rejected name question ends quietly, before anything is saved or packed
    digas->exportPath = home.file("Anderswo");
    windows.accept = false;
    EXPECT_EQ(mt->Project2DB(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.file("Anderswo/Project.wav")));
    // Of the three attempts just the first got as far as storeProject(); the other two ended
    // earlier.
    EXPECT_EQ(digas->stored.size(), 1u);
}

TEST_F(DatabaseExport, AFullDiskLeavesNoPartialFileAndSaysWhy)
{
    rmtest::SmallDisk disk(512);
    // Mounting depends on the machine and its rights, so the test is skipped where it cannot be
    // done.
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    // Given a project larger than the room left in the export folder
    writeFile(project + "Ton.wav", QByteArray(256 * 1024, 'a'));
    digas->exportPath = disk.path();
    // With the box ticked, the repeated export at the end does not ask for the name again.
    windows.tick = true;
    disk.fill(64 * 1024);
    // When it is exported
    EXPECT_EQ(mt->Project2DB(), rc::COPY_WRITE);
    // Then the user learns why, nothing is handed over and nothing is left behind
    EXPECT_EQ(messages(), QStringList{"Das Projekt \"Sendung\" konnte nicht in die Datenbank exportiert werden.\n"
                                      "Kein Platz mehr auf dem Datenträger"});
    EXPECT_TRUE(digas->stored.empty());
    // Hidden files are included because unfinished files carry names such as ".~Project.wav". The
    // filter leaves out the files that merely fill the disk.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).filter("Project"), QStringList());
    // and once there is room the export takes the name it would have had
    QFile::remove(disk.file(".füller 0"));
    // The same export is repeated with room on the disk. Had the failed attempt kept its name
    // occupied, the file would now be called Project_1.wav.
    ASSERT_EQ(mt->Project2DB(), 0);
    ASSERT_EQ(digas->stored.size(), 1u);
    EXPECT_EQ(digas->stored[0].path, disk.path() + "/Project.wav");
}

TEST_F(DatabaseExport, ADatabaseThatDoesNotRunGetsNothingPackedAndTheUserIsTold)
{
    digas->running = false;
    EXPECT_EQ(mt->Project2DB(), -934);
    // No name question was asked, so the check for a running database comes before the dialogs.
    EXPECT_TRUE(windows.textRequests.empty());
    EXPECT_TRUE(digas->stored.empty());
    // The export folder may be missing or empty; either way nothing was packed into it.
    EXPECT_FALSE(QDir(exportDir).exists() && !QDir(exportDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(messages(), QStringList{"Das Projekt \"Sendung\" konnte nicht in die Datenbank exportiert werden."});
}

TEST_F(DatabaseExport, WithoutAServerNothingHappens)
{
    // The controller gives up its server here, so digas is not used again in this test.
    mt->setDigasServer(nullptr);
    EXPECT_EQ(mt->Project2DB(), 0);
    EXPECT_TRUE(windows.textRequests.empty());
    EXPECT_FALSE(QFileInfo::exists(exportDir + "Project.wav"));
}

// What the table dialog offered when it ran.
struct TableOffer {
    // What a table dialog showed at the moment it ran. A current of -1 is the combo box's value
    // for no selection.
    QStringList items;
    int current = -1;
};

// Plays the user on the table dialog: notes what it offers, then picks the table of that
// index and accepts, or (-1) cancels.
ScriptedUserDialogs::DialogScript pickTable(int index, std::vector<TableOffer> &offers)
{
    // The script runs later, when the dialog opens. The index is copied, but offers is a
    // reference, so the caller's vector has to live until then.
    return [index, &offers](QDialog &d) {
        TableOffer offer;
        // The box is found by its object name. If it is missing, the dialog is rejected without a
        // recorded offer, and the tests notice that by the number of offers.
        auto *combo = d.findChild<QComboBox *>("DigasTablesListBox");
        if (!combo)
            return int(QDialog::Rejected);
        for (int i = 0; i < combo->count(); ++i)
            offer.items << combo->itemText(i);
        offer.current = combo->currentIndex();
        // Recorded before the cancel is decided, so a cancelled dialog still leaves its offer.
        offers.push_back(offer);
        if (index < 0)
            return int(QDialog::Rejected);
        combo->setCurrentIndex(index);
        return int(QDialog::Accepted);
    };
}

TEST_F(DatabaseExport, TheChosenTableIsSetAndOfferedFirstNextTime)
{
    // Given a database with three tables
    digas->tables = {"Beiträge", "Musik", "Archiv"};
    digas->exportPath = home.file("Musik");
    // When the user picks the second one, and next time keeps what is offered
    std::vector<TableOffer> offers;
    // Both scripts choose index 1. In the second run that is the entry already selected, which
    // amounts to accepting what is offered.
    dialogs.answerDialog(pickTable(1, offers)).answerDialog(pickTable(1, offers));
    ASSERT_EQ(mt->Project2DB(), 0);
    ASSERT_EQ(mt->Project2DB(), 0);
    // Then that table is set before the folder is asked for, and offered first the second time
    EXPECT_EQ(digas->tablesSet, (std::vector<int>{1, 1}));
    const auto choices = dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].caption, "DBM Tabelle auswählen");
    EXPECT_EQ(choices[0].dialogName, "SaveDigasDialog");
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].items, digas->tables);
    // The first dialog starts at entry 0, the second at the entry chosen before, so the choice
    // outlives a single export.
    EXPECT_EQ(offers[0].current, 0);
    EXPECT_EQ(offers[1].current, 1);
    ASSERT_EQ(digas->stored.size(), 2u);
    EXPECT_EQ(digas->stored[0].path, home.file("Musik") + "/Project.wav");
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

TEST_F(DatabaseExport, ACancelledTableChoiceEndsTheExportQuietly)
{
    digas->tables = {"Beiträge", "Musik"};
    digas->exportPath = home.file("Musik");
    std::vector<TableOffer> offers;
    // With -1 the script cancels. The export then returns 0 like a rejected name question does.
    dialogs.answerDialog(pickTable(-1, offers));
    EXPECT_EQ(mt->Project2DB(), 0);
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_TRUE(digas->tablesSet.empty());
    EXPECT_TRUE(digas->stored.empty());
    // The name question never came, so the table is chosen before the name.
    EXPECT_TRUE(windows.textRequests.empty());
    EXPECT_FALSE(QFileInfo::exists(home.file("Musik/Project.wav")));
}

TEST_F(DatabaseExport, TheTableIsChosenOnlyWhenThereIsAChoiceAndTheSettingAsks)
{
    struct TableCase {
        const char *what;
        QStringList tables;
        int listAnswer;
        bool ask;
        int lists;           // getTables calls
        std::vector<int> set; // setTable calls
    };
    // One table or none sets index 0 without a dialog. When the list cannot be read, no table is
    // set but the export goes on. With the setting off, getTables() is not even called.
    const TableCase cases[] = {
        {"one table", {"Beiträge"}, 0, true, 1, {0}},
        {"no table", {}, 0, true, 1, {0}},
        {"the database does not answer", {"Beiträge", "Musik"}, -934, true, 1, {}},
        {"the setting is off", {"Beiträge", "Musik"}, 0, false, 0, {}},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.what);
        mt->Settings()->digasExportAskTable = c.ask;
        digas->tables = c.tables;
        digas->tablesAnswer = c.listAnswer;
        // One fake serves all four cases, so its records are emptied before each; otherwise the
        // counts below would add up.
        digas->tableLists = 0;
        digas->tablesSet.clear();
        digas->stored.clear();
        // No dialog is shown and the export goes on to the database's folder
        ASSERT_EQ(mt->Project2DB(), 0);
        EXPECT_EQ(digas->tableLists, c.lists);
        EXPECT_EQ(digas->tablesSet, c.set);
        EXPECT_EQ(digas->stored.size(), 1u);
    }
    // Checked after the loop, so it covers all the cases together.
    EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog).empty());
}

// ---- real audio in a project ----

class AudioProject : public Maintenance {
protected:
    void SetUp() override
    {
        Maintenance::SetUp();
        // A skip in the base class leaves just that function. Without this check the set-up would
        // go on in a test that has already been skipped.
        if (IsSkipped())
            return;
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        // Regions on real files need a loaded wave format, so this comes before a test places its
        // first clip.
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        project = home.file("Sendung") + "/";
        outside = home.file("Archiv") + "/";
        QDir().mkpath(project);
        QDir().mkpath(outside);
    }

    // Writes 0.2 seconds of mono sound, 9600 samples of 16 bits at 48000 Hz. Files made with
    // different frequencies differ in content, which gives the byte comparisons a meaning.
    void sine(const QString &path, int hz)
    {
        const auto r = rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth", "0.2", "sine",
                                           QString::number(hz)});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    // Gives one region per file, with the region's index equal to the file's place in the list.
    // The files must exist before the call.
    ref_ptr<ClipDoc> clipOf(const QStringList &files, const QString &title)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        // EXPECT is used because an ASSERT cannot leave a function that returns a value.
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(c->_insertRegion(i, files[i], 0, -1), 0) << files[i].toStdString();
        c->setTitle(title);
        return c;
    }

    QString project;
    QString outside;
};

class Cleanup : public AudioProject {
protected:
    // A saved project: "Ton 0" and "Ton 1" placed, "Ton 2" in a second region of the first
    // clip, "Ton 3" lying unused; display data of "Ton 0" and "Ton 3"; a snapshot file, a
    // note, and a link to a file outside.
    void build()
    {
        // The four files get 300, 400, 500 and 600 Hz.
        for (int i = 0; i < 4; ++i)
            sine(project + QStringLiteral("Ton %1.wav").arg(i), 300 + 100 * i);
        sine(outside + "Fremd.wav", 1000);
        {
            setCurrentProjectDir(project);
            // The document lives just inside this block, so the controller that loads the project
            // later finds no second document on it.
            MTDoc doc;
            const ProjectConfig config{48000, 2};
            doc.newDocument(&config, true);
            // "Ton 0" becomes region 0 and "Ton 2" region 1 of the same clip; the undo test relies
            // on that order when it removes region 1.
            ASSERT_EQ(doc.Arranger()->Track(0)->_addClip(clipOf({project + "Ton 0.wav", project + "Ton 2.wav"}, "A"), 0), 0);
            ASSERT_EQ(doc.Arranger()->Track(1)->_addClip(clipOf({project + "Ton 1.wav"}, "B"), 0), 0);
            ASSERT_EQ(doc.saveAs(project), 0);
        }
        // Display data is written for a file in use and for an unused one, so a clean-up has to
        // judge it by the audio file it belongs to.
        writeFile(project + "Ton 0.wav.rdd", "rdd");
        writeFile(project + "Ton 3.wav.rdd", "rdd");
        writeFile(project + "arranger-2020-01-01T10_00_00.xml", "<Arrangement/>");
        writeFile(project + "MasterFX-2020-01-01T10_00_00.xml", "<MasterFX/>");
        writeFile(project + "Notiz.txt");
        // The link lies inside the project but its target does not, so neither the link nor the
        // file behind it may be touched.
        ASSERT_TRUE(QFile::link(outside + "Fremd.wav", project + "Verweis.wav"));
    }
    // The clean-up answered: Details, then the given last answer.
    int clean(int lastAnswer)
    {
        // The two answers are used in order. As the last answer, 0 deletes the listed files and 2
        // leaves them, for which the callers expect -938.
        dialogs.answerButton(1).answerButton(lastAnswer);
        return mt->cleanupProject();
    }
    // Reduces the listed paths to their file names but keeps their order, which the tests compare
    // too.
    QStringList listedNames() const
    {
        QStringList out;
        for (const QString &p : windows.listed)
            out << QFileInfo(p).fileName();
        return out;
    }
};

TEST_F(Cleanup, OffersOnlyWhatNothingUsesAndDeletesExactlyThat)
{
    build();
    make();
    ASSERT_EQ(mt->load(project, QString(), true), 0);
    EXPECT_EQ(clean(0), 0);
    // The expected order puts capitals before small letters, so "arranger-..." comes last, after
    // both "Ton 3" names.
    const QStringList offered{"MasterFX-2020-01-01T10_00_00.xml", "Ton 3.wav", "Ton 3.wav.rdd",
                              "arranger-2020-01-01T10_00_00.xml"};
    EXPECT_EQ(listedNames(), offered);
    EXPECT_EQ(windows.listCaption, "Unbenutzte Dateien in " + project);
    ASSERT_GE(messages().size(), 1);
    EXPECT_EQ(messages()[0], "Im Verzeichnis " + project + " sind 4 unbenutzte Dateien.");
    for (const QString &name : offered)
        EXPECT_FALSE(QFileInfo::exists(project + name)) << name.toStdString();
    // These cover the audio in use, including the second region's "Ton 2", its display data, a
    // note of no known use, and the project file itself.
    for (const char *name : {"Ton 0.wav", "Ton 0.wav.rdd", "Ton 1.wav", "Ton 2.wav", "Notiz.txt", "project.xml"})
        EXPECT_TRUE(QFileInfo::exists(project + name)) << name;
    // isSymLink() looks at the link itself, so this fails if the link is gone even while its
    // target still exists.
    EXPECT_TRUE(QFileInfo(project + "Verweis.wav").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "Fremd.wav"));
}

// "&Details" shows the program's own take list: the unused files, one row each, under the
// caption naming the directory, run through the dialog seam.
TEST_F(Cleanup, DetailsShowTheTakeListOfTheUnusedFiles)
{
    build();
    make();
    ASSERT_EQ(mt->load(project, QString(), true), 0);
    setProjectWindows(nullptr);
    QStringList rows;
    // If the dialog is some other window, rows stays empty and the comparison of names below
    // fails.
    dialogs.answerButton(1).answerDialog([&rows](QDialog &d) {
        if (auto *list = qobject_cast<TakeList *>(&d))
            rows = list->rows();
        return int(QDialog::Accepted);
    });
    dialogs.answerButton(2);
    // Button 2 was the last answer, so the clean-up ends with -938 and deletes nothing.
    EXPECT_EQ(mt->cleanupProject(), -938);
    const auto shown = dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog);
    ASSERT_EQ(shown.size(), 1u) << "no list window";
    EXPECT_EQ(shown[0].dialogName, "TakeList");
    EXPECT_EQ(shown[0].caption, "Unbenutzte Dateien in " + project);
    QStringList names;
    for (const QString &row : rows)
        names << QFileInfo(row).fileName();
    EXPECT_EQ(names, (QStringList{"MasterFX-2020-01-01T10_00_00.xml", "Ton 3.wav", "Ton 3.wav.rdd",
                                  "arranger-2020-01-01T10_00_00.xml"}));
    EXPECT_TRUE(QFileInfo::exists(project + "Ton 3.wav")) << "looking deletes nothing";
}

// A project folder deep below long folder names: each row of the list still ends with the
// file's name, which is what the user reads it for; the beginning of the path gives way.
TEST_F(Cleanup, TheListShowsTheEndOfEveryLongPath)
{
    // Given a project whose folder's path is wider than the list
    project = home.file(QStringLiteral("Sendungen des ganzen Jahres mit einem langen Ordnernamen/"
                                       "Beitrag über den langen Weg der Dateinamen durch die Ordner")) + "/";
    // The base class created just the short folder, so this deeper one has to exist before build()
    // lets sox write into it.
    QDir().mkpath(project);
    build();
    make();
    ASSERT_EQ(mt->load(project, QString(), true), 0);
    setProjectWindows(nullptr);

    // When the clean-up's details are shown
    QStringList problems;
    int rowsSeen = 0;
    dialogs.answerButton(1).answerDialog([&](QDialog &d) {
        auto *list = qobject_cast<TakeList *>(&d);
        if (!list)
            return int(QDialog::Rejected);
        // The list is shown and its events are processed first, because the row rectangles below
        // have no real width before the layout has run.
        list->show();
        QApplication::processEvents();
        QTreeWidget *view = list->takeList;
        const QFontMetrics metrics(view->font());
        // The text of a row is drawn inside a margin on both sides. A row 400 wide with a margin
        // of 3, for example, leaves a room of 394.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = view->topLevelItem(i);
            const QString path = item->text(0);
            const int room = view->visualItemRect(item).width() - 2 * margin;
            // A path that fits is never shortened and would prove nothing about which end is cut,
            // so it is reported as a problem of the test's set-up.
            if (metrics.horizontalAdvance(path) <= room)
                problems << "not cut at all: " + path;
            // Then each row, as the list draws it into its room, ends with the file's name
            const QString shown = metrics.elidedText(path, view->textElideMode(), room);
            // The text is cut with the view's own elide mode, so a list that drops the end of a
            // path fails here.
            if (!shown.endsWith(QFileInfo(path).fileName()))
                problems << path + " shows as " + shown;
            // and tells the whole path when pointed at
            if (item->toolTip(0) != path)
                problems << "no tool tip: " + path;
            // Counted so that an empty list cannot pass without a single row having been checked.
            ++rowsSeen;
        }
        list->hide();
        return int(QDialog::Accepted);
    });
    dialogs.answerButton(2);
    EXPECT_EQ(mt->cleanupProject(), -938);
    // The same four unused files as in an ordinary folder.
    EXPECT_EQ(rowsSeen, 4);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST_F(Cleanup, AnAudioFileThatCouldNotBeOpenedIsNeverOffered)
{
    // Given a placed file whose header was damaged after the save
    build();
    // The first 20 bytes hold the RIFF and WAVE marks, 12 bytes, and the 8-byte head of the next
    // chunk, but nothing of that chunk's content.
    const QByteArray whole = rmtest::readAll(project + "Ton 1.wav");
    ASSERT_TRUE(rmtest::writeAll(project + "Ton 1.wav", whole.left(20)));
    writeFile(project + "Ton 1.wav.rdd", "rdd");
    make();
    const int loaded = mt->load(project, QString(), true);
    // Both answers are accepted: a load that is whole and one that is partial, -936. Problem
    // windows that may have opened are removed before the clean-up.
    ASSERT_TRUE(loaded == 0 || loaded == -936) << loaded;
    closeTextDialogs();
    // When the clean-up lists what is unused
    EXPECT_EQ(clean(2), -938);
    // Then the damaged original and its display data stay off the list
    EXPECT_FALSE(listedNames().contains("Ton 1.wav"));
    EXPECT_FALSE(listedNames().contains("Ton 1.wav.rdd"));
    // The really unused file is still offered, so the damaged one is not missing merely because
    // the list is empty.
    EXPECT_TRUE(listedNames().contains("Ton 3.wav"));
    EXPECT_TRUE(QFileInfo::exists(project + "Ton 1.wav"));
}

TEST_F(Cleanup, AFileOnlyAnUndoStepNamesStays)
{
    build();
    make();
    ASSERT_EQ(mt->load(project, QString(), true), 0);
    // The region of "Ton 2" is removed: only the undo step remembers the file
    const ref_ptr<ClipDoc> clip = mt->Doc()->Arranger()->Track(0)->Clip(0);
    // Region 1 of the first clip is the one on "Ton 2", as build() placed it.
    ASSERT_EQ(mt->Doc()->ArrangerCmdMgr()->executeCommand(new RemoveRegionCommand(clip, 1)), 0);
    // The file is no longer open, so the clean-up cannot spare it for that reason; the undo step
    // has to be what keeps it.
    ASSERT_FALSE(fab.isOpen(project + "Ton 2.wav"));
    EXPECT_EQ(clean(0), 0);
    EXPECT_FALSE(listedNames().contains("Ton 2.wav"));
    ASSERT_TRUE(QFileInfo::exists(project + "Ton 2.wav"));
    // and the undo still finds it
    EXPECT_EQ(mt->Doc()->ArrangerCmdMgr()->undo(), 0);
    // The undo puts the region back, so the clip has its two regions again.
    EXPECT_EQ(clip->RegionCount(), 2);
}

// What killed renders, copies and saves left beside their names (".~NAME", held by nobody)
// is offered with its display data, whatever its kind; the partial file of a render at work
// (its writer holds it) is neither offered nor deleted, nor its display data.
TEST_F(Cleanup, LeftoversOfKilledWritersAreOfferedAndAFileBeingWrittenIsNot)
{
    build();
    for (const char *name : {".~Mix.wav", ".~Mix.wav.rdd", ".~2~Ton 0.wav", ".~arranger.xml"})
        writeFile(project + name, "left by a kill");
    // The reservation is held as long as this object lives, so it has to outlast the clean-up
    // below.
    FileBeside atWork(project + "Take.wav");
    ASSERT_TRUE(atWork.reserved());
    // The path is the partial name ".~Take.wav" beside the wanted one, which gives it the same
    // form as the leftovers above.
    writeFile(atWork.path(), "being written");
    writeFile(atWork.path() + ".rdd", "its display data");
    make();
    ASSERT_EQ(mt->load(project, QString(), true), 0);
    EXPECT_EQ(clean(0), 0);
    const QStringList listed = listedNames();
    for (const char *name : {".~Mix.wav", ".~Mix.wav.rdd", ".~2~Ton 0.wav", ".~arranger.xml"}) {
        EXPECT_TRUE(listed.contains(name)) << name;
        EXPECT_FALSE(QFileInfo::exists(project + name)) << name;
    }
    EXPECT_FALSE(listed.contains(".~Take.wav"));
    EXPECT_FALSE(listed.contains(".~Take.wav.rdd"));
    // The content is compared, and not just the file's presence, so a file deleted and made anew
    // would be noticed as well.
    EXPECT_EQ(rmtest::readAll(atWork.path()), "being written");
    EXPECT_EQ(rmtest::readAll(atWork.path() + ".rdd"), "its display data");
}

TEST_F(Cleanup, ADirectoryWithNothingUnusedSaysSo)
{
    make();
    ASSERT_EQ(mt->createNew(project, ProjectConfig{48000, 2}), 0);
    // With nothing to delete, no button is asked for and the result is 0.
    EXPECT_EQ(mt->cleanupProject(), 0);
    EXPECT_EQ(messages(), QStringList{"Im Verzeichnis " + project + " sind keine unbenutzte Dateien."});
    // One file: the singular
    writeFile(project + "clipboard-2020-01-01T10_00_00.xml", "<Clipboard/>");
    // Button 2 declines, so the single file has to be there still at the end.
    dialogs.answerButton(2);
    EXPECT_EQ(mt->cleanupProject(), -938);
    EXPECT_EQ(messages().last(), "Im Verzeichnis " + project + " ist 1 unbenutzte Datei.");
    EXPECT_TRUE(QFileInfo::exists(project + "clipboard-2020-01-01T10_00_00.xml"));
}

TEST_F(Cleanup, TheDeletionChecksEveryNameAgain)
{
    build();
    // The file lies beside the project folder, so "../Geheim.wav" leads exactly to it.
    writeFile(home.file("Geheim.wav"), "RIFF");
    const InUseTest nothingUsed = [](const QString &) { return false; };
    // This answers true for the audio file alone; "Ton 1.wav.rdd" does not end that way. The
    // display data is kept because the function has to ask about the audio file it belongs to.
    const InUseTest tonOneUsed = [](const QString &p) { return p.endsWith("/Ton 1.wav"); };
    // Names that leave the directory, links, and files in use are refused
    const QStringList names{"../Geheim.wav", "/etc/hostname", "..", "Verweis.wav", "Ton 1.wav", "Ton 1.wav.rdd",
                            "Notiz.txt"};
    writeFile(project + "Ton 1.wav.rdd", "rdd");
    // Of the seven names just "Notiz.txt" is an ordinary file inside the directory that nothing
    // uses, hence the count of 1.
    EXPECT_EQ(deleteUnusedProjectFiles(project, names, tonOneUsed), 1);
    EXPECT_TRUE(QFileInfo::exists(home.file("Geheim.wav")));
    EXPECT_TRUE(QFileInfo(project + "Verweis.wav").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "Fremd.wav"));
    EXPECT_TRUE(QFileInfo::exists(project + "Ton 1.wav"));
    EXPECT_TRUE(QFileInfo::exists(project + "Ton 1.wav.rdd"));
    EXPECT_FALSE(QFileInfo::exists(project + "Notiz.txt"));
    // An empty project directory offers and deletes nothing, wherever the process stands
    EXPECT_TRUE(findUnusedProjectFiles(QString(), {"*.wav"}, nothingUsed).isEmpty());
    // An empty directory name must not be taken for the current directory, and the name given here
    // is a file that exists in the project.
    EXPECT_EQ(deleteUnusedProjectFiles(QString(), {"Ton 3.wav"}, nothingUsed), 0);
    // A project directory reached through a link offers the same
    ASSERT_TRUE(QFile::link(project, home.file("Link zum Projekt")));
    EXPECT_TRUE(findUnusedProjectFiles(home.file("Link zum Projekt"), {"*.wav"}, tonOneUsed).contains("Ton 3.wav"));
}

// ---- external audio into the project directory ----

// A pool controller that copies nothing and fails at its second clip.
class FailingPool : public ClipBoardHolder, public IPoolMaintenance {
public:
    using ClipBoardHolder::ClipBoardHolder;
    // The first clip succeeds and leaves a renamed track behind; the second returns -984. The
    // failure therefore comes when there is already something to take back.
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip) override
    {
        seen << clip->Title();
        if (seen.size() == 2)
            return -984;
        // A change the rollback has to take back
        return CmdMgr()->executeCommand(new SetTrackNameCommand(arrangement->Track(0), "geändert"));
    }
    int addTakesFromProjectDir() override { return 0; }
    QStringList seen;
    // Set by the test after the project exists and before the copying starts, because the first
    // clip's command dereferences it.
    ref_ptr<ArrangerDoc> arrangement;
};

class LocalAudio : public AudioProject {
protected:
    // The same outside file is used on both tracks and in the clipboard, next to one file already
    // inside the project. A document has to be open before this is called.
    void placeExternal()
    {
        sine(outside + "Fremd.wav", 1000);
        sine(project + "Eigen.wav", 500);
        const ref_ptr<ArrangerDoc> arr = mt->Doc()->Arranger();
        ASSERT_EQ(arr->Track(0)->_addClip(clipOf({outside + "Fremd.wav", project + "Eigen.wav"}, "A"), 0), 0);
        ASSERT_EQ(arr->Track(1)->_addClip(clipOf({outside + "Fremd.wav"}, "B"), 0), 0);
        ASSERT_EQ(mt->Doc()->ClipBoard()->insertClip(0, clipOf({outside + "Fremd.wav"}, "C")), 0);
    }
    // Saves into a file outside the project, so taking the snapshot leaves the project folder
    // alone. Two snapshots can be compared byte for byte.
    QByteArray arrangementXml()
    {
        const QString file = home.file("arr.xml");
        EXPECT_EQ(mt->Doc()->Arranger()->save(file), 0);
        return rmtest::readAll(file);
    }
};

TEST_F(LocalAudio, ACopyFailureRollsBothGroupsBack)
{
    // Filled by the factory when make() builds the controllers; the controller set owns the
    // object, and this pointer just borrows it.
    FailingPool *pool = nullptr;
    setControllerSetFactory([this, &pool] {
        ControllerSet set = makeControllerHolders(&trace, true);
        auto p = std::make_unique<FailingPool>("pool", &trace);
        pool = p.get();
        set.pool = std::move(p);
        return set;
    });
    make();
    ASSERT_EQ(mt->createNew(project, ProjectConfig{48000, 2}), 0);
    placeExternal();
    pool->arrangement = mt->Doc()->Arranger();
    const QByteArray before = arrangementXml();
    EXPECT_EQ(mt->makeAllAudioLocal(), -984);
    // The run stops at the first failure: "B" is the second clip, and "C" in the clipboard is
    // never reached.
    EXPECT_EQ(pool->seen, (QStringList{"A", "B"}));
    EXPECT_EQ(arrangementXml(), before);
    // No undo step may be left from the abandoned run, and a depth of 0 in both managers shows
    // that no command group stayed open.
    EXPECT_EQ(mt->Doc()->ArrangerCmdMgr()->undoCount(), 0);
    EXPECT_EQ(mt->Doc()->ClipBoardCmdMgr()->undoCount(), 0);
    EXPECT_EQ(mt->Doc()->ArrangerCmdMgr()->depth(), 0);
    EXPECT_EQ(mt->Doc()->ClipBoardCmdMgr()->depth(), 0);
}

TEST_F(LocalAudio, ExternalFilesAreCopiedOnceAndTheRegionsPointAtTheCopies)
{
    make();
    ASSERT_EQ(mt->createNew(project, ProjectConfig{48000, 2}), 0);
    placeExternal();
    // An unrelated file already has the wanted name. It must survive, so the copy has to become
    // "Fremd_1.wav".
    writeFile(project + "Fremd.wav", "eine andere Datei");
    ASSERT_EQ(mt->makeAllAudioLocal(), 0);
    const ref_ptr<ArrangerDoc> arr = mt->Doc()->Arranger();
    const QString copy = project + "Fremd_1.wav";
    EXPECT_EQ(arr->Track(0)->Clip(0)->Region(0)->Filename(), copy);
    // The region on the project's own file keeps its path.
    EXPECT_EQ(arr->Track(0)->Clip(0)->Region(1)->Filename(), project + "Eigen.wav");
    EXPECT_EQ(arr->Track(1)->Clip(0)->Region(0)->Filename(), copy);
    EXPECT_EQ(mt->Doc()->ClipBoard()->clipAt(0)->Region(0)->Filename(), copy);
    EXPECT_EQ(rmtest::readAll(copy), rmtest::readAll(outside + "Fremd.wav"));
    EXPECT_EQ(rmtest::readAll(project + "Fremd.wav"), "eine andere Datei");
    EXPECT_EQ(mt->_countNonLocalFiles(), 0);
    // One step in each editor takes it back
    EXPECT_EQ(mt->Doc()->ArrangerCmdMgr()->undoText(0), "Alle Audiodateien in Projektverzeichnis kopieren");
    // Undo in the arranger points the region back at the outside file.
    ASSERT_EQ(mt->Doc()->ArrangerCmdMgr()->undo(), 0);
    EXPECT_EQ(arr->Track(1)->Clip(0)->Region(0)->Filename(), outside + "Fremd.wav");
}

TEST_F(LocalAudio, TheRefreshAddsTheDirectorysAudioAsTakesOnce)
{
    make();
    ASSERT_EQ(mt->createNew(project, ProjectConfig{48000, 2}), 0);
    sine(project + "Aufnahme.wav", 400);
    writeFile(project + "Kaputt.wav", "kein Audio");
    // The second call finds the same files again and may not add them once more. The file without
    // audio is passed over in both.
    mt->refreshCBFromProjectDir();
    mt->refreshCBFromProjectDir();
    const ref_ptr<ClipBoardDoc> pool = mt->Doc()->ClipBoard();
    ASSERT_EQ(pool->ClipCount(), 1);
    // The title is the file's name without its extension.
    EXPECT_EQ(pool->clipAt(0)->Title(), "Aufnahme");
    EXPECT_TRUE(pool->clipAt(0)->isTake());
}

// ---- clip titles ----

class ClipTitles : public Maintenance {
protected:
    // Builds a fresh project with three titles in the arrangement and two in the pool, where
    // "Aufnahme" is a take and "Jingle" is not.
    void titles(bool global)
    {
        settings([global](MTSettings &s) { s.globalUniqueClipNames = global; });
        make();
        const ref_ptr<ArrangerDoc> arr = mt->Doc()->Arranger();
        for (const char *title : {"Take", "Take (1)", "Musik [1]"}) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            c->setTitle(title);
            // ClipCount() grows with each pass, so the clips start at 0, 1000 and 2000.
            ASSERT_EQ(arr->Track(0)->_addClip(c, 1000 * arr->Track(0)->ClipCount()), 0);
        }
        ref_ptr<ClipDoc> take(new ClipDoc);
        take->setTitle("Aufnahme");
        take->setIsTake(true);
        ref_ptr<ClipDoc> pooled(new ClipDoc);
        pooled->setTitle("Jingle");
        ASSERT_EQ(mt->Doc()->ClipBoard()->insertClip(0, take), 0);
        ASSERT_EQ(mt->Doc()->ClipBoard()->insertClip(1, pooled), 0);
    }
};

TEST_F(ClipTitles, ATitleIsUsedWhereItIsLookedFor)
{
    struct Case {
        bool global;
        const char *title;
        bool inArrangement, inPool, used;
    };
    // Without the global setting a title counts just where the flags look: "Jingle" is used in the
    // pool but not in the arrangement. With it, "Take" is found even with both flags off. The take
    // "Aufnahme" never makes its title used.
    const Case cases[] = {
        {false, "Take", true, false, true},     {false, "Take", false, true, false},
        {false, "Jingle", false, true, true},   {false, "Jingle", true, false, false},
        {false, "Aufnahme", true, true, false}, {true, "Jingle", true, false, true},
        {true, "Take", false, false, true},     {true, "Aufnahme", true, true, false},
        {true, "Neu", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.global ? " global" : ""));
        // The setting differs between the cases, so each gets a controller of its own, and it is
        // released at the end of the pass.
        titles(c.global);
        EXPECT_EQ(mt->clipTitleUsed(c.title, c.inArrangement, c.inPool), c.used);
        mt.reset();
    }
}

TEST_F(ClipTitles, AUsedTitleGetsTheFirstFreeCounter)
{
    titles(false);
    struct Case {
        const char *title;
        bool round;
        const char *unique;
    };
    // "Take" and "Take (1)" are taken, so "Take" becomes "Take (2)". With square brackets "Take
    // [1]" is still free. "Musik [1]" loses its counter because "Musik" is free, while a title
    // that is not used, such as "Take (3)", stays as it is.
    const Case cases[] = {
        {"Take (3)", true, "Take (3)"}, {"Take", true, "Take (2)"},     {"Take", false, "Take [1]"},
        {"Musik [1]", true, "Musik"},   {"Aufnahme", true, "Aufnahme"}, {"Take (1)", true, "Take (2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mt->uniqueName(c.title, c.round, true, false), c.unique) << c.title;
    // Stripped to a free title first: "Take (3)" becomes "Take" once that is free
    const auto used = [](const QStringList &titles) {
        // The list is copied into the returned function, because the argument is a temporary that
        // is gone by the time the titles are looked up.
        return [titles](const QString &t) { return titles.contains(t); };
    };
    EXPECT_EQ(uniqueTitle("Take (3)", true, used({"Take (3)"})), "Take");
    EXPECT_EQ(uniqueTitle("Take (3)", true, used({"Take (3)", "Take"})), "Take (1)");
    // The round counter is removed even though square brackets are wanted, so the result is "Take
    // [1]" and not "Take (3) [1]".
    EXPECT_EQ(uniqueTitle("Take (3)", false, used({"Take (3)", "Take"})), "Take [1]");
}

} // namespace
