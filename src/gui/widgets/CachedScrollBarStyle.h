#pragma once
// Draws scroll bars from pictures kept per look (size, position, range, state, palette),
// everything else as the application's style does. A tall scroll bar's groove is a gradient
// that the raster engine hands to its thread pool row band by row band; a box whose panes
// trade places repaints its pool list's scroll bar at one of two heights again and again, and
// the hand-over cost more than the rest of the list. The pictures live in QPixmapCache, so
// they are bounded with the other cached pictures. GUI thread only.

#include <QProxyStyle>

class QWidget;

class CachedScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One style for the whole program, owned by the application and made on first use.
    static CachedScrollBarStyle *shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // How often a picture was drawn anew rather than taken from the cache.
    int rendered() const { return _rendered; }

private:
    explicit CachedScrollBarStyle(QStyle *base);
    mutable int _rendered = 0;
};
