#include "gui/QTimeDisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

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
    updateGeometry();
    scheduleRepaint();
}

void QTimeDisplay::setHeader(const QString &header)
{
    // Owners set the header from their timers too: the same text asks nothing again.
    if (header == _header)
        return;
    _header = header;
    updateGeometry();
    scheduleRepaint(QRegion(headerRect()));
}

void QTimeDisplay::setTime(const QString &time)
{
    if (time == _time)
        return;
    // Only a text of another length can need another width; the clock's ticks do not
    // ask the layout again.
    if (time.size() != _time.size())
        updateGeometry();
    _time = time;
    // The scheduler paints once per tick however often the time changed meanwhile, and
    // only the time's band: header and frame stay as they are.
    scheduleRepaint(QRegion(timeRect()));
}

void QTimeDisplay::setHeaderColor(const QColor &color)
{
    _headerColor = color;
    scheduleRepaint();
}

void QTimeDisplay::setHeaderFont(const QFont &font)
{
    _headerFont = font;
    updateGeometry();
    scheduleRepaint();
}

QSize QTimeDisplay::minimumSizeHint() const
{
    const QFontMetrics header(_headerFont);
    const QFontMetrics time(font());
    const int frame = 2 * frameWidth();
    // The header band takes the split's share of the height (or the split's pixels): the
    // contents are as high as that share must be for the header and the rest for the time.
    int contents = 0;
    if (_split < 0) {
        const int share = std::clamp(-_split, 1, 99);
        contents = std::max((header.height() * 100 + share - 1) / share,
                            (time.height() * 100 + (100 - share) - 1) / (100 - share));
    } else {
        contents = std::max(_split, header.height()) + time.height();
    }
    return {std::max(header.horizontalAdvance(_header), time.horizontalAdvance(_time)) + frame + 2, contents + frame};
}

QSize QTimeDisplay::sizeHint() const
{
    QSize hint = minimumSizeHint();
    if (maximumWidth() < QWIDGETSIZE_MAX)
        hint.setWidth(std::max(hint.width(), maximumWidth()));
    return hint;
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
    // A clock paints the same text many times (a header change, an expose): the fit is
    // measured again only when the text, the width or the font differs from the last one.
    const QFont base = font();
    const int width = contentsRect().width();
    if (_fit.valid && _fit.text == _time && _fit.width == width && _fit.base == base)
        return _fit.font;
    QFont f = base;
    int size = f.pointSize();
    // A pixel-sized font (size <= 0) is left as the owner chose it.
    while (size > 4 && QFontMetrics(f).horizontalAdvance(_time) >= width) {
        --size;
        f.setPointSize(size);
    }
    _fit = {true, _time, width, base, f};
    return f;
}

void QTimeDisplay::draw()
{
    // Qt paints widgets only inside a paint event: a synchronous repaint of the contents.
    repaint(contentsRect());
}

void QTimeDisplay::paintEvent(QPaintEvent *event)
{
    const QRect c = contentsRect();
    // A ticking clock repaints its time band only: the frame needs no paint then.
    if (!c.contains(event->rect()))
        QFrame::paintEvent(event);
    const QRect area = event->rect() & c;
    if (area.isEmpty())
        return;
    // Each text is clipped to its band, so painting a band alone leaves the same pixels
    // as painting the whole contents.
    QPixmap pix(area.size());
    pix.fill(palette().color(backgroundRole()));
    {
        QPainter p(&pix);
        p.translate(-area.topLeft());
        if (const QRect head = headerRect(); head.intersects(area)) {
            p.setFont(_headerFont);
            p.setPen(_headerColor);
            p.drawText(head, Qt::AlignCenter | Qt::TextSingleLine, _header);
        }
        if (const QRect time = timeRect(); time.intersects(area)) {
            p.setFont(fittedTimeFont());
            p.setPen(palette().color(foregroundRole()));
            p.drawText(time, Qt::AlignCenter | Qt::TextSingleLine, _time);
        }
    }
    // Only the contents: the frame stays as QFrame painted it.
    QPainter w(this);
    w.drawPixmap(area.topLeft(), pix);
}
