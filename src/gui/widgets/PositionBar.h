#pragma once
// The scroll bar of a time view: the bar stands for the whole document (with keepViewMargin
// half a view more on either side), the thumb for the visible range. Moving the thumb
// scrolls, dragging an edge zooms (both edges with Alt or the right button), the step
// buttons at the thumb's ends creep, a double click shows everything and back, the wheel
// scrolls or (middle button held) zooms. The bar never changes the view itself: it emits
// ViewChanged and its owner answers with setView. GUI thread only.

#include "basic/types.h"
#include "gui/view/RepaintScheduler.h"

#include <QTimer>
#include <QWidget>

class QStyleOptionSlider;

class PositionBar : public QWidget, public RepaintScheduler {
    Q_OBJECT
    Q_PROPERTY(bool keepViewMargin READ keepViewMargin WRITE setKeepViewMargin)
    Q_PROPERTY(bool noResize READ noResize WRITE setNoResize)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(int minViewLength READ minViewLength WRITE setMinViewLength)
    Q_PROPERTY(int maxViewLength READ maxViewLength WRITE setMaxViewLength)
    Q_PROPERTY(float stepRatio READ stepRatio WRITE setStepRatio)
    Q_PROPERTY(bool noButtons READ noButtons WRITE setNoButtons)

public:
    explicit PositionBar(QWidget *parent = nullptr, const char *name = nullptr);

    bool keepViewMargin() const { return _keepViewMargin; }
    void setKeepViewMargin(bool on);
    bool noResize() const { return _noResize; }
    void setNoResize(bool on) { _noResize = on; }
    bool horizontal() const { return _horizontal; }
    void setHorizontal(bool on);
    int minViewLength() const { return _minViewLength; }
    void setMinViewLength(int n) { _minViewLength = n; }
    int maxViewLength() const { return _maxViewLength; }
    void setMaxViewLength(int n) { _maxViewLength = n; }
    float stepRatio() const { return _stepRatio; }
    void setStepRatio(float r);
    bool noButtons() const { return _noButtons; }
    void setNoButtons(bool on);

    LocatorPos viewStart() const { return _viewStart; }
    LocatorDiff viewLength() const { return _viewLength; }
    LocatorPos rangeStart() const { return _rangeStart; }
    LocatorDiff rangeLength() const { return _rangeLength; }
    LocatorDiff docLength() const { return _docLength; }
    int dragMode() const { return _dragMode; }
    // The rectangles of the last paint.
    QRect barRect() const { return _barRect; }
    QRect thumbRect() const { return _thumbRect; }
    QRect backButtonRect() const { return _backButtonRect; }
    QRect forwardButtonRect() const { return _forwardButtonRect; }
    // The drawn thumb's extent along the axis, [first, second).
    QPair<int, int> drawnThumb() const;

public slots:
    virtual void draw();
    virtual void doRepaint(bool erase = false);
    void setView(LocatorPos start, LocatorDiff length);
    void setViewStart(LocatorPos start) { setView(start, _viewLength); }
    void setDocLength(LocatorDiff n);
    void TimedAction();

signals:
    void ViewChanged(LocatorPos start, LocatorDiff length);
    void ViewStartChanged(LocatorPos start);
    void modeChanged(bool dragging);

protected:
    virtual void drawBackground(QPainter *p, const QRect &r, const QPalette &pal);
    virtual void drawThumb(QPainter *p, const QRect &r, const QPalette &pal, int state);
    virtual void recalc();

    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    int barLength() const { return _horizontal ? width() : height(); }
    int maxThumb() const;
    void applyView(LocatorPos start, LocatorDiff length);
    void thumbFromView();
    void emitView();
    void emitRequest(LocatorPos start, LocatorDiff length);
    int hitTest(int c);
    int along(const QPoint &p) const { return _horizontal ? p.x() : p.y(); }
    void dragTo(int c, bool symmetric);
    void initStyle(QStyleOptionSlider &opt, const QRect &r) const;

    LocatorPos _viewStart = 0;
    LocatorDiff _viewLength = 0;
    int _minViewLength = 1;
    int _maxViewLength = 2147483647;
    LocatorPos _rangeStart = 0;
    LocatorDiff _rangeLength = 0;
    LocatorPos _savedViewStart = 0;
    LocatorDiff _savedViewLength = 0;
    LocatorDiff _docLength = 0;
    int _thumbStart = 0;
    int _thumbEnd = 0;
    int _grabOffset = 0;
    int _dragMode = 0;
    int _stepDir = 0;
    bool _horizontal = true;
    bool _keepViewMargin = true;
    bool _noResize = false;
    bool _noButtons = false;
    double _maxThumbFraction = 0.66;
    float _stepRatio = 0.005f;
    bool _settingView = false;
    QRect _barRect, _thumbRect, _backButtonRect, _forwardButtonRect;
    QTimer _timer;
    int _pressedButton = 0;
};
