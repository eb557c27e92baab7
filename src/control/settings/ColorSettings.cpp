/*
 * Holds a colour scheme as a fixed table of indexed colours plus a background image path, and
 * moves it to and from XML. One list of German keys supplies the display names and, with special
 * characters replaced, the XML element names, so an index means the same colour everywhere. A new
 * scheme starts with built-in colours, and its last nine entries come from a palette callback if
 * one is set. Saving and loading wrap the scheme in a small document object, which hands the work
 * back to write() and read().
 */
#include "control/settings/ColorSettings.h"

#include "control/settings/MTSettings.h"
#include "basic/DocumentObject.h"
#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// The position in this list is the colour's index, shared with the default table, the palette
// block from 55 on and the element names. Inserting or reordering entries therefore shifts colours
// against their defaults. The text is also the translation key and the source of the element name,
// so rewording an entry means that colour is no longer found in scheme files saved before.
const char *const kColorKeys[ColorSettings::kColorCount] = {
    QT_TRANSLATE_NOOP("Colors", "Spuren Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Rahmen"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Text"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Clip"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Clip Wellenform"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Tonkopf"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Textmarker"),
    QT_TRANSLATE_NOOP("Colors", "Spuren CD-Marker"),
    QT_TRANSLATE_NOOP("Colors", "Spuren inaktive Textmarker"),
    QT_TRANSLATE_NOOP("Colors", "Spuren ausgewählter Clip"),
    QT_TRANSLATE_NOOP("Colors", "Spuren eingefrorener Clip"),
    QT_TRANSLATE_NOOP("Colors", "Spuren ausgewählter eingefrorener Clip"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Drag 'n Drop Clip"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Bereichsauswahl"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Kreuzblende"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Ein- und Ausblenden"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Ducking"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Hintergrund O-Ton"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Hintergrund stummgeschaltet"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Clip stummgeschaltet"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Clip Wellenform stummgeschaltet"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Hintergrund O-Ton stummgeschaltet"),
    QT_TRANSLATE_NOOP("Colors", "Spuren Clip-Titel Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Rahmen"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Wellenform"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Textmarker"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Lautstärke Kurve"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Inaktive Lautstärke Kurve"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Balance Kurve"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Inaktive Balance Kurve"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Schnittmarker"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Bereichsauswahl"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Tonkopf"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Schnittkopf"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Kreuzblenden"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Ein- und Ausblenden"),
    QT_TRANSLATE_NOOP("Colors", "Clip-Editor Nulllinie"),
    QT_TRANSLATE_NOOP("Colors", "Scroll-Leiste Wellenform"),
    QT_TRANSLATE_NOOP("Colors", "Clip nach Zusammenführen"),
    QT_TRANSLATE_NOOP("Colors", "Clip nach Aufnahme"),
    QT_TRANSLATE_NOOP("Colors", "Clip aus O-Ton-Aufnahme"),
    QT_TRANSLATE_NOOP("Colors", "Clipboard Takes"),
    QT_TRANSLATE_NOOP("Colors", "Clipboard Clips"),
    QT_TRANSLATE_NOOP("Colors", "Clipboard Arranger Clips"),
    QT_TRANSLATE_NOOP("Colors", "Clipboard Selektierte Clips"),
    QT_TRANSLATE_NOOP("Colors", "Zeitanzeigen Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "Zeitanzeigen Text"),
    QT_TRANSLATE_NOOP("Colors", "Zeitanzeigen Kopfzeile"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Bereichsmarker"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Bereichstext"),
    QT_TRANSLATE_NOOP("Colors", "aktives Editfenster"),
    QT_TRANSLATE_NOOP("Colors", "inaktives Editfenster"),
    QT_TRANSLATE_NOOP("Colors", "aktives Editfenster Text"),
    QT_TRANSLATE_NOOP("Colors", "inaktives Editfenster Text"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Vordergrund"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Text-Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Text"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Buttons und Menüs"),
    QT_TRANSLATE_NOOP("Colors", "allgemein Button-Text"),
    QT_TRANSLATE_NOOP("Colors", "allgemein hervorgehobener Hintergrund"),
    QT_TRANSLATE_NOOP("Colors", "allgemein hervorgehobener Text"),
    QT_TRANSLATE_NOOP("Colors", "allgemein stark hervorgehobener Text"),
};

// Placeholder for the settings directory in stored image paths, so a scheme still finds its image
// when that directory is somewhere else.
const QString kTemplatePath = QStringLiteral("$TemplatePath");

constexpr ArgbColor kBlack(0, 0, 0);
constexpr ArgbColor kWhite(255, 255, 255);
constexpr ArgbColor kLightGray(192, 192, 192);
constexpr ArgbColor kGray(160, 160, 164);
constexpr ArgbColor kRed(255, 0, 0);
constexpr ArgbColor kGreen(0, 255, 0);
constexpr ArgbColor kBlue(0, 0, 255);
constexpr ArgbColor kYellow(255, 255, 0);
// Qt's darker(200) and lighter(150 or 120) of red, blue and grey, as the 8-bit colours the
// scheme stores (Qt computes them in finer steps and another colour model).
constexpr ArgbColor kDarkBlue(0, 0, 127);
constexpr ArgbColor kDarkRed(127, 0, 0);
constexpr ArgbColor kDarkerGray(80, 80, 82);
constexpr ArgbColor kLightBlue(127, 127, 255);
constexpr ArgbColor kPaleBlue(51, 51, 255);

// Null until setPaletteSource() is called. The callback fills nine colours and returns false when
// it has none to give.
bool (*g_paletteSource)(ArgbColor colors[9]) = nullptr;

// The element names, made once: every character that is no letter or digit becomes "_".
const std::vector<QByteArray> &elementNames()
{
    // Built on the first call and kept, since both reading and writing look names up by index.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> n;
        for (int i = 0; i < ColorSettings::kColorCount; ++i) {
            // Decoded from UTF-8 first, so that an umlaut is one letter and stays; working on
            // bytes would break it up. "Spuren Drag 'n Drop Clip" becomes
            // "Spuren_Drag__n_Drop_Clip", with one underscore for the blank and one for the
            // apostrophe.
            QString s = QString::fromUtf8(kColorKeys[i]);
            for (QChar &c : s)
                if (!c.isLetterOrNumber())
                    c = QLatin1Char('_');
            // Entry 19 is stored as "Spuren_Clip_stummgeschaltet2". The suffix is part of the file
            // format: without it, this colour would not be matched in files already written.
            if (i == 19)
                s += QLatin1Char('2');
            n.push_back(s.toUtf8());
        }
        return n;
    }();
    return names;
}

// A document object around the scheme, so that the "*.colors" file goes through the XML
// layer's whole-file functions (atomic write, the usual result codes).
class ColorFile : public DocumentObject {
public:
    // Keeps only a reference, so the scheme must outlive the wrapper; save() and load() use it as
    // a local for a single call.
    explicit ColorFile(ColorSettings &c) : _c(c) {}
    const char *typeName() const override { return "ColorSettings"; }
    void writeContent(XML::Output &out) const override { _c.write(out); }
    void read(XML::Element &element) override { ColorSettings::read(element, &_c); }

private:
    ColorSettings &_c;
};

} // namespace

QString colorKey(int index)
{
    // Gives the untranslated key; an index outside the table gets a fallback text instead of
    // reading past the end.
    if (index < 0 || index >= ColorSettings::kColorCount)
        return QStringLiteral("unbekannte Farbe");
    return QString::fromUtf8(kColorKeys[index]);
}

QString colorName(int index)
{
    if (index < 0 || index >= ColorSettings::kColorCount)
        return QCoreApplication::translate("Colors", "unbekannte Farbe");
    // The key is looked up in the "Colors" context, the same one the table's entries are marked
    // with for translation.
    return QCoreApplication::translate("Colors", kColorKeys[index]);
}

QByteArray colorElementName(int index)
{
    // An index outside the table gives an empty array.
    return index >= 0 && index < ColorSettings::kColorCount ? elementNames()[size_t(index)] : QByteArray();
}

ColorSettings::ColorSettings() : backgroundImage(QStringLiteral("$TemplatePath/back/back.png"))
{
    // Entries 0 to 54 in key order: 0 to 22 for the tracks, 23 to 37 for the clip editor, 38 to 54
    // for the rest. The nine general colours that follow are not listed here because they come
    // from the palette.
    const ArgbColor defaults[55] = {
        kBlack, kLightGray, kWhite, kGray, kYellow, kGreen, ArgbColor(1, 167, 245), ArgbColor(85, 114, 201),
        ArgbColor(0, 128, 128), ArgbColor(180, 70, 70), ArgbColor(0, 0, 128), ArgbColor(112, 0, 255), kLightGray,
        ArgbColor(51, 128, 180), kBlue, kGreen, kRed, kDarkBlue, kBlack, ArgbColor(4, 4, 4), kLightGray,
        kLightBlue, ArgbColor(32, 32, 32),
        // clip editor
        kBlack, kBlack, kYellow, ArgbColor(1, 167, 245), kRed, kDarkRed, kBlue, kDarkBlue, kGray,
        ArgbColor(51, 128, 180), kGreen, ArgbColor(180, 70, 70), kRed, kGreen, kDarkRed,
        // scroll bar, clip kinds, clipboard, time displays, edit windows
        kDarkerGray, ArgbColor(192, 192, 255), kRed, ArgbColor(128, 0, 0), ArgbColor(123, 189, 247),
        ArgbColor(166, 64, 64), ArgbColor(108, 177, 112), ArgbColor(0, 0, 255), kWhite, kBlack, kRed, kRed, kRed,
        kPaleBlue, kGray, kWhite, kWhite};
    for (int i = 0; i < 55; ++i)
        _colors[i] = defaults[i];
    ArgbColor palette[9];
    // Fills entries 55 to 63, from "allgemein Hintergrund" to "allgemein stark hervorgehobener
    // Text", in that order. Without a source, or when it returns false, the local array is never
    // read and these entries stay as the member was initialised.
    if (g_paletteSource && g_paletteSource(palette)) {
        for (int i = 0; i < 9; ++i)
            _colors[55 + i] = palette[i];
    }
}

void ColorSettings::setPaletteSource(bool (*source)(ArgbColor colors[9]))
{
    // Affects only schemes constructed afterwards. Set it before the first call of
    // defaultColorSettings(), whose object is built once and then kept.
    g_paletteSource = source;
}

QString ColorSettings::backgroundImagePath() const
{
    QString path = backgroundImage;
    QString dir = MTSettings::settingsDir();
    // The placeholder is followed by its own slash, so the directory's is dropped. With "/cfg/" as
    // settings directory, "$TemplatePath/back/back.png" becomes "/cfg/back/back.png". The stored
    // path keeps its placeholder, as only a copy is changed.
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return path.replace(kTemplatePath, dir);
}

void ColorSettings::write(XML::Output &out) const
{
    QString p = backgroundImage;
    const QString dir = MTSettings::settingsDir();
    // The reverse of backgroundImagePath(): with the directory "/cfg/", "/cfg/back/a.png" is
    // written as "$TemplatePath/back/a.png". An image elsewhere keeps its path, and an empty
    // directory is skipped because every string starts with an empty one.
    if (!dir.isEmpty() && p.startsWith(dir))
        p = kTemplatePath + QLatin1Char('/') + p.mid(dir.size());
    out.WriteElement("backgroundImage", toXmlText(p));
    for (int i = 0; i < kColorCount; ++i)
        out.WriteElement(elementNames()[size_t(i)].constData(), colorToXmlText(_colors[i]));
}

void ColorSettings::read(XML::Element &element, void *target)
{
    // Static with an untyped target, so the caller must pass a ColorSettings; the cast cannot
    // check it.
    auto *c = static_cast<ColorSettings *>(target);
    element.Process({
        XML::Handler("backgroundImage", [c](XML::Element &e) { readXmlText(e, c->backgroundImage); }),
        XML::Handler("*", [c](XML::Element &e) {
            const QByteArray name = e.GetName().toUtf8();
            // Elements are matched by name and not by position, so their order in the file does
            // not matter. An unknown name is passed over, and a colour the file does not mention
            // keeps the value it had.
            const auto &names = elementNames();
            for (int i = 0; i < kColorCount; ++i) {
                if (names[size_t(i)] == name) {
                    readXmlColor(e, &c->_colors[i]);
                    return;
                }
            }
        }),
    });
    QString &p = c->backgroundImage;
    // Runs after all elements are read. A relative path such as "back/a.png" is taken as relative
    // to the settings directory; empty, absolute and placeholder paths stay as they are.
    if (!p.isEmpty() && !p.startsWith(kTemplatePath) && QDir::isRelativePath(p))
        p = MTSettings::settingsDir() + p;
}

int ColorSettings::save(const QString &path) const
{
    // The wrapper needs a non-const scheme because it can also read, so this const method hands it
    // a copy.
    ColorSettings copy = *this;
    ColorFile file(copy);
    return saveXMLtoFile(file, "ColorSettings", path);
}

int ColorSettings::load(const QString &path)
{
    // Reads straight into this object, so the file's colours are laid over the present ones.
    ColorFile file(*this);
    return loadXMLfromFile(file, "ColorSettings", path);
}

const ColorSettings &defaultColorSettings()
{
    // Built on first use and shared from then on; the palette colours are those the source gave at
    // that moment.
    static const ColorSettings defaults;
    return defaults;
}
