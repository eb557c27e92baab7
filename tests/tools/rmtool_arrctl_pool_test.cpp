// rmtool arrctl's pool actions over projects made by rmtool project new: import, copy and
// merge through the real pool controller, what the run prints and what the saved project
// keeps.

#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs the tool's pool actions as separate processes on a fresh two-track project at 48 kHz and
// checks the lines they print and the files they leave. State passes between two runs of one test
// only through the project directory, so the second run sees what the first one saved. The audio
// comes from sox: half a second per tone, hence the 24000 frames expected throughout. Printed
// values are picked out by their line prefix and compared as text, so order and spelling count.
class ArrctlPool : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        project = tmp.file(QStringLiteral("proj"));
        settingsDir = tmp.file(QStringLiteral("settings"));
        ASSERT_TRUE(QDir().mkpath(settingsDir));
        const auto made = rmtest::run(rmtest::rmtool(), {"project", "new", project, "--tracks", "2", "--rate", "48000"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // The name is relative to the temporary directory, so "proj/ort.wav" puts the tone inside the
    // project itself. A failing sox is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QString tone(const QString &name, int rate, const char *seconds = "0.5")
    {
        const QString path = tmp.file(name);
        const auto r = rmtest::run("sox", {"-n", "-r", QString::number(rate), "-c", "2", "-b", "16", path, "synth",
                                           seconds, "sine", "440", "vol", "0.5"});
        EXPECT_EQ(r.exitCode, 0);
        return path;
    }
    rmtest::ProcessResult arrctl(const QStringList &args)
    {
        return rmtest::run(rmtest::rmtool(),
                           QStringList{"arrctl", project} + args + QStringList{"--template-dir", settingsDir});
    }
    // The key has to carry its colon and blank: the match is by prefix, and "pool: " must not pick
    // up "pool-steps: " lines.
    static QStringList lines(const QByteArray &out, const char *key)
    {
        QStringList found;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith(key))
                found << QString::fromUtf8(line.mid(int(qstrlen(key))));
        return found;
    }

    rmtest::TempDir tmp;
    QString project;
    QString settingsDir;
};

TEST_F(ArrctlPool, ImportsAreOneStepEachAndTheSavedPoolKeepsThem)
{
    // The only source at another rate: its 22050 frames have to show up as 24000 at the project's
    // 48 kHz. The slash in the title given to it cannot stand in a file name, so the file is
    // expected as "News 12_05.wav".
    const QString b44 = tone(QStringLiteral("b44.wav"), 44100);
    const QString in48 = tone(QStringLiteral("proj/ort.wav"), 48000);
    const auto r = arrctl({"pool-add", b44, "News 12/05", "+", "pool-add", in48, "+", "pool-take", in48, "eigen"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out, "rc: "), QStringList({"0", "0", "0"}));
    EXPECT_EQ(lines(r.out, "pool-steps: "), QStringList{"3"});
    EXPECT_EQ(lines(r.out, "pool-undo: "), QStringList{"Clip aus Datei importieren"});
    EXPECT_EQ(lines(r.out, "steps: "), QStringList{"0"});
    // Newest clips on top, their takes at the end; a file in the project is used in place.
    const QStringList pool = lines(r.out, "pool: ");
    // Three actions give five entries: pool-add leaves a clip on top and a take at the end,
    // pool-take only the one entry "eigen". The third number is 1 for takes and 0 for clips.
    EXPECT_EQ(pool, QStringList({"0 24000 1\teigen\tort.wav", "1 24000 0\tort\tort.wav", "2 24000 0\tNews 12/05\tNews 12_05.wav",
                                 "3 24000 1\tNews 12_05.wav\tNews 12_05.wav", "4 24000 1\tort.wav\tort.wav"}));

    // Opened again, the pool is the same and the directory adds no take twice.
    const auto again = arrctl({"pool-takes-from-dir", "--no-save"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(lines(again.out, "pool: "), pool);
    EXPECT_EQ(lines(again.out, "pool-steps: "), QStringList{"0"});
}

TEST_F(ArrctlPool, CopyingExternalAudioAndMergingGiveFilesInTheProject)
{
    const QString outside = tone(QStringLiteral("x.wav"), 48000);
    // With audioInProjectDir off the import leaves the file outside, which gives pool-copy-audio
    // something to copy. The undo text expected below is that of this later action.
    const auto r = arrctl({"pool-add", outside, "+", "pool-copy-audio", "0", "--set", "audioInProjectDir=0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out, "rc: "), QStringList({"0", "0"}));
    EXPECT_EQ(lines(r.out, "pool-undo: "), QStringList{"Audiodatei ersetzen"});
    EXPECT_EQ(lines(r.out, "pool: ").value(0), QStringLiteral("0 24000 0\tx\tx.wav"));
    EXPECT_EQ(rmtest::readAll(QDir(project).filePath("x.wav")), rmtest::readAll(outside));

    // Merges the clip the first run saved. Since x.wav is already taken in the project, the result
    // goes to "x (1).wav".
    const auto merged = arrctl({"pool-merge", "0"});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    EXPECT_EQ(lines(merged.out, "rc: "), QStringList{"0"});
    EXPECT_EQ(lines(merged.out, "pool-undo: "), QStringList{"Clip zusammenführen"});
    EXPECT_EQ(lines(merged.out, "pool: ").value(0), QStringLiteral("0 24000 0\tx\tx (1).wav"));
    const auto frames = rmtest::run("soxi", {"-s", QDir(project).filePath("x (1).wav")});
    EXPECT_EQ(frames.out.trimmed(), QByteArray("24000"));
}

TEST_F(ArrctlPool, TheCopyQuestionTakesItsAnswerAndBadInputFailsItsAction)
{
    const QString text = tmp.file(QStringLiteral("x.wav"));
    ASSERT_TRUE(rmtest::writeAll(text, "kein Audio\n"));
    const QString outside = tone(QStringLiteral("y.wav"), 48000);
    // The failed import of the text file neither ends the chain nor changes the exit code, and it
    // adds no entry, so index 0 in the third action is y.wav.
    const auto r = arrctl({"pool-add", text, "+", "pool-add", outside, "+", "pool-copy-question", "0", "--answer",
                            "Abbrechen", "--set", "audioInProjectDir=0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rcs = lines(r.out, "rc: ");
    ASSERT_EQ(rcs.size(), 3);
    EXPECT_TRUE(rcs[0] == "-931" || rcs[0] == "-982") << rcs[0].toStdString();
    EXPECT_EQ(rcs.mid(1), QStringList({"0", "0"}));
    EXPECT_EQ(lines(r.out, "message: ").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(project).filePath("y.wav"))) << "cancelled: nothing copied";
    EXPECT_FALSE(QFileInfo::exists(QDir(project).filePath("x.wav"))) << "no half-made file";

    // Unlike a failed import, an unknown action or a missing project makes the process itself
    // fail.
    EXPECT_NE(arrctl({"pool-fly", "0"}).exitCode, 0);
    EXPECT_NE(rmtest::run(rmtest::rmtool(), {"arrctl", tmp.file("none"), "pool-takes-from-dir"}).exitCode, 0);
}

} // namespace
