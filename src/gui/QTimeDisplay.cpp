#include "gui/QTimeDisplay.h"

QTimeDisplay::QTimeDisplay(QWidget *parent, const char *name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(3);
    _headerFont = font();
    if (_headerFont.pointSizeF() > 2)
        _headerFont.setPointSizeF(_headerFont.pointSizeF() - 2);
}

void QTimeDisplay::setSplit(int split)
{
    _split = split;
    update();
}

void QTimeDisplay::setHeader(const QString &header)
{
    _header = header;
    update();
}

void QTimeDisplay::setTime(const QString &time)
{
    _time = time;
    update();
}

void QTimeDisplay::setHeaderColor(const QColor &color)
{
    _headerColor = color;
    update();
}

void QTimeDisplay::setHeaderFont(const QFont &font)
{
    _headerFont = font;
    update();
}
