#include "gui/QPixmapButton.h"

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

void Q2PixmapButton::setPixmap(const QPixmap &pixmap)
{
    _pixmap1 = pixmap;
    // The first picture is the button's own, as for any push button with a picture.
    setIcon(QIcon(pixmap));
    if (!pixmap.isNull())
        setIconSize(pixmap.size());
    update();
}

void Q2PixmapButton::setPixmap2(const QPixmap &pixmap)
{
    _pixmap2 = pixmap;
    update();
}

void Q2PixmapButton::setPixmapState(int state)
{
    if (state == _pixmapState)
        return;
    _pixmapState = state;
    update();
}

void Q2PixmapButton::setStyleDrawing(bool on)
{
    if (on == _styleDrawing)
        return;
    _styleDrawing = on;
    update();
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

void Q3PixmapButton::setPixmap3(const QPixmap &pixmap)
{
    _pixmap3 = pixmap;
    update();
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

void Q4PixmapButton::setPixmap4(const QPixmap &pixmap)
{
    _pixmap4 = pixmap;
    update();
}
