#include "gui/view/RepaintScheduler.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <set>

int RepaintScheduler::holdCount = 0;

namespace {
// Ordered by address; a set, since a widget is pending at most once.
std::set<QWidget *> &pending()
{
    static std::set<QWidget *> p;
    return p;
}

RepaintScheduleIdleReceiver *s_receiver = nullptr;
QTimer *s_timer = nullptr;
} // namespace

RepaintScheduler::RepaintScheduler(QWidget *widget) : _widget(widget)
{
    if (!s_timer) {
        // Both live to the end of the process; the timer ticks even with nothing pending.
        s_receiver = new RepaintScheduleIdleReceiver;
        s_timer = new QTimer;
        QObject::connect(s_timer, &QTimer::timeout, s_receiver, &RepaintScheduleIdleReceiver::idle);
        s_timer->start(10);
    }
}

RepaintScheduler::~RepaintScheduler()
{
    pending().erase(_widget);
}

void RepaintScheduler::repaintNow()
{
    if (!_widget)
        return;
    const QRegion part = takeScheduledPart();
    if (part.isEmpty())
        _widget->repaint();
    else
        _widget->repaint(part);
}

void RepaintScheduler::scheduleRepaint()
{
    if (!_widget)
        return;
    pending().insert(_widget);
    _partOnly = false;
}

void RepaintScheduler::scheduleRepaint(const QRegion &part)
{
    if (!_widget || part.isEmpty())
        return;
    if (pending().insert(_widget).second) {
        _partOnly = true;
        _part = part;
    } else if (_partOnly) {
        _part += part;
    }
}

QRegion RepaintScheduler::takeScheduledPart()
{
    const QRegion part = _partOnly ? _part : QRegion();
    _partOnly = false;
    _part = QRegion();
    return part;
}

void RepaintScheduler::flush()
{
    if (holdCount > 0 || !s_receiver)
        return;
    // Each entry leaves the set before it paints, and the set is read afresh every time:
    // a widget scheduled by another's painting is painted in the same flush, and one
    // destroyed by another's painting has already left the set. A widget paints once per
    // flush: one that schedules itself again while it paints (a waveform whose display data
    // is still being made, drawn again once it is there) waits for the next tick. Painted
    // again at once, it kept the flush running for ever, and with it the event processing
    // of the display data's own progress, which was waiting for the flush to end.
    auto &p = pending();
    std::set<QWidget *> painted;
    for (;;) {
        const auto next = std::find_if(p.begin(), p.end(), [&painted](QWidget *w) { return !painted.count(w); });
        if (next == p.end())
            break;
        QWidget *w = *next;
        p.erase(next);
        painted.insert(w);
        if (auto *s = dynamic_cast<RepaintScheduler *>(w))
            s->repaintNow();
        else
            w->repaint();
    }
}

bool RepaintScheduler::isPending(const QWidget *widget)
{
    return pending().count(const_cast<QWidget *>(widget)) > 0;
}

int RepaintScheduler::pendingCount()
{
    return int(pending().size());
}

QTimer *RepaintScheduler::sharedTimer()
{
    return s_timer;
}

void RepaintScheduleIdleReceiver::idle()
{
    RepaintScheduler::flush();
}
