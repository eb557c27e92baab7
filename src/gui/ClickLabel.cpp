/*
 * Emits clicked() on the press of any mouse button, before QLabel handles the event.
 */
#include "gui/ClickLabel.h"

ClickLabel::ClickLabel(QWidget *parent, const char *name) : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QLabel::mousePressEvent(event);
}
