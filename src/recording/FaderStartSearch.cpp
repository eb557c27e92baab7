#include "recording/FaderStartSearch.h"

#include "recording/FaderStart.h"

#include <QMetaObject>

FaderStartSearch::FaderStartSearch(const QStringList &ports, int byteTimeoutMs, QObject *parent) : QObject(parent)
{
    _thread = std::thread([this, ports, byteTimeoutMs] {
        const QString port = FaderStart::findBox(ports, byteTimeoutMs, _cancelled);
        if (_cancelled.load())
            return;
        // Handed over on the object's thread: the destructor joins this thread first, so the
        // object is there while the call is queued, and Qt drops a queued call to an object
        // that is gone.
        QMetaObject::invokeMethod(
            this,
            [this, port] {
                _finished = true;
                emit found(port);
            },
            Qt::QueuedConnection);
    });
}

FaderStartSearch::~FaderStartSearch()
{
    _cancelled.store(true);
    if (_thread.joinable())
        _thread.join();
}
