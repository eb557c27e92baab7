// Coalesced repaints: many schedules between two ticks cost one paint per widget, a hold
// defers them, and widgets that go away while pending or during a flush do no harm.

#include "gui/view/RepaintScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Counted : public QWidget, public RepaintScheduler {
public:
    Counted() : RepaintScheduler(this)
    {
        resize(20, 20);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        // The first paint of a shown widget is Qt's own, not the scheduler's.
        QCoreApplication::processEvents();
        paints = 0;
    }
    int paints = 0;
    std::function<void()> onPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        if (onPaint)
            onPaint();
    }
};

// Whatever earlier tests of this program left pending is painted before a test starts.
void drain()
{
    RepaintScheduler::holdCount = 0;
    RepaintScheduler::flush();
}

TEST(RepaintScheduler, FiveSchedulesWithinOneTickPaintOnce)
{
    drain();
    Counted w;
    w.paints = 0;
    for (int i = 0; i < 5; ++i)
        w.scheduleRepaint();
    EXPECT_EQ(RepaintScheduler::pendingCount(), 1);
    // The shared timer flushes within its 10 ms tick.
    QTest::qWait(60);
    EXPECT_EQ(w.paints, 1);
    EXPECT_FALSE(RepaintScheduler::isPending(&w));
    QTest::qWait(30);
    EXPECT_EQ(w.paints, 1) << "nothing pending, nothing painted";
}

TEST(RepaintScheduler, HoldDefersEveryPendingWidgetToTheFirstTickAfterItEnds)
{
    drain();
    Counted a, b;
    a.paints = b.paints = 0;
    {
        RepaintHold hold;
        EXPECT_EQ(RepaintScheduler::holdCount, 1);
        a.scheduleRepaint();
        b.scheduleRepaint();
        a.scheduleRepaint();
        QTest::qWait(40);
        EXPECT_EQ(a.paints, 0);
        EXPECT_EQ(b.paints, 0);
        EXPECT_EQ(RepaintScheduler::pendingCount(), 2);
    }
    EXPECT_EQ(RepaintScheduler::holdCount, 0);
    QTest::qWait(40);
    EXPECT_EQ(a.paints, 1);
    EXPECT_EQ(b.paints, 1);
}

TEST(RepaintScheduler, HoldEndsWhenItsScopeIsLeftByAnException)
{
    drain();
    try {
        RepaintHold hold;
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(RepaintScheduler::holdCount, 0);
}

TEST(RepaintScheduler, WidgetDestroyedWhilePendingIsNeitherPaintedNorInTheWay)
{
    drain();
    auto gone = std::make_unique<Counted>();
    Counted stays;
    stays.paints = 0;
    gone->scheduleRepaint();
    stays.scheduleRepaint();
    gone.reset();
    EXPECT_EQ(RepaintScheduler::pendingCount(), 1);
    RepaintScheduler::flush();
    EXPECT_EQ(stays.paints, 1);
    EXPECT_EQ(RepaintScheduler::pendingCount(), 0);
}

TEST(RepaintScheduler, WidgetDestroyedDuringAFlushByAnotherWidgetsPaintIsSkipped)
{
    drain();
    QPointer<Counted> victim = new Counted;
    Counted killer1, killer2;
    auto kill = [&] {
        if (victim)
            delete victim.data();
    };
    killer1.onPaint = kill;
    killer2.onPaint = kill;
    killer1.paints = killer2.paints = 0;
    victim->scheduleRepaint();
    killer1.scheduleRepaint();
    killer2.scheduleRepaint();
    RepaintScheduler::flush();
    EXPECT_TRUE(victim.isNull());
    EXPECT_EQ(killer1.paints, 1);
    EXPECT_EQ(killer2.paints, 1);
    EXPECT_EQ(RepaintScheduler::pendingCount(), 0);
}

TEST(RepaintScheduler, WidgetScheduledByAnothersPaintIsPaintedInTheSameFlush)
{
    drain();
    Counted first, second;
    first.paints = second.paints = 0;
    first.onPaint = [&] { second.scheduleRepaint(); };
    first.scheduleRepaint();
    RepaintScheduler::flush();
    EXPECT_EQ(first.paints, 1);
    EXPECT_EQ(second.paints, 1);
}

// A waveform whose display data is still being made schedules its view again while it
// paints; two views that do so in turn, each on the other's paint and its own.
TEST(RepaintScheduler, WidgetsSchedulingThemselvesWhilePaintingWaitForTheNextTick)
{
    drain();
    Counted first, second;
    first.paints = second.paints = 0;
    // Bounded, so that a flush that paints them again at once ends all the same.
    int schedules = 0;
    const auto again = [&schedules](Counted &self, Counted &other) {
        if (++schedules > 1000)
            return;
        self.scheduleRepaint();
        other.scheduleRepaint();
    };
    first.onPaint = [&] { again(first, second); };
    second.onPaint = [&] { again(second, first); };
    first.scheduleRepaint();
    RepaintScheduler::flush();
    EXPECT_EQ(first.paints, 1);
    EXPECT_EQ(second.paints, 1);
    EXPECT_TRUE(RepaintScheduler::isPending(&first));
    EXPECT_TRUE(RepaintScheduler::isPending(&second));
    // The next flush paints each once more.
    RepaintScheduler::flush();
    EXPECT_EQ(first.paints, 2);
    EXPECT_EQ(second.paints, 2);
    first.onPaint = second.onPaint = nullptr;
    drain();
}

TEST(RepaintScheduler, OneSharedTimerForAnyNumberOfSchedulers)
{
    Counted a;
    QTimer *timer = RepaintScheduler::sharedTimer();
    ASSERT_NE(timer, nullptr);
    {
        Counted b, c, d;
    }
    Counted e;
    EXPECT_EQ(RepaintScheduler::sharedTimer(), timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
}

} // namespace
