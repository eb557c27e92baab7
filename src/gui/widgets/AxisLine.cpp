/*
 * Draws a ruler with ticks and labels for a range of values, linear, logarithmic, in time or in
 * decibels, and lets the mouse scroll and zoom that range. The visible range is minView to maxView
 * inside the limits minVal to maxVal; fractionOf and valueAt translate between a value and its
 * share of the lane, and painting and mouse handling both rest on them. Scrolling and zooming go
 * through requestView, which announces the range and then applies it, while setView applies a
 * range without announcing it. Vertical rulers are worked out as horizontal ones and turned only
 * when painted, so mouse positions are turned back first.
 */
#include "gui/widgets/AxisLine.h"

#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/gui/guiscale.h"
#include "basic/laneRect.h"
#include "basic/levels.h"
#include "basic/timetext.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

// The result is not limited to 0..1: a value left of the view gives a negative fraction, and
// callers use that to tell whether it is visible. An empty or reversed view gives 0.
double AxisBase::fractionOf(double v) const
{
    const double lo = minView, hi = maxView;
    if (lo >= hi)
        return 0.0;
    if (!logVal)
        return (v - lo) / (hi - lo);
    const double lb = std::log(logBase);
    // A logarithm needs a positive argument, so a view that starts at 0 or below is shown as five
    // powers of the base under its top. With base 10 and a view of 0 to 100, t is 2 and b is -3,
    // so the value 1 lands at 3/5 = 0.6. Values of 0 or below fall on the left edge.
    const double t = hi <= 0 ? -1.0 : std::log(hi) / lb;
    const double b = lo <= 0 ? t - 5.0 : std::log(lo) / lb;
    const double x = v <= 0 ? b : std::log(v) / lb;
    return t == b ? 0.0 : (x - b) / (t - b);
}

// Fractions outside 0..1 are allowed and extend the scale past the view; zoomOut and scrollBy
// depend on this. On a linear view of 100 to 300, -0.5 gives 0 and 1.5 gives 400.
double AxisBase::valueAt(double f) const
{
    const double lo = minView, hi = maxView;
    if (lo >= hi)
        return lo;
    if (!logVal)
        return (hi - lo) * f + lo;
    const double lb = std::log(logBase);
    const double t = hi <= 0 ? -1.0 : std::log(hi) / lb;
    const double b = lo <= 0 ? -1.0 : std::log(lo) / lb;
    return std::pow(logBase, (t - b) * f + b);
}

AxisLine::AxisLine(QWidget *parent, const char *name) : QWidget(parent), RepaintScheduler(this), _autoScroll(this)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // paintEvent covers the whole widget from its pixmap, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&_timer, &QTimer::timeout, this, &AxisLine::TimedAction);
    // The timer runs from construction on; TimedAction itself decides whether there is a drag to
    // scroll for.
    _timer.start(50);
}

void AxisLine::setMinVal(double v)
{
    minVal = v;
    update();
}

void AxisLine::setMaxVal(double v)
{
    maxVal = v;
    update();
}

void AxisLine::setMinView(double v)
{
    minView = v;
    scheduleRepaint();
}

void AxisLine::setMaxView(double v)
{
    maxView = v;
    scheduleRepaint();
}

void AxisLine::setLogVal(bool on)
{
    logVal = on;
    update();
}

// The scale divides by the logarithm of the base, which is 0 for a base of 1, so the base is held
// at 1.01 or more.
void AxisLine::setLogBase(double b)
{
    // NaN is no base either.
    logBase = b > 1.01 ? b : 1.01;
    update();
}

void AxisLine::setMinDist(int d)
{
    minDist = d;
    update();
}

void AxisLine::setHorizontal(bool on)
{
    _horizontal = on;
    update();
}

void AxisLine::setSelectColor(const QColor &c)
{
    _selectColor = c;
    update();
}

void AxisLine::setTicksBelowText(bool on)
{
    _ticksBelowText = on;
    update();
}

void AxisLine::setChannels(int n)
{
    _channels = n < 1 ? 1 : n;
    update();
}

void AxisLine::setChannelSpacing(int n)
{
    _channelSpacing = std::max(0, n);
    update();
}

void AxisLine::setTickFormat(const QString &f)
{
    _tickFormat = f;
    update();
}

// Fits a range into the limits and repaints only if the view really changes. With limits 0 to
// 1000, a start of -50 and a length of 200 become 0 and 150: the end stays where it was and the
// part outside is cut off.
void AxisLine::applyView(double start, double length)
{
    if (start < minVal) {
        length -= minVal - start;
        start = minVal;
    }
    if (start + length > maxVal)
        length = maxVal - start;
    // The minimum length comes after the cuts, because they can leave a range too short. The range
    // then grows to the right, or is moved back to end at maxVal when there is no room.
    if (length < minViewLen) {
        length = minViewLen;
        if (start + minViewLen > maxVal)
            start = maxVal - minViewLen;
    }
    if (start != minView || start + length != maxView) {
        minView = start;
        maxView = start + length;
        scheduleRepaint();
    }
}

// Sends the range through both overloads of the signal, one in doubles and one in whole positions.
// The clamp comes before the casts because converting a double outside the range of the integer
// type is undefined.
void AxisLine::emitView(double start, double length)
{
    emit ViewChanged(start, length);
    emit ViewChanged(LocatorPos(std::clamp(start, -2147483648.0, 2147483647.0)),
                     LocatorDiff(std::clamp(length, -2147483648.0, 2147483647.0)));
}

// Listeners receive the range as it was requested, before applyView fits it to the limits. The
// view is set after the signal, so during the emission minView and maxView still hold the old
// range.
void AxisLine::requestView(double start, double end)
{
    emitView(start, end - start);
    applyView(start, end - start);
}

void AxisLine::setView(double start, double length)
{
    applyView(start, length);
}

// The sum is taken in double, so even the largest 32-bit length does not overflow. The current
// view is left alone until the next range is applied.
void AxisLine::setDocLength(LocatorDiff n)
{
    minVal = 0;
    maxVal = double(n) + 1;
    update();
}

// Both ends are limited separately and their order is kept, so the start may lie above the end;
// painting and the release handler sort them. The inner max keeps the upper bound from falling
// below the lower one, which std::clamp requires.
void AxisLine::setSelection(double a, double b)
{
    a = std::clamp(a, minVal, std::max(minVal, maxVal));
    b = std::clamp(b, minVal, std::max(minVal, maxVal));
    if (a != _selStart || b != _selEnd) {
        _selStart = a;
        _selEnd = b;
        scheduleRepaint();
    }
}

void AxisLine::zoomIn()
{
    requestView(valueAt(0.25), valueAt(0.75));
}

// Doubles the visible span around its middle, measured in fractions so that it also suits a
// logarithmic scale, then cuts it at the limits.
void AxisLine::zoomOut()
{
    requestView(std::max(valueAt(-0.5), minVal), std::min(valueAt(1.5), maxVal));
}

void AxisLine::zoomOutFull()
{
    requestView(minVal, maxVal);
}

// x is a share of the view; a positive x moves the content right and so shows smaller values. At a
// limit the other end is worked out again from the fraction of that limit, which keeps the span.
// With a view of 10 to 110, a minimum of 0 and x = 0.3, the start would be -20; it becomes 0, and
// the end is valueAt(1 - 0.1) = 100.
void AxisLine::scrollBy(double x)
{
    double a = valueAt(-x), b = valueAt(1 - x);
    if (a < minVal) {
        a = minVal;
        b = valueAt(1 + fractionOf(minVal));
    } else if (b > maxVal) {
        a = valueAt(fractionOf(maxVal) - 1);
        b = maxVal;
    }
    requestView(a, b);
}

// --- steps -------------------------------------------------------------------------------

namespace {

// Time steps in whole seconds. Past one hour (where a long arrangement on a narrow ruler
// needs them) whole hours continue, then days doubling.
const long long kSecondSteps[] = {1, 3, 10, 60, 180, 600, 3600, 10800, 21600, 43200, 86400};

double fracPart(double d)
{
    return d - std::trunc(d);
}

} // namespace

// Gives the next coarser tick step. Kind 1 is time with x in samples; other kinds go up by powers
// of ten.
double AxisLine::larger(double x, int kind) const
{
    if (kind != 1)
        return x * 10.0;
    const double r = sampleRate();
    // Whole seconds in the step; the 0.01 absorbs rounding, so a step meant as one second does not
    // count as zero.
    const long long n = (long long)(x / r + 0.01);
    if (n >= 1) {
        for (long long s : kSecondSteps) {
            if (s > n)
                return double(s) * r;
        }
        return x * 2.0;
    }
    // Below a second the steps run 0.01, 0.02, 0.1, 0.2, 1: a step close to a power of ten is
    // doubled, others are multiplied by five. At 48000 samples per second 480 becomes 960, then
    // 4800. The cap at r makes the sequence meet the table of seconds exactly at one second.
    const double d = std::fabs(std::log10(x / r));
    const double next = fracPart(d) < 0.1 ? x * 2.0 : x * 5.0;
    return std::min(next, r);
}

double AxisLine::smaller(double x, int kind) const
{
    if (kind != 1)
        return x * 0.1;
    const double r = sampleRate();
    const long long n = (long long)(x / r + 0.01);
    if (n >= 3) {
        for (int i = int(std::size(kSecondSteps)) - 1; i >= 1; --i) {
            if (kSecondSteps[i] <= n)
                return double(kSecondSteps[i - 1]) * r;
        }
    }
    // In frame mode the first step under a second is counted in frames rather than in decimal
    // parts. At 25 frames per second f reaches 10, and the step is half of that, 5 frames or 0.2
    // seconds.
    if (timeMode() == TimeModeFrames && n >= 1) {
        const double fps = framesPerSecond() > 0 ? framesPerSecond() : 25.0;
        for (double f = 1; f < 1e9; f *= 10) {
            if (fps <= 2 * f)
                return r * f / fps;
            if (fps <= 10 * f)
                return f * 0.5 * r / fps;
        }
        return x * 0.5;
    }
    const double d = std::fabs(std::log10(x / r));
    return fracPart(d) < 0.1 ? x * 0.2 : x * 0.5;
}

// Returns the value to start from and the step. It shrinks the step while the next finer one is
// still wider than minDist, or grows it until it is wide enough or exceeds the view. With 600
// pixels for 60 seconds and a minDist of 50, one second is 10 pixels, 3 seconds are 30, and 10
// seconds with 100 pixels is chosen.
std::pair<double, double> AxisLine::tickStep(int w, int kind) const
{
    if (minView >= maxView || minDist >= w)
        return {minView, 1.0};
    const double view = maxView - minView;
    double step = kind == 1 ? double(sampleRate()) : 1.0;
    auto pixels = [&](double s) { return w * fractionOf(minView + s); };
    // The loops are bounded: a scale whose fractions do not grow (a degenerate logarithmic
    // view) would otherwise shrink or grow the step for ever.
    if (pixels(step) > minDist) {
        for (int i = 0; i < 400; ++i) {
            const double s = smaller(step, kind);
            if (!(s > 0) || pixels(s) <= minDist)
                break;
            step = s;
        }
    } else {
        for (int i = 0; i < 400 && minDist > pixels(step) && step <= view; ++i)
            step = larger(step, kind);
    }
    // Ticks sit on multiples of the step, so they keep their values while the view scrolls.
    // Truncation may give a start left of a positive minView; drawLinearTicks steps over it.
    return {std::trunc(minView / step) * step, step};
}

// --- texts -------------------------------------------------------------------------------

QString AxisLine::timeText(double value) const
{
    const long long r = std::max(1, sampleRate());
    if (timeMode() == TimeModeSamples)
        return QString::number((long long)value);
    const double s = maxView - minView;
    const bool frames = timeMode() == TimeModeFrames;
    const long long v = (long long)value;
    // The sign is split off because division and remainder would otherwise carry it into each part
    // of the text.
    const bool negative = v < 0;
    const long long a = negative ? -v : v;
    QString t;
    // Hours depend on the whole range, not on the view, so zooming does not change that part of
    // the label. The view length decides the decimals: at 48000 samples per second, sample 2952000
    // in a view of 4 seconds reads 01:01.500.
    if (maxVal - minVal >= 3600.0 * r)
        t += QString::number(a / (3600 * r));
    auto two = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (!t.isEmpty())
        t += QLatin1Char(':');
    t += two(maxVal - minVal >= 3600.0 * r ? (a / (60 * r)) % 60 : a / (60 * r));
    t += QLatin1Char(':') + two((a / r) % 60);
    const long long sub = a % r;
    if (frames) {
        const double fps = framesPerSecond();
        if (s < 4.0 * r) {
            // The small addend keeps a frame that falls just short of a whole number through
            // rounding from being truncated to the one before.
            const double f = double(sub) * fps / double(r) + 0.001;
            t += frameSeparator() + two((long long)f);
            if (s <= 0.1 * r * fps)
                t += QLatin1Char('.') + two((long long)((f - std::trunc(f)) * 100.0));
        }
    } else if (s <= 0.004 * r) {
        t += QLatin1Char('.') + QStringLiteral("%1").arg(sub * 1000000 / r, 6, 10, QLatin1Char('0'));
    } else if (s <= 4.0 * r) {
        t += QLatin1Char('.') + QStringLiteral("%1").arg(sub * 1000 / r, 3, 10, QLatin1Char('0'));
    }
    return negative ? QLatin1Char('-') + t : t;
}

QString AxisLine::tickText(double value, int kind) const
{
    if (_tickFormat.isEmpty())
        return QString::number(value, 'g', 6);
    if (kind == 2) {
        if (std::fabs(value) < 1e-9)
            return QStringLiteral("-inf");
        const double db = linearToDb(float(std::fabs(value)));
        const bool whole = std::fabs(db - std::round(db)) < 0.01;
        // Adding 0.0 turns a negative zero into a plain one, so a value just under full scale is
        // not labelled "-0".
        return QString::number(whole ? std::round(db) + 0.0 : db, 'f', whole ? 0 : 1);
    }
    if (kind == 1) {
        QString t = _tickFormat;
        return t.replace(QStringLiteral("%t"), timeText(value));
    }
    return _tickFormat.arg(QString::number(value, 'g', 6));
}

// --- painting ----------------------------------------------------------------------------

QRect AxisLine::content() const
{
    QRect r = rect().adjusted(2, 2, -2, -2);
    // A vertical ruler swaps width and height, so the code after this always finds its axis along
    // x.
    if (!_horizontal)
        r = QRect(r.x(), r.y(), r.height(), r.width());
    return r;
}

QRect AxisLine::lane(int i) const
{
    return laneRect(content(), i, _channels, _channelSpacing, true);
}

void AxisLine::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    if (_pixmap.size() != size())
        _pixmap = QPixmap(size());
    _pixmap.fill(palette().color(backgroundRole()));
    {
        // The inner block ends this painter before the pixmap is copied to the widget.
        QPainter p(&_pixmap);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        if (!_horizontal) {
            // Turns the drawing so that x = 0 lies at the bottom of the widget and values rise
            // upwards. axisPos is the exact inverse, and the two must change together.
            p.rotate(-90);
            p.translate(-(height() - 1), 0);
        }
        drawBackground(&p);
    }
    QPainter w(this);
    w.drawPixmap(0, 0, _pixmap);
}

void AxisLine::drawBackground(QPainter *p)
{
    // The panels reach 2 pixels beyond their lanes, so they are drawn before any ticks; a later
    // panel could otherwise cover part of its neighbour's.
    for (int i = 0; i < _channels; ++i)
        drawStylePanel(this, p, lane(i).adjusted(-2, -2, 2, 2), true);
    std::vector<int> ticks;
    std::vector<QString> labels;
    _drawnLabels.clear();
    for (int i = 0; i < _channels; ++i) {
        const QRect l = lane(i);
        if (l.width() <= 0 || l.height() <= 0)
            continue;
        if (_dragMode >= 2 && _dragMode <= 4) {
            const double a = std::clamp(fractionOf(_selStart), 0.0, 1.0);
            const double b = std::clamp(fractionOf(_selEnd), 0.0, 1.0);
            const int xa = l.left() + int(l.width() * a), xb = l.left() + int(l.width() * b);
            p->fillRect(QRect(QPoint(std::min(xa, xb), l.top()), QPoint(std::max(xa, xb), l.bottom())), _selectColor);
        }
        if (_tickFormat.contains(QStringLiteral("%dB")))
            drawLevelTicks(p, l);
        else
            drawLinearTicks(p, l, ticks, labels);
    }
    // The -1 closes the list once, after the ticks of the last lane, and labels gets an empty
    // entry to stay in step. The signal is sent only when positions change. Decibel ticks are not
    // collected, so that scale yields the end mark alone.
    ticks.push_back(-1);
    labels.push_back(QString());
    _tickLabels = labels;
    if (ticks != _tickPositions) {
        _tickPositions = ticks;
        emit tickPosChanged(_tickPositions);
    }
}

void AxisLine::drawLinearTicks(QPainter *p, const QRect &l, std::vector<int> &ticks, std::vector<QString> &labels)
{
    const int kind = _tickFormat.contains(QStringLiteral("%t")) ? 1 : 0;
    const int w = l.width();
    const int x1 = l.left(), x2 = l.right(), y1 = l.top(), y2 = l.bottom();
    auto [v, step] = tickStep(w, kind);
    if (!(step > 0) || !std::isfinite(v))
        return;
    const double view = maxView - minView;
    const QFontMetrics fm = p->fontMetrics();
    const QTransform toWidget = p->worldTransform();
    // Starting one minDist before zero lets a first tick at pixel 0 through the distance test.
    int lastTick = -minDist;
    int lastLabelEnd = -1;
    QString lastLabel;
    double lastValue = -INFINITY;
    // Bounded: every pass either draws a tick at least minDist further or grows the step.
    for (int guard = 0; v <= maxView && guard < 100000; ++guard) {
        const double f = fractionOf(v);
        if (f < 0.0 || f > 1.0) {
            v += step;
            continue;
        }
        const int x = x1 + int(w * f);
        // On a logarithmic scale ticks crowd towards the right, so the step grows tenfold and v is
        // realigned to it. With a view of 1 to 1000, 300 pixels and a minDist of 20, ticks 1 and 2
        // fit, but 3 is only 17 pixels on; the step becomes 10, v falls to 0, is not past 2, and
        // continues at 10.
        if (x - lastTick < minDist) {
            step *= 10.0;
            // A step past the whole view has no further tick to offer.
            if (step > view)
                break;
            v = std::trunc(v / step) * step;
            if (v <= lastValue)
                v += step;
            continue;
        }
        // Listeners get widget coordinates: x for a horizontal ruler, y after the turn for a
        // vertical one.
        ticks.push_back(p->worldTransform().isIdentity() ? x : toWidget.map(QPoint(x, y1)).y());
        if (_ticksBelowText)
            p->drawLine(x, y2 - 3, x, y2 - 1);
        else
            p->drawLine(x, y1, x, y1 + 2);
        lastTick = x;
        lastValue = v;
        const QString t = tickText(v, kind);
        QString drawn;
        // A text equal to the last one drawn, or one that would touch it, is left out; the tick
        // stays and gets an empty label. Texts near an edge are pushed inside the lane.
        if (t != lastLabel) {
            const int tw = fm.horizontalAdvance(t);
            const int lx = std::max(x1, std::min(x - tw / 2, x2 - tw));
            if (lx > lastLabelEnd) {
                drawTextFast(p, lx, _ticksBelowText ? y2 - 4 : y2 - 1, t);
                _drawnLabels.emplace_back(x, t);
                lastLabelEnd = lx + tw;
                lastLabel = t;
                drawn = t;
            }
        }
        labels.push_back(drawn);
        v += step;
    }
}

void AxisLine::drawLevelTicks(QPainter *p, const QRect &l)
{
    const int w = std::max(1, l.width());
    const int x1 = l.left(), x2 = l.right(), y1 = l.top(), y2 = l.bottom();
    const int h = minDist / 2;
    const double m = double(minDist) / w;
    std::vector<char> tickTaken(std::size_t(w), 0), labelTaken(std::size_t(w), 0);
    const QFontMetrics fm = p->fontMetrics();

    // Claims a stretch of pixels for the tick and gives up if any of them is taken, so earlier
    // calls win and the order of calls is the order of importance. With a minDist of 10, a tick 50
    // pixels into the lane claims pixels 45 to 49. The negated test also drops a fraction that is
    // not a number.
    auto placeTick = [&](double v) {
        const double f = fractionOf(v);
        if (!(f >= 0.0 && f <= 1.0))
            return;
        const int x = x1 + int(w * f);
        const int from = std::max(0, x - h - x1), to = std::min(w, x + minDist - 2 * h - x1);
        for (int i = from; i < to; ++i) {
            if (tickTaken[std::size_t(i)])
                return;
        }
        for (int i = from; i < to; ++i)
            tickTaken[std::size_t(i)] = 1;
        const QString t = QLatin1Char(' ') + tickText(v, 2) + QLatin1Char(' ');
        const int tw = std::min(fm.horizontalAdvance(t), w);
        const int lx = std::max(x1, std::min(x - tw / 2, x2 - tw));
        bool collides = false;
        for (int i = std::max(0, lx - x1); i < std::min(w, lx - x1 + tw); ++i)
            collides = collides || labelTaken[std::size_t(i)];
        // A tick whose label finds no room is still drawn, one pixel shorter.
        if (_ticksBelowText)
            p->drawLine(x, collides ? y2 - 1 : y2 - 2, x, y2 - 1);
        else
            p->drawLine(x, y1, x, collides ? y1 + 1 : y1 + 2);
        if (!collides) {
            drawTextFast(p, lx, _ticksBelowText ? y2 - 4 : y2 - 1, t);
            _drawnLabels.emplace_back(x, t.trimmed());
            for (int i = std::max(0, lx - x1); i < std::min(w, lx - x1 + tw); ++i)
                labelTaken[std::size_t(i)] = 1;
        }
    };

    placeTick(0.0);
    for (int db : {-6, -3, 0, -12, -9, -18, -15, -24, -21, -30, -27, -40, -50, -45, -60, -55, -70, -75, -80, -85, -90, -96}) {
        const double a = dbToLinear(db);
        placeTick(a);
        placeTick(-a);
    }
    // Fills the gaps with whole decibels and then tenths, from the loud end down, and stops where
    // neighbours come too close. On a linear view of 0 to 1 with 400 pixels and a minDist of 20, m
    // is 0.05; one decibel spans 0.054 at -6 but 0.049 at -7, so whole steps end at -6.
    auto halves = [&](double hiDb, double loDb, double sign) {
        const int hi = int(std::ceil(hiDb)), lo = int(std::floor(loDb));
        for (int i = hi; i >= lo; --i) {
            const double a = dbToLinear(i);
            if (std::fabs(fractionOf(a) - fractionOf(a * std::pow(10.0, -0.05))) < m)
                break;
            placeTick(sign * a);
        }
        for (int k = hi * 10; k >= lo * 10; --k) {
            if (k % 10 == 0)
                continue; // within 0.05 of a whole decibel
            const double a = dbToLinear(k / 10.0);
            if (std::fabs(fractionOf(a) - fractionOf(a * std::pow(10.0, -0.005))) < 2 * m)
                break;
            placeTick(sign * a);
        }
    };
    // Each sign has its own pass, measured by magnitude. Where the view crosses zero, which has no
    // finite decibel value, the pass ends at -95.
    if (maxView > 0)
        halves(linearToDb(float(maxView)), minView < 0 ? -95.0 : linearToDb(float(minView)), 1.0);
    if (minView < 0)
        halves(linearToDb(float(-minView)), maxView > 0 ? -95.0 : linearToDb(float(-maxView)), -1.0);
}

// --- mouse -------------------------------------------------------------------------------

QPoint AxisLine::axisPos(const QPoint &p) const
{
    return _horizontal ? p : QPoint(height() - 1 - p.y(), p.x());
}

double AxisLine::valueAtPos(const QRect &l, int p, bool limit) const
{
    const double v = valueAt(double(p - l.left()) / std::max(1, l.width()));
    return limit ? std::clamp(v, minVal, std::max(minVal, maxVal)) : v;
}

void AxisLine::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    _lastPos = axisPos(e->position().toPoint());
    _pressPos = _lastPos.x();
    // A press between two lanes finds none and starts no drag.
    _activeLane = -1;
    for (int i = 0; i < _channels; ++i) {
        const QRect l = lane(i);
        if (_lastPos.x() >= l.left() && _lastPos.x() <= l.right()) {
            _activeLane = i;
            break;
        }
    }
    if (_activeLane < 0)
        return;
    _pressValue = valueAtPos(lane(_activeLane), _pressPos, false);
    // _dragMode is 0 for none, 1 for a right press that has not yet moved, 2 and 3 for a zoom
    // selection whose start or end follows the pointer, 4 for one centred on the view, and 5 for
    // scrolling.
    if (e->button() == Qt::LeftButton)
        _dragMode = 5;
    else if (e->button() == Qt::RightButton)
        _dragMode = 1;
}

void AxisLine::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (_activeLane < 0 || _dragMode == 0)
        return;
    const QRect l = lane(_activeLane);
    const QPoint pos = axisPos(e->position().toPoint());
    const int p = pos.x();
    const double v = valueAtPos(l, p, true);
    switch (_dragMode) {
    case 1:
        // Tests the previous position, so a small jitter of up to 2 pixels still counts as a click
        // and opens the menu on release.
        if (std::abs(_lastPos.x() - _pressPos) > 2) {
            if (!_centeredZoomByDefault || (e->modifiers() & Qt::ControlModifier)) {
                _dragMode = 3;
                setSelection(_pressValue, v);
            } else {
                _dragMode = 4;
            }
        }
        break;
    case 2:
        // When the pointer crosses the fixed end, the ends swap roles and the mode changes with
        // them. Pressing at 100 and dragging to 80 selects 80 to 100 in mode 2; going on to 130
        // selects 100 to 130 in mode 3.
        if (v > _selEnd) {
            setSelection(_selEnd, v);
            _dragMode = 3;
        } else {
            setSelection(v, _selEnd);
        }
        update();
        break;
    case 3:
        if (v < _selStart) {
            setSelection(v, _selStart);
            _dragMode = 2;
        } else {
            setSelection(_selStart, v);
        }
        update();
        break;
    case 4: {
        // c2 is twice the centre, so c2 - v mirrors the pointer. The mirrored end is clamped and
        // then mirrored back, which keeps both ends equally far from the centre: with a view of 20
        // to 60 and a minimum of 0, a pointer at 100 gives 0 to 80, not -20 to 100.
        const double c2 = minView + maxView;
        const double g = std::clamp(c2 - v, minVal, std::max(minVal, maxVal));
        setSelection(std::min(c2 - g, g), std::max(c2 - g, g));
        update();
        break;
    }
    case 5:
        // Outside the lane the pointer no longer scrolls directly; TimedAction takes over there.
        if (p >= l.left() && p <= l.right())
            scrollBy(double(p - _lastPos.x()) / std::max(1, l.width()));
        break;
    default:
        break;
    }
    _lastPos = pos;
}

void AxisLine::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (_dragMode == 1) {
        std::vector<MenuItem> items;
        auto add = [&](const char *text, int id) {
            MenuItem item;
            item.text = QCoreApplication::translate("AxisLine", text);
            item.id = id;
            items.push_back(item);
        };
        add(QT_TRANSLATE_NOOP("AxisLine", "Zoom In"), 1);
        if (minView != minVal || maxView != maxVal) {
            add(QT_TRANSLATE_NOOP("AxisLine", "Zoom Out"), 2);
            add(QT_TRANSLATE_NOOP("AxisLine", "Zoom Out Full"), 3);
        }
        // Cleared before the menu opens, so a mouse move handled meanwhile cannot turn the click
        // into a zoom drag.
        _dragMode = 0;
        switch (userDialogs().chooseMenu(items)) {
        case 1:
            zoomIn();
            break;
        case 2:
            zoomOut();
            break;
        case 3:
            zoomOutFull();
            break;
        default:
            break;
        }
    } else if (_dragMode >= 2 && _dragMode <= 4) {
        _dragMode = 0;
        // The ends are sorted because a drag released right after it began may still hold them
        // reversed.
        requestView(std::min(_selStart, _selEnd), std::max(_selStart, _selEnd));
        update();
    }
    _dragMode = 0;
}

void AxisLine::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::LeftButton)
        zoomOutFull();
}

void AxisLine::TimedAction()
{
    // The centred zoom is left out, since scrolling would shift the centre it is measured from.
    // For the same pointer position, scrolling and selecting move the view in opposite directions.
    if ((_dragMode == 2 || _dragMode == 3 || _dragMode == 5) && _activeLane >= 0) {
        const double x = _autoScroll.stepFraction(lane(_activeLane), _lastPos);
        if (x != 0.0)
            scrollBy(_dragMode == 5 ? x : -x);
    } else {
        _autoScroll.reset();
    }
}
