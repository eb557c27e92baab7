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
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // Given two renders of the same name at once
    FileBeside first(target);
    FileBeside second(target);
    ASSERT_TRUE(first.reserved());
    ASSERT_TRUE(second.reserved());
    // Then each writes a file of its own, and the second leaves the first one's alone
    EXPECT_NE(first.path(), second.path());
    ASSERT_TRUE(rmtest::writeAll(first.path(), "first"));
    ASSERT_TRUE(rmtest::writeAll(second.path(), "second"));
    EXPECT_TRUE(FileBeside::isHeld(first.path()));
    ASSERT_EQ(first.commit(), 0);
    ASSERT_EQ(second.commit(), 0);
    EXPECT_EQ(rmtest::readAll(target), "second");
    EXPECT_TRUE(FileBeside::isPartialName(QFileInfo(first.path()).fileName()));
    EXPECT_FALSE(FileBeside::isPartialName("export.wav"));
}

// A render that failed discards its partial file and shows its warning before it is
// destroyed: meanwhile another render of the same name may take the hidden name that was
// freed. The first one's end must not remove the second one's file.
TEST(FileBeside, ADiscardedRenderLetsGoOfItsNameAndNeverRemovesItAgain)
{
    rmtest::TempDir dir;
    const QString target = dir.file("Take.wav");
    ASSERT_TRUE(rmtest::writeAll(target, "old take"));
    auto first = std::make_unique<FileBeside>(target);
    ASSERT_TRUE(first->reserved());
    const QString name = first->path();
    ASSERT_TRUE(rmtest::writeAll(name, "failed render"));
    first->addCompanion(name + ".rdd", target + ".rdd");
    ASSERT_TRUE(rmtest::writeAll(name + ".rdd", "failed display"));
    // When it is discarded, and a second render takes the freed name
    first->discard();
    EXPECT_TRUE(first->path().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(name));
    FileBeside second(target);
    ASSERT_EQ(second.path(), name);
    ASSERT_TRUE(rmtest::writeAll(second.path(), "second render"));
    ASSERT_TRUE(rmtest::writeAll(second.path() + ".rdd", "second display"));
    second.addCompanion(second.path() + ".rdd", target + ".rdd");
    // Then the end of the first one leaves the second one's files as they are
    first.reset();
    EXPECT_EQ(rmtest::readAll(name), "second render");
    EXPECT_EQ(rmtest::readAll(name + ".rdd"), "second display");
    ASSERT_EQ(second.commit(), 0);
    EXPECT_EQ(rmtest::readAll(target), "second render");
    EXPECT_EQ(rmtest::readAll(target + ".rdd"), "second display");
}

// What a killed render leaves beside its target (the partial file and its display data) is
// removed by the next render of that target, once no writer holds it; a render at work, and
// the leftovers of other names, stay.
TEST(FileBeside, LeftoversOfAKilledRenderGoWithTheNextRenderOfTheirName)
{
    rmtest::TempDir dir;
    const QString target = dir.file("Sendung.wav");
    const QString other = dir.file("Andere.wav");
    // A render of its own process, killed while it writes: attempt after attempt, so that
    // the later names (".~2~", ".~3~") are left too.
    auto killedWhileWriting = [](const QString &name, int renders) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<std::unique_ptr<FileBeside>> open;
            for (int i = 0; i < renders; ++i) {
                open.push_back(std::make_unique<FileBeside>(name));
                rmtest::writeAll(open.back()->path(), "half a render");
                rmtest::writeAll(open.back()->path() + ".rdd", "half the display");
            }
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
    };
    // Given a render of the name at work in this process, and renders of it and of another
    // name killed while they wrote
    FileBeside atWork(target);
    ASSERT_TRUE(atWork.reserved());
    ASSERT_TRUE(rmtest::writeAll(atWork.path(), "at work"));
    ASSERT_TRUE(killedWhileWriting(target, 3));
    ASSERT_TRUE(killedWhileWriting(other, 1));
    EXPECT_TRUE(FileBeside::isHeld(atWork.path()));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_FALSE(FileBeside::isHeld(FileBeside::partialName(target, attempt)));
        ASSERT_TRUE(QFileInfo::exists(FileBeside::partialName(target, attempt) + ".rdd"));
    }
    // When the next render of the name starts
    FileBeside next(target);
    ASSERT_TRUE(next.reserved());
    // Then only the two renders' own files are left of that name, and the other name's
    // leftovers are untouched
    QStringList expected{QFileInfo(atWork.path()).fileName(), QFileInfo(next.path()).fileName(),
                         QFileInfo(FileBeside::partialName(other)).fileName(),
                         QFileInfo(FileBeside::partialName(other)).fileName() + ".rdd"};
    expected.sort();
    EXPECT_EQ(hiddenEntries(dir.path()), expected);
    EXPECT_EQ(rmtest::readAll(atWork.path()), "at work");
    // And a discarded render leaves nothing for the next to find
    next.discard();
    atWork.discard();
    EXPECT_EQ(FileBeside::removeLeftovers(target), 0);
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
