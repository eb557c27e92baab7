#pragma once
// The support library's part of the user settings: an open-ended value map with typed
// accessors, the recent projects, the keyboard shortcuts and the interface language. The
// application's settings class derives from it and adds every named setting.
//
// The store writes its elements into whatever the caller has open: the application's
// settings file is a sequence of top-level elements, older files and the store's own
// files put everything inside one root element. loadFile reads both shapes.

#include <QChar>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include "basic/HotKey.h"

#include <vector>

namespace XML {
class Output;
class Handler;
}

class vunoSettings {
public:
    vunoSettings();
    virtual ~vunoSettings();
    vunoSettings(const vunoSettings &) = delete;
    vunoSettings &operator=(const vunoSettings &) = delete;

    // "language", "Keyboard", "RecentProjects" and, when not empty, "ValueMap", at the
    // level the caller has open.
    virtual void save(XML::Output &out) const;
    // After loading: recent projects back from their drive-independent form, and those
    // whose directory is gone dropped.
    virtual void fixup();

    // The handlers of the store's elements, with this store as their target, for the
    // caller's own handler list (top level of a rootless file, or under a root).
    std::vector<XML::Handler> readHandlers();

    // The store alone as a file: rootless without a root name, else inside that element.
    // 0, or -984 when it cannot be written (an empty path included); the old file stays
    // untouched then.
    int saveFile(const QString &path, const char *rootName = nullptr) const;
    // Reads the store's elements at top level or inside one root element of any name,
    // then runs fixup. 0, -982 (missing file, empty path), -947 (syntax) or the code of an
    // ErrorException.
    int loadFile(const QString &path);

    // ---- values ----
    QString getString(const QString &key, const QString &def = QString()) const;
    // Numbers are decimal text in the C locale whatever the user's locale; a value that
    // is not a number gives the default, like an absent one.
    int getInt(const QString &key, int def = 0) const;
    double getDouble(const QString &key, double def = 0.0) const;
    // "x,y,width,height"; the default unless all four parse.
    QRect getRect(const QString &key, const QRect &def = QRect()) const;
    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void setDouble(const QString &key, double value);
    void setRect(const QString &key, const QRect &rect);
    const QMap<QString, QString> &valueMap() const { return _values; }

    // ---- recent projects, oldest first ----
    const QStringList &recentProjects() const { return _recentProjects; }
    // Paths are compared exactly: Linux file names are case-sensitive, so "D:/Proj" and
    // "d:/proj" are two projects.
    void addRecentProject(const QString &path);
    void clearRecentProjects() { _recentProjects.clear(); }
    int maxRecentProjects() const { return _maxRecentProjects; }
    void setMaxRecentProjects(int n) { _maxRecentProjects = n; }

    // Drive letters exist only in paths that came from elsewhere; with no letter set both
    // directions leave the path alone.
    QChar programDriveLetter() const { return _driveLetter; }
    void setProgramDriveLetter(QChar letter) { _driveLetter = letter; }
    QString toDriveIndependentPath(const QString &path) const;
    QString fromDriveIndependentPath(const QString &path) const;
    QString resolveDrive(const QString &path) const { return fromDriveIndependentPath(path); }

    // ---- language and shortcuts ----
    const QString &language() const { return _language; }
    void setLanguage(const QString &name) { _language = name; }
    HotKeyList &ShortCuts() { return _shortCuts; }
    const HotKeyList &ShortCuts() const { return _shortCuts; }

    // With a negative index: registers (module, command) with its default key when it is
    // new, marks it used, and gives false (basic/gui/ShortcutBinding.h also shows the key on
    // a widget and binds an action to it). With an index: true when the binding at that
    // index is this module's command (dispatch of a HotKeyAccel id).
    bool applyShortcut(int index, const QString &module, const QString &command, const QString &defaultKey);
    // The text with " (key)" at its end, replacing a key suffix it already carries.
    static QString appendKeyToText(const QString &text, const HotKey *key);

private:
    QStringList _recentProjects;
    HotKeyList _shortCuts{true};
    QString _language;
    QMap<QString, QString> _values;
    QChar _driveLetter;
    int _maxRecentProjects = 4;
};

// ---- process-wide state set at start-up ----

// The program file's directory with a trailing "/"; filled by the first store when empty.
QString programDirectory();
void setProgramDirectory(const QString &dir);

// Placeholders ("%USERAPPDATA%", environment variables) are expanded and a relative path
// is made absolute against the working directory.
void setSettingsFilePath(const QString &path);
QString settingsFilePath();
bool isSettingsFilePathEmpty();
// The settings file's directory with a trailing "/".
QString settingsDirectory();

// The available interface languages in the order of their translations.
void addLanguage(const QString &code, const QString &name);
void clearLanguages();
int languageCount();
QString languageCode(int index);
QString languageName(int index);
int languageIndex(const QString &code);
// The other half of the first matching entry, or entry 0's when nothing matches.
QString languageNameForCode(const QString &code);
QString languageCodeForName(const QString &name);
