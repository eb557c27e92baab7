#pragma once
// The clock tool bar of the main window: the wall-clock time in a time display, refreshed
// every second.

#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <functional>

class QMainWindow;
class QTimeDisplay;

class TimeToolbar : public QToolBar {
    Q_OBJECT

public:
    explicit TimeToolbar(QMainWindow *parent, const char *name = nullptr);

    QTimeDisplay *display() const { return _display; }
    // Where the time of day comes from (the system clock unless replaced).
    void setClock(std::function<QTime()> clock);

public slots:
    void timer();

protected:
    void changeEvent(QEvent *event) override;

private:
    void languageChange();

    QTimeDisplay *_display;
    QTimer _timer;
    std::function<QTime()> _clock;
};
