#include "basic/fileutil.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Sets the last-read and last-modified times to whole days before now.
void age(const QString &path, int readDaysAgo, int writtenDaysAgo)
{
    const time_t now = ::time(nullptr);
    const struct timespec t[2] = {{now - readDaysAgo * 86400L, 0}, {now - writtenDaysAgo * 86400L, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW), 0);
}

// Points TMPDIR at a test folder, so that the private render folder is made inside it.
class TempEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        _old = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    }
    void TearDown() override { qputenv("TMPDIR", _old); }
    rmtest::TempDir tmp;

private:
    QByteArray _old;
};

using TempFiles = TempEnv;
using JobFile = TempEnv;

TEST_F(TempFiles, PrivateExclusiveFiles)
{
    const QString a = tempFileName("render/cd", "track");
    const QString b = tempFileName("render/cd", "track");
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).isFile());
    EXPECT_TRUE(QFileInfo(b).isFile());
    EXPECT_EQ(QFileInfo(a).fileName(), "track");
    EXPECT_EQ(QFileInfo(b).fileName(), "track_1");
    EXPECT_EQ(modeOf(a), 0600u);
    const QString base = tempBaseDir();
    EXPECT_TRUE(base.startsWith(QDir(tmp.path()).absolutePath() + "/"));
    EXPECT_TRUE(a.startsWith(base + "render/cd/"));
    EXPECT_EQ(modeOf(base), 0700u);
    EXPECT_EQ(modeOf(base + "render"), 0700u);

    // A subdirectory naming a parent and a prefix naming a path stay inside the base.
    const QString c = tempFileName("../../escape", "../x");
    ASSERT_FALSE(c.isEmpty());
    EXPECT_TRUE(isInsideDirectory(c, base));
    EXPECT_EQ(tempFileName(QString(), QString()), base + "temp");
}

TEST_F(TempFiles, ABaseThatIsNotOurPrivateDirectoryIsRefused)
{
    const QString base = tempBaseDir();
    ASSERT_FALSE(base.isEmpty());
    ASSERT_TRUE(QDir(base).removeRecursively());
    // Someone placed a symlink where our folder goes: files would land where they chose.
    ASSERT_TRUE(QDir().mkpath(tmp.file("trap")));
    ASSERT_TRUE(QFile::link(tmp.file("trap"), base.chopped(1)));
    EXPECT_TRUE(tempFileName("x").isEmpty());
    EXPECT_TRUE(QDir(tmp.file("trap")).isEmpty());

    // A folder of ours left open to others is closed again.
    ASSERT_TRUE(QFile::remove(base.chopped(1)));
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0777), 0);
    EXPECT_FALSE(tempFileName("x").isEmpty());
    EXPECT_EQ(modeOf(base), 0700u);
}

TEST_F(JobFile, DeletesOnlyStaleFilesInAllowedFolders)
{
    const QString exportDir = tmp.file("export/");
    const QString outside = tmp.file("elsewhere/");
    ASSERT_TRUE(QDir().mkpath(exportDir));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString render = tempFileName("merge", "old"); // below the private render folder
    ASSERT_FALSE(render.isEmpty());

    struct Case {
        QString path;
        int readDaysAgo, writtenDaysAgo;
        bool deleted, listed;
    };
    const QList<Case> cases = {
        {render, 3, 3, true, false},
        {exportDir + "VEVURE.wav", 2, 5, true, false},
        {exportDir + "VEVURE.wav.rdd", 1, 5, false, true},   // read yesterday
        {exportDir + "export.wav", 9, 1, false, true},       // noatime: written yesterday counts
        {exportDir + "fresh.wav", 0, 0, false, true},
        {outside + "mine.wav", 9, 9, false, false},         // not ours: dropped, kept on disk
        {exportDir + "../elsewhere/other.wav", 9, 9, false, false},
    };
    QString list;
    for (const Case &c : cases) {
        ASSERT_TRUE(rmtest::writeAll(c.path, "audio")) << c.path.toStdString();
        age(c.path, c.readDaysAgo, c.writtenDaysAgo);
        list += c.path + "\n";
    }
    // A link inside the export folder to an old file outside, a folder, a missing file.
    ASSERT_TRUE(rmtest::writeAll(outside + "target.wav", "x"));
    age(outside + "target.wav", 9, 9);
    ASSERT_TRUE(QFile::link(outside + "target.wav", exportDir + "link.wav"));
    ASSERT_TRUE(QDir().mkpath(exportDir + "folder"));
    age(exportDir + "folder", 9, 9);
    list += exportDir + "link.wav\n" + exportDir + "folder\r\n" + exportDir + "gone.wav\n\n";

    const QString job = tmp.file("jobfile");
    ASSERT_TRUE(rmtest::writeAll(job, list.toUtf8()));
    ASSERT_TRUE(processJobFile(job, {exportDir}));

    QStringList expected;
    for (const Case &c : cases) {
        EXPECT_EQ(QFileInfo::exists(c.path), !c.deleted) << c.path.toStdString();
        if (c.listed)
            expected << c.path;
    }
    EXPECT_TRUE(QFileInfo::exists(outside + "target.wav"));
    EXPECT_TRUE(QFileInfo(exportDir + "link.wav").isSymLink());
    EXPECT_TRUE(QFileInfo(exportDir + "folder").isDir());
    EXPECT_EQ(QString::fromUtf8(rmtest::readAll(job)), expected.join("\n") + "\n");
    EXPECT_EQ(modeOf(job), 0600u);
}

TEST_F(JobFile, AppendCreatesAPrivateListAndAMissingListIsReported)
{
    const QString job = tmp.file("data/jobfile");
    ASSERT_TRUE(QDir().mkpath(tmp.file("data")));
    EXPECT_FALSE(processJobFile(job));
    ASSERT_TRUE(appendLineToFile(job, "/a/Übung 1.wav"));
    ASSERT_TRUE(appendLineToFile(job, "/a/Übung 1.wav.rdd"));
    EXPECT_EQ(QString::fromUtf8(rmtest::readAll(job)), "/a/Übung 1.wav\n/a/Übung 1.wav.rdd\n");
    EXPECT_EQ(modeOf(job), 0600u);
    EXPECT_FALSE(appendLineToFile(tmp.file("no/such/dir/jobfile"), "x"));
    // Both entries name missing files: the list empties.
    EXPECT_TRUE(processJobFile(job));
    EXPECT_TRUE(rmtest::readAll(job).isEmpty());
}

} // namespace
