#pragma once
// User dialogs that answer from a script instead of the user: for tests and headless
// tools. Every call is recorded. A call for which the next scripted answer is missing or of
// another kind is answered as if the user had cancelled (escape button, dismissed menu,
// empty path) and counted as unexpected, so a test fails instead of hanging.

#include "basic/UserInterface.h"

#include <QColor>

#include <deque>
#include <optional>
#include <functional>

class ScriptedUserDialogs : public IUserDialogs {
public:
    enum class CallKind { Message, Menu, OpenFile, OpenFiles, SaveFile, Directory, Text, Color, NewProject, Item, Dialog };

    struct Call {
        CallKind kind = CallKind::Message;
        MessageRequest message;       // for Message
        std::vector<MenuItem> menu;   // for Menu
        QString caption;              // file dialogs and text input (its title)
        QString dir;
        QString filter;
        QString label;                // text input
        QString text;                 // text input's initial text
        QColor color;                 // colour request: the initial colour
        bool alpha = false;           // colour request: with alpha channel
        NewProjectRequest newProject; // for NewProject, as asked
        SaveFileRequest save;         // for SaveFile through saveFile()
        QStringList items;            // item choice: the items offered
        int current = -1;             // item choice: the item preselected
        QString dialogName;           // a form run through execDialog: its object name (caption: its title)
        bool answered = false;        // false: no fitting scripted answer was left
    };

    // Answers, consumed in order.
    ScriptedUserDialogs &answerButton(int button, bool applyAll = false);
    ScriptedUserDialogs &answerMenu(int id);
    // For open, save and directory choosers; an empty path is a cancel.
    ScriptedUserDialogs &answerPath(const QString &path);
    // For the save chooser: the path and the filter entry in force (one of the request's
    // filters, as given); an empty filter leaves the filter to the dialog's rule.
    ScriptedUserDialogs &answerSavePath(const QString &path, const QString &filter);
    ScriptedUserDialogs &answerPaths(const QStringList &paths);
    ScriptedUserDialogs &answerText(const QString &text, bool ok = true);
    // For the item choice: the index chosen, -1 a cancel.
    ScriptedUserDialogs &answerItem(int index);
    // An invalid colour is a cancel.
    ScriptedUserDialogs &answerColor(const QColor &color);
    // The new-project dialog accepted with these values (an empty dir keeps the shown one).
    ScriptedUserDialogs &answerNewProject(const QString &dir, int tracks, int sampleRate, bool useReference = false,
                                          bool openExisting = false);
    ScriptedUserDialogs &cancelNewProject();
    // A save dialog answered with a path (empty: cancelled), the filter chosen (-1 keeps the
    // selected one) and the check box ticked or not.
    ScriptedUserDialogs &answerSave(const QString &path, int filter = -1, bool checked = false);
    // A save dialog with take options answered: the options take effect only where the
    // request offered them (an empty timeText leaves the field as shown).
    struct TakeOptions {
        int channel = 0;
        bool includeEffects = false;
        bool timeChecked = false;
        QString timeText;
    };
    ScriptedUserDialogs &answerTakeSave(const QString &path, int filter, const TakeOptions &options);
    // A form run through execDialog: the function plays the user on the dialog's widgets
    // and returns its result (QDialog::Accepted or Rejected).
    using DialogScript = std::function<int(QDialog &)>;
    ScriptedUserDialogs &answerDialog(DialogScript script);

    const std::vector<Call> &calls() const { return _calls; }
    // The calls of one kind, in the order they came.
    std::vector<Call> callsOf(CallKind kind) const;
    int unexpectedCalls() const;
    int pendingAnswers() const { return int(_answers.size()); }
    void clear();

    MessageAnswer message(const MessageRequest &request) override;
    int chooseMenu(const std::vector<MenuItem> &items) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString existingDirectory(const QString &caption, const QString &dir) override;
    QString textInput(const QString &title, const QString &label, const QString &text, bool *ok) override;
    ArgbColor chooseColor(ArgbColor initial, const QString &title, bool alpha) override;
    int chooseItem(const QString &title, const QStringList &items, int current) override;
    bool newProject(NewProjectRequest &request) override;
    SaveFileAnswer saveFile(const SaveFileRequest &request) override;
    int execDialog(QDialog &dialog) override;

protected:
    static QString dialogCaption(const QDialog &dialog);

private:
    enum class AnswerKind { Button, Menu, Path, Paths, Text, Color, NewProject, Save, Item, Dialog };
    struct Answer {
        AnswerKind kind;
        int number = -1;
        bool flag = false;
        QStringList texts{}; // a colour answer keeps its colour as "#aarrggbb" (empty: cancelled)
        NewProjectRequest project{};
        DialogScript script{};
        std::optional<TakeOptions> take{};
    };

    // Takes the next answer when it is of the wanted kind; false leaves the script as it is.
    bool take(AnswerKind kind, Answer &out);
    Call &record(CallKind kind);
    QString pathCall(CallKind kind, const QString &caption, const QString &dir, const QString &filter);

    std::deque<Answer> _answers;
    std::vector<Call> _calls;
};
