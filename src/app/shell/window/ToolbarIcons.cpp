/*
 * Enlarges tool bar pictures by wrapping each action's icon in an engine that scales what the
 * source icon delivers. keepToolbarIconsScalable hangs a ToolbarIconScaler on the bar; it wraps
 * the actions present, then filters the bar's events to wrap icons that come or change. When the
 * bar paints, the engine asks the source for its picture and stretches it if that came out too
 * small.
 */
#include "app/shell/window/ToolbarIcons.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QToolBar>

#include <algorithm>

namespace {

// An icon over another: what it draws is the other's picture, enlarged in proportion to the
// size asked for over the reference size.
class ScalingIconEngine : public QIconEngine {
public:
    ScalingIconEngine(const QIcon &source, QSize reference) : _source(source), _reference(reference) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = _source.pixmap(size, mode, state);
        const QSize wanted = enlarged(picture.size(), size);
        // A source that already delivers the larger picture is left alone: 44 pixels delivered for
        // 44 asked stay 44, as the wanted size is capped at the size asked for.
        if (picture.isNull() || wanted.width() <= picture.width())
            return picture;
        return picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        if (picture.isNull())
            return;
        const QRect at(rect.topLeft() + QPoint((rect.width() - picture.width()) / 2, (rect.height() - picture.height()) / 2),
                       picture.size());
        painter->drawPixmap(at, picture);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize natural = _source.actualSize(size, mode, state);
        // The cap in enlarged() can fall below the source's own size; the result must not be
        // smaller than that.
        return enlarged(natural, size).expandedTo(natural);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return _source.availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new ScalingIconEngine(_source, _reference); }
    QString key() const override { return QStringLiteral("rmScaling"); }
    bool isNull() override { return _source.isNull(); }

private:
    // The picture's size times the size asked for over the reference, within that size.
    QSize enlarged(QSize picture, QSize asked) const
    {
        // An empty reference would mean dividing by zero below.
        if (picture.isEmpty() || _reference.isEmpty() || asked.width() <= _reference.width())
            return picture;
        // With reference 22 and 33 asked for, a 22 pixel picture grows to 22 * 33 / 22 = 33 and a
        // 16 pixel one to 24.
        const QSize grown(picture.width() * asked.width() / _reference.width(),
                          picture.height() * asked.height() / std::max(_reference.height(), 1));
        return grown.boundedTo(asked);
    }

    QIcon _source;
    QSize _reference;
};

// Watches one tool bar: an action that comes or changes its picture gets the scaling icon.
class ToolbarIconScaler : public QObject {
public:
    static constexpr const char *kName = "toolbarIconScaler";

    ToolbarIconScaler(QToolBar *bar, QSize reference) : QObject(bar), _reference(reference)
    {
        setObjectName(QLatin1String(kName));
        for (QAction *a : bar->actions())
            wrap(a);
        // Installed after the loop, so wrapping the actions already there does not come back
        // through the filter.
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)
            wrap(static_cast<QActionEvent *>(event)->action());
        return QObject::eventFilter(watched, event);
    }

private:
    void wrap(QAction *action)
    {
        if (!action)
            return;
        const QIcon icon = action->icon();
        if (icon.isNull() || _scaling.contains(icon.cacheKey()))
            return;
        const QIcon scaling(new ScalingIconEngine(icon, _reference));
        // Setting it tells the tool bar of the change once more: then it is known.
        _scaling.insert(scaling.cacheKey());
        action->setIcon(scaling);
    }

    QSize _reference;
    // Cache keys of the icons set here. A new picture given to an action has another key and is
    // wrapped in turn.
    QSet<qint64> _scaling;
};

} // namespace

void keepToolbarIconsScalable(QToolBar *bar, QSize reference)
{
    // The scaler is the bar's child and is found by name, so a second call changes nothing and
    // keeps the first reference size.
    if (bar && !bar->findChild<QObject *>(QLatin1String(ToolbarIconScaler::kName), Qt::FindDirectChildrenOnly))
        new ToolbarIconScaler(bar, reference);
}
