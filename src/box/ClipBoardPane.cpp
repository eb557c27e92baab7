#include "box/ClipBoardPane.h"

#include <QFrame>

QWidget *createClipBoardPane(QWidget *parent)
{
    auto *pane = new QFrame(parent);
    pane->setObjectName(QStringLiteral("clipBoard"));
    return pane;
}
