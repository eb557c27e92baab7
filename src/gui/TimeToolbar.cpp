/*
 * Shows the time of day in a tool bar: a timer asks the replaceable clock function once a second
 * and passes the text to the display. The constructor fills the display before the timer starts,
 * so it is not blank during the first second.
 */
#include "gui/TimeToolbar.h"

#include "gui/QTimeDisplay.h"

#include <QEvent>
#include <QMainWindow>

TimeToolbar::TimeToolbar(QMainWindow *parent, const char *name)
    : QToolBar(parent), _clock([] { return QTime::currentTime(); })
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    languageChange();
    _display = new QTimeDisplay(this, "clockDisplay");
    _display->setHeader(QString());
    QPalette pal = _display->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    _display->setPalette(pal);
    _display->setAutoFillBackground(true);
    QFont f = _display->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(18);
    _display->setFont(f);
    // A positive split counts pixels, so the empty header takes a band of 2 pixels and not a share
    // of the height.
    _display->setSplit(2);
    _display->setMinimumSize(100, 27);
    addWidget(_display);
    timer();
    connect(&_timer, &QTimer::timeout, this, &TimeToolbar::timer);
    _timer.start(1000);
}

void TimeToolbar::setClock(std::function<QTime()> clock)
{
    // An empty function brings the system clock back, because timer() calls _clock unchecked and
    // an empty std::function would throw.
    _clock = clock ? std::move(clock) : std::function<QTime()>([] { return QTime::currentTime(); });
    timer();
}

void TimeToolbar::timer()
{
    _display->setTime(_clock().toString(QStringLiteral("hh:mm:ss")));
}

void TimeToolbar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QToolBar::changeEvent(event);
}

void TimeToolbar::languageChange()
{
    setWindowTitle(tr("Uhrzeit"));
}
