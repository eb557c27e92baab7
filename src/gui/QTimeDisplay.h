#pragma once
// The framed read-out of a time with a small header line above it. Owners set the header
// once and feed the time from their timers; the time text shrinks its font until it fits.

#include "basic/gui/ScalableWidget.h"
#include "gui/view/RepaintScheduler.h"

#include <QColor>
#include <QFrame>

class QTimeDisplay : public QFrame, public RepaintScheduler, public IHeaderFontWidget {
    Q_OBJECT
    Q_PROPERTY(int split READ split WRITE setSplit)
    Q_PROPERTY(QString header READ header WRITE setHeader)
    Q_PROPERTY(QString time READ time WRITE setTime)
    Q_PROPERTY(QColor headerColor READ headerColor WRITE setHeaderColor)
    Q_PROPERTY(QFont headerFont READ headerFont WRITE setHeaderFont)

public:
    explicit QTimeDisplay(QWidget *parent = nullptr, const char *name = nullptr);

    int split() const { return _split; }
    QString header() const { return _header; }
    QString time() const { return _time; }
    QColor headerColor() const { return _headerColor; }
    QFont headerFont() const override { return _headerFont; }

    // The content area inside the frame, split into the header band and the time below it.
    QRect headerRect() const;
    QRect timeRect() const;
    // The widget's font, made smaller point by point (not below 4 points) until the time
    // text is narrower than the content area.
    QFont fittedTimeFont() const;
    // Never narrower than the header and the time at the widget's font, nor lower than
    // the split leaves them room, inside the frame: where a form leaves the size to the
    // layout, neither is cut.
    QSize minimumSizeHint() const override;
    // As wide as the owner's maximum width where it set one (a layout with room gives the
    // display that much, one without shrinks it towards the minimum), else as the minimum.
    QSize sizeHint() const override;

public slots:
    void setSplit(int split);
    void setHeader(const QString &header);
    // Called from timers many times a second: the repaint is coalesced, so a burst of
    // changes costs one paint.
    void setTime(const QString &time);
    void setHeaderColor(const QColor &color);
    void setHeaderFont(const QFont &font) override;
    // Paints the contents at once.
    void draw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _split = -20;
    QString _header;
    QString _time;
    QColor _headerColor{255, 0, 0};
    QFont _headerFont;
    // The last fitted time font and what it was fitted for.
    struct Fit {
        bool valid = false;
        QString text;
        int width = 0;
        QFont base;
        QFont font;
    };
    mutable Fit _fit;
};
