#include "app/shell/window/MTSettingsAccess.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/project/SettingsFiles.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxControl.h"
#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"
#include "app/midi/MidiBackend.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"
#include "basic/gui/QtColor.h"

#include <variant>

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The keys of the settings that live outside the field table (the sound configuration,
// MIDI and the language).
struct Extra {
    const char *key;
    std::variant<QString MTSettings::*, int MTSettings::*, bool MTSettings::*, float MTSettings::*> ptr;
};

const Extra kExtras[] = {
    {"sampleRate", &MTSettings::sampleRate},
    {"newProjectTracks", &MTSettings::newProjectTracks},
    {"innerOuterPlayTime", &MTSettings::innerOuterPlayTime},
    {"normalizeLevel", &MTSettings::normalizeLevel},
    {"mpegBitrate", &MTSettings::mpegBitrate},
    {"playFasterMethod", &MTSettings::playFasterMethod},
    {"soundProblemMode", &MTSettings::soundProblemMode},
    {"individualAudioOut", &MTSettings::individualAudioOut},
    {"ioAdjustTrackNames", &MTSettings::ioAdjustTrackNames},
    {"midi_device", &MTSettings::midi_device},
    {"midi_out_device", &MTSettings::midi_out_device},
    {"mtcmode", &MTSettings::mtcmode},
};

template <class Ptr>
QVariant read(const MTSettings &s, Ptr p)
{
    return QVariant::fromValue(s.*p);
}

void store(MTSettings &s, QString MTSettings::*p, const QVariant &v) { s.*p = v.toString(); }
void store(MTSettings &s, int MTSettings::*p, const QVariant &v) { s.*p = v.toInt(); }
void store(MTSettings &s, bool MTSettings::*p, const QVariant &v) { s.*p = v.toBool(); }
void store(MTSettings &s, float MTSettings::*p, const QVariant &v) { s.*p = v.toFloat(); }

} // namespace

ColorScheme toColorScheme(const ColorSettings &colors)
{
    ColorScheme scheme;
    for (int i = 0; i < ColorScheme::kCount; ++i)
        scheme.colors[size_t(i)] = toQColor(colors.color(i));
    scheme.backgroundImage = colors.backgroundImage;
    return scheme;
}

ColorSettings toColorSettings(const ColorScheme &scheme)
{
    ColorSettings colors;
    for (int i = 0; i < ColorScheme::kCount; ++i)
        colors.setColor(i, toArgb(scheme.colors[size_t(i)]));
    colors.backgroundImage = scheme.backgroundImage;
    return colors;
}

// ---- the settings by key ----

QVariant MTSettingsValues::value(const QString &key) const
{
    if (key == QLatin1String("language"))
        return _s.language();
    const QByteArray name = key.toLatin1();
    if (const SettingField *f = findSettingField(name.constData()))
        return std::visit(Overloaded{[](std::monostate) { return QVariant(); }, [&](auto p) { return read(_s, p); }}, f->ptr);
    for (const Extra &e : kExtras)
        if (name == e.key)
            return std::visit([&](auto p) { return read(_s, p); }, e.ptr);
    return QVariant();
}

void MTSettingsValues::setValue(const QString &key, const QVariant &v)
{
    if (key == QLatin1String("language")) {
        _s.setLanguage(v.toString());
        return;
    }
    const QByteArray name = key.toLatin1();
    if (const SettingField *f = findSettingField(name.constData())) {
        std::visit(Overloaded{[](std::monostate) {}, [&](auto p) { store(_s, p, v); }}, f->ptr);
        return;
    }
    for (const Extra &e : kExtras)
        if (name == e.key)
            std::visit([&](auto p) { store(_s, p, v); }, e.ptr);
}

AudioDeviceConfig &MTSettingsValues::audioDeviceConfig()
{
    return _s.audioDeviceConfig;
}

HotKeyList &MTSettingsValues::keyBindings()
{
    return _s.ShortCuts();
}

HotKeyList &MTSettingsValues::midiBindings()
{
    return _s.MidiShortCuts();
}

ColorScheme MTSettingsValues::colors() const
{
    return toColorScheme(_s.colorSettings);
}

void MTSettingsValues::setColors(const ColorScheme &scheme)
{
    _s.colorSettings = toColorSettings(scheme);
}

QString MTSettingsValues::toDriveIndependentPath(const QString &path) const
{
    return _s.toDriveIndependentPath(path);
}

// ---- the main controller ----

int MTSettingsDialogHost::isFormatSupported(const AudioDeviceConfig &config)
{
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
    if (!input || input->lastMidiMessage() == 0)
        return QString();
    return _mt->midiMessageText(input->lastMidiMessage(), withValue);
}

void MTSettingsDialogHost::setMIDIActionsEnabled(bool on)
{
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
    if (const int rc = colors.load(path); rc != 0)
        return rc;
    _mt->Settings()->colorSettings = colors;
    _mt->applyColorSettings(colors);
    return 0;
}

int64_t MTSettingsDialogHost::arrangerSelectionLength() const
{
    MTBoxControl *box = _mt ? _mt->MTCtrl() : nullptr;
    const MTArrangerControl *arranger = box ? box->arrangerControl() : nullptr;
    return arranger ? int64_t(arranger->selectionLength()) : -1;
}
