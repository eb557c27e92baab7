#pragma once
// The template files that live beside a settings file (fade, crossfade, duck and colour
// templates) and the preparation of a new settings folder at start-up.

#include <QString>
#include <QStringList>

class QWidget;

// Copies the templates ("*.fade", "*.xfade", "*.cfade", "*.duck", "*.colors") of from into
// to, creating to with its parents. Interactive: a folder that cannot be made is reported,
// and a failed copy asks whether to cancel or ignore it. Not interactive: false at the first
// failure. True when everything asked for was done or ignored. copied, when given, receives
// the name of every file copied, in the order of copying.
bool copySettingsFiles(const QString &from, const QString &to, bool interactive, QWidget *parent,
                       QStringList *copied = nullptr);

// "-SettingsPath": when dir holds no "mtsettings.pjxset" yet and is not the shared settings
// folder itself (compared as canonical paths), the shared templates are copied into it and
// "mtsettings.template" of the program folder becomes its settings file. Failures are
// ignored: the program then starts with defaults. True when anything was copied.
bool prepareSettingsDirectory(const QString &dir, const QString &sharedDir, const QString &programDir);

// The colour schemes that come with the program: the folder "colors" beside it, with a
// trailing "/".
QString shippedColorSchemesDir();
