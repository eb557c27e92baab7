#pragma once
// The windows of the project dialogs that the project maintenance opens: the folder chooser
// that marks project folders, the one-line text request with its "do not show again" box,
// and the list of file names. The program shows them through the user dialogs until their
// own forms exist; tests install stand-ins that answer and record.

#include <QString>
#include <QStringList>

class QWidget;

struct TextRequest {
    QString caption;
    QString label;
    QString text;      // shown preselected; the answer
    QString checkText; // empty: no check box
    bool checked = false;
};

class IProjectWindows {
public:
    virtual ~IProjectWindows() = default;
    // mode 1 marks folders holding a project, 2 folders holding an "*.arr" file. The folder,
    // or an empty text when cancelled.
    virtual QString chooseProjectFolder(const QString &start, QWidget *parent, const QString &caption, int mode) = 0;
    // False when rejected.
    virtual bool requestText(QWidget *parent, TextRequest &request) = 0;
    // The file list window, modal, with the paths one per row.
    virtual void showFileList(QWidget *parent, const QString &caption, const QStringList &paths) = 0;
};

// Runs the one-line text request (the factory's RequestTextDialog) filled from the request;
// on OK the text and the check box go back into it. False when cancelled (request unchanged).
bool runTextRequest(QWidget *parent, TextRequest &request);

// The installed windows; without any, ones built on the user dialogs.
IProjectWindows &projectWindows();
// Installs windows (not owned; null restores the default) and returns the previous ones.
IProjectWindows *setProjectWindows(IProjectWindows *windows);
