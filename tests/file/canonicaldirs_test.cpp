// Canonical directories remembered during a load: the same key as without the memory, and
// a link re-pointed after the load is seen again.

#include "file/AudioFactory.h"
#include "file/CanonicalDirs.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class CanonicalDirs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(_dir.file("a")));
        ASSERT_TRUE(QDir().mkpath(_dir.file("b")));
        ASSERT_TRUE(QFile::link(_dir.file("a"), link()));
        _a = QDir(_dir.file("a")).canonicalPath();
        _b = QDir(_dir.file("b")).canonicalPath();
    }
    QString link() const { return _dir.file("link"); }
    void repoint()
    {
        ASSERT_TRUE(QFile::remove(link()));
        ASSERT_TRUE(QFile::link(_dir.file("b"), link()));
    }

    rmtest::TempDir _dir;
    QString _a, _b;
};

TEST_F(CanonicalDirs, KeysWithinALoadEqualThoseWithout)
{
    const QStringList paths = {link() + "/take.wav", _dir.file("a/../b/take.wav"), _dir.file("missing/x.wav"),
                               _dir.file("a/")};
    QStringList plain;
    for (const QString &p : paths)
        plain << AudioFactory::fileKey(p);
    EXPECT_EQ(plain[0], _a + "/take.wav");
    const CanonicalDirScope scope;
    for (int round = 0; round < 2; ++round)
        for (qsizetype i = 0; i < paths.size(); ++i)
            EXPECT_EQ(AudioFactory::fileKey(paths[i]), plain[i]) << paths[i].toStdString() << " round " << round;
}

// A file's key is remembered by its path; a relative path names another file once the
// working folder changes, so its key is never taken from memory.
TEST_F(CanonicalDirs, ARelativePathFollowsTheWorkingFolderWithinALoad)
{
    const QString before = QDir::currentPath();
    const CanonicalDirScope scope;
    ASSERT_TRUE(QDir::setCurrent(_dir.file("a")));
    const QString inA = AudioFactory::fileKey("take.wav");
    ASSERT_TRUE(QDir::setCurrent(_dir.file("b")));
    const QString inB = AudioFactory::fileKey("take.wav");
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(inA, _a + "/take.wav");
    EXPECT_EQ(inB, _b + "/take.wav");
}

TEST_F(CanonicalDirs, ALinkRepointedIsSeenOnceTheLastLoadEnds)
{
    {
        const CanonicalDirScope outer;
        EXPECT_EQ(canonicalDirectory(link()), _a);
        {
            const CanonicalDirScope nested;
            repoint();
            // Within a load the directory keeps the form it had at its first lookup.
            EXPECT_EQ(canonicalDirectory(link()), _a);
        }
        EXPECT_EQ(canonicalDirectory(link()), _a);
    }
    EXPECT_EQ(canonicalDirectory(link()), _b);
    EXPECT_EQ(canonicalDirectory(_dir.file("gone")), QString());
}

} // namespace

// Within a load a file keeps the existence it had at its first check; after the last load
// ends, and for a relative path at any time, the folder is asked again.
TEST_F(CanonicalDirs, ExistenceIsRememberedWithinALoadOnly)
{
    const QString file = _dir.file("a/take.wav");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(_dir.file("a")));
    {
        const CanonicalDirScope scope;
        EXPECT_FALSE(rememberedExists(file));
        EXPECT_FALSE(rememberedExists("take.wav"));
        ASSERT_TRUE(rmtest::writeAll(file, "RIFF"));
        EXPECT_FALSE(rememberedExists(file));
        EXPECT_TRUE(rememberedExists("take.wav"));
        EXPECT_TRUE(rememberedExists(_dir.file("a/")));
    }
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_TRUE(rememberedExists(file));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(rememberedExists(file));
}
