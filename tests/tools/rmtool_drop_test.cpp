// rmtool drop: what a drag delivers to the arranger view and the clip pool list, replayed
// offscreen through the real widgets, and what the UI ticks hand over afterwards.

#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Sox tones and payload files go into a temporary directory, the tool's drop command runs on them
// as a child process, and the lines it prints under one prefix are compared. The paths of the
// tones are written into the payloads, so both must exist before linesOf() starts the tool.
// Without sox the fixture skips each test, even one that makes no tone.
struct DropTool : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox missing";
    }
    // The tone's length in frames is seconds times 48000, so 2.5 s gives the 120000 that a clip
    // line is compared with. If sox fails, the failure is recorded but the path is still returned.
    QString wav(const QString &name, double seconds, int channels = 1)
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", QString::number(channels), path, "synth",
                                      QString::number(seconds), "sine", "440"})
                      .exitCode,
                  0);
        return path;
    }
    // The counter gives each call its own file, because a test may need several at once, such as a
    // packed file and the list that names it.
    QString payload(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("payload%1").arg(++_payloads));
        EXPECT_TRUE(rmtest::writeAll(path, bytes));
        return path;
    }
    // A non-zero exit is recorded without stopping the test, so the list may come back empty and
    // callers check its size before indexing. An empty prefix matches every line, including the
    // empty piece after a final newline.
    QStringList linesOf(const QStringList &args, const char *prefix)
    {
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"drop"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        QStringList out;
        for (const QByteArray &line : r.out.split('\n'))
            if (line.startsWith(prefix))
                out << QString::fromUtf8(line);
        return out;
    }
    int _payloads = 0;
};

QByteArray uriOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded();
}

TEST_F(DropTool, FileListsAsTextAndAsUriList)
{
    const QString a = wav("a.wav", 1), b = wav("b.wav", 2.5, 2);
    const QString final = wav("Interview.final.wav", 0.5), take = wav("My Take.wav", 0.5);
    // The separators are mixed on purpose and the last entry has none. The space in "My Take" is
    // percent-encoded by uriOf(), so the expected title also needs decoding.
    const QByteArray list = uriOf(a) + "\n" + uriOf(b) + "\r\n" + uriOf(final) + "\n" + uriOf(take);
    for (const char *format : {"text", "uris"}) {
        const QStringList clips = linesOf({payload(list), "--format", format}, "clip:");
        ASSERT_EQ(clips.size(), 4) << format;
        EXPECT_EQ(clips[0], "clip: 0\ta\t48000\t0\t" + a);
        EXPECT_EQ(clips[1], "clip: 1\tb\t120000\t0\t" + b);
        EXPECT_TRUE(clips[2].startsWith("clip: 2\tInterview.final\t"));
        EXPECT_TRUE(clips[3].startsWith("clip: 3\tMy Take\t"));
    }
}

TEST_F(DropTool, PackedProjectAmongDatabaseEntries)
{
    const QString a = wav("a.wav", 1);
    QByteArray packed(64, '\0');
    // Four bytes replace four, so the file stays 64 bytes long, with the mark at offsets 44 to 47.
    packed.replace(44, 4, "DAVD");
    const QString packedPath = payload(packed);
    const QString text = "head[FILENAME]" + packedPath + "[TITLE]p[FILENAME]" + a + "[TITLE]Beitrag";
    const QString file = payload(text.toUtf8());
    // The packed entry comes first yet yields no clip, so the second one is numbered 0. Its title
    // is the entry's own "Beitrag", not the file name "a".
    EXPECT_EQ(linesOf({file, "--format", "digas"}, "clip:"), QStringList{"clip: 0\tBeitrag\t48000\t0\t" + a});
    EXPECT_EQ(linesOf({file, "--format", "digas", "--target", "pool"}, "accepted:"), QStringList{"accepted: 0"});
}

TEST_F(DropTool, QueueTicksAndShift)
{
    const QString a = wav("a.wav", 1);
    const QString file = payload(uriOf(a));
    const QStringList requests = linesOf({file, "--format", "text", "--times", "3", "--shift"}, "request:");
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList f = requests[i].split('\t');
        EXPECT_EQ(f[0], QStringLiteral("request: %1").arg(i + 1));
        EXPECT_EQ(f[3], "0");
    }
    const QString three = payload(uriOf(a) + "\n" + uriOf(wav("b.wav", 1)) + "\n" + uriOf(wav("c.wav", 1)));
    // The empty prefix keeps the whole output, so one run serves both checks below.
    const QStringList pool = linesOf({three, "--format", "text", "--target", "pool"}, "");
    EXPECT_EQ(pool.filter(QRegularExpression("^handover: ")).size(), 3);
    EXPECT_TRUE(pool.contains("filter: "));
}

TEST_F(DropTool, ClipDragsComeFromTheirRow)
{
    const QString any = payload("x");
    EXPECT_EQ(linesOf({any, "--format", "clip", "--titles", "T1,T2,T3"}, "clip:").size(), 1);
    // value(0) gives an empty string when no request was printed, so the comparison fails instead
    // of reading past the list.
    EXPECT_EQ(linesOf({any, "--format", "clip", "--titles", "T1,T2,T3"}, "request:").value(0).section('\t', 4),
              "T1");
    EXPECT_EQ(linesOf({any, "--format", "clip"}, "accepted:"), QStringList{"accepted: 0"});
}

TEST_F(DropTool, BadFilesLeaveNothing)
{
    const QString text = payload("not audio");
    // One entry each for a URI with a host, a directory, a device, a text file and a name of 4000
    // characters.
    const QString list = "file://host" + dir.path() + "/a.wav\nfile://" + dir.path() + "\nfile:///dev/zero\nfile://" +
                         text + "\nfile:///" + QString(4000, 'y');
    const QString file = payload(list.toUtf8());
    EXPECT_EQ(linesOf({file, "--format", "text"}, "accepted:"), QStringList{"accepted: 0"});
    // The pool queues readable files only; whether one holds audio is the pool controller's
    // question when it is handed over.
    EXPECT_EQ(linesOf({file, "--format", "text", "--target", "pool"}, "handover:"),
              QStringList{"handover: 1\t" + text + "\t" + QFileInfo(text).completeBaseName()});
}

} // namespace
