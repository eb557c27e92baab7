// rmtool play end to end: the player on the null device against sox's mix, the recording of
// the track mix, the JACK dummy server giving the same samples, and the inputs it refuses.

#include "support/TestUtil.h"
#include "support/OwnProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

RM_OWN_PROCESS("RmtoolPlay.JackDummyGivesTheSameSamples",
               "holds one of the few JACK slots of the machine until its process ends");
RM_OWN_PROCESS("RmtoolPlay.AServerHeldUpForTwoSecondsIsWaitedForAndPlaysToTheEnd",
               "holds one of the few JACK slots of the machine until its process ends");
RM_OWN_PROCESS("RmtoolPlay.ALostServerEndsPlaybackWithinThreeSecondsWithTheEnginesReason",
               "holds one of the few JACK slots of the machine until its process ends");

using rmtest::run;

class RmtoolPlay : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
    }
    QString sweep(const QString &name, double seconds, const QString &from, const QString &to)
    {
        const QString p = dir.file(name);
        const auto r = run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", p, "synth", QString::number(seconds),
                                   "sine", from + "-" + to, "vol", "0.4"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    static std::vector<float> decode(const QString &path)
    {
        const auto r = run("sox", {path, "-t", "f32", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<float> v(std::size_t(r.out.size()) / sizeof(float));
        std::memcpy(v.data(), r.out.constData(), v.size() * sizeof(float));
        return v;
    }
    static long value(const QByteArray &out, const QString &key)
    {
        const auto m = QRegularExpression("(?m)^" + key + ": (\\d+)$").match(QString::fromUtf8(out));
        return m.hasMatch() ? m.captured(1).toLong() : -1;
    }
    // The largest difference of two interleaved stereo signals from frame first on.
    static double maxDifference(const std::vector<float> &a, const std::vector<float> &b, std::size_t first)
    {
        EXPECT_EQ(a.size(), b.size());
        double d = 0.0;
        for (std::size_t i = first * 2; i < std::min(a.size(), b.size()); ++i)
            d = std::max(d, double(std::fabs(a[i] - b[i])));
        return d;
    }
    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolPlay, TwoFilesEqualSoxsMixAfterTheStartRamp)
{
    const QString a = sweep("a.wav", 2, "100", "3000"), b = sweep("b.wav", 2, "300", "5000");
    const QString out = dir.file("out.wav"), ref = dir.file("ref.wav");
    const auto r = run(rmtest::rmtool(), {"play", a, b, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("device: null 48000 256")) << r.out.constData();
    EXPECT_EQ(value(r.out, "frames"), 96000);
    EXPECT_EQ(value(r.out, "source frames"), 96000);
    EXPECT_TRUE(r.out.contains("status: 0x0\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("callback allocations: "));
    ASSERT_EQ(run("sox", {"-m", "-v", "1", a, "-v", "1", b, "-e", "floating-point", "-b", "32", ref}).exitCode, 0);
    const std::vector<float> played = decode(out), mixed = decode(ref);
    EXPECT_LE(maxDifference(played, mixed, 694), 1e-6);
    // Before it, the fade-in and the first start's monitor-gain ramp.
    EXPECT_GT(maxDifference(played, mixed, 0), 1e-4);

    // With --record, the recorded track mix equals the sox mix from the first frame (to the
    // 16-bit step).
    const QString rec = dir.file("rec.wav");
    const auto r2 = run(rmtest::rmtool(), {"play", a, b, dir.file("out2.wav"), "--record", rec, "--speed", "2"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err.constData();
    EXPECT_EQ(value(r2.out, "frames"), 96000); // no speed while recording
    const std::vector<float> recorded = decode(rec);
    EXPECT_LE(maxDifference(recorded, mixed, 0), 1.01 / 32768.0);
}

// The null device runs its callbacks back to back and lets the refill pass come only where
// the rings could run short: over many rings' worth, at small and large blocks, every frame
// is played and recorded (a ring run short would leave silence in both).
TEST_F(RmtoolPlay, ALongPlayFeedsEveryBlockAtAnyBlockSize)
{
    const QString a = sweep("a.wav", 8, "100", "3000"), b = sweep("b.wav", 8, "300", "5000");
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(run("sox", {"-m", "-v", "1", a, "-v", "1", b, "-e", "floating-point", "-b", "32", ref}).exitCode, 0);
    const std::vector<float> mixed = decode(ref);
    for (const char *frames : {"64", "2048"}) {
        SCOPED_TRACE(frames);
        const QString out = dir.file(QStringLiteral("out%1.wav").arg(frames));
        const QString rec = dir.file(QStringLiteral("rec%1.wav").arg(frames));
        const auto r = run(rmtest::rmtool(), {"play", a, b, out, "--frames", frames, "--record", rec});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(value(r.out, "frames"), 8 * 48000);
        EXPECT_TRUE(r.out.contains("status: 0x0\n")) << r.out.constData();
        EXPECT_EQ(value(r.out, "callback allocations"), 0);
        EXPECT_LE(maxDifference(decode(out), mixed, 4096), 1e-6);
        EXPECT_LE(maxDifference(decode(rec), mixed, 0), 1.01 / 32768.0);
    }
}

TEST_F(RmtoolPlay, OneTrackEqualsTheTracksOwnMixAfterTheStartRamp)
{
    const QString a = sweep("a.wav", 1.5, "150", "4000");
    const QString arr = dir.file("arr.xml"), out = dir.file("out.wav"), ref = dir.file("ref.wav");
    ASSERT_EQ(run(rmtest::rmtool(), {"arrange", arr, a}).exitCode, 0);
    const auto r = run(rmtest::rmtool(), {"play", arr, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "frames"), 72000);
    const auto m = run(rmtest::rmtool(), {"mix", arr, ref, "--track", "0"});
    ASSERT_EQ(m.exitCode, 0) << m.err.constData();
    const std::vector<float> played = decode(out), mixed = decode(ref);
    ASSERT_EQ(mixed.size(), std::size_t(72000 * 2));
    EXPECT_LE(maxDifference(played, mixed, 694), 1e-6);
}

TEST_F(RmtoolPlay, JackDummyGivesTheSameSamples)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    const QString a = sweep("a.wav", 1, "200", "2000");
    const QString viaNull = dir.file("null.wav"), viaJack = dir.file("jack.wav");
    ASSERT_EQ(run(rmtest::rmtool(), {"play", a, viaNull}).exitCode, 0);
    // The JACK and ALSA libraries leave a few bytes of their dlopen behind, which the
    // leak checker of a sanitizer build reports at exit: the samples are what counts here.
    const auto r = run(rmtest::rmtool(), {"play", a, viaJack, "--device", "jack-dummy"});
    EXPECT_EQ(value(r.out, "frames"), 48000) << r.err.constData();
    EXPECT_TRUE(r.out.contains("device: system 48000 512")) << r.out.constData();
    EXPECT_LE(maxDifference(decode(viaJack), decode(viaNull), 0), 1e-7);
    // Only the callbacks are counted, not what the server's thread waits for between them;
    // a sanitizer build cannot count and says so.
    for (const char *key : {"callback lock waits", "callback allocations"}) {
        const QByteArray counted = rmtest::lineValue(r.out, key);
        EXPECT_TRUE(counted == "0" || counted == "unchecked") << key << ": " << counted.constData();
    }
}

// Another program of the machine opening a JACK client holds the lock for it: rmtool starts
// its server but opens its client "PortAudio" only after that program is done (two clients
// of one name opening at once on two servers take each other's socket).
TEST_F(RmtoolPlay, OpensItsJackClientOnlyWhileNoOtherProgramOpensOne)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    qputenv("LSAN_OPTIONS", ("suppressions=" + rmtest::dataDir() + "/../lsan.supp:print_suppressions=0").toUtf8());
    const QString a = sweep("a.wav", 1, "200", "2000");
    const QString out = dir.file("out.wav");
    QProcess p;
    {
        const rmtest::JackClientOpening another;
        p.start(rmtest::rmtool(), {"play", a, out, "--device", "jack-dummy"});
        ASSERT_TRUE(p.waitForStarted(5000));
        // A second of playing takes a few; it has not begun after four.
        EXPECT_FALSE(p.waitForFinished(4000)) << "rmtool played while another program opened its client: "
                                              << p.readAllStandardOutput().constData();
        EXPECT_LE(QFileInfo(out).size(), 44);
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray said = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(value(said, "frames"), 48000) << said.constData();
}

// JACK's metadata database left unfinished (a server ending deletes it, and one ended while
// another process was creating it): every server and client waits 18 s to join it and then
// goes on without it. rmtool removes it and waits for its server once more. Played with a
// /dev/shm of its own, so that the machine's servers never see the unfinished database.
TEST_F(RmtoolPlay, AServerFacingAnUnfinishedMetadataDatabaseIsWaitedForOnceTheDatabaseIsRemoved)
{
    if (!rmtest::haveTool("jackd") || !rmtest::haveTool("jack_lsp") || !rmtest::haveTool("unshare"))
        GTEST_SKIP() << "jackd, jack_lsp or unshare is missing";
    if (run("unshare", {"-m", "-i", "sh", "-c", "mount -t tmpfs tmpfs /dev/shm"}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace may be made here";
    qputenv("LSAN_OPTIONS", ("suppressions=" + rmtest::dataDir() + "/../lsan.supp:print_suppressions=0").toUtf8());
    const QString a = sweep("a.wav", 1, "200", "2000");
    const QString out = dir.file("out.wav");
    // The database as its creator leaves it before its last step: all there but the first
    // region's mark that it is ready.
    const QString script = QStringLiteral(
        "set -e\n"
        "mount -t tmpfs tmpfs /dev/shm\n"
        "JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1 || true\n"
        "db=/dev/shm/jack_db-$(id -u)/__db.001\n"
        "[ -f \"$db\" ]\n"
        "printf '\\0\\0\\0\\0' | dd of=\"$db\" bs=1 count=4 conv=notrunc 2>/dev/null\n"
        "exec \"$0\" play \"$1\" \"$2\" --device jack-dummy\n");
    QProcess p;
    p.start("unshare", {"-m", "-i", "sh", "-c", script, rmtest::rmtool(), a, out});
    ASSERT_TRUE(p.waitForStarted(5000));
    const bool ended = p.waitForFinished(150000);
    if (!ended)
        p.kill();
    const QByteArray said = p.readAllStandardOutput(), err = p.readAllStandardError();
    ASSERT_TRUE(ended) << err.constData();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    EXPECT_TRUE(err.contains("removed JACK's metadata database")) << err.constData();
    EXPECT_EQ(value(said, "frames"), 48000) << said.constData();
}

TEST_F(RmtoolPlay, ALostServerEndsPlaybackWithinThreeSecondsWithTheEnginesReason)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    qputenv("LSAN_OPTIONS", ("suppressions=" + rmtest::dataDir() + "/../lsan.supp:print_suppressions=0").toUtf8());
    // Given a minute played on the JACK server rmtool starts for itself
    const QString a = sweep("long.wav", 60, "200", "2000");
    QProcess p;
    p.start(rmtest::rmtool(), {"play", a, dir.file("out.wav"), "--device", "jack-dummy"});
    ASSERT_TRUE(p.waitForStarted(5000));
    // When its server dies a second into playing. It plays once what it played reaches its
    // output file (32-bit stereo): its client opens well before, while the library is still
    // starting it, and a server that dies in the middle of that start takes the program down
    // with it.
    const QString serverName = QStringLiteral("rmtool-%1").arg(p.processId());
    const QString out = dir.file("out.wav");
    ASSERT_TRUE(rmtest::waitForFileSize(p, out, 44 + 48000 * 2 * 4))
        << "rmtool's playback did not get under way (exit " << p.exitCode() << "): "
        << p.readAllStandardOutput().constData() << p.readAllStandardError().constData();
    // Its server is its only child by then.
    const QByteArray children = rmtest::readAll(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId())).trimmed();
    const qint64 serverPid = children.isEmpty() ? 0 : children.split(' ').first().toLongLong();
    ASSERT_GT(serverPid, 0) << "rmtool started no server";
    QElapsedTimer t;
    ::kill(pid_t(serverPid), SIGKILL);
    t.start();
    // The tool names the reason once playback has ended and the output is closed. Its exit
    // comes later: the sanitizer build's leak check alone takes seconds on a busy machine.
    QByteArray err;
    const bool said = rmtest::waitForErrorText(p, err, "the sound server stopped delivering callbacks", 20000);
    const qint64 took = t.elapsed();
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    p.waitForFinished(5000);
    rmtest::removeJackLeftovers(serverName, serverPid);
    // Then playback ends within 3 s and the tool says why
    err += p.readAllStandardError();
    ASSERT_TRUE(said) << err.constData();
    EXPECT_LT(took, 3000);
    ASSERT_TRUE(ended);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(err.contains("the sound server stopped delivering callbacks (engine status 0x1")) << err.constData();
}

TEST_F(RmtoolPlay, AServerHeldUpForTwoSecondsIsWaitedForAndPlaysToTheEnd)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    // Given four seconds played on the JACK server rmtool starts for itself
    const QString a = sweep("a.wav", 4, "200", "2000");
    const QString out = dir.file("out.wav");
    QProcess p;
    p.start(rmtest::rmtool(), {"play", a, out, "--device", "jack-dummy"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(rmtest::waitForFileSize(p, out, 44 + 48000 * 2 * 4 / 2))
        << "rmtool's playback did not get under way (exit " << p.exitCode() << "): "
        << p.readAllStandardOutput().constData() << p.readAllStandardError().constData();
    const QByteArray children = rmtest::readAll(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId())).trimmed();
    const qint64 serverPid = children.isEmpty() ? 0 : children.split(' ').first().toLongLong();
    ASSERT_GT(serverPid, 0) << "rmtool started no server";
    // When the server gets no processor time for two seconds (a machine under load does
    // that to the threads of its sound server, real-time or not)
    ::kill(pid_t(serverPid), SIGSTOP);
    QThread::msleep(2000);
    ::kill(pid_t(serverPid), SIGCONT);
    // Then the tool waits for its callbacks, plays every frame and ends as usual
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    const QByteArray said = p.readAllStandardOutput() + p.readAllStandardError();
    ASSERT_TRUE(ended);
    EXPECT_EQ(p.exitCode(), 0) << said.constData();
    EXPECT_EQ(value(said, "frames"), 4 * 48000) << said.constData();
    const std::vector<float> played = decode(out), source = decode(a);
    ASSERT_EQ(played.size(), source.size());
    EXPECT_LE(maxDifference(played, source, 694), 1e-6);
}

TEST_F(RmtoolPlay, AKilledToolTakesItsServerWithIt)
{
    if (!rmtest::haveTool("jackd"))
        GTEST_SKIP() << "jackd is missing";
    // Given rmtool playing on the JACK server it started for itself
    const QString a = sweep("long.wav", 30, "200", "2000");
    QProcess p;
    p.start(rmtest::rmtool(), {"play", a, dir.file("out.wav"), "--device", "jack-dummy"});
    ASSERT_TRUE(p.waitForStarted(5000));
    const qint64 toolPid = p.processId();
    ASSERT_TRUE(rmtest::waitForFileSize(p, dir.file("out.wav"), 64 * 1024)) << "rmtool's playback did not get under way";
    const QByteArray children = rmtest::readAll(QStringLiteral("/proc/%1/task/%1/children").arg(toolPid)).trimmed();
    const qint64 serverPid = children.isEmpty() ? 0 : children.split(' ').first().toLongLong();
    ASSERT_GT(serverPid, 0) << "rmtool started no server";
    // When the tool is killed outright
    ::kill(pid_t(toolPid), SIGKILL);
    p.waitForFinished(5000);
    // Then its server ends too, and leaves its place in JACK's registry
    const auto gone = [serverPid] { return ::kill(pid_t(serverPid), 0) != 0; };
    QElapsedTimer waited;
    waited.start();
    while (!gone() && waited.elapsed() < 30000)
        QThread::msleep(20);
    const bool ended = gone();
    if (!ended)
        ::kill(pid_t(serverPid), SIGTERM);
    rmtest::removeJackLeftovers(QStringLiteral("rmtool-%1").arg(toolPid), serverPid);
    EXPECT_TRUE(ended) << "the server outlived its tool";
}

TEST_F(RmtoolPlay, AServerThatEndsAsItStartsIsNamedWithItsExitAndItsReason)
{
    if (!rmtest::haveTool("jack_wait"))
        GTEST_SKIP() << "jack_wait is missing";
    // Given a jackd that gives up at once, as one finding JACK's registry of servers full does
    const QString bin = dir.file("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(rmtest::writeAll(bin + "/jackd", "#!/bin/sh\necho 'no place for this server' >&2\nexit 3\n"));
    ASSERT_TRUE(QFile::setPermissions(bin + "/jackd", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString a = sweep("a.wav", 1, "200", "2000");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    QProcess p;
    p.setProcessEnvironment(env);
    // When rmtool is to play on a server of its own
    p.start(rmtest::rmtool(), {"play", a, dir.file("out.wav"), "--device", "jack-dummy"});
    ASSERT_TRUE(p.waitForStarted(5000));
    const qint64 toolPid = p.processId();
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    const QByteArray err = p.readAllStandardError();
    // Then it says that its server ended, with the server's exit and its own words
    ASSERT_TRUE(ended);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("the JACK server rmtool-%1 ended as it started (exit 3)")
                                 .arg(toolPid)
                                 .toUtf8()))
        << err.constData();
    EXPECT_TRUE(err.contains("no place for this server")) << err.constData();
}

TEST_F(RmtoolPlay, RefusedInputs)
{
    const QString a = sweep("a.wav", 1, "200", "2000");
    const QString out = dir.file("out.wav");
    const QStringList cases[] = {
        {"play", dir.file("missing.wav"), out},
        {"play", a, out, "--device", "speaker"},
        {"play", a, out, "--method", "warp", "--speed", "2"},
        {"play", a, out, "--speed", "5"},
        {"play", a, out, "--speed", "0.05"},
        {"play", a, out, "--method", "skip", "--speed", "2.5"},
    };
    for (const QStringList &args : cases) {
        const auto r = run(rmtest::rmtool(), args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toUtf8().constData();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.constData();
        EXPECT_FALSE(r.err.trimmed().isEmpty());
    }
}
