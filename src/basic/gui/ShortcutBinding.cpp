/*
 * Lets the settings handle the shortcut first and returns true when they do. After a refusal, an
 * index of zero or more just returns false, while a negative one looks up the key for the tool
 * tips and action, also returning false.
 */
#include "basic/gui/ShortcutBinding.h"

#include "basic/vunoSettings.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

bool applyShortcut(vunoSettings &settings, int index, const QString &module, const QString &command,
                   const QString &defaultKey, QWidget *widget, QAction *action)
{
    if (settings.applyShortcut(index, module, command, defaultKey))
        return true;
    if (index >= 0)
        return false;
    HotKey *k = settings.ShortCuts().find(module, command);
    if (widget)
        widget->setToolTip(vunoSettings::appendKeyToText(widget->toolTip(), k));
    if (action) {
        action->setShortcut(QKeySequence(k->Key(), QKeySequence::PortableText));
        action->setToolTip(vunoSettings::appendKeyToText(action->toolTip(), k));
        k->setBoundToAction(true);
    }
    return false;
}
