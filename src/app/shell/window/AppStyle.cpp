/*
 * Compares the running style's name, ignoring case, with the wanted one and hands a factory-made
 * style to QApplication, which then owns it.
 */
#include "app/shell/window/AppStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

bool applyAppStyle(bool xpStyle)
{
    const QString wanted = xpStyle ? QStringLiteral("Fusion") : QStringLiteral("Windows");
    if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) == 0)
        return false;
    QStyle *style = QStyleFactory::create(wanted);
    if (!style)
        return false;
    QApplication::setStyle(style);
    return true;
}
