#pragma once
// "Vorlagen verwalten": the templates of one kind in the settings directory ("Global")
// and in the project ("Projekt"), copied across, renamed in place and deleted. A double
// click chooses a template: the dialog is accepted with its path.

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class ManageTemplatesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ManageTemplatesDialog(QWidget *parent = nullptr);

    // Stores the extension (".fade") and fills both lists.
    void setTemplateExtension(const QString &extension);
    // The path chosen by a double click; empty otherwise.
    QString chosenPath() const { return _chosenPath; }

    QListWidget *globalList() const { return _globalList; }
    QListWidget *projectList() const { return _projectList; }

public slots:
    void copyGlobal2Project();
    void copyProject2Global();
    void renameProject();
    void renameGlobal();
    void deleteProject();
    void deleteGlobal();
    void projectTemplateDoubleClicked(QListWidgetItem *item);
    void globalTemplateDoubleClicked(QListWidgetItem *item);
    void projectItemRenamed(QListWidgetItem *item);
    void globalItemRenamed(QListWidgetItem *item);
    void languageChange();

private:
    void fill(QListWidget *list, const QString &dir);
    static QString selectedName(QListWidget *list);
    void copy(QListWidget *from, const QString &fromDir, QListWidget *to, const QString &toDir);
    void rename(QListWidget *list, const QString &dir, QListWidgetItem *item);
    void remove(QListWidget *list, const QString &dir);

    QString _extension;
    QString _chosenPath;
    QListWidget *_globalList;
    QListWidget *_projectList;
    QPushButton *_copyGlobal2Project;
    QPushButton *_copyProject2Global;
    QPushButton *_renameGlobal;
    QPushButton *_renameProject;
    QPushButton *_deleteGlobal;
    QPushButton *_deleteProject;
    QPushButton *_buttonCancel;
    bool _filling = false;
};
