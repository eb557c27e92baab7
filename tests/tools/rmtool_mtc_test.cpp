// rmtool mtc end to end: the time code the application engine sends on the null device's
// synthetic millisecond clock, and the JACK run's judgement of each quarter frame against the
// DAC times its stream gives.

#include "support/TestUtil.h"
#include "support/OwnProcess.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

RM_OWN_PROCESS("RmtoolMtc.TheJackRunJudgesEveryQuarterFrameByTheStreamsBuffers",
               "holds one of the few JACK slots of the machine until its process ends");

using rmtest::run;

struct Message {
    double time = 0.0;
    QString bytes;
};

// The "TIME<TAB>BYTES" lines of the output.
std::vector<Message> messages(const QByteArray &out)
{
    std::vector<Message> all;
    for (const QString &line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('\t');
        bool ok = false;
        const double t = parts.size() == 2 ? parts[0].toDouble(&ok) : 0.0;
        if (ok)
            all.push_back({t, parts[1]});
    }
    return all;
}

// What the tool said but for its messages, for a failure's report: its judgement and errors.
std::string summary(const rmtest::ProcessResult &r)
{
    QByteArray kept;
    for (const QByteArray &line : r.out.split('\n'))
        if (!QRegularExpression("^[0-9.]+\t").match(QString::fromUtf8(line)).hasMatch())
            kept += line + '\n';
    // ALSA's complaints about the machine's missing sound card say nothing here.
    for (const QByteArray &line : r.err.split('\n'))
        if (!line.startsWith("ALSA lib ") && !line.isEmpty())
            kept += line + '\n';
    return kept.right(3000).toStdString();
}

// A number after "key " in the line that starts with prefix, or -1.
double field(const QByteArray &out, const QString &prefix, const QString &key)
{
    const auto m = QRegularExpression("(?m)^" + prefix + ":.* " + key + " (-?[0-9.]+)").match(QString::fromUtf8(out));
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

class RmtoolMtc : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        const QString wav = dir.file("one.wav");
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", wav, "synth", "3", "sine", "440", "vol", "0.1"})
                      .exitCode,
                  0);
        arrangement = dir.file("arr.xml");
        ASSERT_EQ(run(rmtest::rmtool(), {"arrange", arrangement, wav}).exitCode, 0);
    }
    rmtest::TempDir dir;
    QString arrangement;
};

} // namespace

TEST_F(RmtoolMtc, EachModeBeginsWithTheFullFrameOfItsStart)
{
    struct Case {
        QStringList args;
        QString fullFrame;
    };
    const std::vector<Case> cases = {
        {{"--mode", "2"}, "F0 7F 7F 01 01 20 00 00 01 F7"},
        {{"--mode", "3"}, "F0 7F 7F 01 01 40 00 00 01 F7"},
        {{"--mode", "5", "--from", "1"}, "F0 7F 7F 01 01 60 00 00 02 F7"},
    };
    for (const Case &c : cases) {
        const auto r = run(rmtest::rmtool(), QStringList{"mtc", arrangement} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const auto m = messages(r.out);
        ASSERT_FALSE(m.empty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(m[0].bytes, c.fullFrame) << c.args.join(' ').toStdString();
    }
}

TEST_F(RmtoolMtc, TwentyFiveFramesPerSecondSendAQuarterFrameEveryTenMilliseconds)
{
    // Given 25 frames per second from 0 for one second
    const auto r = run(rmtest::rmtool(), {"mtc", arrangement, "--mode", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Then the pieces of 00:00:00:01 follow the full frame, then those of frame 3
    const auto m = messages(r.out);
    ASSERT_GE(m.size(), 10u);
    const QStringList first = {"F1 01", "F1 10", "F1 20", "F1 30", "F1 40", "F1 50", "F1 60", "F1 72", "F1 03"};
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(m[std::size_t(i) + 1].bytes, first[i]) << i;
    // 96 of them, 10 ms apart
    std::vector<double> quarter;
    for (const Message &x : m)
        if (x.bytes.startsWith("F1 "))
            quarter.push_back(x.time);
    EXPECT_NEAR(double(quarter.size()), 96.0, 1.0);
    for (std::size_t i = 1; i < quarter.size(); ++i)
        EXPECT_NEAR(quarter[i] - quarter[i - 1], 0.010, 0.001) << i;
}

TEST_F(RmtoolMtc, AnOutputPortWithoutANameListsTheOutputs)
{
    const auto r = run(rmtest::rmtool(), {"mtc", arrangement, "--mode", "2", "--port", ""});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("outputs: ")) << r.out.constData();
}

TEST_F(RmtoolMtc, TheJackRunJudgesEveryQuarterFrameByTheStreamsBuffers)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    // Given two seconds on the JACK dummy server at 25 frames per second
    // (the JACK and ALSA libraries leave bytes of their dlopen behind, which the leak checker
    // of a sanitizer build reports at exit: the output is what counts here)
    // A host that stalls the server (it lost cycles, or played far fewer than two seconds
    // hold) leaves a run that says more about the host than about the time code: such a run
    // is made again, up to three times, and the last one is judged with the allowances below.
    rmtest::ProcessResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = run(rmtest::rmtool(), {"mtc", arrangement, "--mode", "2", "--seconds", "2", "--jack"});
        const bool clean = field(r.out, "stream", "lost-cycles") <= 4 && field(r.out, "stream", "buffers") >= 150;
        if (r.exitCode != 0 || clean || attempt == 2)
            break;
        std::fprintf(stderr, "the server stalled (%g buffers, %g cycles lost): once more\n",
                     field(r.out, "stream", "buffers"), field(r.out, "stream", "lost-cycles"));
    }
    // Then the buffer that holds the start was found among the stream's, and every quarter
    // frame sent was judged
    const std::string said = summary(r);
    EXPECT_FALSE(r.out.contains("is not among")) << said;
    int sent = 0;
    for (const Message &x : messages(r.out))
        sent += x.bytes.startsWith("F1 ") ? 1 : 0;
    EXPECT_EQ(field(r.out, "timing", "quarter-frames"), double(sent)) << said;
    EXPECT_GE(field(r.out, "timing", "mean-error-ms"), 0.0);
    // The time code follows the stream: one quarter frame per 480 frames it played, the
    // start's offset apart. Two seconds are 188 buffers of 512 frames; a machine whose host
    // stalls the server plays fewer in them, so the run only has to have played half a
    // second (a server stalled for 120 ms of every 250 played 97 and lost 39 cycles).
    const double buffers = field(r.out, "stream", "buffers");
    EXPECT_GE(buffers, 47.0) << said;
    const double played = buffers * 512.0 / 480.0;
    // A cycle the server reports late ("was not finished") is played in a burst after it; the
    // time code, at most one quarter frame per 1 ms tick, catches up behind the burst, and a
    // run that ends first is short by what those cycles played. Cycles beyond the 188 that
    // two seconds hold were such a burst too: the server making up for a stall of its own.
    const int late = int(r.err.count("was not finished"));
    const double burst = late + std::max(0.0, buffers - 188.0);
    EXPECT_GE(sent, played - 12.0 - burst * 512.0 / 480.0)
        << said << late << " late cycles, " << buffers << " buffers played";
    EXPECT_LE(sent, played + 4.0) << said;
}
