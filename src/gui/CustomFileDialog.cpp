/*
 * Prepares save-file requests for the user interface's dialogs and turns the answers into absolute
 * paths. Both entry points build the request through requestOf, which settles the start directory,
 * name and filters, add their own options, and finish in pathOf. Options are written back even
 * when no path was chosen. The tick of the take's time adjustment outlives the call in a variable
 * shared by all takes.
 */
#include "gui/CustomFileDialog.h"

#include "basic/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace CustomFileDialog {

QStringList splitFilters(const QString &filter)
{
    // An empty filter still yields one entry, so the list is not left empty.
    if (filter.isEmpty())
        return {QCoreApplication::translate("QFileDialog", "All Files (*.*)")};
    // The double semicolon takes precedence: line breaks separate entries only in a filter without
    // one.
    if (filter.contains(QStringLiteral(";;")))
        return filter.split(QStringLiteral(";;"));
    if (filter.contains(QLatin1Char('\n')))
        return filter.split(QLatin1Char('\n'));
    return {filter};
}

Start startOf(const QString &startText)
{
    Start s;
    QString text = startText;
    if (text.startsWith(QStringLiteral("file:")))
        text = text.mid(5);
    const QFileInfo info(text);
    // An existing directory is taken whole, with no suggested name. Otherwise the last part
    // becomes the name if its parent exists: /music/a.wav gives /music and a.wav. With a missing
    // parent both stay empty and the fallbacks below choose the directory.
    if (!text.isEmpty() && info.isDir()) {
        s.dir = info.absoluteFilePath();
    } else if (!text.isEmpty() && QFileInfo(info.absolutePath()).isDir()) {
        s.dir = info.absolutePath();
        s.fileName = info.fileName();
    }
    if (s.dir.isEmpty())
        s.dir = QDir::currentPath();
    if (!QFileInfo(s.dir).isDir())
        s.dir = QDir::homePath();
    // Characters no file name of the native dialogs could hold.
    s.fileName.remove(QRegularExpression(QStringLiteral("[<>\"|]")));
    // An overlong name is dropped, not shortened.
    if (s.fileName.size() >= 1024)
        s.fileName.clear();
    return s;
}

// Takes the letters and digits after the first "*.": "Audio (*.wav *.mp3)" gives "wav", while
// "*.*" gives an empty string, so that pathOf appends nothing.
QString extensionOf(const QString &filter)
{
    const int at = filter.indexOf(QStringLiteral("*."));
    if (at < 0)
        return QString();
    QString ext;
    for (int i = at + 2; i < filter.size() && filter.at(i).isLetterOrNumber(); ++i)
        ext += filter.at(i);
    return ext;
}

namespace {

bool g_takeTimeChecked = false; // GUI thread only

SaveFileRequest requestOf(const QString &start, const QString &filter, const QString &caption,
                          const QString *selectedFilter)
{
    const Start where = startOf(start);
    SaveFileRequest request;
    request.caption = caption.isNull() ? QCoreApplication::translate("QFileDialog", "Save As") : caption;
    request.dir = where.dir;
    request.fileName = where.fileName;
    request.filters = splitFilters(filter);
    // A text that matches no entry gives -1.
    if (selectedFilter)
        request.selectedFilter = int(request.filters.indexOf(*selectedFilter));
    return request;
}

// The absolute path of the answer, with the selected filter's extension where the name has none.
QString pathOf(const SaveFileRequest &request, const SaveFileAnswer &answer, QString *selectedFilter)
{
    // Without a path the caller's selected filter stays as it was.
    if (answer.path.isEmpty())
        return QString();
    QString path = QFileInfo(answer.path).absoluteFilePath();
    if (selectedFilter) {
        if (answer.filter >= 0 && answer.filter < request.filters.size())
            *selectedFilter = request.filters.at(answer.filter);
        // Any suffix counts: "take.1" keeps its name, while "take" with a wav filter becomes
        // "take.wav". Callers that pass no selectedFilter get no extension added.
        if (QFileInfo(path).suffix().isEmpty()) {
            const QString ext = extensionOf(*selectedFilter);
            if (!ext.isEmpty())
                path += QLatin1Char('.') + ext;
        }
    }
    return path;
}

// Gives tr() the translation context MergeFileDialog, under which the texts below are looked up.
struct TakeText {
    Q_DECLARE_TR_FUNCTIONS(MergeFileDialog)
};

} // namespace

QString getSaveFileName(const QString &start, const QString &filter, QWidget *, const char *, const QString &caption,
                        QString *selectedFilter, bool *checkState, const QString &checkText)
{
    SaveFileRequest request = requestOf(start, filter, caption, selectedFilter);
    request.checkText = checkText;
    request.checkEnabled = checkState != nullptr;
    request.checked = checkState && *checkState;
    const SaveFileAnswer answer = userDialogs().saveFile(request);
    if (checkState)
        *checkState = answer.checked;
    return pathOf(request, answer, selectedFilter);
}

QString getTakeFileName(const QString &start, const QString &filter, QWidget *, const QString &caption,
                        QString *selectedFilter, TakeOptions &options)
{
    SaveFileRequest request = requestOf(start, filter, caption, selectedFilter);
    // The toolkit's dialog always has an entry in force: the first when none was chosen.
    if (request.selectedFilter < 0 && !request.filters.isEmpty())
        request.selectedFilter = 0;
    request.channelLabel = TakeText::tr("Kanäle");
    request.channels << TakeText::tr("Stereo") << TakeText::tr("Mono");
    if (!options.hideLeftRight)
        request.channels << TakeText::tr("Links") << TakeText::tr("Rechts");
    // The list may be shorter than the caller's selection expects: 3 with left and right hidden
    // becomes 1, Mono.
    request.channel = qBound(0, options.channelSelection, int(request.channels.size()) - 1);
    if (options.includeEffects) {
        request.effectsText = TakeText::tr("Effekte einrechnen");
        request.includeEffects = *options.includeEffects;
    }
    if (!options.timeText.isEmpty()) {
        request.timeCheckText = TakeText::tr("Zeit von %1 anpassen auf").arg(options.timeText);
        request.timeText = options.timeText;
        request.timeChecked = g_takeTimeChecked;
    }
    const SaveFileAnswer answer = userDialogs().saveFile(request);
    options.channelSelection = qBound(0, answer.channel, int(request.channels.size()) - 1);
    if (options.includeEffects)
        options.includeEffects = answer.includeEffects;
    if (!options.timeText.isEmpty()) {
        // Kept for the next take, and read through takeTimeChecked(), since timeText alone does
        // not tell whether the box was ticked.
        g_takeTimeChecked = answer.timeChecked;
        // An unticked box or a blank entry leaves the caller's time text unchanged.
        if (answer.timeChecked && !answer.timeText.trimmed().isEmpty())
            options.timeText = answer.timeText;
    }
    return pathOf(request, answer, selectedFilter);
}

bool takeTimeChecked() { return g_takeTimeChecked; }
void setTakeTimeChecked(bool on) { g_takeTimeChecked = on; }

} // namespace CustomFileDialog
