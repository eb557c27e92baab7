/*
 * Scales widgets, their fonts and their pictures in place, and offers small helpers for painting,
 * colours, key state and dialogs. The short overloads of scaleWidget and scaleWidgetTree pass the
 * shared s_widgetScale on to the full ones with compensation switched on. The tree functions walk
 * the widgets and hand them to scaleWidget, which ends by passing the widget to scalePixmapsOf.
 * Results are written back to the widgets, so calling twice with the same factor multiplies twice.
 */
#include "basic/gui/guiscale.h"

#include "basic/gui/ScalableWidget.h"

#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

float s_widgetScale = 1.0f;

// Qt 6 writes "no limit" as QWIDGETSIZE_MAX; stored forms and older code use 32767.
bool isUnlimited(int v)
{
    return v == 32767 || v == QWIDGETSIZE_MAX;
}

// Rounds to the nearest pixel, so 10 at 1.25 gives 13. The clamp keeps a real size from becoming 0
// or running into the 32767 that means no limit: 1 at 0.25 stays 1.
int scaleSize(int v, float factor)
{
    if (v == 0 || isUnlimited(v))
        return v;
    return std::clamp(int(v * factor + 0.5f), 1, 32766);
}

// With compensation a factor of 1 can still change fonts: at a guiScale() of 1.5 a 12 point font
// has to become 8 points.
bool nothingToDo(float factor, bool compensate)
{
    return factor == 1.0f && (!compensate || guiScale() == 1.0f);
}

double scaledPointSize(double points, float factor, bool compensate)
{
    // Also passes through the -1 that QFont reports for a font sized in pixels.
    if (points <= 1.0 || points >= 32767.0)
        return points;
    // With factor 1.5 and guiScale() 1.25, 10 points become 12 when compensated and 15 when not.
    const double f = compensate ? double(factor) / double(guiScale()) : double(factor);
    return std::clamp(points * f, 1.0, 32766.0);
}

} // namespace

float widgetScale() { return s_widgetScale; }
// Zero, negative values and NaN all fail the comparison and fall back to 1. Widgets are not
// touched here; the new factor counts from the next scaling call.
void setWidgetScale(float scale) { s_widgetScale = scale > 0 ? scale : 1.0f; }

int systemDpi()
{
    // A console program may have a plain QCoreApplication or none at all; the cast yields null in
    // both cases, before a screen is asked for.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    const int dpi = int(std::lround(screen->logicalDotsPerInch()));
    return dpi > 0 ? dpi : 96;
}

void scaleWidget(QWidget *widget, float factor, bool compensate)
{
    if (!widget || nothingToDo(factor, compensate))
        return;

    QSize size = widget->size();
    const QSizePolicy policy = widget->sizePolicy();
    bool resized = false;
    // Only a direction with a Fixed policy is resized here: 100 x 20 with a Fixed height becomes
    // 100 x 30 at 1.5.
    if (policy.horizontalPolicy() == QSizePolicy::Fixed) {
        const int w = scaleSize(size.width(), factor);
        resized |= w != size.width();
        size.setWidth(w);
    }
    if (policy.verticalPolicy() == QSizePolicy::Fixed) {
        const int h = scaleSize(size.height(), factor);
        resized |= h != size.height();
        size.setHeight(h);
    }
    if (resized)
        widget->resize(size);

    const QSize minSize = widget->minimumSize();
    const QSize newMin(scaleSize(minSize.width(), factor), scaleSize(minSize.height(), factor));
    if (newMin != minSize)
        widget->setMinimumSize(newMin);
    const QSize maxSize = widget->maximumSize();
    const QSize newMax(scaleSize(maxSize.width(), factor), scaleSize(maxSize.height(), factor));
    if (newMax != maxSize)
        widget->setMaximumSize(newMax);

    if (auto *header = dynamic_cast<IHeaderFontWidget *>(widget)) {
        QFont font = header->headerFont();
        // A header font sized in pixels keeps its size.
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(scaledPointSize(font.pointSizeF(), factor, compensate));
            header->setHeaderFont(font);
        }
    }

    // WA_SetFont marks a font set on this widget itself. An inherited font already follows the
    // parent's, so scaling it here as well would apply the factor twice.
    if (widget->testAttribute(Qt::WA_SetFont)) {
        QFont font = widget->font();
        // A font sized in pixels is converted at 96 DPI, 16 pixels giving 12 points, and is stored
        // in points from then on, even when scaling leaves the number unchanged.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
        const double scaled = scaledPointSize(points, factor, compensate);
        if (scaled != points || font.pointSizeF() <= 0) {
            font.setPointSizeF(scaled);
            widget->setFont(font);
        }
    }

    scalePixmapsOf(widget, factor);
}

void scaleWidget(QWidget *widget)
{
    scaleWidget(widget, s_widgetScale, true);
}

static void scaleChildren(QWidget *widget, float factor, bool compensate)
{
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        scaleWidget(child, factor, compensate);
        // Item views and combo boxes scale as a whole; their inner widgets follow them.
        if (qobject_cast<QAbstractItemView *>(child) || qobject_cast<QComboBox *>(child))
            continue;
        scaleChildren(child, factor, compensate);
    }
}

void scaleWidgetTree(QWidget *widget, float factor, bool compensate)
{
    if (nothingToDo(factor, compensate))
        return;
    if (!widget) {
        // The list already contains nested widgets, so descending into children as well would
        // scale them repeatedly.
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget *w : all)
            scaleWidget(w, factor, compensate);
        return;
    }
    scaleChildren(widget, factor, compensate);
}

void scaleWidgetTree(QWidget *widget)
{
    scaleWidgetTree(widget, s_widgetScale, true);
}

QPixmap scalePixmap(const QPixmap &pixmap, float factor)
{
    if (factor == 1.0f || pixmap.isNull())
        return pixmap;
    // Sizes are cut, not rounded as in scaleSize: 15 pixels at 1.5 become 22.
    return pixmap.scaled(int(pixmap.width() * factor), int(pixmap.height() * factor), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

QIcon scaleIconSet(const QIcon &icon, float factor)
{
    if (factor == 1.0f || icon.isNull())
        return icon;
    // Only pictures that were set explicitly are scaled; Qt derives the other modes again.
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // An icon whose engine lists no sizes has no pictures to scale and is returned as it is.
    if (sizes.isEmpty())
        return icon;
    QIcon scaled;
    for (const QSize &s : sizes)
        scaled.addPixmap(scalePixmap(icon.pixmap(s, QIcon::Normal, QIcon::Off), factor), QIcon::Normal, QIcon::Off);
    return scaled;
}

void scalePixmapsOf(QWidget *widget, float factor)
{
    if (!widget || factor == 1.0f)
        return;
    // A widget with several pixmaps is handled through its interface alone; the return keeps the
    // button and label branches from scaling a picture again.
    if (auto *multi = dynamic_cast<IMultiPixmapWidget *>(widget)) {
        for (int i = 0; i < multi->pixmapCount(); ++i) {
            const QPixmap pm = multi->pixmapAt(i);
            if (!pm.isNull())
                multi->setPixmapAt(i, scalePixmap(pm, factor));
        }
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) {
            if (!button->icon().isNull()) {
                button->setIcon(scaleIconSet(button->icon(), factor));
                // The icon size has to grow along with the pictures, since it limits how large the
                // button draws them.
                button->setIconSize(QSize(scaleSize(button->iconSize().width(), factor),
                                          scaleSize(button->iconSize().height(), factor)));
            }
        }
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QPixmap pm = label->pixmap();
        if (!pm.isNull())
            label->setPixmap(scalePixmap(pm, factor));
    }
}

int keyboardModifiers()
{
    // Asks for the keys held down right now, not those of the last event received. Shift and
    // Control together give 0x300.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    int bits = 0;
    if (m & Qt::ShiftModifier)
        bits |= 0x100;
    if (m & Qt::ControlModifier)
        bits |= 0x200;
    if (m & Qt::AltModifier)
        bits |= 0x400;
    return bits;
}

QSize textExtent(QPainter *painter, const QString &text)
{
    // The invalid size tells a missing or inactive painter apart from an empty text, which has
    // width 0 and the font's height.
    if (!painter || !painter->isActive())
        return QSize(-1, -1);
    const QFontMetrics fm = painter->fontMetrics();
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void drawTextFast(QPainter *painter, int x, int y, const QString &text)
{
    // Qt's own text path is fast enough on every Linux paint engine; there is no cheaper
    // device call to fall back to, and this keeps the painter's transformation applied.
    if (painter)
        painter->drawText(x, y, text);
}

void drawStylePanel(QWidget *widget, QPainter *painter, const QRect &rect, bool sunken)
{
    if (!widget || !painter)
        return;
    QStyleOptionFrame opt;
    // initFrom() fills in the widget's own rectangle and state, so the caller's values must be set
    // after it.
    opt.initFrom(widget);
    opt.rect = rect;
    opt.lineWidth = 1;
    opt.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &opt, painter, widget);
}

void ensureAlphaPixmap(QPixmap &pixmap)
{
    if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
        // Without NoOpaqueDetection Qt would drop the channel again for an opaque picture.
        pixmap = QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                    Qt::NoOpaqueDetection);
}

// The pointer refers to the caller's image, which may be replaced by a converted one, and holds
// only while that image lives unchanged. Format_ARGB32 is kept, so the pixels are not necessarily
// premultiplied.
uint32_t *pixmapAlphaBits(QImage &image)
{
    if (image.isNull())
        return nullptr;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return reinterpret_cast<uint32_t *>(image.bits());
}

QColor contrastColor(const QColor &color)
{
    // The threshold is about half of the maximum sum 765: grey 128 adds up to 384 and gets black,
    // grey 127 gets white.
    return color.red() + color.green() + color.blue() >= 384 ? QColor(Qt::black) : QColor(Qt::white);
}

void setNoBackgroundErase(QWidget *widget)
{
    if (!widget)
        return;
    // With these attributes Qt no longer clears the area, so the widget's paint code must cover
    // every pixel or old content stays visible.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setAutoFillBackground(false);
}

// Takes the first exact, case-sensitive match; without one the current selection stays.
bool selectComboText(QComboBox *combo, const QString &text)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QWidget *showTextDialog(const QString &caption, const QString &text, bool modal)
{
    auto *dialog = new QDialog;
    // The dialog has no parent and deletes itself on closing, so the returned pointer must not be
    // used after that. show() returns at once, even for a modal dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    dialog->setModal(modal);
    auto *layout = new QVBoxLayout(dialog);
    auto *edit = new QTextEdit(dialog);
    edit->setReadOnly(true);
    edit->setPlainText(text);
    layout->addWidget(edit);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize size(avail.width() / 2, avail.height() / 2);
        dialog->resize(size);
        dialog->move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    dialog->show();
    return dialog;
}

void processEventsGuarded(int maxMilliseconds)
{
    // Handlers run inside this call, so callers must expect their own state to change; a negative
    // limit counts as 0.
    QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(0, maxMilliseconds));
}
