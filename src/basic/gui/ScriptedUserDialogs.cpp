/*
 * Plays the user's part from a queue of prepared answers. The answer methods append to the queue
 * and return the object, so a script can be chained; the dialog methods first record the call and
 * then try to take the answer at the front. An answer of the wrong kind is not skipped: it stays
 * at the front and holds back those behind it until a call of its kind arrives. The script must
 * therefore list its answers in the order in which the dialogs will open.
 */
#include "basic/gui/ScriptedUserDialogs.h"

#include "basic/gui/QtColor.h"

#include <QDialog>

// The index is returned by message() as given, without a check against the buttons of the request.
ScriptedUserDialogs &ScriptedUserDialogs::answerButton(int button, bool applyAll)
{
    // The values follow the field order of Answer: kind, number, flag, texts. Reordering those
    // fields changes what these short forms mean.
    _answers.push_back({AnswerKind::Button, button, applyAll, {}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerMenu(int id)
{
    _answers.push_back({AnswerKind::Menu, id, false, {}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerPath(const QString &path)
{
    _answers.push_back({AnswerKind::Path, -1, false, {path}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerSavePath(const QString &path, const QString &filter)
{
    // The path is at index 0 and the filter at index 1. Only saveFile() reads the second text; the
    // plain choosers ignore it.
    _answers.push_back({AnswerKind::Path, -1, false, {path, filter}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerPaths(const QStringList &paths)
{
    _answers.push_back({AnswerKind::Paths, -1, false, paths});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerText(const QString &text, bool ok)
{
    // The flag holds ok. With false the script plays a cancel, which still counts as an answered
    // call.
    _answers.push_back({AnswerKind::Text, -1, ok, {text}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerColor(const QColor &color)
{
    // The name is written with its alpha, which the default form of name() would drop: red at
    // alpha 128 becomes "#80ff0000".
    _answers.push_back({AnswerKind::Color, -1, false, {color.isValid() ? color.name(QColor::HexArgb) : QString()}});
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerItem(int index)
{
    _answers.push_back({AnswerKind::Item, index, false, {}});
    return *this;
}

// A cancel that the script provided is not counted, only calls that found no fitting answer.
int ScriptedUserDialogs::unexpectedCalls() const
{
    int n = 0;
    for (const Call &c : _calls)
        n += c.answered ? 0 : 1;
    return n;
}

void ScriptedUserDialogs::clear()
{
    _answers.clear();
    _calls.clear();
}

// Looks only at the front. With a menu answer followed by a button answer, a request for a button
// fails and both stay queued.
bool ScriptedUserDialogs::take(AnswerKind kind, Answer &out)
{
    if (_answers.empty() || _answers.front().kind != kind)
        return false;
    out = _answers.front();
    _answers.pop_front();
    return true;
}

// The reference points into _calls and is valid only until the next call is recorded, since the
// vector may then move its elements.
ScriptedUserDialogs::Call &ScriptedUserDialogs::record(CallKind kind)
{
    _calls.emplace_back();
    _calls.back().kind = kind;
    return _calls.back();
}

MessageAnswer ScriptedUserDialogs::message(const MessageRequest &request)
{
    Call &call = record(CallKind::Message);
    call.message = request;
    MessageAnswer result;
    // The result for a call without a fitting answer, the same as the preset in the Qt version.
    result.button = request.escapeButton;
    Answer a;
    if (take(AnswerKind::Button, a)) {
        call.answered = true;
        result.button = a.number;
        // A tick counts only when the request offered the check box, as the user could not have
        // set it otherwise.
        result.applyAll = a.flag && !request.applyAllText.isEmpty();
    }
    return result;
}

int ScriptedUserDialogs::chooseMenu(const std::vector<MenuItem> &items)
{
    Call &call = record(CallKind::Menu);
    call.menu = items;
    Answer a;
    if (!take(AnswerKind::Menu, a))
        return -1;
    call.answered = true;
    return a.number;
}

// Shared by the open, save and directory choosers. The kind matters only for the record; all three
// take the same kind of answer, so a script cannot tell which of them used it.
QString ScriptedUserDialogs::pathCall(CallKind kind, const QString &caption, const QString &dir, const QString &filter)
{
    Call &call = record(kind);
    call.caption = caption;
    call.dir = dir;
    call.filter = filter;
    Answer a;
    if (!take(AnswerKind::Path, a))
        return QString();
    call.answered = true;
    return a.texts.value(0);
}

QString ScriptedUserDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return pathCall(CallKind::OpenFile, caption, dir, filter);
}

QStringList ScriptedUserDialogs::openFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    Call &call = record(CallKind::OpenFiles);
    call.caption = caption;
    call.dir = dir;
    call.filter = filter;
    Answer a;
    // Needs an answer from answerPaths(); a single path from answerPath() does not fit here and
    // stays queued.
    if (!take(AnswerKind::Paths, a))
        return {};
    call.answered = true;
    return a.texts;
}

QString ScriptedUserDialogs::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return pathCall(CallKind::SaveFile, caption, dir, filter);
}

QString ScriptedUserDialogs::existingDirectory(const QString &caption, const QString &dir)
{
    return pathCall(CallKind::Directory, caption, dir, QString());
}

QString ScriptedUserDialogs::textInput(const QString &title, const QString &label, const QString &text, bool *ok)
{
    Call &call = record(CallKind::Text);
    call.caption = title;
    call.label = label;
    call.text = text;
    Answer a;
    const bool have = take(AnswerKind::Text, a);
    call.answered = have;
    // Two conditions: an answer was there, and it was an acceptance. A scripted cancel is recorded
    // as answered but still gives an empty text and false.
    const bool accepted = have && a.flag;
    if (ok)
        *ok = accepted;
    return accepted ? a.texts.value(0) : QString();
}

ArgbColor ScriptedUserDialogs::chooseColor(ArgbColor initial, const QString &title, bool alpha)
{
    Call &call = record(CallKind::Color);
    call.caption = title;
    call.color = toQColor(initial);
    call.alpha = alpha;
    Answer a;
    call.answered = take(AnswerKind::Color, a);
    // Empty both without an answer and for a scripted cancel; the two differ only in the answered
    // flag of the call.
    const QString name = a.texts.value(0);
    return call.answered && !name.isEmpty() ? toArgb(QColor(name)) : ArgbColor();
}

// Returns copies, which stay valid when further calls are recorded or clear() is used.
std::vector<ScriptedUserDialogs::Call> ScriptedUserDialogs::callsOf(CallKind kind) const
{
    std::vector<Call> of;
    for (const Call &call : _calls)
        if (call.kind == kind)
            of.push_back(call);
    return of;
}

int ScriptedUserDialogs::chooseItem(const QString &title, const QStringList &items, int current)
{
    Call &call = record(CallKind::Item);
    call.caption = title;
    call.items = items;
    call.current = current;
    Answer a;
    call.answered = take(AnswerKind::Item, a);
    // An index the list does not have is no choice the user could make.
    return call.answered && a.number >= 0 && a.number < items.size() ? a.number : -1;
}

ScriptedUserDialogs &ScriptedUserDialogs::answerNewProject(const QString &dir, int tracks, int sampleRate,
                                                           bool useReference, bool openExisting)
{
    Answer a{AnswerKind::NewProject};
    // The flag separates an accepted dialog from the one queued by cancelNewProject(), which has
    // the same kind.
    a.flag = true;
    a.project.dir = dir;
    a.project.tracks = tracks;
    a.project.sampleRate = sampleRate;
    a.project.useReference = useReference;
    a.project.openExisting = openExisting;
    _answers.push_back(a);
    return *this;
}

ScriptedUserDialogs &ScriptedUserDialogs::cancelNewProject()
{
    Answer a{AnswerKind::NewProject};
    a.flag = false;
    _answers.push_back(a);
    return *this;
}

// The flag stays false, so an enabled extra check box comes back unticked with this answer.
ScriptedUserDialogs &ScriptedUserDialogs::answerTakeSave(const QString &path, int filter, const TakeOptions &options)
{
    Answer a{AnswerKind::Save};
    a.texts = QStringList{path};
    a.number = filter;
    a.take = options;
    _answers.push_back(a);
    return *this;
}

// No take options are stored, so channel, effects and time keep the values of the request.
ScriptedUserDialogs &ScriptedUserDialogs::answerSave(const QString &path, int filter, bool checked)
{
    Answer a{AnswerKind::Save};
    a.texts = QStringList{path};
    a.number = filter;
    a.flag = checked;
    _answers.push_back(a);
    return *this;
}

bool ScriptedUserDialogs::newProject(NewProjectRequest &request)
{
    Call &call = record(CallKind::NewProject);
    // Copied before the answer is applied, because the request itself is overwritten below.
    call.newProject = request;
    Answer a;
    if (!take(AnswerKind::NewProject, a))
        return false;
    call.answered = true;
    if (!a.flag)
        return false;
    if (!a.project.dir.isEmpty())
        request.dir = a.project.dir;
    // Unlike the directory, these values are taken over without a check, so the script has to
    // supply all of them.
    request.tracks = a.project.tracks;
    request.sampleRate = a.project.sampleRate;
    request.useReference = a.project.useReference;
    request.openExisting = a.project.openExisting;
    return true;
}

SaveFileAnswer ScriptedUserDialogs::saveFile(const SaveFileRequest &request)
{
    Call &call = record(CallKind::SaveFile);
    call.save = request;
    call.caption = request.caption;
    call.dir = request.dir;
    // Joined with the separator Qt uses in filter strings, so the record has the same form as for
    // the plain choosers.
    call.filter = request.filters.join(QStringLiteral(";;"));
    SaveFileAnswer result;
    // The presets hold the request's own values, so a missing answer looks like a dialog cancelled
    // without changes.
    result.filter = request.selectedFilter;
    result.checked = request.checked;
    result.channel = request.channel;
    result.includeEffects = request.includeEffects;
    result.timeChecked = request.timeChecked;
    result.timeText = request.timeText;
    Answer a;
    // A plain path answer serves as well, for scripts written before the check box.
    if (!take(AnswerKind::Save, a) && !take(AnswerKind::Path, a))
        return result;
    call.answered = true;
    result.path = a.texts.value(0);
    // The kind tells which of the two attempts succeeded, since take() fills the answer only on
    // success.
    if (a.kind == AnswerKind::Save) {
        if (a.number >= 0)
            result.filter = a.number;
        // A disabled box keeps its state whatever the script says, as in the Qt dialog.
        if (request.checkEnabled)
            result.checked = a.flag;
        if (a.take) {
            // A channel the request does not list is ignored: with two channels, 2 leaves the
            // request's channel in force.
            if (!request.channels.isEmpty() && a.take->channel >= 0 && a.take->channel < request.channels.size())
                result.channel = a.take->channel;
            if (!request.effectsText.isEmpty())
                result.includeEffects = a.take->includeEffects;
            if (!request.timeText.isEmpty()) {
                result.timeChecked = a.take->timeChecked;
                if (!a.take->timeText.isEmpty())
                    result.timeText = a.take->timeText;
            }
        }
    } else if (const QString entry = a.texts.value(1); !entry.isEmpty()) {
        // The entry is looked up by its full text: the second of the request's filters gives 1,
        // and a text that is not among them gives -1.
        result.filter = int(request.filters.indexOf(entry));
    }
    return result;
}

// The function is moved into the answer and runs only when execDialog() takes it.
ScriptedUserDialogs &ScriptedUserDialogs::answerDialog(DialogScript script)
{
    Answer a{AnswerKind::Dialog};
    a.script = std::move(script);
    _answers.push_back(std::move(a));
    return *this;
}

QString ScriptedUserDialogs::dialogCaption(const QDialog &dialog)
{
    return dialog.windowTitle();
}

int ScriptedUserDialogs::execDialog(QDialog &dialog)
{
    Call &call = record(CallKind::Dialog);
    call.caption = dialog.windowTitle();
    call.dialogName = dialog.objectName();
    Answer a;
    call.answered = take(AnswerKind::Dialog, a);
    // The script may open further dialogs, which record calls of their own: the call
    // recorded here must not be held across it.
    if (!call.answered || !a.script)
        return QDialog::Rejected;
    // The answer is a local copy that has already left the queue, so the script can queue or use
    // up further answers while it runs. Its return value becomes the result of the dialog, which
    // is never shown from here.
    return a.script(dialog);
}
