#pragma once
// Exporting the settings into another folder: the settings file under the chosen name and
// the template files beside it. The folder of the running settings is refused, and a
// folder that already holds templates is used only when the user says so.

#include <QString>
#include <QStringList>

class MTSettings;

struct SettingsExportResult {
    enum Outcome { Written, Refused, Cancelled, WriteFailed };
    Outcome outcome = Written;
    // The German text of the refusal or of the question that was answered with "Abbruch".
    QString message;
    // Templates copied, in the order of copying; false when a copy failed or was not made.
    QStringList copied;
    bool copiesComplete = true;
    // The settings file written (Written), or the one that could not be (WriteFailed).
    QString file;
};

// Whether two folders are the same one: canonical paths (links and ".." resolved), compared
// exactly, as file names on this system are case-sensitive. A folder that does not exist
// is compared by its cleaned absolute path.
bool isSameDirectory(const QString &a, const QString &b);

// The export after the file was chosen: chosenName gets ".pjxset" when it has no extension;
// refusal, the question and the copy failures go through the user dialogs.
SettingsExportResult exportSettings(const MTSettings &settings, const QString &settingsDir, const QString &chosenName);
