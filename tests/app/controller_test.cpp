// The main controller: construction and teardown, the start-up choice, attaching and
// detaching, closing, the UI tick and the status bar.

#include "ControllerFixture.h"

#include "app/project/WorkDir.h"
#include "dde/QDDE.h"
#include "support/OwnProcess.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <QLabel>
#include <QStatusBar>

namespace {

using rmtest::ControllerFixture;

// The tests call make() themselves, so that settings() or a fixture switch can be set before the
// controller is built.
class Controller : public ControllerFixture {};

TEST_F(Controller, ConstructsWithAnEmptyProjectAndWritesItsFilesOnTeardown)
{
    // Given a fresh home, when the controller is made and destroyed
    make();
    EXPECT_TRUE(mt->Doc()->ProjectDir().isEmpty());
    EXPECT_FALSE(mt->Doc()->isModified());
    EXPECT_FALSE(mt->Doc()->isLogging());
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 4);
    EXPECT_EQ(mt->sampleRateLabel()->text(), " 48 kHz ");
    EXPECT_EQ(mt->modifiedLabel()->text(), QString::fromUtf8(" unverändert "));
    // Without a directory the label tells the space where the project would be saved.
    EXPECT_TRUE(mt->diskSpaceLabel()->text().endsWith(" frei ")) << mt->diskSpaceLabel()->text().toStdString();
    // The real amount of free space is unknown to the test, so it only demands a figure other than
    // zero.
    EXPECT_NE(mt->diskSpaceLabel()->text(), " 0.00 kB frei ");
    EXPECT_EQ(mt->versionLabel()->text(), " v1.45.2223 (Jul 13 2019) ");
    // The empty project is attached everywhere.
    EXPECT_EQ(box().Doc().get(), mt->Doc()->Arranger().get());
    // Compares pointers: the box and the engine must hold the very objects the controller holds,
    // not equal ones.
    EXPECT_EQ(engine->Document().get(), mt->Doc().get());
    EXPECT_TRUE(QFileInfo::exists(MTSettings::projectSettingsFile()));
    // Removed first, so that the file read after mt.reset() can only have been written by the
    // teardown.
    QFile::remove(settingsFilePath());
    mt.reset();
    // Then the settings file is written again, well formed once wrapped in one root.
    const QByteArray xml = rmtest::readAll(settingsFilePath());
    ASSERT_FALSE(xml.isEmpty());
    // An XML declaration may stand only at the very start of a document, so it is cut off before
    // the root is put around the rest. The 2 is the length of "?>".
    QByteArray body = xml.mid(xml.indexOf("?>") + 2);
    const QString wrapped = home.file("wrapped.xml");
    QFile f(wrapped);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<root>" + body + "</root>");
    f.close();
    if (rmtest::haveTool("xmllint"))
        EXPECT_EQ(rmtest::run("xmllint", {"--noout", wrapped}).exitCode, 0);
}

TEST_F(Controller, AttachAndDetachHandTheProjectOverInOrder)
{
    make();
    // make() has already attached the empty project; its entries would otherwise stand in front of
    // the ones compared here.
    trace.clear();
    mt->detachProject(true);
    // The list fixes the whole order, not just its members. Each rack gives up its command manager
    // before its effect stack, and the engine is released last, after all the views.
    EXPECT_EQ(trace, QStringList({"pool.setDoc none", "poolView.setClipBoard none", "poolView.setArrangement none",
                                  "masterRack.setCmdMgr none", "masterRack.setFXStack none", "cutter1Rack.setCmdMgr none",
                                  "cutter1Rack.setFXStack none", "cutter2Rack.setCmdMgr none",
                                  "cutter2Rack.setFXStack none", "box.setDoc none", "cutter1.setClip none",
                                  "cutter2.setClip none", "engine.setDocument none"}));
    trace.clear();
    mt->attachProject();
    // Attaching is not the detach list reversed. Pool, box and racks get the command manager
    // before their document or stack, the engine follows the racks, and the setups are applied at
    // the end, when every part has its document. The doubled cutter entries are part of the
    // expected sequence.
    EXPECT_EQ(trace, QStringList({"pool.setCmdMgr set", "pool.setDoc set", "box.setCmdMgr set", "box.setDoc set",
                                  "cutter1.setClip none", "cutter2.setClip none", "cutter1.setClip none",
                                  "cutter2.setClip none", "masterRack.setCmdMgr set", "masterRack.setFXStack set",
                                  "cutter1Rack.setCmdMgr set", "cutter1Rack.setFXStack set",
                                  "cutter2Rack.setCmdMgr set", "cutter2Rack.setFXStack set", "engine.setDocument set",
                                  "poolView.setClipBoard set", "poolView.setArrangement set", "cutter1.applySetup set",
                                  "cutter2.applySetup set", "arranger.applySetup set"}));
}

TEST_F(Controller, RacksThatDoNotExistAreSkipped)
{
    // Must be set before make(), which builds the controller's parts.
    withRacks = false;
    make();
    trace.clear();
    mt->detachProject(true);
    mt->attachProject();
    EXPECT_FALSE(trace.join(' ').contains("Rack"));
    // Shows that the calls did not simply stop at the first rack that is missing.
    EXPECT_TRUE(trace.contains("engine.setDocument set"));
}

TEST_F(Controller, AProjectRateUnlikeTheDevicesRestartsTheDeviceBeforeTheViewsAttach)
{
    make();
    // Given a project saved at 44100 Hz while the device runs at 48000
    const QString dir = home.file("Projekt 44") + "/";
    {
        // Lives only in this block, so the project is written and its document gone before the
        // controller loads the same directory.
        MTDoc doc;
        const ProjectConfig config{44100, 2};
        doc.newDocument(&config, true);
        ASSERT_EQ(doc.saveAs(dir), 0);
    }
    trace.clear();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    // indexOf gives -1 when the device was never restarted. The ASSERT_GE below has to catch that,
    // because -1 would pass the order check.
    const int restart = int(trace.indexOf("engine.setDeviceConfig 44100"));
    // The last entry is the one that counts, so an earlier attachment during the load cannot
    // satisfy the check by accident.
    const int views = int(trace.lastIndexOf("pool.setDoc set"));
    ASSERT_GE(restart, 0) << trace.join('\n').toStdString();
    EXPECT_LT(restart, views);
    EXPECT_EQ(mt->sampleRateLabel()->text(), " 44.1 kHz ");
    // The project's rate also goes into the settings, so the stored device configuration agrees
    // with the running device.
    EXPECT_EQ(mt->Settings()->audioDeviceConfig.sampleRate, 44100);
    // The same rate again leaves the device alone.
    const int configs = engine->deviceConfigs;
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    EXPECT_EQ(engine->deviceConfigs, configs);
}

RM_OWN_PROCESS("Controller.CaptionShowsThePathBelowTheWorkingOrDocumentsFolder",
               "the program reads the documents folder once, at its first use: the test's home must be the first");

TEST_F(Controller, CaptionShowsThePathBelowTheWorkingOrDocumentsFolder)
{
    make();
    struct Case {
        QString dir;
        QString caption;
    };
    // The working directory is home + "/Neues Projekt ä/", the documents folder home + "/Documents/".
    const Case cases[] = {
        {workDir, "reelMonarch"},
        {workDir + "Sendung/", "reelMonarch - Sendung"},
        {workDir + "Reihe/Folge 2/", "reelMonarch - Reihe/Folge 2"},
        {home.file("Documents/Beitrag 1") + "/", "reelMonarch - Beitrag 1"},
        // Beside the working directory, not below it: the whole path.
        {home.file("Sendung") + "/", "reelMonarch - " + home.file("Sendung")},
        {"/tmp/rm-caption-elsewhere/x/", "reelMonarch - /tmp/rm-caption-elsewhere/x"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(mt->createNew(c.dir, ProjectConfig{48000, 1}), 0) << c.dir.toStdString();
        // The folder's prefix and the closing slash are dropped: "Reihe/Folge 2/" below the
        // working directory shows as "Reihe/Folge 2". The working directory itself leaves nothing,
        // so no dash follows the program's name.
        EXPECT_EQ(mt->windowTitle().toStdString(), c.caption.toStdString());
    }
    mt->Doc()->discardLogs();
    // This folder lies outside the test's home and has to be removed by hand.
    QDir("/tmp/rm-caption-elsewhere").removeRecursively();
}

// ---- start-up ----

TEST_F(Controller, StartupReplaysTheJournalsOfTheWorkingDirectory)
{
    // Given a working directory left with journals by a run that ended abnormally
    make();
    ASSERT_EQ(mt->doFileNew(true, 2), 0);
    // edit() renames the first track, which is how the text is found again after the restart.
    edit("Nach dem Absturz");
    // The edit is in the journal at once.
    EXPECT_TRUE(rmtest::readAll(workDir + "arranger.xml.log").contains("Nach dem Absturz"));
    // Destroying the controller without closing the window leaves the journals in place, which is
    // the state an abnormal end produces.
    mt.reset();
    ASSERT_TRUE(QFileInfo::exists(workDir + "arranger.xml.log"));
    // When the program starts again
    make();
    EXPECT_EQ(mt->openAtStartup(QString(), 0), 0);
    mt->timer();
    // Then the edit is back and the project counts as changed
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Nach dem Absturz");
    EXPECT_TRUE(mt->Doc()->isModified());
    EXPECT_EQ(mt->modifiedLabel()->text(), QString::fromUtf8(" verändert "));
}

TEST_F(Controller, StartupInAnEmptyWorkingDirectoryMakesAMarkedNewProject)
{
    make();
    // With 2 as the second argument the new project is made without a dialog; the next test passes
    // 1 and gets the dialog.
    EXPECT_EQ(mt->openAtStartup(QString(), 2), 0);
    EXPECT_EQ(mt->Doc()->ProjectDir(), workDir);
    EXPECT_TRUE(isMarkedWorkDir(workDir));
    EXPECT_TRUE(mt->Doc()->isLogging());
    EXPECT_FALSE(mt->Doc()->isModified());
    EXPECT_EQ(dialogs.calls().size(), 0u);
}

TEST_F(Controller, ACancelledNewProjectDialogAtStartupEndsTheProgram)
{
    make();
    dialogs.cancelNewProject();
    // A cancel is reported as this negative code rather than 0, so the caller can tell that no
    // project was opened.
    EXPECT_EQ(mt->openAtStartup(QString(), 1), -938);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].newProject.atStart);
    // The cancel must leave no journal behind, or the next start would find something to replay.
    EXPECT_FALSE(QFileInfo::exists(workDir + "project.xml.log"));
}

TEST_F(Controller, TheNewProjectDialogChoosesDirectoryTracksAndRate)
{
    make();
    const QString dir = home.file("Morgenmagazin ö") + "/";
    // The answer is queued beforehand, because the dialog is answered while doFileNew is still
    // running.
    dialogs.answerNewProject(dir, 6, 44100);
    ASSERT_EQ(mt->doFileNew(false, 1), 0);
    EXPECT_EQ(mt->Doc()->ProjectDir(), dir);
    EXPECT_EQ(mt->Doc()->Arranger()->TrackCount(), 6);
    EXPECT_EQ(mt->Doc()->SampleRate(), 44100);
    // The number of tracks chosen is kept in the settings, besides being used for this project.
    EXPECT_EQ(mt->Settings()->newProjectTracks, 6);
    ASSERT_FALSE(mt->Settings()->recentProjects().isEmpty());
    // The newest project stands at the end of the list, not at its start.
    EXPECT_EQ(mt->Settings()->recentProjects().last(), dir);
}

// ---- closing ----

TEST_F(Controller, ClosingAsksOnlyForAModifiedProjectAndKeepsItOnCancel)
{
    struct Case {
        const char *name;
        bool modify;
        int answer; // -1: no question expected
        bool accepted;
        bool journals;
    };
    // "Nein" closes and drops the journals; a cancel or Escape keeps the window and the journals,
    // so the edit is still recoverable. The save that fails after "Ja" has its own test below.
    const Case cases[] = {
        {"unmodified", false, -1, true, false},
        {"Nein", true, 1, true, false},
        {"Abbruch", true, 2, false, true},
        {"Escape", true, -2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make();
        ASSERT_EQ(mt->createNew(home.file("Schluss") + "/", ProjectConfig{48000, 2}), 0);
        if (c.modify)
            edit();
        // Forgets calls made so far, so that only the questions from closing are counted.
        dialogs.clear();
        // Both -1 and -2 queue no answer. In the Escape case the question does appear, and leaving
        // it without an answer must count as a cancel.
        if (c.answer >= 0)
            dialogs.answerButton(c.answer);
        QCloseEvent event;
        // sendEvent returns only after the window has handled the event, so its accepted flag can
        // be read straight away.
        QCoreApplication::sendEvent(mt.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.accepted);
        EXPECT_EQ(dialogs.calls().size(), c.modify ? 1u : 0u);
        if (c.modify) {
            EXPECT_EQ(dialogs.calls()[0].message.title, "Programm beenden");
            EXPECT_EQ(dialogs.calls()[0].message.buttons, QStringList({"&Ja", "&Nein", "&Abbruch"}));
        }
        EXPECT_EQ(QFileInfo::exists(home.file("Schluss/arranger.xml.log")), c.journals);
        EXPECT_EQ(mt->Doc()->isLogging(), c.journals);
        // Journals, controller and folder all go before the next case, which creates its project
        // in the same directory and must not find leftovers there.
        mt->Doc()->discardLogs();
        mt.reset();
        QDir(home.file("Schluss")).removeRecursively();
    }
}

TEST_F(Controller, ClosingWithAFailingSaveKeepsTheWindow)
{
    make();
    // The project in the working directory saves through Save As; a cancelled save dialog
    // is a failed save here.
    ASSERT_EQ(mt->doFileNew(true, 2), 0);
    edit();
    // Button 0 is "&Ja", and the empty file name stands for a cancelled save dialog.
    dialogs.answerButton(0).answerSave(QString());
    QCloseEvent event;
    QCoreApplication::sendEvent(mt.get(), &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_TRUE(mt->Doc()->isLogging());
    EXPECT_TRUE(QFileInfo::exists(workDir + "arranger.xml.log"));
}

// ---- the UI tick ----

TEST_F(Controller, UpkeepRunsEveryFiveSecondsOfTicksAndWaitsWhilePlaying)
{
    // Two tick lengths show that the interval is measured in time and not in ticks: 5000 / 40 is
    // 125 ticks, 5000 / 200 is 25.
    for (const int msec : {40, 200}) {
        SCOPED_TRACE(msec);
        settings([msec](MTSettings &s) { s.timermsec = msec; });
        make();
        ASSERT_EQ(mt->createNew(home.file("Takt") + "/", ProjectConfig{48000, 2}), 0);
        const QString copy = home.file("Takt/project.xml.log");
        const int period = 5000 / msec;
        // Run to just before the next due tick, then change the view.
        while ((mt->tickCount() + 1) % period != 0)
            mt->timer();
        // Moving the view gives the upkeep something new to write. The copy is then removed, so
        // that its return proves a fresh write.
        box().arrangerHolder().view.viewStart += 4800;
        QFile::remove(copy);
        // Makes the box report that it is playing. The next tick is the one that is due, so this
        // is where the write has to be held back.
        box().state = 1;
        mt->timer();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "written while playing";
        mt->timer();
        EXPECT_FALSE(QFileInfo::exists(copy));
        // The tick after this one is two past the due one. The postponed write must happen there
        // and not wait for the next period.
        box().state = 0;
        mt->timer();
        EXPECT_TRUE(QFileInfo::exists(copy)) << "not written on the first idle tick";
        EXPECT_TRUE(QFileInfo::exists(home.file("Takt/settings.xml.log")));
        // Then nothing more until the next period.
        QFile::remove(copy);
        box().arrangerHolder().view.viewStart += 4800;
        // Three ticks have passed since the count stood one short of a multiple of the period.
        // Another period - 3 bring it to the same place again: at 40 ms, 3 + 122 = 125. None of
        // them is due, so no file may appear.
        for (int i = 0; i < period - 3; ++i)
            mt->timer();
        EXPECT_FALSE(QFileInfo::exists(copy));
        // Makes sure that the next tick is the due one, whatever the count is here.
        while (mt->tickCount() % period != period - 1)
            mt->timer();
        mt->timer();
        EXPECT_TRUE(QFileInfo::exists(copy));
        mt->Doc()->discardLogs();
        mt.reset();
        QDir(home.file("Takt")).removeRecursively();
    }
}

TEST_F(Controller, TheTickChecksMemoryEveryTwoSeconds)
{
    for (const int msec : {40, 200}) {
        SCOPED_TRACE(msec);
        settings([msec](MTSettings &s) { s.timermsec = msec; });
        make();
        std::vector<qint64> checkedAt;
        // The callback holds references to the controller and to a vector local to this pass, so
        // it is taken out again before either of them goes.
        fab.setMemoryLoadSource([&] {
            checkedAt.push_back(mt->tickCount());
            return AudioFactory::MemoryLoad{};
        });
        const qint64 first = mt->tickCount();
        const int period = 2000 / msec;
        // Three full periods contain exactly three multiples of the period, wherever the count
        // starts: 150 ticks at 40 ms, 30 ticks at 200 ms.
        for (int i = 0; i < 3 * period; ++i)
            mt->timer();
        ASSERT_EQ(checkedAt.size(), 3u);
        for (qint64 tick : checkedAt) {
            EXPECT_EQ(tick % period, 0);
            // The count is raised before the check runs, so even the first check sees a later tick
            // than the one noted above.
            EXPECT_GT(tick, first);
        }
        fab.setMemoryLoadSource({});
        mt.reset();
    }
}

TEST_F(Controller, WithoutJournalsTheTickWritesNoJournalCopy)
{
    make();
    ASSERT_EQ(mt->createNew(home.file("Still") + "/", ProjectConfig{48000, 2}), 0);
    mt->Doc()->discardLogs();
    box().arrangerHolder().view.viewStart += 100;
    // 300 ticks cover a whole five-second period at any tick length from 17 ms up, since 5000 / 17
    // is 294.
    for (int i = 0; i < 300; ++i)
        mt->timer();
    EXPECT_FALSE(QFileInfo::exists(home.file("Still/project.xml.log")));
}

TEST_F(Controller, TheDiskLabelShowsFreeSpaceInItsColour)
{
    struct Case {
        qint64 free;
        const char *text;
        QColor colour; // invalid: the normal palette
    };
    // 600000 / 1024 is 585.94, shown as kB in yellow, while 3 MB is already normal; the limit lies
    // between them. A normal case follows each coloured one, to show that the colour is taken away
    // again.
    const Case cases[] = {
        {600000, " 585.94 kB frei ", Qt::yellow},
        {qint64(2) << 30, " 2.00 GB frei ", QColor()},
        {0, " 0.00 kB frei ", Qt::red},
        {3 << 20, " 3.00 MB frei ", QColor()},
    };
    make();
    for (const Case &c : cases) {
        MT::freeSpaceSource = [&c](const QString &) { return c.free; };
        // Called directly, so the test does not depend on when the tick refreshes the label.
        mt->_updateDiskspaceDisplay();
        EXPECT_EQ(mt->diskSpaceLabel()->text(), c.text);
        if (c.colour.isValid()) {
            EXPECT_TRUE(mt->diskSpaceLabel()->autoFillBackground());
            EXPECT_EQ(mt->diskSpaceLabel()->palette().color(QPalette::Window), c.colour);
        } else {
            EXPECT_FALSE(mt->diskSpaceLabel()->autoFillBackground()) << c.text;
        }
    }
}

TEST_F(Controller, AutomaticSnapshotsSurviveAnyStoredPeriod)
{
    // "autoSaveMinutes" far past a day and a tick of 5 ms, corrected at start.
    settings([](MTSettings &s) {
        s.autoSaveMinutes = 134217728;
        s.timermsec = 5;
    });
    make();
    // 1440 minutes are one day, the longest period accepted, and the tick is raised from 5 to 10
    // ms, the value used in the sums below.
    EXPECT_EQ(mt->Settings()->autoSaveMinutes, 1440);
    EXPECT_EQ(mt->Settings()->timermsec, 10);
    // Even a period that does not fit 32 bits gives a divisor of at least one tick.
    mt->Settings()->autoSaveMinutes = 134217728;
    for (int i = 0; i < 10; ++i)
        mt->timer();
    // A period of 0 ms counts as one tick, so every tick is due and there is no division by zero.
    EXPECT_TRUE(mt->tickDue(0));
    // At 10 ms a minute has 6000 ticks, so the divisor is 134217728 * 6000 = 805306368000. That is
    // past 32 bits, hence the casts before the multiplication.
    EXPECT_TRUE(mt->tickDue(qint64(134217728) * 60000) == (mt->tickCount() % (qint64(134217728) * 6000) == 0));
}

TEST_F(Controller, SoundTroubleColoursTheRateLabel)
{
    make();
    // Setting the status changes nothing by itself; the controller reads it at the next tick. Any
    // colouring must go again once the status is back to 0.
    engine->status = 0x100;
    mt->timer();
    EXPECT_EQ(mt->sampleRateLabel()->palette().color(QPalette::Window), QColor(Qt::red));
    engine->status = 0;
    mt->timer();
    EXPECT_FALSE(mt->sampleRateLabel()->autoFillBackground());
}

} // namespace

namespace {

using rmtest::ControllerFixture;

// ---- progress and the merge answers ----

class Progress : public ControllerFixture {};

TEST_F(Progress, OneWindowAtATimeAndCancelIsLearntFromTheNextReport)
{
    make();
    mt->stopProgress(); // without a window: nothing happens
    ASSERT_TRUE(mt->startProgress("Take 1", "Mixdown"));
    ASSERT_NE(mt->progressWindow(), nullptr);
    EXPECT_EQ(mt->progressWindow()->windowTitle(), "Mixdown");
    // A second start is refused while a window is open, and the first job keeps running, as the
    // next report shows.
    EXPECT_FALSE(mt->startProgress("Take 2", QString()));
    EXPECT_TRUE(mt->setProgress(10));
    QPushButton *cancel = mt->progressWindow()->findChild<QPushButton *>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    // The click only records the wish. The running job learns of it when setProgress returns
    // false, and the window stays until that job calls stopProgress.
    cancel->click();
    EXPECT_FALSE(mt->setProgress(11));
    EXPECT_TRUE(mt->progressWindow()->isVisible());
    mt->stopProgress();
    EXPECT_EQ(mt->progressWindow(), nullptr);
    EXPECT_FALSE(mt->setProgress(12)) << "the cancel stays until the next start";
    // A new start clears the earlier cancel, so reports are answered with true again.
    ASSERT_TRUE(mt->startProgress("Take 3", QString()));
    EXPECT_TRUE(mt->setProgress(1));
    mt->stopProgress();
}

TEST_F(Progress, ExportAnswersWithoutADatabase)
{
    // A stored export rate of 0 names no rate: the format then carries 48000, while a stored 44100
    // is passed on as it is.
    settings([this](MTSettings &s) {
        s.ExportDir = home.file("Export");
        s.digasExportAudioFormatChannels = 2;
        s.digasExportAudioFormatSampleRate = 0;
    });
    make();
    // The DIGAS link exists, but no database program answers it: the hand-over fails
    // instead of reporting a file delivered that nobody took, and the export folder is the
    // program's own.
    EXPECT_EQ(mt->registerFile2DB(home.file("x.wav"), "Titel"), -934);
    // The folder is returned with a closing slash, although it is stored without one.
    EXPECT_EQ(mt->dbExportTarget(), home.file("Export") + "/");
    AudioFormat *first = mt->dbExportFormat();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "Linear Wave");
    EXPECT_EQ(first->channels, 2);
    EXPECT_EQ(first->sampleRate, 48000);
    mt->Settings()->digasExportAudioFormatSampleRate = 44100;
    EXPECT_EQ(mt->dbExportFormat()->sampleRate, 44100);
    mt->Settings()->digasExportAudioFormat = "PCM 16-bit";
    AudioFormat *second = mt->dbExportFormat();
    EXPECT_STREQ(second->name, "PCM 16-bit");
    EXPECT_EQ(mt->sampleFormat(), 1);
}

TEST_F(Progress, ExportAsksForTheDigasTable)
{
    // A database manager of its own, in a socket folder of this test.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = home.file("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    // A runtime directory must be accessible to its owner only.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString log = home.file("peer.log");
    QProcess peer;
    // The child inherits the environment as it is now, so XDG_RUNTIME_DIR had to be set first for
    // both sides to meet in the same folder. The tables come as pairs of name and path. The actual
    // path is deliberately not that of the table chosen below, so the result shows whose answer is
    // used.
    peer.start(rmtest::binDir() + "/rmpeer-digas",
               {"--service", "TestDBM", "--log", log, "--tables", "Nachrichten|/db/n|Musik|/db/m|Werbung|/db/w",
                "--actual-path", "x|/db/m", "--seconds", "60"});
    // Waits until the service reports itself ready, so the controller made below finds it.
    ASSERT_TRUE(peer.waitForReadyRead(10000) && peer.readLine().startsWith("ready"));
    settings([this](MTSettings &s) {
        s.ExportDir = home.file("Export");
        s.DatabaseDDEName = QStringLiteral("TestDBM");
        s.digasExportAskTable = true;
    });
    make();

    // The table dialog offers the tables with the one used last; its choice goes to the
    // database, and the folder the database names is the export's. A cancel sets nothing.
    QStringList offered;
    int preselected = -1;
    dialogs.answerDialog([&](QDialog &d) {
        auto *combo = d.findChild<QComboBox *>("DigasTablesListBox");
        for (int i = 0; combo && i < combo->count(); ++i)
            offered << combo->itemText(i);
        // -2 marks a dialog without the combo box, apart from the -1 of a box with nothing
        // selected.
        preselected = combo ? combo->currentIndex() : -2;
        if (combo)
            combo->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    // The second dialog is only looked at and then cancelled. Finding entry 2 selected shows that
    // the first choice was remembered.
    dialogs.answerDialog([&](QDialog &d) {
        preselected = d.findChild<QComboBox *>("DigasTablesListBox")->currentIndex();
        return int(QDialog::Rejected);
    });
    // Entry 2 is "Werbung" with /db/w, but the database names /db/m as its actual path, and that
    // is the folder returned.
    EXPECT_EQ(mt->dbExportTarget(), "/db/m");
    EXPECT_EQ(offered, (QStringList{"Nachrichten", "Musik", "Werbung"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(mt->dbExportTarget(), QString());
    EXPECT_EQ(preselected, 2);
    const auto calls = dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dialogName, "SaveDigasDialog");
    EXPECT_EQ(calls[0].caption, "DBM Tabelle auswählen");

    // The controller goes while its peer is still running, and the log is read only after the peer
    // has ended.
    mt.reset();
    peer.kill();
    peer.waitForFinished(5000);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    const QStringList lines = QString::fromLatin1(rmtest::readAll(log)).split('\n', Qt::SkipEmptyParts);
    // The first export asks for the tables, sets number 2 and asks for the path. The cancelled one
    // adds only the question for the tables, so nothing was set.
    EXPECT_EQ(lines, (QStringList{"request\tDatabase\tName&Path", "poke\tDatabase\tSet\t2",
                                  "request\tDatabase\tActual&Path", "request\tDatabase\tName&Path"}));
}

TEST_F(Progress, SpooldbCloseAsksBeforeAChangedProjectGoes)
{
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = home.file("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    settings([](MTSettings &s) { s.useSPOOLdb = true; });
    make();
    ASSERT_NE(mt->spooldbServer(), nullptr);
    // An unchanged project would close without a question, so there has to be an edit first.
    edit();
    ASSERT_TRUE(mt->Doc()->isModified());

    // SPOOLdb's close is the user's exit: the save question comes, and its cancel keeps
    // the project open and changed. Nothing happens before the timer's tick.
    dialogs.answerButton(2);
    // The poke is accepted at once but only noted. The check after it shows that no question has
    // been asked until the tick runs.
    EXPECT_TRUE(ddePoke(QStringLiteral("SE"), QStringLiteral("mixer"), QStringLiteral("close"), QString()));
    EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).empty());
    mt->timer();
    const auto asked = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.title, "Programm beenden");
    EXPECT_TRUE(mt->Doc()->isModified());
    EXPECT_NE(mt->Doc()->Arranger(), nullptr);

    mt.reset();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// ---- a crash after an edit ----

class Crash : public ControllerFixture {};

// The test runs in two roles. The parent starts its own program again, limited to this test, and
// the variable read below tells the second process that it is the child. A renamed test needs its
// new name in the filter as well.
TEST_F(Crash, AnEditSurvivesAKilledProgram)
{
    const QByteArray childHome = qgetenv("RM_CONTROLLER_CHILD_HOME");
    if (!childHome.isEmpty()) {
        // The child: make the project in the working directory, edit, and wait to be killed.
        make();
        ASSERT_EQ(mt->doFileNew(false, 2), 0);
        edit("Vor dem Absturz");
        std::printf("ready\n");
        // Output to a pipe is buffered, and the loop below never ends, so without the flush the
        // parent would wait in vain.
        std::fflush(stdout);
        for (;;)
            QThread::msleep(100);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the child the parent's home directory, so that the journals it leaves are the ones the
    // parent opens afterwards.
    env.insert("RM_CONTROLLER_CHILD_HOME", home.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Crash.AnEditSurvivesAKilledProgram"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    // The test framework prints lines of its own and the output may arrive in pieces, so it is
    // collected until the word appears. A timeout or an early end of the child leaves the loop
    // too, and the ASSERT below reports it.
    while (!out.contains("ready") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << out.constData();
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL cannot be caught, so no teardown runs in the child. The parent waits until the
    // process is gone before it opens the same files.
    child.waitForFinished(10000);
    // The restart finds the journals and shows the edit as unsaved.
    make();
    ASSERT_EQ(mt->openAtStartup(QString(), 2), 0);
    mt->timer();
    EXPECT_EQ(mt->Doc()->Arranger()->Track(0)->Name(), "Vor dem Absturz");
    EXPECT_EQ(mt->modifiedLabel()->text(), QString::fromUtf8(" verändert "));
}

} // namespace
