// Mixdowns of a range of the arrangement: to a file the user names, to a new take of the
// project added to the pool (named from the template "mergeFileBase"), or to the database;
// and of the whole project, to a file or to the database.
// The render itself is the application's merge tools'; here the range, the channels, the
// take's name and the markers handed along are worked out.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "control/IArrangerHost.h"
#include "control/IMixdownTools.h"
#include "control/MergeTools.h"
#include "control/settings/MTSettings.h"
#include "gui/take/CreateTakeDialog.h"
#include "doc/track/TrackDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Logs the call text and code, then hands the same code back, so an error exit stays one return
// statement and the caller still receives the original result.
int failed(const char *what, int r)
{
    RM_LOG_FAILURE(what, r);
    return r;
}

// cleanPath drops a trailing separator first, so a directory path still has a last component to
// take. Only the part after the last dot is cut: "/a/Song.v2.prj/" gives "Song.v2". A name without
// a dot comes back whole.
QString baseName(const QString &path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

// The result is the widest track's channel count, and 0 for a null arrangement or one without
// tracks. The database path and the take dialog test for fewer than 2, so 0 is handled there like
// mono. A mono track panned by 0.2 counts as 2, and a single such track makes the whole mixdown
// stereo.
int arrangementChannels(const ArrangerDoc *arrangement)
{
    int channels = 0;
    for (int t = 0; arrangement && t < arrangement->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        if (!track)
            continue;
        int c = track->Channels();
        if (c == 1 && track->Pan() != 0.0f)
            c = 2; // a panned mono track sounds on both sides
        channels = std::max(channels, c);
    }
    return channels;
}

// Each placeholder is replaced wherever it occurs, and text without placeholders passes through
// unchanged. The pattern "%p %t" with the project directory "/x/Demo.prj" at 14:05:09 gives "Demo
// 14-05-09". The result is a title and not yet a file name: merge2TakeArrangerSelection passes it
// through toSafeFileName before using it as one.
QString mergeTakeTitle(const QString &pattern, const QDateTime &now, const QString &projectDir, LocatorPos start,
                       LocatorPos end)
{
    QString title = pattern;
    title.replace(QStringLiteral("%t"), now.toString(QStringLiteral("hh-mm-ss")));
    title.replace(QStringLiteral("%d"), now.toString(QStringLiteral("dd-MM-yyyy")));
    title.replace(QStringLiteral("%p"), baseName(projectDir));
    title.replace(QStringLiteral("%s"), formatTime(start));
    title.replace(QStringLiteral("%e"), formatTime(end));
    return title;
}

// Must run on the same tools object as the mixdown and before the merge call, as its callers do.
// The arrangement's own markers go in at offset 0, and each clip's list goes in with the locator
// of its placement. A clip placed at 48000 therefore hands its list over with the offset 48000.
// Missing tracks and clips are skipped without an error.
int MTArrangerControl::_insertMergeMarkerLists(MergeTools &tools, const ref_ptr<ArrangerDoc> &arrangement)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    tools.addMergeMarker(arrangement->TextMarkers(), 0);
    for (int t = 0; t < arrangement->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k)
            if (const ref_ptr<ClipDoc> clip = track->Clip(k))
                tools.addMergeMarker(clip->TextMarkers(), track->ClipLocator(k));
    }
    return 0;
}

// Returns null, after logging, when there is no host or the host makes no tools, so every caller
// has to test the result. The caller owns the object, which lives for one mixdown. A non-null
// result also proves that _host is set, which the code after the callers' test relies on.
std::unique_ptr<IMixdownTools> MTArrangerControl::mixdownTools()
{
    std::unique_ptr<IMixdownTools> tools = _host ? _host->createMergeTools() : nullptr;
    if (!tools)
        RM_LOG_FAILURE("_host->createMergeTools()", rc::NO_OBJECT);
    return tools;
}

// A range of zero or negative length is refused before anything is asked. The file name, channel
// choice and format are settled through the tools' question, then the markers are handed over,
// then the merge runs.
int MTArrangerControl::merge2FileArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start,
                                                   LocatorDiff length)
{
    if (length <= 0)
        return rc::NO_OBJECT;
    if (!arrangement)
        return failed("arrangement", rc::NO_OBJECT);
    const std::unique_ptr<IMixdownTools> tools = mixdownTools();
    if (!tools)
        return rc::NO_OBJECT;
    int channelSelection = -1;
    AudioFormat format;
    const QString file =
        tools->askTakeFileName(arrangementChannels(arrangement.get()), channelSelection, length, format, 1);
    // No file name means that nothing is to be written. This ends with 0, so the caller does not
    // treat it as a failure, and _lastMixdownFile keeps its previous value.
    if (file.isEmpty())
        return 0;
    if (_host->settings().exportMarker) {
        if (const int r = _insertMergeMarkerLists(tools->tools(), arrangement); r != 0)
            return failed("_insertMergeMarkerLists", r);
    }
    const int r =
        tools->tools().mergeArrangement(arrangement, file, &format, start, length, channelSelection, nullptr, true);
    if (r != 0)
        return failed("mergeArrangement", r);
    _lastMixdownFile = tools->tools().LastTakePath();
    return 0;
}

int MTArrangerControl::merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start,
                                                 LocatorDiff length)
{
    return _merge2DBArrangerSelection(arrangement, QString(), start, length);
}

// An empty title is replaced by the project's base name with the range in brackets, in the form
// "Demo(start-end)". The public variant without a title relies on this.
int MTArrangerControl::_merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arrangement, const QString &title,
                                                  LocatorPos start, LocatorDiff length)
{
    if (length <= 0)
        return rc::NO_OBJECT;
    if (!arrangement)
        return failed("arrangement", rc::NO_OBJECT);
    QString name = title;
    // The end is added up in 64 bits and limited before it becomes a LocatorPos again. A start of
    // 2,000,000,000 with a length of 500,000,000 would pass the 32-bit range, so 2,147,483,647 is
    // shown as the end.
    if (name.isEmpty())
        name = baseName(_host->projectDir()) + QLatin1Char('(') + formatTime(start) + QLatin1Char('-')
            + formatTime(LocatorPos(std::min<int64_t>(int64_t(start) + length, INT32_MAX))) + QLatin1Char(')');
    const std::unique_ptr<IMixdownTools> tools = mixdownTools();
    if (!tools)
        return rc::NO_OBJECT;
    if (_host->settings().exportMarker) {
        if (const int r = _insertMergeMarkerLists(tools->tools(), arrangement); r != 0)
            return failed("_insertMergeMarkerLists", r);
    }
    // Fewer than two channels selects 1, and anything wider uses -1, the value for both channels.
    const int channelSelection = arrangementChannels(arrangement.get()) < 2 ? 1 : -1;
    const int r = tools->mergeArrangement2DB(arrangement, name, start, length, channelSelection);
    if (r != 0)
        return failed("mergeArrangement2DB", r);
    return 0;
}

// Covers position 0 to the end of the content. An empty project has a content length of 0, which
// the called method refuses with NO_OBJECT, so no separate test is needed here.
int MTArrangerControl::merge2FileProject()
{
    if (!_doc)
        return rc::NO_OBJECT;
    return merge2FileArrangerSelection(_doc, 0, LocatorDiff(contentLength()));
}

int MTArrangerControl::merge2DBProject()
{
    if (!_doc)
        return rc::NO_OBJECT;
    const LocatorDiff length = LocatorDiff(contentLength());
    // This method talks to the tools directly instead of going through _merge2DBArrangerSelection,
    // so it needs its own refusal of an empty project.
    if (length <= 0)
        return rc::NO_OBJECT;
    const std::unique_ptr<IMixdownTools> tools = mixdownTools();
    if (!tools)
        return rc::NO_OBJECT;
    // The whole production goes as it is: all channels, no markers of its clips.
    const int r = tools->mergeArrangement2DB(_doc, baseName(_host->projectDir()), 0, length, -1);
    if (r != 0)
        return failed("mergeArrangement2DB", r);
    return 0;
}

// Returns the button number 1 to 3, or 0 when the dialog was left in another way. In that case
// neither take nor the settings have been changed. Every widget is looked up by name and may be
// absent; its part of the answer then keeps the value that take came in with.
int MTArrangerControl::askTakeDialog(TakeAnswer &take, int channels, LocatorDiff length)
{
    // The form is read by the names of its widgets only.
    const std::unique_ptr<QDialog> dialog =
        std::make_unique<CreateTakeDialog>(_tracks ? static_cast<QWidget *>(_tracks) : _box.data());
    // The null pointer argument carries only the wanted widget type, from which the template
    // argument of findChild is deduced. It is never dereferenced.
    const auto child = [&dialog](auto *type, const char *name) {
        return dialog->findChild<std::remove_pointer_t<decltype(type)> *>(QLatin1String(name));
    };
    if (auto *ok = child((QPushButton *)nullptr, "buttonOkCutter"))
        ok->hide();
    QLineEdit *name = child((QLineEdit *)nullptr, "textEdit");
    if (name) {
        name->setText(take.title);
        name->selectAll();
    }
    QCheckBox *fx = child((QCheckBox *)nullptr, "enableFX");
    if (fx) {
        bool active = false;
        if (_host->masterFXStack(&active)) {
            fx->setChecked(false);
            fx->setEnabled(active);
        } else {
            fx->hide();
        }
    }
    const QString lengthText = formatTime(length);
    QCheckBox *stretch = child((QCheckBox *)nullptr, "timeStretchEnable");
    if (stretch)
        stretch->setText(tr("Zeitanpassung von %1 min auf").arg(lengthText));
    QLineEdit *dest = child((QLineEdit *)nullptr, "timeStretchDest");
    if (dest)
        dest->setText(lengthText);
    QComboBox *cb = child((QComboBox *)nullptr, "cbChannels");
    if (cb && channels < 2) {
        cb->setCurrentIndex(1);
        cb->setEnabled(false);
    }

    const int button = userDialogs().execDialog(*dialog);
    if (button <= 0 || button > 3)
        return 0;
    MTSettings &settings = _host->settings();
    // Kept in the settings because a later mixdown with the question turned off repeats this
    // answer, and because merge2TakeArrangerSelection reads it from there after the merge.
    settings.lastMergeTakeAnswer = button;
    const QCheckBox *again = child((QCheckBox *)nullptr, "showAgain");
    // A checked "showAgain" box turns the question off for the next time. Without that box the
    // question stays on.
    settings.askForTakeName = !(again && again->isChecked());
    if (name)
        take.title = name->text();
    take.effects = fx && fx->isVisible() && fx->isChecked();
    // The list index is shifted by one: entry 0, or no entry, gives -1 for both channels, entry 1
    // gives 0 and entry 2 gives 1. For a mono arrangement the 0 from the preset entry 1 is then
    // replaced by 1.
    if (cb)
        take.channelSelection = cb->currentIndex() <= 0 ? -1 : cb->currentIndex() - 1;
    if (channels == 1)
        take.channelSelection = 1;
    if (stretch && stretch->isEnabled() && dest) {
        const QString text = dest->text().trimmed();
        // An untouched field is compared as text, so rounding in the formatted time cannot turn
        // into a slight change of tempo. Otherwise the ratio is old length over new length: 10
        // minutes squeezed into 8 give 1.25. A time that parses to 0 or less is ignored.
        if (!text.isEmpty() && text != lengthText) {
            const LocatorPos d = parseTime(text);
            if (d > 0)
                take.tempoRatio = double(length) / double(d);
        }
    }
    return button;
}

// Works out title and options, asks if the settings want it, renders into the project directory,
// adds the file as a take and, after button 1, also passes the new clip to addDropClip. A failure
// at any step ends the method, and what the earlier steps made stays.
int MTArrangerControl::merge2TakeArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start,
                                                   LocatorDiff length)
{
    if (length <= 0)
        return rc::NO_OBJECT;
    if (!arrangement || !_host)
        return failed("arrangement", rc::NO_OBJECT);
    MTSettings &settings = _host->settings();
    const QString projectDir = _host->projectDir();
    if (projectDir.isEmpty())
        return failed("_host->projectDir()", rc::PROJECT_DIR);
    const LocatorPos end = LocatorPos(std::min<int64_t>(int64_t(start) + length, INT32_MAX));
    TakeAnswer take;
    take.title = mergeTakeTitle(settings.mergeFileBase, QDateTime::currentDateTime(), projectDir, start, end);
    take.button = settings.lastMergeTakeAnswer;
    const int channels = arrangementChannels(arrangement.get());
    if (settings.askForTakeName) {
        take.button = askTakeDialog(take, channels, length);
        if (take.button == 0)
            return 0;
    }

    const std::unique_ptr<IMixdownTools> tools = mixdownTools();
    if (!tools)
        return rc::NO_OBJECT;
    if (settings.exportMarker) {
        if (const int r = _insertMergeMarkerLists(tools->tools(), arrangement); r != 0)
            return failed("_insertMergeMarkerLists", r);
    }
    tools->setFXMode(take.effects ? 1 : 0);
    tools->setTempoRatio(take.tempoRatio);
    AudioFormat format = defaultAudioFormat();
    // The format has to agree with the channel selection: -1 renders both channels into a stereo
    // file, and any other value picks one channel for a mono file.
    format.channels = take.channelSelection == -1 ? 2 : 1;
    format.sampleRate = sampleRate();
    const QString file = uniqueFileName(toSafeFileName(take.title) + QString::fromStdString(format.extension()),
                                        projectDir, QStringLiteral(" (%0)"));
    if (const int r = tools->tools().mergeArrangement(arrangement, file, &format, start, length,
                                                      take.channelSelection, nullptr, false);
        r != 0)
        return failed("mergeArrangement", r);
    // The path reported by the tools takes precedence over the requested one, because the take
    // must be added from the file that was really written. The requested name serves only when
    // nothing is reported.
    _lastMixdownFile = tools->tools().LastTakePath().isEmpty() ? file : tools->tools().LastTakePath();

    // A file inside the project directory is titled by its bare name, and one outside it by its
    // full path.
    const QString title = isInsideDirectory(_lastMixdownFile, projectDir) ? QFileInfo(_lastMixdownFile).fileName()
                                                                          : _lastMixdownFile;
    ref_ptr<ClipDoc> clip;
    if (const int r = _host->addTakeFromFile(_lastMixdownFile, title, clip); r != 0)
        return failed("addTakeFromFile", r);
    // Reading the setting covers both cases: the dialog has just stored its button there, and
    // without the dialog it still holds the previous answer.
    if (settings.lastMergeTakeAnswer == 1) {
        if (const int r = addDropClip(clip); r != 0)
            return failed("addDropClip", r);
    }
    return 0;
}
