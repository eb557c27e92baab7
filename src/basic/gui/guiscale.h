#pragma once
// GUI scaling for high-DPI screens and the small GUI services every form and view uses.
// GUI thread only.

#include "basic/displayscale.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QComboBox;
class QPainter;
class QWidget;

// guiScale() (basic/displayscale.h): fonts are divided by it where compensation is asked
// for, so they keep the pixel size they have at 96 DPI.
// Logical dots per inch of the primary screen (96 without a screen or application).
int systemDpi();
// The display-scale factor the existing widgets currently carry.
float widgetScale();
void setWidgetScale(float scale);

void scaleWidget(QWidget *widget, float factor, bool compensate);
void scaleWidget(QWidget *widget);
// Scales the children of widget (not widget itself); a null widget scales every widget of
// the application once, without recursion.
void scaleWidgetTree(QWidget *widget, float factor, bool compensate);
void scaleWidgetTree(QWidget *widget);
QPixmap scalePixmap(const QPixmap &pixmap, float factor);
QIcon scaleIconSet(const QIcon &icon, float factor);
void scalePixmapsOf(QWidget *widget, float factor);

// Shift 0x100, Control 0x200, Alt 0x400, as stored in key and MIDI bindings.
int keyboardModifiers();
QSize textExtent(QPainter *painter, const QString &text);
void drawTextFast(QPainter *painter, int x, int y, const QString &text);
void drawStylePanel(QWidget *widget, QPainter *painter, const QRect &rect, bool sunken);
void ensureAlphaPixmap(QPixmap &pixmap);
// 32-bit pixel memory of an image with alpha (converted when it has none), for paint
// routines that fill pixels one by one.
uint32_t *pixmapAlphaBits(QImage &image);
QColor contrastColor(const QColor &color);
void setNoBackgroundErase(QWidget *widget);

bool selectComboText(QComboBox *combo, const QString &text);
QWidget *showTextDialog(const QString &caption, const QString &text, bool modal);
void processEventsGuarded(int maxMilliseconds);
