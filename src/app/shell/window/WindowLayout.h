#pragma once
// The window layout keys of the user settings as a file of their own (root
// "ProjectSettings"): "settings.xml" of a project directory, or the default layout
// "projectsettings.xml" beside the settings file.

#include <QString>

class MTSettings;

namespace XML {
class Output;
class Element;
}

class WindowLayout {
public:
    explicit WindowLayout(MTSettings &settings) : _settings(settings) {}

    // The 38 layout values in their fixed order.
    void write(XML::Output &out) const;
    // Children by name in any order; missing ones keep their keys. Then the settings are
    // validated (the window must still fit on the screen). 0.
    int read(XML::Element &element);

    // Whole files. save: 0 or -984 (the old file stays until the new one is complete);
    // load: 0, -955 (empty name), -982, -947 or a reader's code.
    int save(const QString &path) const;
    int load(const QString &path);

    // The keys the layout file holds, in the order written.
    static const char *const kKeys[38];

private:
    MTSettings &_settings;
};
