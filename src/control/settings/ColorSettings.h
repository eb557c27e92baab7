#pragma once
// A colour scheme: 64 named colours and a background image that give the editor its look.
// The user settings hold the active scheme; "*.colors" files in the settings directory hold
// others. A value type, copied whole.

#include <QColor>
#include <QPalette>
#include <QString>

namespace XML {
class Output;
class Element;
}

class QWidget;
class QTimeDisplay;

class ColorSettings {
public:
    static constexpr int kColorCount = 64;

    // The built-in defaults; colours 55..63 come from the application palette of the
    // moment and stay invalid while no application object exists.
    ColorSettings();

    // "backgroundImage" (with the settings directory written as "$TemplatePath/"), then the
    // 64 colours in index order, into an element the caller opened.
    void write(XML::Output &out) const;
    // Element handler (target: the ColorSettings); colours not named keep their values.
    static void read(XML::Element &element, void *target);

    // A "*.colors" file (root "ColorSettings"). save: 0 or -984; load: 0, -955, -982, -947.
    int save(const QString &path) const;
    int load(const QString &path);

    const QColor &color(int index) const { return _colors[index]; }
    void setColor(int index, const QColor &c) { _colors[index] = c; }

    // The roles of `skipped` (count entries, may be null) stay as they are.
    void fillColorGroup(QPalette &palette, const QPalette::ColorRole *skipped = nullptr, int count = 0) const;
    void applyPalette(QWidget *widget, const QPalette::ColorRole *skipped = nullptr, int count = 0) const;
    void applyEditColors(QWidget *widget, bool active) const;
    // Time displays: palette without Window and WindowText, then colours 46, 47 and the
    // header colour 48 (through the widget's setHeaderColor, when it has one).
    void applyToWidget(QWidget *timeDisplay) const;

    bool operator==(const ColorSettings &) const = default;

    QString backgroundImage;

private:
    QColor _colors[kColorCount];
};

// The untranslated name ("unbekannte Farbe" outside 0..63), and the name in the user's
// language (context "Colors").
QString colorKey(int index);
QString colorName(int index);
// The element name of a colour in the XML form.
QByteArray colorElementName(int index);

// The built-in scheme, made on first use and kept for the run.
const ColorSettings &defaultColorSettings();
