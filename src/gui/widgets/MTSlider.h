#pragma once
// The slider of every gain, pan and percentage control: a QSlider with a level wedge
// behind the handle, an optional handle image, a live value tip made of its name and its
// value in brackets, a reset to its default position by right or double click, repaints of
// only the handle areas through the repaint scheduler when an owner follows a model value,
// and a way to finish a drag from outside (ensureEndAction). GUI thread only.

#include "gui/view/RepaintScheduler.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSlider>

class MTSlider : public QSlider, public RepaintScheduler {
    Q_OBJECT
    Q_PROPERTY(int defValue READ defValue WRITE setDefValue)
    Q_PROPERTY(int displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor)

public:
    // What the value means: the tip's text and the wedge's shape follow it.
    enum DisplayMode { Plain = 0, Gain = 1, Pan = 2, Percent = 3 };

    explicit MTSlider(QWidget *parent = nullptr, const char *name = nullptr);
    explicit MTSlider(Qt::Orientation orientation, QWidget *parent = nullptr, const char *name = nullptr);

    // The position a right click or a double click returns to (2000: unity gain).
    int defValue() const { return _defValue; }
    void setDefValue(int v) { _defValue = v; }
    int displayMode() const { return _displayMode; }
    void setDisplayMode(int mode);
    QColor barColor() const { return _barColor; }
    void setBarColor(const QColor &c);
    void setHandlePixmap(const QPixmap &pixmap);
    // The colour painted behind the slider instead of the palette's.
    void setEraseColor(const QColor &c);

    // The value tip and the area it refers to (the whole slider); empty without a name.
    QString toolTipText(QRect *rect = nullptr) const;
    QString toolTipName() const { return _toolTipName; }
    int pressedButtons() const { return _pressedButtons; }
    // The handle rectangle as the style measures it.
    QRect handleRect() const;

    QSize sizeHint() const override;
    void repaintNow() override;

public slots:
    // Moves the handle without emitting valueChanged; the repaint follows at the next
    // scheduler tick and covers only the old and the new handle.
    void blockedSetValue(int value);
    // Ends a drag in progress as if its buttons were released where the mouse last was.
    void ensureEndAction();

signals:
    void doubleClicked(int value);

protected slots:
    void displayValueChanged(int value);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    void init(const char *name);
    void drawWedge(QPainter &p);

    int _defValue = 2000;
    int _displayMode = Gain;
    QColor _barColor{Qt::darkGray};
    int _pressedButtons = 0;
    QPoint _lastPos;
    QRect _oldHandle;
    bool _pending = false;
    bool _settingBlocked = false;
    QColor _eraseColor;
    QString _toolTipName;
    bool _liveTip = false;
    QPixmap _handlePixmap;
    QImage _wedge;
    QRgb _wedgeColor = 0;
    int _wedgeMode = -1;
};
