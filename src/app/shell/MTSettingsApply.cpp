// Pushing the user settings into the running program: time display, language, shortcuts,
// style and colours, display data, playback speed, audio devices, recording, MIDI, the
// settings file, the database link and the plug-in catalogue.

#include "app/shell/MT.h"
#include "cutter/ClipPropertyDialog.h"

#include "control/settings/MTSettings.h"
#include "app/shell/window/AppStyle.h"
#include "app/shell/window/MainWindowHosts.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "dialogs/settings/SettingsDialog.h"
#include "app/shell/window/SettingsSeams.h"
#include "basic/Globals.h"
#include "basic/timetext.h"
#include "basic/vunoSettings.h"
#include "engine/core/RealtimeEngine.h"
#include "file/AudioFactory.h"
#include "gui/CopyProgress.h"
#include "gui/QTimeDisplay.h"
#include "gui/TimeToolbar.h"
#include "gui/widgets/AxisLine.h"
#include "VST/vnVSTHost.h"

#include <QAction>
#include <QPushButton>
#include <QFileInfo>

void MT::updateFromSettings(bool rescanPlugins)
{
    IBoxControl *box = _controllers.box.get();
    IArrangerControl *arranger = box ? box->arranger() : nullptr;

    MTSettingsValues values(*_settings);
    if (_settingsDialog)
        _settingsDialog->writeSettings(values);
    _settings->validate();

    if (_settings->framesPerSecond != framesPerSecond() || _settings->timeFormat != timeMode()) {
        setFramesPerSecond(_settings->framesPerSecond);
        setTimeMode(_settings->timeFormat);
        if (arranger)
            arranger->refreshLocatorDisplays();
        for (int i = 0; box && i < 2; ++i)
            if (TimeViewControl *control = box->cutter(i)->timeControl())
                control->updateTimeTexts();
        for (AxisLine *axis : findChildren<AxisLine *>())
            axis->repaint();
    }

    applyLanguageSettings();
    if (_inputSettings)
        _inputSettings->registerHotKeys();
    applyStyleAndColors();

    if (AudioFactory *fab = Globals::AudioFab())
        fab->setDisplayDataMode(_settings->rddInProjectDir ? 3 : 1);
    RealtimeEngine::setPlayFasterMethod(_settings->playFasterMethod);

    if (_settingsDialog && _settingsDialog->writeAudioSettings(values))
        applyAudioIOSettings();
    enableRecord(!_settings->audioDeviceConfig.disableInput);

    if (_inputSettings
        && (_settings->midi_device != _inputSettings->midiInName()
            || _settings->midi_out_device != _inputSettings->midiOutName()))
        _inputSettings->openMIDIDevices(_settings->midi_device, _settings->midi_out_device);

    if (_settingsDialog)
        _settings->save(settingsFilePath());

    _dbmProgramExists = QFileInfo(_settings->dbmPath).isFile();

    const bool spool = _settings->useSPOOLdb;
    const bool wantedExists = spool ? bool(_spooldbserver) : bool(_digasserver);
    const bool otherExists = spool ? bool(_digasserver) : bool(_spooldbserver);
    if (!wantedExists || otherExists) {
        deleteDatabaseServers();
        createDatabaseServer();
        const IDatabaseServer *server = spool ? _spooldbserver.get() : _digasserver.get();
        updateDatabaseActions(server && server->isRunning());
    }

    if (rescanPlugins) {
        // The scan reads every plug-in of the folder: its window shows only when it takes
        // longer than half a second.
        CopyProgress progress(this, tr("Plugins analysieren..."), 100);
        if (pluginScan)
            pluginScan(_settings->vstPluginDir, &progress);
        else if (vnVSTHost *host = vstHost())
            host->scanPlugins(_settings->vstPluginDir, &progress);
    }

    if (arranger) {
        arranger->applyEditSettings(*_settings);
        arranger->updateTrackIODevices();
    }
}

// ---- database link ----

void MT::deleteDatabaseServers()
{
    _digasserver.reset();
    _spooldbserver.reset();
}

void MT::createDatabaseServer()
{
    const auto &make = mainWindowHosts().databaseServer;
    if (!make)
        return;
    if (_settings->useSPOOLdb) {
        if (!_spooldbserver)
            _spooldbserver = make(DatabaseKind::Spooldb, *this);
    } else if (!_digasserver) {
        _digasserver = make(DatabaseKind::Digas, *this);
    }
}

bool MT::dbAvailable() const
{
    if (_settings && _settings->useSPOOLdb)
        return _spooldbserver && _spooldbserver->isRunning();
    return _digasserver && _digasserver->isRunning();
}

void MT::updateDatabaseActions(bool available)
{
    mixdown2DBAction->setEnabled(available);
    exportDBAction->setEnabled(available);
    fileExportDB->setEnabled(available && !_settings->useSPOOLdb);
    digasDBMAction->setEnabled(_dbmProgramExists);
    if (IBoxControl *box = _controllers.box.get()) {
        box->enableDBAction(available);
        box->arranger()->enableDBButtons(available);
    }
    if (ClipPropertyDialog *properties = ClipPropertyDialog::existing())
        properties->take2DBButton->setEnabled(available);
}

void MT::enableDB(bool on)
{
    if (!on)
        return;
    if (!_digasserver && !_spooldbserver)
        createDatabaseServer();
    updateDatabaseActions(dbAvailable());
}

// ---- recording, effect racks, MIDI ----

void MT::enableRecord(bool on)
{
    if (_controllers.box)
        _controllers.box->enableRecord(on);
}

void MT::enableFX(bool on)
{
    IBoxControl *box = _controllers.box.get();
    if (!on || !box)
        return;
    box->showMasterFXRack(true);
    box->cutter(0)->showFXRack(true);
    box->cutter(1)->showFXRack(true);
    attachFXRacks();
}

void MT::enableMIDI(bool on)
{
    if (on && _inputSettings && !_inputSettings->midiInputOpen())
        _inputSettings->openMIDIDevices(_settings->midi_device, _settings->midi_out_device);
}

// ---- style and colours ----

void MT::applyStyleAndColors()
{
    applyAppStyle(_settings->xpStyle);
    applyColorSettings(_settings->colorSettings);
    disableBackgroundErase(this);
}

void MT::disableBackgroundErase(QWidget *top)
{
    // The editors paint their whole area themselves: erasing first only makes them flicker.
    // The window, the box, scroll areas and splitters keep their background: every window
    // is drawn through a backing store here, so erasing them cannot flicker, and the parts
    // of them no child covers would otherwise show whatever the buffer held (black).
    const auto noErase = [](QWidget *w) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setAttribute(Qt::WA_NoSystemBackground);
    };
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (w->inherits("MTClipEditor") || w->inherits("MTClipEdit") || w->inherits("ArrangerEdit"))
            noErase(w);
    }
}
