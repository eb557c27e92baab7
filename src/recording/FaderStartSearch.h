#pragma once
// The search for the fader-start box on a thread of its own. A port without a box (the
// serial port most computers have) keeps a search a second per port waiting for an answer;
// the program's start does not wait for it. found() comes on the object's thread once the
// search ends; the destructor calls a search off and waits at most a slice of its waits.

#include <QObject>
#include <QStringList>

#include <atomic>
#include <thread>

class FaderStartSearch : public QObject {
    Q_OBJECT
public:
    FaderStartSearch(const QStringList &ports, int byteTimeoutMs, QObject *parent = nullptr);
    ~FaderStartSearch() override;

    bool finished() const { return _finished; }

signals:
    // The port that answered as the box does, or empty when none did.
    void found(const QString &port);

private:
    std::atomic<bool> _cancelled{false};
    bool _finished = false;
    std::thread _thread;
};
