/*
 * Exercises the file helpers on a real file system: choosing and cleaning names, telling whether a
 * path lies in a folder, expanding placeholders, making and emptying folders, free space and
 * copying. The tests build what they need in a temporary folder, call the helper and then look at
 * the disk again, so that a good result code alone does not pass. The copy tests hand in a
 * Recorder, which notes the callbacks and steers cancellation by what it returns. Some tests
 * change process-wide state, the working directory or an environment variable, and put it back at
 * their end.
 */
#include "basic/fileutil.h"
#include "basic/resultcodes.h"
#include "basic/WriteFailure.h"

#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

// Content that depends on the offset, so that a lost, repeated or shifted piece shows in a
// comparison. The multiplier alone would repeat after 256 bytes; the term i / 251 breaks that up:
// byte 0 is 0, while byte 256 is (33536 + 1) & 0xff = 1.
QByteArray pattern(int n)
{
    // The buffer may start uninitialised because the loop below writes each of the n bytes.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((unsigned(i) * 131u + unsigned(i) / 251u) & 0xffu); // wraps, as bytes do
    return b;
}

// Records what a copy reports and cancels where told.
struct Recorder : progressFileCallBack {
    // Makes nextFile answer false, which is the cancel before any block is copied.
    bool cancelInNextFile = false;
    int cancelAfterBlocks = -1; // -1: never
    QStringList files;
    // Byte counts as they arrive; copyFile reports running totals, not the size of each block.
    QList<qint64> positions;

    bool nextFile(const QString &source, const QString &target) override
    {
        // Noted before the answer is given, so a file that is then refused still counts in files.
        files << source + QStringLiteral(" -> ") + target;
        return !cancelInNextFile;
    }
    bool progress(qint64 bytes) override
    {
        positions << bytes;
        // The current call is already in the list when it is counted: with 1 the first call
        // cancels, with 3 the first two go on and the third cancels. A negative value goes on for
        // good.
        return cancelAfterBlocks < 0 || positions.size() < cancelAfterBlocks;
    }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

// ---- names --------------------------------------------------------------------------------

TEST(FileNames, UniqueFileNameCountsPastTakenNames)
{
    rmtest::TempDir dir;
    for (const char *n : {"Take (3).wav", "Take (1).wav", "Mix_7.wav", "plain", "(2).wav"})
        ASSERT_TRUE(rmtest::writeAll(dir.file(n), "x"));
    // uniqueFileName returns a full path, so the expected names need the absolute folder in front.
    const QString abs = QDir(dir.path()).absolutePath() + "/";

    struct Case {
        const char *name, *pattern, *expected;
    } cases[] = {
        {"free.wav", "_%0", "free.wav"},              // free: unchanged
        {"Take (3).wav", " (%0)", "Take (2).wav"},    // old counter replaced, 1 taken
        {"Mix_7.wav", "_%0", "Mix_1.wav"},
        {"plain", "_%0", "plain_1"},                  // no extension
        {"(2).wav", " (%0)", " (1).wav"},             // only a counter: base empty
        {"Take (3).wav", "_%0", "Take (3)_1.wav"},    // other pattern keeps the brackets
    };
    // The folder stays as it was set up, since asking for a name creates no file; the cases
    // therefore do not influence each other.
    for (const Case &c : cases)
        EXPECT_EQ(uniqueFileName(c.name, dir.path(), c.pattern), abs + c.expected) << c.name << " " << c.pattern;
}

TEST(FileNames, ValidAndSafeNames)
{
    struct Case {
        QString in;
        // True treats the text as one name, so separators and the drive colon are replaced as
        // well; false treats it as a path and keeps them.
        bool whole;
        QString valid;
    } valid[] = {
        {"C:\\a/b:c?.wav", true, "C__a_b_c_.wav"},
        {"C:\\a/b:c?.wav", false, "C:\\a/b_c_.wav"}, // drive colon kept, later one replaced
        {"d:/x:y", false, "d:/x_y"},
        {"a\"b|c*d?e>f<g", false, "a_b_c_d_e_f_g"},
        {"no:separator", false, "no:separator"},
    };
    for (const auto &c : valid) {
        EXPECT_EQ(toValidFileName(c.in, c.whole), c.valid) << c.in.toStdString();
        // The check must agree with the conversion: a name is valid exactly when converting it
        // changes nothing.
        EXPECT_EQ(isValidFileName(c.in, c.whole), c.in == c.valid) << c.in.toStdString();
    }

    // Safe names go further than valid ones: a leading dot and a NUL character are replaced too.
    // In "../../etc/passwd" the slashes become underscores, and so does the first dot, which gives
    // "_._.._etc_passwd".
    struct SafeCase {
        QString in, out;
    } safe[] = {
        {"C:\\a/b:c?.wav", "C__a_b_c_.wav"},
        {"..", "_."},
        {".", "_"},
        {"../../etc/passwd", "_._.._etc_passwd"},
        {".hidden", "_hidden"},
        {"Interview Müller: Teil 2", "Interview Müller_ Teil 2"},
        {QStringLiteral("a") + QChar(0) + "b", "a_b"},
    };
    for (const auto &c : safe) {
        const QString out = toSafeFileName(c.in);
        EXPECT_EQ(out, c.out) << c.in.toStdString();
        // Holds whatever the table says: the result must be a single path component that cannot
        // name the folder itself or its parent.
        EXPECT_FALSE(out.contains('/') || out == "." || out == "..");
    }
}

TEST(FileNames, InsideDirectoryComparesResolvedPathsExactly)
{
    rmtest::TempDir tmp;
    const QString proj = tmp.file("Proj");
    ASSERT_TRUE(QDir().mkpath(proj + "/sub"));
    // Shares the prefix "Proj", so a plain startsWith without a separator would take it for a
    // folder inside.
    ASSERT_TRUE(QDir().mkpath(tmp.file("Project2")));
    ASSERT_TRUE(QDir().mkpath(tmp.file("other")));
    // The link sits inside Proj but its target is a sibling, so only a check on the resolved path
    // can tell that link/x.wav is outside.
    ASSERT_TRUE(QFile::link(tmp.file("other"), proj + "/link"));

    struct Case {
        QString path;
        bool inside;
    } cases[] = {
        {proj + "/a.wav", true},
        {proj + "/sub/b.wav", true},
        {proj + "/sub/../a.wav", true},
        {proj, true},
        {tmp.file("proj") + "/a.wav", false},     // letter case differs: another directory
        {tmp.file("Project2") + "/a.wav", false}, // same prefix, other directory
        {proj + "/../other/x.wav", false},
        {proj + "/link/x.wav", false},            // symlink leads out
        {proj + "/link/../Proj/a.wav", true},     // "link/.." is the target's parent: tmp
        {proj + "/link/../other/x.wav", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isInsideDirectory(c.path, proj), c.inside) << c.path.toStdString();
    // An empty directory name contains nothing, not even a path that exists.
    EXPECT_FALSE(isInsideDirectory(proj + "/a.wav", QString()));

    // Relative paths are taken against the working directory.
    const QString cwd = QDir::currentPath();
    // The working directory belongs to the whole process; it is put back below, before tmp is
    // destroyed, so that later tests do not start in a deleted folder.
    ASSERT_TRUE(QDir::setCurrent(proj));
    EXPECT_TRUE(isInsideDirectory("sub/c.wav", proj));
    EXPECT_FALSE(isInsideDirectory("../other/c.wav", proj));
    QDir::setCurrent(cwd);
}

TEST(FileNames, RememberedFolderWalksGiveTheSameAnswersAndAreForgottenAfterTheScope)
{
    rmtest::TempDir tmp;
    const QString proj = tmp.file("Proj");
    ASSERT_TRUE(QDir().mkpath(proj + "/sub"));
    ASSERT_TRUE(QDir().mkpath(tmp.file("other")));
    ASSERT_TRUE(QFile::link(tmp.file("other"), proj + "/link"));
    // The target does not exist, so resolving meets a link that it cannot follow to a real folder.
    ASSERT_TRUE(QFile::link(tmp.file("gone"), proj + "/dangling"));
    const QStringList paths = {
        proj + "/a.wav", proj + "/", proj + "//sub//b.wav", proj + "/sub/", proj + "/sub/..",
        proj + "/sub/.", proj + "/link/x.wav", proj + "/link/../Proj/a.wav", proj + "/dangling/y.wav",
        proj + "/missing/deeper/z.wav", proj + "/missing/../a.wav", "/", "/x", proj + "\\sub\\c.wav",
    };
    // Reference answers, taken before any ResolvedDirScope of this test exists.
    QStringList plain;
    for (const QString &p : paths)
        plain << resolvedPath(p);
    {
        // Asked twice in a scope, in both orders, so that answers come from memory too
        const ResolvedDirScope scope;
        // The second round runs backwards: with 14 paths it starts at k = 13. Each path is thus
        // asked once after its predecessors in the list and once after its successors, and a
        // remembered folder that spoils a neighbour's answer shows in one of the orders.
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < paths.size(); ++i) {
                const int k = round == 0 ? i : int(paths.size()) - 1 - i;
                EXPECT_EQ(resolvedPath(paths[k]), plain[k]) << paths[k].toStdString() << " round " << round;
            }
        // isInsideDirectory has to give its usual answers within the scope as well, also for a
        // directory with a trailing slash.
        EXPECT_EQ(isInsideDirectory(proj + "/link/x.wav", proj), false);
        EXPECT_EQ(isInsideDirectory(proj + "/sub/b.wav", proj + "/"), true);
    }
    // Outside the scope a re-pointed link is seen at once
    ASSERT_TRUE(QFile::remove(proj + "/link"));
    // The same name now leads to sub instead of other, so an answer kept from the scope above
    // would be wrong.
    ASSERT_TRUE(QFile::link(proj + "/sub", proj + "/link"));
    // The expected side is resolved too, because the temporary folder may itself lie behind a
    // symlink.
    EXPECT_EQ(resolvedPath(proj + "/link/x.wav"), resolvedPath(proj + "/sub") + "/x.wav");
}

TEST(FileNames, PlaceholdersAndEnvironment)
{
    // Set for the whole process, and removed again at the end of the test.
    qputenv("RM_FILES_TEST_VAR", "/srv/audio");
    EXPECT_EQ(expandEnvironmentStrings("%RM_FILES_TEST_VAR%/x"), "/srv/audio/x");
    EXPECT_EQ(expandEnvironmentStrings("${RM_FILES_TEST_VAR}/x $RM_FILES_TEST_VAR"), "/srv/audio/x /srv/audio");
    // An unknown variable stays in the text as written instead of turning into an empty string,
    // which would make the path "/y".
    EXPECT_EQ(expandEnvironmentStrings("%RM_NO_SUCH_VAR_X%/y"), "%RM_NO_SUCH_VAR_X%/y");
    // The folder functions end in a slash, so the file name follows the placeholder directly.
    EXPECT_EQ(expandPathPlaceholders("%USERAPPDATA%log.txt"), userAppDataDir() + "log.txt");
    EXPECT_EQ(expandPathPlaceholders("%%USERDOCUMENT%%a"), userDocumentsDir() + "a");
    // The two percent signs in the middle close one placeholder and open the next. The folder's
    // own slash and the one in the value both stay, as the result is not cleaned up.
    EXPECT_EQ(expandPathPlaceholders("%COMMONDOCUMENT%%RM_FILES_TEST_VAR%"), commonDocumentsDir() + "/srv/audio");
    for (const QString &d : {userAppDataDir(), commonAppDataDir(), userDocumentsDir(), commonDocumentsDir()}) {
        EXPECT_TRUE(d.endsWith('/')) << d.toStdString();
        EXPECT_TRUE(QDir::isAbsolutePath(d)) << d.toStdString();
    }
    EXPECT_EQ(productUserDocumentsDir(), userDocumentsDir() + productFolderName() + "/");
    qunsetenv("RM_FILES_TEST_VAR");
}

// ---- directories --------------------------------------------------------------------------

TEST(Directories, MakePathCreatesMissingLevelsAndRefusesFiles)
{
    rmtest::TempDir tmp;
    const QString deep = tmp.file("a/b/c");
    EXPECT_TRUE(makePath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(makePath(deep + "/")); // exists: true
    ASSERT_TRUE(rmtest::writeAll(tmp.file("file"), "x"));
    EXPECT_FALSE(makePath(tmp.file("file")));
    // A plain file in the middle of the path cannot become a folder, so the call has to fail
    // rather than replace it.
    EXPECT_FALSE(makePath(tmp.file("file/sub")));
    EXPECT_FALSE(makePath(QString()));
}

TEST(Directories, DeleteSizeAndEmptiness)
{
    rmtest::TempDir tmp;
    const QString d = tmp.file("d");
    // The result is an error code, not a count of deleted files: it is 0 here and also below,
    // where files do go.
    EXPECT_EQ(deleteFilesInDirectory(d), 0); // missing: nothing to do
    ASSERT_TRUE(QDir().mkpath(d + "/sub"));
    ASSERT_TRUE(rmtest::writeAll(d + "/a.wav", "12345"));
    ASSERT_TRUE(rmtest::writeAll(d + "/b.rdd", "123"));
    ASSERT_TRUE(rmtest::writeAll(d + "/sub/c.wav", "1"));
    // 5 + 3 bytes; the one byte in sub is left out.
    EXPECT_EQ(directorySize(d), 8); // plain files only, not below sub
    EXPECT_FALSE(isDirectoryEmpty(d));

    // The predicate gets the name and picks what is deleted; a.wav does not match and stays.
    EXPECT_EQ(deleteFilesInDirectory(d, [](const QString &n) { return n.endsWith(".rdd"); }), 0);
    EXPECT_TRUE(QFile::exists(d + "/a.wav"));
    EXPECT_FALSE(QFile::exists(d + "/b.rdd"));
    EXPECT_EQ(deleteFilesInDirectory(d), 0);
    EXPECT_FALSE(QFile::exists(d + "/a.wav"));
    EXPECT_TRUE(QFile::exists(d + "/sub/c.wav"));
    // A subfolder counts as content, so sub has to go before the folder is empty.
    EXPECT_TRUE(QDir(d + "/sub").removeRecursively());
    EXPECT_TRUE(isDirectoryEmpty(d));

    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(fileSize(tmp.file("nothing")), -1);
    EXPECT_GT(diskFreeSpace(tmp.file("not/yet/there")), 0); // measured on the existing parent
}

TEST(DiskFreeSpace, IsTheFreeSpaceOfTheFileSystemThatHoldsThePath)
{
    rmtest::TempDir tmp;
    // Other programs write beside the test: the figure may move between two looks, by far
    // less than this, while two file systems differ by more (the memory one against the disk).
    constexpr qint64 slack = qint64(64) << 20;
    struct Case {
        QString path;
        QString measuredAt; // the existing folder the figure belongs to
    };
    const Case cases[] = {
        {tmp.path(), tmp.path()},
        {tmp.file("not/yet/there"), tmp.path()},
        {QStringLiteral("/dev/shm"), QStringLiteral("/dev/shm")},
        {QStringLiteral("/dev/shm/not/yet"), QStringLiteral("/dev/shm")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case &c : cases) {
        // /dev/shm is not there on each platform; such a case is passed over without failing the
        // test.
        if (!QFileInfo(c.measuredAt).isDir())
            continue;
        // Read directly before the call under test, to keep the time in which the figure can move
        // short.
        const qint64 expected = QStorageInfo(c.measuredAt).bytesAvailable();
        const qint64 free = diskFreeSpace(c.path);
        EXPECT_GT(free, 0) << c.path.toStdString();
        EXPECT_NEAR(double(free), double(expected), double(slack)) << c.path.toStdString();
    }
    // No path means no file system to measure, and the answer is 0 rather than the figure for the
    // working directory.
    EXPECT_EQ(diskFreeSpace(QString()), 0);
}

// ---- copying ------------------------------------------------------------------------------

TEST(CopyFile, CopiesContentReportsProgressAndKeepsModificationTime)
{
    rmtest::TempDir tmp;
    constexpr int C = int(kCopyChunkBytes);
    const QByteArray data = pattern(3 * C + 1000); // three full chunks and a partial one
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src.wav"), data));
    // Far in the past, so that a target stamped with the time of copying cannot match by accident.
    const QDateTime old = QDateTime::fromString("2020-03-04T05:06:07", Qt::ISODate);
    ASSERT_TRUE(setFileTimes(tmp.file("src.wav"), old));

    Recorder cb;
    ASSERT_EQ(copyFile(tmp.file("src.wav"), tmp.file("dst.wav"), &cb), 0);
    EXPECT_EQ(rmtest::readAll(tmp.file("dst.wav")), data);
    EXPECT_EQ(QFileInfo(tmp.file("dst.wav")).lastModified(), old);
    ASSERT_EQ(cb.files, QStringList{tmp.file("src.wav") + " -> " + tmp.file("dst.wav")});
    // Running totals, one after each block: the last step adds only the 1000 bytes of the partial
    // block.
    EXPECT_EQ(cb.positions, (QList<qint64>{C, 2 * C, 3 * C, 3 * C + 1000}));

    // Over an existing file: replaced whole, no leftovers beside it.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("dst2.wav"), "old content that is longer than nothing"));
    ASSERT_EQ(copyFile(tmp.file("src.wav"), tmp.file("dst2.wav")), 0);
    EXPECT_EQ(rmtest::readAll(tmp.file("dst2.wav")), data);
    // src.wav, dst.wav and dst2.wav. Hidden files are listed too, so a temporary file left behind
    // would raise the count.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // Onto itself: nothing lost.
    ASSERT_EQ(copyFile(tmp.file("src.wav"), tmp.file("src.wav")), 0);
    EXPECT_EQ(rmtest::readAll(tmp.file("src.wav")), data);
}

TEST(CopyFile, CancelLeavesAnExistingTargetUntouched)
{
    rmtest::TempDir tmp;
    // Three full blocks and a partial one give four progress calls, so a cancel at the third still
    // comes before the end of the data.
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src"), pattern(3 * int(kCopyChunkBytes) + 1000)));
    struct Case {
        const char *what;
        bool inNextFile;
        int afterBlocks;
    } cases[] = {{"nextFile", true, -1}, {"first progress", false, 1}, {"third progress", false, 3}};
    for (const Case &c : cases) {
        // Written anew for each case, so a target damaged in one round cannot affect the next.
        ASSERT_TRUE(rmtest::writeAll(tmp.file("dst"), "keep me"));
        Recorder cb;
        cb.cancelInNextFile = c.inNextFile;
        cb.cancelAfterBlocks = c.afterBlocks;
        EXPECT_EQ(copyFile(tmp.file("src"), tmp.file("dst"), &cb), rc::COPY_CANCELLED) << c.what;
        EXPECT_EQ(rmtest::readAll(tmp.file("dst")), "keep me") << c.what;
        // Only src and dst may remain, with no partly written file beside them, hidden or not.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << c.what;
    }
    // A new target cancelled in nextFile is never created; cancelled later it is removed.
    Recorder first;
    first.cancelInNextFile = true;
    EXPECT_EQ(copyFile(tmp.file("src"), tmp.file("new"), &first), rc::COPY_CANCELLED);
    EXPECT_FALSE(QFile::exists(tmp.file("new")));
    Recorder later;
    // The first block has been accepted by then, so there is something to clean up.
    later.cancelAfterBlocks = 2;
    EXPECT_EQ(copyFile(tmp.file("src"), tmp.file("new"), &later), rc::COPY_CANCELLED);
    EXPECT_FALSE(QFile::exists(tmp.file("new")));
}

TEST(CopyFile, Failures)
{
    rmtest::TempDir tmp;
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src"), pattern(70000)));
    EXPECT_EQ(copyFile(tmp.file("missing"), tmp.file("dst")), rc::FILE_OPEN);
    EXPECT_EQ(copyFile(tmp.path(), tmp.file("dst")), rc::FILE_OPEN); // a directory is no source
    // Problems with the target give FILE_WRITE, those with the source FILE_OPEN; the caller can
    // tell which side failed.
    EXPECT_EQ(copyFile(tmp.file("src"), tmp.file("no/such/dir/dst")), rc::FILE_WRITE);
    EXPECT_EQ(copyFile(tmp.file("src"), QString()), rc::FILE_WRITE);
    // On Linux this device can be opened but refuses written data as if the disk were full. That
    // reaches COPY_WRITE, the failure while copying, instead of FILE_WRITE.
    if (QFileInfo::exists("/dev/full"))
        EXPECT_EQ(copyFile(tmp.file("src"), "/dev/full"), rc::COPY_WRITE);
}

TEST(CopyFile, ADiskTooSmallFailsBeforeTheFirstByteAndKeepsTheOldTarget)
{
    rmtest::SmallDisk disk(1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk is refused here";
    // The sources lie on the ordinary temporary folder, so that only the target side runs out of
    // room.
    rmtest::TempDir tmp;
    const QByteArray big = pattern(3 * int(kCopyChunkBytes)), small = pattern(1000);
    ASSERT_TRUE(rmtest::writeAll(tmp.file("big"), big));
    ASSERT_TRUE(rmtest::writeAll(tmp.file("small"), small));
    ASSERT_TRUE(rmtest::writeAll(disk.file("old"), "keep me"));
    // Once without and once with an existing target: the first must not appear, the second must
    // keep its content.
    for (const QString &target : {disk.file("new"), disk.file("old")}) {
        Recorder cb;
        // The failure text outlives a call; without clearing it, the second round could pass on
        // the text of the first.
        clearWriteFailure();
        EXPECT_EQ(copyFile(tmp.file("big"), target, &cb), rc::COPY_WRITE) << target.toStdString();
        // No progress call at all shows that the lack of room was found before a block was copied.
        EXPECT_TRUE(cb.positions.isEmpty()) << target.toStdString();
        EXPECT_TRUE(isDiskFull(lastWriteFailure())) << lastWriteFailure();
    }
    EXPECT_FALSE(QFile::exists(disk.file("new")));
    EXPECT_EQ(rmtest::readAll(disk.file("old")), "keep me");
    // Only "old" is left, so the failed attempts leave nothing that takes up room on the disk.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // What fits is copied whole, and its size is what was written, not what was reserved.
    ASSERT_EQ(copyFile(tmp.file("small"), disk.file("new")), 0);
    EXPECT_EQ(rmtest::readAll(disk.file("new")), small);
}

TEST(CopyFile, AllFilesOfADirectory)
{
    rmtest::TempDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.file("src/sub")));
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src/a.wav"), pattern(5)));
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src/Ä b.xml"), pattern(40000)));
    ASSERT_TRUE(rmtest::writeAll(tmp.file("src/sub/c"), "c"));
    Recorder cb;
    // Neither x nor x/y exists yet; the call creates both levels.
    ASSERT_EQ(copyAllFilesInDirectory(tmp.file("src"), tmp.file("x/y"), &cb), 0);
    EXPECT_EQ(rmtest::readAll(tmp.file("x/y/a.wav")), pattern(5));
    EXPECT_EQ(rmtest::readAll(tmp.file("x/y/Ä b.xml")), pattern(40000));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("x/y/sub")));
    // a.wav and the XML file; sub is neither copied nor reported.
    EXPECT_EQ(cb.files.size(), 2);

    // The first failure stops the walk and comes back.
    Recorder cancel;
    cancel.cancelInNextFile = true;
    EXPECT_EQ(copyAllFilesInDirectory(tmp.file("src"), tmp.file("z"), &cancel), rc::COPY_CANCELLED);
    // Two files were waiting, so a count of 1 shows that the second was not even offered after the
    // cancel.
    EXPECT_EQ(cancel.files.size(), 1);
    ASSERT_TRUE(rmtest::writeAll(tmp.file("blocker"), "x"));
    // A plain file stands where the target folder should be, so the folder cannot be made.
    EXPECT_EQ(copyAllFilesInDirectory(tmp.file("src"), tmp.file("blocker")), rc::FILE_WRITE);
}

} // namespace
