/*
 * Lays out a small form in a four-column grid: label and line edit on top, a frame for the
 * caller's widgets in the middle, check box and buttons at the bottom. The constructor builds the
 * widgets and has languageChange fill in the texts. OK and Cancel only end the dialog with the
 * matching result, and the input stays in the public widgets for the caller to read.
 */
#include "dialogs/request/RequestTextDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

RequestTextDialog::RequestTextDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("RequestTextDialog"));
    setModal(modal);
    setSizeGripEnabled(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("textLabel"));
    grid->addWidget(label, 0, 0);
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("textEdit"));
    grid->addWidget(text, 0, 1, 1, 3);

    anyFrame = new QFrame(this);
    anyFrame->setObjectName(QStringLiteral("anyFrame"));
    anyFrame->setFrameShape(QFrame::NoFrame);
    // While the frame has no content it draws nothing, and widgets placed in it get the full width
    // of the dialog.
    grid->addWidget(anyFrame, 1, 0, 1, 4);

    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("showAgain"));
    grid->addWidget(checkBox, 2, 0);
    grid->addItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    grid->addWidget(buttonOk, 2, 2);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    grid->addWidget(buttonCancel, 2, 3);

    languageChange();
    // Runs after languageChange because the size hint depends on the texts. 351 x 93 is the lower
    // bound: a hint of 400 x 80 would give 400 x 93.
    resize(QSize(351, 93).expandedTo(minimumSizeHint()));
    setTabOrder(text, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
    setTabOrder(buttonCancel, checkBox);
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

RequestTextDialog::~RequestTextDialog() = default;

// Resets the window title, the label and the check box text, so a caller who has set its own must
// set them again after a call.
void RequestTextDialog::languageChange()
{
    setWindowTitle(tr("MyDialog"));
    label->setText(tr("Pfad neues Projekt"));
    checkBox->setText(QString());
    // The buttons carry no accelerator: Alt+O and Alt+A stay free for the caller's widgets.
    buttonOk->setText(tr("&OK"));
    // Clearing must follow setText, which derives a new shortcut from the "&" each time.
    buttonOk->setShortcut(QKeySequence());
    buttonCancel->setText(tr("&Abbrechen"));
    buttonCancel->setShortcut(QKeySequence());
}
