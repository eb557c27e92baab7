#pragma once
// A modal request for one line of text, with a check box the caller labels (as a rule "do
// not ask again") and an empty frame where a caller may place more widgets. The caller sets
// the caption and texts, runs it and reads the line edit and the check box afterwards.

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class RequestTextDialog : public QDialog {
    Q_OBJECT

public:
    explicit RequestTextDialog(QWidget *parent, const char *name = nullptr, bool modal = true,
                               Qt::WindowFlags flags = Qt::WindowFlags());
    ~RequestTextDialog() override;

    QLabel *label;
    QLineEdit *text;
    QCheckBox *checkBox;
    QFrame *anyFrame;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    void languageChange();
};
