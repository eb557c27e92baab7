#pragma once
// The settings' shortcuts on widgets and actions.

#include <QString>

class QAction;
class QWidget;
class vunoSettings;

// vunoSettings::applyShortcut, and with a negative index besides: the key shown in the
// widget's and the action's tool tip, the action bound to it.
bool applyShortcut(vunoSettings &settings, int index, const QString &module, const QString &command,
                   const QString &defaultKey, QWidget *widget, QAction *action = nullptr);
