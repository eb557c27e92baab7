#pragma once
// The user dialogs as Qt shows them: message boxes, pop-up menus at the mouse, the file
// dialogs and a text input. Parented to the active window so they stay on top of it.

#include "basic/UserInterface.h"

class QtUserDialogs : public IUserDialogs {
public:
    MessageAnswer message(const MessageRequest &request) override;
    int chooseMenu(const std::vector<MenuItem> &items) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString existingDirectory(const QString &caption, const QString &dir) override;
    bool newProject(NewProjectRequest &request) override;
    SaveFileAnswer saveFile(const SaveFileRequest &request) override;
    QString textInput(const QString &title, const QString &label, const QString &text, bool *ok) override;
    ArgbColor chooseColor(ArgbColor initial, const QString &title, bool alpha) override;
    int chooseItem(const QString &title, const QStringList &items, int current) override;
    int execDialog(QDialog &dialog) override;
};
