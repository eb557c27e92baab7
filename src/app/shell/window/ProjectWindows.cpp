/*
 * Provides the folder chooser, the text request and the file list through one replaceable object.
 * projectWindows returns the installed object or else a built-in fallback, whose text request and
 * file list run through userDialogs. These two dialogs are built, run and destroyed within one
 * call.
 */
#include "app/shell/window/ProjectWindows.h"

#include "app/shell/window/ToolWindows.h"
#include "basic/UserInterface.h"
#include "dialogs/project/ProjectFolderChooser.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

// The project folder chooser, the text request and the take list, each run through the
// user dialogs.
class DialogProjectWindows : public IProjectWindows {
public:
    QString chooseProjectFolder(const QString &start, QWidget *parent, const QString &caption, int mode) override
    {
        return ::chooseProjectFolder(start, parent, caption, mode);
    }
    bool requestText(QWidget *parent, TextRequest &request) override
    {
        return runTextRequest(parent, request);
    }
    void showFileList(QWidget *parent, const QString &caption, const QStringList &paths) override
    {
        // The pointer destroys the list on return although it has a parent; otherwise every call
        // would leave a list behind until the parent goes.
        const std::unique_ptr<TakeList> list(makeTakeList(parent));
        list->setModal(true);
        list->setFiles(paths);
        list->setWindowTitle(caption);
        userDialogs().execDialog(*list);
    }
};

IProjectWindows *&installedWindows()
{
    static IProjectWindows *windows = nullptr;
    return windows;
}

} // namespace

bool runTextRequest(QWidget *parent, TextRequest &request)
{
    std::unique_ptr<RequestTextDialog> dialog(makeRequestTextDialog(parent));
    dialog->setWindowTitle(request.caption);
    dialog->label->setText(request.label);
    dialog->text->setText(request.text);
    dialog->text->selectAll();
    dialog->checkBox->setText(request.checkText);
    dialog->checkBox->setChecked(request.checked);
    // Without a check text the box is hidden but still carries request.checked, so that value
    // comes back unchanged.
    dialog->checkBox->setVisible(!request.checkText.isEmpty());
    if (userDialogs().execDialog(*dialog) != QDialog::Accepted)
        return false;
    request.text = dialog->text->text();
    request.checked = dialog->checkBox->isChecked();
    return true;
}

IProjectWindows &projectWindows()
{
    static DialogProjectWindows fallback;
    return installedWindows() ? *installedWindows() : fallback;
}

IProjectWindows *setProjectWindows(IProjectWindows *windows)
{
    IProjectWindows *previous = installedWindows();
    // Only the pointer is kept: the object must stay alive until another one, or null, is
    // installed here.
    installedWindows() = windows;
    return previous;
}
