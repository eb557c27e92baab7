// rmtool settings-export SETTINGS TARGET [--answer Speichern|Abbruch]: exports the settings
// file SETTINGS (the defaults when it is missing) with its templates as the main window's
// export does once TARGET was chosen. Prints "copied: NAME" per template in the order of
// copying, then "written: PATH". A refusal, or the templates question answered "Abbruch"
// (the default), prints the German text on one line and exits 1.

#include "Subcommand.h"

#include "control/settings/MTSettings.h"
#include "app/project/SettingsExport.h"
#include "basic/UserInterface.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const char *kSettingsExportUsage = "settings-export SETTINGS TARGET [--answer Speichern|Abbruch]";

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Answers every question with the button of that text, else as if closed.
struct AnsweringDialogs : IUserDialogs {
    QString answer;
    QStringList asked;

    MessageAnswer message(const MessageRequest &request) override
    {
        asked.append(request.text);
        MessageAnswer a;
        a.button = request.buttons.indexOf(answer);
        if (a.button < 0)
            a.button = request.escapeButton;
        return a;
    }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
};

int settingsExport(const QStringList &argsIn)
{
    QStringList args = argsIn;
    AnsweringDialogs dialogs;
    dialogs.answer = rmtool::takeOption(args, QStringLiteral("--answer"), QStringLiteral("Abbruch"));
    rmtool::expectArgs(args, 2, kSettingsExportUsage);
    if (dialogs.answer != QLatin1String("Speichern") && dialogs.answer != QLatin1String("Abbruch"))
        throw rmtool::Failure{QStringLiteral("--answer: Speichern or Abbruch, not %1").arg(dialogs.answer)};
    const ScopedUserDialogs scoped(&dialogs);

    const QString source = QFileInfo(args.at(0)).absoluteFilePath();
    MTSettings::setSettingsFile(source);
    MTSettings settings;
    if (QFileInfo::exists(source)) {
        if (const int rc = settings.load(source); rc != 0)
            std::printf("load: %d\n", rc);
    }
    const SettingsExportResult result = exportSettings(settings, MTSettings::settingsDir(), args.at(1));
    for (const QString &name : result.copied)
        std::printf("copied: %s\n", qPrintable(name));
    switch (result.outcome) {
    case SettingsExportResult::Refused:
    case SettingsExportResult::Cancelled:
        std::printf("%s\n", qPrintable(oneLine(result.message)));
        return 1;
    case SettingsExportResult::WriteFailed:
        std::printf("not written: %s\n", qPrintable(result.file));
        return 1;
    case SettingsExportResult::Written:
        break;
    }
    // A template that could not be copied was asked about; the settings are written anyway.
    if (!result.copiesComplete)
        for (const QString &text : dialogs.asked)
            std::printf("%s\n", qPrintable(oneLine(text)));
    std::printf("written: %s\n", qPrintable(result.file));
    return result.copiesComplete ? 0 : 1;
}

} // namespace

RMTOOL_SUBCOMMAND("settings-export", "settings-export SETTINGS TARGET [--answer Speichern|Abbruch]: export a settings "
                                     "file with its templates into another folder",
                  settingsExport);
