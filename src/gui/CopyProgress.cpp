/*
 * Turns the positions reported during a long operation into whole percentages for the controller's
 * progress window. Reports come through nextFile and progress, and the first one not held back
 * opens the window; finish closes it, at the latest from the destructor.
 */
#include "gui/CopyProgress.h"

#include "control/IMergeController.h"

#include <QCoreApplication>
#include <QTime>

CopyProgress::CopyProgress(IMergeController *controller, const QString &caption, qint64 total)
    : _controller(controller)
{
    start(caption, total);
}

CopyProgress::~CopyProgress()
{
    finish();
}

qint64 CopyProgress::now()
{
    return clock ? clock() : QTime::currentTime().msecsSinceStartOfDay();
}

void CopyProgress::start(const QString &caption, qint64 total)
{
    if (!caption.isNull())
        _caption = caption;
    _total = total;
    _done = 0;
    _position = 0;
    // No percentage sent yet, so a first report of 0 % still reaches the controller.
    _lastPercent = -1;
    _startTime = now();
}

bool CopyProgress::holdBack() const
{
    const qint64 elapsed = now() - _startTime;
    // A negative difference, as after midnight, does not hold the window back.
    return elapsed >= 1 && elapsed <= 500;
}

void CopyProgress::open()
{
    if (_controller)
        _shown = _controller->startProgress(_source, _caption);
}

bool CopyProgress::nextFile(const QString &source, const QString &target)
{
    _source = source;
    _target = target;
    _done += _position;
    _position = 0;
    if (!_shown && holdBack())
        return true;
    if (!_shown)
        open();
    if (_shown)
        _controller->setProgressText(source, QString());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return true;
}

bool CopyProgress::progress(qint64 position)
{
    _position = position;
    if (!_shown) {
        if (holdBack())
            return true;
        open();
    }
    if (_total <= 0)
        return true;
    // With a total of 2000, 500 done in earlier files and position 250, this gives 37; an
    // unchanged percentage is not sent again.
    const int percent = int((_done + position) * 100 / _total);
    bool result = true;
    if (percent != _lastPercent) {
        _lastPercent = percent;
        if (_controller)
            result = _controller->setProgress(percent);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return result;
}

void CopyProgress::finish()
{
    if (_shown && _controller)
        _controller->stopProgress();
    _shown = false;
}
