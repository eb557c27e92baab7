#pragma once
// A colour scheme: 64 named colours and a background image that give the editor its look.
// The user settings hold the active scheme; "*.colors" files in the settings directory hold
// others. A value type, copied whole. It needs no window system: the widget kit puts it on
// widgets (gui/SettingsOnScreen.h).

#include "basic/ArgbColor.h"

#include <QByteArray>
#include <QString>

namespace XML {
class Output;
class Element;
}

class ColorSettings {
public:
    static constexpr int kColorCount = 64;

    // The built-in defaults; colours 55..63 come from the application palette of the
    // moment and stay invalid while no application object exists (or the program has no
    // window layer to ask).
    ColorSettings();
    // Where colours 55..63 come from: the window layer's source fills the nine colours of the
    // application palette (Window, WindowText, Base, Text, Button, ButtonText, Highlight,
    // HighlightedText, BrightText) and says whether there was one.
    static void setPaletteSource(bool (*source)(ArgbColor colors[9]));

    // "backgroundImage" (with the settings directory written as "$TemplatePath/"), then the
    // 64 colours in index order, into an element the caller opened.
    void write(XML::Output &out) const;
    // Element handler (target: the ColorSettings); colours not named keep their values.
    static void read(XML::Element &element, void *target);

    // A "*.colors" file (root "ColorSettings"). save: 0 or -984; load: 0, -955, -982, -947.
    int save(const QString &path) const;
    int load(const QString &path);

    ArgbColor color(int index) const { return _colors[index]; }
    void setColor(int index, ArgbColor c) { _colors[index] = c; }
    // The background image with the settings directory in place of "$TemplatePath".
    QString backgroundImagePath() const;

    bool operator==(const ColorSettings &) const = default;

    QString backgroundImage;

private:
    ArgbColor _colors[kColorCount];
};

// The untranslated name ("unbekannte Farbe" outside 0..63), and the name in the user's
// language (context "Colors").
QString colorKey(int index);
QString colorName(int index);
// The element name of a colour in the XML form.
QByteArray colorElementName(int index);

// The built-in scheme, made on first use and kept for the run.
const ColorSettings &defaultColorSettings();
