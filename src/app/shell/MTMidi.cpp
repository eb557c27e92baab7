// The main controller's hot keys, MIDI devices and controller input, and its watch over the
// sound card: the key bindings go to the main window's actions and to the accelerator, MIDI
// input is read on every UI tick and runs the box's bound actions, and a sound card that
// stops talking marks the sample-rate label and is handled by the user's policy.

#include "app/shell/MT.h"

#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "app/shell/window/MainWindowKeys.h"
#include "app/shell/window/SoundProblemWatch.h"
#include "app/midi/MidiBackendChoice.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"
#include "app/shell/window/SettingsSeams.h"
#include "basic/gui/HotKeyAccel.h"
#include "gui/ClickLabel.h"

// What applying the settings asks of the hot keys and the MIDI devices.
class MTInputSettings : public IInputSettingsTarget {
public:
    explicit MTInputSettings(MT &mt) : _mt(mt) {}
    void registerHotKeys() override { _mt.registerHotKeys(); }
    bool midiInputOpen() const override { return _mt._midi && _mt._midi->midiInputOpen(); }
    QString midiInName() const override { return _mt._midi ? _mt._midi->midiInName() : QString(); }
    QString midiOutName() const override { return _mt._midi ? _mt._midi->midiOutName() : QString(); }
    int openMIDIDevices(const QString &inName, const QString &outName) override
    {
        return _mt.openMIDIDevices(inName, outName);
    }

private:
    MT &_mt;
};

void MT::createMidiAndSoundWatch()
{
    _hotKeys = new HotKeyAccel(this);
    _hotKeys->setObjectName(QStringLiteral("hotKeys"));
    connect(_hotKeys, &HotKeyAccel::activated, this, &MT::hotKeyActivated);

    _soundReactions = std::make_unique<LabelSoundReactions>(sampleRateLabel(), [this] { return applyAudioIOSettings(); });
    _soundWatch = new SoundProblemWatch([this] { return _engine ? _engine->Status() : 0; },
                                        [this] { return _settings ? _settings->soundProblemMode : 0; },
                                        *_soundReactions, nullptr, this);
    if (auto *label = qobject_cast<ClickLabel *>(sampleRateLabel()))
        connect(label, &ClickLabel::clicked, this, &MT::soundProblems);

    if (IBoxActions *box = boxActions())
        box->setSettings(_settings);
    registerHotKeys();

    _midiBackend = createMidiBackend();
    _midi = std::make_unique<MidiConnection>(*_midiBackend);
    _midiInput = std::make_unique<MidiControllerInput>(_midi->ports(), &_settings->MidiShortCuts(), boxActions());
    openMIDIDevices(_settings->midi_device, _settings->midi_out_device);
    _inputSettingsOfMidi = std::make_unique<MTInputSettings>(*this);
    setInputSettingsTarget(_inputSettingsOfMidi.get());
}

void MT::closeMidiAndSoundWatch()
{
    setInputSettingsTarget(nullptr);
    // The MIDI clock's thread drives the engine's output: it stops before the engine goes.
    if (_midi)
        openMIDIDevices(QString(), QString());
    delete _soundWatch;
    _soundWatch = nullptr;
    if (IBoxActions *box = boxActions())
        box->setSettings(nullptr);
}

// ---- hot keys ----

void MT::registerHotKeys()
{
    registerMainWindowKeys(*this, *_settings, *_hotKeys, boxActions());
}

void MT::hotKeyActivated(int id)
{
    if (IBoxActions *box = boxActions())
        box->keyAction(id);
}

// ---- MIDI ----

int MT::openMIDIDevices(const QString &inName, const QString &outName)
{
    IMidiOutProcessor *owner = _engine ? _engine->midiOutProcessor() : nullptr;
    return _midi->openMIDIDevices(inName, outName, owner);
}

int MT::pollMIDIInput()
{
    if (!_midiInput)
        return 0;
    // The bindings are those of the settings in force, which switching settings replaces.
    _midiInput->setBindings(&_settings->MidiShortCuts());
    return _midiInput->pollMIDIInput();
}

QString MT::midiMessageText(uint32_t message, bool withValue) const
{
    return _midiInput->midiMessageText(message, withValue);
}

void MT::setMIDIActionsEnabled(bool on)
{
    _midiInput->setMIDIActionsEnabled(on);
}

// ---- sound card ----

void MT::soundProblems()
{
    if (_soundWatch)
        _soundWatch->soundProblems();
}
