#pragma once
// The choice of the DIGAS table a database export goes to: one combo box of the tables the
// database manager lists, "&Abbrechen" and "&OK". Its user fills the list, preselects the
// table used last and takes the current index when the dialog was accepted.

#include <QDialog>

class QComboBox;
class QGridLayout;
class QPushButton;

class DigasSaveDialog : public QDialog {
    Q_OBJECT
public:
    // An empty name gives the form's own object name "SaveDigasDialog".
    explicit DigasSaveDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});

    QComboBox *tables() const { return _tables; }
    QPushButton *buttonOk() const { return _buttonOk; }
    QPushButton *buttonCancel() const { return _buttonCancel; }

public slots:
    // The texts in the language in force.
    virtual void languageChange();

protected:
    void changeEvent(QEvent *event) override;

private:
    QGridLayout *_layout;
    QComboBox *_tables;
    QPushButton *_buttonCancel;
    QPushButton *_buttonOk;
};
