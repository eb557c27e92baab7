// The project flows of the main controller: new, open, load, save, save as, snapshots,
// recent projects, and the faults they must not have.

#include "ControllerFixture.h"

#include "app/project/WorkDir.h"
#include "basic/singlefile.h"
#include "doc/clip/ClipDoc.h"
#include "file/AudioFactory.h"

#include <QMenu>
#include <QTextEdit>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

using rmtest::ControllerFixture;

class ProjectFlows : public ControllerFixture {
protected:
    // A saved project directory with one edit in it.
    QString savedProject(const QString &name, const QString &trackName = QStringLiteral("Gespeichert"))
    {
        const QString dir = home.file(name) + "/";
        MTDoc doc;
        const ProjectConfig config{48000, 3};
        doc.newDocument(&config, true);
        doc.Arranger()->Track(0)->setName(trackName);
        EXPECT_EQ(doc.saveAs(dir), 0);
        return dir;
    }
    void writeFile(const QString &path, const QByteArray &content = "Notiz")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

// ---- the working directory keeps what is not the project's ----

TEST_F(ProjectFlows, ANewProjectInAForeignWorkingDirectoryKeepsTheUsersFiles)
{
    // Given a working directory that already holds a file of the user's
    writeFile(workDir + "notiz.txt");
    writeFile(workDir + "arranger-2020-01-01T10_00_00.xml", "<alt/>");
    make();
    // When a new project is made there
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    // Then the user's file survives and the directory stays unmarked
    EXPECT_TRUE(QFileInfo::exists(workDir + "notiz.txt"));
    EXPECT_FALSE(isMarkedWorkDir(workDir));
    EXPECT_FALSE(QFileInfo::exists(workDir + "project.xml"));
    EXPECT_FALSE(QFileInfo::exists(workDir + "arranger-2020-01-01T10_00_00.xml"));
    EXPECT_TRUE(mt->Doc()->isLogging());
}

TEST_F(ProjectFlows, AMarkedWorkingDirectoryIsClearedCompletely)
{
    ASSERT_TRUE(claimWorkDir(workDir));
    writeFile(workDir + "Aufnahme 1.wav", "RIFF");
    make();
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    EXPECT_EQ(filesIn(workDir),
              QStringList({".reelmonarch-workdir", "arranger.xml.log", "clipboard.xml.log", "project.xml.log"}));
}

TEST_F(ProjectFlows, ANewProjectInTheWorkingDirectoryHasItsProjectCopyAtOnce)
{
    // Given a working directory where the pool's journal cannot be opened (a folder in its
    // place), so that only the arrangement's journal runs
    ASSERT_TRUE(QDir().mkpath(workDir + "clipboard.xml.log/belegt"));
    make();
    dialogs.answerButton(0);
    // When a new project is made there
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    edit("Erster Schritt");
    // Then the project's copy is there at once, beside the journal that runs: a crash now
    // restores the project with its rate and its step
    ASSERT_TRUE(mt->Doc()->isLogging());
    EXPECT_TRUE(QFileInfo::exists(workDir + "project.xml.log"));
    mt.reset();
    MTDoc restored;
    const ProjectConfig other{44100, 5};
    restored.load(workDir, QString(), &other);
    ASSERT_TRUE(restored.Arranger());
    EXPECT_EQ(restored.SampleRate(), 48000);
    EXPECT_EQ(restored.Arranger()->Track(0)->Name(), "Erster Schritt");
}

TEST_F(ProjectFlows, AWorkingDirectoryThatCannotBeMadeStillStarts)
{
    // A plain file where the working directory's parent should be: nothing can be made.
    writeFile(home.file("Datei"));
    workDir = home.file("Datei/Arbeit") + "/";
    settings([this](MTSettings &s) { s.newProjectDir = workDir; });
    make();
    // The failure is shown, then the new-project dialog offers another place.
    const QString elsewhere = home.file("Anderswo") + "/";
    dialogs.answerButton(0).answerNewProject(elsewhere, 4, 48000);
    EXPECT_EQ(mt->openAtStartup(QString(), 2), 0);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Neues Projekt erstellen");
    EXPECT_EQ(mt->Doc()->ProjectDir(), elsewhere);
    EXPECT_EQ(rmtest::readAll(home.file("Datei")), "Notiz");
    EXPECT_EQ(box().Doc().get(), mt->Doc()->Arranger().get());
}

// ---- a failed load never becomes the project ----

TEST_F(ProjectFlows, AFolderThatIsNoProjectIsNotTakenOver)
{
    // Given an open saved project and a folder with one foreign file
    const QString saved = savedProject("Sendung A");
    const QString foreign = home.file("Fremd") + "/";
    writeFile(foreign + "notiz.txt");
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    // When the user opens the foreign folder
    dialogs.answerPath(foreign).answerButton(0);
    EXPECT_NE(mt->fileOpen(), 0);
    // Then the failure is reported, the folder keeps only its file, and the previous
    // project is open again
    ASSERT_GE(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].message.text, QString("Das Projekt \"%1\" konnte nicht geladen werden.").arg(foreign));
    EXPECT_EQ(filesIn(foreign), QStringList({"notiz.txt"}));
    EXPECT_EQ(mt->Doc()->ProjectDir(), saved);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Gespeichert");
    EXPECT_TRUE(mt->Doc()->isLogging());
}

TEST_F(ProjectFlows, AudioThatCannotBeOpenedIsNamedAsMutedAfterTheLoad)
{
    // Given a saved project with a clip of a file in its folder
    ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
    const QString dir = home.file("Sendung ohne Ton") + "/";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString wav = dir + QString::fromUtf8("Beitrag ö.wav");
    {
        AudioFormat format = *fab.formatByName("Linear Wave");
        format.channels = 1;
        format.sampleRate = 48000;
        AudioFileHandle out(fab.create(wav, format), false, &fab);
        ASSERT_TRUE(out);
        std::vector<float> ramp(4800);
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = float(i % 100) / 200.0f;
        float *channels[] = {ramp.data()};
        ASSERT_EQ(out->write(0, int32_t(ramp.size()), channels, 0), int(ramp.size()));
    }
    {
        MTDoc doc;
        const ProjectConfig config{48000, 2};
        doc.newDocument(&config, true);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, wav, 0, 4800), 0);
        ASSERT_EQ(doc.Arranger()->Track(0)->_addClip(clip, 0), 0);
        ASSERT_EQ(doc.saveAs(dir), 0);
    }
    const QString title = QString::fromUtf8("Es sind Fehler beim Laden aufgetreten:");
    auto shownProblems = [&] {
        QString shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) {
                if (auto *edit = w->findChild<QTextEdit *>())
                    shown = edit->toPlainText();
                w->close();
            }
        return shown;
    };
    make();
    // With the file there, the load has nothing to report
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    EXPECT_EQ(shownProblems(), QString());
    // When the file went missing and the project is opened again
    ASSERT_TRUE(QFile::remove(wav));
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    // Then the load problems name the file, which plays as silence, and why
    EXPECT_EQ(shownProblems(), QString::fromUtf8("Es konnten nicht alle Audiodateien des Projektes \"%1\"\ngeladen "
                                                 "werden. Folgende Dateien wurden stummgeschaltet:\n%2 (die Datei "
                                                 "fehlt)\n")
                                   .arg(dir, wav));
    EXPECT_EQ(mt->Doc()->ProjectDir(), dir);
}

TEST_F(ProjectFlows, AnArrangementThatCouldNotBeReadIsNeitherJournalledNorSavedOverItsFile)
{
    // Given a saved project of three named tracks whose arrangement is a link in a circle
    const QString dir = savedProject("Sendung am Abend", "Nachrichten");
    const QString file = dir + "arranger.xml";
    const QString aside = home.file("arranger.xml");
    ASSERT_TRUE(QFile::rename(file, aside));
    ASSERT_TRUE(QFile::link("arranger.xml", file));
    const QString title = QString::fromUtf8("Es sind Fehler beim Laden aufgetreten:");
    auto shownProblems = [&] {
        QString shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) {
                if (auto *edit = w->findChild<QTextEdit *>())
                    shown = edit->toPlainText();
                w->close();
            }
        return shown;
    };
    auto restore = [&] {
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(aside, file));
    };
    make();

    // When it is opened, the empty stand-in saved untouched, and the file reads again
    dialogs.answerButton(0);
    EXPECT_EQ(mt->load(dir, QString(), true), -936);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].message.text.contains("nur teilweise")) << dialogs.calls()[0].message.text.toStdString();
    // Then the problems say which file and why
    const QString shown = shownProblems();
    EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(mt->Doc()->unreadFile(MTDoc::ArrangementPart).reason)) << shown.toStdString();
    EXPECT_TRUE(mt->Doc()->isLogging());
    dialogs.clear();
    EXPECT_EQ(mt->fileSave(), 0);
    EXPECT_TRUE(dialogs.calls().empty()) << "a stand-in nobody changed replaces nothing, unasked";
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    restore();
    EXPECT_EQ(mt->load(dir, QString(), true), 0);
    EXPECT_EQ(shownProblems(), QString());
    // Then the arrangement is the file's
    ASSERT_EQ(mt->Doc()->Arranger()->TrackCount(), 3);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Nachrichten");
    EXPECT_EQ(mt->fileSave(), 0);
    {
        MTDoc saved;
        ASSERT_EQ(saved.load(dir), 0);
        EXPECT_EQ(saved.Arranger()->Track(0)->Name(), "Nachrichten");
    }

    // When the project was closed (its journals end), the file cannot be read at the next
    // opening, and the stand-in is changed and saved
    mt->Doc()->discardLogs();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link("arranger.xml", file));
    dialogs.answerButton(0);
    EXPECT_EQ(mt->load(dir, QString(), true), -936);
    shownProblems();
    edit("Auf dem Ersatz");
    dialogs.clear();
    // Then the save asks first; kept, the file stays and the work stays in the journal
    dialogs.answerButton(0);
    EXPECT_EQ(mt->fileSave(), 0);
    ASSERT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    const auto asked = dialogs.calls()[0].message;
    EXPECT_EQ(asked.title, "Projekt speichern");
    EXPECT_TRUE(asked.text.contains(file)) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, (QStringList{"Datei behalten", "Datei ersetzen", "Abbruch"}));
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(file + ".log"));
    // Cancelled, nothing is saved; chosen to replace, the stand-in becomes the file
    dialogs.clear();
    dialogs.answerButton(2);
    EXPECT_EQ(mt->fileSave(), -938);
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    dialogs.clear();
    dialogs.answerButton(1);
    EXPECT_EQ(mt->fileSave(), 0);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    MTDoc replaced;
    ASSERT_EQ(replaced.load(dir), 0);
    EXPECT_EQ(replaced.Arranger()->Track(0)->Name(), "Auf dem Ersatz");
}

TEST_F(ProjectFlows, ACorruptWorkingDirectoryIsLeftAloneAtStartup)
{
    writeFile(workDir + "project.xml", "<multitrack><kaputt");
    writeFile(workDir + "arranger.xml", "<nicht xml");
    const QStringList before = filesIn(workDir);
    make();
    dialogs.answerButton(0).answerButton(0);
    mt->openAtStartup(QString(), 2);
    EXPECT_EQ(filesIn(workDir), before);
    EXPECT_TRUE(mt->Doc()->ProjectDir().isEmpty());
    EXPECT_FALSE(mt->Doc()->isLogging());
    EXPECT_EQ(box().Doc().get(), mt->Doc()->Arranger().get());
}

// A project the database hands over is unpacked into the working directory. A kill at any
// step of that leaves the next start the whole project or a new one, never one that misses
// its documents nor a half recording taken for the project's own.
TEST_F(ProjectFlows, ADatabaseProjectKilledWhileUnpackingStartsWholeOrNotAtAll)
{
    // Given a packed project whose first track has a name, with a recording beside it
    setEmptyWaveWriter([](const QString &path) {
        return rmtest::writeAll(path, QByteArray("RIFF") + QByteArray(40, '\0')) ? 0 : -984;
    });
    const QString dir = savedProject("Aus der Datenbank", "Beitrag");
    const QByteArray recording(300000, 'r');
    writeFile(dir + "Beitrag.wav", recording);
    const QString packed = home.file("Project.wav");
    ASSERT_EQ(StoreAllFilesToSingleFile(dir, packed, QString(), QString()), 0);
    setEmptyWaveWriter({});
    make();
    ASSERT_EQ(mt->openAtStartup(QString(), 2), 0);

    // When the database hands it over, the working directory copied at every step of the
    // unpack as a kill would leave it
    QStringList steps;
    setUnpackStepHook([&] {
        steps << home.file(QStringLiteral("Schritt %1").arg(steps.size()));
        rmtest::copyTree(workDir, steps.last());
    });
    ASSERT_EQ(mt->loadProjectFromFile(packed), 0);
    setUnpackStepHook({});
    ASSERT_GE(steps.size(), 5);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Beitrag");
    // The working directory stays the program's: the next hand-over is unpacked there too.
    EXPECT_TRUE(isMarkedWorkDir(workDir));
    EXPECT_EQ(mt->loadProjectFromFile(packed), 0);
    mt.reset();
    // each file written, the unpack made whole, each file moved
    ASSERT_EQ(steps.size() % 2, 1);
    const int files = int(steps.size()) / 2;

    // Then each next start opens the whole project, or a new one without the recording:
    // tried on the first and the last file written, the unpack made whole, the first and the
    // last file moved
    int whole = 0, fresh = 0;
    for (const int at : {0, files - 1, files, files + 1, 2 * files}) {
        const QString &step = steps.at(at);
        SCOPED_TRACE(step.toStdString());
        ASSERT_TRUE(QDir(workDir).removeRecursively());
        rmtest::copyTree(step, workDir);
        make();
        ASSERT_EQ(mt->openAtStartup(QString(), 2), 0);
        if (mt->Doc()->Arranger()->Track(0)->Name() == "Beitrag") {
            ++whole;
            EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 3);
            EXPECT_TRUE(rmtest::readAll(workDir + "Beitrag.wav") == recording);
        } else {
            ++fresh;
            EXPECT_FALSE(QFileInfo::exists(workDir + "Beitrag.wav"));
        }
        mt.reset();
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(fresh, 0);
}

TEST_F(ProjectFlows, OpeningAnEmptyFolderMakesAProjectAndCancelReopensThePrevious)
{
    const QString saved = savedProject("Sendung B");
    const QString empty = home.file("Leer ü") + "/";
    QDir().mkpath(empty);
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    dialogs.answerPath(empty);
    ASSERT_EQ(mt->fileOpen(), 0);
    EXPECT_EQ(mt->Doc()->ProjectDir(), empty);
    EXPECT_TRUE(QFileInfo::exists(empty + "project.xml"));
    // Cancel reopens the project that was open.
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    dialogs.answerPath(QString());
    ASSERT_EQ(mt->fileOpen(), 0);
    EXPECT_EQ(mt->Doc()->ProjectDir(), saved);
}

// ---- save and save as ----

TEST_F(ProjectFlows, SaveInTheWorkingDirectoryRenamesItIntoTheChosenPlace)
{
    make();
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    edit("Umgezogen");
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(workDir).constData(), &before), 0);
    const QString target = home.file("Fertige Sendung");
    dialogs.answerSave(target);
    ASSERT_EQ(mt->fileSave(), 0);
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(QFileInfo::exists(target + "/project.xml"));
    EXPECT_FALSE(QFileInfo::exists(target + "/.reelmonarch-workdir"));
    EXPECT_EQ(mt->Doc()->ProjectDir(), target + "/");
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Umgezogen");
    // Neither below the working folder nor in the documents folder: the whole path.
    EXPECT_EQ(mt->windowTitle(), "reelMonarch - " + target);
    EXPECT_TRUE(mt->Doc()->isLogging());
}

TEST_F(ProjectFlows, SaveAsRefusesAnExistingPathAndAsksBelowAProject)
{
    const QString saved = savedProject("Sendung C");
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    dialogs.answerSave(home.file("Sendung C")).answerButton(0);
    EXPECT_EQ(mt->fileSaveAs(), -984);
    EXPECT_EQ(dialogs.calls().back().message.text,
              "Das Projekt \"Sendung C\" kann nicht in ein vorhandenes Verzeichnis oder eine Datei gespeichert werden.");
    dialogs.clear();
    dialogs.answerSave(saved + "Unterordner").answerButton(1);
    EXPECT_EQ(mt->fileSaveAs(), -938);
    EXPECT_FALSE(QFileInfo::exists(saved + "Unterordner"));
    EXPECT_TRUE(dialogs.calls().back().message.text.startsWith(QString("Das Verzeichnis %1 enthält").arg(home.file("Sendung C"))));
}

TEST_F(ProjectFlows, ASaveFailureNamesProjectAndDirectory)
{
    // Given a saved project whose project file cannot be written (a folder in its place;
    // the tests may run as root, for whom nothing is read-only)
    const QString saved = savedProject("Nur Lesen");
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    edit();
    QFile::remove(saved + "project.xml");
    ASSERT_TRUE(QDir().mkpath(saved + "project.xml"));
    dialogs.answerButton(0).answerButton(0);
    EXPECT_NE(mt->fileSave(), 0);
    ASSERT_GE(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.text,
              QString("Das Projekt \"Nur Lesen\" kann nicht in das Verzeichnis\"%1\" gespeichert werden.").arg(saved));
}

TEST_F(ProjectFlows, AProjectWhoseJournalsCannotRunIsWarnedAboutOnce)
{
    // Folders where the journals belong: they cannot be opened for writing.
    const QString saved = savedProject("Schreibgeschützt");
    ASSERT_TRUE(QDir().mkpath(saved + "arranger.xml.log/x"));
    make();
    dialogs.answerButton(0);
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    mt->load(saved, QString(), true);
    int warnings = 0;
    for (const auto &call : dialogs.calls())
        if (call.message.title == "Projekt")
            ++warnings;
    EXPECT_EQ(warnings, 1);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls()[0].message.text.startsWith(
        QString::fromUtf8("Die Änderungen am Projekt \"Schreibgeschützt\" können nicht protokolliert werden.")));
}

TEST_F(ProjectFlows, SaveAsCopiesWhenTheRenameFailsAndClearsTheOldDirectory)
{
    // The target lies on another file system, so the working directory cannot be renamed.
    struct stat here {}, there {};
    if (stat("/dev/shm", &there) != 0 || stat(QFile::encodeName(home.path()).constData(), &here) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString target = QString("/dev/shm/rm-ziel-%1").arg(QCoreApplication::applicationPid());
    make();
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    edit("Kopiert");
    dialogs.answerSave(target);
    const int rc = mt->fileSaveAs();
    struct Cleanup {
        QString dir;
        ~Cleanup() { QDir(dir).removeRecursively(); }
    } cleanup{target};
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(QFileInfo::exists(target + "/project.xml"));
    EXPECT_FALSE(QFileInfo::exists(target + "/.reelmonarch-workdir"));
    EXPECT_EQ(filesIn(workDir), QStringList({".reelmonarch-workdir"}));
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Kopiert");
}

TEST_F(ProjectFlows, AFailedSaveAsFromTheWorkingDirectoryKeepsItsJournalsRunning)
{
    // Given an edited project in the working directory and a target below a plain file,
    // where neither the rename nor the copy can make the directory
    make();
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    edit("Bleibt");
    writeFile(home.file("Datei"));
    MT::freeSpaceSource = [](const QString &) { return qint64(1) << 40; };
    dialogs.answerSave(home.file("Datei/Ziel")).answerButton(0);
    // When Save As fails
    const int rc = mt->fileSaveAs();
    // Then the message names the target and why, and the project stays where it was,
    // journals running
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, -938);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().message.text,
              QString("Das Projekt \"Neues Projekt ä\" kann nicht in das Verzeichnis\"%1\" gespeichert werden.\n%2")
                  .arg(home.file("Datei/Ziel"), QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    EXPECT_EQ(mt->Doc()->ProjectDir(), workDir);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Bleibt");
    EXPECT_TRUE(mt->Doc()->isLogging());
    EXPECT_TRUE(QFileInfo::exists(workDir + "arranger.xml.log"));
    EXPECT_EQ(rmtest::readAll(home.file("Datei")), "Notiz");
}

TEST_F(ProjectFlows, DiskSpaceEqualToTheNeedAsksNothing)
{
    MT::freeSpaceSource = [](const QString &) { return qint64(5000); };
    EXPECT_FALSE(MT::checkDiskSpace(nullptr, home.path(), 5000));
    EXPECT_TRUE(dialogs.calls().empty());
    dialogs.answerButton(1);
    EXPECT_TRUE(MT::checkDiskSpace(nullptr, home.path(), 5001));
    dialogs.answerButton(0);
    EXPECT_FALSE(MT::checkDiskSpace(nullptr, home.path(), 5001));
    EXPECT_EQ(dialogs.calls()[0].message.buttons, QStringList({"Fortfahren", "Abbrechen"}));
}

// ---- snapshots, recent projects, undo ----

TEST_F(ProjectFlows, SnapshotPostfixAndALoadedSnapshotStaysModified)
{
    EXPECT_EQ(MT::snapshotPostfix(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))), "-2024-03-01T09_05_07");
    const QString saved = savedProject("Versionen");
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    edit("Version 1");
    MT::clock = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)); };
    ASSERT_EQ(mt->saveSnapshot(true), 0);
    ASSERT_TRUE(QFileInfo::exists(saved + "arranger-2024-03-01T09_05_07.xml"));
    dialogs.answerButton(1);
    ASSERT_EQ(mt->loadSnapshot("-2024-03-01T09_05_07"), 0);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Version 1");
    EXPECT_TRUE(mt->Doc()->isModified());
}

TEST_F(ProjectFlows, RecentEntriesOpenTheirOwnDirectory)
{
    const QString a = savedProject("A", "a");
    const QString b = savedProject("B", "b");
    const QString c = savedProject("C", "c");
    make();
    for (const QString &dir : {a, b, c})
        ASSERT_EQ(mt->load(dir, QString(), true), 0);
    QList<QAction *> entries = mt->recentMenu()->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), "&1 " + c);
    EXPECT_EQ(entries[1]->text(), "&2 " + b);
    EXPECT_EQ(entries[2]->text(), "&3 " + a);
    mt.reset();
    // B vanishes between two runs: the corrections at start drop it, and the menu follows.
    QDir(b).removeRecursively();
    make();
    entries = mt->recentMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->text(), "&2 " + a);
    entries[1]->trigger();
    EXPECT_EQ(mt->Doc()->ProjectDir(), a);
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "a");
}

TEST_F(ProjectFlows, UndoWithNothingToUndoSaysSo)
{
    make();
    mt->editUndo();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Undo");
    EXPECT_EQ(dialogs.calls()[0].message.text, "Keine weitere Undo-Information vorhanden.");
    edit("Vorher");
    mt->editUndo();
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_NE(mt->Doc()->Arranger()->Track(0)->Name(), "Vorher");
}

// ---- layout files ----

TEST_F(ProjectFlows, TheLayoutJournalCopyWinsAndTheNextSaveDeletesIt)
{
    const QString saved = savedProject("Layout");
    make();
    ASSERT_EQ(mt->load(saved, QString(), true), 0);
    mt->Settings()->windowWidth = 700;
    mt->Settings()->windowHeight = 500;
    ASSERT_EQ(mt->_storeSettingsToFile(saved + "settings.xml", false), 0);
    mt->resize(701, 501);
    ASSERT_EQ(mt->_storeSettingsToFile(saved + "settings.xml", true), 0);
    ASSERT_TRUE(QFileInfo::exists(saved + "settings.xml.log"));
    mt->Settings()->windowWidth = 100;
    mt->_loadSettingsFromFile(saved + "settings.xml");
    EXPECT_EQ(mt->Settings()->windowWidth, 701);
    edit();
    ASSERT_EQ(mt->fileSave(), 0);
    EXPECT_FALSE(QFileInfo::exists(saved + "settings.xml.log"));
    EXPECT_TRUE(QFileInfo::exists(saved + "settings.xml"));
}

TEST_F(ProjectFlows, AMaximisedWindowKeepsItsNormalGeometry)
{
    make();
    mt->show();
    settle();
    // Above the window's smallest size (the box's two cutters stand side by side).
    const QSize normal = QSize(1040, 720).expandedTo(mt->minimumSizeHint() + QSize(10, 10));
    mt->resize(normal);
    settle();
    mt->showMaximized();
    settle();
    mt->storeWindowLayout();
    EXPECT_EQ(mt->Settings()->windowWidth, normal.width());
    EXPECT_EQ(mt->Settings()->windowHeight, normal.height());
}

} // namespace
