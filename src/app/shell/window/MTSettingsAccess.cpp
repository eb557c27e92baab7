/*
 * Gives the settings dialog access to the user settings by string key and turns the stored colours
 * into the dialog's scheme and back. A key is looked up in a fixed order: the language, then the
 * field table, then the short list kept here. A hit in the last two is a pointer to a member of
 * MTSettings, and a visitor reads or writes through it. Reading and writing follow the same order,
 * so both must be changed together.
 */
#include "app/shell/window/MTSettingsAccess.h"

#include "app/project/SettingsFiles.h"
#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"
#include "basic/gui/QtColor.h"

#include <variant>

namespace {

// Joins several lambdas into one visitor. The plain monostate lambda wins over the generic one, so
// a field without a member pointer never gets to read or store.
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
    // Each pointer type listed here needs its own store overload below, or setValue does not
    // compile.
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

// The type of the member pointer picks the overload. A value that does not convert is stored as
// the type's zero: the text "abc" for an int member becomes 0.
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

// Colours are matched by index and the result starts from a fresh object, so a new member has to
// be copied in both functions or it is lost when a scheme is read and set back.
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
    // A table entry ends the search even when it holds no pointer; the answer is then an invalid
    // QVariant, as for an unknown key.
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
    // An unknown key passes through this loop and changes nothing.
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
    // The caller gets a copy: its edits take effect only through setColors.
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
