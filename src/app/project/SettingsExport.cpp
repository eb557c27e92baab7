/*
 * Writes the settings to a file the user has chosen and copies the template files next to it.
 * exportSettings completes the name and then passes two gates before it changes anything on disk:
 * the target must not be the running settings folder, and a folder that already holds templates
 * needs a confirmation. After that the templates are copied and the settings saved, in this order.
 * The result carries the message for the two early exits, and the file name once saving is
 * reached.
 */
#include "app/project/SettingsExport.h"

#include "control/settings/MTSettings.h"
#include "app/project/SettingsFiles.h"
#include "basic/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The texts of this file, in the translation context "MT" (lupdate reads the qualified calls).
struct SettingsExportText {
    Q_DECLARE_TR_FUNCTIONS(MT)
};

// The canonical path is empty for a folder that does not exist. The cleaned absolute path then
// steps in, so "/a/x/../b/" is compared as "/a/b".
QString canonicalOrClean(const QString &dir)
{
    const QFileInfo info(dir);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool isSameDirectory(const QString &a, const QString &b)
{
    return canonicalOrClean(a) == canonicalOrClean(b);
}

SettingsExportResult exportSettings(const MTSettings &settings, const QString &settingsDir, const QString &chosenName)
{
    SettingsExportResult result;
    QString file = chosenName;
    // Only a missing extension is filled in: "mix" becomes "mix.pjxset", while "mix.old" stays as
    // it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pjxset");
    const QString targetDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    const QString caption = SettingsExportText::tr("Einstellungen exportieren");

    // Exporting into the running settings folder would copy every template onto itself.
    if (isSameDirectory(targetDir, settingsDir)) {
        result.outcome = SettingsExportResult::Refused;
        result.message = SettingsExportText::tr("Die Einstellungen können nicht in das aktuelle\nEinstellungsverzeichnis exportiert werden!");
        userDialogs().warning(caption, result.message);
        return result;
    }

    const QStringList templates{QStringLiteral("*.fade"), QStringLiteral("*.xfade"), QStringLiteral("*.cfade"),
                                QStringLiteral("*.colors"), QStringLiteral("*.duck")};
    if (!QDir(targetDir).entryList(templates, QDir::Files).isEmpty()) {
        MessageRequest box;
        box.kind = MessageKind::Warning;
        box.title = caption;
        box.text = SettingsExportText::tr("Das Verzeichnis enthält bereits Vorlagen. Speichern\nder Einstellungen in dieses Verzeichnis kann "
                      "daher\nzu Konflikten mit anderen exportierten Einstellungen kommen.");
        box.buttons = {SettingsExportText::tr("Speichern"), SettingsExportText::tr("Abbruch")};
        // Index 1 is "Abbruch", for the default as for the escape button. The export goes on only
        // for index 0, "Speichern".
        box.defaultButton = 1;
        box.escapeButton = 1;
        if (userDialogs().message(box).button != 0) {
            result.outcome = SettingsExportResult::Cancelled;
            result.message = box.text;
            return result;
        }
    }

    // This step also creates a missing target folder, so it has to come before save writes into
    // that folder.
    result.copiesComplete = copySettingsFiles(settingsDir, targetDir, true, nullptr, &result.copied);
    // The settings are written whatever the templates did: they are what the user asked for.
    result.file = file;
    result.outcome = settings.save(file) == 0 ? SettingsExportResult::Written : SettingsExportResult::WriteFailed;
    return result;
}
