// The main controller's options flow: the settings dialog, export and switch of settings
// files, the colour preview and the audio channel window.

#include "app/shell/MT.h"

#include "app/project/MTDoc.h"
#include "doc/track/ArrangerDoc.h"

#include "control/settings/ColorSettings.h"
#include "app/shell/window/BoxActions.h"
#include "control/settings/MTSettings.h"
#include "app/shell/window/AppStyle.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "app/shell/window/MainWindowHosts.h"
#include "dialogs/settings/SettingsDialog.h"
#include "app/project/SettingsExport.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/vunoSettings.h"
#include "gui/QTimeDisplay.h"
#include "gui/SettingsOnScreen.h"
#include "gui/TimeToolbar.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QScrollArea>
#include <QTabWidget>

void MT::connectSettingsActions()
{
    connect(storeDefaultLayoutAction, &QAction::triggered, this, &MT::storeLayoutAsDefault);
    connect(fileEinstellungenAction, &QAction::triggered, this, qOverload<>(&MTMainWindow::options));
    connect(IOConfigAction, &QAction::toggled, this, qOverload<bool>(&MT::toggleIOConfigDialog));
    connect(exportEinstellungenAction, &QAction::triggered, this, &MT::exportOptions);
    connect(switchEinstellungenAction, &QAction::triggered, this, &MT::switchOptions);
    connect(largeIconsAction, &QAction::toggled, this, &MT::setUsesBigPixmaps);
}

void MT::enableOptionalParts()
{
    if (IArrangerControl *arranger = _controllers.box ? _controllers.box->arranger() : nullptr)
        arranger->enableMultiIO(true);
    IOConfigAction->setVisible(true);
    enableDB(true);
    enableMIDI(true);
    enableFX(true);
    if (_controllers.box)
        _controllers.box->showSpeedFrame(true);
}

// ---- the settings dialog ----

void MT::options(int page)
{
    prepareSettingsDialog(page);
    _settingsDialog->show();
    _settingsDialog->activateWindow();
}

void MT::prepareSettingsDialog(int page)
{
    if (_settingsDialog) {
        _settingsDialog->raise();
    } else {
        if (!_settingsDialogHost && mainWindowHosts().settingsDialog)
            _settingsDialogHost = mainWindowHosts().settingsDialog(*this);
        _settingsDialog = new SettingsDialog(this, "settings", false, {}, _settingsDialogHost.get());
        _settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(_settingsDialog, &QObject::destroyed, this, &MT::settingsDestroyed);
        connect(_settingsDialog->buttonOk, &QPushButton::clicked, this, &MT::okSettings);
        connect(_settingsDialog->buttonCancel, &QPushButton::clicked, this, &MT::cancelSettings);
        connect(_settingsDialog->buttonApply, &QPushButton::clicked, this, &MT::applySettings);
        connect(_settingsDialog->IOConfigButton, &QPushButton::clicked, this, &MT::openIOConfigDialog);
        MTSettingsValues values(*_settings);
        _settingsDialog->readSettings(values);
        _settingsDialog->readAudioSettings(values);
        if (_settingsDialogRect.isValid())
            _settingsDialog->setGeometry(_settingsDialogRect);
        // Connected only now, so that taking the stored geometry does not count as a move.
        connect(_settingsDialog, &SettingsDialog::geometryChanged, this, &MT::saveSettingsDialogRect);
    }
    if (page >= 0)
        _settingsDialog->tabWidget->setCurrentIndex(page);
}

void MT::showWaitingSettingsDialog()
{
    if (!_settingsDialog || !_settingsDialogWaits || !isVisible())
        return;
    _settingsDialogWaits = false;
    _settingsDialog->show();
    _settingsDialog->activateWindow();
}

void MT::openAudioSettings()
{
    options(SettingsDialog::AudioPage);
}

bool MT::hasUsableAudioDevice(const AudioDeviceConfig &config)
{
    return config.outputDevice >= 0 && (config.disableInput || config.inputDevice >= 0);
}

void MT::openAudioSettingsWithoutDevice()
{
    // At start-up the window is not on the screen yet: the dialog waits for it. Shown first,
    // the window manager stacked the window, shown later, over its dialog and placed the
    // window beside the dialog, partly below the screen.
    _settingsDialogWaits = !isVisible();
    if (_settingsDialogWaits)
        prepareSettingsDialog(SettingsDialog::AudioPage);
    else
        openAudioSettings();
    // On a machine without any input the only configuration that can work plays only.
    _settingsDialog->checkNoInputWhenNoDevice();
}

bool MT::applySettings()
{
    if (!_settingsDialog || !_settingsDialog->validate())
        return false;
    const AudioConfiguration &audio = Globals::AudioConfig();
    _settings->storeDeviceStreamConfig(audio.inputStreamConfig());
    _settings->storeDeviceStreamConfig(audio.outputStreamConfig());
    updateFromSettings(true);
    applyScale(_settings->appScaleMode, false);
    return true;
}

void MT::okSettings()
{
    if (applySettings())
        delete _settingsDialog;
}

void MT::cancelSettings()
{
    delete _settingsDialog;
    // The dialog may have previewed a style and colours: the settings' own come back.
    applyAppStyle(_settings->xpStyle);
    applyColorSettings(_settings->colorSettings);
}

void MT::settingsDestroyed()
{
    _settingsDialog = nullptr;
}

void MT::saveSettingsDialogRect(const QRect &rect)
{
    _settingsDialogRect = rect;
}

void MT::applyColorSettings(const ColorSettings &colors)
{
    if (_controllers.box)
        _controllers.box->applyColors(colors);
    if (_controllers.pool)
        _controllers.pool->applyColors(colors);
    if (_timeToolbar)
        applyToWidget(colors, _timeToolbar->display());
    if (_settingsDialog)
        _settingsDialog->applyPreviewColors(toColorScheme(colors));
    const auto repaintAll = [](const auto &widgets) {
        for (QWidget *w : widgets)
            w->update();
    };
    repaintAll(findChildren<QScrollArea *>());
    repaintAll(findChildren<QSplitter *>());
    update();
}

// ---- settings files ----

void MT::exportOptions()
{
    const QString dir = MTSettings::settingsDir();
    const QString name = userDialogs().saveFileName(tr("Wählen Sie ein Ausgabedateinamen!"), dir, QStringLiteral("*.pjxset"));
    if (name.isEmpty())
        return;
    const SettingsExportResult result = exportSettings(*_settings, dir, name);
    if (result.outcome == SettingsExportResult::WriteFailed)
        userDialogs().critical(tr("Einstellungen exportieren"),
                               tr("Die Einstellungen können nicht nach\n%1 geschrieben werden.").arg(result.file));
}

void MT::switchOptions()
{
    const QString file =
        userDialogs().openFileName(tr("Wählen Sie eine Einstellungsdatei."), MTSettings::settingsDir(), QStringLiteral("*.pjxset"));
    if (file.isEmpty())
        return;
    delete _settingsDialog;
    MTSettings::setSettingsFile(file);
    // A fresh object: what the new file does not name is the default, not a value left
    // over from the old file, and a file that cannot be read leaves the defaults.
    auto *fresh = new MTSettings;
    if (const int rc = fresh->load(file); rc != 0)
        logFailure("switchOptions", "MTSettings::load(file)", rc);
    // The device runs at the rate of the open project, which no settings file names.
    fresh->audioDeviceConfig.sampleRate = _settings->audioDeviceConfig.sampleRate;
    const AudioDeviceConfig before = _settings->audioDeviceConfig;
    fresh->setWritesOnDestroy(true);
    _settings->setWritesOnDestroy(false);
    delete _settings;
    _settings = fresh;
    // The box reads its key and MIDI bindings from the settings in force.
    if (IBoxActions *box = boxActions())
        box->setSettings(_settings);
    _settings->validate();
    updateFromSettings(true);
    // Without an open dialog applying leaves the devices alone; the new file's devices and
    // buffers must reach the engine all the same.
    const AudioDeviceConfig &now = _settings->audioDeviceConfig;
    if (now.inputDevice != before.inputDevice || now.outputDevice != before.outputDevice
        || now.disableInput != before.disableInput || now.framesPerBuffer != before.framesPerBuffer)
        applyAudioIOSettings();
    applyScale(_settings->appScaleMode, false);
    enableOptionalParts();
}

// ---- the audio channel window ----

namespace {

// The main window as the channel window reaches it; one for the main window's life.
class MTIOConfigHost : public QObject, public IIOConfigHost {
public:
    explicit MTIOConfigHost(MT *mt) : QObject(mt), _mt(mt) { setObjectName(QStringLiteral("ioConfigHost")); }
    MTSettings &settings() override { return *_mt->Settings(); }
    CommandManager *commandManager() override { return _mt->Doc() ? _mt->Doc()->ArrangerCmdMgr() : nullptr; }
    ref_ptr<ArrangerDoc> arrangement() override { return _mt->Doc() ? _mt->Doc()->Arranger() : ref_ptr<ArrangerDoc>(); }
    int applyAudioIOSettings() override { return _mt->applyAudioIOSettings(); }
    void openAudioSettings() override { _mt->openAudioSettings(); }

private:
    MT *_mt;
};

} // namespace

IOConfigDialog *MT::ioConfigDialog() const
{
    return _ioConfigDialog;
}

void MT::toggleIOConfigDialog(bool show)
{
    if (show) {
        if (!_ioConfigDialog) {
            auto *host = findChild<MTIOConfigHost *>(QStringLiteral("ioConfigHost"), Qt::FindDirectChildrenOnly);
            if (!host)
                host = new MTIOConfigHost(this);
            _ioConfigDialog = new IOConfigDialog(this, host);
            connect(IOConfigAction, &QAction::toggled, _ioConfigDialog.data(), &IOConfigDialog::setShown);
            // By the time destroyed() is sent the window is no IOConfigDialog any more: the
            // guard is dropped before the action follows.
            connect(_ioConfigDialog.data(), &QObject::destroyed, this, [this] {
                _ioConfigDialog.clear();
                toggleIOConfigDialog();
            });
        }
        _ioConfigDialog->show();
        _ioConfigDialog->raise();
    } else if (_ioConfigDialog) {
        _ioConfigDialog->hide();
    }
    if (sender() != IOConfigAction) {
        const QSignalBlocker quiet(IOConfigAction);
        IOConfigAction->setChecked(_ioConfigDialog && _ioConfigDialog->isVisible());
    }
}
