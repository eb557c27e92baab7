/*
 * Checks what the process-wide log writes to disk by setting a path, logging and reading the file
 * back as lines. A successful opening puts an empty line and a separator ahead of the entries,
 * which is why the first entry is expected at index 2. Further tests cover paths that cannot be
 * opened, a second run on the same file and the line written for a failing call. The last test
 * checks, without any file, how a function name is cut out of a compiler's signature text.
 */
#include "basic/log.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Stands in for a document class whose failing call is logged.
namespace docfake {
// It lives in a named namespace because the expected log line spells out docfake::MTDoc::saveAs.
struct MTDoc {
    static int createProjectDir(int rc) { return rc; }
    int saveAs(int rc)
    {
        // A nonzero result is logged and returned from here, so -944 reaches the caller; zero goes
        // on to the return below. The logged line quotes this argument text, so rewording it
        // breaks the pattern in the test.
        RM_CHECK(createProjectDir(rc));
        return 0;
    }
};
} // namespace docfake

namespace {

const QString kSeparator(65, QLatin1Char('='));
// The single group captures the message after the time stamp, so tests can compare it without
// knowing the time.
const QRegularExpression kEntry(QStringLiteral(R"(^\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d:\d\d\d: (.*)$)"));

// Each test points the process-wide log at its own file and switches it off at the end.
class LogFile : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, and before dir is destroyed, so the log stops pointing
    // into the folder while it still exists.
    void TearDown() override { setLogPath(QString()); }

    // One final newline is cut off, since splitting would otherwise add an empty last element and
    // every expected line count would be one too low.
    static QStringList linesOf(const QString &path)
    {
        QString text = QString::fromUtf8(rmtest::readAll(path));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    rmtest::TempDir dir;
};

TEST_F(LogFile, EntriesFollowTheSeparatorInTheSpecifiedShape)
{
    const QString path = dir.file(QStringLiteral("rm.log"));
    setLogPath(path);
    logMessage("Projekt %s geladen, rc=%d", "Sendung", 0);
    logMessage("%.3f", 0.5);
    const QStringList lines = linesOf(path);
    // An ASSERT, because the indexing below needs all four lines.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], kSeparator);
    const auto m1 = kEntry.match(lines[2]);
    ASSERT_TRUE(m1.hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(m1.captured(1), QStringLiteral("Projekt Sendung geladen, rc=0"));
    EXPECT_EQ(kEntry.match(lines[3]).captured(1), QStringLiteral("0.500"));
}

TEST_F(LogFile, AnEmptyPathLogsNothing)
{
    setLogPath(QString());
    logMessage("nowhere");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(LogFile, UnopenableFileDropsEntriesAndTheNextEntryTriesAgain)
{
    const QString sub = dir.file(QStringLiteral("later"));
    const QString path = sub + QStringLiteral("/rm.log");
    setLogPath(path);
    logMessage("lost %d", 1); // the folder does not exist yet
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(QDir().mkpath(sub));
    logMessage("kept %d", 2);
    const QStringList lines = linesOf(path);
    // The separator appears once and "lost 1" not at all: a failed opening writes nothing, and its
    // entry is not kept for later.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], kSeparator);
    EXPECT_EQ(kEntry.match(lines[2]).captured(1), QStringLiteral("kept 2"));

    // A folder in place of the file can never be opened: still no crash, nothing written.
    setLogPath(dir.path());
    logMessage("into a folder");
}

TEST_F(LogFile, ReopeningAppendsANewRunSeparator)
{
    const QString path = dir.file(QStringLiteral("rm.log"));
    setLogPath(path);
    logMessage("first run");
    // Clearing the path and setting it again stands for a program restart within one process.
    setLogPath(QString());
    setLogPath(path);
    logMessage("second run");
    const QStringList lines = linesOf(path);
    // Two blocks of three lines each: empty line, separator, entry. The first block must survive
    // the reopening.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4 - 1], QString());
    EXPECT_EQ(lines[4], kSeparator);
    EXPECT_EQ(kEntry.match(lines[5]).captured(1), QStringLiteral("second run"));
}

TEST_F(LogFile, FailingCallLineNamesFileLineMethodAndExpression)
{
    const QString path = dir.file(QStringLiteral("rm.log"));
    setLogPath(path);
    docfake::MTDoc doc;
    EXPECT_EQ(doc.saveAs(0), 0);
    EXPECT_EQ(doc.saveAs(-944), -944);
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3); // only the failure is logged
    const QString message = kEntry.match(lines[2]).captured(1);
    // The line number is left open so that edits above do not break the test, while the path has
    // to start at tests/ with no build folder before it.
    const QRegularExpression shape(QStringLiteral(
        R"(^tests/basic/log_test\.cpp\(\d+\):docfake::MTDoc::saveAs\(\): )"
        R"(createProjectDir\(rc\) fails with rc=-944$)"));
    EXPECT_TRUE(shape.match(message).hasMatch()) << message.toStdString();
}

TEST(QualifiedFunctionName, CutsReturnTypeAndParameters)
{
    // The harder rows are spaces inside template arguments, a trailing [with ...] list, the
    // parentheses of operator() ahead of the real parameter list, and the two spellings of an
    // unnamed namespace.
    struct Case {
        const char *pretty;
        const char *name;
    } cases[] = {
        {"int MTDoc::saveAs(const QString&)", "MTDoc::saveAs"},
        {"virtual int ClipDoc::setGain(float) const", "ClipDoc::setGain"},
        {"static int ns::Clip::make()", "ns::Clip::make"},
        {"ClipDoc::ClipDoc(int)", "ClipDoc::ClipDoc"},
        {"int processJobFile()", "processJobFile"},
        {"std::vector<int, std::allocator<int> > Track::positions(int) const", "Track::positions"},
        {"int Map<A, B>::insert(const A&) [with A = int; B = long]", "Map<A, B>::insert"},
        {"int Engine::operator()(int)", "Engine::operator()"},
        {"const char* (anonymous namespace)::name(int)", "(anonymous namespace)::name"},
        {"int {anonymous}::Clip::set(int)", "{anonymous}::Clip::set"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(qualifiedFunctionName(k.pretty), QString::fromLatin1(k.name)) << k.pretty;
}

} // namespace
