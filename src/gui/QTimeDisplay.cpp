#include "gui/QTimeDisplay.h"

#include <QPainter>
#include <QPixmap>

QTimeDisplay::QTimeDisplay(QWidget *parent, const char *name) : QFrame(parent), RepaintScheduler(this)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // Everything inside the frame is painted from the off-screen pixmap: no erase first,
    // so a ticking clock does not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(3);
    _headerFont = font();
    if (_headerFont.pointSizeF() > 2)
        _headerFont.setPointSizeF(_headerFont.pointSizeF() - 2);
}

void QTimeDisplay::setSplit(int split)
{
    _split = split;
    scheduleRepaint();
}

void QTimeDisplay::setHeader(const QString &header)
{
    _header = header;
    scheduleRepaint();
}

void QTimeDisplay::setTime(const QString &time)
{
    if (time == _time)
        return;
    _time = time;
    // The scheduler paints once per tick however often the time changed meanwhile.
    scheduleRepaint();
}

void QTimeDisplay::setHeaderColor(const QColor &color)
{
    _headerColor = color;
    scheduleRepaint();
}

void QTimeDisplay::setHeaderFont(const QFont &font)
{
    _headerFont = font;
    scheduleRepaint();
}

QRect QTimeDisplay::headerRect() const
{
    const QRect c = contentsRect();
    const int h = _split < 0 ? _split * c.height() / -100 : _split;
    return QRect(c.left(), c.top(), c.width(), std::min(h, c.height()));
}

QRect QTimeDisplay::timeRect() const
{
    const QRect c = contentsRect();
    const QRect head = headerRect();
    return QRect(c.left(), head.bottom() + 1, c.width(), c.bottom() - head.bottom());
}

QFont QTimeDisplay::fittedTimeFont() const
{
    QFont f = font();
    const int width = contentsRect().width();
    int size = f.pointSize();
    if (size <= 0)
        return f; // a pixel-sized font: left as the owner chose it
    while (size > 4 && QFontMetrics(f).horizontalAdvance(_time) >= width) {
        --size;
        f.setPointSize(size);
    }
    return f;
}

void QTimeDisplay::draw()
{
    // Qt paints widgets only inside a paint event: a synchronous repaint of the contents.
    repaint(contentsRect());
}

void QTimeDisplay::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QRect c = contentsRect();
    if (c.isEmpty())
        return;
    QPixmap pix(size());
    pix.fill(palette().color(backgroundRole()));
    {
        QPainter p(&pix);
        p.setFont(_headerFont);
        p.setPen(_headerColor);
        p.drawText(headerRect(), Qt::AlignCenter | Qt::TextSingleLine, _header);
        p.setFont(fittedTimeFont());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(timeRect(), Qt::AlignCenter | Qt::TextSingleLine, _time);
    }
    // Only the contents: the frame stays as QFrame painted it.
    QPainter w(this);
    w.drawPixmap(c, pix, c);
}
