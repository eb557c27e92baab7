#include "basic/gui/WindowLayer.h"

#include "basic/gui/QtUserDialogs.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <QApplication>
#include <QKeySequence>

namespace {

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

int parseKeyText(const QString &text)
{
    // NativeText parses the translated modifier and key names of the current language and
    // falls back to the English ones, so "Strg+S" and "Ctrl+S" both arrive here as one key.
    const QKeySequence seq(text, QKeySequence::NativeText);
    return seq.isEmpty() ? 0 : seq[0].toCombined();
}

QString qtKeyName(int key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString shownKeyText(const QString &portableText)
{
    const QKeySequence seq(portableText, QKeySequence::PortableText);
    return seq.isEmpty() ? QString() : seq.toString(QKeySequence::NativeText);
}

} // namespace

IUserDialogs &windowDialogs()
{
    static QtUserDialogs qt;
    static HeadlessUserDialogs headless;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return headless;
    return qt;
}

KeyTextForms qtKeyTextForms()
{
    KeyTextForms forms;
    forms.parse = &parseKeyText;
    forms.qtName = &qtKeyName;
    forms.shown = &shownKeyText;
    return forms;
}

void installWindowLayer()
{
    setWindowDialogs(&windowDialogs);
    setKeyTextForms(qtKeyTextForms());
}
