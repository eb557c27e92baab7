/*
 * Runs rmtool in its own process and checks the lines it prints for startup arguments and for the
 * image table. Both tests go through one helper, which fixes the environment, expects exit code 0
 * and strips the timing line, so that line counts and last lines can be compared. Startup cases
 * name only the lines they care about, while the image test pins count, first and last line.
 */
#include "support/TestUtil.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

QStringList rmtoolLines(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The expected "locale: en" depends on this, and offscreen lets the tool run without a
    // display.
    env.insert("LC_ALL", "C");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(rmtest::rmtool(), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The wall time differs from run to run.
    if (!lines.isEmpty() && lines.last().startsWith("seconds: "))
        lines.removeLast();
    return lines;
}

TEST(RmtoolStartupArgs, ExamplesUnderTheCLocale)
{
    struct Case {
        QStringList args;
        QStringList expected; // lines that must be among the eight
    };
    // The child inherits this directory, so the relative paths it completes start with the same
    // prefix.
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        // Nothing follows the colon of an empty value.
        {{}, {"project:", "single: 0", "locale: en", "languages: en=English,de=Deutsch", "settings:", "dialog: 0",
              "scale: unchanged", "log:"}},
        {{"-locale", "de=Deutsch2"}, {"locale: de", "languages: en=English,de=Deutsch,de=Deutsch2"}},
        {{"-locale", "xx"}, {"locale: xx", "languages: en=English,de=Deutsch,xx=User"}},
        {{"-Logx"}, {"project: " + cwd + "/-Logx", "log:"}},
        {{"-locale"}, {"project: " + cwd + "/-locale", "locale: en"}},
        {{"-SINGLEx"}, {"single: 1"}},
        {{"-scale", "1.5"}, {"scale: 1.5"}},
        {{"-scale", "0"}, {"scale: unchanged"}},
        {{"-scale", "abc"}, {"scale: unchanged"}},
        {{"-scale", "1"}, {"scale: unchanged"}},
        {{"-Settings", "a\\b.pjxset", "-HideNewProjectDialog"}, {"settings: " + cwd + "/a/b.pjxset", "dialog: 2"}},
        {{"-Log", "/tmp/x.log"}, {"log: /tmp/x.log"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const QStringList lines = rmtoolLines(QStringList{"startup-args"} + c.args);
        ASSERT_EQ(lines.size(), 8) << qPrintable(lines.join('\n'));
        // Whole lines are compared, so "log:" does not match "log: /tmp/x.log".
        for (const QString &e : c.expected)
            EXPECT_TRUE(lines.contains(e)) << qPrintable(e) << "\n" << qPrintable(lines.join('\n'));
    }
}

TEST(RmtoolImages, OneLinePerImageInTableOrder)
{
    const QStringList lines = rmtoolLines({"images"});
    // Has to stop here on a wrong count, as first() and last() need a list that is not empty.
    ASSERT_EQ(lines.size(), 108);
    EXPECT_EQ(lines.first(), "filesave 22x22 1");
    EXPECT_TRUE(lines.contains("playOuterOff.png 64x64 1"));
    EXPECT_TRUE(lines.contains("MuteOn.png 16x16 0"));
    EXPECT_EQ(lines.last(), "PlaySmall.png 16x16 1");
}

} // namespace
