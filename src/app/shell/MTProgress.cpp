// The main controller's answers to an offline merge: its progress window, the database
// export format and target, and the project directory.

#include "app/shell/MT.h"

#include "control/IDigasServer.h"
#include "basic/UserInterface.h"
#include "dde/DigasSaveDialog.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "file/AudioFormat.h"

#include <QComboBox>
#include <QDialog>
#include <cstring>

// Serves an export in two ways. Progress calls pass straight to one shared progress object, while
// the export calls derive a format, a database table and a folder from the settings and the
// database link. dbExportTarget() runs selectDBTable() before it asks the server for its path, so
// the table is set by then. The cached format and the index of the last table stay in the
// controller between calls.
bool MT::startProgress(const QString &text, const QString &caption)
{
    return _progress.start(this, text, caption);
}

void MT::stopProgress()
{
    _progress.stop();
}

bool MT::setProgress(int percent)
{
    return _progress.setProgress(percent);
}

void MT::setProgressText(const QString &text, const QString &caption)
{
    _progress.setText(text, caption);
}

// The controller keeps ownership of the returned format. A later call with another format name in
// the settings destroys it, so callers must not hold the pointer across such a change.
AudioFormat *MT::dbExportFormat()
{
    const QByteArray name = _settings->digasExportAudioFormat.toUtf8();
    if (_exportFormat && std::strcmp(_exportFormat->name, name.constData()) != 0)
        _exportFormat.reset();
    if (!_exportFormat)
        _exportFormat = std::make_unique<AudioFormat>(name.constData(), Globals::AudioConfig().sampleRate(), 1, 1, 0);
    // Written on every call, so new settings reach a cached format too. A rate of 0 or less means
    // the device's: 0 with a device at 48000 gives 48000.
    _exportFormat->channels = _settings->digasExportAudioFormatChannels;
    _exportFormat->sampleRate = _settings->digasExportAudioFormatSampleRate > 0
                                    ? _settings->digasExportAudioFormatSampleRate
                                    : Globals::AudioConfig().sampleRate();
    return _exportFormat.get();
}

int MT::registerFile2DB(const QString &path, const QString &title)
{
    // Without a database server the hand-over has nobody to go to.
    IDigasServer *digas = digasLink();
    return digas ? digas->createSection(path, title, QString()) : 0;
}

// A cancelled table choice gives an empty string; without a server, or when it reports no path,
// the settings' export folder is used.
QString MT::dbExportTarget()
{
    IDigasServer *digas = digasLink();
    if (!digas)
        return _settings->ExportDir;
    if (_settings->digasExportAskTable) {
        // A database that cannot list its tables still names its folder below.
        bool cancelled = false;
        selectDBTable(cancelled);
        if (cancelled)
            return QString();
    }
    QString path;
    if (digas->getActualPath(path) == 0)
        return path;
    return _settings->ExportDir;
}

// The flag is written only where the dialog is shown, so the caller must preset it to false.
// Cancelling also returns 0: only the flag tells it from success.
int MT::selectDBTable(bool &cancelled)
{
    IDigasServer *digas = digasLink();
    if (!digas)
        return 0;
    QStringList tables, directories;
    if (const int rc = digas->getTables(tables, directories))
        return logFailure("selectDBTable", "_digasserver->getTables( tables, directories )", rc);
    if (tables.size() <= 1) {
        _lastTableUsed = 0;
    } else {
        // The table chosen last may be gone from a shorter list: offer the first then.
        const int current = _lastTableUsed < tables.size() ? _lastTableUsed : 0;
        DigasSaveDialog dialog(this, nullptr, true);
        dialog.tables()->addItems(tables);
        dialog.tables()->setCurrentIndex(current);
        // Accepting with no table selected leaves the index at -1, which counts as cancelling.
        if (userDialogs().execDialog(dialog) != QDialog::Accepted || dialog.tables()->currentIndex() < 0) {
            cancelled = true;
            return 0;
        }
        _lastTableUsed = dialog.tables()->currentIndex();
        cancelled = false;
    }
    if (const int rc = digas->setTable(_lastTableUsed))
        return logFailure("selectDBTable", "_digasserver->setTable( _lastTableUsed )", rc);
    return 0;
}

QString MT::projectDir()
{
    return _doc->ProjectDir();
}

int MT::mpegBitrate()
{
    return _settings->mpegBitrate;
}
