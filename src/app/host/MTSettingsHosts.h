#pragma once
// The settings dialog's and the project menus' view of the main controller: its devices,
// MIDI input, colours and project (MTSettingsDialogHost); its snapshots and colour schemes
// (MTMenuHost).

#include "app/shell/window/MainWindowHosts.h"
#include "dialogs/settings/SettingsAccess.h"

class MT;

class MTSettingsDialogHost : public ISettingsDialogHost {
public:
    explicit MTSettingsDialogHost(MT *mt) : _mt(mt) {}
    int isFormatSupported(const AudioDeviceConfig &config) override;
    QStringList midiInputNames() const override;
    QStringList midiOutputNames() const override;
    int midiDeviceCount() const override;
    int openMIDIDevices(const QString &inName, const QString &outName) override;
    QString lastMidiMessageText(bool withValue) const override;
    void setMIDIActionsEnabled(bool on) override;
    QString openProjectDir() const override;
    QString settingsDir() const override;
    QString colorName(int index) const override;
    ColorScheme defaultColors() const override;
    int loadColors(const QString &path, ColorScheme &scheme) override;
    int saveColors(const QString &path, const ColorScheme &scheme) override;
    void previewColors(const ColorScheme &scheme) override;
    int64_t arrangerSelectionLength() const override;

private:
    QStringList midiNames(bool inputs) const;
    MT *_mt;
};

// The snapshot and colour-scheme menus' view of the main window.
class MTMenuHost : public IProjectMenuHost {
public:
    explicit MTMenuHost(MT *mt) : _mt(mt) {}
    QString projectDir() const override;
    int saveSnapshot(bool force) override;
    int loadSnapshot(const QString &postFix) override;
    QString settingsDir() const override;
    QString shippedSchemesDir() const override;
    int applyColorScheme(const QString &path) override;

private:
    MT *_mt;
};
