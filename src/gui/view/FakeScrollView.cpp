/*
 * Keeps a vertical offset into the contents and scrolls by moving the child widgets by the change
 * of that offset. The scroll bar, a resize and a new contents size all end in setContentsPos,
 * which limits the offset, moves the children and sets the bar to match. One flag marks bar
 * changes made here, so that they do not come back as scroll requests.
 */
#include "gui/view/FakeScrollView.h"

#include <QScrollBar>

#include <algorithm>

FakeScrollView::FakeScrollView(QWidget *parent, const char *name, Qt::WindowFlags flags) : QAbstractScrollArea(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (flags)
        setWindowFlags(flags);
    // The children paint everything: no erase, no background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!_ignoreScrollBars)
            setContentsPos(0, v);
    });
}

int FakeScrollView::visibleHeight() const
{
    return viewport()->height();
}

void FakeScrollView::resizeContents(int w, int h)
{
    _contentsWidth = std::max(w, 0);
    _contentsHeight = std::max(h, 0);
    updateScrollBars();
    // Contents that shrank below the offset pull the view back up.
    setContentsPos(0, _contentsY);
}

void FakeScrollView::addChild(QWidget *child, int x, int y)
{
    child->setParent(viewport());
    // Children are placed relative to the viewport: contents y 500 at offset 200 lands at 300.
    child->move(x, y - _contentsY);
    child->show();
}

void FakeScrollView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    setContentsPos(0, _contentsY);
}

void FakeScrollView::updateScrollBars()
{
    _ignoreScrollBars = true;
    // A smaller range can make the bar lower its value and signal it; the flag keeps that from
    // scrolling.
    verticalScrollBar()->setRange(0, std::max(0, _contentsHeight - visibleHeight()));
    verticalScrollBar()->setPageStep(std::max(1, visibleHeight()));
    _ignoreScrollBars = false;
}

void FakeScrollView::setContentsPos(int, int y)
{
    y = std::max(y, 0);
    _ignoreScrollBars = true;
    // With contents 1000 high and 300 visible, a y of 900 becomes 700. The 64-bit sum cannot
    // overflow for a huge y.
    if (int64_t(y) + visibleHeight() > _contentsHeight)
        y = std::max(0, _contentsHeight - visibleHeight());
    if (y != _contentsY) {
        // Sent before the offset changes, so contentsY() still gives a receiver the old one.
        emit contentsMoving(0, y);
        const int d = _contentsY - y;
        _contentsY = y;
        // Moving the children, not the pixels: each repaints itself where it lands.
        for (QObject *o : viewport()->children())
            if (auto *w = qobject_cast<QWidget *>(o))
                w->move(w->x(), w->y() + d);
    }
    verticalScrollBar()->setValue(y);
    horizontalScrollBar()->setValue(0);
    _ignoreScrollBars = false;
}
