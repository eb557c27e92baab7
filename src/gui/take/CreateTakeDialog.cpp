/*
 * Builds the take dialog by hand, fills it from the caller's Setup and turns its widgets back into
 * render parameters. The constructor makes the widgets and takes their texts from
 * languageChange(); prepare() comes after that, since it replaces some of these texts with ones
 * made for the clip. Three buttons end the dialog through done() with their target as result,
 * while cancel goes through reject(). The widgets keep their state after closing, so
 * channelSelection() and tempoRatio() are read then. The proposed time text links prepare() with
 * tempoRatio(), which uses it to tell an untouched duration from a typed one.
 */
#include "gui/take/CreateTakeDialog.h"

#include "basic/timetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateTakeDialog::CreateTakeDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("CreateTakeDialog"));
    setModal(true);
    setSizeGripEnabled(true);
    auto *top = new QVBoxLayout(this);

    auto *channelRow = new QHBoxLayout;
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    cbChannels = new QComboBox(this);
    cbChannels->setObjectName(QStringLiteral("cbChannels"));
    // The items are added empty because languageChange() sets their texts by index, and
    // setItemText() does nothing for an index that does not exist. Their number and order have to
    // match ChannelItem.
    for (int i = 0; i < 4; ++i)
        cbChannels->addItem(QString());
    textLabel1->setBuddy(cbChannels);
    channelRow->addWidget(textLabel1);
    channelRow->addWidget(cbChannels, 1);
    top->addLayout(channelRow);

    enableFX = new QCheckBox(this);
    enableFX->setObjectName(QStringLiteral("enableFX"));
    top->addWidget(enableFX);

    timeStretchFrame = new QFrame(this);
    timeStretchFrame->setObjectName(QStringLiteral("timeStretchFrame"));
    auto *stretchRow = new QHBoxLayout(timeStretchFrame);
    stretchRow->setContentsMargins(0, 0, 0, 0);
    timeStretchEnable = new QCheckBox(timeStretchFrame);
    timeStretchEnable->setObjectName(QStringLiteral("timeStretchEnable"));
    timeStretchDest = new QLineEdit(timeStretchFrame);
    timeStretchDest->setObjectName(QStringLiteral("timeStretchDest"));
    timeStretchDest->setFixedWidth(60);
    timeStretchDest->setAlignment(Qt::AlignCenter);
    // Set by hand to match the unchecked box: toggled() fires only on a change, so the connection
    // below does not set the first state.
    timeStretchDest->setEnabled(false);
    textLabel1_2 = new QLabel(timeStretchFrame);
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
    stretchRow->addWidget(timeStretchEnable);
    stretchRow->addWidget(timeStretchDest);
    stretchRow->addWidget(textLabel1_2);
    stretchRow->addStretch(1);
    top->addWidget(timeStretchFrame);
    connect(timeStretchEnable, &QCheckBox::toggled, timeStretchDest, &QWidget::setEnabled);

    showAgain = new QCheckBox(this);
    showAgain->setObjectName(QStringLiteral("showAgain"));
    top->addWidget(showAgain);

    takeNameFrame = new QFrame(this);
    takeNameFrame->setObjectName(QStringLiteral("takeNameFrame"));
    auto *nameRow = new QHBoxLayout(takeNameFrame);
    nameRow->setContentsMargins(0, 0, 0, 0);
    textLabel = new QLabel(takeNameFrame);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textEdit = new QLineEdit(takeNameFrame);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textLabel->setBuddy(textEdit);
    nameRow->addWidget(textLabel);
    nameRow->addWidget(textEdit, 1);
    top->addWidget(takeNameFrame);

    auto *buttons = new QHBoxLayout;
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonOkClipboard = new QPushButton(this);
    buttonOkClipboard->setObjectName(QStringLiteral("buttonOkClipboard"));
    buttonOkArranger = new QPushButton(this);
    buttonOkArranger->setObjectName(QStringLiteral("buttonOkArranger"));
    buttonOkCutter = new QPushButton(this);
    buttonOkCutter->setObjectName(QStringLiteral("buttonOkCutter"));
    buttons->addWidget(buttonCancel);
    buttons->addStretch(1);
    buttons->addWidget(buttonOkClipboard);
    buttons->addWidget(buttonOkArranger);
    buttons->addWidget(buttonOkCutter);
    top->addLayout(buttons);

    // reject() ends with 0, the value of Cancelled, so Escape and the button give the same result.
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonOkClipboard, &QPushButton::clicked, this, &CreateTakeDialog::dropToClipboard);
    connect(buttonOkArranger, &QPushButton::clicked, this, &CreateTakeDialog::dropToArranger);
    connect(buttonOkCutter, &QPushButton::clicked, this, &CreateTakeDialog::dropToCutter);

    // The tab order differs from the layout: the arranger button comes before the clipboard
    // button, although it stands to its right.
    setTabOrder(cbChannels, enableFX);
    setTabOrder(enableFX, timeStretchEnable);
    setTabOrder(timeStretchEnable, timeStretchDest);
    setTabOrder(timeStretchDest, showAgain);
    setTabOrder(showAgain, textEdit);
    setTabOrder(textEdit, buttonOkArranger);
    setTabOrder(buttonOkArranger, buttonOkClipboard);
    setTabOrder(buttonOkClipboard, buttonOkCutter);
    setTabOrder(buttonOkCutter, buttonCancel);
    // Has to come last, as it writes to nearly all the widgets made above.
    languageChange();
}

void CreateTakeDialog::languageChange()
{
    setWindowTitle(tr("Take erstellen"));
    textLabel1->setText(tr("Kanäle"));
    // Changing the item texts in place keeps the current selection, which clearing and refilling
    // the box would lose.
    cbChannels->setItemText(ItemStereo, tr("Stereo"));
    cbChannels->setItemText(ItemMono, tr("Mono"));
    cbChannels->setItemText(ItemLeft, tr("Links"));
    cbChannels->setItemText(ItemRight, tr("Rechts"));
    cbChannels->setToolTip(tr("Auswahl der zu übernehmenden Kanäle."));
    enableFX->setText(tr("Effekte einrechnen"));
    enableFX->setToolTip(tr("Eingestellte Audioeffekte in Take einrechnen."));
    timeStretchEnable->setText(tr("Zeitanpassung von"));
    timeStretchEnable->setToolTip(tr("Den neu erzeugten Take auf die angegebene Zeit strecken bzw. stauchen."));
    timeStretchDest->setToolTip(tr("Gewünschte Länge des neuen Takes."));
    textLabel1_2->setText(tr("min"));
    showAgain->setText(tr("immer Namens- und Kanalvorschlag akzeptieren und dieselbe Aktion wählen"));
    showAgain->setToolTip(tr("Diese Einstellungen in Zukunft ohne weiteres Nachfragen übernehmen."));
    textLabel->setText(tr("Name des Takes:"));
    textEdit->setToolTip(tr("Name des neu zu erstellenden Takes."));
    buttonCancel->setText(tr("&Abbrechen"));
    buttonOkClipboard->setText(tr("In Clip&board"));
    buttonOkClipboard->setToolTip(tr("Neuen Take direkt im Clipboard ablegen."));
    buttonOkArranger->setText(tr("In &Arranger"));
    buttonOkArranger->setToolTip(tr("Neuen Take direkt im Arranger ablegen."));
    buttonOkCutter->setText(tr("In &Cutter"));
    buttonOkCutter->setToolTip(tr("Neuen Take direkt in die Selektion des Cutters einsetzen."));
    // The cancel text set above carries its mnemonic again, so it has to be decided anew whether
    // the key stays.
    updateCancelKey();
}

void CreateTakeDialog::showEvent(QShowEvent *event)
{
    // The callers hide the buttons they do not offer after the dialog was made.
    updateCancelKey();
    QDialog::showEvent(event);
}

void CreateTakeDialog::updateCancelKey()
{
    // A key two buttons share clicks neither: it goes to the arranger while that is offered.
    const QString cancel = tr("&Abbrechen");
    // isHidden() tells whether the button itself was hidden, even before the dialog is on screen,
    // when isVisible() would be false for every button. With the arranger offered the text becomes
    // "Abbrechen", without it "&Abbrechen".
    buttonCancel->setText(buttonOkArranger->isHidden() ? cancel : QString(cancel).remove(QLatin1Char('&')));
}

// ToArranger has the same value as QDialog::Accepted, the other two do not. A caller has to
// compare the result with the Result values, or it would miss the clipboard and the cutter.
void CreateTakeDialog::dropToArranger() { done(ToArranger); }
void CreateTakeDialog::dropToClipboard() { done(ToClipboard); }
void CreateTakeDialog::dropToCutter() { done(ToCutter); }

// Expects a freshly made dialog: what the cutter variant hides and the channel box disabled for a
// mono clip are not brought back by a second call.
void CreateTakeDialog::prepare(const Setup &setup)
{
    textEdit->setText(setup.name);
    textEdit->selectAll();

    if (setup.hasFXStack) {
        enableFX->show();
        enableFX->setEnabled(setup.fxActive);
        // The effects start ticked only for a render into the cutter with an active stack; for a
        // new take the user has to tick the box.
        enableFX->setChecked(setup.asCutter && setup.fxActive);
    } else {
        // Unticked as well as hidden, so that reading the box later gives "no effects".
        enableFX->setChecked(false);
        enableFX->hide();
    }

    // The same text goes into the caption, the field and _proposedTime; tempoRatio() relies on the
    // field and the member being equal at the start.
    _proposedTime = formatTime(setup.length, setup.rate);
    // The translation is looked up under the context "MTClipEditControl", not this class's own;
    // tr() would search elsewhere.
    timeStretchEnable->setText(QCoreApplication::translate("MTClipEditControl", "Zeitanpassung von %1 min auf").arg(_proposedTime));
    timeStretchDest->setText(_proposedTime);

    // Only the display is fixed here. For a clip with one channel channelSelection() returns 1
    // whatever the box shows.
    if (setup.channels < 2) {
        cbChannels->setCurrentIndex(ItemMono);
        cbChannels->setEnabled(false);
    }

    if (setup.asCutter) {
        showAgain->hide();
        buttonOkArranger->hide();
        buttonOkClipboard->hide();
        takeNameFrame->hide();
        // The default moves to the cutter button, since Enter should press a button that is still
        // shown.
        buttonOkArranger->setDefault(false);
        buttonOkClipboard->setDefault(false);
        buttonOkCutter->setDefault(true);
        if (!setup.cutterCaption.isEmpty())
            setWindowTitle(setup.cutterCaption);
        // The stretch is what a render back into the cutter is mostly for.
        timeStretchEnable->setFocus();
        // Comes after the hiding, so the size is that of the remaining widgets.
        resize(minimumSizeHint());
    } else {
        textEdit->setFocus();
    }
}

// Translates the box's index into the merge tools' numbering, which differs from it: ItemRight is
// 3 but gives 2, ItemMono is 1 but gives 0. Stereo, and a box without a selection, fall to the
// default of -1. The clip's channel count is tested first, because the mono item shown for a
// one-channel clip would otherwise give 0.
int CreateTakeDialog::channelSelection(int clipChannels) const
{
    if (clipChannels == 1)
        return 1;
    switch (cbChannels->currentIndex()) {
    case ItemMono:
        return 0;
    case ItemLeft:
        return 1;
    case ItemRight:
        return 2;
    default:
        return -1;
    }
}

// Above 1.0 the take gets shorter, below it longer: a range of four minutes with two wanted gives
// 2.0, with eight wanted 0.5. The length and the rate should be those given to prepare(), so that
// the typed time and the range are measured in the same units.
double CreateTakeDialog::tempoRatio(LocatorPos length, int rate) const
{
    if (!timeStretchEnable->isChecked())
        return 1.0;
    const QString text = timeStretchDest->text().trimmed();
    // Compared as text, before parsing: if the time text rounds the length, parsing it back would
    // give a ratio slightly off 1.0 for a duration nobody changed.
    if (text.isEmpty() || text == _proposedTime)
        return 1.0;
    const LocatorPos target = parseTime(text, rate);
    // Keeps a zero target from being a divisor, and a zero or negative ratio from reaching the
    // render.
    if (target <= 0 || length <= 0)
        return 1.0;
    return double(length) / double(target);
}
