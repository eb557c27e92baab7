// Audio brought into the pool of a project on a full disk, through the editor's own
// controllers: the import menu and a file dropped onto the pool list both tell the user
// which file failed and why, and nothing of the copy stays in the project folder.

#include "ControllerFixture.h"

#include "box/ClipBoardView.h"
#include "box/ClipList.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/view/ClipDrag.h"
#include "support/SmallDisk.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

class PoolImportOnAFullDisk : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        setControllerSetFactory({});
    }
};

TEST_F(PoolImportOnAFullDisk, TheMenuAndADropOntoThePoolSayWhyAndLeaveNothing)
{
    // Two seconds of 44.1 kHz stereo: converted for the project, far more than the disk holds.
    const QString source = home.file("Aufnahmen/gross.wav");
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "2", "sine", "440"})
                  .exitCode,
              0);
    const struct {
        const char *what;
        std::function<void(MT &)> import;
    } ways[] = {
        {"Datei > Audiodateien importieren",
         [&](MT &mt) {
             dialogs.answerPaths({source});
             EXPECT_EQ(mt.importAudioFiles(false), 1);
         }},
        {"a file dropped onto the pool list",
         [&](MT &mt) {
             ClipBoardView *view = mt.clipBoardView();
             ASSERT_TRUE(view);
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(source)});
             DeliveringDragRunner runner(view->board(), QPoint(10, 10));
             ASSERT_EQ(runner.deliver(&mime, Qt::CopyAction), Qt::CopyAction);
             // The UI ticks hand the queued drop over.
             for (int tick = 0; tick < 3; ++tick)
                 mt.processDrops();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        rmtest::SmallDisk disk(1024);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        // Given a project on a disk with 64 KiB left
        const QString project = disk.file("Sendung");
        const auto made = rmtest::run(rmtest::rmtool(), {"project", "new", project, "--tracks", "2", "--rate", "48000"});
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();
        MT &editor = make();
        editor.resize(1400, 900);
        editor.show();
        ASSERT_EQ(editor.load(project, QString(), true), 0);
        // The journals of the open project come and go with it.
        auto audioFiles = [&project] {
            return QDir(project).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(QRegularExpression("\\.wav"));
        };
        const QStringList before = audioFiles();
        disk.fill(65536);
        dialogs.clear();
        // When the file is brought into the pool
        way.import(editor);
        // Then one warning names the file and the full disk, and the pool and the folder
        // hold what they held
        const std::vector<ScriptedUserDialogs::Call> told = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].message.kind, MessageKind::Warning);
        EXPECT_EQ(told[0].message.title, "Audio Import");
        EXPECT_EQ(told[0].message.text,
                  QString::fromUtf8("Fehler beim Importieren der Datei %1.\nKein Platz mehr auf dem Datenträger")
                      .arg(source));
        EXPECT_EQ(editor.Doc()->ClipBoard()->ClipCount(), 0);
        EXPECT_EQ(audioFiles(), before);
        mt.reset();
    }
}

} // namespace
