#pragma once
// The modal dialog "Neues Projekt": the project's name and parent folder, and either an
// empty project with a rate and a track count or a copy of the reference project. While the
// user types, the status line says whether the target is free, holds a project (which can
// be opened instead) or is a file. It creates nothing itself: the caller reads the answer.

#include "basic/UserInterface.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class NewProjectDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewProjectDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                              Qt::WindowFlags flags = {});
    ~NewProjectDialog() override;

    // How "..." chooses the parent folder; the project folder chooser unless a test answers.
    std::function<QString(const QString &start)> chooseFolder;

    // request.dir is the settings' new-project folder (ending in "/").
    void readSettings(const NewProjectRequest &request);
    // The answer: dir (the project path), tracks, rate, open flag, use-reference, and
    // showDialog (the box "Dialog nicht mehr ..." off).
    void writeSettings(NewProjectRequest &request) const;
    QString projectPath(bool sanitize) const;

    // What the status line found for the current target.
    bool createAllowed() const { return _create; }
    bool hasProject() const { return _hasProject; }
    bool nameValid() const { return _nameValid; }

    QComboBox *newProjectLineEdit;
    QLabel *pathLineEdit;
    QPushButton *newProjectSearchButton;
    QLabel *statusLine;
    QGroupBox *referenceProjectRG;
    QRadioButton *noReferenceProjectRB;
    QFrame *projectPropertyFrame;
    QButtonGroup *srateGroup;
    QRadioButton *radioButton44;
    QRadioButton *radioButton48;
    QRadioButton *radioButton88;
    QRadioButton *radioButton96;
    QSpinBox *newTracksEdit;
    QRadioButton *referenceProjectRB;
    QLineEdit *referenceProjectLineEdit;
    QCheckBox *newProjectDialog;
    QPushButton *buttonCancel;
    QPushButton *buttonOpen;
    QPushButton *buttonOk;

public slots:
    void searchNewProjectPressed();
    void titleChanged(const QString &name);
    void openPressed();
    void languageChange();
    void accept() override;

private:
    void buildForm();

    QString _newProjectDir;
    bool _openProject = false;
    bool _hasReference = false;
    bool _create = false;
    bool _hasProject = false;
    bool _nameValid = true;
};

// Runs the dialog over the request (the form behind IUserDialogs::newProject): false when
// cancelled.
bool runNewProjectDialog(QWidget *parent, NewProjectRequest &request);
