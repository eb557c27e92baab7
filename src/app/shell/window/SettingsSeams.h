#pragma once
// What applying the settings reaches that lives outside the settings' own flow: the hot
// keys of the main window and the MIDI devices chosen by name. The main controller's MIDI
// and hot-key wiring answers these calls; without it installed the steps are skipped, as
// on a machine without MIDI.

#include <QString>

class IInputSettingsTarget {
public:
    virtual ~IInputSettingsTarget() = default;
    // The shortcuts of the main window's actions, applied again from the settings.
    virtual void registerHotKeys() = 0;
    virtual bool midiInputOpen() const = 0;
    virtual QString midiInName() const = 0;
    virtual QString midiOutName() const = 0;
    // Closes the open devices and opens the named ones.
    virtual int openMIDIDevices(const QString &inName, const QString &outName) = 0;
};
