#include "basic/UserInterface.h"

#include "basic/QtUserDialogs.h"
#include "basic/ScriptedUserDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

namespace {

std::atomic<IUserDialogs *> g_installed{nullptr};

// Without a screen (no application object, or the offscreen platform of tests and batch
// runs) a modal dialog could never be closed: every question is answered as cancelled and
// reported on the console instead.
class HeadlessUserDialogs : public ScriptedUserDialogs {
public:
    MessageAnswer message(const MessageRequest &request) override
    {
        qWarning("unanswered message box \"%s\": %s", qUtf8Printable(request.title), qUtf8Printable(request.text));
        return ScriptedUserDialogs::message(request);
    }
    int chooseMenu(const std::vector<MenuItem> &items) override
    {
        qWarning("unanswered menu of %d items", int(items.size()));
        return ScriptedUserDialogs::chooseMenu(items);
    }
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override
    {
        warnChooser(caption);
        return ScriptedUserDialogs::openFileName(caption, dir, filter);
    }
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override
    {
        warnChooser(caption);
        return ScriptedUserDialogs::openFileNames(caption, dir, filter);
    }
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override
    {
        warnChooser(caption);
        return ScriptedUserDialogs::saveFileName(caption, dir, filter);
    }
    QString existingDirectory(const QString &caption, const QString &dir) override
    {
        warnChooser(caption);
        return ScriptedUserDialogs::existingDirectory(caption, dir);
    }
    QString textInput(const QString &title, const QString &label, const QString &text, bool *ok) override
    {
        warnChooser(title);
        return ScriptedUserDialogs::textInput(title, label, text, ok);
    }

    int chooseItem(const QString &title, const QStringList &items, int current) override
    {
        warnChooser(title);
        return ScriptedUserDialogs::chooseItem(title, items, current);
    }

    // Cancelling the new-project dialog at start-up ends the program: a batch run without a
    // screen takes the proposed project instead, so it can still open and check a project.
    bool newProject(NewProjectRequest &request) override
    {
        qWarning("unanswered new-project dialog: taking \"%s\"", qUtf8Printable(request.dir));
        request.openExisting = false;
        return true;
    }
    SaveFileAnswer saveFile(const SaveFileRequest &request) override
    {
        warnChooser(request.caption);
        return ScriptedUserDialogs::saveFile(request);
    }
    int execDialog(QDialog &dialog) override
    {
        warnChooser(dialogCaption(dialog));
        return ScriptedUserDialogs::execDialog(dialog);
    }

private:
    static void warnChooser(const QString &caption) { qWarning("unanswered dialog \"%s\"", qUtf8Printable(caption)); }
};

IUserDialogs &defaultDialogs()
{
    static QtUserDialogs qt;
    static HeadlessUserDialogs headless;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return headless;
    return qt;
}

MessageRequest makeRequest(MessageKind kind, const QString &title, const QString &text)
{
    MessageRequest r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    r.escapeButton = 0;
    return r;
}

} // namespace

bool IUserDialogs::newProject(NewProjectRequest &)
{
    return false;
}

namespace {
NewProjectForm &installedNewProjectForm()
{
    static NewProjectForm form;
    return form;
}
} // namespace

void setNewProjectForm(NewProjectForm form) { installedNewProjectForm() = std::move(form); }

const NewProjectForm &newProjectForm() { return installedNewProjectForm(); }

SaveFileAnswer IUserDialogs::saveFile(const SaveFileRequest &request)
{
    SaveFileAnswer a;
    const QString start = request.fileName.isEmpty() ? request.dir : request.dir + QLatin1Char('/') + request.fileName;
    a.path = saveFileName(request.caption, start, request.filters.join(QStringLiteral(";;")));
    a.filter = request.selectedFilter;
    a.checked = request.checked;
    return a;
}

int IUserDialogs::question(const QString &title, const QString &text, const QStringList &buttons, int defaultButton,
                           int escapeButton)
{
    MessageRequest r = makeRequest(MessageKind::Question, title, text);
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.escapeButton = escapeButton;
    return message(r).button;
}

void IUserDialogs::information(const QString &title, const QString &text)
{
    message(makeRequest(MessageKind::Information, title, text));
}

void IUserDialogs::warning(const QString &title, const QString &text)
{
    message(makeRequest(MessageKind::Warning, title, text));
}

void IUserDialogs::critical(const QString &title, const QString &text)
{
    message(makeRequest(MessageKind::Critical, title, text));
}

QString filterEntryForPath(const QString &filter, const QString &path)
{
    const QStringList entries = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return QString();
    const QString name = QFileInfo(path).fileName();
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s()]+)"));
    for (const QString &entry : entries) {
        for (auto it = pattern.globalMatch(entry); it.hasNext();) {
            const QString ext = QLatin1Char('.') + it.next().captured(1);
            if (name.endsWith(ext, Qt::CaseInsensitive))
                return entry;
        }
    }
    return entries.first();
}

IUserDialogs &userDialogs()
{
    IUserDialogs *d = g_installed.load(std::memory_order_acquire);
    return d ? *d : defaultDialogs();
}

IUserDialogs *setUserDialogs(IUserDialogs *dialogs)
{
    return g_installed.exchange(dialogs, std::memory_order_acq_rel);
}

int IUserDialogs::chooseItem(const QString &, const QStringList &, int)
{
    return -1;
}

int IUserDialogs::execDialog(QDialog &)
{
    return 0;
}

QColor IUserDialogs::chooseColor(const QColor &, const QString &, bool)
{
    return QColor();
}
