/*
 * Shows one of several pictures on a button according to a state number, either as the icon the
 * style draws or painted by hand. Each setter stores its value and ends in pictureChanged, which
 * asks the virtual shownPicture and pixmapAt what to show. A derived class adds a picture by
 * overriding these two and setPixmapAt, passing indices it does not know to its base class. The
 * two-picture base answers an unknown index with a null pixmap and ignores it when setting.
 */
#include "gui/QPixmapButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

static void applyName(QWidget *w, const char *name)
{
    if (name)
        w->setObjectName(QString::fromUtf8(name));
}

Q2PixmapButton::Q2PixmapButton(QWidget *parent, const char *name) : QPushButton(parent)
{
    applyName(this, name);
}

QPixmap Q2PixmapButton::pixmapAt(int index) const
{
    return index == 0 ? _pixmap1 : index == 1 ? _pixmap2 : QPixmap();
}

void Q2PixmapButton::setPixmapAt(int index, const QPixmap &pixmap)
{
    if (index == 0)
        setPixmap(pixmap);
    else if (index == 1)
        setPixmap2(pixmap);
}

int Q2PixmapButton::shownPicture() const
{
    // Any state but 0 gives the second picture, so -1 and 5 both show pixmap2.
    return _pixmapState == 0 ? 0 : 1;
}

void Q2PixmapButton::pictureChanged()
{
    const QPixmap shown = pixmapAt(shownPicture());
    // The icon is what the style draws; without style drawing paintEvent draws the picture
    // and the button keeps no icon that the style would paint beneath it.
    if (drawsThroughStyle()) {
        setIcon(QIcon(shown));
        // A null picture leaves the icon size at that of the last real one.
        if (!shown.isNull())
            setIconSize(shown.size());
    } else {
        setIcon(QIcon());
    }
    update();
}

void Q2PixmapButton::paintEvent(QPaintEvent *event)
{
    if (drawsThroughStyle()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only the bevel is drawn here, without the label, so the button's text does not appear in
    // this mode.
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const QPixmap shown = pixmapAt(shownPicture());
    if (!shown.isNull()) {
        // Centring needs logical units: a pixmap 64 pixels wide with a device pixel ratio of 2
        // counts as 32, so in a button 100 wide it starts at 34.
        const QSize logical = shown.deviceIndependentSize().toSize();
        p.drawPixmap((width() - logical.width()) / 2, (height() - logical.height()) / 2, shown);
    }
}

void Q2PixmapButton::setPixmap(const QPixmap &pixmap)
{
    _pixmap1 = pixmap;
    pictureChanged();
}

void Q2PixmapButton::setPixmap2(const QPixmap &pixmap)
{
    _pixmap2 = pixmap;
    pictureChanged();
}

void Q2PixmapButton::setPixmapState(int state)
{
    // Owners may repeat the same state from a timer; this keeps that from rebuilding the icon and
    // repainting.
    if (state == _pixmapState)
        return;
    _pixmapState = state;
    pictureChanged();
}

void Q2PixmapButton::setStyleDrawing(bool on)
{
    if (on == _styleDrawing)
        return;
    _styleDrawing = on;
    pictureChanged();
}

Q3PixmapButton::Q3PixmapButton(QWidget *parent, const char *name) : Q2PixmapButton(parent, name) {}

QPixmap Q3PixmapButton::pixmapAt(int index) const
{
    return index == 2 ? _pixmap3 : Q2PixmapButton::pixmapAt(index);
}

void Q3PixmapButton::setPixmapAt(int index, const QPixmap &pixmap)
{
    if (index == 2)
        setPixmap3(pixmap);
    else
        Q2PixmapButton::setPixmapAt(index, pixmap);
}

int Q3PixmapButton::shownPicture() const
{
    if (pixmapState() == 2)
        return 2;
    // The two modes treat unknown states differently: state 7 shows the second picture through the
    // style but the first one when painted by hand.
    if (styleDrawing())
        return Q2PixmapButton::shownPicture();
    return pixmapState() == 1 ? 1 : 0;
}

void Q3PixmapButton::setPixmap3(const QPixmap &pixmap)
{
    _pixmap3 = pixmap;
    pictureChanged();
}

Q4PixmapButton::Q4PixmapButton(QWidget *parent, const char *name) : Q3PixmapButton(parent, name) {}

QPixmap Q4PixmapButton::pixmapAt(int index) const
{
    return index == 3 ? _pixmap4 : Q3PixmapButton::pixmapAt(index);
}

void Q4PixmapButton::setPixmapAt(int index, const QPixmap &pixmap)
{
    if (index == 3)
        setPixmap4(pixmap);
    else
        Q3PixmapButton::setPixmapAt(index, pixmap);
}

int Q4PixmapButton::shownPicture() const
{
    // State 3 has to be caught here, because the base class would turn it into picture 1 or 0.
    return pixmapState() == 3 ? 3 : Q3PixmapButton::shownPicture();
}

void Q4PixmapButton::setPixmap4(const QPixmap &pixmap)
{
    _pixmap4 = pixmap;
    pictureChanged();
}
