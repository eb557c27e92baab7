// rmtool project new --audio, cleanup and todb in their own processes: a project made of
// audio files, what its clean-up offers and deletes, and its pack for the database.

#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

QList<QByteArray> values(const QByteArray &out, const QByteArray &key)
{
    QList<QByteArray> found;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith(key + ": "))
            found << line.mid(key.size() + 2);
    return found;
}

class RmtoolMaintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        QDir().mkpath(sources);
        for (int i = 0; i < 2; ++i) {
            const auto r = run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", sources + QStringLiteral("/Ton %1.wav").arg(i),
                                       "synth", "0.2", "sine", QString::number(300 + 200 * i)});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        }
    }
    rmtest::ProcessResult tool(const QStringList &args) { return run(rmtest::rmtool(), args); }
    rmtest::TempDir dir;
    QString sources = dir.file("Quellen");
    QString project = dir.file("Sendung");
};

TEST_F(RmtoolMaintenance, ACopiedAudioProjectCleansUpAndPacks)
{
    // A project of two copied files, placed end to end
    auto r = tool({"project", "new", project, "--tracks", "2", "--audio", sources + "/Ton 0.wav", sources + "/Ton 1.wav",
                   "--copy"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "clips"), "2 2");
    EXPECT_TRUE(QFileInfo::exists(project + "/Ton 0.wav"));
    EXPECT_TRUE(QFileInfo::exists(project + "/Ton 1.wav"));

    // Unused: a stray file, display data of it, a snapshot; the played files stay
    ASSERT_TRUE(QFile::copy(sources + "/Ton 0.wav", project + "/Rest.wav"));
    ASSERT_TRUE(rmtest::writeAll(project + "/Rest.wav.rdd", "rdd"));
    ASSERT_TRUE(rmtest::writeAll(project + "/Ton 0.wav.rdd", "rdd"));
    ASSERT_TRUE(rmtest::writeAll(project + "/clipboard-2020-01-01T10_00_00.xml", "<Clipboard/>"));
    r = tool({"project", "cleanup", project});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "load"), "0");
    EXPECT_EQ(values(r.out, "unused"),
              (QList<QByteArray>{"Rest.wav", "Rest.wav.rdd", "clipboard-2020-01-01T10_00_00.xml"}));
    EXPECT_EQ(rmtest::lineValue(r.out, "count"), "3");
    EXPECT_TRUE(rmtest::lineValue(r.out, "deleted").isEmpty());
    EXPECT_TRUE(r.out.trimmed().split('\n').last().startsWith("seconds: "));
    EXPECT_TRUE(QFileInfo::exists(project + "/Rest.wav"));

    r = tool({"project", "cleanup", project, "--delete"});
    EXPECT_EQ(rmtest::lineValue(r.out, "deleted"), "3");
    EXPECT_FALSE(QFileInfo::exists(project + "/Rest.wav"));
    EXPECT_TRUE(QFileInfo::exists(project + "/Ton 0.wav.rdd"));
    r = tool({"project", "cleanup", project});
    EXPECT_EQ(rmtest::lineValue(r.out, "count"), "0");

    // The pack for the database: no display data, no journals, a counter the second time
    const QString target = dir.file("Export/DB");
    r = tool({"project", "todb", project, target});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "packed"), (target + "/Project.wav").toUtf8());
    EXPECT_EQ(rmtest::lineValue(r.out, "entries"), "9");
    EXPECT_TRUE(QDir(project).entryList({"*.log"}, QDir::Files).isEmpty());
    r = tool({"project", "todb", project, target});
    EXPECT_EQ(rmtest::lineValue(r.out, "packed"), (target + "/Project_1.wav").toUtf8());
    r = tool({"unpack", target + "/Project.wav", dir.file("Entpackt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    const QStringList unpacked = QDir(dir.file("Entpackt")).entryList(QDir::Files);
    EXPECT_TRUE(unpacked.contains("Ton 1.wav"));
    for (const QString &name : unpacked)
        EXPECT_FALSE(name.endsWith(".rdd") || name.endsWith(".log")) << name.toStdString();
    EXPECT_EQ(unpacked.size(), 9);
}

TEST_F(RmtoolMaintenance, BadTargetsAndFoldersFail)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "1"}).exitCode, 0);
    ASSERT_TRUE(rmtest::writeAll(dir.file("Datei"), "x"));
    auto r = tool({"project", "todb", project, dir.file("Datei") + "/Ziel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(rmtest::lineValue(r.out, "pack"), "-984");
    // A folder that is no project offers nothing for deletion
    QDir().mkpath(dir.file("Leer"));
    ASSERT_TRUE(rmtest::writeAll(dir.file("Leer/Ton.wav"), "RIFF"));
    r = tool({"project", "cleanup", dir.file("Leer"), "--delete"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(rmtest::lineValue(r.out, "count").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.file("Leer/Ton.wav")));
}

// The pack for the database onto a disk that fills up says why in words, and leaves no part
// of the pack in the target folder.
TEST_F(RmtoolMaintenance, APackOntoAFullDiskSaysWhyAndLeavesNothing)
{
    ASSERT_EQ(tool({"project", "new", project, "--tracks", "2", "--audio", sources + "/Ton 0.wav", sources + "/Ton 1.wav",
                    "--copy"})
                  .exitCode,
              0);
    // Nothing, a block, and about half of what the pack needs left.
    for (const qint64 free : {0, 4096, 24576}) {
        SCOPED_TRACE(free);
        rmtest::SmallDisk disk(256);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        ASSERT_TRUE(QDir().mkpath(disk.file("DB")));
        disk.fill(free);
        const auto r = tool({"project", "todb", project, disk.file("DB")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(rmtest::lineValue(r.out, "pack"), "0");
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(QString::fromUtf8("Kein Platz mehr auf dem Datenträger")))
            << r.out.constData();
        EXPECT_EQ(QDir(disk.file("DB")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
