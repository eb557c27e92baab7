// The editor as a DIGAS partner: started offscreen in folders of its own, it serves
// "Dazododevu-Durodo", answers the program-info request and takes the files DIGAS hands
// over into its clip pool (shown in the load state's pool lines).

#include "TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class EditorDde : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *sub : {"config", "data", "run", "vst", "share", "audio", "home"})
            ASSERT_TRUE(QDir().mkpath(home.file(sub)));
        QFile::setPermissions(home.file("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The working directory of new projects lies in the documents folder of HOME.
        env.insert("HOME", home.file("home"));
        env.insert("XDG_CONFIG_HOME", home.file("config"));
        env.insert("XDG_DATA_HOME", home.file("data"));
        env.insert("XDG_RUNTIME_DIR", home.file("run"));
        env.insert("XDG_DATA_DIRS", home.file("share"));
        env.insert("VST_PATH", home.file("vst"));
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }
    QByteArray tool(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(rmtest::rmtool(), args);
        p.waitForFinished(120000);
        return p.readAllStandardOutput();
    }
    // Whether a file of that name and size lies anywhere below the home folder.
    bool copiedBelowHome(const QString &name, qint64 size) const
    {
        QDirIterator it(home.file("home"), {name}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (QFileInfo(it.next()).size() == size)
                return true;
        return false;
    }
    static bool waitFor(const std::function<bool()> &condition, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    rmtest::TempDir home;
    QProcessEnvironment env;
};

TEST_F(EditorDde, DigasHandsFilesToTheRunningEditor)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    const QString n = home.file("audio/n.wav");
    const QString a = home.file("audio/a #1.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", n, "synth", "0.2", "sine", "300"}).exitCode, 0);
    ASSERT_TRUE(QFile::copy(n, a));

    // The editor runs until the test has seen the hand-overs arrive and ends it; the time
    // given is a deadline only. The deadlines here are a busy machine's, where the editor
    // and each rmtool take many seconds to start.
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(rmtest::binDir() + "/reelmonarch", {"--quit-after-ms", "600000"});
    ASSERT_TRUE(editor.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(home.file("run/dde-Dazododevu-Durodo")); }, 120000));
    // Registered before the window stands: wait until it answers.
    QByteArray info;
    ASSERT_TRUE(waitFor(
        [&] {
            info = tool({"dde", "request", "Dazododevu-Durodo", "PROGRAMM", "Info"});
            return info.startsWith("reply: [");
        },
        120000));
    EXPECT_EQ(rmtest::lineValue(info, "reply"), "[Program]reelMonarch[VERSION]1.45");
    EXPECT_EQ(tool({"dde", "request", "Dazododevu-Durodo", "Programm", "other"}).split('\n').first(), "reply: ");
    EXPECT_EQ(rmtest::lineValue(tool({"dde", "poke", "Dazododevu-Durodo", "SOUNDFILE", "EditSection",
                                      "[TITLE]Nachrichten[FILENAME]" + n}),
                                "poke"),
              "0");
    EXPECT_EQ(rmtest::lineValue(tool({"dde", "poke", "Dazododevu-Durodo", "Soundfile", "edit&loc2", a + "|Wetter|x"}),
                                "poke"),
              "0");
    // A service nobody serves.
    EXPECT_EQ(rmtest::lineValue(tool({"dde", "poke", "Nobody", "T", "I", "x"}), "poke"), "-934");

    // The pool takes one hand-over per tick and copies the file into the project.
    const qint64 size = QFileInfo(n).size();
    EXPECT_TRUE(waitFor([&] { return copiedBelowHome("n.wav", size) && copiedBelowHome("a #1.wav", size); }, 120000));
    editor.terminate();
    ASSERT_TRUE(editor.waitForFinished(120000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
    const QByteArray out = editor.readAllStandardOutput();
    // Each file arrives as a clip and a take; audio from outside the project is copied into it.
    EXPECT_EQ(rmtest::lineValue(out, "pool"), "4") << out.toStdString();
    const QByteArray project = rmtest::lineValue(out, "project");
    EXPECT_TRUE(out.contains("pool-clip: Nachrichten\t" + project + "n.wav\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("pool-clip: Wetter\t" + project + "a #1.wav\n")) << out.toStdString();
    EXPECT_EQ(rmtest::readAll(QString::fromUtf8(project + "n.wav")), rmtest::readAll(n));
    // The socket goes with the program.
    EXPECT_FALSE(QFileInfo::exists(home.file("run/dde-Dazododevu-Durodo")));
}

} // namespace
