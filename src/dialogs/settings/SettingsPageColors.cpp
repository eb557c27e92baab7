// The page "Farben" of the settings dialog: 64 colours with alpha and the background
// picture, previewed at once in the main window.

#include "dialogs/settings/SettingsDialog.h"

#include "basic/UserInterface.h"
#include "dialogs/request/PixmapChooser.h"
#include "dialogs/settings/SettingsForm.h"
#include "gui/widgets/ColorTriangle.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

// These numbers index ColorScheme::colors and, as the list is filled in the same order, are also
// rows of colorList.
constexpr int kBackgroundColor = 55;
constexpr int kCaptureBackground = 57;
constexpr int kCaptureText = 58;

QColor fromParts(int red, int green, int blue, int alpha)
{
    // Each part is cut to 8 bits, so 256 would become 0. The parts are made unsigned before the
    // shift because an alpha of 128 or more reaches the top bit. Red 255, green 128, blue 0 and
    // alpha 255 give 0xffff8000, and fromRgba keeps the alpha.
    return QColor::fromRgba((uint(alpha & 0xff) << 24) | (uint(red & 0xff) << 16) | (uint(green & 0xff) << 8) | uint(blue & 0xff));
}

} // namespace

QWidget *SettingsDialog::buildColorsPage()
{
    // The page has no parent yet; the tab widget takes ownership when the constructor adds it.
    auto *page = named(new QWidget, "colorsTabPage");
    auto *box = named(new QGroupBox(page), "groupBox16");
    colorList = named(new QListWidget(box), "colorList");
    // The row of an entry must equal its colour index, because colorSelected uses the row directly
    // as an index. Sorting this list would break that link.
    for (int i = 0; i < ColorScheme::kCount; ++i)
        colorList->addItem(_host->colorName(i));
    colorTriangle = new QtColorTriangle(box, "colorTriangle");
    colorTriangle->setObjectName(QStringLiteral("colorTriangle"));
    colorTriangle->setMinimumSize(160, 160);

    colorPatternStack = named(new QStackedWidget(box), "colorPatternStack");
    auto *numbers = named(new QWidget, "WStackPage");
    redEdit = spin(numbers, "redEdit", 0, 255);
    greenEdit = spin(numbers, "greenEdit", 0, 255);
    blueEdit = spin(numbers, "blueEdit", 0, 255);
    alphaEdit = spin(numbers, "alphaEdit", 0, 255);
    auto *numberLayout = new QGridLayout(numbers);
    int row = 0;
    // The label and its box share a row, and the counter moves on only with the box. It ends at 4,
    // the empty row that takes the spare height below.
    for (auto [text, edit] : {std::pair{tr("Rot"), redEdit}, std::pair{tr("Grün"), greenEdit}, std::pair{tr("Blau"), blueEdit},
                              std::pair{tr("Alpha"), alphaEdit}}) {
        numberLayout->addWidget(label(numbers, text, edit), row, 0);
        numberLayout->addWidget(edit, row++, 1);
    }
    numberLayout->setRowStretch(row, 1);
    auto *picture = named(new QWidget, "WStackPage_2");
    choosePatternButton = button(picture, "choosePatternButton", tr("Muster wählen..."), tr("Hintergrundmuster auswählen"));
    clearPatternButton = button(picture, "clearPatternButton", tr("Muster löschen"), tr("Hintergrundmuster löschen und Farbe nutzen."));
    pixmapPattern = named(new QLabel(picture), "pixmapPattern");
    pixmapPattern->setMinimumSize(64, 64);
    auto *pictureLayout = new QVBoxLayout(picture);
    pictureLayout->addWidget(choosePatternButton);
    pictureLayout->addWidget(clearPatternButton);
    pictureLayout->addWidget(pixmapPattern, 1);
    // The order counts: colorSelected shows page 0, the numbers, for ordinary colours and page 1,
    // the picture, for the background. The stack also takes ownership of both pages.
    colorPatternStack->addWidget(numbers);
    colorPatternStack->addWidget(picture);

    resetOneColor = button(box, "resetOneColor", tr("Farbe zurücksetzen"), tr("Selektierte Farbe auf ihren Standardwert zurücksetzen"));
    resetAllColors = button(box, "resetAllColors", tr("Alle zurücksetzen"), tr("Alle Farben auf Ihren Standardwert zurücksetzen"));
    importColorsButton = button(box, "importColorsButton", tr("Importieren..."), tr("Farbeinstellungen aus Datei nachladen"));
    exportColorsButton = button(box, "exportColorsButton", tr("Exportieren..."), tr("Farbeinstellungen in Datei speichern"));

    auto *grid = new QGridLayout(box);
    grid->addWidget(colorList, 0, 0, 3, 1);
    grid->addWidget(colorTriangle, 0, 1);
    grid->addWidget(colorPatternStack, 0, 2);
    auto *resets = new QHBoxLayout;
    resets->addWidget(resetOneColor);
    resets->addWidget(resetAllColors);
    grid->addLayout(resets, 1, 1, 1, 2);
    auto *files = new QHBoxLayout;
    files->addWidget(importColorsButton);
    files->addWidget(exportColorsButton);
    grid->addLayout(files, 2, 1, 1, 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);

    // The signals are connected last, so nothing set while building the page can call a slot
    // before the controls exist. The two colorChanged slots differ only in their argument, hence
    // the explicit overloads.
    connect(colorList, &QListWidget::currentRowChanged, this, &SettingsDialog::colorSelected);
    connect(colorTriangle, &QtColorTriangle::colorChanged, this, qOverload<const QColor &>(&SettingsDialog::colorChanged));
    for (QSpinBox *edit : {redEdit, greenEdit, blueEdit, alphaEdit})
        connect(edit, &QSpinBox::valueChanged, this, qOverload<int>(&SettingsDialog::colorChanged));
    connect(resetOneColor, &QPushButton::clicked, this, &SettingsDialog::resetColorPressed);
    connect(resetAllColors, &QPushButton::clicked, this, &SettingsDialog::resetAllColorsPressed);
    connect(importColorsButton, &QPushButton::clicked, this, &SettingsDialog::importColors);
    connect(exportColorsButton, &QPushButton::clicked, this, &SettingsDialog::exportColors);
    connect(choosePatternButton, &QPushButton::clicked, this, &SettingsDialog::choosePattern);
    connect(clearPatternButton, &QPushButton::clicked, this, &SettingsDialog::clearPattern);
    return page;
}

void SettingsDialog::applyPreviewColors(const ColorScheme &colors)
{
    // Repaints just the two labels that show a captured key or MIDI message. They belong to other
    // pages, which must have been built before this is called.
    for (QLabel *capture : {NewKeyText, MIDINewKeyText}) {
        QPalette p = capture->palette();
        p.setColor(QPalette::Window, colors.colors[kCaptureBackground]);
        p.setColor(QPalette::WindowText, colors.colors[kCaptureText]);
        capture->setPalette(p);
    }
    note(QStringLiteral("applyPreviewColors"));
}

void SettingsDialog::anyColorChanged()
{
    // Passes on the working copy, not the stored settings. The slots that change _colors call this
    // last, so the host gets the finished change.
    _host->previewColors(_colors);
}

void SettingsDialog::showColor(const QColor &color)
{
    for (auto [edit, part] : {std::pair{redEdit, color.red()}, std::pair{greenEdit, color.green()},
                              std::pair{blueEdit, color.blue()}, std::pair{alphaEdit, color.alpha()}}) {
        // Without the blocker the first setValue would call colorChanged(int) while the other
        // boxes still hold the old colour. Going from 10, 20, 30 to 200, 100, 50 would store 200,
        // 20, 30 on the way.
        const QSignalBlocker quiet(edit);
        edit->setValue(part);
    }
}

void SettingsDialog::showPattern(const QString &path)
{
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    // An empty path or a file that cannot be loaded leaves the pixmap null, which clears the
    // label.
    pixmapPattern->setPixmap(pixmap);
}

void SettingsDialog::colorSelected(int index)
{
    // The list reports row -1 when it has no current entry; the last selected colour then stays in
    // force.
    if (index < 0 || index >= ColorScheme::kCount)
        return;
    _colorIndex = index;
    colorPatternStack->setCurrentIndex(index == kBackgroundColor ? 1 : 0);
    {
        // Showing a colour is not an edit: the blocker keeps the triangle from sending it back to
        // colorChanged, which would store it and start a preview.
        const QSignalBlocker quiet(colorTriangle);
        colorTriangle->setColor(_colors.colors[size_t(index)]);
    }
    showColor(_colors.colors[size_t(index)]);
    // The row already fits when the list made the call. It differs when the code selects a colour,
    // and the blocked signal then keeps this method from being entered again.
    if (colorList->currentRow() != index) {
        const QSignalBlocker quiet(colorList);
        colorList->setCurrentRow(index);
    }
}

void SettingsDialog::colorChanged(int)
{
    // One slot serves four boxes, so the argument does not tell which one changed; the whole
    // colour is put together from all of them.
    const QColor color = fromParts(redEdit->text().toInt(), greenEdit->text().toInt(), blueEdit->text().toInt(), alphaEdit->text().toInt());
    _colors.colors[size_t(_colorIndex)] = color;
    showColor(color);
    {
        const QSignalBlocker quiet(colorTriangle);
        colorTriangle->setColor(color);
    }
    anyColorChanged();
}

void SettingsDialog::colorChanged(const QColor &picked)
{
    // The alpha comes from its box, not from the picked colour, so choosing another hue keeps the
    // transparency: pure red picked with 128 in the box is stored with alpha 128. The triangle is
    // the source here and needs no update.
    const QColor color = fromParts(picked.red(), picked.green(), picked.blue(), alphaEdit->value());
    _colors.colors[size_t(_colorIndex)] = color;
    showColor(color);
    anyColorChanged();
}

void SettingsDialog::resetColorPressed()
{
    // Only this one entry is replaced. When the background is selected, its picture stays, as that
    // is kept apart in backgroundImage.
    const QColor color = _host->defaultColors().colors[size_t(_colorIndex)];
    _colors.colors[size_t(_colorIndex)] = color;
    {
        const QSignalBlocker quiet(colorTriangle);
        colorTriangle->setColor(color);
    }
    showColor(color);
    anyColorChanged();
}

void SettingsDialog::resetAllColorsPressed()
{
    // Replaces the whole scheme, including the background picture, so the pattern has to be shown
    // again too. The selected row stays the same.
    _colors = _host->defaultColors();
    showPattern(_colors.backgroundImage);
    colorSelected(_colorIndex);
    anyColorChanged();
}

void SettingsDialog::choosePattern()
{
    // An installed choosePictureFiles takes the place of the chooser. Only the first file of the
    // answer is used, and an empty answer leaves everything as it was.
    const QStringList files = choosePictureFiles ? choosePictureFiles(this) : choosePixmapFiles(this);
    if (files.isEmpty() || files.first().isEmpty())
        return;
    QPixmap pixmap;
    // The file is loaded before anything is stored, so an unreadable picture leaves the old
    // pattern and the scheme untouched. The scheme keeps the path, not the image.
    if (!pixmap.load(files.first())) {
        warnAbort(tr("Hintergrundmuster auswählen"), tr("Fehler beim Laden der Datei %1. Dateiformat nicht unterstützt.").arg(files.first()));
        return;
    }
    pixmapPattern->setPixmap(pixmap);
    _colors.backgroundImage = files.first();
    anyColorChanged();
}

void SettingsDialog::clearPattern()
{
    pixmapPattern->setPixmap(QPixmap());
    // An empty path means no picture; the background's own colour entry is not touched.
    _colors.backgroundImage.clear();
    anyColorChanged();
}

void SettingsDialog::importColors()
{
    const QString file = userDialogs().openFileName(tr("Farbeinstellungsdatei auswählen"), _host->settingsDir(), tr("Farbeinstellung (*.colors)"));
    if (file.isEmpty())
        return;
    if (_host->loadColors(file, _colors) != 0)
        warnAbort(tr("Farbeinstellung importieren"), tr("Fehler beim Importieren der Datei %1.").arg(file));
    // Runs after a failed load as well, so that the controls and the preview agree with whatever
    // _colors holds by then.
    showPattern(_colors.backgroundImage);
    colorSelected(_colorIndex);
    anyColorChanged();
}

void SettingsDialog::exportColors()
{
    QString file = userDialogs().saveFileName(tr("neue Farbeinstellungsdatei wählen"), _host->settingsDir(), tr("Farbeinstellung (*.colors)"));
    if (file.isEmpty())
        return;
    // "abend" becomes "abend.colors", while a name with an ending of its own, such as "abend.txt",
    // is kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".colors");
    // Writes the working copy, so the file also gets changes that have not been applied yet.
    if (_host->saveColors(file, _colors) != 0)
        warnAbort(tr("Farbeinstellung exportieren"), tr("Fehler beim Exportieren der Datei %1.").arg(file));
}
