/*
 * Checks how QTimeDisplay divides its area, fits its font and saves on repaints, and what time
 * TimeToolbar puts into its display. The geometry and font tests read the widget without showing
 * it. The paint and layout tests show a window, let the event loop run until it is quiet, and then
 * count events through filters installed on the widget or its parent. Counting starts after the
 * first show, because showing itself causes paints and layout requests.
 */
#include "gui/QTimeDisplay.h"
#include "gui/TimeToolbar.h"

#include "TextFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; true would swallow the paint, and the widget would never
        // draw.
        return false;
    }
};

// Keeps running the event loop for the whole time instead of once, because handling one event can
// post others, and the window system's events arrive with a delay.
void settle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A positive split is the band's height in pixels, whatever the widget's height. A negative one is
// a percentage of the content height: -20 gives 10 of 50 and 20 of 100, and -50 of 51 is 25.5, cut
// to 25.
TEST(QTimeDisplay, HeaderBandFollowsSplit)
{
    struct Case {
        int split;
        int contentHeight;
        int band;
    };
    const Case cases[] = {{-20, 50, 10}, {-20, 100, 20}, {15, 50, 15}, {15, 120, 15}, {-50, 51, 25}};
    for (const Case &c : cases) {
        QTimeDisplay d;
        const int frame = d.frameWidth();
        // The frame takes its width at the top and at the bottom, so both are added to get exactly
        // the wanted content height.
        d.resize(200, c.contentHeight + 2 * frame);
        d.setSplit(c.split);
        ASSERT_EQ(d.contentsRect().height(), c.contentHeight);
        EXPECT_EQ(d.headerRect().height(), c.band) << "split " << c.split << " over " << c.contentHeight;
        EXPECT_EQ(d.headerRect().top(), d.contentsRect().top());
        // The time takes the rest of the content area below the band.
        EXPECT_EQ(d.timeRect().top(), d.headerRect().bottom() + 1);
        EXPECT_EQ(d.timeRect().bottom(), d.contentsRect().bottom());
    }
}

TEST(QTimeDisplay, TooWideTextShrinksButNotBelowFourPoints)
{
    QTimeDisplay d;
    QFont f = d.font();
    f.setPointSize(18);
    d.setFont(f);
    d.resize(400, 40);
    d.setTime(QStringLiteral("12:34:56"));
    EXPECT_EQ(d.fittedTimeFont().pointSize(), 18) << "a text that fits keeps the widget's font";

    d.resize(60 + 2 * d.frameWidth(), 40);
    const QFont mid = d.fittedTimeFont();
    EXPECT_LT(mid.pointSize(), 18);
    EXPECT_GT(mid.pointSize(), 4);
    // The text has to be narrower than the content area; equal width does not count as fitting.
    EXPECT_LT(QFontMetrics(mid).horizontalAdvance(d.time()), d.contentsRect().width());

    d.setTime(QStringLiteral("01:02:03:04:05:06:07:08:09:10:11:12:13:14:15"));
    EXPECT_EQ(d.fittedTimeFont().pointSize(), 4) << "the text is drawn at 4 points even when it still does not fit";
}

// Changes of the text ask for a repaint and do not paint at once, so requests made before the
// event loop runs again are merged into one.
TEST(QTimeDisplay, ManyTimeChangesInOnePassPaintOnce)
{
    QTimeDisplay d;
    d.resize(150, 40);
    PaintCounter counter;
    d.installEventFilter(&counter);
    d.show();
    settle(200);
    ASSERT_GT(counter.paints, 0) << "the shown widget paints at all";

    // The paints caused by showing the window are dropped here.
    counter.paints = 0;
    for (int i = 0; i < 200; ++i)
        d.setTime(QStringLiteral("00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
    settle();
    EXPECT_EQ(counter.paints, 1);
    // The last round has i = 199, and 199 % 60 is 19.
    EXPECT_EQ(d.time(), QStringLiteral("00:00:19"));
}

// The largest point size from the widget's down to 4 at which the text is narrower than
// the content area, measured afresh.
int fitFromScratch(const QTimeDisplay &d)
{
    QFont f = d.font();
    int size = f.pointSize();
    // Equal width still shrinks, as in the widget. At 4 points the loop stops even if the text is
    // too wide.
    while (size > 4 && QFontMetrics(f).horizontalAdvance(d.time()) >= d.contentsRect().width())
        f.setPointSize(--size);
    return size;
}

TEST(QTimeDisplay, TheFittedFontFollowsEveryChangeOfTextWidthAndFont)
{
    QTimeDisplay d;
    // One display through a row of changes: each step changes one thing the fit depends on
    // and must not be answered with the fit of the step before.
    struct Step {
        const char *time;
        int width;
        int pointSize;
    };
    // The second step repeats the first, and the width goes down to 70 and back to 400, so a kept
    // fit must hold in one case and be dropped in the others. The last step keeps the number of
    // characters and changes just the characters.
    const Step steps[] = {
        {"12:34:56", 400, 18}, {"12:34:56", 400, 18}, {"12:34:56", 70, 18},  {"12:34:56", 400, 18},
        {"1:12:34:56.789", 400, 18}, {"1:12:34:56.789", 400, 30}, {"12:34:56", 400, 30}, {"12:34", 60, 30},
        {"12:34", 60, 12}, {"11:11", 60, 12},
    };
    int lastFit = -1;
    bool fitChanged = false;
    for (const Step &s : steps) {
        QFont f = d.font();
        f.setPointSize(s.pointSize);
        d.setFont(f);
        d.resize(s.width + 2 * d.frameWidth(), 40);
        d.setTime(QString::fromLatin1(s.time));
        const int fit = d.fittedTimeFont().pointSize();
        EXPECT_EQ(fit, fitFromScratch(d)) << s.time << " in " << s.width << " px at " << s.pointSize << " pt";
        // If every step gave the same size, the comparisons would prove nothing; this notes that
        // the fit moved at least once. The -1 in lastFit means that there is no earlier step to
        // compare with.
        fitChanged = fitChanged || (lastFit >= 0 && fit != lastFit);
        lastFit = fit;
    }
    EXPECT_TRUE(fitChanged) << "the steps must move the fit at all";
}

TEST(QTimeDisplay, TheSameHeaderAgainNeitherPaintsNorAsksTheLayout)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *d = new QTimeDisplay(&window, "clock");
    d->setHeader(QStringLiteral("13.12.26"));
    d->setTime(QStringLiteral("14:05:33"));
    row->addWidget(d);
    PaintCounter paints;
    d->installEventFilter(&paints);
    window.show();
    settle(200);
    ASSERT_GT(paints.paints, 0) << "the shown widget paints at all";

    struct Layouts : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison counts as 1 or 0, so just layout requests add to the sum.
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } layouts;
    // A widget whose size hint changes makes Qt send the layout request to its parent, so the
    // filter sits on the window and not on the display.
    window.installEventFilter(&layouts);
    paints.paints = 0;
    for (int i = 0; i < 50; ++i) {
        d->setHeader(QStringLiteral("13.12.26"));
        // The loop runs after each call, so repaints cannot merge into one and hide behind a small
        // count.
        settle(12);
    }
    EXPECT_EQ(paints.paints, 0);
    EXPECT_EQ(layouts.count, 0);

    // Another header is shown, and painted once.
    d->setHeader(QStringLiteral("14.12.26"));
    settle();
    EXPECT_EQ(paints.paints, 1);
    EXPECT_EQ(d->header(), QStringLiteral("14.12.26"));
}

TEST(QTimeDisplay, ABandRepaintLeavesTheSamePixelsAsAWholePaint)
{
    QTimeDisplay d(nullptr, "clock");
    d.setHeaderColor(Qt::red);
    d.setHeader(QStringLiteral("Aufnahmelänge"));
    d.setTime(QStringLiteral("0:00:00"));
    d.resize(160, 60);
    d.show();
    settle(200);
    QScreen *screen = d.screen();
    ASSERT_NE(screen, nullptr);
    // What the window shows after the coalesced repaints of the changes, against a whole
    // fresh paint of the same state.
    struct Step {
        const char *header;
        const char *time;
    };
    // The steps change the time alone, the header alone and both together, and end with an empty
    // header and a long time. Pixels left over from the step before would show up as a difference.
    const Step steps[] = {{"Aufnahmelänge", "0:00:01"}, {"Aufnahmelänge", "0:00:59"}, {"Aufnahmelänge", "1:23:45"},
                          {"Freier Speicher", "1:23:45"}, {"14.12.26", "23:59:59"}, {"14.12.26", ">99:59:59"},
                          {"", "12:34:56.789 12:34"}};
    for (const Step &s : steps) {
        d.setHeader(QString::fromUtf8(s.header));
        d.setTime(QString::fromUtf8(s.time));
        settle();
        // This reads what is on the screen after the partial repaints, while grab() below draws
        // the widget anew. Both go to the same format, so that just the content can differ.
        const QImage shown = screen->grabWindow(d.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole) << s.header << " / " << s.time;
    }
}

// Counts the layout requests the display's parent receives.
class ParentLayoutRequests : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
    int count = 0;
};

TEST(QTimeDisplay, AtItsSmallestItStillShowsTheHeaderAndTheTimeWhole)
{
    // Given a display whose width the layout decides, in a window at its smallest
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *d = new QTimeDisplay(&window, "total");
    d->setHeaderFont(QFont(QStringLiteral("Arial"), 7, QFont::Bold));
    d->setSplit(-40);
    d->setHeader(QStringLiteral("Gesamtlänge"));
    d->setTime(QStringLiteral("0:00.000"));
    row->addWidget(d);
    window.show();
    // At the smallest size the layout allows, the display gets no more width than it asks for
    // itself.
    window.resize(window.minimumSizeHint());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // Then neither is cut
    EXPECT_GE(d->contentsRect().width(), QFontMetrics(d->headerFont()).horizontalAdvance(d->header()));
    // Measured with the widget's own font and not the fitted one: the time has to fit without
    // being shrunk.
    EXPECT_GE(d->contentsRect().width(), QFontMetrics(d->font()).horizontalAdvance(d->time()));
    const QStringList cut = rmtest::cutTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join('\n'));

    // A longer header widens it
    const int before = d->minimumSizeHint().width();
    d->setHeader(QStringLiteral("Gesamtlänge der Produktion"));
    EXPECT_GT(d->minimumSizeHint().width(), before);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    // A ticking clock (texts of one length) asks the layout nothing; a longer time does
    ParentLayoutRequests requests;
    // The filter goes in after the events of the longer header have been handled, so that its
    // layout request is not counted.
    window.installEventFilter(&requests);
    // These have eight characters like the time set before, so the width asked for stays the same.
    for (const char *t : {"0:00.040", "0:00.080", "0:00.120"}) {
        d->setTime(QString::fromLatin1(t));
        QApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    // Eleven characters need more room than eight, so the layout has to be asked again.
    d->setTime(QStringLiteral("1:00:00.000"));
    QApplication::processEvents();
    EXPECT_GT(requests.count, 0);
}

TEST(TimeToolbar, ShowsTheTimeAtOnceAndFromItsClock)
{
    QMainWindow window;
    TimeToolbar bar(&window, "clock");
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Uhrzeit"));
    // The toolbar shows a time from construction on. It comes from the real clock, so just its
    // form can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(bar.display()->time()).hasMatch())
        << qPrintable(bar.display()->time());

    // Setting a clock updates the display at once, without waiting for a tick; hours, minutes and
    // seconds are padded to two digits.
    bar.setClock([] { return QTime(9, 5, 7); });
    EXPECT_EQ(bar.display()->time(), QStringLiteral("09:05:07"));
    bar.setClock([] { return QTime(23, 59, 0); });
    // The tick is called by hand, so the test need not wait for a real one.
    bar.timer();
    EXPECT_EQ(bar.display()->time(), QStringLiteral("23:59:00"));
    EXPECT_EQ(bar.display()->split(), 2);
    EXPECT_EQ(bar.display()->header(), QString());
}

} // namespace
