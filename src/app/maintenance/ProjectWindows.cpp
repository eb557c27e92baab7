/*
 * Supplies the dialogs that project maintenance asks its questions through. A set installed with
 * setProjectWindows is used while its pointer is not null; otherwise a built-in one maps the
 * requests to the plain user dialogs.
 */
#include "app/maintenance/ProjectWindows.h"

#include "basic/UserInterface.h"

namespace {

// Until the project dialogs have their own forms, the plain choosers ask.
class DialogProjectWindows : public IProjectWindows {
public:
    QString chooseProjectFolder(const QString &start, QWidget *, const QString &caption, int) override
    {
        return userDialogs().existingDirectory(caption, start);
    }
    bool requestText(QWidget *, TextRequest &request) override
    {
        bool ok = false;
        const QString text = userDialogs().textInput(request.caption, request.label, request.text, &ok);
        // Cancelling leaves the caller's text as it was.
        if (ok)
            request.text = text;
        return ok;
    }
    void showFileList(QWidget *, const QString &caption, const QStringList &paths) override
    {
        userDialogs().information(caption, paths.join(QLatin1Char('\n')));
    }
};

IProjectWindows *&installed()
{
    static IProjectWindows *windows = nullptr;
    return windows;
}

} // namespace

IProjectWindows &projectWindows()
{
    static DialogProjectWindows fallback;
    return installed() ? *installed() : fallback;
}

// Ownership stays with the caller: the object must live until it is replaced, and passing null
// brings back the fallback.
IProjectWindows *setProjectWindows(IProjectWindows *windows)
{
    IProjectWindows *previous = installed();
    installed() = windows;
    return previous;
}
