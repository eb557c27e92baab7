#pragma once
// The position bar under the arranger: the time view's scroll and overview bar with a
// vertical line where the locator stands within the whole arrangement.

#include "basic/Observer.h"
#include "gui/widgets/PositionBar.h"

#include <QColor>

class ArrangerPositionBar : public PositionBar, public Observer {
    Q_OBJECT
    Q_PROPERTY(QColor locatorColor READ locatorColor WRITE setLocatorColor)
public:
    explicit ArrangerPositionBar(QWidget *parent = nullptr, const char *name = nullptr);

    QColor locatorColor() const { return _locatorColor; }
    void setLocatorColor(const QColor &c);
    int locatorPosition() const { return _locator; }
    // The x of the locator line in a bar of that width; -1 without a document length.
    int locatorPixel(int width, int64_t position) const;

    int notify(ObservedSubject *subject, Event *event) override;

public slots:
    void setLocator(int position);

protected:
    void drawBackground(QPainter *p, const QRect &r, const QPalette &pal) override;
    void drawThumb(QPainter *p, const QRect &r, const QPalette &pal, int state) override;

private:
    int _locator = -1;
    QColor _locatorColor{Qt::green};
};
