#pragma once
// What the settings dialog needs of the user settings and of the running program, as two
// small interfaces: the application implements them over its settings object and its main
// controller, tests implement them over plain maps and fake devices.

#include "engine/device/AudioDeviceConfig.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>

class HotKeyList;

// A colour scheme as the colour page edits it: 64 colours (alpha in the top byte of the
// 32-bit value) and the background picture that may take the place of colour 55.
struct ColorScheme {
    static constexpr int kCount = 64;
    std::array<QColor, kCount> colors;
    QString backgroundImage;
    bool operator==(const ColorScheme &) const = default;
};

// The user settings by their keys in the settings file.
class ISettingsValues {
public:
    virtual ~ISettingsValues() = default;
    // bool, int, float or QString by key; an invalid variant for an unknown key.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual AudioDeviceConfig &audioDeviceConfig() = 0;
    virtual HotKeyList &keyBindings() = 0;
    virtual HotKeyList &midiBindings() = 0;
    virtual ColorScheme colors() const = 0;
    virtual void setColors(const ColorScheme &scheme) = 0;
    // The form of a path the dialog shows (a program-drive marker kept as the store has it).
    virtual QString toDriveIndependentPath(const QString &path) const { return path; }
};

// The running program as the dialog reaches it. Every call has a harmless default, so a
// dialog without a program (a test, the command-line tool) still works.
class ISettingsDialogHost {
public:
    virtual ~ISettingsDialogHost() = default;
    // 0 when the device layer can run the configuration.
    virtual int isFormatSupported(const AudioDeviceConfig &config);
    virtual QStringList midiInputNames() const { return {}; }
    virtual QStringList midiOutputNames() const { return {}; }
    virtual int midiDeviceCount() const { return 0; }
    virtual int openMIDIDevices(const QString &inName, const QString &outName) { return 0; }
    // The last MIDI message received as text; empty when none came.
    virtual QString lastMidiMessageText(bool withValue) const { return {}; }
    virtual void setMIDIActionsEnabled(bool on) {}
    // The folder of the project open in the main window, empty without one.
    virtual QString openProjectDir() const { return {}; }
    // The length in samples of the time range selected in the arranger, -1 without one.
    virtual int64_t arrangerSelectionLength() const { return -1; }
    virtual QString settingsDir() const;
    // The colour names in the user's language and the built-in scheme.
    virtual QString colorName(int index) const { return QString::number(index); }
    virtual ColorScheme defaultColors() const { return {}; }
    // A "*.colors" file: 0 or the store's error code.
    virtual int loadColors(const QString &path, ColorScheme &scheme) { return -982; }
    virtual int saveColors(const QString &path, const ColorScheme &scheme) { return -984; }
    // The main window shows the scheme at once (the colour page's preview).
    virtual void previewColors(const ColorScheme &scheme) {}
};
