// The time displays of the main window as a user reads them: the arranger's "Restzeit" and
// "Gesamtlänge" over the projects opened one after the other.

#include "EditorFixture.h"

#include "arranger/ArrangerEdit.h"
#include "support/TestWatchdog.h"

#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace {

using rmtest::EditorFixture;

class TimeDisplays : public EditorFixture {};

TEST_F(TimeDisplays, TotalLengthIsTheContentAndTheTimeLeftFollowsEachProjectOpened)
{
    // Given two saved projects of 32 s and 75 s, each left with its locator at 5 s
    startEditor();
    struct Case {
        const char *name;
        double seconds;
        const char *total;
        const char *left;
    };
    const Case cases[] = {{"Kurz", 32, "0:32.000", "0:27.000"}, {"Lang", 75, "1:15.000", "1:10.000"}};
    std::vector<QString> dirs;
    for (const Case &c : cases) {
        dirs.push_back(makeProject(QString::fromUtf8(c.name), c.seconds));
        arranger()->setLocator(5 * kRate);
        ASSERT_EQ(mt->fileSave(), 0);
    }

    // When they are opened one after the other, twice over
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            ASSERT_EQ(mt->load(dirs[i], QString(), true), 0);
            settle();
            // Then "Gesamtlänge" is the length of what the arrangement holds, not the minute it
            // is rounded up to, and "Restzeit" what is left of it after the locator
            ASSERT_EQ(arranger()->locator(), 5 * kRate);
            EXPECT_EQ(barDisplay("TotalTimeDisplay")->time(), QString::fromUtf8(cases[i].total));
            EXPECT_EQ(barDisplay("SelectionTimeDisplay")->header(), QStringLiteral("Restzeit"));
            EXPECT_EQ(barDisplay("SelectionTimeDisplay")->time(), QString::fromUtf8(cases[i].left));
        }
}

// The working project of a killed run, replayed from its journals at the next start, with its
// locator at the beginning as an editing session leaves it, with and without a selection.
TEST_F(TimeDisplays, AfterTheJournalsOfAKilledRunAreReplayedTheTimeLeftShows)
{
    struct Case {
        const char *name;
        LocatorPos selectionStart;
        LocatorDiff selectionLength;
    };
    const Case cases[] = {{"ohne Auswahl", -1, -1}, {"mit Auswahl von 5 s bis 10 s", 5 * kRate, 5 * kRate}};

    const QByteArray childHome = qgetenv("RM_CONTROLLER_CHILD_HOME");
    if (!childHome.isEmpty()) {
        // The child: a 30 s clip placed in the working project, the view state handed to the
        // journals by the tick as a long enough session does, then killed.
        const Case &c = cases[qEnvironmentVariableIntValue("RM_TIMEDISPLAYS_CASE")];
        startEditor();
        ASSERT_EQ(mt->doFileNew(false, 2), 0);
        ref_ptr<ClipDoc> clip;
        ASSERT_EQ(pool()->addClipFromFile(QString::fromUtf8(childHome) + QStringLiteral("/Beitrag.wav"),
                                          QStringLiteral("Beitrag"), false, &clip, false),
                  0);
        ASSERT_EQ(arranger()->insertClip(clip, 0, 0), 0);
        arranger()->selectionChanged(c.selectionStart, c.selectionLength);
        const int ticks = 5000 / std::max(1, mt->Settings()->timermsec) + 1;
        for (int i = 0; i < ticks; ++i)
            mt->timer();
        ASSERT_TRUE(QFileInfo::exists(workDir + QStringLiteral("project.xml.log")));
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            QThread::msleep(100);
    }

    wav(QStringLiteral("Beitrag.wav"), 30);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        QDir(workDir).removeRecursively();
        // Given a run killed after its edits reached the journals
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RM_CONTROLLER_CHILD_HOME", home.path());
        env.insert("RM_TIMEDISPLAYS_CASE", QString::number(i));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TimeDisplays.AfterTheJournalsOfAKilledRunAreReplayedTheTimeLeftShows"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready") && child.waitForReadyRead(120000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.constData();
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        rmtest::testMadeProgress();

        // When the editor starts again and replays them
        startEditor();
        ASSERT_EQ(mt->openAtStartup(QString(), 2), 0);
        settle();

        // Then the clip, the locator and the selection are back, and beside "Tonkopf" the
        // display tells the time left after the locator, as after any other start
        ASSERT_TRUE(arrangementClip());
        ASSERT_EQ(arranger()->locator(), 0);
        EXPECT_EQ(arranger()->tracks()->selLength(), c.selectionLength);
        EXPECT_EQ(barDisplay("LocatorTimeDisplay")->header(), QStringLiteral("Tonkopf"));
        EXPECT_EQ(barDisplay("LocatorTimeDisplay")->time(), QStringLiteral("0:00.000"));
        EXPECT_EQ(barDisplay("SelectionTimeDisplay")->header(), QStringLiteral("Restzeit"));
        EXPECT_EQ(barDisplay("SelectionTimeDisplay")->time(), QStringLiteral("0:30.000"));
        EXPECT_EQ(barDisplay("TotalTimeDisplay")->time(), QStringLiteral("0:30.000"));
        // The next run finds the working directory free.
        mt.reset();
    }
}

} // namespace
