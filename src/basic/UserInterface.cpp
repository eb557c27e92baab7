/*
 * Decides which object answers the program's questions and supplies the common behaviour around
 * it. userDialogs looks for an object installed by setUserDialogs first, then asks the window
 * layer's function, and last falls back on a built-in object that shows nothing and logs a
 * warning. The shorthands build a MessageRequest and pass it to the virtual message, so whichever
 * object is in force sees them too. The base class also gives default answers for the optional
 * dialogs, so an implementation need override only those it can show.
 */
#include "basic/UserInterface.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

namespace {

// Read with acquire and exchanged with release ordering, so a thread that sees the pointer also
// sees what was written to the object before it was installed.
std::atomic<IUserDialogs *> g_installed{nullptr};
IUserDialogs &(*g_windowDialogs)() = nullptr;

// A program without windows (a command-line tool) has no one to ask: every question is
// answered as cancelled and reported on the console instead.
class CancellingUserDialogs : public IUserDialogs {
public:
    MessageAnswer message(const MessageRequest &request) override
    {
        qWarning("unanswered message box \"%s\": %s", qUtf8Printable(request.title), qUtf8Printable(request.text));
        MessageAnswer answer;
        // May be -1, the request's default, so callers of question must be ready for an answer
        // that is no button at all.
        answer.button = request.escapeButton;
        return answer;
    }
    int chooseMenu(const std::vector<MenuItem> &items) override
    {
        qWarning("unanswered menu of %d items", int(items.size()));
        return -1;
    }
    QString openFileName(const QString &caption, const QString &, const QString &) override
    {
        warnChooser(caption);
        return QString();
    }
    QStringList openFileNames(const QString &caption, const QString &, const QString &) override
    {
        warnChooser(caption);
        return {};
    }
    QString saveFileName(const QString &caption, const QString &, const QString &) override
    {
        warnChooser(caption);
        return QString();
    }
    QString existingDirectory(const QString &caption, const QString &) override
    {
        warnChooser(caption);
        return QString();
    }
    QString textInput(const QString &title, const QString &, const QString &, bool *ok) override
    {
        warnChooser(title);
        if (ok)
            *ok = false;
        return QString();
    }
    int chooseItem(const QString &title, const QStringList &, int) override
    {
        warnChooser(title);
        return -1;
    }
    // Cancelling the new-project dialog at start-up ends the program: a batch run takes the
    // proposed project instead, so it can still open and check a project.
    bool newProject(NewProjectRequest &request) override
    {
        qWarning("unanswered new-project dialog: taking \"%s\"", qUtf8Printable(request.dir));
        // The proposed folder stays in the request as it came; clearing this flag makes the answer
        // a new project, not the opening of an existing one.
        request.openExisting = false;
        return true;
    }
    SaveFileAnswer saveFile(const SaveFileRequest &request) override
    {
        warnChooser(request.caption);
        // The path stays empty, which marks the cancel, while the options are handed back as they
        // came so that a caller storing them loses nothing.
        SaveFileAnswer result;
        result.filter = request.selectedFilter;
        result.checked = request.checked;
        result.channel = request.channel;
        result.includeEffects = request.includeEffects;
        result.timeChecked = request.timeChecked;
        result.timeText = request.timeText;
        return result;
    }
    // Only the window layer makes dialogs; it answers them itself.
    int execDialog(QDialog &) override
    {
        warnChooser(QString());
        return 0;
    }

private:
    static void warnChooser(const QString &caption) { qWarning("unanswered dialog \"%s\"", qUtf8Printable(caption)); }
};

// Evaluated anew on each call, so a window layer registered later takes over from the built-in
// object at the next question.
IUserDialogs &defaultDialogs()
{
    if (g_windowDialogs)
        return g_windowDialogs();
    static CancellingUserDialogs cancelling;
    return cancelling;
}

MessageRequest makeRequest(MessageKind kind, const QString &title, const QString &text)
{
    MessageRequest r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    // These requests carry no button texts, which means a single OK button. Index 0 makes closing
    // the box count as pressing it; question overwrites the value with its caller's.
    r.escapeButton = 0;
    return r;
}

} // namespace

bool IUserDialogs::newProject(NewProjectRequest &)
{
    return false;
}

namespace {
// Built on first use, so a form can be installed even during static initialisation. Until then the
// function is empty and must be tested before it is called.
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
    // The folder "/a" and the name "b.wav" start the chooser at "/a/b.wav"; without a name it
    // starts in the folder itself.
    const QString start = request.fileName.isEmpty() ? request.dir : request.dir + QLatin1Char('/') + request.fileName;
    a.path = saveFileName(request.caption, start, request.filters.join(QStringLiteral(";;")));
    // saveFileName does not report which filter the user picked, so the preselected one is
    // returned.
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

// Entries are tried in order and the first match wins, ignoring case. For "Wave (*.wav);;Packed
// (*.mp3 *.ogg)" the path "/x/Take.MP3" fails on ".wav" and matches ".mp3", giving the second
// entry; "notes.txt" matches none and gives the first.
QString filterEntryForPath(const QString &filter, const QString &path)
{
    const QStringList entries = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return QString();
    const QString name = QFileInfo(path).fileName();
    // Captures what follows "*." up to a blank or parenthesis, so a bare "*" contributes no
    // extension.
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

// Swaps in one step, so the pointer returned is exactly the one replaced. Null means the default
// was in force, and passing it back restores that.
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

ArgbColor IUserDialogs::chooseColor(ArgbColor, const QString &, bool)
{
    return ArgbColor();
}

// Takes a function rather than an object, which lets the window layer choose its dialogs at the
// time of each question.
void setWindowDialogs(IUserDialogs &(*dialogs)())
{
    g_windowDialogs = dialogs;
}
