/*
 * Paints level meters as columns of coloured segments, one column per channel, each with a peak
 * segment and, if wanted, dB labels beside the bars. The dB limits and segment counts are turned
 * into one ascending list of thresholds, and levels, peaks and labels are all placed by searching
 * that list. New levels and peaks are only stored, with a note whether a segment would look
 * different; refresh() then repaints the bars alone. Changes to scale, spacing or colour schedule
 * a paint through update() instead.
 */
#include "gui/widgets/VUMeterDisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

VUMeterDisplay::VUMeterDisplay(QWidget *parent, const char *name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // The full paint erases by itself; refresh() paints over the bars only.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The same values level() and peak() answer for a channel out of range.
    std::fill(std::begin(_levels), std::end(_levels), -60.0);
    std::fill(std::begin(_peaks), std::end(_peaks), -100.0);
    rebuildThresholds();
}

double VUMeterDisplay::level(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? _levels[channel] : -60.0;
}

double VUMeterDisplay::peak(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? _peaks[channel] : -100.0;
}

// Each zone is divided evenly from its lower limit, and its upper limit is left to start the next
// zone. From -60 to -20 with 4 segments gives -60, -50, -40, -30. The searches stop at the first
// threshold that fails, so they need the limits in ascending order. A zone with 0 segments skips
// its loop and so never divides by zero.
void VUMeterDisplay::rebuildThresholds()
{
    _thresholds.clear();
    for (int i = 0; i < _botSegments; ++i)
        _thresholds.push_back(float((_meddB - _mindB) * i / _botSegments + _mindB));
    for (int i = 0; i < _medSegments; ++i)
        _thresholds.push_back(float((_topdB - _meddB) * i / _medSegments + _meddB));
    for (int i = 0; i < _topSegments; ++i)
        _thresholds.push_back(float((_maxdB - _topdB) * i / _topSegments + _topdB));
}

int VUMeterDisplay::litSegments(double v) const
{
    // A segment lights when its threshold lies below the level; one equal to it stays dark.
    int k = 0;
    while (k < int(_thresholds.size()) && _thresholds[k] < v)
        ++k;
    return k;
}

namespace {

// The peak segment for a peak value: the last threshold not above it.
int peakIndex(const std::vector<float> &th, double v)
{
    // Equality counts here, unlike in litSegments(): with thresholds -60, -50, -40 a value of -50
    // gives segment 1, while as a level it lights only segment 0. A value below them all gives -1,
    // which matches no segment in paint().
    int k = 0;
    while (k < int(th.size()) && th[k] <= v)
        ++k;
    return k - 1;
}

} // namespace

int VUMeterDisplay::peakSegment(int channel) const
{
    return peakIndex(_thresholds, peak(channel));
}

int VUMeterDisplay::shownChannels() const
{
    return std::min(_multi, int(MaxChannels));
}

void VUMeterDisplay::setLevel(int channel, double v)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    // Once set, the flag stays until refresh() clears it, so a later call that changes nothing
    // visible cannot cancel an earlier one that did.
    if (!_changed)
        _changed = litSegments(v) != litSegments(_levels[channel]);
    _levels[channel] = v;
}

void VUMeterDisplay::setPeak(int channel, double v)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    if (!_changed)
        _changed = peakIndex(_thresholds, v) != peakIndex(_thresholds, _peaks[channel]);
    _peaks[channel] = v;
}

void VUMeterDisplay::addLabelAt(double dB)
{
    // Keeps the labels ascending and free of duplicates; dBLabels() relies on the order to walk
    // the thresholds once and to find the scale's ends at front and back.
    const auto it = std::lower_bound(_labels.begin(), _labels.end(), dB);
    if (it != _labels.end() && *it == dB)
        return;
    _labels.insert(it, dB);
}

void VUMeterDisplay::setMulti(int n)
{
    // paint() divides the bar width by the channel count, so it must not fall to 0.
    _multi = n <= 0 ? 1 : n;
    update();
}

void VUMeterDisplay::setSpacing(int n)
{
    _spacing = std::max(0, n);
    update();
}

void VUMeterDisplay::setHSpacing(int n)
{
    _hspacing = std::max(0, n);
    update();
}

// The thresholds depend on these fields, so they are rebuilt before the next paint can read them.
#define RM_VU_DB_SETTER(fn, field)                                                                                     \
    void VUMeterDisplay::fn(double v)                                                                                  \
    {                                                                                                                  \
        field = v;                                                                                                     \
        rebuildThresholds();                                                                                           \
        update();                                                                                                      \
    }
RM_VU_DB_SETTER(setMindB, _mindB)
RM_VU_DB_SETTER(setMaxdB, _maxdB)
RM_VU_DB_SETTER(setTopdB, _topdB)
RM_VU_DB_SETTER(setMeddB, _meddB)
#undef RM_VU_DB_SETTER

#define RM_VU_COUNT_SETTER(fn, field)                                                                                  \
    void VUMeterDisplay::fn(int n)                                                                                     \
    {                                                                                                                  \
        field = std::max(0, n);                                                                                        \
        rebuildThresholds();                                                                                           \
        update();                                                                                                      \
    }
RM_VU_COUNT_SETTER(setTopSegments, _topSegments)
RM_VU_COUNT_SETTER(setMedSegments, _medSegments)
RM_VU_COUNT_SETTER(setBotSegments, _botSegments)
#undef RM_VU_COUNT_SETTER

void VUMeterDisplay::setShowdB(bool on)
{
    _showdB = on;
    update();
}

void VUMeterDisplay::setHorizontal(bool on)
{
    _horizontal = on;
    update();
}

void VUMeterDisplay::setTopColor(const QColor &c)
{
    _topColor = c;
    update();
}

void VUMeterDisplay::setMedColor(const QColor &c)
{
    _medColor = c;
    update();
}

void VUMeterDisplay::setBotColor(const QColor &c)
{
    _botColor = c;
    update();
}

namespace {
// Set while refresh() repaints: the paint event then draws the bars only.
bool barsOnly = false;
} // namespace

void VUMeterDisplay::refresh()
{
    if (!_changed)
        return;
    _changed = false;
    // Nothing to draw without segments; the last full paint shows the background.
    if (_thresholds.empty())
        return;
    // repaint() runs paintEvent() before it returns, so the flag covers just this paint. With
    // update() the flag would be false again by the time the paint came.
    barsOnly = true;
    repaint();
    barsOnly = false;
}

void VUMeterDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, !barsOnly);
}

std::vector<VUMeterDisplay::Label> VUMeterDisplay::dBLabels(const QSize &size, const QFontMetrics &fm) const
{
    std::vector<Label> out;
    const int n = int(_thresholds.size());
    if (!_showdB || n == 0)
        return out;
    // W runs across the bars and H along them, whichever way the meter lies. This geometry must
    // stay equal to that in paint(), or the labels drift from their segments.
    const int W = _horizontal ? size.height() : size.width();
    const int H = _horizontal ? size.width() : size.height();
    const QRect box = fm.boundingRect(QStringLiteral("+00"));
    const int a = box.width(), b = box.height();
    const int barWidth = std::max(0, W - a - 1);
    // A segment is at least 1 pixel long, and m centres the column. With H 104, 10 segments and
    // spacing 1, s is 9 and m is 1. If the segments do not fit, m turns negative and the column
    // overruns both ends.
    const int s = std::max(1, H / n - _spacing);
    const int m = (H - (_spacing + s) * n - _spacing) / 2;
    const auto make = [&](double value, int y) {
        // Labels are centred on their mark, so those at the ends would stick out by half their
        // height. The inner max keeps the upper bound from dropping below 0, which std::clamp does
        // not allow.
        y = std::clamp(y, 0, std::max(0, H - b));
        Label l;
        l.text = QString::asprintf("%+d", int(std::lround(value)));
        if (_horizontal) {
            // Turned, the column becomes a strip below the bars; the text itself is not
            // turned, so it stands right-aligned where the turned box ends.
            const QRect turned(H - y - b, barWidth + 1, b, a);
            const int w = fm.horizontalAdvance(l.text);
            // QRect::right() is the last pixel inside, hence the + 1.
            l.box = QRect(turned.right() + 1 - w, turned.top(), w, turned.height());
            // Text wider than the box must not run off either end of the meter.
            if (l.box.right() >= H)
                l.box.moveRight(H - 1);
            if (l.box.left() < 0)
                l.box.moveLeft(0);
        } else {
            l.box = QRect(barWidth + 1, y, a, b);
        }
        return l;
    };
    // A label whose text would run into one already placed is left out: the ends of the
    // scale go first, so a crowded meter keeps its range readable.
    const auto place = [&](const Label &l) {
        for (const Label &o : out)
            if (o.box.adjusted(-1, 0, 1, 0).intersects(l.box))
                return;
        out.push_back(l);
    };
    if (_labels.empty()) {
        const Label minLabel = make(_mindB, (_spacing + s) * n + m - b / 2);
        const Label maxLabel = make(_maxdB, m - b / 2);
        place(minLabel);
        place(maxLabel);
        place(make(_meddB, (_spacing + s) * (n - _botSegments) + m - b / 2));
        const int yTop = (_spacing + s) * (n - _medSegments - _botSegments) + m - b / 2;
        // The top zone's label needs more than about one text height below the scale's upper end.
        // With b 12 and a step of 10 pixels, one top segment drops it and two keep it.
        if (yTop > b / 2 + m)
            place(make(_topdB, yTop));
    } else {
        std::vector<Label> all;
        int i = 0;
        for (double d : _labels) {
            // i counts the thresholds below d, and the label goes to the lower edge of segment i.
            // With -60, -50, -40 a label at -45 gets i = 2 and so stands at the -40 segment.
            while (i < n && d > _thresholds[i])
                ++i;
            all.push_back(make(d, (n - i) * (_spacing + s) + m - b / 2));
        }
        place(all.front());
        if (all.size() > 1)
            place(all.back());
        for (size_t k = 1; k + 1 < all.size(); ++k)
            place(all[k]);
    }
    return out;
}

void VUMeterDisplay::paint(QPainter &p, bool full)
{
    const QRect win = p.window();
    if (full)
        p.fillRect(win, palette().window());
    const int n = int(_thresholds.size());
    if (n == 0)
        return;

    // Described for the vertical layout; the horizontal one maps each rectangle turned, so
    // segments grow left to right and channels stack top to bottom.
    const int W = _horizontal ? win.height() : win.width();
    const int H = _horizontal ? win.width() : win.height();
    // With H 104, a vertical rectangle at y 91 of height 9 starts at x 4 when turned, so the
    // lowest segment comes first from the left.
    auto place = [&](int x, int y, int w, int h) {
        return _horizontal ? QRect(H - y - h, x, h, w) : QRect(x, y, w, h);
    };

    const int s = std::max(1, H / n - _spacing);
    const int m = (H - (_spacing + s) * n - _spacing) / 2;
    int barWidth = W;

    if (_showdB) {
        const QRect box = p.fontMetrics().boundingRect(QStringLiteral("+00"));
        barWidth = std::max(0, W - box.width() - 1);
        if (full) {
            p.setPen(palette().windowText().color());
            for (const Label &l : dBLabels(win.size(), p.fontMetrics()))
                p.drawText(l.box, Qt::AlignRight | Qt::AlignVCenter, l.text);
        }
    }

    const int channels = shownChannels();
    // The last channel needs no gap after it, so one gap is added before dividing. A bar width of
    // 41 with gap 1 and 2 channels gives a pitch of 21 and bars 20 wide.
    const int c = (_hspacing + barWidth) / channels;
    const int cw = c - _hspacing;
    if (cw <= 0)
        return;
    for (int j = 0; j < channels; ++j) {
        const int lit = litSegments(_levels[j]);
        const int pk = peakIndex(_thresholds, _peaks[j]);
        for (int i = 0; i < n; ++i) {
            const QColor &base = i < _botSegments ? _botColor : i < _botSegments + _medSegments ? _medColor : _topColor;
            const bool bright = i < lit || i == pk;
            const int y = (_spacing + s) * (n - 1 - i) + m;
            // Dark segments are painted too, which is how a falling level erases its old bar when
            // the background is not filled.
            p.fillRect(place(j * c, y, cw, s), bright ? base : base.darker(300));
        }
    }
}
