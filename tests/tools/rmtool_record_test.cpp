// rmtool record end to end: takes from a file fed as device input, checked with sox, soxi
// and ffprobe against what was fed; splits, the level trigger, names on a fixed clock,
// MPEG, the JACK dummy server, and a take killed with SIGKILL.

#include "support/SmallDisk.h"
#include "support/TestUtil.h"
#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

RM_OWN_PROCESS("RmtoolRecord.TheJackDummyServerGivesASilentTakeOfTheAskedLength",
               "holds one of the few JACK slots of the machine until its process ends");
RM_OWN_PROCESS("RmtoolRecord.ALostServerEndsTheTakeWithinThreeSecondsWithTheEnginesReason",
               "starts a JACK server, makes it the default server of the process and kills it");

using rmtest::run;

class RmtoolRecord : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
    }
    // A 16-bit 48 kHz sine file of channels channels, each its own frequency.
    QString sine(const QString &name, double seconds, int channels)
    {
        const QString p = dir.file(name);
        QStringList args{"-n", "-r", "48000", "-b", "16", "-c", QString::number(channels), p, "synth",
                         QString::number(seconds)};
        for (int c = 0; c < channels; ++c)
            args << "sine" << QString::number(300 + 200 * c);
        args << "vol" << "0.5";
        const auto r = run("sox", args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    static std::vector<int16_t> samples(const QString &path)
    {
        const auto r = run("sox", {path, "-t", "s16", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<int16_t> v(std::size_t(r.out.size()) / 2);
        std::memcpy(v.data(), r.out.constData(), v.size() * 2);
        return v;
    }
    static QString soxi(const QString &option, const QString &path)
    {
        return QString::fromUtf8(run("soxi", {option, path}).out).trimmed();
    }
    // The "file:" lines: path and frames.
    static std::vector<std::pair<QString, long>> files(const QByteArray &out)
    {
        std::vector<std::pair<QString, long>> list;
        auto it = QRegularExpression("(?m)^file: (.*)\\t(\\d+)$").globalMatch(QString::fromUtf8(out));
        while (it.hasNext()) {
            const auto m = it.next();
            list.emplace_back(m.captured(1), m.captured(2).toLong());
        }
        return list;
    }
    rmtest::ProcessResult record(const QStringList &args)
    {
        return run(rmtest::rmtool(), QStringList{"record"} + args);
    }
    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolRecord, ChannelsTwoToThreeOfAFourChannelSourceAreSoxsRemix)
{
    const QString in = sine("four.wav", 4, 4);
    const auto r = record({dir.file("takes"), "Kanal", "--source", "file:" + in, "--channels", "2-3", "--seconds", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const auto list = files(r.out);
    ASSERT_EQ(list.size(), 1u) << r.out.constData();
    const QString take = list[0].first;
    EXPECT_EQ(list[0].second, 144000);
    EXPECT_TRUE(r.out.contains("frames: 144000\n"));
    EXPECT_TRUE(r.out.contains("title: Kanal\n"));
    EXPECT_EQ(soxi("-c", take), "2");
    EXPECT_EQ(soxi("-r", take), "48000");
    EXPECT_EQ(soxi("-b", take), "16");
    EXPECT_EQ(soxi("-s", take), "144000");
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(run("sox", {in, ref, "remix", "2", "3", "trim", "0s", "144000s"}).exitCode, 0);
    EXPECT_EQ(samples(take), samples(ref));

    // Inputs 4-5: the missing fifth is silence, and no error.
    const auto r2 = record({dir.file("takes"), "Rand", "--source", "file:" + in, "--channels", "4-5", "--seconds", "1"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err.constData();
    const std::vector<int16_t> s = samples(files(r2.out).at(0).first);
    ASSERT_EQ(s.size(), 96000u);
    bool rightSilent = true, leftSound = false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        leftSound |= s[i] != 0;
        rightSilent &= s[i + 1] == 0;
    }
    EXPECT_TRUE(leftSound);
    EXPECT_TRUE(rightSilent);
}

TEST_F(RmtoolRecord, ASplitTakeConcatenatesToTheSingleFileTake)
{
    const QString in = sine("stereo.wav", 6, 2);
    const auto whole = record({dir.file("one"), "Ganz", "--source", "file:" + in, "--seconds", "5"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.constData();
    const auto r = record({dir.file("split"), "Aufnahme %c", "--source", "file:" + in, "--seconds", "5", "--split",
                           "100000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto list = files(r.out);
    ASSERT_EQ(list.size(), 3u) << r.out.constData();
    const long expected[] = {100000, 100000, 40000};
    std::vector<int16_t> joined;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QFileInfo(list[std::size_t(i)].first).fileName(), QString("Aufnahme %1.wav").arg(i + 1));
        EXPECT_EQ(list[std::size_t(i)].second, expected[i]);
        EXPECT_EQ(soxi("-s", list[std::size_t(i)].first).toLong(), expected[i]);
        const auto s = samples(list[std::size_t(i)].first);
        joined.insert(joined.end(), s.begin(), s.end());
    }
    EXPECT_TRUE(r.out.contains("title: Aufnahme 1\n"));
    EXPECT_EQ(joined, samples(files(whole.out).at(0).first));
}

TEST_F(RmtoolRecord, TheLevelTriggerMakesOneFilePerPassage)
{
    // 1 s tone, 12 s digital silence, 1 s tone.
    const QString tone = sine("tone.wav", 1, 2), silence = dir.file("silence.wav"), in = dir.file("passages.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", silence, "trim", "0", "12"}).exitCode, 0);
    ASSERT_EQ(run("sox", {tone, silence, tone, in}).exitCode, 0);
    const auto r = record({dir.file("trig"), "Stimme %c", "--source", "file:" + in, "--seconds", "14", "--trigger",
                           "-60", "-80", "10", "--block", "256"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto list = files(r.out);
    ASSERT_EQ(list.size(), 2u) << r.out.constData();
    EXPECT_NEAR(list[0].second, 528128, 256);
    // The second file starts with the block that holds the second tone: 13 s is block 2437.5,
    // so it begins 128 frames before the tone.
    const auto second = samples(list[1].first);
    const auto source = samples(in);
    const std::size_t from = std::size_t(2437) * 256 * 2;
    ASSERT_GE(source.size(), from + second.size());
    EXPECT_TRUE(std::equal(second.begin(), second.end(), source.begin() + std::ptrdiff_t(from)));
    EXPECT_EQ(list[1].second, long(14 * 48000 - 2437 * 256));
}

TEST_F(RmtoolRecord, NamesOnAFixedClock)
{
    const QString in = sine("n.wav", 1, 2);
    const QString clock = "2026-12-13T10:20:30";
    struct Case {
        QString pattern;
        QStringList names;
    };
    const Case cases[] = {
        {"Take %d", {"Take 13-12-2026.wav", "Take 13-12-2026 (1).wav", "Take 13-12-2026 (2).wav"}},
        {"Zeit %T", {"Zeit 10-20-30.wav", "Zeit 10-20-30 (1).wav", "Zeit 10-20-30 (2).wav"}},
        {"N%i %t", {"N 10-20-30.wav", "N1 10-20-30.wav", "N2 10-20-30.wav"}},
    };
    for (const Case &c : cases)
        for (const QString &expected : c.names) {
            const auto r = record({dir.file("names"), c.pattern, "--source", "file:" + in, "--seconds", "0.1",
                                   "--clock", clock});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            EXPECT_EQ(QFileInfo(files(r.out).at(0).first).fileName(), expected);
        }
}

TEST_F(RmtoolRecord, AnMpegTakeHasTheBitRatePerChannel)
{
    if (!rmtest::haveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is missing";
    const QString in = sine("m.wav", 3, 2);
    const auto r = record({dir.file("mp3"), "Mp3", "--source", "file:" + in, "--seconds", "2", "--format",
                           "MPEG Layer3", "--bitrate", "64"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString take = files(r.out).at(0).first;
    const auto p = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=bit_rate", "-of",
                                   "default=nw=1:nk=1", take});
    EXPECT_NEAR(p.out.trimmed().toDouble(), 128000, 2000) << p.out.constData();
}

TEST_F(RmtoolRecord, TheJackDummyServerGivesASilentTakeOfTheAskedLength)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    // The JACK client library keeps what its dlopen allocated until exit: the leak check of
    // a sanitized rmtool gets the tests' suppressions of third-party libraries.
    qputenv("LSAN_OPTIONS", ("suppressions=" + rmtest::dataDir() + "/../lsan.supp:print_suppressions=0").toUtf8());
    const auto r = record({dir.file("jack"), "Jack", "--source", "jack", "--seconds", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QString take = files(r.out).at(0).first;
    EXPECT_EQ(soxi("-r", take), "48000");
    const double length = soxi("-D", take).toDouble();
    EXPECT_GE(length, 2.0);
    EXPECT_LE(length, 2.1);
    for (const int16_t v : samples(take))
        ASSERT_EQ(v, 0);
}

TEST_F(RmtoolRecord, ALostServerEndsTheTakeWithinThreeSecondsWithTheEnginesReason)
{
    if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_wait"))
        GTEST_SKIP() << "jackd is missing";
    qputenv("LSAN_OPTIONS", ("suppressions=" + rmtest::dataDir() + "/../lsan.supp:print_suppressions=0").toUtf8());
    // Given a take of a minute from a JACK server of the test's own
    const QString name = QStringLiteral("rmtest-rec-%1").arg(QCoreApplication::applicationPid());
    QProcess server;
    server.setProgram("jackd");
    server.setArguments({"-n", name, "-d", "dummy", "-r", "48000", "-p", "256"});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    rmtest::endWithThisProcess(server);
    server.start();
    ASSERT_TRUE(server.waitForStarted(5000));
    const qint64 serverPid = server.processId();
    ASSERT_TRUE(rmtest::useJackServer(name));
    QProcess p;
    p.start(rmtest::rmtool(), {"record", dir.file("lost"), "Verloren", "--source", "jack:" + name, "--seconds", "60"});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Its stream runs once its client's semaphore is there.
    const QString client = QStringLiteral("/dev/shm/jack_sem.%1_%2_PortAudio").arg(::getuid()).arg(name);
    for (int i = 0; i < 300 && !QFileInfo::exists(client); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo::exists(client)) << "rmtool's client did not open";
    // The client opens when the library starts, before the stream runs: on a loaded machine
    // the stream may still be starting a second later. The take is under way once its file
    // holds more than a header.
    const auto written = [&] {
        qint64 size = 0;
        for (const QFileInfo &f : QDir(dir.file("lost")).entryInfoList({"*.wav"}, QDir::Files))
            size = std::max(size, f.size());
        return size;
    };
    for (int i = 0; i < 300 && written() < 64 * 1024; ++i)
        QThread::msleep(100);
    EXPECT_GE(written(), 64 * 1024) << "rmtool's take did not start";
    // When the server dies under it
    QElapsedTimer t;
    ::kill(pid_t(serverPid), SIGKILL);
    t.start();
    // The tool names the reason once the take is closed and listed. Its exit comes later:
    // the sanitizer build's leak check alone takes seconds on a busy machine.
    QByteArray err;
    const bool said = rmtest::waitForErrorText(p, err, "the sound server stopped delivering callbacks", 20000);
    const qint64 took = t.elapsed();
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    p.waitForFinished(5000);
    server.waitForFinished(5000);
    rmtest::removeJackLeftovers(name, serverPid);
    // Then the take ends within 3 s, the tool says why, and the take holds what was written, whole
    err += p.readAllStandardError();
    ASSERT_TRUE(said) << err.constData();
    EXPECT_LT(took, 3000);
    ASSERT_TRUE(ended);
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(err.contains("the sound server stopped delivering callbacks (engine status 0x1")) << err.constData();
    const auto takes = files(out);
    ASSERT_EQ(takes.size(), 1u) << out.constData();
    EXPECT_GT(takes[0].second, 0L);
    EXPECT_LT(takes[0].second, 48000L * 30);
    EXPECT_EQ(soxi("-s", takes[0].first).toLong(), takes[0].second);
}

TEST_F(RmtoolRecord, ATakeKilledMidWayReadsBackUpToItsLastFrame)
{
    // Given a realtime take of 30 s
    const QString in = sine("long.wav", 31, 2);
    QProcess p;
    p.start(rmtest::rmtool(), {"record", dir.file("crash"), "Absturz", "--source", "file:" + in, "--seconds", "30",
                               "--pace", "realtime"});
    ASSERT_TRUE(p.waitForStarted(5000));
    // When the process is killed once 8 s of the take are in the file (a loaded machine
    // takes seconds to start the tool, so the take's own progress decides, not the clock)
    const QString take = dir.file("crash/Absturz.wav");
    ASSERT_TRUE(rmtest::waitForFileSize(p, take, 44 + 8 * 48000 * 4)) << "the take did not get under way";
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(take));
    // Then sox reads at least up to the last header update (one every 2 s of the take; the
    // update of a busy machine's async thread may come a while later), and we read every
    // whole frame
    EXPECT_GE(soxi("-s", take).toLong(), 4 * 48000);
    const QByteArray bytes = rmtest::readAll(take);
    const qsizetype data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    const long whole = long((bytes.size() - data - 8) / 4);
    const auto info = run(rmtest::rmtool(), {"info", take});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("frames: " + QByteArray::number(qlonglong(whole)) + "\n"))
        << info.out.constData() << " on disk: " << whole;
    // and those frames are the source's first frames.
    const auto source = samples(in);
    ASSERT_GE(long(source.size()), whole * 2);
    EXPECT_EQ(std::memcmp(bytes.constData() + data + 8, source.data(), std::size_t(whole) * 4), 0);
}

TEST_F(RmtoolRecord, ATakeKilledInItsFirstTwoSecondsOpens)
{
    // A take killed before the periodic header update (the first comes after up to 2 s),
    // also one split into files of 0.5 s, whose last file is always that young.
    const QString in = sine("short.wav", 12, 2);
    struct Case {
        int afterMs;
        QStringList options;
    } cases[] = {{0, {}}, {400, {}}, {1200, {}}, {1300, {"--split", "24000"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.afterMs);
        const QString folder = dir.file(QString("früh %1 %2").arg(c.afterMs).arg(c.options.size()));
        QProcess p;
        p.start(rmtest::rmtool(), QStringList{"record", folder, "Früh", "--source", "file:" + in, "--seconds", "10",
                                              "--pace", "realtime"} +
                                      c.options);
        ASSERT_TRUE(p.waitForStarted(5000));
        // Killed once its first frames are in the file (a loaded machine may take a while to
        // start the tool), and some time after.
        const QString first = folder + "/Früh.wav";
        const bool started = rmtest::waitForFileSize(p, first, 200);
        QThread::msleep(c.afterMs);
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(5000);
        ASSERT_TRUE(started) << "the take did not get under way";
        // Then sox opens every file, missing no more than the last 2 s, and we read every
        // whole frame
        const QStringList takes = QDir(folder).entryList({"*.wav"}, QDir::Files);
        EXPECT_EQ(takes.size() > 1, !c.options.isEmpty()) << takes.join(", ").toStdString();
        for (const QString &name : takes) {
            SCOPED_TRACE(name.toStdString());
            const QString take = folder + "/" + name;
            const QByteArray bytes = rmtest::readAll(take);
            const qsizetype data = bytes.indexOf("data");
            ASSERT_GT(data, 0);
            const long whole = long((bytes.size() - data - 8) / 4);
            if (whole == 0)
                continue; // a file opened for the next frames, killed before any came
            const auto sox = run("soxi", {"-s", take});
            ASSERT_EQ(sox.exitCode, 0) << sox.err.constData();
            EXPECT_GE(sox.out.trimmed().toLong(), whole - 2 * 48000);
            // Killed the moment the first block reached the file, the header may not count
            // it yet; from then on it does.
            if (c.afterMs > 0)
                EXPECT_GT(sox.out.trimmed().toLong(), 0);
            const auto info = run(rmtest::rmtool(), {"info", take});
            ASSERT_EQ(info.exitCode, 0) << info.err.constData();
            EXPECT_TRUE(info.out.contains("frames: " + QByteArray::number(qlonglong(whole)) + "\n"))
                << info.out.constData() << " on disk: " << whole;
        }
    }
}

TEST_F(RmtoolRecord, AFullDiskEndsTheTakeWithWhatWasWrittenAndSaysSo)
{
    const QString in = sine("voll.wav", 6, 2);
    for (const qint64 leave : {qint64(0), qint64(4096), qint64(96 * 1024)}) {
        SCOPED_TRACE(leave);
        rmtest::SmallDisk disk(512);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        disk.fill(leave);
        // When a take of 5 s (960 KB) is recorded onto the full disk
        const auto r = record({disk.file("takes"), "Voll", "--source", "file:" + in, "--seconds", "5"});
        // Then the tool fails and says that the disk is full
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains("the disk is full (No space left on device)")) << r.err.constData();
        // and every file it left opens with the frames that are in it
        for (const QString &name : QDir(disk.file("takes")).entryList({"*.wav"}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            const QString take = disk.file("takes/" + name);
            const QByteArray bytes = rmtest::readAll(take);
            const qsizetype data = bytes.indexOf("data");
            ASSERT_GT(data, 0);
            const long whole = long((bytes.size() - data - 8) / 4);
            const auto sox = run("soxi", {"-s", take});
            ASSERT_EQ(sox.exitCode, 0) << sox.err.constData();
            EXPECT_EQ(sox.out.trimmed().toLong(), whole);
            const auto info = run(rmtest::rmtool(), {"info", take});
            ASSERT_EQ(info.exitCode, 0) << info.err.constData();
            EXPECT_TRUE(info.out.contains("frames: " + QByteArray::number(qlonglong(whole)) + "\n"))
                << info.out.constData() << " on disk: " << whole;
            if (leave > 4096)
                EXPECT_GT(whole, 0);
        }
    }
}
