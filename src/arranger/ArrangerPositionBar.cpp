/*
 * Adds a vertical locator line on top of the inherited position bar, placed by the locator's share
 * of the document length.
 */
#include "arranger/ArrangerPositionBar.h"

#include <QPainter>

ArrangerPositionBar::ArrangerPositionBar(QWidget *parent, const char *name) : PositionBar(parent, name) {}

void ArrangerPositionBar::setLocatorColor(const QColor &c)
{
    _locatorColor = c;
    scheduleRepaint();
}

int ArrangerPositionBar::locatorPixel(int width, int64_t position) const
{
    if (docLength() <= 0)
        return -1;
    // The product is formed in 64 bits before the division: width 200 and position 30 of 120 give
    // x 50.
    return int(int64_t(width) * position / docLength());
}

void ArrangerPositionBar::setLocator(int position)
{
    const int before = _locator;
    _locator = position;
    if (docLength() <= 0)
        return;
    // Moves that stay within the same pixel cause no repaint.
    if (locatorPixel(width(), before) != locatorPixel(width(), position))
        scheduleRepaint();
}

int ArrangerPositionBar::notify(ObservedSubject *, Event *)
{
    scheduleRepaint();
    return 0;
}

void ArrangerPositionBar::drawBackground(QPainter *p, const QRect &r, const QPalette &pal)
{
    PositionBar::drawBackground(p, r, pal);
}

void ArrangerPositionBar::drawThumb(QPainter *p, const QRect &r, const QPalette &pal, int state)
{
    PositionBar::drawThumb(p, r, pal, state);
    if (docLength() <= 0)
        return;
    const QRect w = p->window();
    // QRect::right() is the last pixel inside, hence the + 1 for the width.
    const int x = w.left() + locatorPixel(w.right() - w.left() + 1, _locator);
    p->setPen(_locatorColor);
    p->drawLine(x, w.top(), x, w.bottom());
}
