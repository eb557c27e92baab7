/*
 * Four threads write numbered entries through one process-wide log, and the file is then read back
 * and checked line by line. Each entry carries its thread and index, so a merged, split, lost or
 * reordered line shows up. The path must be set before the threads start and cleared only after
 * they are joined.
 */
#include "basic/log.h"

#include "support/TestUtil.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The GUI and the engine threads log at once: the file must be opened once and no two
// entries may share or split a line.
TEST(LogThreads, FourThreadsWriteWholeLinesInTheirOwnOrder)
{
    rmtest::TempDir dir;
    const QString path = dir.file(QStringLiteral("rm.log"));
    setLogPath(path);
    constexpr int kThreads = 4;
    constexpr int kEntries = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i)
                logMessage("thread %d entry %d %s", t, i, "................................................");
        });
    }
    for (std::thread &th : threads)
        th.join();
    setLogPath(QString());

    QString text = QString::fromUtf8(rmtest::readAll(path));
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // An empty line and the separator precede the 1200 entries; a second opening would add another
    // such pair.
    ASSERT_EQ(lines.size(), 2 + kThreads * kEntries);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QString(65, QLatin1Char('=')));
    const QRegularExpression entry(QStringLiteral(
        R"(^\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d:\d\d\d: thread (\d) entry (\d+) \.{48}$)"));
    // Holds the index expected next from each thread. Threads may interleave freely, but each
    // one's own entries must ascend without gaps.
    int next[kThreads] = {};
    for (int i = 2; i < lines.size(); ++i) {
        const auto m = entry.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << "line " << i << ": " << lines[i].toStdString();
        const int t = m.captured(1).toInt();
        // The pattern admits digits up to 9, so this guards the array index below.
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(m.captured(2).toInt(), next[t]) << "thread " << t;
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kEntries);
}

} // namespace
