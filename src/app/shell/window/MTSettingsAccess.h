#pragma once
// The settings dialog's view of the user settings: the settings by key (MTSettingsValues) and
// the colour schemes as the dialog and the settings keep them. Its view of the main
// controller lives with the hosts (app/host/MTSettingsHosts.h).

#include "control/settings/ColorSettings.h"
#include "dialogs/settings/SettingsAccess.h"

class MTSettings;

ColorScheme toColorScheme(const ColorSettings &colors);
ColorSettings toColorSettings(const ColorScheme &scheme);

class MTSettingsValues : public ISettingsValues {
public:
    explicit MTSettingsValues(MTSettings &settings) : _s(settings) {}
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    AudioDeviceConfig &audioDeviceConfig() override;
    HotKeyList &keyBindings() override;
    HotKeyList &midiBindings() override;
    ColorScheme colors() const override;
    void setColors(const ColorScheme &scheme) override;
    QString toDriveIndependentPath(const QString &path) const override;

private:
    MTSettings &_s;
};
