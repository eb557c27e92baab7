/*
 * Builds the small dialog in which a table is picked from a combo box and confirmed or cancelled.
 * The constructor creates the widgets without texts, and languageChange then supplies them, at the
 * start and again whenever Qt reports a new language. The list starts empty; the caller fills it
 * through tables().
 */
#include "dde/DigasSaveDialog.h"

#include "basic/gui/guiscale.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QSpacerItem>

namespace {
QString trDialog(const char *text)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
    // translation and returns the source text.
    return QCoreApplication::translate("DigasSaveDialog", text);
}
} // namespace

DigasSaveDialog::DigasSaveDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Null and "" both select the form's own name.
    setObjectName(name && *name ? QString::fromLatin1(name) : QStringLiteral("SaveDigasDialog"));
    setModal(modal);
    setSizeGripEnabled(true);

    _layout = new QGridLayout(this);
    _layout->setObjectName(QStringLiteral("SaveDigasDialogLayout"));
    _layout->setContentsMargins(11, 11, 11, 11);
    _layout->setSpacing(6);

    _tables = new QComboBox(this);
    _tables->setObjectName(QStringLiteral("DigasTablesListBox"));
    _layout->addWidget(_tables, 0, 0, 1, 3);

    // Takes up the spare width, which keeps both buttons at the right edge.
    _layout->addItem(new QSpacerItem(380, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    _buttonCancel = new QPushButton(this);
    _buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    _buttonCancel->setAutoDefault(true);
    _layout->addWidget(_buttonCancel, 1, 1);
    _buttonOk = new QPushButton(this);
    _buttonOk->setObjectName(QStringLiteral("buttonOk"));
    _buttonOk->setAutoDefault(true);
    _buttonOk->setDefault(true);
    _layout->addWidget(_buttonOk, 1, 2);

    // The buttons must exist by now, and their texts must be set before the size hint is read
    // below.
    languageChange();
    connect(_buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab goes from OK to the table list and then to Cancel, not in the order of the layout.
    setTabOrder(_buttonOk, _tables);
    setTabOrder(_tables, _buttonCancel);

    scaleWidgetTree(this);
    // Read after scaling, so the hint covers the scaled widgets; 250 by 111 is the least size.
    resize(minimumSizeHint().expandedTo(QSize(250, 111)));
}

void DigasSaveDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    // The base class still gets the event, language change or not.
    QDialog::changeEvent(event);
}

// The order matters: setText derives a shortcut from the "&" in a label, so the shortcuts are
// cleared after the texts, on each language change anew.
void DigasSaveDialog::languageChange()
{
    setWindowTitle(trDialog(QT_TRANSLATE_NOOP("DigasSaveDialog", "DBM Tabelle auswählen")));
    _buttonOk->setText(trDialog(QT_TRANSLATE_NOOP("DigasSaveDialog", "&OK")));
    _buttonCancel->setText(trDialog(QT_TRANSLATE_NOOP("DigasSaveDialog", "&Abbrechen")));
    // The form's buttons carry no accelerator of their own: Return and Escape serve.
    _buttonOk->setShortcut(QKeySequence());
    _buttonCancel->setShortcut(QKeySequence());
}
