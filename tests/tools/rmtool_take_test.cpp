// rmtool take end to end: a cutter's selection of a sox tone made into a take for real, the
// take dialog answered by the options, and the take file checked with soxi.

#include "support/TestUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

QString takeField(const QByteArray &out, const QString &key)
{
    const QRegularExpression re(QStringLiteral("^%1: (.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(out)).captured(1).trimmed();
}

TEST(RmtoolTake, TheTargetsRenderTheSelectionAsTheDialogWasAnswered)
{
    if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
        GTEST_SKIP() << "sox is missing";
    rmtest::TempDir dir;
    const QString st = dir.file("st.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", st, "synth", "10", "sine", "440", "sine", "1000",
                          "gain", "-3"})
                  .exitCode,
              0);
    struct Case {
        QStringList options;
        QString duration;  // soxi -D of the take
        QString channels;  // soxi -c of the take
        QString ratio, engine, steps, undo, length, pool;
    };
    const Case cases[] = {
        {{"--target", "pool"}, "3.000000", "2", "1.0000", "plain", "0", "", "480000", "1"},
        {{"--target", "pool", "--channels", "mono"}, "3.000000", "1", "1.0000", "plain", "0", "", "480000", "1"},
        {{"--target", "pool", "--duration", "0:01.500"}, "1.500000", "2", "2.0000", "fx", "0", "", "480000", "1"},
        {{"--target", "cutter"},
         "3.000000",
         "2",
         "1.0000",
         "plain",
         "1",
         "Zeitbereich in Cutter zusammenführen",
         "480000",
         "0"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString project = dir.file(QStringLiteral("p%1").arg(n++));
        QStringList args = {"take", st, dir.file("out.xml"), "--project", project, "--sel", "96000", "144000"};
        args << c.options;
        const auto out = run(rmtest::rmtool(), args);
        SCOPED_TRACE(c.options.join(' ').toStdString());
        ASSERT_EQ(out.exitCode, 0) << out.err.constData() << out.out.constData();
        EXPECT_EQ(takeField(out.out, "rc"), "0");
        const QString file = takeField(out.out, "file");
        ASSERT_FALSE(file.isEmpty()) << out.out.constData();
        EXPECT_FALSE(file.startsWith('/')) << "a take inside the project is named relative to it";
        const QString path = project + "/" + file;
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-D", path}).out).trimmed(), c.duration);
        EXPECT_EQ(QString::fromUtf8(run("soxi", {"-c", path}).out).trimmed(), c.channels);
        EXPECT_EQ(takeField(out.out, "ratio"), c.ratio);
        EXPECT_EQ(takeField(out.out, "engine"), c.engine);
        EXPECT_EQ(takeField(out.out, "steps"), c.steps);
        EXPECT_EQ(takeField(out.out, "undo"), c.undo);
        EXPECT_EQ(takeField(out.out, "length"), c.length);
        EXPECT_EQ(takeField(out.out, "pool"), c.pool);
        const QStringList mode = takeField(out.out, "fxmode").split(' ');
        ASSERT_EQ(mode.size(), 2);
        EXPECT_EQ(mode.at(0), mode.at(1)) << "the real-time effect mode is put back after the render";
        EXPECT_FALSE(takeField(out.out, "seconds").isEmpty());
    }
}

TEST(RmtoolTake, BadArgumentsFailWithOneLine)
{
    struct Bad {
        QStringList args;
        const char *says;
    };
    const Bad bad[] = {
        {{"take"}, "usage:"},
        {{"take", "a.wav", "o.xml"}, "usage:"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--target", "nowhere"}, "--target takes"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--channels", "both"}, "--channels takes"},
        {{"take", "a.wav", "o.xml", "--project", "p", "--sel", "1"}, "--sel needs"},
    };
    for (const Bad &b : bad) {
        const auto out = run(rmtest::rmtool(), b.args);
        EXPECT_EQ(out.exitCode, 1) << b.says;
        const QStringList lines = QString::fromUtf8(out.err).split('\n').filter("rmtool take:");
        ASSERT_EQ(lines.size(), 1) << b.says << ": " << out.err.constData();
        EXPECT_TRUE(lines.at(0).contains(b.says)) << lines.at(0).toStdString();
    }
}

} // namespace
