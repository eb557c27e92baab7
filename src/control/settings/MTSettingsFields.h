#pragma once
// The named values of the "MTSettings" element as one table in the order the settings file
// writes them, so that the file, the window layout file and the command-line checks read and
// write every key the same way.

#include "control/settings/MTSettings.h"
#include "basic/xml/Input.h"

#include <variant>

struct SettingField {
    enum Flags { DrivePath = 1, WriteOnly = 2 };
    const char *key;
    // monostate: a record of its own ("ColorSettings", "RecorderSettings").
    std::variant<std::monostate, QString MTSettings::*, int MTSettings::*, bool MTSettings::*, float MTSettings::*> ptr;
    unsigned flags = 0;
};

const std::vector<SettingField> &mtSettingsFields();
const SettingField *findSettingField(const char *key);

// One value as its element (paths in drive-independent form).
void writeSettingField(XML::Output &out, const MTSettings &settings, const SettingField &field);
// The element handler of one value, with settings as its target.
XML::Handler settingFieldHandler(MTSettings &settings, const SettingField &field);
// The value as text, for the correction report.
QString settingFieldText(const MTSettings &settings, const SettingField &field);
