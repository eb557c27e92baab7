#pragma once
// The widget base of every time-axis view: the visible range (the view), the locator, the
// edit locator, the stop locator, the selection and a vertical view; position <-> pixel
// conversion; painting through an off-screen pixmap; marker and selection drawing; wheel
// zoom. It never changes its own view or locator in answer to user input: it emits a
// request (ViewChanged, LocatorChanged) that its controller checks against the document
// and answers through setView and setLocator. GUI thread only.
//
// Positions are 32-bit sample counts; every sum of a position and a length is taken in
// 64 bits, because a view without a document counts the document as INT32_MAX long and a
// view near that end would otherwise wrap round and look valid.

#include "basic/types.h"
#include "gui/view/RepaintScheduler.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QPainter;

class TimeViewBase : public QWidget, public RepaintScheduler {
    Q_OBJECT
    Q_PROPERTY(bool showSelection READ showSelection WRITE setShowSelection)
    Q_PROPERTY(int borderWidthLR READ borderWidthLR WRITE setBorderWidthLR)
    Q_PROPERTY(int markerLineHeight READ markerLineHeight WRITE setMarkerLineHeight)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor)
    Q_PROPERTY(QColor selectionTextColor READ selectionTextColor WRITE setSelectionTextColor)
    Q_PROPERTY(QColor headColor READ headColor WRITE setHeadColor)
    Q_PROPERTY(QColor viewColor READ viewColor WRITE setViewColor)
    Q_PROPERTY(QColor abMarkerColor READ abMarkerColor WRITE setAbMarkerColor)
    Q_PROPERTY(QColor editMarkerColor READ editMarkerColor WRITE setEditMarkerColor)

public:
    TimeViewBase(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~TimeViewBase() override;

    virtual bool hasDoc() const { return true; }
    virtual LocatorDiff docLength() const { return INT32_MAX; }
    virtual LocatorPos locatorAtX(int x) const;
    virtual int xOfLocator(LocatorPos pos) const;

    virtual int pressedButton() const { return _pressedButton; }
    virtual QRect &markerLineRect() { return _markerLineRect; }
    virtual QRect &locatorHeadRect() { return _locatorHeadRect; }
    virtual QRect &selectionMarkerRect() { return _selectionMarkerRect; }
    virtual QRect viewRect() const;
    virtual int selectionLeftX() const;
    virtual int selectionRightX() const;
    virtual void drawSelectionMarkers(QPainter *p, const QRect &r);
    virtual void drawLocatorHead(QPainter *p, const QRect &r, bool pointUp, int width);
    virtual void drawEditLocatorHead(QPainter *p, const QRect &r, bool pointUp, int width);
    virtual void drawStopLocator(QPainter *p, const QRect &r);
    virtual void drawSelectionTiles(QPainter *p, const QRect &r);
    virtual void drawSelectionFill(QPainter *p, const QRect &r);

    // _sampleRate when above 0, else the configured rate.
    int sampleRate() const;
    static QRect handleRect(int x, int y, int r);

    bool showSelection() const { return _showSelection; }
    int borderWidthLR() const { return _borderWidthLR; }
    int markerLineHeight() const { return _markerLineHeight; }
    QColor selectionColor() const { return _selectionColor; }
    QColor selectionTextColor() const { return _selectionTextColor; }
    QColor headColor() const { return _headColor; }
    QColor viewColor() const { return _viewColor; }
    QColor abMarkerColor() const { return _abMarkerColor; }
    QColor editMarkerColor() const { return _editMarkerColor; }
    void setSelectionColor(const QColor &c);
    void setSelectionTextColor(const QColor &c);
    void setHeadColor(const QColor &c);
    void setViewColor(const QColor &c);
    void setAbMarkerColor(const QColor &c);
    void setEditMarkerColor(const QColor &c);

    // Read by controllers and tests.
    LocatorPos viewStart() const { return _viewStart; }
    LocatorDiff viewLength() const { return _viewLength; }
    LocatorPos locator() const { return _locator; }
    LocatorPos editLocator() const { return _editLocator; }
    LocatorPos stopLocator() const { return _stopLocator; }
    LocatorPos selStart() const { return _selStart; }
    LocatorDiff selLength() const { return _selLength; }
    double yViewStart() const { return _yViewStart; }
    double yViewLength() const { return _yViewLength; }
    const QPixmap &offscreen() const { return _offscreen; }
    const QPixmap &selectionTile() const { return _selectionTile; }

public slots:
    void setShowSelection(bool on);
    void setBorderWidthLR(int w) { _borderWidthLR = w; }
    void setMarkerLineHeight(int h) { _markerLineHeight = h; }
    virtual void draw();
    virtual void doRepaint(bool erase = false);
    virtual void doUpdate(bool erase = false);
    virtual void setView(LocatorPos start, LocatorDiff length);
    void setYView(LocatorPos start, LocatorDiff length);
    void setSelection(LocatorPos start, LocatorDiff length);
    virtual void setLocator(LocatorPos pos);
    virtual void setEditLocator(LocatorPos pos);
    virtual void setStopLocator(LocatorPos pos);
    virtual void TimedAction() = 0;
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void zoomSelection();
    void setSampleRate(int rate) { _sampleRate = rate; }

signals:
    void ViewChanged(LocatorPos start, LocatorDiff length);
    void SelectionChanged(LocatorPos start, LocatorDiff length);
    void LocatorChanged(LocatorPos pos);
    void LocatorChangedFinished(LocatorPos pos);
    void EditLocatorChanged(LocatorPos pos);
    void startPlay();
    void DocLengthChanged(LocatorDiff length);
    void YRangeChanged(LocatorDiff length);
    void YViewChanged(LocatorPos start, LocatorDiff length);

protected:
    virtual void paintView(QPainter &p) = 0;
    virtual void mousePress(QMouseEvent *e) = 0;
    virtual void mouseRelease(QMouseEvent *e) = 0;
    virtual void mouseMove(QMouseEvent *e) = 0;

    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
    void leaveEvent(QEvent *e) override;

    int64_t viewEnd() const { return int64_t(_viewStart) + _viewLength; }
    bool selectionOutsideView() const;
    void buildSelectionTile();

    bool _showSelection = true;
    QColor _viewColor;
    QColor _headColor{Qt::red};
    QColor _selectionColor{208, 208, 208, 128};
    QColor _selectionTextColor;
    QColor _abMarkerColor{Qt::red};
    QColor _editMarkerColor{Qt::red};
    double _yViewStart = 0.0;
    double _yViewLength = 1.0;
    int32_t _yRange = 100000;
    LocatorPos _locator = 0;
    LocatorPos _editLocator = 0;
    LocatorPos _stopLocator = -1;
    LocatorPos _viewStart = 0;
    LocatorDiff _viewLength = 0;
    LocatorPos _selStart = -1;
    LocatorDiff _selLength = -1;
    int32_t _sampleRate = -1;
    QRect _paintRect;
    QRect _selectionMarkerRect;
    QRect _locatorHeadRect;
    QRect _markerLineRect;
    int32_t _lastX = 0;
    int32_t _borderWidthLR = 20;
    int32_t _markerLineHeight = 20;
    bool _drawing = false;
    QPixmap _selectionTile;
    QPixmap _offscreen;
    QTimer *_timer = nullptr;
    int32_t _pressedButton = 0;

    // The part of the view a change of the selection from (oldStart, oldLength) to the
    // current one repaints; false: the whole view.
    virtual bool selectionChangeDamage(LocatorPos oldStart, LocatorDiff oldLength, QRegion &part) const;

private:
    // Qt 6 lets a widget paint itself only inside its paint event: a draw() called from
    // elsewhere asks for a synchronous repaint, which comes back into draw() here.
    bool _inPaintEvent = false;
    // The part the paint event asks for; the rest of the kept picture stays as it is.
    QRegion _eventRegion;
};
