// A file written beside its name: under the final name only the old file or the whole new
// one, its display data moving with it, and nothing left behind by a failure or a cancel.

#include "support/TestUtil.h"

#include "basic/FileBeside.h"
#include "basic/WriteFailure.h"
#include "basic/resultcodes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

QStringList hiddenEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}

TEST(FileBeside, CommitPutsTheWholeFileAndItsDisplayDataInPlace)
{
    struct Case {
        const char *what;
        bool oldFile;
        bool newCompanion;
    };
    const Case cases[] = {
        {"new name, display data written", false, true},
        {"replacing, display data written", true, true},
        {"replacing, no display data written", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rmtest::TempDir dir;
        const QString target = dir.file("Take 1.wav");
        if (c.oldFile) {
            ASSERT_TRUE(rmtest::writeAll(target, "old audio"));
            ASSERT_TRUE(rmtest::writeAll(target + ".rdd", "old display"));
        }
        // Given a render written beside the name
        FileBeside file(target);
        ASSERT_TRUE(file.reserved());
        EXPECT_EQ(QFileInfo(file.path()).absolutePath(), dir.path());
        EXPECT_TRUE(QFileInfo(file.path()).fileName().startsWith(".~"));
        EXPECT_TRUE(file.path().endsWith(".wav"));
        ASSERT_TRUE(rmtest::writeAll(file.path(), "new audio"));
        file.addCompanion(file.path() + ".rdd", target + ".rdd");
        if (c.newCompanion)
            ASSERT_TRUE(rmtest::writeAll(file.path() + ".rdd", "new display"));
        // While it is written, the name shows the old file or nothing
        EXPECT_EQ(rmtest::readAll(target), c.oldFile ? "old audio" : "");
        // When it is committed
        ASSERT_EQ(file.commit(), 0);
        // Then the name holds it whole, the old display data are never left beside it, and
        // nothing hidden remains
        EXPECT_EQ(rmtest::readAll(target), "new audio");
        if (c.newCompanion)
            EXPECT_EQ(rmtest::readAll(target + ".rdd"), "new display");
        else
            EXPECT_FALSE(QFileInfo::exists(target + ".rdd"));
        EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty()) << hiddenEntries(dir.path()).join(", ").toStdString();
    }
}

TEST(FileBeside, AFailureOrCancelLeavesTheOldFileAndNothingHidden)
{
    enum class End { Discard, Destroyed, CommitRefused };
    struct Case {
        const char *what;
        bool oldFile;
        End end;
    };
    const Case cases[] = {
        {"discarded over an old file", true, End::Discard},
        {"discarded at a new name", false, End::Discard},
        {"destroyed without commit over an old file", true, End::Destroyed},
        {"destroyed without commit at a new name", false, End::Destroyed},
        {"rename refused (a folder holds the name)", false, End::CommitRefused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rmtest::TempDir dir;
        const QString target = dir.file("mix.wav");
        if (c.oldFile) {
            ASSERT_TRUE(rmtest::writeAll(target, "old audio"));
            ASSERT_TRUE(rmtest::writeAll(target + ".rdd", "old display"));
        }
        if (c.end == End::CommitRefused) {
            ASSERT_TRUE(QDir().mkpath(target));
            ASSERT_TRUE(rmtest::writeAll(target + "/inside", "x"));
        }
        {
            FileBeside file(target);
            ASSERT_TRUE(file.reserved());
            ASSERT_TRUE(rmtest::writeAll(file.path(), "half a render"));
            ASSERT_TRUE(rmtest::writeAll(file.path() + ".rdd", "half the display"));
            file.addCompanion(file.path() + ".rdd", target + ".rdd");
            if (c.end == End::Discard)
                file.discard();
            if (c.end == End::CommitRefused) {
                clearWriteFailure();
                EXPECT_EQ(file.commit(), rc::FILE_WRITE);
                EXPECT_NE(lastWriteFailure(), 0);
                EXPECT_FALSE(file.committed());
            }
        }
        if (c.oldFile) {
            EXPECT_EQ(rmtest::readAll(target), "old audio");
            EXPECT_EQ(rmtest::readAll(target + ".rdd"), "old display");
        } else if (c.end != End::CommitRefused) {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty()) << hiddenEntries(dir.path()).join(", ").toStdString();
    }
}

TEST(FileBeside, RendersOfOneNameNeverShareTheirPartialFile)
{
    rmtest::TempDir dir;
    const QString target = dir.file("export.wav");
    // Given a partial file a kill left behind, and two renders of the same name
    ASSERT_TRUE(rmtest::writeAll(FileBeside::partialName(target), "left by a kill"));
    FileBeside first(target);
    FileBeside second(target);
    ASSERT_TRUE(first.reserved());
    ASSERT_TRUE(second.reserved());
    // Then each writes a file of its own, and the leftover stays untouched
    EXPECT_NE(first.path(), second.path());
    EXPECT_NE(first.path(), FileBeside::partialName(target));
    EXPECT_EQ(rmtest::readAll(FileBeside::partialName(target)), "left by a kill");
    ASSERT_TRUE(rmtest::writeAll(first.path(), "first"));
    ASSERT_TRUE(rmtest::writeAll(second.path(), "second"));
    ASSERT_EQ(first.commit(), 0);
    ASSERT_EQ(second.commit(), 0);
    EXPECT_EQ(rmtest::readAll(target), "second");
    EXPECT_TRUE(FileBeside::isPartialName(QFileInfo(first.path()).fileName()));
    EXPECT_FALSE(FileBeside::isPartialName("export.wav"));
}

TEST(FileBeside, AFolderThatCannotTakeTheFileSaysWhy)
{
    rmtest::TempDir dir;
    clearWriteFailure();
    FileBeside file(dir.file("fehlt/take.wav"));
    EXPECT_FALSE(file.reserved());
    EXPECT_EQ(lastWriteFailure(), ENOENT);
    EXPECT_EQ(file.commit(), rc::FILE_WRITE);
    EXPECT_FALSE(QFileInfo::exists(dir.file("fehlt")));
}

} // namespace
