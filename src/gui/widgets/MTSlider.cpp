/*
 * Extends QSlider along three paths that share the slider's value. User changes go through
 * valueChanged to a status bar message, and blockedSetValue() moves the handle silently and leaves
 * the drawing to repaintNow(). Painting composes style parts, wedge and handle image in a pixmap,
 * and the first paint that finds a tool tip takes it over as the slider's name. The mouse handlers
 * record held buttons and the last position, from which ensureEndAction() can make up the missing
 * releases.
 */
#include "gui/widgets/MTSlider.h"

#include "basic/levels.h"
#include "basic/leveltext.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <cmath>

MTSlider::MTSlider(QWidget *parent, const char *name) : QSlider(parent), RepaintScheduler(this)
{
    init(name);
}

MTSlider::MTSlider(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QSlider(orientation, parent), RepaintScheduler(this)
{
    init(name);
}

void MTSlider::init(const char *name)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // The default range; the text formulas below also accept negative values, for owners that set
    // another one.
    setRange(0, 9999);
    // Every paint covers the whole slider from an off-screen pixmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QSlider::valueChanged, this, &MTSlider::displayValueChanged);
}

void MTSlider::setDisplayMode(int mode)
{
    _displayMode = mode;
    updateGeometry();
    update();
}

void MTSlider::setBarColor(const QColor &c)
{
    _barColor = c;
    update();
}

void MTSlider::setHandlePixmap(const QPixmap &pixmap)
{
    _handlePixmap = pixmap;
    update();
}

void MTSlider::setEraseColor(const QColor &c)
{
    _eraseColor = c;
    update();
}

// Gives nothing until a paint has taken the name over from the tool tip, so changes before that
// show no status message either.
QString MTSlider::toolTipText(QRect *rect) const
{
    if (rect)
        *rect = this->rect();
    if (_toolTipName.isEmpty())
        return QString();
    const int v = value();
    QString valueText;
    if (_displayMode == Pan) {
        valueText = panText(v / 5000.0);
    } else if (_displayMode == Percent) {
        // Two slopes meet at 100 percent: -5000 gives 50.0 %, 0 gives 100.0 % and 5000 gives 200.0
        // %.
        const float pct = v < 0 ? (1.0f + v * 0.0001f) * 100.0f : (1.0f + v * 0.0002f) * 100.0f;
        valueText = QString::number(pct, 'f', 1) + QStringLiteral(" %");
    } else {
        // A horizontal slider counts from the other end: its value 8000 is looked up as fader
        // position 2000.
        const int pos = orientation() == Qt::Vertical ? v : 10000 - v;
        valueText = gainText(linearToDb(float(faderPosToGain(pos)))) + QStringLiteral(" dB");
    }
    return _toolTipName + QStringLiteral(" [") + valueText + QStringLiteral("]");
}

void MTSlider::displayValueChanged(int)
{
    const QString text = toolTipText();
    if (text.isEmpty())
        return;
    QMainWindow *main = qobject_cast<QMainWindow *>(window());
    if (!main) {
        // A slider in a tool window has no main window of its own, so the first one found in the
        // application shows the message.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if ((main = qobject_cast<QMainWindow *>(w)))
                break;
        }
    }
    // Only a main window that already has a status bar shows it; none is made for a tip.
    if (main && main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
        main->statusBar()->showMessage(text, 3000);
}

bool MTSlider::event(QEvent *e)
{
    // Until the name has been taken over, the event goes to QSlider, which shows the ordinary tool
    // tip.
    if (e->type() == QEvent::ToolTip && _liveTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        QRect r;
        const QString text = toolTipText(&r);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, r);
        return true;
    }
    return QSlider::event(e);
}

QRect MTSlider::handleRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

QSize MTSlider::sizeHint() const
{
    QSize s = QSlider::sizeHint();
    // Every mode but Plain asks for at least 22 pixels across the direction of travel.
    if (_displayMode != Plain) {
        if (orientation() == Qt::Vertical)
            s.setWidth(std::max(s.width(), 22));
        else
            s.setHeight(std::max(s.height(), 22));
    }
    return s;
}

void MTSlider::sliderChange(SliderChange change)
{
    // A blocked set repaints only the handle areas, later, through the scheduler.
    if (_settingBlocked && change == SliderValueChange)
        return;
    QSlider::sliderChange(change);
}

void MTSlider::blockedSetValue(int v)
{
    if (v == value())
        return;
    // Blocking also keeps displayValueChanged() quiet. The former state is put back at the end
    // rather than false, so a caller that had blocked signals itself stays blocked.
    const bool wasBlocked = blockSignals(true);
    // Only the first move since the last repaint saves the handle's place, because that is what
    // the screen still shows. Moving 1000 to 1500 to 2000 before a tick saves the rectangle at
    // 1000; 1500 was never painted and needs no erasing.
    if (!_pending) {
        _oldHandle = handleRect();
        _pending = true;
    }
    // Tells sliderChange() to leave out the base class's update, which would repaint the whole
    // slider.
    _settingBlocked = true;
    QSlider::setValue(v);
    _settingBlocked = false;
    scheduleRepaint();
    blockSignals(wasBlocked);
}

void MTSlider::repaintNow()
{
    // The handle rectangle is measured now, so it belongs to the latest value. Clearing _pending
    // lets the next blockedSetValue() save a new starting place.
    const QRegion area = QRegion(_oldHandle) + QRegion(handleRect());
    _pending = false;
    repaint(area);
}

// Draws columns that stand on the bottom edge. A change of size, bar colour or display mode
// rebuilds the cached image; any new input to the shape has to join that comparison, or the old
// picture stays.
void MTSlider::drawWedge(QPainter &p)
{
    const int W = width(), H = height();
    const int h = H - 2;
    const int n = W / 6;
    // Too narrow for one column (a collapsed splitter, the middle of a layout pass).
    if (n < 1 || h < 1)
        return;
    // Every track has two of these: the wedge is drawn once per size, colour and mode, not
    // pixel by pixel on every paint.
    const QRgb c = _barColor.rgb();
    if (_wedge.size() != QSize(W, H) || _wedgeColor != c || _wedgeMode != _displayMode) {
        int pitch = W / n;
        if (pitch < 3)
            pitch = 2;
        // Centres the columns: width 100 gives 16 columns at a pitch of 6, which take 96 pixels
        // and leave a margin of 2. Each column is 5 pixels wide with a gap of 1.
        const int m = (W - pitch * n) / 2;
        QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (int k = 0; k < n; ++k) {
            for (int x = m + k * pitch; x <= m + k * pitch + pitch - 2 && x < W; ++x) {
                // Column heights for W 100 and h 20: outside Pan they rise from left to right, x =
                // 50 giving 1 + 50 * 20 / 100 = 11. In Pan they are lowest in the middle, x = 50
                // giving 1.6, and highest at the sides, x = 2 giving 19.6.
                double b = _displayMode == Pan ? 1.0 + double(std::abs(pitch / 2 + 2 * x - W)) * h / W
                                               : 1.0 + double(x) * h / W;
                // Limiting the height to h leaves the top two rows of the image free.
                b = std::clamp(b, 1.0, double(h));
                const int whole = int(b);
                const double frac = b - whole;
                for (int i = 0; i < whole; ++i)
                    reinterpret_cast<QRgb *>(img.scanLine(H - 1 - i))[x] = c | 0xff000000u;
                const int top = H - 1 - whole;
                if (frac > 0.0 && top >= 0) {
                    // The fractional rest becomes one translucent pixel on top, which smooths the
                    // slope; 0.5 gives alpha 127. The image format is premultiplied, so the colour
                    // parts are scaled by the same alpha.
                    const int a = int(frac * 255.0);
                    reinterpret_cast<QRgb *>(img.scanLine(top))[x] =
                        qRgba(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255, a);
                }
            }
        }
        _wedge = std::move(img);
        _wedgeColor = c;
        _wedgeMode = _displayMode;
    }
    p.drawImage(0, 0, _wedge);
}

void MTSlider::paintEvent(QPaintEvent *e)
{
    // Runs until a name is found. Emptying the tool tip leaves the text to event(), which adds the
    // current value; a tool tip set later does not replace the name.
    if (_toolTipName.isEmpty()) {
        _toolTipName = toolTip();
        if (!_toolTipName.isEmpty()) {
            setToolTip(QString());
            _liveTip = true;
        }
    }
    if (height() <= 2) {
        QSlider::paintEvent(e);
        return;
    }
    QPixmap pix(size());
    pix.fill(_eraseColor.isValid() ? _eraseColor : palette().color(backgroundRole()));
    {
        QPainter p(&pix);
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // A horizontal slider leaves the groove out, since the wedge takes its place.
        if (orientation() == Qt::Vertical)
            opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        else
            opt.subControls = QStyle::SC_SliderHandle;
        if (tickPosition() != NoTicks)
            opt.subControls |= QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
        if (orientation() == Qt::Horizontal) {
            drawWedge(p);
            // The handle stands in front of the wedge.
            opt.subControls = QStyle::SC_SliderHandle;
            if (tickPosition() != NoTicks)
                opt.subControls |= QStyle::SC_SliderTickmarks;
            style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
        }
        if (!_handlePixmap.isNull()) {
            // The image is centred on the style's handle and drawn last, so it covers it.
            const QRect hr = handleRect();
            p.drawPixmap(hr.center().x() - _handlePixmap.width() / 2 + 1, hr.center().y() - _handlePixmap.height() / 2 + 1,
                         _handlePixmap);
        }
    }
    QPainter w(this);
    w.drawPixmap(0, 0, pix);
}

void MTSlider::mousePressEvent(QMouseEvent *e)
{
    _lastPos = e->position().toPoint();
    // Remembered so that ensureEndAction() knows which releases are still owed.
    _pressedButtons |= int(e->button());
    if (e->button() == Qt::RightButton) {
        // The right button stays away from QSlider, so it resets the value without starting a
        // drag.
        setValue(_defValue);
        e->accept();
        return;
    }
    QSlider::mousePressEvent(e);
}

void MTSlider::mouseMoveEvent(QMouseEvent *e)
{
    _lastPos = e->position().toPoint();
    QSlider::mouseMoveEvent(e);
}

void MTSlider::mouseReleaseEvent(QMouseEvent *e)
{
    _pressedButtons &= ~int(e->button());
    QSlider::mouseReleaseEvent(e);
}

void MTSlider::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The value is set first, so receivers of doubleClicked() already see the default position.
    setValue(_defValue);
    emit doubleClicked(_defValue);
    e->accept();
}

void MTSlider::contextMenuEvent(QContextMenuEvent *e)
{
    // Accepting keeps the event from reaching a parent's context menu, as the right button means
    // reset here.
    e->accept();
}

void MTSlider::focusOutEvent(QFocusEvent *e)
{
    QSlider::focusOutEvent(e);
    ensureEndAction();
}

// Sends one made-up release per held button through the normal handler. With left and right held,
// the first release reports right as still down and the second reports none. The handler clears
// each bit, so a second call does nothing.
void MTSlider::ensureEndAction()
{
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(_pressedButtons & int(b)))
            continue;
        const QPointF local(_lastPos);
        QMouseEvent release(QEvent::MouseButtonRelease, local, mapToGlobal(local), b,
                            Qt::MouseButtons(_pressedButtons & ~int(b)), Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}
