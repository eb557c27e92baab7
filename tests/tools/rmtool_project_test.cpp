// rmtool project in its own processes: new projects with and without configuration, a crash
// in the middle of an edit, snapshots, and a folder that is no project.

#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

using rmtest::lineValue;
using rmtest::run;

class RmtoolProject : public ::testing::Test {
protected:
    rmtest::ProcessResult tool(const QStringList &args) { return run(rmtest::rmtool(), args); }
    rmtest::TempDir dir;
    QString project = dir.file("Sendung mit Ümlaut");
};

TEST_F(RmtoolProject, NewProjectTakesTheConfigurationGiven)
{
    struct Case {
        QStringList options;
        const char *rate;
        const char *tracks;
    };
    const Case cases[] = {
        {{}, "44100", "8"},
        {{"--tracks", "3"}, "48000", "3"},
        {{"--rate", "44100"}, "44100", "4"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString d = project + QString::number(++n);
        const auto r = tool(QStringList{"project", "new", d} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(lineValue(r.out, "save"), "0");
        EXPECT_EQ(lineValue(r.out, "rate"), c.rate);
        EXPECT_EQ(lineValue(r.out, "tracks"), c.tracks);
        EXPECT_EQ(lineValue(r.out, "modified"), "0");
        EXPECT_EQ(QFileInfo(d + "/ " + QFileInfo(d).fileName() + ".pjx").size(), 25);
    }
}

TEST_F(RmtoolProject, KilledEditComesBackFromItsJournal)
{
    ASSERT_EQ(tool({"project", "new", project}).exitCode, 0);
    // Given an edit that holds with its journals open
    QProcess edit;
    edit.start(rmtest::rmtool(), {"project", "edit", project, "--add-track", "Atmo", "--hold"});
    ASSERT_TRUE(edit.waitForStarted());
    QByteArray out;
    while (!out.contains("holding") && edit.waitForReadyRead(20000))
        out += edit.readAllStandardOutput();
    ASSERT_TRUE(out.contains("holding")) << out.constData();
    EXPECT_EQ(lineValue(out, "logging"), "1");
    EXPECT_EQ(lineValue(out, "tracks"), "9");
    // When it is killed
    ::kill(pid_t(edit.processId()), SIGKILL);
    edit.waitForFinished();
    // Then opening the folder shows the added track, restored from the journal
    const auto r = tool({"project", "open", project});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lineValue(r.out, "load"), "0");
    EXPECT_EQ(lineValue(r.out, "tracks"), "9");
    EXPECT_EQ(lineValue(r.out, "journal"), "1");
    EXPECT_EQ(lineValue(r.out, "modified"), "1");
    EXPECT_EQ(lineValue(r.out, "problems"), "0");

    // A save ends like a clean close: the journals are gone and the track stays.
    const auto s = tool({"project", "save", project});
    ASSERT_EQ(s.exitCode, 0) << s.err.constData();
    EXPECT_TRUE(QDir(project).entryList({"*.log"}, QDir::Files).isEmpty());
    const auto again = tool({"project", "open", project});
    EXPECT_EQ(lineValue(again.out, "tracks"), "9");
    EXPECT_EQ(lineValue(again.out, "journal"), "0");
}

TEST_F(RmtoolProject, SnapshotAndItsLoad)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "2"}).exitCode, 0);
    const auto r = tool({"project", "snapshot", project, "--postfix", "-vorher"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lineValue(r.out, "snapshot"), "-vorher 0");
    EXPECT_EQ(QDir(project).entryList({"*-vorher.xml"}, QDir::Files).size(), 5);
    const auto o = tool({"project", "open", project, "--postfix", "-vorher"});
    EXPECT_EQ(lineValue(o.out, "load"), "0");
    EXPECT_EQ(lineValue(o.out, "modified"), "1");
    // Without a postfix, one is made from the time.
    const auto t = tool({"project", "snapshot", project});
    EXPECT_TRUE(lineValue(t.out, "snapshot").startsWith("-2")) << t.out.constData();
}

TEST_F(RmtoolProject, FolderThatIsNoProjectStaysUntouched)
{
    QDir().mkpath(project);
    rmtest::writeAll(project + "/notiz.txt", "x");
    const auto r = tool({"project", "open", project});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineValue(r.out, "load"), "-982");
    const auto e = tool({"project", "edit", project, "--add-track", "X"});
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_EQ(lineValue(e.out, "logging"), "0");
    EXPECT_EQ(QDir(project).entryList(QDir::Files), QStringList{"notiz.txt"});
}

TEST_F(RmtoolProject, SaveUnderAFileSizeLimitKeepsTheEarlierFiles)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "40"}).exitCode, 0);
    // An edit left in the journals: the save has an arrangement to write (files that hold
    // their document already are not written again).
    ASSERT_EQ(tool({"project", "edit", project, "--add-track", "Atmo"}).exitCode, 0);
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(project).entryList(QDir::Files))
        before[name] = rmtest::readAll(project + "/" + name);
    ASSERT_TRUE(before.contains("arranger.xml.log"));
    // Given a file size limit of one block, when the project is saved
    const auto r = run("sh", {"-c", "ulimit -f 1 && exec \"$0\" project save \"$1\"", rmtest::rmtool(), project});
    // Then the save fails and every file is as it was
    EXPECT_EQ(r.exitCode, 1) << r.out.constData() << r.err.constData();
    EXPECT_EQ(lineValue(r.out, "save"), "-984");
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(project).entryList(QDir::Files))
        after[name] = rmtest::readAll(project + "/" + name);
    EXPECT_EQ(after, before);
}

TEST_F(RmtoolProject, SaveToAnotherFolder)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "5"}).exitCode, 0);
    const QString copy = dir.file("Kopie");
    const auto r = tool({"project", "save", project, "--to", copy});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lineValue(r.out, "save"), "0");
    EXPECT_EQ(lineValue(tool({"project", "open", copy}).out, "tracks"), "5");
    EXPECT_TRUE(QFileInfo::exists(copy + "/ Kopie.pjx"));
}

TEST_F(RmtoolProject, SaveToAFullDiskRemovesWhatItMade)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "200"}).exitCode, 0);
    struct Case {
        const char *what;
        qint64 free; // bytes left; -1: no file or folder can be made any more
    };
    const Case cases[] = {{"0 bytes free", 0}, {"4 KiB free", 4096}, {"8 KiB free", 8192}, {"64 KiB free", 65536},
                          {"no folder can be made", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rmtest::SmallDisk disk(256, 64);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        // Given a project larger than the room left on the disk, and a folder there with a
        // file of the user's
        ASSERT_TRUE(QDir().mkpath(disk.file("Da")));
        ASSERT_TRUE(rmtest::writeAll(disk.file("Da/notiz.txt"), "Notiz"));
        disk.fill(std::max<qint64>(c.free, 0));
        if (c.free < 0)
            disk.fillInodes();
        for (const QString &name : {QStringLiteral("Neu"), QStringLiteral("Da")}) {
            SCOPED_TRACE(name.toStdString());
            // When it is saved into a new folder there and into the existing one
            const auto r = tool({"project", "save", project, "--to", disk.file(name)});
            // Then the save fails, says why, and leaves only what was there before
            EXPECT_EQ(r.exitCode, 1) << r.out.constData() << r.err.constData();
            EXPECT_NE(lineValue(r.out, "save"), "0");
            EXPECT_EQ(lineValue(r.out, "reason"), "No space left on device") << r.out.constData();
        }
        EXPECT_FALSE(QFileInfo::exists(disk.file("Neu")));
        EXPECT_EQ(QDir(disk.file("Da")).entryList(QDir::Files | QDir::Hidden), QStringList{"notiz.txt"});
    }
}

// The lines of a run that do not depend on how long it took.
QByteArray withoutTimes(const QByteArray &out)
{
    QByteArray kept;
    for (const QByteArray &line : out.split('\n'))
        if (!line.startsWith("seconds:"))
            kept += line + '\n';
    return kept;
}

TEST_F(RmtoolProject, AnArrangementCutShortWhileItIsOpenedReadsAsOneCutBefore)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString wav = dir.file("clip.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", "0.1", "sine", "440"}).exitCode, 0);
    // Given an arrangement large enough to be read in one piece
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "16", "--rate", "48000", "--clips", "50", "--audio", wav})
                  .exitCode,
              0);
    const QString arranger = QFileInfo(project + "/arranger.xml").canonicalFilePath();
    const qint64 size = QFileInfo(arranger).size();
    ASSERT_GT(size, 512 * 1024);
    // and a copy of the project whose arrangement was cut to half its length before the open
    const qint64 cut = size / 2;
    const QString before = dir.file("vorher");
    rmtest::copyTree(project, before);
    ASSERT_TRUE(QFile::resize(before + "/arranger.xml", cut));
    const auto expected = tool({"project", "open", before});
    ASSERT_EQ(expected.exitCode, 0) << expected.err.constData();
    ASSERT_TRUE(expected.err.contains("Premature end of document")) << expected.err.constData();

    // When another program cuts the arrangement to the same length the moment the open
    // starts on its content
    const auto r = run("env", {"LD_PRELOAD=" + rmtest::binDir() + "/rm_shrinkfile.so", "RM_SHRINK_PATH=" + arranger,
                               "RM_SHRINK_TO=" + QString::number(cut), rmtest::rmtool(), "project", "open", project});

    // Then the open ends as it does with the file cut before: the same arrangement, the same
    // problems, the parser's words, and no signal
    EXPECT_EQ(QFileInfo(arranger).size(), cut) << "the file was not cut while it was opened";
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(withoutTimes(r.out), withoutTimes(expected.out));
    EXPECT_EQ(QString::fromUtf8(r.err).replace(project, "P"), QString::fromUtf8(expected.err).replace(before, "P"));
}

TEST_F(RmtoolProject, AnArrangementThatCouldNotBeReadKeepsItsClipsAcrossAKill)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString wav = dir.file("clip.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", "0.1", "sine", "440"}).exitCode, 0);
    struct Case {
        const char *what;
        std::function<bool(const QString &)> block;
        const char *reason;
    };
    std::vector<Case> cases = {
        {"a link in a circle", [](const QString &path) { return QFile::link("arranger.xml", path); },
         "(ein Verweis, der im Kreis führt)"},
        {"a folder in its place", [](const QString &path) { return QDir().mkpath(path + "/belegt"); },
         "(an ihrer Stelle steht ein Verzeichnis)"},
    };
    // Root reads a file of mode 000 all the same.
    if (::geteuid() != 0)
        cases.push_back({"no permission",
                         [](const QString &path) {
                             return rmtest::writeAll(path, "<Arrangement/>")
                                 && QFile::setPermissions(path, QFileDevice::Permissions());
                         },
                         "(keine Berechtigung zum Lesen)"});
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Given a project with a clip placed and one in the pool
        const QString d = project + QString::number(++n);
        ASSERT_EQ(tool({"project", "new", d, "--tracks", "2", "--audio", wav, "--copy"}).exitCode, 0);
        const QString arranger = d + "/arranger.xml";
        const QString aside = dir.file("beiseite.xml");
        QFile::remove(aside);
        ASSERT_TRUE(QFile::rename(arranger, aside));
        // whose arrangement cannot be read when it is opened
        ASSERT_TRUE(c.block(arranger));
        const auto open = tool({"project", "open", d});
        EXPECT_EQ(lineValue(open.out, "load"), "-936");
        EXPECT_EQ(lineValue(open.out, "unread"), arranger.toUtf8());
        EXPECT_EQ(lineValue(open.out, "problems"), "1");
        EXPECT_TRUE(open.err.contains(arranger.toUtf8())) << open.err.constData();
        EXPECT_TRUE(open.err.contains(c.reason)) << open.err.constData();

        // When it is opened with its journals running, changed and killed
        QProcess edit;
        edit.start(rmtest::rmtool(), {"project", "edit", d, "--add-track", "Atmo", "--hold"});
        ASSERT_TRUE(edit.waitForStarted());
        QByteArray out;
        while (!out.contains("holding") && edit.waitForReadyRead(20000))
            out += edit.readAllStandardOutput();
        ASSERT_TRUE(out.contains("holding")) << out.constData();
        ::kill(pid_t(edit.processId()), SIGKILL);
        edit.waitForFinished();
        // and saved while it still cannot be read
        const auto save = tool({"project", "save", d});
        EXPECT_EQ(lineValue(save.out, "save"), "0") << save.out.constData();
        EXPECT_EQ(lineValue(save.out, "kept"), arranger.toUtf8());
        // Then what stands there is left as it is
        EXPECT_FALSE(QFileInfo(arranger).isFile()) << "written over";

        // When the file reads again, and the project is opened and saved
        const QFileInfo blocked(arranger);
        if (blocked.isDir() && !blocked.isSymLink())
            QDir(arranger).removeRecursively();
        else
            QFile::remove(arranger);
        ASSERT_TRUE(QFile::rename(aside, arranger));
        const auto back = tool({"project", "open", d});
        // Then the file is the arrangement with its clip; the work on the stand-in is kept
        // aside and said
        EXPECT_EQ(lineValue(back.out, "load"), "0");
        EXPECT_EQ(lineValue(back.out, "clips"), "1 1");
        EXPECT_EQ(lineValue(back.out, "unread"), "");
        EXPECT_TRUE(back.err.contains("arranger.xml.log.defekt")) << back.err.constData();
        ASSERT_EQ(tool({"project", "save", d}).exitCode, 0);
        const auto saved = tool({"project", "open", d});
        EXPECT_EQ(lineValue(saved.out, "clips"), "1 1");
        EXPECT_EQ(lineValue(saved.out, "tracks"), "2");
        EXPECT_EQ(lineValue(saved.out, "journal"), "0");
    }
}

TEST_F(RmtoolProject, WhatAnOpenCouldNotReadIsSaidWithItsReason)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString wav = dir.file("clip.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", "0.1", "sine", "440"}).exitCode, 0);
    QByteArray deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1000000; ++i)
        deep += "</a>";
    struct Case {
        const char *what;
        std::function<bool(const QString &dir)> damage;
        QStringList said;
    };
    const Case cases[] = {
        {"clip audio gone", [](const QString &d) { return QFile::remove(d + "/clip.wav"); },
         {"/clip.wav (die Datei fehlt)"}},
        {"a folder in the clip audio's place",
         [](const QString &d) { return QFile::remove(d + "/clip.wav") && QDir().mkpath(d + "/clip.wav/x"); },
         {"/clip.wav (an ihrer Stelle steht ein Verzeichnis)"}},
        {"empty clip audio", [](const QString &d) { return rmtest::writeAll(d + "/clip.wav", ""); },
         {"/clip.wav (die Datei ist leer)"}},
        {"clip audio that is no sound", [](const QString &d) { return rmtest::writeAll(d + "/clip.wav", "Notiz"); },
         {"/clip.wav (ihr Format ist unbekannt, oder sie ist beschädigt)"}},
        {"an arrangement nested a million levels deep",
         [&](const QString &d) { return rmtest::writeAll(d + "/arranger.xml", "<Arrangement>" + deep + "</Arrangement>"); },
         {"Der Arranger konnte nicht vollständig geladen werden", "Ebenen ineinander verschachtelt"}},
        {"a pool nested a million levels deep",
         [&](const QString &d) { return rmtest::writeAll(d + "/clipboard.xml", "<Clipboard>" + deep + "</Clipboard>"); },
         {"clipboard.xml\" kann nicht gelesen werden", "Ebenen ineinander verschachtelt"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Given a project with a clip of its own audio, when a part of it is damaged
        const QString d = project + QString::number(++n);
        ASSERT_EQ(tool({"project", "new", d, "--tracks", "2", "--audio", wav, "--copy"}).exitCode, 0);
        ASSERT_TRUE(c.damage(d));
        // Then opening it names the problem with its reason
        const auto r = tool({"project", "open", d});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_NE(lineValue(r.out, "problems"), "0") << r.out.constData();
        const QString err = QString::fromUtf8(r.err);
        for (const QString &text : c.said)
            EXPECT_TRUE(err.contains(text)) << text.toStdString() << " in " << err.toStdString();
    }
}

} // namespace
