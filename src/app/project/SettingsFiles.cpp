/*
 * Copies template files between settings folders and fills a new settings folder.
 * copySettingsFiles works in two ways: with dialogs, where the user can skip a file that fails, or
 * silently, where the first failure ends the run. prepareSettingsDirectory uses the silent way and
 * then puts the settings file in place, whose presence makes later calls for the same folder
 * return at once.
 */
#include "app/project/SettingsFiles.h"

#include "basic/UserInterface.h"
#include "basic/fileutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The texts of this file, in the translation context "MT" (lupdate reads the qualified calls).
struct SettingsFilesText {
    Q_DECLARE_TR_FUNCTIONS(MT)
};
} // namespace

bool copySettingsFiles(const QString &from, const QString &to, bool interactive, QWidget *, QStringList *copied)
{
    if (!makePath(to)) {
        if (interactive) {
            MessageRequest box;
            box.kind = MessageKind::Critical;
            box.title = SettingsFilesText::tr("Einstellungen exportieren");
            box.text = SettingsFilesText::tr("Das Verzeichniss %1 kann nicht erstellt werden.").arg(to);
            box.buttons = {SettingsFilesText::tr("Ok")};
            userDialogs().message(box);
        }
        return false;
    }
    const QDir source(from);
    // The patterns exclude one another, as "a.xfade" does not end in ".fade", so no file is copied
    // twice. The order is by pattern first and by name second: "b.fade" comes before "a.xfade".
    for (const char *pattern : {"*.fade", "*.xfade", "*.cfade", "*.duck", "*.colors"}) {
        const QStringList files = source.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            const QString src = source.filePath(name);
            const QString dst = QDir(to).filePath(name);
            if (copyFile(src, dst) == 0) {
                if (copied)
                    copied->append(name);
                continue;
            }
            if (!interactive)
                return false;
            const int answer = userDialogs().question(SettingsFilesText::tr("Einstellungen exportieren"),
                                                      SettingsFilesText::tr("Die Datei %1 kann nicht nach\n%2 kopiert werden.").arg(src, dst),
                                                      {SettingsFilesText::tr("Abbruch"), SettingsFilesText::tr("Ignorieren")}, 0, 0);
            // Index 1 is "Ignorieren"; any other answer stops here, and the files copied so far
            // stay in place. An ignored file is missing from copied although the result can still
            // be true.
            if (answer != 1)
                return false;
        }
    }
    return true;
}

bool prepareSettingsDirectory(const QString &dir, const QString &sharedDir, const QString &programDir)
{
    const QString settingsFile = QDir(dir).filePath(QStringLiteral("mtsettings.pjxset"));
    if (QFileInfo::exists(settingsFile))
        return false;
    const QString a = QFileInfo(dir).canonicalFilePath();
    const QString b = QFileInfo(sharedDir).canonicalFilePath();
    // A missing folder has an empty canonical path. Without the test for empty, two missing
    // folders would count as the same one.
    if (!a.isEmpty() && a == b)
        return false;
    // Creates dir as well, so it has to run before the settings file is copied there. Its result
    // is dropped: a failing template does not keep the settings file from being tried.
    copySettingsFiles(sharedDir, dir, false, nullptr);
    copyFile(programDir + QStringLiteral("/mtsettings.template"), settingsFile);
    return true;
}

QString shippedColorSchemesDir()
{
    return applicationDir() + QStringLiteral("/colors/");
}
