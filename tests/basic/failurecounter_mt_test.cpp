// Read-path failures counted on the reading threads and logged by another: each code at
// most once a second, with how many failures the line stands for, and none lost.

#include "basic/FailureCounter.h"
#include "basic/log.h"

#include "support/TestUtil.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The counts per code in the log's counted-failure lines of where.
std::map<int, long> loggedCounts(const QString &path, const QString &where, int *lines = nullptr)
{
    std::map<int, long> counts;
    const QRegularExpression line(QRegularExpression::escape(where) +
                                  QStringLiteral(R"(: fails with rc=(-?\d+), (\d+) times since the last report$)"));
    int n = 0;
    for (const QString &l : QString::fromUtf8(rmtest::readAll(path)).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        counts[m.captured(1).toInt()] += m.captured(2).toLong();
        ++n;
    }
    if (lines)
        *lines = n;
    return counts;
}

class FailureCounterLog : public testing::Test {
protected:
    void SetUp() override { setLogPath(path); }
    void TearDown() override { setLogPath(QString()); }
    rmtest::TempDir dir;
    const QString path = dir.file(QStringLiteral("rm.log"));
};

TEST_F(FailureCounterLog, OneLinePerCodeAndSecondWithTheCountItStandsFor)
{
    FailureCounter counter("TrackDoc::readEx()");
    const auto t0 = FailureCounter::Clock::time_point() + 100s;
    // Given failures of two codes counted on the read side
    for (int i = 0; i < 37; ++i)
        counter.count(-950);
    counter.count(-974);
    EXPECT_EQ(counter.pending(-950), 37u);
    // When the editing side reports, then again within the second, then after it
    EXPECT_EQ(counter.report(t0), 2);
    for (int i = 0; i < 5; ++i)
        counter.count(-950);
    EXPECT_EQ(counter.report(t0 + 500ms), 0);
    EXPECT_EQ(counter.pending(-950), 5u);
    counter.count(-950);
    counter.count(-971); // a code not logged before goes out at once
    EXPECT_EQ(counter.report(t0 + 600ms), 1);
    EXPECT_EQ(counter.report(t0 + 1s), 1);
    EXPECT_EQ(counter.report(t0 + 3s), 0); // nothing new: no line
    // Then each line carries the failures since the one before
    int lines = 0;
    const std::map<int, long> counts = loggedCounts(path, QStringLiteral("TrackDoc::readEx()"), &lines);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(counts, (std::map<int, long>{{-974, 1}, {-971, 1}, {-950, 43}}));
    EXPECT_EQ(counter.pending(-950), 0u);
}

TEST_F(FailureCounterLog, CodesOutsideTheTableShareASlotAndAreStillLogged)
{
    FailureCounter counter("ClipDoc::applyVolume()");
    counter.count(5);
    counter.count(-5000);
    EXPECT_EQ(counter.pending(5), 2u);
    EXPECT_EQ(counter.report(), 1);
    const std::map<int, long> counts = loggedCounts(path, QStringLiteral("ClipDoc::applyVolume()"));
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->second, 2);
}

TEST_F(FailureCounterLog, ReadersCountWhileTheEditingSideReportsAndNothingIsLost)
{
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
    FailureCounter counter("TrackDoc::applyDucking()");
    constexpr int kThreads = 4, kFailures = 20000;
    const int codes[] = {-950, -974, -998};
    std::atomic<bool> done{false};
    // Given four reading threads that fail on every block
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < kFailures; ++i)
                counter.count(codes[(i + t) % 3]);
        });
    // When the editing side reports all the while, on a clock that runs ten seconds a loop
    std::thread reporter([&] {
        auto now = FailureCounter::Clock::time_point() + 1s;
        while (!done.load()) {
            counter.report(now);
            now += 10s;
            std::this_thread::yield();
        }
    });
    for (std::thread &r : readers)
        r.join();
    done = true;
    reporter.join();
    counter.report(FailureCounter::Clock::now() + 1000s);
    // Then the lines add up to every failure counted
    const std::map<int, long> counts = loggedCounts(path, QStringLiteral("TrackDoc::applyDucking()"));
    long total = 0;
    for (const auto &[code, n] : counts)
        total += n;
    EXPECT_EQ(total, long(kThreads) * kFailures);
    for (int code : codes)
        EXPECT_NEAR(double(counts.at(code)), kThreads * kFailures / 3.0, kThreads) << code;
}

} // namespace
