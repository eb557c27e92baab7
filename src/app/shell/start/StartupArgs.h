#pragma once
// The command line of the editor. parseStartupArgs only reads the arguments and changes
// the language list and the selected language; the entry acts on the result afterwards
// (log file, settings file and the preparation of a new settings folder, GUI scale).

#include <QString>
#include <QStringList>
#include <optional>

struct StartupArgs {
    QString projectPath;      // the last argument that is no option; absolute
    bool single = false;      // "-Single..."
    QString localeCode;       // after "-locale" and the fall-back to entry 0
    bool logGiven = false;
    QString logPath;          // "-Log", placeholders expanded; empty: no log
    QString settingsFile;     // "-Settings" or "-SettingsPath": absolute, "/" separators
    QString settingsDir;      // "-SettingsPath": the folder to prepare, with a trailing "/"
    int newProjectDialog = 0; // 0 the setting decides, 1 show, 2 hide
    std::optional<double> scale; // "-scale" with a usable factor other than 1

    // Options of the program itself, for tests and scripts.
    bool help = false; // "--help" or "-h": the options are printed, nothing is started
    bool dumpUi = false;
    QString screenshotPath;
    QString keyTablesPath; // "--key-tables": the key tables as HTML into this file
    bool quitAfterLoad = false;
    int quitAfterMs = -1;

    // dump, screenshot and key tables end the program once start-up is done, unless a delay
    // is given.
    bool quitsAfterLoad() const
    {
        return quitAfterLoad || ((dumpUi || !screenshotPath.isEmpty() || !keyTablesPath.isEmpty()) && quitAfterMs < 0);
    }
};

// The system locale's language part ("de" of "de_DE"), as the program starts with.
QString systemLocaleCode();
// The language part of a locale name as the system gives it ("de" of "de_DE", "C" of "C").
QString localeCodeOf(const QString &localeName);

// args are the arguments after the program path. Starts from localeCode (the system's
// unless given), appends "-locale" pairs to the language list, and falls back to the code
// of entry 0 when the selected code is not in the list.
StartupArgs parseStartupArgs(const QStringList &args, const QString &localeCode);

// "-scale" value: a finite number above 0, read independently of the user's locale; a
// number, zero and negatives included, would otherwise give icons and fonts of size 0 and a
// division by a zero factor later.
std::optional<double> parseScaleFactor(const QString &text);

// What "--help" prints: the program's options, one per line with what it does.
QString startupUsage(const QString &programName);

// The eight "key: value" lines that "rmtool startup-args" prints.
QStringList describeStartupArgs(const StartupArgs &args);
