#pragma once
// The program entry of the editor: from the command line to the running event loop and
// back to an exit code.

#include "app/shell/start/StartupArgs.h"

#include <QString>

#include <memory>

class InstanceMutex;
class MT;
class QSplashScreen;
class SingleInstanceServer;

// 1 when the "wavefile" plug-in cannot be loaded or another instance runs with "-Single",
// 2 when a screenshot cannot be written, otherwise the event loop's result.
int runEditor(int argc, char **argv);

// The start before the application object exists: the product's names and languages, the
// command line, the log, the scale, the settings file (and folder), the translations
// compiled from their sources and the built-in images.
StartupArgs prepareEditorStart(int argc, char **argv);

// The running editor as its start leaves it: the main window with its project, the splash
// until the event loop takes over, and what holds "-Single". Going, it closes the window
// and lets go of the single instance.
class EditorStart {
public:
    EditorStart() = default;
    EditorStart(const EditorStart &) = delete;
    EditorStart &operator=(const EditorStart &) = delete;
    ~EditorStart();
    void closeSplash();

    MT *mt = nullptr; // owned
    QSplashScreen *splash = nullptr;
    std::unique_ptr<InstanceMutex> instance;
    std::unique_ptr<SingleInstanceServer> server;
    int loadResult = 0;
    // The first project was refused without a project on the command line: the program ends.
    bool quitAtOnce = false;
};

// The start once the application object stands, as runEditor runs it (a test of what the
// program fills in starts it the same way): the start-up steps with the format plug-ins,
// the single-instance rule, the splash, the job file, the main window on the application
// engine with the effect plug-ins scanned, and the first project. Null when the start ends
// the program; exitCode then holds its code.
std::unique_ptr<EditorStart> startEditor(const StartupArgs &args, int &exitCode);

// The languages the program offers, in the order the settings dialog lists them.
void registerLanguages();

// The version text: "reelMonarch v1.45.2223 (Jul 13 2019)".
QString buildVersionString();
