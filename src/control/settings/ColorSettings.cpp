#include "control/settings/ColorSettings.h"

#include "control/settings/MTSettings.h"
#include "basic/DocumentObject.h"
#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {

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

const QString kTemplatePath = QStringLiteral("$TemplatePath");

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kLightGray(192, 192, 192);
const QColor kGray(160, 160, 164);
const QColor kDarkGray(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// The element names, made once: every character that is no letter or digit becomes "_".
const std::vector<QByteArray> &elementNames()
{
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> n;
        for (int i = 0; i < ColorSettings::kColorCount; ++i) {
            QString s = QString::fromUtf8(kColorKeys[i]);
            for (QChar &c : s)
                if (!c.isLetterOrNumber())
                    c = QLatin1Char('_');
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
    explicit ColorFile(ColorSettings &c) : _c(c) {}
    const char *typeName() const override { return "ColorSettings"; }
    void writeContent(XML::Output &out) const override { _c.write(out); }
    void read(XML::Element &element) override { ColorSettings::read(element, &_c); }

private:
    ColorSettings &_c;
};

bool isSkipped(QPalette::ColorRole role, const QPalette::ColorRole *skipped, int count)
{
    for (int i = 0; skipped && i < count; ++i)
        if (skipped[i] == role)
            return true;
    return false;
}

} // namespace

QString colorKey(int index)
{
    if (index < 0 || index >= ColorSettings::kColorCount)
        return QStringLiteral("unbekannte Farbe");
    return QString::fromUtf8(kColorKeys[index]);
}

QString colorName(int index)
{
    if (index < 0 || index >= ColorSettings::kColorCount)
        return QCoreApplication::translate("Colors", "unbekannte Farbe");
    return QCoreApplication::translate("Colors", kColorKeys[index]);
}

QByteArray colorElementName(int index)
{
    return index >= 0 && index < ColorSettings::kColorCount ? elementNames()[size_t(index)] : QByteArray();
}

ColorSettings::ColorSettings() : backgroundImage(QStringLiteral("$TemplatePath/back/back.png"))
{
    const QColor defaults[55] = {
        kBlack, kLightGray, kWhite, kGray, kYellow, kGreen, QColor(1, 167, 245), QColor(85, 114, 201),
        QColor(0, 128, 128), QColor(180, 70, 70), QColor(0, 0, 128), QColor(112, 0, 255), kLightGray,
        QColor(51, 128, 180), kBlue, kGreen, kRed, kBlue.darker(200), kBlack, QColor(4, 4, 4), kLightGray,
        kBlue.lighter(150), QColor(32, 32, 32),
        // clip editor
        kBlack, kBlack, kYellow, QColor(1, 167, 245), kRed, kRed.darker(200), kBlue, kBlue.darker(200), kGray,
        QColor(51, 128, 180), kGreen, QColor(180, 70, 70), kRed, kGreen, kRed.darker(200),
        // scroll bar, clip kinds, clipboard, time displays, edit windows
        kGray.darker(200), QColor(192, 192, 255), kRed, QColor(128, 0, 0), QColor(123, 189, 247),
        QColor(166, 64, 64), QColor(108, 177, 112), QColor(0, 0, 255), kWhite, kBlack, kRed, kRed, kRed,
        kBlue.lighter(120), kGray, kWhite, kWhite};
    // Kept as the 8-bit RGB colours the scheme stores: Qt computes darker and lighter in
    // finer steps and another colour model.
    for (int i = 0; i < 55; ++i)
        _colors[i] = QColor::fromRgba(defaults[i].rgba());
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QPalette p = QApplication::palette();
        const QPalette::ColorRole roles[9] = {QPalette::Window,     QPalette::WindowText, QPalette::Base,
                                              QPalette::Text,       QPalette::Button,     QPalette::ButtonText,
                                              QPalette::Highlight,  QPalette::HighlightedText, QPalette::BrightText};
        for (int i = 0; i < 9; ++i)
            _colors[55 + i] = QColor::fromRgba(p.color(QPalette::Active, roles[i]).rgba());
    }
}

void ColorSettings::write(XML::Output &out) const
{
    QString p = backgroundImage;
    const QString dir = MTSettings::settingsDir();
    if (!dir.isEmpty() && p.startsWith(dir))
        p = kTemplatePath + QLatin1Char('/') + p.mid(dir.size());
    out.WriteElement("backgroundImage", toXmlText(p));
    for (int i = 0; i < kColorCount; ++i)
        out.WriteElement(elementNames()[size_t(i)].constData(), colorToXmlText(_colors[i]));
}

void ColorSettings::read(XML::Element &element, void *target)
{
    auto *c = static_cast<ColorSettings *>(target);
    element.Process({
        XML::Handler("backgroundImage", [c](XML::Element &e) { readXmlText(e, c->backgroundImage); }),
        XML::Handler("*", [c](XML::Element &e) {
            const QByteArray name = e.GetName().toUtf8();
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
    if (!p.isEmpty() && !p.startsWith(kTemplatePath) && QDir::isRelativePath(p))
        p = MTSettings::settingsDir() + p;
}

int ColorSettings::save(const QString &path) const
{
    ColorSettings copy = *this;
    ColorFile file(copy);
    return saveXMLtoFile(file, "ColorSettings", path);
}

int ColorSettings::load(const QString &path)
{
    ColorFile file(*this);
    return loadXMLfromFile(file, "ColorSettings", path);
}

void ColorSettings::fillColorGroup(QPalette &palette, const QPalette::ColorRole *skipped, int count) const
{
    auto skip = [&](QPalette::ColorRole r) { return isSkipped(r, skipped, count); };
    auto set = [&](QPalette::ColorRole r, const QBrush &b) {
        if (!skip(r))
            palette.setBrush(QPalette::Active, r, b);
    };
    set(QPalette::Window, _colors[55]);
    set(QPalette::Button, _colors[59]);
    if (!backgroundImage.isEmpty() && !skip(QPalette::Window)) {
        QString path = backgroundImage;
        QString dir = MTSettings::settingsDir();
        if (dir.endsWith(QLatin1Char('/')))
            dir.chop(1);
        path.replace(kTemplatePath, dir);
        const QPixmap image(path);
        if (!image.isNull()) {
            palette.setBrush(QPalette::Active, QPalette::Window, QBrush(_colors[55], image));
            if (!skip(QPalette::Button))
                palette.setBrush(QPalette::Active, QPalette::Button, QBrush(_colors[59], image));
        }
    }
    set(QPalette::Base, _colors[57]);
    set(QPalette::WindowText, _colors[56]);
    set(QPalette::Text, _colors[58]);
    set(QPalette::ButtonText, _colors[60]);
    set(QPalette::Highlight, _colors[61]);
    set(QPalette::HighlightedText, _colors[62]);
    set(QPalette::BrightText, _colors[63]);
    const QColor b = palette.color(QPalette::Active, QPalette::Button);
    set(QPalette::Light, b.lighter(150));
    set(QPalette::Midlight, b.lighter(115));
    set(QPalette::Mid, b.darker(150));
    set(QPalette::Dark, b.darker(200));
    set(QPalette::Shadow, kBlack);
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = QPalette::ColorRole(r);
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
        palette.setBrush(QPalette::Disabled, role, palette.brush(QPalette::Active, role));
    }
    // Every role the styles draw disabled text with: buttons take ButtonText, labels
    // WindowText, and menu entries, fields and lists Text. Greying only the first two left
    // disabled menu entries black, as if they could be chosen.
    for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
        if (!skip(role))
            palette.setBrush(QPalette::Disabled, role, kDarkGray);
    }
}

void ColorSettings::applyPalette(QWidget *widget, const QPalette::ColorRole *skipped, int count) const
{
    if (!widget)
        return;
    QPalette p = widget->palette();
    fillColorGroup(p, skipped, count);
    if (p != widget->palette())
        widget->setPalette(p);
}

void ColorSettings::applyToWidget(QWidget *timeDisplay) const
{
    if (!timeDisplay)
        return;
    static const QPalette::ColorRole skipped[2] = {QPalette::Window, QPalette::WindowText};
    QPalette p = timeDisplay->palette();
    fillColorGroup(p, skipped, 2);
    p.setColor(QPalette::Window, _colors[46]);
    p.setColor(QPalette::WindowText, _colors[47]);
    if (p != timeDisplay->palette())
        timeDisplay->setPalette(p);
    timeDisplay->setAutoFillBackground(true);
    // The time display of the widget kit takes its header colour through a slot of that
    // name; this layer does not know the class itself.
    if (timeDisplay->metaObject()->indexOfMethod("setHeaderColor(QColor)") >= 0)
        QMetaObject::invokeMethod(timeDisplay, "setHeaderColor", Q_ARG(QColor, _colors[48]));
}

void ColorSettings::applyEditColors(QWidget *widget, bool active) const
{
    if (!widget)
        return;
    static const QPalette::ColorRole skipped[2] = {QPalette::Window, QPalette::Text};
    QPalette p = widget->palette();
    fillColorGroup(p, skipped, 2);
    const QColor base = _colors[active ? 51 : 52];
    const QColor text = _colors[active ? 53 : 54];
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::Text, text);
    }
    p.setColor(QPalette::Window, base);
    if (p != widget->palette())
        widget->setPalette(p);
}

const ColorSettings &defaultColorSettings()
{
    static const ColorSettings defaults;
    return defaults;
}
