#pragma once
// The name dialog of a new template: a name and whether it goes to the settings
// directory ("global speichern") or to the project.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TemplateSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateSaveDialog(QWidget *parent = nullptr, const QString &caption = QString());

    QString name() const;
    void setName(const QString &name);
    bool saveGlobal() const;
    void setSaveGlobal(bool on);

    QLineEdit *nameEdit() const { return _nameEdit; }
    QCheckBox *saveGlobalBox() const { return _saveGlobal; }

public slots:
    void languageChange();

private:
    QLineEdit *_nameEdit;
    QCheckBox *_saveGlobal;
    QPushButton *_buttonCancel;
    QPushButton *_buttonOk;
    QString _caption;
};
