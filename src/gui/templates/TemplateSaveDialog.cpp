/*
 * Asks for a template's name and whether to save it globally; it saves nothing itself. OK and
 * cancel merely end the dialog, and the caller then reads name() and saveGlobal(), which take
 * their values straight from the widgets. The setters can fill in a proposal before it is shown.
 */
#include "gui/templates/TemplateSaveDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString trDialog(const char *text) { return QCoreApplication::translate("TemplateSaveDialog", text); }
} // namespace

// The caption is kept in a member because languageChange() sets the title again on each call.
TemplateSaveDialog::TemplateSaveDialog(QWidget *parent, const QString &caption) : QDialog(parent), _caption(caption)
{
    setObjectName(QStringLiteral("TemplateSaveDialog"));
    setModal(true);
    setSizeGripEnabled(true);
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("nameLabel"));
    _nameEdit = new QLineEdit(this);
    _nameEdit->setObjectName(QStringLiteral("nameEdit"));
    label->setBuddy(_nameEdit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(_nameEdit, 0, 1);
    auto *row = new QHBoxLayout;
    _saveGlobal = new QCheckBox(this);
    _saveGlobal->setObjectName(QStringLiteral("saveGlobal"));
    _buttonCancel = new QPushButton(this);
    _buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    _buttonOk = new QPushButton(this);
    _buttonOk->setObjectName(QStringLiteral("buttonOk"));
    // Makes Enter in the name field press OK.
    _buttonOk->setDefault(true);
    _buttonOk->setAutoDefault(true);
    row->addWidget(_saveGlobal);
    row->addStretch(1);
    row->addWidget(_buttonCancel);
    row->addWidget(_buttonOk);
    grid->addLayout(row, 1, 0, 1, 2);
    setTabOrder(_nameEdit, _saveGlobal);
    setTabOrder(_saveGlobal, _buttonCancel);
    setTabOrder(_buttonCancel, _buttonOk);
    connect(_buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the buttons and the check box, so it runs after they are made.
    languageChange();
    label->setText(trDialog(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Name")));
}

void TemplateSaveDialog::languageChange()
{
    // A caption given by the caller is shown as it is; only the fallback title is translated here.
    setWindowTitle(_caption.isEmpty() ? trDialog(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Vorlage speichern"))
                                      : _caption);
    _saveGlobal->setText(trDialog(QT_TRANSLATE_NOOP("TemplateSaveDialog", "global speichern")));
    _buttonCancel->setText(trDialog(QT_TRANSLATE_NOOP("TemplateSaveDialog", "&Abbrechen")));
    _buttonOk->setText(trDialog(QT_TRANSLATE_NOOP("TemplateSaveDialog", "&OK")));
}

// Returned exactly as typed: neither trimmed nor checked, and possibly empty, since OK accepts an
// empty field. The caller has to test it before building a file name from it.
QString TemplateSaveDialog::name() const { return _nameEdit->text(); }
void TemplateSaveDialog::setName(const QString &name) { _nameEdit->setText(name); }
bool TemplateSaveDialog::saveGlobal() const { return _saveGlobal->isChecked(); }
void TemplateSaveDialog::setSaveGlobal(bool on) { _saveGlobal->setChecked(on); }
