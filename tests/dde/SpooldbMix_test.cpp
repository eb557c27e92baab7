// A production handed to SPOOLdb end to end: rmtool spooldb-mix announces a clip, the fake
// SPOOLdb answers with its save or cancel, the render lands where the database said.

#include "DdeTestSupport.h"

#include "support/KillTrial.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ddetest;

namespace {

// The largest difference between two audio files of one layout, as sox measures it.
double maxDifference(const QString &a, const QString &b)
{
    const rmtest::ProcessResult r = rmtest::run("sox", {"-m", "-v", "1", a, "-v", "-1", b, "-n", "stat"});
    const int at = int(r.err.indexOf("Maximum amplitude:"));
    if (at < 0)
        return -1;
    return r.err.mid(at + 18, 20).trimmed().split('\n').first().toDouble();
}

struct MixRun {
    RuntimeDir rt;
    rmtest::TempDir dir;
    QString in;
    explicit MixRun(const QString &seconds = "3")
    {
        in = dir.file("in.wav");
        rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", in, "synth", seconds, "sine", "440", "sine",
                            "660", "gain", "-3"});
    }
    QStringList peerLog() const
    {
        return QString::fromLatin1(rmtest::readAll(dir.file("log"))).split('\n', Qt::SkipEmptyParts);
    }
};

TEST(SpooldbMix, SaveRendersWhereTheDatabaseSays)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    MixRun m;
    Peer peer("rmpeer-spooldb", {"--log", m.dir.file("log"), "--on-new", "save:" + m.dir.file("x"), "--id", "7"});
    ASSERT_TRUE(peer.ready);
    const auto r = rmtest::run(rmtest::rmtool(), {"spooldb-mix", m.in, "--title", "T"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rmtest::lineValue(r.out, "announce"), "0");
    EXPECT_EQ(rmtest::lineValue(r.out, "answer"), "Ok 7,144000");
    EXPECT_EQ(rmtest::lineValue(r.out, "pending"), "0");
    EXPECT_EQ(rmtest::lineValue(r.out, "wait-dialog"), "0");
    const auto soxi = rmtest::run("soxi", {"-s", m.dir.file("x.wav")});
    EXPECT_EQ(soxi.out.trimmed(), "144000");
    EXPECT_EQ(maxDifference(m.in, m.dir.file("x.wav")), 0.0);
    EXPECT_TRUE(m.peerLog().contains("poke\tAdd\tNew\tT"));
    EXPECT_TRUE(m.peerLog().contains("poke\tAdd\tOk\t7,144000"));
}

TEST(SpooldbMix, CancelLockAndBadTargets)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    struct Case {
        const char *what;
        QString onNew;
        bool lock;
        const char *announce;
        const char *answer;
    };
    MixRun probe;
    // A file where the target's folder should be: the render cannot write there.
    rmtest::writeAll(probe.dir.file("plain"), "x");
    // A folder that exists, to climb through: only the climb itself can refuse that target.
    ASSERT_TRUE(QDir().mkpath(probe.dir.file("sub")));
    const Case cases[] = {
        {"cancel", "cancel", false, "0", "Cancel ,-1"},
        {"locked", "save:/tmp/never", true, "-934", ""},
        {"relative target", "save:x", false, "0", "Cancel 7,-1"},
        {"climbing target", "save:" + probe.dir.path() + "/a/../x", false, "0", "Cancel 7,-1"},
        {"climbing through a folder", "save:" + probe.dir.path() + "/sub/../x", false, "0", "Cancel 7,-1"},
        {"missing folder", "save:" + probe.dir.path() + "/no/x", false, "0", "Cancel 7,-1"},
        {"folder is a file", "save:" + probe.dir.path() + "/plain/x", false, "0", "Cancel 7,-1"},
    };
    for (const Case &c : cases) {
        MixRun m;
        Peer peer("rmpeer-spooldb", {"--log", m.dir.file("log"), "--on-new", c.onNew, "--id", "7"});
        ASSERT_TRUE(peer.ready);
        QStringList args{"spooldb-mix", m.in, "--title", "T", "--timeout", "5"};
        if (c.lock)
            args << "--lock";
        const auto r = rmtest::run(rmtest::rmtool(), args);
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err.toStdString();
        EXPECT_EQ(rmtest::lineValue(r.out, "announce"), c.announce) << c.what;
        EXPECT_EQ(rmtest::lineValue(r.out, "answer"), c.answer) << c.what;
        EXPECT_EQ(rmtest::lineValue(r.out, "pending"), c.lock ? "1" : "0") << c.what;
        if (c.lock)
            EXPECT_FALSE(m.peerLog().contains("poke\tAdd\tNew\tT")) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(probe.dir.file("x.wav")));
}

// The answer is the database's only news of the render: "Ok" with the frames the file holds
// when one was written and kept, "Cancel" when none was, also when the user declined to
// overwrite a file that is there.
TEST(SpooldbMix, OkCarriesTheFramesInTheFileAndADeclinedRenderIsCancel)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    struct Case {
        const char *what;
        QStringList range;
        bool fileThere;
        const char *answer;
    };
    const Case cases[] = {
        {"the whole clip", {}, false, "Ok 7,144000"},
        {"a part of the clip", {"--start", "1000", "--length", "50000"}, false, "Ok 7,50000"},
        {"a file there, overwriting declined", {}, true, "Cancel 7,-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MixRun m;
        const QByteArray before = rmtest::readAll(m.in).left(48044);
        if (c.fileThere)
            ASSERT_TRUE(rmtest::writeAll(m.dir.file("x.wav"), before));
        Peer peer("rmpeer-spooldb", {"--log", m.dir.file("log"), "--on-new", "save:" + m.dir.file("x"), "--id", "7"});
        ASSERT_TRUE(peer.ready);
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"spooldb-mix", m.in, "--title", "T"} + c.range);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(rmtest::lineValue(r.out, "answer"), c.answer);
        EXPECT_TRUE(m.peerLog().contains(QStringLiteral("poke\tAdd\t") + QString(c.answer).replace(' ', '\t')));
        if (c.fileThere) {
            EXPECT_EQ(rmtest::readAll(m.dir.file("x.wav")), before);
        } else {
            const QByteArray frames = QByteArray(c.answer).mid(QByteArray(c.answer).indexOf(',') + 1);
            EXPECT_EQ(rmtest::run("soxi", {"-s", m.dir.file("x.wav")}).out.trimmed(), frames);
        }
        EXPECT_EQ(rmtest::lineValue(r.out, "pending"), "0");
    }
}

// A render for the database killed at several moments leaves under the name it gave nothing
// or the whole file, and a second hand-over after the kill answers "Ok" for a whole file.
TEST(SpooldbMix, AKilledRenderLeavesNothingOrTheWholeFile)
{
    if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
        GTEST_SKIP() << "sox missing";
    const qint64 whole = 44 + 40 * 48000 * 4;
    int killedWhileWriting = 0;
    for (const double share : {0.1, 0.9}) {
        SCOPED_TRACE(share);
        MixRun m("40");
        const QString out = m.dir.file("out");
        ASSERT_TRUE(QDir().mkpath(out));
        {
            Peer peer("rmpeer-spooldb", {"--log", m.dir.file("log"), "--on-new", "save:" + out + "/x", "--id", "7"});
            ASSERT_TRUE(peer.ready);
            const auto k = rmtest::killWhenWritten(rmtest::rmtool(), {"spooldb-mix", m.in, "--title", "T"}, out,
                                                   qint64(share * whole));
            killedWhileWriting += k.killed && !QDir(out).entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty();
        }
        const bool there = QFileInfo::exists(out + "/x.wav");
        if (there)
            EXPECT_EQ(rmtest::run("soxi", {"-s", out + "/x.wav"}).out.trimmed(), "1920000") << "a cut-off render";
        // The next hand-over renders again where nothing is, and is declined over a whole file.
        Peer peer("rmpeer-spooldb", {"--log", m.dir.file("log2"), "--on-new", "save:" + out + "/x", "--id", "8"});
        ASSERT_TRUE(peer.ready);
        const auto r = rmtest::run(rmtest::rmtool(), {"spooldb-mix", m.in, "--title", "T"});
        EXPECT_EQ(rmtest::lineValue(r.out, "answer"), there ? "Cancel 8,-1" : "Ok 8,1920000");
        EXPECT_EQ(rmtest::run("soxi", {"-s", out + "/x.wav"}).out.trimmed(), "1920000");
    }
    EXPECT_GE(killedWhileWriting, 1);
}

} // namespace
