#pragma once
// Fade, crossfade and duck templates: small XML files holding one clip placement's curve
// parameters, kept in two places, the settings directory (shared by all projects) and the
// project directory (travelling with the project). A template named "Standard" is the
// default of its kind; a project default overrides the global one. The arranger and the
// cutter both fill their template menus and ask for new names through these functions.
// GUI thread only.

#include "basic/UserInterface.h"

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class TrackClipData;

namespace templates {

// Menu ids of the fixed entries; the templates themselves are 0 .. n-1.
constexpr int GlobalDefaultId = 1001;
constexpr int NewTemplateId = 1002;
constexpr int ManageId = 1003;
constexpr int ProjectDefaultId = 1004;

// The settings directory and the project directory, each with a trailing "/" (empty when
// none is known).
QString settingsDir();
QString projectDir();

// The translated "Standard".
QString standardName();

} // namespace templates

// Full paths of the templates matching the filter ("*.fade"): those of the settings
// directory, then those of the project directory, each in case-insensitive name order.
QStringList templateList(const QString &nameFilter);

// The default template of the extension (".fade"): the project's when it exists, else the
// global one, else empty.
QString templateDefaultPath(const QString &extension);

// Appends the templates of the list (global and project groups apart) and the four fixed
// entries to the menu.
void templateAddToMenu(std::vector<MenuItem> &menu, const QStringList &list, const QString &kindName);

// Runs the menu: 0 with the template's path in path (load), 1 with the path to save to,
// any other value (the dismissed menu's -1, a cancelled save's id, 1003 after the manager
// was closed) with an empty path.
int templateMenuExec(const std::vector<MenuItem> &menu, const QString &extension, const QStringList &list,
                     const QString &saveCaption, QString &path, QWidget *parent = nullptr);

// The name dialog: the path of the new template, or empty when cancelled or when the name
// could not make a template file (a box says so).
QString askTemplateName(QWidget *parent, const QString &caption, const QString &extension, bool checkExisting);

// The remembered "global speichern" choice of the name dialog (true at start).
bool templateSaveGlobal();
void setTemplateSaveGlobal(bool on);

// The placement's parameters under the root element: 0 or -984.
int saveXMLtoFile(const TrackClipData &data, const char *rootName, const QString &path);
// Reads a template into the placement (fields the file lacks keep their values): 0, -955
// (empty path), -982 (not readable), -947 (syntax error, a value that is no number, or no
// root element of that name: a ".duck" renamed to ".fade" is no fade template) or the code
// of a reader. Finite values outside their field's range are pulled into it; a refused file
// leaves the placement unchanged.
int loadXMLfromFile(TrackClipData &data, const char *rootName, const QString &path);

// The save failure's text, with the path.
QString templateSaveFailedText(const QString &path);
// The load failure's text, with the path.
QString templateLoadFailedText(const QString &path);
