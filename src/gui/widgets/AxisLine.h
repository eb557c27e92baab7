#pragma once
// A ruler with ticks and labels over a range of values: the time ruler above a time view
// (labels with "%t") and the level axis beside a clip's waveform (vertical, one lane per
// channel, labels in dB with "%dB"). A right drag selects a range to zoom to, a left drag
// scrolls, a double click shows everything, a right click offers a small zoom menu; the
// ruler reports each new view through ViewChanged and applies it itself. It emits the pixel
// positions of its ticks so a view can draw matching grid lines. GUI thread only.

#include "basic/types.h"
#include "gui/view/RepaintScheduler.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <vector>

// The value scale of a ruler, linear or logarithmic.
struct AxisBase {
    int minDist = 10;
    double minVal = 0.0;
    double maxVal = 1.0;
    double minViewLen = 0.0;
    double minView = 0.0;
    double maxView = 1.0;
    bool logVal = false;
    double logBase = 10.0;

    // The share of the view at which v lies (0 at minView, 1 at maxView).
    double fractionOf(double v) const;
    // The inverse.
    double valueAt(double f) const;
};

class AxisLine : public QWidget, public RepaintScheduler, public AxisBase {
    Q_OBJECT
    Q_PROPERTY(bool centeredZoomByDefault READ centeredZoomByDefault WRITE setCenteredZoomByDefault)
    Q_PROPERTY(double minViewLen READ getMinViewLen WRITE setMinViewLen)
    Q_PROPERTY(double minVal READ getMinVal WRITE setMinVal)
    Q_PROPERTY(double maxVal READ getMaxVal WRITE setMaxVal)
    Q_PROPERTY(double minView READ getMinView WRITE setMinView)
    Q_PROPERTY(double maxView READ getMaxView WRITE setMaxView)
    Q_PROPERTY(bool logVal READ getLogVal WRITE setLogVal)
    Q_PROPERTY(double logBase READ getLogBase WRITE setLogBase)
    Q_PROPERTY(int minDist READ getMinDist WRITE setMinDist)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(QColor selectColor READ selectColor WRITE setSelectColor)
    Q_PROPERTY(bool ticksBelowText READ ticksBelowText WRITE setTicksBelowText)
    Q_PROPERTY(int channels READ channels WRITE setChannels)
    Q_PROPERTY(int channelSpacing READ channelSpacing WRITE setChannelSpacing)
    Q_PROPERTY(QString tickFormat READ tickFormat WRITE setTickFormat)

public:
    explicit AxisLine(QWidget *parent = nullptr, const char *name = nullptr);

    bool centeredZoomByDefault() const { return _centeredZoomByDefault; }
    void setCenteredZoomByDefault(bool on) { _centeredZoomByDefault = on; }
    double getMinViewLen() const { return minViewLen; }
    void setMinViewLen(double v) { minViewLen = v; }
    double getMinVal() const { return minVal; }
    void setMinVal(double v);
    double getMaxVal() const { return maxVal; }
    void setMaxVal(double v);
    double getMinView() const { return minView; }
    void setMinView(double v);
    double getMaxView() const { return maxView; }
    void setMaxView(double v);
    bool getLogVal() const { return logVal; }
    void setLogVal(bool on);
    double getLogBase() const { return logBase; }
    void setLogBase(double b);
    int getMinDist() const { return minDist; }
    void setMinDist(int d);
    bool horizontal() const { return _horizontal; }
    void setHorizontal(bool on);
    QColor selectColor() const { return _selectColor; }
    void setSelectColor(const QColor &c);
    bool ticksBelowText() const { return _ticksBelowText; }
    void setTicksBelowText(bool on);
    int channels() const { return _channels; }
    void setChannels(int n);
    int channelSpacing() const { return _channelSpacing; }
    void setChannelSpacing(int n);
    QString tickFormat() const { return _tickFormat; }
    void setTickFormat(const QString &f);

    // The ticks of the last paint: pixel positions along the axis (ending with -1) and the
    // label drawn at each (empty where none was drawn).
    const std::vector<int> &tickPositions() const { return _tickPositions; }
    const std::vector<QString> &tickLabels() const { return _tickLabels; }
    // Every label of the last paint with its pixel position along the axis, in drawing order.
    const std::vector<std::pair<int, QString>> &drawnLabels() const { return _drawnLabels; }
    int dragMode() const { return _dragMode; }
    double selStart() const { return _selStart; }
    double selEnd() const { return _selEnd; }
    // The first tick and the step for a lane w pixels wide.
    std::pair<double, double> tickStep(int w, int kind) const;
    // The lane rectangles in axis coordinates (x along the axis).
    QRect lane(int i) const;

    virtual QString tickText(double value, int kind) const;

public slots:
    virtual void TimedAction();
    void setSelection(double start, double end);
    void setView(double start, double length);
    void setView(LocatorPos start, LocatorDiff length) { setView(double(start), double(length)); }
    void setDocLength(LocatorDiff n);
    void zoomIn();
    void zoomOut();
    void zoomOutFull();

signals:
    void ViewChanged(double start, double length);
    void ViewChanged(LocatorPos start, LocatorDiff length);
    void tickPosChanged(const std::vector<int> &positions);

protected:
    virtual void drawBackground(QPainter *p);
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void applyView(double start, double length);
    void requestView(double start, double end);
    void emitView(double start, double length);
    void scrollBy(double x);
    double larger(double x, int kind) const;
    double smaller(double x, int kind) const;
    QString timeText(double value) const;
    void drawLinearTicks(QPainter *p, const QRect &lane, std::vector<int> &ticks, std::vector<QString> &labels);
    void drawLevelTicks(QPainter *p, const QRect &lane);
    QPoint axisPos(const QPoint &widgetPos) const;
    QRect content() const;
    double valueAtPos(const QRect &lane, int p, bool limit) const;

    int _dragMode = 0;
    QPoint _lastPos;
    int _pressPos = 0;
    int _activeLane = 0;
    double _pressValue = 0.0;
    int _channels = 1;
    int _channelSpacing = 0;
    bool _horizontal = true;
    bool _ticksBelowText = false;
    QString _tickFormat;
    double _selStart = 0.0;
    double _selEnd = 0.0;
    bool _centeredZoomByDefault = false;
    QColor _selectColor{Qt::darkGray};
    QPixmap _pixmap;
    QTimer _timer;
    std::vector<int> _tickPositions;
    std::vector<QString> _tickLabels;
    std::vector<std::pair<int, QString>> _drawnLabels;
    DragAutoScroll _autoScroll;
};
