#pragma once
// What the database servers need of the main controller: its main window, opening a packed
// project, putting a file into the clip pool, and the merge controller that renders a
// production. The main controller answers in the program; tests and rmtool answer with
// fakes. GUI thread only.

#include <QString>

class IMergeController;
class QWidget;

class IDatabaseHost {
public:
    virtual ~IDatabaseHost() = default;
    // The parent of the database's windows; may be null.
    virtual QWidget *mainWindow() = 0;
    virtual void showMainWindow() = 0;
    // Behind the other windows.
    virtual void lowerMainWindow() = 0;
    // As the user's exit command does, the question about saving a changed project included.
    virtual void closeMainWindow() = 0;
    // A packed single-file project opened as the current project; 0 or a failure code.
    virtual int loadProjectFromFile(const QString &file, const QString &title) = 0;
    // A new clip of the file in the clip pool; 0 or a failure code.
    virtual int addClipFromFile(const QString &file, const QString &title) = 0;
    virtual IMergeController *mergeController() = 0;
    // The settings the DIGAS hand-over reads anew on every call.
    virtual QString digasServiceName() = 0;
    virtual QString digasWindowName() = 0;
};
