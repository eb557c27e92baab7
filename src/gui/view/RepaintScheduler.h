#pragma once
// Coalesced repaints. A widget that is told of many changes in a row (every document
// event, every locator step while playing) schedules itself instead of painting: it joins
// one process-wide pending set, and one shared 10 ms timer repaints every pending widget
// once, synchronously and without erasing. While the hold count is above 0 (a batch of
// changes to many widgets) the timer waits. GUI thread only.

#include <QObject>
#include <QRegion>

class QTimer;
class QWidget;

class RepaintScheduler {
public:
    explicit RepaintScheduler(QWidget *widget);
    // Leaves the pending set: a destroyed widget is never repainted.
    virtual ~RepaintScheduler();
    RepaintScheduler(const RepaintScheduler &) = delete;
    RepaintScheduler &operator=(const RepaintScheduler &) = delete;

    // Paints the widget at once, without erasing its background first.
    virtual void repaintNow();

    // Puts the widget into the pending set once, however often it is called.
    void scheduleRepaint();
    // The same for a part of the widget: the parts asked for until the flush are painted
    // together; a whole-widget request in between makes it the whole widget again.
    void scheduleRepaint(const QRegion &part);

    // Raised around batches of changes to many widgets (see RepaintHold).
    static int holdCount;

    // Runs one flush as the timer does (the receiver's idle()).
    static void flush();
    static bool isPending(const QWidget *widget);
    static int pendingCount();
    // The shared timer, null before the first scheduler was made.
    static QTimer *sharedTimer();

protected:
    // Takes the part a flush is to paint: empty for the whole widget.
    QRegion takeScheduledPart();

    QWidget *_widget;

private:
    QRegion _part;
    bool _partOnly = false;
};

// The shared timer's receiver; its one slot runs the flush.
class RepaintScheduleIdleReceiver : public QObject {
    Q_OBJECT
public slots:
    void idle();
};

// Holds the flush for a scope, also when the scope is left by an exception.
class RepaintHold {
public:
    RepaintHold() { ++RepaintScheduler::holdCount; }
    ~RepaintHold() { --RepaintScheduler::holdCount; }
    RepaintHold(const RepaintHold &) = delete;
    RepaintHold &operator=(const RepaintHold &) = delete;
};
