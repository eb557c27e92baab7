// Save As of a project in its own folder under a kill at any moment: one of the two folders
// always restores every step done, and a save that fails after the copy leaves the target
// without the old folder's journals.

#include "ControllerFixture.h"
#include "support/SmallDisk.h"
#include "support/TestWatchdog.h"

#include "doc/clip/ClipDoc.h"
#include "file/AudioFactory.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <map>

namespace {

using rmtest::ControllerFixture;

const ProjectConfig kConfig{48000, 3};

// What a restart of the program sees in a folder: the names of the first two tracks, or
// an empty list when the folder holds no loadable project.
QStringList restoredNames(const QString &dir)
{
    MTDoc doc;
    if (!QFileInfo::exists(dir))
        return {};
    const int rc = doc.load(dir, QString(), &kConfig);
    if ((rc != 0 && rc != rc::PARTLY_LOADED) || !doc.Arranger() || doc.Arranger()->TrackCount() < 2)
        return {};
    return {doc.Arranger()->Track(0)->Name(), doc.Arranger()->Track(1)->Name()};
}

// The plain files of a folder as they are at this moment, copied elsewhere.
void freeze(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from))
        return;
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(from + "/" + name, to + "/" + name);
}

class SaveAs : public ControllerFixture {
protected:
    // A saved project with its first two tracks named, and optionally many clips of one
    // WAV file in its folder (so that its Save As takes a while).
    QString savedProject(const QString &name, int clips = 0)
    {
        const QString dir = home.file(name) + "/";
        MTDoc doc;
        doc.newDocument(&kConfig, true);
        doc.Arranger()->Track(0)->setName("Gespeichert 1");
        doc.Arranger()->Track(1)->setName("Gespeichert 2");
        if (clips > 0) {
            EXPECT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
            QDir().mkpath(dir);
            const QString wav = dir + "Ton.wav";
            AudioFormat format = *fab.formatByName("Linear Wave");
            format.channels = 1;
            format.sampleRate = 48000;
            {
                AudioFileHandle out(fab.create(wav, format), false, &fab);
                std::vector<float> ramp(48000 * 60);
                for (std::size_t i = 0; i < ramp.size(); ++i)
                    ramp[i] = float(i % 100) / 200.0f;
                float *channels[] = {ramp.data()};
                EXPECT_EQ(out->write(0, int32_t(ramp.size()), channels, 0), int(ramp.size()));
            }
            for (int i = 0; i < clips; ++i) {
                ref_ptr<ClipDoc> clip(new ClipDoc);
                EXPECT_EQ(clip->_insertRegion(0, wav, 0, 4800), 0);
                EXPECT_EQ(doc.Arranger()->Track(i % 3)->_addClip(clip, qint64(i / 3) * 4800), 0);
            }
        }
        EXPECT_EQ(doc.saveAs(dir), 0);
        return dir;
    }
    // Two steps after the last save, as the box's controller would run them.
    void editBoth()
    {
        edit("Ungespeichert 1");
        ref_ptr<TrackDoc> second = mt->Doc()->Arranger()->Track(1);
        ASSERT_EQ(mt->Doc()->ArrangerCmdMgr()->executeCommand(new SetTrackNameCommand(second, "Ungespeichert 2")), 0);
    }
    void TearDown() override
    {
        MTDoc::stageReached = nullptr;
        ControllerFixture::TearDown();
    }
};

const QStringList kEdited{"Ungespeichert 1", "Ungespeichert 2"};
// Kills of a run without RM_SAVEAS_KILLS: each costs a start of this program and a part of a
// Save As. Four (at the start, a third, two thirds and the end of the measured Save As) keep
// the test well inside the time limit of one test on two loaded cores under the sanitizers,
// where six ran past it.
constexpr int kDefaultKills = 4;

TEST_F(SaveAs, AKillAtAnyStageLeavesOneFolderRestoringEveryStep)
{
    // Given a saved project in its own folder with two unsaved steps
    const QString old = savedProject("Alt");
    make();
    ASSERT_EQ(mt->load(old, QString(), true), 0);
    editBoth();
    const QString target = home.file("Neu");
    // When Save As runs, with both folders frozen at each of its stages as a kill would
    // leave them
    std::vector<QString> stages;
    MTDoc::stageReached = [&](const char *stage) {
        const QString frozen = home.file(QString("Stufe %1").arg(stages.size()));
        freeze(old, frozen + "/alt");
        freeze(target, frozen + "/neu");
        stages.push_back(QString::fromLatin1(stage));
    };
    dialogs.answerSave(target);
    ASSERT_EQ(mt->fileSaveAs(), 0);
    MTDoc::stageReached = nullptr;
    mt.reset();
    // Then every stage was seen, and at each one of the two folders restores both steps
    for (const char *stage : {"copied", "copied journals deleted", "project.xml", "arranger.xml", "clipboard.xml",
                              "journals deleted", "old journals deleted"})
        EXPECT_NE(std::find(stages.begin(), stages.end(), QString::fromLatin1(stage)), stages.end()) << stage;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const QString frozen = home.file(QString("Stufe %1").arg(i));
        const QStringList fromOld = restoredNames(frozen + "/alt/");
        const QStringList fromNew = restoredNames(frozen + "/neu/");
        EXPECT_TRUE(fromOld == kEdited || fromNew == kEdited)
            << "killed after " << stages[i].toStdString() << ": old folder " << fromOld.join(",").toStdString()
            << ", new folder " << fromNew.join(",").toStdString();
    }
    // and at the end the new folder holds the work saved, the old one its last save
    EXPECT_EQ(restoredNames(target + "/"), kEdited);
    EXPECT_EQ(restoredNames(old), QStringList({"Gespeichert 1", "Gespeichert 2"}));
    EXPECT_FALSE(MTDoc::hasLogFiles(old));
}

TEST_F(SaveAs, ASaveThatFailsAfterTheCopyLeavesNoCopiedJournalsAndKeepsTheOldOnes)
{
    // Given a saved project with two unsaved steps, and a target whose arrangement file
    // cannot be written once the copy is done
    const QString old = savedProject("Alt");
    make();
    ASSERT_EQ(mt->load(old, QString(), true), 0);
    editBoth();
    const QString target = home.file("Neu");
    MTDoc::stageReached = [&](const char *stage) {
        if (QByteArray(stage) == "copied") {
            QFile::remove(target + "/arranger.xml");
            QDir().mkpath(target + "/arranger.xml/belegt");
        }
    };
    dialogs.answerSave(target).answerButton(0);
    // When Save As fails
    EXPECT_NE(mt->fileSaveAs(), 0);
    MTDoc::stageReached = nullptr;
    // Then the target holds none of the old folder's journals, whose history is not its own
    for (const QString &name : QDir(target).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(".log")) << name.toStdString();
    // and the project goes on in the old folder with its journals, which restore both steps
    EXPECT_EQ(mt->Doc()->ProjectDir(), old);
    EXPECT_TRUE(mt->Doc()->isLogging());
    mt.reset();
    EXPECT_EQ(restoredNames(old), kEdited);
}

TEST_F(SaveAs, SaveAndSaveAsOnAFullDiskSayWhy)
{
    rmtest::SmallDisk disk(1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString full = "Kein Platz mehr auf dem Datenträger";
    auto saveMessage = [this] {
        QString text;
        for (const auto &call : dialogs.calls())
            if (call.message.title == "Projekt speichern")
                text = call.message.text;
        return text;
    };
    // Given a saved project on a disk that fills up after an edit
    MT::freeSpaceSource = [](const QString &) { return qint64(1) << 40; };
    const QString dir = disk.file("Sendung") + "/";
    {
        MTDoc doc;
        doc.newDocument(&kConfig, true);
        ASSERT_EQ(doc.saveAs(dir), 0);
    }
    make();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    editBoth();
    disk.fill();
    // When it is saved, the failure says that the disk is full
    dialogs.answerButton(0);
    EXPECT_NE(mt->fileSave(), 0);
    EXPECT_EQ(saveMessage(),
              QString("Das Projekt \"Sendung\" kann nicht in das Verzeichnis\"%1\" gespeichert werden.\n%2").arg(dir, full));
    // and so does a Save As onto that disk of another project
    mt.reset();
    const QString elsewhere = savedProject("Anderswo", 1);
    make();
    ASSERT_EQ(mt->load(elsewhere, QString(), true), 0);
    editBoth();
    dialogs.clear();
    dialogs.answerSave(disk.file("Kopie")).answerButton(0);
    EXPECT_NE(mt->fileSaveAs(), 0);
    EXPECT_EQ(saveMessage(),
              QString("Das Projekt \"Anderswo\" kann nicht in das Verzeichnis\"%1\" gespeichert werden.\n%2")
                  .arg(disk.file("Kopie"), full));
    EXPECT_FALSE(QFileInfo::exists(disk.file("Kopie")));
    EXPECT_EQ(mt->Doc()->ProjectDir(), elsewhere);
    mt.reset();
    EXPECT_EQ(restoredNames(elsewhere), kEdited);
}

// The same under real kills, spread over the whole run of a Save As of a large project.
// Every run kills it a few times; more by hand: RM_SAVEAS_KILLS=50 app_tests --gtest_filter=SaveAs.Killed*
TEST_F(SaveAs, KilledAtAnyMomentOneFolderRestoresEveryStep)
{
    const QByteArray childHome = qgetenv("RM_CONTROLLER_CHILD_HOME");
    if (!childHome.isEmpty()) {
        // The child: open the old folder, make the two steps, then Save As into the new one.
        make();
        const QString dir = QString::fromUtf8(qgetenv("RM_SAVEAS_OLD"));
        ASSERT_EQ(mt->load(dir, QString(), true), 0);
        editBoth();
        dialogs.answerSave(QString::fromUtf8(qgetenv("RM_SAVEAS_NEW")));
        std::printf("ready\n");
        std::fflush(stdout);
        std::printf("saved: %d\n", mt->fileSaveAs());
        std::fflush(stdout);
        return;
    }
    bool given = false;
    const int kills = qEnvironmentVariableIntValue("RM_SAVEAS_KILLS", &given);
    ASSERT_TRUE(!given || kills > 0) << "RM_SAVEAS_KILLS is a count of kills";
    const int killCount = given ? kills : kDefaultKills;
    const QString pristine = savedProject("Vorlage", 1200);
    auto run = [&](int n, qint64 killAfterUs, qint64 *tookUs) {
        const QString old = home.file(QString("Alt %1").arg(n)) + "/";
        freeze(pristine, old);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RM_CONTROLLER_CHILD_HOME", home.path());
        env.insert("RM_SAVEAS_OLD", old);
        env.insert("RM_SAVEAS_NEW", home.file(QString("Neu %1").arg(n)));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveAs.KilledAtAnyMoment*"});
        EXPECT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready") && child.waitForReadyRead(120000))
            out += child.readAllStandardOutput();
        QElapsedTimer clock;
        clock.start();
        if (killAfterUs >= 0) {
            QThread::usleep(static_cast<unsigned long>(killAfterUs));
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        child.waitForFinished(300000);
        if (tookUs)
            *tookUs = clock.nsecsElapsed() / 1000;
        out += child.readAllStandardOutput();
        // Each child takes a while on a loaded machine: the watchdog's limit holds for one.
        rmtest::testMadeProgress();
        return std::make_pair(old, home.file(QString("Neu %1").arg(n)) + "/");
    };
    qint64 whole = 0;
    const auto first = run(0, -1, &whole);
    ASSERT_EQ(restoredNames(first.second), kEdited);
    std::printf("one Save As: %lld ms\n", static_cast<long long>(whole / 1000));
    std::map<QString, int> outcomes;
    for (int n = 1; n <= killCount; ++n) {
        const qint64 at = whole * (n - 1) / std::max(1, killCount - 1);
        const auto [old, target] = run(n, at, nullptr);
        const QStringList fromOld = restoredNames(old);
        const QStringList fromNew = restoredNames(target);
        EXPECT_TRUE(fromOld == kEdited || fromNew == kEdited)
            << "killed after " << at << " us: old " << fromOld.join(",").toStdString() << ", new "
            << fromNew.join(",").toStdString();
        ++outcomes[QString("%1/%2").arg(fromOld == kEdited ? "alt" : "-", fromNew == kEdited ? "neu" : "-")];
        QDir(old).removeRecursively();
        QDir(target).removeRecursively();
    }
    for (const auto &[which, count] : outcomes)
        std::printf("restored by %s: %d\n", qPrintable(which), count);
}

} // namespace
