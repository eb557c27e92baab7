/*
 * Builds the widgets of the rack panel and of the effect window, and holds no document state. The
 * controllers reach the widgets through public members, connect their signals and write names and
 * pictures into them. On a language change each form sets its own tooltips and labels again but
 * leaves an effect name that a controller has written. The preset box counts the program's own
 * changes, so its user can tell them from typing. The effect window announces its end while its
 * children still exist, so that an editor inside can be closed in time.
 */
#include "gui/fxrack/FXRackForms.h"

#include "basic/gui/MimeSourceFactory.h"
#include "gui/QPixmapButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QPixmap picture(const char *name)
{
    return MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(name));
}

// state0 is the picture for state 0 and state1 the one for state 1; the controllers switch between
// them with setPixmapState. A checked bypass button means the effect is off, so "FXOff.png" is its
// second picture. Taking no focus keeps the keyboard where the user was working.
Q2PixmapButton *toggleButton(QWidget *parent, const QString &name, const char *state0, const char *state1)
{
    auto *b = new Q2PixmapButton(parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setFixedSize(16, 16);
    b->setFocusPolicy(Qt::NoFocus);
    b->setPixmap(picture(state0));
    b->setPixmap2(picture(state1));
    return b;
}

} // namespace

FXRack::FXRack(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FXRack"));
    setFrameShape(QFrame::NoFrame);
    // Three rows of 16 pixels need 48, so 50 keeps a layout from stretching the rack in height,
    // while its width stays free.
    setMaximumSize(32767, 50);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("FXRackLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    rackHeader = new QLabel(this);
    rackHeader->setObjectName(QStringLiteral("rackHeader"));
    rackHeader->setFixedWidth(13);
    rackHeader->setScaledContents(false);
    rackHeader->setPixmap(picture("MasterFX-Hdr.png"));
    // The header picture runs down beside all three slot rows.
    grid->addWidget(rackHeader, 0, 0, 3, 1);

    static const char *const kRowLayouts[3] = {"layout4", "layout4_2", "layout4_3"};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QGridLayout;
        row->setObjectName(QLatin1String(kRowLayouts[i]));
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const QString n = QString::number(i + 1);
        fxMute[i] = toggleButton(this, QStringLiteral("fxMute") + n, "FXOn.png", "FXOff.png");
        fxSelect[i] = new QPushButton(this);
        fxSelect[i]->setObjectName(QStringLiteral("fxSelect") + n);
        fxSelect[i]->setMaximumHeight(16);
        fxSelect[i]->setFocusPolicy(Qt::NoFocus);
        fxSelect[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fxEdit[i] = toggleButton(this, QStringLiteral("fxEdit") + n, "FXEditOff.png", "FXEditOn.png");
        row->addWidget(fxMute[i], 0, 0);
        row->addWidget(fxSelect[i], 0, 1);
        row->addWidget(fxEdit[i], 0, 2);
        grid->addLayout(row, i, 1);
    }
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2, 2, 1);
    // Has to come before the size is worked out below, because the placeholder texts count in
    // minimumSizeHint.
    languageChange();
    // 193 x 48 is where the rack starts; its frame may give it less, down to what the
    // slots need, and never less (a fixed minimum here pushed it out of its frame).
    resize(QSize(193, 48).expandedTo(minimumSizeHint()));
}

void FXRack::languageChange()
{
    setWindowTitle(tr("FXRack"));
    for (int i = 0; i < 3; ++i) {
        fxMute[i]->setText(QString());
        fxMute[i]->setToolTip(tr("Effekt deaktivieren"));
        fxEdit[i]->setToolTip(tr("Effekt-Fenster öffnen"));
        fxSelect[i]->setToolTip(tr("Effekt auswählen"));
        // The controller writes the slot's name; an unbound rack shows the empty slot.
        if (fxSelect[i]->text().isEmpty())
            fxSelect[i]->setText(tr("kein Effekt"));
    }
}

void FXRack::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    // The base class still gets the event, as it has its own work to do for style, font and
    // similar changes.
    QFrame::changeEvent(event);
}

PresetComboBox::PresetComboBox(QWidget *parent) : QComboBox(parent)
{
    // This also creates the line edit, which FXWindowControl connects to when it opens a window.
    setEditable(true);
    // A typed name renames the current program; it never becomes an item of its own.
    setInsertPolicy(QComboBox::NoInsert);
}

void PresetComboBox::setCurrentItem(int n)
{
    // A counter and not a flag, so that nested calls keep it above 0 until the outermost one is
    // done.
    ++_counter;
    // An index of -1 clears the selection. If the user typed "Foo" over item 2 and item 2 is
    // selected again, the index does not change and no text is written, which is why the text is
    // compared below.
    setCurrentIndex(n);
    // An editable box keeps the typed text when the index does not change: show the item.
    if (n >= 0 && n < count() && currentText() != itemText(n))
        setEditText(itemText(n));
    --_counter;
}

// Adding items to an empty box makes Qt select the first one by itself, so the caller has to
// select the real program afterwards.
void PresetComboBox::fill(const QStringList &names)
{
    ++_counter;
    clear();
    addItems(names);
    --_counter;
}

// The header spans both columns of the upper row, with the editor frame and a spacer below it. The
// spacer takes up the difference when the header needs more width than the plug-in's editor.
FXWindow::FXWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FXWindow"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("FXWindowLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    fxHeader = new QFrame(this);
    fxHeader->setObjectName(QStringLiteral("fxHeader"));
    fxHeader->setMaximumHeight(24);
    fxHeader->setFrameShape(QFrame::StyledPanel);
    fxHeader->setFrameShadow(QFrame::Raised);
    // Without this a child frame does not paint its palette's window colour, and the colour set
    // below would not show.
    fxHeader->setAutoFillBackground(true);
    QPalette pal = fxHeader->palette();
    pal.setColor(QPalette::Window, QColor(153, 151, 140));
    fxHeader->setPalette(pal);
    auto *row = new QHBoxLayout(fxHeader);
    row->setObjectName(QStringLiteral("fxHeaderLayout"));
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(6);

    fxBypass = toggleButton(fxHeader, QStringLiteral("fxBypass"), "FXOn.png", "FXOff.png");
    fxSelectButton = new QPushButton(fxHeader);
    fxSelectButton->setObjectName(QStringLiteral("fxSelectButton"));
    fxSelectButton->setMinimumWidth(150);
    fxSelectButton->setMaximumHeight(16);
    fxSelectButton->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise: pressing Enter after
    // typing a preset name would click one of them.
    fxSelectButton->setAutoDefault(false);
    fxSelectButton->setDefault(false);
    textLabel1 = new QLabel(fxHeader);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    presetSelectBox = new PresetComboBox(fxHeader);
    presetSelectBox->setObjectName(QStringLiteral("presetSelectBox"));
    presetSelectBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    presetFileMenu = new QPushButton(fxHeader);
    presetFileMenu->setObjectName(QStringLiteral("presetFileMenu"));
    presetFileMenu->setFixedSize(16, 16);
    presetFileMenu->setFocusPolicy(Qt::NoFocus);
    presetFileMenu->setAutoDefault(false);
    presetFileMenu->setDefault(false);
    presetFileMenu->setIcon(QIcon(picture("menutriangle.png")));
    row->addWidget(fxBypass);
    row->addWidget(fxSelectButton);
    row->addWidget(textLabel1);
    row->addWidget(presetSelectBox, 1);
    row->addWidget(presetFileMenu);
    row->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addWidget(fxHeader, 0, 0, 1, 2);

    fxFrame = new QFrame(this);
    fxFrame->setObjectName(QStringLiteral("fxFrame"));
    fxFrame->setFrameShape(QFrame::StyledPanel);
    fxFrame->setFrameShadow(QFrame::Raised);
    grid->addWidget(fxFrame, 1, 0);
    // Shrinks to nothing where the editor alone fixes the width.
    grid->addItem(new QSpacerItem(40, 0, QSizePolicy::Preferred, QSizePolicy::Minimum), 1, 1);
    resize(QSize(576, 480).expandedTo(minimumSizeHint()));
    languageChange();
}

FXWindow::~FXWindow()
{
    // Must be sent from this destructor: the child widgets are deleted later, in the base class,
    // so a directly connected slot still finds the frame and its native window.
    emit windowGoing();
}

int FXWindow::headerHeight() const
{
    // A size hint of 20 gives 20 and one of 28 gives 24, in line with the header's maximum height,
    // so the window never reserves more than the header can fill.
    return qMin(24, fxHeader->sizeHint().height());
}

int FXWindow::headerMinimumWidth() const
{
    return fxHeader->minimumSizeHint().width();
}

void FXWindow::languageChange()
{
    setWindowTitle(tr("FXWindow"));
    fxBypass->setToolTip(tr("Effekt deaktivieren"));
    // Only an empty button gets the placeholder; otherwise a language change would wipe out the
    // name of the effect.
    if (fxSelectButton->text().isEmpty())
        fxSelectButton->setText(tr("kein Effekt"));
    fxSelectButton->setToolTip(tr("Effekt auswählen"));
    textLabel1->setText(tr("Preset"));
    presetFileMenu->setToolTip(tr("Preset/Bank laden/speichern"));
}

void FXWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QDialog::changeEvent(event);
}
