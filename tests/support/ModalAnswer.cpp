#include "ModalAnswer.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace rmtest {

namespace {
constexpr int kPollMs = 10;
}

ModalWatch::ModalWatch(std::function<QWidget *(QWidget *, QWidget *)> find, std::function<void(QWidget *)> answer,
                       const char *what, int deadlineMs)
    : _find(std::move(find)), _answer(std::move(answer)), _what(what)
{
    _poll.setInterval(kPollMs);
    connect(&_poll, &QTimer::timeout, this, &ModalWatch::poll);
    _poll.start();
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, &ModalWatch::giveUp);
    _deadline.start(deadlineMs);
}

ModalWatch::~ModalWatch()
{
    if (!_answered)
        ADD_FAILURE() << "no " << _what << " was shown to answer";
}

void ModalWatch::poll()
{
    if (_answered) {
        // Answered: done once the widget is gone or hidden; until then the deadline still
        // guards against an answer that left it open.
        if (!_target || !_target->isVisible()) {
            _done = true;
            _poll.stop();
            _deadline.stop();
        }
        return;
    }
    QWidget *w = _find(QApplication::activeModalWidget(), QApplication::activePopupWidget());
    if (!w || !w->isVisible())
        return;
    _target = w;
    _answered = true;
    _answer(w);
}

void ModalWatch::giveUp()
{
    _poll.stop();
    if (_done)
        return;
    _done = true;
    if (_answered)
        ADD_FAILURE() << "the answer left the " << _what << " open";
    else
        ADD_FAILURE() << "no " << _what << " was shown within " << _deadline.interval() / 1000 << " s";
    // The destructor needs to say nothing more.
    _answered = true;
    closeEverythingOpen();
}

int ModalWatch::closeEverythingOpen()
{
    int closed = 0;
    // Each close ends one loop at most; a widget that refuses to close would loop here for
    // ever, so the rounds are bounded.
    for (int round = 0; round < 16; ++round) {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
        ++closed;
    }
    return closed;
}

} // namespace rmtest
