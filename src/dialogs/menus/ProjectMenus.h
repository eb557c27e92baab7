#pragma once
// Two menus that list files each time they open: "&Alte Version laden" (the snapshots of
// the open project, by date) and "Farbschemata" (the "*.colors" files of the settings
// folder and those that come with the program). What they do with a choice goes back to the main window through small
// interfaces.

#include <QMenu>
#include <QStringList>

class ISnapshotHost {
public:
    virtual ~ISnapshotHost() = default;
    // Empty without a project folder.
    virtual QString projectDir() const = 0;
    virtual int saveSnapshot(bool force) = 0;
    virtual int loadSnapshot(const QString &postFix) = 0;
};

class IColorSchemeHost {
public:
    virtual ~IColorSchemeHost() = default;
    virtual QString settingsDir() const = 0;
    // The schemes that come with the program; empty for none. A scheme of the settings
    // folder hides the one of the same file name here.
    virtual QString shippedSchemesDir() const { return QString(); }
    // Reads the scheme file and, when it was read, makes it the user's scheme and shows it
    // everywhere; 0 or the store's error code (nothing applied then).
    virtual int applyColorScheme(const QString &path) = 0;
};

class SnapshotMenu : public QMenu {
    Q_OBJECT

public:
    static constexpr int kSaveNow = 100000;
    SnapshotMenu(ISnapshotHost *host, QWidget *parent);
    // The snapshots found at the last rebuild: entry id i stands for file i.
    const QStringList &files() const { return _files; }

public slots:
    void updateMenu();
    void execute(int id);

private:
    ISnapshotHost *_host;
    QStringList _files;
};

class ColorTemplateMenu : public QMenu {
    Q_OBJECT

public:
    ColorTemplateMenu(IColorSchemeHost *host, QWidget *parent);
    // The file names found at the last rebuild: entry id i stands for file i.
    const QStringList &files() const { return _files; }

public slots:
    void updateMenu();
    void execute(int id);

private:
    IColorSchemeHost *_host;
    QStringList _files;
    QStringList _paths;
};
