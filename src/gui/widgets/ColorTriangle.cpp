/*
 * Lets the user pick a colour by hue on a ring and by saturation and value in a triangle that
 * turns inside it. The hue sets an angle, the angle places the three corners (pure hue, black,
 * white), and a colour is the mix of the corners at the selector's position. Mouse, keys and
 * setColor all update this shared state, so the angles must be current before the corners are
 * placed, and the corners before a point is turned into a colour or back. Painting copies a cached
 * ring and draws the triangle and two markers over it. A wrapper widget shows the chosen colour
 * below and passes the change signal on.
 */
#include "gui/widgets/ColorTriangle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

void applyName(QWidget *w, const char *name)
{
    if (name)
        w->setObjectName(QString::fromUtf8(name));
}

void applyFrameStyle(QFrame *f)
{
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setLineWidth(1);
    f->setMidLineWidth(1);
}

// Accepts a hue outside 0 to 359 by wrapping it: -30 becomes 330 and 360 becomes 0.
QColor pureHue(int hue)
{
    return QColor::fromHsv(((hue % 360) + 360) % 360, 255, 255);
}

// The factors add up to 100, so the limit is a brightness of 128 out of 255: pure red (7650) is
// dark, pure green (15045) is not.
bool isDark(const QColor &c)
{
    return 30 * c.red() + 59 * c.green() + 11 * c.blue() <= 12800;
}

// Twice the signed area of the triangle a, b, p; the sign tells on which side of the line a-b the
// point lies.
double cross(const QPointF &a, const QPointF &b, const QPointF &p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Barycentric weights of p over (a, b, c); false for a triangle without area.
bool weights(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &p, double w[3])
{
    const double area = cross(a, b, c);
    if (std::fabs(area) < 1e-9)
        return false;
    // Dividing by the signed area makes the weights independent of the corners' turning direction.
    // They add up to 1, and a negative one means p lies beyond the edge opposite that corner.
    w[0] = cross(b, c, p) / area;
    w[1] = cross(c, a, p) / area;
    w[2] = 1.0 - w[0] - w[1];
    return true;
}

QPointF nearestOnSegment(const QPointF &u, const QPointF &v, const QPointF &p)
{
    const QPointF d = v - u;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    if (len2 <= 0)
        return u;
    // The clamp keeps the foot of the perpendicular on the segment: from (0,0) to (10,0), the
    // point (13,4) gives t = 1.3, cut to 1, hence (10,0).
    const double t = std::clamp(((p.x() - u.x()) * d.x() + (p.y() - u.y()) * d.y()) / len2, 0.0, 1.0);
    return u + t * d;
}

} // namespace

// --- ColorDisplay -------------------------------------------------------------------------

ColorDisplay::ColorDisplay(QWidget *parent, const char *name) : QFrame(parent)
{
    applyName(this, name);
    applyFrameStyle(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void ColorDisplay::setColor(const QColor &c)
{
    _color = c;
    const QColor rgb = c.toRgb();
    setToolTip(QString::asprintf("#%02x%02x%02x", rgb.red(), rgb.green(), rgb.blue()));
    update();
}

void ColorDisplay::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    if (_color.isValid())
        p.fillRect(contentsRect(), _color);
}

// --- ColorTriangle ------------------------------------------------------------------------

ColorTriangle::ColorTriangle(QWidget *parent, const char *name) : QFrame(parent)
{
    applyName(this, name);
    applyFrameStyle(this);
    // Qt no longer clears the background with this set, so paintEvent has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setColor(QColor::fromHsv(76, 184, 206));
}

// Angles run counter-clockwise from the right, hues clockwise from the top. Hue 0 gives 450
// degrees, wrapped to 90 (straight up); hue 120 gives 330, the lower right.
double ColorTriangle::angleOfHue(int hue)
{
    double a = (360 - hue) * kTwoPi / 360.0 + M_PI / 2;
    if (a > kTwoPi)
        a -= kTwoPi;
    return a;
}

// The inverse of angleOfHue, in whole hues: 330 degrees less 90 is 240, and 360 - 240 is hue 120.
// Part of a degree rounds the hue up, so 330.5 degrees is hue 120 as well.
int ColorTriangle::hueOfAngle(double angle)
{
    double phi = angle - M_PI / 2;
    if (phi < 0)
        phi += kTwoPi;
    // Straight up gives 360, which is no hue: it is hue 0.
    return (360 - int(std::floor(phi * 360.0 / kTwoPi))) % 360;
}

// The integer division picks a whole pixel, the same one renderRing uses as its centre: for left 2
// and right 101 this gives 51, and there (100 - 1) / 2 = 49 plus the offset of 2.
QPointF ColorTriangle::centre() const
{
    const QRect r = contentsRect();
    return QPointF((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

double ColorTriangle::angleOfPoint(const QPointF &p) const
{
    const QPointF c = centre();
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0)
        return 0;
    // Rounding could push the quotient just past 1, where acos has no result. It covers only half
    // a turn, so the sign of dy picks the half; y grows downwards, hence dy >= 0 is the lower one.
    const double a = std::acos(std::clamp(dx / d, -1.0, 1.0));
    return dy >= 0 ? kTwoPi - a : a;
}

// The corners lie a third of a turn apart: with the hue at 90 degrees, black is at 210 and white
// at 330.
void ColorTriangle::anglesFromHue()
{
    _hueAngle = angleOfHue(_hue);
    _blackAngle = _hueAngle + kTwoPi / 3;
    if (_blackAngle > kTwoPi)
        _blackAngle -= kTwoPi;
    _whiteAngle = _hueAngle + 2 * kTwoPi / 3;
    if (_whiteAngle > kTwoPi)
        _whiteAngle -= kTwoPi;
}

// Needs current angles and a current _color. For a radius of 100 the corners lie 80 from the
// centre, on the ring's inner edge, and the hue marker at 90, the middle of the ring; the pen is 2
// wide and the markers 8. Without sizes, the pen and marker sizes stay as the last resize left
// them.
void ColorTriangle::placeVertices(bool sizes)
{
    const QRect r = contentsRect();
    _outerRadius = std::max(0, std::min((r.right() - r.left()) / 2, (r.bottom() - r.top()) / 2));
    if (sizes) {
        _penWidth = int(_outerRadius / 50);
        _markerSize = int(_outerRadius / 12.5);
    }
    const QPointF c = centre();
    const double R = _outerRadius;
    const double inner = R - R / 5;
    auto at = [&](double angle, double d) { return QPointF(c.x() + d * std::cos(angle), c.y() - d * std::sin(angle)); };
    _hueVertex = at(_hueAngle, inner);
    _blackVertex = at(_blackAngle, inner);
    _whiteVertex = at(_whiteAngle, inner);
    _hueMarker = at(_hueAngle, R - R / 10);
    _selector = pointOfColor(_color);
}

QColor ColorTriangle::colorAtPoint(const QPointF &p) const
{
    double w[3];
    if (!weights(_hueVertex, _blackVertex, _whiteVertex, p, w))
        return pureHue(hueOfAngle(_hueAngle));
    const QColor h = pureHue(hueOfAngle(_hueAngle));
    auto channel = [&](int hueChannel) {
        const double v = w[0] * hueChannel + w[2] * 255.0; // black adds nothing
        return std::clamp(int(std::floor(v + 1e-9)), 0, 255);
    };
    return QColor(channel(h.red()), channel(h.green()), channel(h.blue()));
}

QPointF ColorTriangle::pointOfColor(const QColor &cIn) const
{
    const QColor c = cIn.toHsv();
    if (c.value() == 0)
        return _blackVertex;
    if (c.value() == 255 && c.hsvSaturation() == 0)
        return _whiteVertex;
    // Value v is the share of hue and white together, saturation the hue's share of that.
    const double v = c.value() / 255.0, s = c.hsvSaturation() / 255.0;
    // The inverse of colorAtPoint: (191, 63, 63) has v = 0.75 and s = 0.67, which gives about 0.5
    // hue, 0.25 white and 0.25 black. The colour's own hue is not used, so the triangle must
    // already be turned to it.
    const double wh = v * s, ww = v * (1 - s), wb = 1 - v;
    return wh * _hueVertex + ww * _whiteVertex + wb * _blackVertex;
}

QPointF ColorTriangle::clampToTriangle(const QPointF &p) const
{
    double w[3];
    if (!weights(_hueVertex, _blackVertex, _whiteVertex, p, w))
        return _hueVertex;
    if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0)
        return p;
    // From outside, the nearest point of the triangle is on an edge, so the closest of the three
    // edge candidates is the answer.
    const QPointF cands[3] = {nearestOnSegment(_hueVertex, _blackVertex, p), nearestOnSegment(_blackVertex, _whiteVertex, p),
                              nearestOnSegment(_whiteVertex, _hueVertex, p)};
    QPointF best = cands[0];
    double bestD = 1e300;
    for (const QPointF &q : cands) {
        const double d = (q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y());
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

void ColorTriangle::setColor(const QColor &cIn)
{
    const QColor c = cIn.toRgb();
    // An equal colour emits nothing, which also ends the echo when two widgets set each other's
    // colour.
    if (c == _color)
        return;
    _color = c;
    if (c.hsvHue() >= 0) // a grey has no hue and keeps the triangle as it is
        _hue = c.hsvHue();
    anglesFromHue();
    placeVertices(false);
    update();
    emit colorChanged(c);
}

void ColorTriangle::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // The ring is only marked here and drawn at the next paint, so several resizes in a row cost
    // one rendering.
    _ringDirty = true;
    placeVertices(true);
}

// The ring depends on the size and the palette but not on the chosen colour, so it can be kept
// between paints. Pixels off the ring stay in the palette's Mid colour.
void ColorTriangle::renderRing()
{
    const QRect r = contentsRect();
    _ring = QImage(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_RGB32);
    const QColor mid = palette().color(QPalette::Mid);
    _ring.fill(mid);
    const int R = _outerRadius;
    const int innerR = R - R / 5;
    const int cx = (_ring.width() - 1) / 2, cy = (_ring.height() - 1) / 2;
    for (int j = 0; j < _ring.height(); ++j) {
        QRgb *line = reinterpret_cast<QRgb *>(_ring.scanLine(j));
        for (int i = 0; i < _ring.width(); ++i) {
            const double dx = i - cx, dy = j - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (!(d > innerR && d < R))
                continue;
            double theta = 0;
            if (d > 0) {
                const double a = std::acos(std::clamp(dx / d, -1.0, 1.0));
                theta = dy >= 0 ? kTwoPi - a : a;
            }
            const QColor hc = pureHue(hueOfAngle(theta));
            if (d < innerR + 1 || d > R - 1) {
                double t = theta + M_PI / 4;
                if (t < 0)
                    t += kTwoPi;
                // The one-pixel rims are shaded as if lit from the upper left. There theta is 135
                // degrees and t is 180, so the outer rim gets factor 2 and the inner rim 1; at the
                // lower right it is the other way round.
                const double light = d > R - 1 ? 1.5 - 0.5 * std::cos(t) : 1.5 + 0.5 * std::cos(t);
                auto shade = [&](int a, int b) { return std::min(255, int(((a + b) / 2) * light)); };
                line[i] = qRgb(shade(hc.red(), mid.red()), shade(hc.green(), mid.green()), shade(hc.blue(), mid.blue()));
            } else {
                line[i] = hc.rgb();
            }
        }
    }
}

void ColorTriangle::fillTriangle(QImage &img) const
{
    const QPoint o = contentsRect().topLeft();
    // The corners are in widget coordinates, the image starts at the contents' top left.
    const QPointF a = _hueVertex - o, b = _blackVertex - o, c = _whiteVertex - o;
    const int x0 = std::max(0, int(std::floor(std::min({a.x(), b.x(), c.x()}))));
    const int x1 = std::min(img.width() - 1, int(std::ceil(std::max({a.x(), b.x(), c.x()}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y(), b.y(), c.y()}))));
    const int y1 = std::min(img.height() - 1, int(std::ceil(std::max({a.y(), b.y(), c.y()}))));
    const QColor h = pureHue(_hue);
    for (int y = y0; y <= y1; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = x0; x <= x1; ++x) {
            double w[3];
            if (!weights(a, b, c, QPointF(x + 0.5, y + 0.5), w))
                return;
            // The tolerance keeps pixels that lie exactly on an edge from dropping out through
            // rounding. Pixels outside are left alone and keep what the ring image holds.
            if (w[0] < -1e-9 || w[1] < -1e-9 || w[2] < -1e-9)
                continue;
            auto ch = [&](int hc) { return std::clamp(int(w[0] * hc + w[2] * 255.0), 0, 255); };
            line[x] = qRgb(ch(h.red()), ch(h.green()), ch(h.blue()));
        }
    }
}

void ColorTriangle::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // This painter must end before the base class opens its own on the same widget.
    p.end();
    QFrame::paintEvent(e);
    // Too small for a ring and a triangle: the frame alone.
    if (tooSmall())
        return;
    if (_ringDirty || _ring.size() != contentsRect().size()) {
        renderRing();
        _ringDirty = false;
    }
    // Drawn on a copy, so the cached ring stays free of the triangle and serves the next paint.
    QImage img = _ring.copy();
    fillTriangle(img);
    QPainter w(this);
    w.drawImage(contentsRect().topLeft(), img);
    const int size = std::max(1, _markerSize);
    auto marker = [&](const QPointF &at, const QColor &under) {
        w.setPen(QPen(isDark(under) ? Qt::white : Qt::black, std::max(1, _penWidth)));
        w.setBrush(Qt::NoBrush);
        w.drawEllipse(QRect(int(at.x() - size * 0.5), int(at.y() - size * 0.5), size, size));
    };
    marker(_hueMarker, pureHue(_hue));
    marker(_selector, _color);
}

// Takes the exact angle under the pointer, so the triangle turns smoothly between whole hues;
// anglesFromHue would snap it to the nearest of the 360 steps. Without emitAlways the signal goes
// out only when the whole hue changes.
void ColorTriangle::chooseHueAt(const QPointF &p, bool emitAlways)
{
    const int oldHue = _hue;
    _hueAngle = angleOfPoint(p);
    _hue = hueOfAngle(_hueAngle);
    _blackAngle = _hueAngle + kTwoPi / 3;
    if (_blackAngle > kTwoPi)
        _blackAngle -= kTwoPi;
    _whiteAngle = _hueAngle + 2 * kTwoPi / 3;
    if (_whiteAngle > kTwoPi)
        _whiteAngle -= kTwoPi;
    // Saturation and value carry over to the new hue. A grey stays the same grey, and only the
    // triangle turns.
    const QColor hsv = _color.toHsv();
    if (hsv.hsvHue() != _hue)
        _color = QColor::fromHsv(_hue, hsv.hsvSaturation(), hsv.value()).toRgb();
    placeVertices(false);
    if (emitAlways || _hue != oldHue)
        emit colorChanged(_color);
    update();
}

// The selector stays where the pointer put it instead of being recomputed from the rounded colour.
// With keepHue, only saturation and value are taken from the point: near black or grey, rounding
// to whole channels would shift the hue during a drag.
void ColorTriangle::chooseInside(const QPointF &p, bool keepHue)
{
    _selector = clampToTriangle(p);
    const QColor c = colorAtPoint(_selector);
    if (c != _color) {
        _color = keepHue ? QColor::fromHsv(_hue, c.toHsv().hsvSaturation(), c.toHsv().value()).toRgb() : c;
        emit colorChanged(_color);
    }
    update();
}

void ColorTriangle::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || tooSmall())
        return;
    const QPointF p = e->position();
    const QPointF c = centre();
    const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
    // There is no outer limit: with a radius of 100, a press further than 80 from the centre
    // chooses a hue, even in the corners beyond the ring. Nearer presses that miss the triangle
    // are moved to its edge.
    if (d > _outerRadius - _outerRadius / 5) {
        _selectionMode = 1;
        chooseHueAt(p, true);
    } else {
        _selectionMode = 2;
        chooseInside(p, false);
    }
}

void ColorTriangle::mouseMoveEvent(QMouseEvent *e)
{
    // The mode set by the press holds for the whole drag, so a hue drag may cross the triangle
    // without changing saturation or value.
    if (!(e->buttons() & Qt::LeftButton) || tooSmall() || _selectionMode == 0)
        return;
    if (_selectionMode == 1)
        chooseHueAt(e->position(), false);
    else
        chooseInside(e->position(), true);
}

void ColorTriangle::mouseReleaseEvent(QMouseEvent *)
{
    _selectionMode = 0;
}

// Left and Right step the hue by one and wrap around. Up lowers and Down raises the value by 5, or
// the saturation with Shift, stopping at 0 and 255: a value of 252 goes to 255.
void ColorTriangle::keyPressEvent(QKeyEvent *e)
{
    const QColor hsv = _color.toHsv();
    int s = hsv.hsvSaturation(), v = hsv.value();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        _hue = _hue == 0 ? 359 : _hue - 1;
        break;
    case Qt::Key_Right:
        _hue = _hue >= 359 ? 0 : _hue + 1;
        break;
    case Qt::Key_Up:
        if (shift)
            s = s <= 5 ? 0 : s - 5;
        else
            v = v <= 5 ? 0 : v - 5;
        break;
    case Qt::Key_Down:
        if (shift)
            s = s >= 250 ? 255 : s + 5;
        else
            v = v >= 250 ? 255 : v + 5;
        break;
    default:
        // Keys not used here go to the base class, so that parent widgets can still get them.
        QFrame::keyPressEvent(e);
        return;
    }
    const QColor next = QColor::fromHsv(_hue, s, v);
    if (next.toRgb() == _color) {
        // A grey keeps its colour, but the triangle still turns to the new hue.
        anglesFromHue();
        placeVertices(false);
        update();
        return;
    }
    setColor(next);
}

// --- QtColorTriangle ----------------------------------------------------------------------

QtColorTriangle::QtColorTriangle(QWidget *parent, const char *name) : QWidget(parent)
{
    applyName(this, name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _triangle = new ColorTriangle(this);
    _display = new ColorDisplay(this);
    layout->addWidget(_triangle, 3);
    layout->addWidget(_display, 1);
    // The triangle set its first colour in its constructor, before the connections below existed,
    // so the display has to be given it once by hand.
    _display->setColor(_triangle->color());
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(_triangle, &ColorTriangle::colorChanged, _display, &ColorDisplay::setColor);
    connect(_triangle, &ColorTriangle::colorChanged, this, &QtColorTriangle::colorChanged);
}

void QtColorTriangle::setColor(const QColor &c)
{
    // The display and this widget's own signal follow through the triangle's colorChanged; an
    // equal colour therefore triggers neither.
    _triangle->setColor(c);
}
