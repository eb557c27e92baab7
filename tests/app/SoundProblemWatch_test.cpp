/*
 * Checks when SoundProblemWatch marks trouble, asks the user, reinitialises or quits. The fixture
 * is both the watch's reactions and its clock, so a test sets status and mode, queues dialog
 * answers and moves time forward without waiting. A tick may request a check; a due check calls
 * soundProblems(), and its effects come back through the overrides into log, each with its virtual
 * millisecond. The last test uses the real QTimer instead.
 */
#include "app/shell/window/SoundProblemWatch.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTimer>

namespace {

// A UI timer on a virtual clock: ticks every 40 ms, the pending check fires 3000 ms after
// it was started, after the tick of that moment. Reactions and label changes go to one log.
class SoundTrouble : public ::testing::Test, public ISoundProblemReactions, public ISoundCheckClock {
protected:
    void markSoundProblem(bool trouble) override
    {
        if (trouble != red)
            log << QString("%1 %2").arg(now).arg(trouble ? "red" : "normal");
        red = trouble;
    }
    void reinitialiseAudio() override
    {
        log << QString("%1 reinit").arg(now);
        // The label follows only at the next tick: a cure at 3000 gives normal at 3040. Otherwise
        // the trouble lasts and the watch can start another check.
        if (reinitCures)
            status = 0;
    }
    void quitKeepingJournals() override { log << QString("%1 exit 0").arg(now); }
    void startCheck(int ms) override
    {
        log << QString("%1 check").arg(now);
        due = now + ms;
    }
    void cancelCheck() override { due = -1; }

    // Runs ticks from now up to and including until.
    void runUntil(int until)
    {
        // now stays on the first step past until: runUntil(1000) leaves 1040, where the next call
        // goes on, so no moment is ticked twice.
        for (; now <= until; now += 40) {
            watch.tick();
            if (due >= 0 && now >= due) {
                // Cleared before the reaction, so that a check started from within soundProblems()
                // would not be lost. The loop itself writes react; a test calling soundProblems()
                // directly gets no such entry.
                due = -1;
                log << QString("%1 react").arg(now);
                watch.soundProblems();
            }
        }
    }
    void answer(int button)
    {
        dialogs.answerButton(button);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope{&dialogs};
    int status = 0;
    int mode = 1;
    bool reinitCures = false;
    bool red = false;
    int now = 0;
    int due = -1;
    QStringList log;
    // Declared last because its callbacks use the members above: it is built after them and
    // destroyed before them.
    SoundProblemWatch watch{[this] { return status; }, [this] { return mode; }, *this, this};
};

TEST_F(SoundTrouble, QuestionAsksWithItsThreeAnswers)
{
    status = SoundProblemWatch::STALLED;
    answer(SoundProblemWatch::Reinitialise);
    reinitCures = true;
    runUntil(3040);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const MessageRequest &q = dialogs.calls()[0].message;
    EXPECT_EQ(q.title, "Soundkartenprobleme");
    EXPECT_EQ(q.text, "Die Soundkarte hat die Kommunikation eingestellt. Wie soll versucht werden, dieses Problem zu beheben?");
    EXPECT_EQ(q.buttons, (QStringList{"Reinitialisieren", "Nichts tun", "Applikation beenden"}));
    EXPECT_EQ(q.defaultButton, 0);
    EXPECT_EQ(q.escapeButton, 1);
    EXPECT_EQ(log, (QStringList{"0 red", "0 check", "3000 react", "3000 reinit", "3040 normal"}));
}

TEST_F(SoundTrouble, ModesOverAnEpisode)
{
    struct Case {
        const char *what;
        int mode;
        int status;
        // Buttons to press, in order: 0 reinitialises, 1 does nothing, 2 quits. Their number is
        // also the number of questions expected, so with an empty list none may be asked.
        std::vector<int> answers;
        int until;
        QStringList expected;
    };
    const int stalled = SoundProblemWatch::STALLED;
    const int restart = SoundProblemWatch::RESTART_REQUESTED;
    // While trouble lasts, the tick after a reinitialisation starts the next check, so reactions
    // come at 3000 and at 3040 + 3000 = 6040. The run to 9000 leaves time for an unwanted second
    // check to show.
    const std::vector<Case> cases = {
        {"mode 0: red, nothing else", 0, stalled, {}, 6000, {"0 red"}},
        {"mode 2 reinitialises every 3 s while it lasts", 2, stalled, {}, 6040,
         {"0 red", "0 check", "3000 react", "3000 reinit", "3040 check", "6040 react", "6040 reinit"}},
        {"mode 1 asks again after each failed cure", 1, stalled, {0, 0}, 6040,
         {"0 red", "0 check", "3000 react", "3000 reinit", "3040 check", "6040 react", "6040 reinit"}},
        {"Nichts tun: no more checks while trouble lasts", 1, stalled, {1}, 9000, {"0 red", "0 check", "3000 react"}},
        {"Applikation beenden", 1, stalled, {2}, 3000, {"0 red", "0 check", "3000 react", "3000 exit 0"}},
        {"restart request in mode 1 reinitialises without asking", 1, restart, {}, 3000,
         {"0 red", "0 check", "3000 react", "3000 reinit"}},
        {"restart request in mode 0: nothing", 0, restart, {}, 3000, {"0 red"}},
    };
    for (const Case &c : cases) {
        log.clear();
        dialogs.clear();
        now = 0;
        due = -1;
        red = false;
        mode = c.mode;
        status = c.status;
        for (int a : c.answers)
            answer(a);
        runUntil(c.until);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(int(dialogs.calls().size()), int(c.answers.size())) << c.what;
        EXPECT_EQ(dialogs.pendingAnswers(), 0) << c.what;
        // End the episode for the next case.
        status = 0;
        // All cases share one watch. With a clean status this call cancels a pending check, and
        // the tick after it lifts the ignoring that Nichts tun left; either would otherwise leak
        // into the next case.
        watch.soundProblems();
        watch.tick();
    }
}

TEST_F(SoundTrouble, ShortStallCausesNoReaction)
{
    status = SoundProblemWatch::STALLED;
    runUntil(1000);
    status = 0;
    // The clean tick at 1040 does not cancel the check: it still fires at 3000, finds status 0 and
    // asks nothing.
    runUntil(3500);
    EXPECT_EQ(log, (QStringList{"0 red", "0 check", "1040 normal", "3000 react"}));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(SoundTrouble, NichtsTunHoldsUntilOneCleanTick)
{
    status = SoundProblemWatch::STALLED;
    answer(SoundProblemWatch::DoNothing);
    runUntil(4000);
    EXPECT_TRUE(watch.ignored());
    EXPECT_TRUE(red) << "the label stays red";
    // One clean tick, then trouble again: the next check starts.
    status = 0;
    runUntil(4040);
    status = SoundProblemWatch::STALLED;
    answer(SoundProblemWatch::DoNothing);
    // The check started at 4080 is due at 7080. If the first answer still held, neither entry
    // would appear.
    runUntil(7200);
    EXPECT_EQ(log, (QStringList{"0 red", "0 check", "3000 react", "4040 normal", "4080 red", "4080 check",
                                "7080 react"}));
}

TEST_F(SoundTrouble, ClickReactsAtOnceAndOnCleanStatusOnlyCancels)
{
    mode = 2;
    status = SoundProblemWatch::STALLED;
    runUntil(0);
    EXPECT_TRUE(watch.checkPending());
    // A click while the status is clean: the pending check goes, nothing else happens.
    status = 0;
    watch.soundProblems();
    EXPECT_FALSE(watch.checkPending());
    EXPECT_EQ(due, -1);
    // A click during trouble reacts at once.
    status = SoundProblemWatch::STALLED;
    watch.soundProblems();
    EXPECT_EQ(log, (QStringList{"0 red", "0 check", "40 reinit"}));
    // In mode 0 a click does nothing.
    mode = 0;
    watch.soundProblems();
    EXPECT_EQ(log.size(), 3);
}

// Without a clock of its own the watch runs a Qt single shot.
TEST(SoundTroubleTimer, QtTimerFiresTheReaction)
{
    struct Spy : ISoundProblemReactions {
        void markSoundProblem(bool) override {}
        void reinitialiseAudio() override { ++reinits; }
        void quitKeepingJournals() override {}
        int reinits = 0;
    } spy;
    int status = SoundProblemWatch::RESTART_REQUESTED;
    SoundProblemWatch watch([&] { return status; }, [] { return 2; }, spy);
    watch.tick();
    watch.tick();
    EXPECT_TRUE(watch.checkPending());
    QTimer *timer = watch.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(timer->isSingleShot());
    // Emits timeout directly instead of waiting 3 s. Emitting the signal does not stop a QTimer,
    // so the inactive timer below shows that the watch stopped it.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(spy.reinits, 1);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(watch.checkPending());
}

} // namespace
