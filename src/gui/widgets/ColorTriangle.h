#pragma once
// A colour chooser: a hue ring around an equilateral triangle whose corners are the pure
// colour of the chosen hue, black and white, and whose inside blends every saturation and
// value of that hue. Pressing or dragging on the ring turns the hue (and the triangle with
// it), inside the triangle it chooses saturation and value; the arrow keys step them. A
// swatch below names the colour as "#rrggbb" in its tooltip. GUI thread only.

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointF>

class ColorDisplay : public QFrame {
    Q_OBJECT

public:
    explicit ColorDisplay(QWidget *parent = nullptr, const char *name = nullptr);
    QColor color() const { return _color; }
    QSize sizeHint() const override { return {100, 30}; }

public slots:
    void setColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor _color;
};

class ColorTriangle : public QFrame {
    Q_OBJECT

public:
    explicit ColorTriangle(QWidget *parent = nullptr, const char *name = nullptr);

    QColor color() const { return _color; }
    int hue() const { return _hue; }
    QSize sizeHint() const override { return {200, 200}; }

    // Geometry, for callers that place presses and for tests.
    QPointF centre() const;
    int outerRadius() const { return _outerRadius; }
    QPointF hueVertex() const { return _hueVertex; }
    QPointF blackVertex() const { return _blackVertex; }
    QPointF whiteVertex() const { return _whiteVertex; }
    QPointF selector() const { return _selector; }
    double hueAngle() const { return _hueAngle; }
    // The colour the triangle shows at p.
    QColor colorAtPoint(const QPointF &p) const;
    // Where the triangle shows c.
    QPointF pointOfColor(const QColor &c) const;
    // p itself inside the triangle, else the nearest point of its border.
    QPointF clampToTriangle(const QPointF &p) const;
    // The mathematical angle (0 right, pi/2 up) of p seen from the centre, in [0, 2pi).
    double angleOfPoint(const QPointF &p) const;
    static double angleOfHue(int hue);
    static int hueOfAngle(double angle);

public slots:
    void setColor(const QColor &c);

signals:
    void colorChanged(const QColor &c);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void anglesFromHue();
    void placeVertices(bool sizes);
    void renderRing();
    void fillTriangle(QImage &img) const;
    bool tooSmall() const { return _outerRadius < 6; }
    void chooseHueAt(const QPointF &p, bool emitAlways);
    void chooseInside(const QPointF &p, bool keepHue);

    QImage _ring;
    double _hueAngle = 0, _blackAngle = 0, _whiteAngle = 0;
    QPointF _hueVertex, _blackVertex, _whiteVertex, _hueMarker;
    QColor _color;
    int _hue = 0;
    bool _ringDirty = true;
    int _penWidth = 0, _markerSize = 0, _outerRadius = 0;
    QPointF _selector;
    int _selectionMode = 0;
};

class QtColorTriangle : public QWidget {
    Q_OBJECT

public:
    explicit QtColorTriangle(QWidget *parent = nullptr, const char *name = nullptr);
    ColorTriangle *triangle() const { return _triangle; }
    ColorDisplay *display() const { return _display; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

public slots:
    void setColor(const QColor &c);

signals:
    void colorChanged(const QColor &c);

private:
    ColorTriangle *_triangle;
    ColorDisplay *_display;
};
