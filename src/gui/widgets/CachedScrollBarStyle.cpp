#include "gui/widgets/CachedScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

CachedScrollBarStyle::CachedScrollBarStyle(QStyle *base) : QProxyStyle(base) {}

CachedScrollBarStyle *CachedScrollBarStyle::shared()
{
    static QPointer<CachedScrollBarStyle> style;
    if (!style) {
        // A base of its own, of the application's kind: the proxy owns and deletes its base.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new CachedScrollBarStyle(base);
        style->setParent(qApp);
    }
    return style;
}

void CachedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                              QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || bar->rect.isEmpty() || !painter->transform().isIdentity()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Everything the base style reads of the option, and the palette it paints with.
    const QString key = QString::asprintf(
        "rm-sb:%dx%d@%g:%d:%x:%x:%x:%d:%d:%d:%d:%d:%d:%d:%d:%llx", bar->rect.width(), bar->rect.height(), dpr,
        int(bar->orientation), unsigned(bar->state), unsigned(bar->subControls), unsigned(bar->activeSubControls),
        bar->minimum, bar->maximum, bar->sliderPosition, bar->sliderValue, bar->pageStep, bar->singleStep,
        int(bar->upsideDown), int(bar->direction), static_cast<unsigned long long>(bar->palette.cacheKey()));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((QSizeF(bar->rect.size()) * dpr).toSize());
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QStyleOptionSlider at0(*bar);
        at0.rect.moveTo(0, 0);
        {
            QPainter p(&picture);
            p.setFont(painter->font());
            QProxyStyle::drawComplexControl(control, &at0, &p, widget);
        }
        QPixmapCache::insert(key, picture);
        ++_rendered;
    }
    // The raster engine hands a drawing of 96 rows or more to the application's thread pool
    // in bands and waits for them: for a bar a few pixels wide the hand-over cost more than
    // the drawing, a tenth of a layout switch of the box. A tall picture goes in strips below
    // that (whole device rows, so only at a device pixel ratio of 1).
    constexpr int kStrip = 64;
    if (dpr != 1.0 || picture.height() <= kStrip) {
        painter->drawPixmap(bar->rect.topLeft(), picture);
        return;
    }
    for (int y = 0; y < picture.height(); y += kStrip)
        painter->drawPixmap(QPoint(bar->rect.left(), bar->rect.top() + y), picture,
                            QRect(0, y, picture.width(), std::min(kStrip, picture.height() - y)));
}
