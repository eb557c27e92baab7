/*
 * Replaces the settings store and the surrounding program for dialog tests. A test fills the
 * public members, hands both objects to a dialog and reads the same members afterwards, so nothing
 * touches real settings or MIDI devices. The anonymous namespace gives each source file that
 * includes this its own copy of the classes.
 */
#pragma once
// The settings and the program as the settings dialog sees them, held in plain maps, and
// the devices they run on: fake sound cards and a device layer that serves chosen rates.

#include "basic/HotKey.h"
#include "dialogs/settings/SettingsAccess.h"

#include <QMap>
#include <QSet>

namespace {

class FakeValues : public ISettingsValues {
public:
    // A missing key yields an invalid variant and is not added to the map, so the map holds only
    // keys that were really set.
    QVariant value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QVariant &v) override { values[key] = v; }
    AudioDeviceConfig &audioDeviceConfig() override { return audio; }
    HotKeyList &keyBindings() override { return keys; }
    HotKeyList &midiBindings() override { return midi; }
    ColorScheme colors() const override { return scheme; }
    void setColors(const ColorScheme &s) override { scheme = s; }

    QMap<QString, QVariant> values;
    AudioDeviceConfig audio;
    HotKeyList keys{true};
    HotKeyList midi{false};
    ColorScheme scheme;
};

class FakeHost : public ISettingsDialogHost {
public:
    int isFormatSupported(const AudioDeviceConfig &config) override
    {
        // Zero means supported; the negative number stands for refusal.
        return rates.contains(config.sampleRate) ? 0 : -971;
    }
    QStringList midiInputNames() const override { return midiIn; }
    QStringList midiOutputNames() const override { return midiOut; }
    int midiDeviceCount() const override { return int(midiIn.size() + midiOut.size()); }
    QString lastMidiMessageText(bool withValue) const override { return withValue ? lastWithValue : lastMessage; }
    int64_t arrangerSelectionLength() const override { return selection; }
    QString settingsDir() const override { return dir; }
    ColorScheme defaultColors() const override
    {
        ColorScheme s;
        // Gives each entry its own colour, so mixed up indices show: entry 12 is (12, 24, 36).
        for (int i = 0; i < ColorScheme::kCount; ++i)
            s.colors[size_t(i)] = QColor(i, 2 * i, 3 * i);
        s.backgroundImage = QStringLiteral("standard.png");
        return s;
    }
    void previewColors(const ColorScheme &s) override
    {
        // Keeps the last scheme and counts the calls.
        previewed = s;
        ++previews;
    }

    QSet<int> rates{44100, 48000, 88200, 96000};
    QStringList midiIn;
    QStringList midiOut;
    QString lastMessage;
    QString lastWithValue;
    int64_t selection = -1;
    QString dir;
    ColorScheme previewed;
    int previews = 0;
};

} // namespace
