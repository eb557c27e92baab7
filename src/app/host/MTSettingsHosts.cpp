/*
 * Lets the settings dialog and the project menus work on the main controller through narrow
 * interfaces. Most calls go straight through, with empty or neutral results where an engine,
 * document, MIDI input or box is absent. Colours are converted between the dialog's ColorScheme
 * and the ColorSettings that can be loaded, saved and applied.
 */
#include "app/host/MTSettingsHosts.h"

#include "app/shell/MT.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "app/project/MTDoc.h"
#include "app/project/SettingsFiles.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxControl.h"
#include "control/settings/MTSettings.h"
#include "app/midi/MidiBackend.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"

// ---- the main controller ----

int MTSettingsDialogHost::isFormatSupported(const AudioDeviceConfig &config)
{
    // The qualified call runs the interface's own answer; an unqualified one would come back here.
    return _mt->Engine() ? _mt->Engine()->isFormatSupported(config) : ISettingsDialogHost::isFormatSupported(config);
}

QStringList MTSettingsDialogHost::midiNames(bool inputs) const
{
    QStringList names;
    IMidiBackend *backend = _mt ? _mt->midiBackend() : nullptr;
    if (!backend)
        return names;
    for (int i = 0; i < backend->countDevices(); ++i) {
        MidiDeviceInfo info;
        // Devices of the other direction are skipped, so a position in the list is not a device
        // index: with inputs at 0 and 2 and an output at 1, the second input name belongs to
        // device 2. A device with both directions appears in both lists.
        if (backend->deviceInfo(i, info) && (inputs ? info.input : info.output))
            names << info.name;
    }
    return names;
}

QStringList MTSettingsDialogHost::midiInputNames() const
{
    return midiNames(true);
}

QStringList MTSettingsDialogHost::midiOutputNames() const
{
    return midiNames(false);
}

int MTSettingsDialogHost::midiDeviceCount() const
{
    IMidiBackend *backend = _mt ? _mt->midiBackend() : nullptr;
    return backend ? backend->countDevices() : 0;
}

int MTSettingsDialogHost::openMIDIDevices(const QString &inName, const QString &outName)
{
    return _mt->openMIDIDevices(inName, outName);
}

QString MTSettingsDialogHost::lastMidiMessageText(bool withValue) const
{
    const MidiControllerInput *input = _mt->midiInput();
    // 0 is the value before a first message has arrived, so it gives an empty text.
    if (!input || input->lastMidiMessage() == 0)
        return QString();
    return _mt->midiMessageText(input->lastMidiMessage(), withValue);
}

void MTSettingsDialogHost::setMIDIActionsEnabled(bool on)
{
    // Without a MIDI input the request is dropped and not remembered for later.
    if (_mt->midiInput())
        _mt->setMIDIActionsEnabled(on);
}

QString MTSettingsDialogHost::openProjectDir() const
{
    return _mt->Doc() ? _mt->projectDir() : QString();
}

QString MTSettingsDialogHost::settingsDir() const
{
    return MTSettings::settingsDir();
}

QString MTSettingsDialogHost::colorName(int index) const
{
    return ::colorName(index);
}

ColorScheme MTSettingsDialogHost::defaultColors() const
{
    return toColorScheme(defaultColorSettings());
}

int MTSettingsDialogHost::loadColors(const QString &path, ColorScheme &scheme)
{
    ColorSettings colors = toColorSettings(scheme);
    const int rc = colors.load(path);
    // The scheme is written back whatever load returned, so callers should look at the result code
    // before using it.
    scheme = toColorScheme(colors);
    return rc;
}

int MTSettingsDialogHost::saveColors(const QString &path, const ColorScheme &scheme)
{
    return toColorSettings(scheme).save(path);
}

void MTSettingsDialogHost::previewColors(const ColorScheme &scheme)
{
    _mt->applyColorSettings(toColorSettings(scheme));
}

// ---- the snapshot and colour-scheme menus ----

QString MTMenuHost::projectDir() const
{
    return _mt->Doc() ? _mt->Doc()->ProjectDir() : QString();
}

int MTMenuHost::saveSnapshot(bool force)
{
    return _mt->saveSnapshot(force);
}

int MTMenuHost::loadSnapshot(const QString &postFix)
{
    return _mt->loadSnapshot(postFix);
}

QString MTMenuHost::settingsDir() const
{
    return MTSettings::settingsDir();
}

QString MTMenuHost::shippedSchemesDir() const
{
    return shippedColorSchemesDir();
}

int MTMenuHost::applyColorScheme(const QString &path)
{
    ColorSettings colors;
    // Loading into a local object keeps the settings and the display as they were when the file
    // cannot be read.
    if (const int rc = colors.load(path); rc != 0)
        return rc;
    // Storing the colours as well as applying them is what sets this apart from previewColors,
    // which just passes them to the window.
    _mt->Settings()->colorSettings = colors;
    _mt->applyColorSettings(colors);
    return 0;
}

int64_t MTSettingsDialogHost::arrangerSelectionLength() const
{
    MTBoxControl *box = _mt ? _mt->MTCtrl() : nullptr;
    const MTArrangerControl *arranger = box ? box->arrangerControl() : nullptr;
    // -1 means there is no arranger to ask, which keeps it distinct from an empty selection.
    return arranger ? int64_t(arranger->selectionLength()) : -1;
}
