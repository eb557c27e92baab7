/*
 * Renders a clip or an arrangement range offline into an audio file and, for database exports,
 * hands that file over afterwards. mergeClip and mergeArrangement check the source, make a bounce
 * engine and fill in the channel count. mergeTake2File then settles name, format and overwriting
 * and renders into a temporary file, while processMergeTake2File drives the engine, the progress
 * display and the markers. The database methods take the same path and end in registerExport.
 * Sample-rate ratio, shown name and queued markers pass between the steps in members, so one
 * object does one render at a time, and merge markers must be added before it starts.
 */
#include "control/MergeTools.h"

#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IMergeController.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/BounceEngine.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFactory.h"
#include "file/DataExtremaStream.h"
#include "file/DisplayFile.h"
#include "file/SrcConverter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Shared by all MergeTools objects: a constructor fills it while it is empty, and a name chosen in
// the save dialog replaces it, so the next dialog opens where the last take went.
QString g_takeFolder; // GUI thread only

// The texts of this file, in the translation context "MergeTools" (lupdate reads the qualified calls).
struct MergeToolsText {
    Q_DECLARE_TR_FUNCTIONS(MergeTools)
};

QString takeTitle() { return MergeToolsText::tr("Take speichern"); }

// The reason is the one noted for the current render; mergeTake2File clears the note at its start,
// so an older failure is not blamed.
void warnNotSaved(const QString &path)
{
    // Why, where the system said it (a full disk above all).
    const QString text = withFailureReason(
        MergeToolsText::tr("Der Take kann nicht in die Datei \"%1\" gespeichert werden.").arg(path));
    userDialogs().message({MessageKind::Warning, takeTitle(), text, {MergeToolsText::tr("&Abbruch")}, 0, 0, {}});
}

// The display-data files a take may have: beside it, and flat in the project directory.
QStringList displayDataFiles(const QString &audioPath)
{
    // The order matters: the file beside the audio comes first, the one in the project directory
    // second and only when it is a different path. mergeTake2File pairs two such lists by index.
    QStringList files{rdd::rddFileName(audioPath)};
    const QString inProject = s_rddFileInProjectDir(rdd::rddFileName(audioPath));
    if (!inProject.isEmpty() && !files.contains(inProject))
        files << inProject;
    return files;
}

void removeTakeFiles(const QString &path)
{
    // Files that do not exist are no error here; the results are ignored on purpose of cleaning up
    // after renders that stopped at different points.
    QFile::remove(path);
    for (const QString &rdd : displayDataFiles(path))
        QFile::remove(rdd);
}

} // namespace

QString MergeTools::TakeFolder()
{
    return g_takeFolder;
}

// An empty dir makes the next constructor with a project choose the folder afresh.
void MergeTools::setTakeFolder(const QString &dir)
{
    g_takeFolder = dir;
}

MergeTools::MergeTools(IMergeController *controller) : _controller(controller)
{
    // The controller may be null, for renders without progress or project; it is kept as a plain
    // pointer and must outlive this object. QFileInfo cuts the path at its last slash: "/a/proj"
    // gives "/a", while "/a/proj/" gives "/a/proj".
    if (g_takeFolder.isEmpty() && _controller) {
        const QString dir = _controller->projectDir();
        if (!dir.isEmpty())
            g_takeFolder = QFileInfo(dir).absolutePath();
    }
}

MergeTools::~MergeTools()
{
    _mergeMarkers.clear();
}

// Queues a marker list for the next render. The list is held by reference and read when the render
// ends; offset is added to each marker's locator to give its place on the rendered source's time
// line. A null list is accepted and skipped later.
void MergeTools::addMergeMarker(ref_ptr<TextMarkerList> markers, LocatorPos offset)
{
    auto entry = std::make_unique<MergeMarkerListEntry>();
    entry->offset = offset;
    entry->markers = markers;
    _mergeMarkers.push_back(std::move(entry));
}

// The caller owns the engine; the merge methods put it into a unique_ptr and treat null as
// NO_ENGINE.
UIBounceEngineInterface *MergeTools::createClipEngine(ref_ptr<ClipDoc> clip)
{
    return createClipBounce(clip);
}

UIBounceEngineInterface *MergeTools::createArrangementEngine(ref_ptr<ArrangerDoc> arrangement)
{
    return createArrangementBounce(arrangement);
}

// ---- clip and arrangement ---------------------------------------------------------------

int MergeTools::mergeClip(ref_ptr<ClipDoc> clip, LocatorPos start, int length, int channelSelection,
                          const QString &path, const AudioFormat *format, bool applyFades, bool applyOutputGain)
{
    if (!clip || clip->Length() == 0)
        return rc::NO_OBJECT;
    std::unique_ptr<UIBounceEngineInterface> engine(createClipEngine(clip));
    if (!engine)
        return rc::NO_ENGINE;
    engine->setApplyFades(applyFades);
    engine->setApplyOutputGain(applyOutputGain);
    // A negative length means up to the clip's end: with 48000 samples and start 40000 it becomes
    // 8000. A start behind the end gives 0, which mergeTake2File answers with NO_OBJECT.
    if (length < 0)
        length = int(std::max<int64_t>(int64_t(clip->Length()) - start, 0));
    AudioFormat fmt = format ? *format : defaultAudioFormat();
    // A channel count below 1 means that the format leaves it open, so the clip's own count is
    // used. The change is made in a copy, and the caller's format stays as it was.
    if (fmt.channels < 1)
        fmt.channels = clip->Channels();
    return mergeTake2File(engine.get(), start, length, channelSelection, path, &fmt);
}

// Asks about muted or missing clips before rendering. Through answer a caller can carry the
// decision over several renders: 2 means ask, 0 go on without asking, 1 cancelled. Without answer,
// the question comes whenever there is a reason for it.
int MergeTools::mergeArrangement(ref_ptr<ArrangerDoc> arrangement, const QString &path, const AudioFormat *format,
                                 LocatorPos start, int length, int channelSelection, int *answer,
                                 bool applyOutputGain)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    int channels = 0;
    int32_t longest = 0;
    int clips = 0;
    int inaudible = 0;
    ArrangerDoc::mixdownInfo(arrangement, start, length, &channels, &longest, nullptr, &clips, &inaudible);
    // The end used here is the longest value from mixdownInfo, which was called with the negative
    // length still in place. A start at or behind that end gives 0 and stops at the next check.
    if (length < 0)
        length = int(std::max<int64_t>(int64_t(longest) - start, 0));
    if (length <= 0 || channels == 0)
        return rc::NO_OBJECT;

    int ask = 2;
    int &choice = answer ? *answer : ask;
    // The user has already cancelled in an earlier render of the same series, so this one ends
    // without a second question.
    if (choice == 1)
        return rc::RENDER_CANCELLED;
    if (choice == 2) {
        QString text;
        // The order of the cases matters. No clips comes first, since 0 inaudible of 0 clips would
        // also pass as "all muted"; then all muted, so that a single muted clip gets that text and
        // not the one for one muted among several.
        if (clips == 0)
            text = MergeToolsText::tr("Die Auswahl enthält keine Clips.");
        else if (inaudible == clips)
            text = MergeToolsText::tr("Die Auswahl enthält nur stummgeschaltete Clips.");
        else if (inaudible == 1)
            text = MergeToolsText::tr("Die Auswahl enthält einen stummgeschalteten Clip.");
        else if (inaudible > 1)
            text = MergeToolsText::tr("Die Auswahl enthält %1 stummgeschaltete Clips.").arg(inaudible);
        // Without a text the choice stays 2, so a later range of the series that does hold muted
        // clips is still asked about.
        if (!text.isEmpty()) {
            const int button =
                userDialogs().question(takeTitle(), text, {MergeToolsText::tr("&Fortfahren"), MergeToolsText::tr("&Abbruch")}, 0, 1);
            if (button != 0) {
                choice = 1;
                return rc::RENDER_CANCELLED;
            }
            choice = 0;
        }
    }

    std::unique_ptr<UIBounceEngineInterface> engine(createArrangementEngine(arrangement));
    if (!engine)
        return rc::NO_ENGINE;
    engine->setApplyOutputGain(applyOutputGain);
    AudioFormat fmt = format ? *format : defaultAudioFormat();
    if (fmt.channels < 1)
        fmt.channels = channels;
    return mergeTake2File(engine.get(), start, length, channelSelection, path, &fmt);
}

// ---- the take file ----------------------------------------------------------------------

double MergeTools::takeRatio(AudioFormat &format) const
{
    // Lowers the rate in the given format and answers the matching conversion ratio. With the flag
    // set, 96000 becomes 48000 and a rate ratio of 1.0 becomes 0.5; 44100 or 48000 stays as it is.
    // A second call on the same format would no longer find the reduction, so the ratio from the
    // first must be kept.
    constexpr uint32_t kAtMost48k = 0x10;
    double ratio = _rateRatio;
    if ((format.flags & kAtMost48k) && format.sampleRate > 48000) {
        ratio *= 48000.0 / double(format.sampleRate);
        format.sampleRate = 48000;
    }
    return ratio;
}

// A result of 0 does not prove that a take exists: a cancelled file dialog and a refused overwrite
// answer 0 too. _lastTakePath tells them apart, being empty unless the finished file was moved
// into place.
int MergeTools::mergeTake2File(UIBounceEngineInterface *engine, LocatorPos start, int length, int channelSelection,
                               const QString &path, const AudioFormat *format)
{
    _lastTakePath.clear();
    clearWriteFailure();
    if (!engine)
        return rc::NO_ENGINE;
    if (length <= 0)
        return rc::NO_OBJECT;
    AudioFormat fmt = format ? *format : defaultAudioFormat();
    AudioFactory *fab = Globals::AudioFab();
    QString p = path;
    // An empty path asks the user for a name. Callers that pass one, such as the database exports,
    // never see this dialog.
    if (p.isEmpty()) {
        const QString filter = fab ? fab->fileDialogFilter(AudioFormatFlags::NotInSaveDialog) : QString();
        SaveFileRequest request;
        request.caption = MergeToolsText::tr("Wählen Sie einen Datei-Namen für den neuen Take!");
        request.dir = g_takeFolder;
        request.filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        const SaveFileAnswer answer = userDialogs().saveFile(request);
        p = answer.path;
        // A dialog that cannot tell the filter leaves it to the name's suffix.
        const QString chosenFilter =
            answer.filter >= 0 ? request.filters.value(answer.filter) : filterEntryForPath(filter, answer.path);
        if (!p.isEmpty()) {
            // Remembered before anything is rendered, so the folder is kept even when this take
            // fails.
            g_takeFolder = QFileInfo(p).absolutePath();
            if (fab) {
                // The filter decides the file type; the layout stays the one asked for (the
                // registered formats carry no channel count).
                AudioFormat chosen(*fab->formatByFilter(chosenFilter));
                chosen.sampleRate = fmt.sampleRate;
                chosen.channels = fmt.channels;
                chosen.sampleFormat = fmt.sampleFormat;
                fmt = chosen;
            }
        }
    }
    if (_controller) {
        // A setting of 0 or more overrides both the caller's sample format and the one kept from
        // before the dialog.
        if (const int sf = _controller->sampleFormat(); sf >= 0)
            fmt.sampleFormat = sf;
        if (!fmt.parameters) {
            // The format holds a pointer to its parameters, not a copy. They live in a member so
            // that the pointer stays valid for the render; parameters the caller brought along are
            // left alone.
            _takeParameters = {{"Bitrate", QString::number(_controller->mpegBitrate()).toStdString()}};
            fmt.parameters = &_takeParameters;
        }
    }
    // Must come after the dialog and the settings, because they can replace the format, and before
    // the render, because it may lower the sample rate in fmt.
    const double ratio = takeRatio(fmt);
    if (p.isEmpty())
        return 0;

    // Only the file name decides whether an extension is given: a dot in a folder name
    // ("takes.v2/take1") says nothing about the file.
    if (!QFileInfo(p).fileName().contains(QLatin1Char('.')))
        p += QString::fromStdString(fmt.extension());

    // A file the project has open may be the very source of this render; Linux would let
    // us delete or replace it under the readers' feet.
    if (fab && fab->isOpen(p)) {
        RM_LOG_FAILURE("!AudioFab()->isOpen( p )", rc::FILE_WRITE);
        warnNotSaved(p);
        return rc::FILE_WRITE;
    }
    if (QFileInfo::exists(p)) {
        const int button = userDialogs().question(takeTitle(), MergeToolsText::tr("Eine Datei \"%1\" existiert bereits.").arg(p),
                                                  {MergeToolsText::tr("&Überschreiben"), MergeToolsText::tr("&Abbruch")}, 0, 1);
        if (button != 0)
            return 0;
    }

    // Rendered beside its name and renamed into place when whole: a kill, a cancel or a
    // full disk never leaves a cut-off take under the name, nor costs the user the old file.
    FileBeside render(p);
    if (!render.reserved()) {
        warnNotSaved(p);
        return rc::FILE_WRITE;
    }
    // Display data follows the audio: each possible file of the temporary name is tied to the file
    // at the same index for the final name. value(i) gives an empty string, not an access out of
    // range, when the first list is shorter.
    const QStringList renderData = displayDataFiles(render.path());
    const QStringList targetData = displayDataFiles(p);
    for (int i = 0; i < targetData.size(); ++i)
        render.addCompanion(renderData.value(i), targetData.at(i));

    // The inner render gets a format whose rate is already lowered and could not work out the
    // ratio again, so it is passed in a member. The shown path lets progress and messages name the
    // user's file instead of the temporary one. Both are cleared after the call, since a direct
    // processMergeTake2File falls back to its own path and _rateRatio.
    _pendingRatio = ratio;
    _shownPath = p;
    int result = processMergeTake2File(engine, start, length, channelSelection, render.path(), &fmt);
    _pendingRatio.reset();
    _shownPath.clear();
    // Only a whole render replaces the old file. A failed commit becomes the result and is
    // reported like a failed render, while a cancel passes without a warning.
    if (result == 0)
        result = render.commit();
    else
        render.discard();
    if (result != 0 && result != rc::RENDER_CANCELLED)
        warnNotSaved(p);
    if (result == 0)
        _lastTakePath = p;
    return result;
}

// Renders straight into path, with no question about an existing file; naming, overwriting and the
// move into place are the work of mergeTake2File. When the render fails or is cancelled after it
// began, the files at path are removed.
int MergeTools::processMergeTake2File(UIBounceEngineInterface *engine, LocatorPos start, int length,
                                      int channelSelection, const QString &path, const AudioFormat *format)
{
    if (!engine)
        return rc::NO_ENGINE;
    if (length <= 0)
        return rc::NO_OBJECT;
    const AudioFormat fmt = format ? *format : defaultAudioFormat();
    const double ratio = _pendingRatio.value_or(double(_rateRatio));
    const QString shown = _shownPath.isEmpty() ? path : _shownPath;

    ref_ptr<WritableClipDoc> wclip(new WritableClipDoc(fmt, path, ratio));
    wclip->setCreateDisplayData(_createDisplayData);
    wclip->setUseFilegen(false);
    wclip->setChannelSelection(channelSelection);
    wclip->setConversionThreads(parallelConversionThreads());
    int result = engine->setRecordFile(wclip, 0);
    if (result != 0) {
        RM_LOG_FAILURE("engine->setRecordFile( wclip )", result);
        return result;
    }
    if ((result = engine->setRecordRange(start, length)) != 0) {
        RM_LOG_FAILURE("engine->setRecordRange( start, len )", result);
        // The engine has to let go of the clip on this way out, or it would keep the abandoned
        // take as its record file.
        engine->setRecordFile(nullptr, 0);
        return result;
    }
    if ((result = engine->startRecord(7)) != 0) {
        RM_LOG_FAILURE("engine->startRecord( RecordMix )", result);
        engine->setRecordFile(nullptr, 0);
        // The clip is closed and released before its files are deleted, because Windows does not
        // delete a file that is still open.
        wclip->close(false);
        wclip = nullptr;
        removeTakeFiles(path);
        return result;
    }

    // Without a controller, or when it declines the display, nothing is reported and the loop ends
    // by itself at the end of the range or on an engine error.
    const bool report = _controller && _controller->startProgress(shown, QString());
    // Summed in 64 bits, so a range near the end of the 32-bit positions does not wrap.
    const int64_t end = int64_t(start) + length;
    // Polled at least once, so a cancel given at once is seen even for a render that is
    // over before the first look.
    do {
        // Keeps the window painting and the cancel button working, since the render is awaited in
        // the GUI thread. Other event handlers can run here in the middle of a render. Tools
        // without an application object skip it.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        engine->waitForEnd(kPollMs);
        const int64_t position = engine->Locator();
        // With start 48000, length 96000 and position 72000 this gives 25. The 64-bit position
        // keeps the multiplication by 100 from overflowing, and length is above 0 by the check at
        // the top.
        const int percent = int((position - start) * 100 / length);
        if (report && !_controller->setProgress(percent)) {
            result = rc::RENDER_CANCELLED;
            break;
        }
        result = engine->LastError();
        if (result != 0 || position >= end)
            break;
    } while (true);

    if (report)
        _controller->stopProgress();
    // The effect bounce renders its tail inside the stop: its failure spoils the take too.
    if (const int stopped = engine->stopRecord(); stopped != 0) {
        RM_LOG_FAILURE("engine->stopRecord()", stopped);
        // The first failure counts: a cancel or an engine error from the loop is not replaced by
        // what stopping reports.
        if (result == 0)
            result = stopped;
    }
    // Detached before the clip is flushed, marked and closed below, so the engine no longer holds
    // it as its record file.
    engine->setRecordFile(nullptr, 0);
    // The converter's last stretches belong to the take before its markers are placed.
    if (result == 0)
        result = wclip->flushConversion();

    // 1.0 is full scale, and a peak of exactly 1.0 raises no question. Discarding the take is
    // turned into a cancel, so the files are removed and no warning follows.
    if (result == 0 && wclip->PeakLevel() > 1.0f) {
        const QString text = MergeToolsText::tr("Der Take \"%1\" hat einen Maximalpegel von %2 dB\nund wurde daher geclippt.")
                                 .arg(shown)
                                 .arg(linearToDb(wclip->PeakLevel()), 0, 'f', 1);
        // Escape keeps the take: nothing the user made is thrown away unasked.
        if (userDialogs().question(takeTitle(), text, {MergeToolsText::tr("&Ok"), MergeToolsText::tr("&Datei verwerfen")}, 0, 0) == 1)
            result = rc::RENDER_CANCELLED;
    }

    // Called whatever the result is, so that markers queued for a failed render are used up and do
    // not turn up in the next take. It must run before close, while the take can still receive
    // markers.
    if (const int marked = _applyMergeMarkers(wclip, start, length); marked != 0 && result == 0)
        result = marked;
    if (const int closed = wclip->close(false); closed != 0) {
        RM_LOG_FAILURE("wclip->close( false )", closed);
        if (result == 0)
            result = closed;
    }
    // Why a write failed was noted in the render thread; the user is told in this one.
    if (result != 0)
        noteWriteFailure(wclip->LastWriteFailure());
    // Read before the clip is released; 0 stands for a render that gave no take.
    _lastTakeFrames = result == 0 ? wclip->Length() : 0;
    wclip = nullptr;
    if (result != 0)
        removeTakeFiles(path);
    return result;
}

int MergeTools::_applyMergeMarkers(ref_ptr<WritableClipDoc> take, LocatorPos start, int length)
{
    if (!take)
        return rc::NO_OBJECT;
    // The commands only build the take: nothing reaches an undo history or a journal.
    CommandManager mgr;
    // A converted or stretched take is shorter or longer than the range: its markers move
    // with the audio.
    const double tempo = renderTempo();
    // The length of the take relative to the source: the rate ratio divided by the tempo. A tempo
    // of 0 or less counts as 1. _pendingRatio is still set at this point because mergeTake2File
    // resets it only after the inner render returns.
    const double scale = _pendingRatio.value_or(double(_rateRatio)) / (tempo > 0.0 ? tempo : 1.0);
    while (!_mergeMarkers.empty()) {
        const MergeMarkerListEntry &entry = *_mergeMarkers.front();
        if (entry.markers) {
            for (int i = entry.markers->Count() - 1; i >= 0; --i) {
                const TextMarker *m = entry.markers->Marker(i);
                const int64_t l = int64_t(entry.offset) + m->Locator();
                // Both ends belong to the range, so a marker exactly at its end is kept.
                if (l < start || l > int64_t(start) + length)
                    continue;
                // With start 1000, a marker at 5000 and scale 0.5, the marker lands at 2000 in the
                // take.
                const auto pos = int32_t(std::llround(double(l - start) * scale));
                if (const int rc = mgr.executeCommand(new AddMarkerCommand(take->TextMarkers(), pos, m->Text()));
                    rc != 0) {
                    RM_LOG_FAILURE("mgr.executeCommand( new AddMarkerCommand( wclip->TextMarkers(), l - start, "
                                   "m->Text() ) )",
                                   rc);
                    return rc;
                }
                // Set only once a marker has fallen into the range, so a take without markers
                // keeps its setting.
                take->setExportMarkers(true);
            }
        }
        // entry refers into this element and must not be used after the erase.
        _mergeMarkers.erase(_mergeMarkers.begin());
    }
    return 0;
}

// ---- database exports -------------------------------------------------------------------

namespace {

QString dbTitle(QString title)
{
    // "Take [2]" becomes "Take (2)"; the by-value parameter leaves the caller's title unchanged.
    return title.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
}

QString dbExportCaption() { return MergeToolsText::tr("In Datenbank exportieren"); }

// A database export that cannot run, or that the database did not take, is told in words:
// the user chose it and waits for it.
void warnNoDatabase()
{
    userDialogs().message({MessageKind::Warning, dbExportCaption(),
                           MergeToolsText::tr("Keine Datenbank erreichbar: der Export in die Datenbank ist nicht "
                                              "möglich."),
                           {MergeToolsText::tr("&Abbruch")}, 0, 0, {}});
}

void warnNotTaken(int rc)
{
    userDialogs().message({MessageKind::Warning, dbExportCaption(),
                           MergeToolsText::tr("Die Datenbank hat den Export nicht angenommen (Fehler %1).").arg(rc),
                           {MergeToolsText::tr("&Abbruch")}, 0, 0, {}});
}

// The export and its display data go into the job file, whose files a later start deletes.
void listForLaterDeletion(const QString &file)
{
    const QString job = jobFilePath();
    // Without a job file the export simply stays on disk; a failed append is logged but does not
    // turn the finished export into a failure.
    if (job.isEmpty())
        return;
    if (!appendLineToFile(job, file) || !appendLineToFile(job, rdd::rddFileName(file)))
        RM_LOG_FAILURE("appendLineToFile( jobFilePath(), p )", rc::FILE_WRITE);
}

} // namespace

// Tries the ways out in order: no serving database warns and ends, a database that takes
// productions later gets the request and its answer is the result, and otherwise the clip is
// rendered into the export folder and registered.
int MergeTools::mergeClip2DB(ref_ptr<ClipDoc> clip, const QString &title, LocatorPos start, int length)
{
    if (!_controller)
        return rc::NO_OBJECT;
    if (!_controller->databaseServes()) {
        warnNoDatabase();
        return rc::DB_NO_ANSWER;
    }
    if (clip) {
        DatabaseMergeRequest request;
        request.clip = clip;
        request.title = title;
        request.start = start;
        request.length = length < 0 ? int(clip->Length()) : length;
        if (const std::optional<int> handed = _controller->handOverToDatabase(request))
            return *handed;
    }
    const QString folder = _controller->dbExportTarget();
    // An empty folder also means that the user cancelled, so it counts as 0 and not as an error.
    if (folder.isEmpty())
        return 0;
    if (!clip)
        return rc::NO_OBJECT;
    if (length < 0)
        length = int(std::max<int64_t>(int64_t(clip->Length()) - start, 0));
    const AudioFormat *exportFormat = _controller->dbExportFormat();
    // A copy, because the format belongs to the controller and filling in the channels must not
    // change its settings.
    AudioFormat fmt = exportFormat ? *exportFormat : defaultAudioFormat();
    if (fmt.channels < 1)
        fmt.channels = clip->Channels();
    std::unique_ptr<UIBounceEngineInterface> engine(createClipEngine(clip));
    if (!engine)
        return rc::NO_ENGINE;
    if (!makePath(folder)) {
        RM_LOG_FAILURE("makePath( folder )", rc::FILE_WRITE);
        return rc::FILE_WRITE;
    }
    const QString p = uniqueFileName(QStringLiteral("VEVURE") + QString::fromStdString(fmt.extension()), folder,
                                     QStringLiteral("_%0"));
    // The name is already set, so no save dialog opens. A cancel is passed on without a log entry,
    // as it is the user's choice and not a failure.
    int result = mergeTake2File(engine.get(), start, length, CHANNELSELECTION_ALL, p, &fmt);
    if (result != 0) {
        if (result != rc::RENDER_CANCELLED)
            RM_LOG_FAILURE("mergeTake2File( engine, start, len, CHANNELSELECTION_ALL, p, fmt )", result);
        return result;
    }
    return registerExport(p, title);
}

// Follows the same order as mergeClip2DB, but the request carries the length as given, a negative
// one included, and also the channel selection.
int MergeTools::mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start,
                                    int length, int channelSelection, bool applyOutputGain)
{
    if (!_controller)
        return rc::NO_OBJECT;
    if (!_controller->databaseServes()) {
        warnNoDatabase();
        return rc::DB_NO_ANSWER;
    }
    if (arrangement) {
        DatabaseMergeRequest request;
        request.arrangement = arrangement;
        request.title = title;
        request.start = start;
        request.length = length;
        request.channelMode = channelSelection;
        if (const std::optional<int> handed = _controller->handOverToDatabase(request))
            return *handed;
    }
    const QString folder = _controller->dbExportTarget();
    if (folder.isEmpty())
        return 0;
    if (!arrangement)
        return rc::NO_OBJECT;
    const AudioFormat *exportFormat = _controller->dbExportFormat();
    AudioFormat fmt = exportFormat ? *exportFormat : defaultAudioFormat();
    if (fmt.channels < 1) {
        int channels = 0;
        // Asked for the same range as the render, so the count fits the clips in it. If it is 0,
        // mergeArrangement finds the same and answers NO_OBJECT.
        ArrangerDoc::mixdownInfo(arrangement, start, length, &channels, nullptr, nullptr, nullptr, nullptr);
        fmt.channels = channels;
    }
    if (!makePath(folder)) {
        RM_LOG_FAILURE("makePath( folder )", rc::FILE_WRITE);
        return rc::FILE_WRITE;
    }
    const QString p = uniqueFileName(QStringLiteral("export") + QString::fromStdString(fmt.extension()), folder,
                                     QStringLiteral("_%0"));
    // The qualified name runs this class's own mergeArrangement, whatever a subclass overrides.
    // The null answer means that muted clips are asked about for this export.
    int result = MergeTools::mergeArrangement(arrangement, p, &fmt, start, length, channelSelection, nullptr,
                                              applyOutputGain);
    if (result != 0) {
        if (result != rc::RENDER_CANCELLED)
            RM_LOG_FAILURE("MergeTools::mergeArrangement( arr, p, fmt, start, len, channelSelectionMode, nullptr, "
                           "applyoutputgain )",
                           result);
        return result;
    }
    return registerExport(p, title);
}

// Last step of both database exports. The title is adapted for the database, and the file's fate
// depends on the answer: refused, it is deleted at once and the user is told; accepted, it stays
// for the database and is listed for deletion at a later start.
int MergeTools::registerExport(const QString &path, const QString &title)
{
    const int result = _controller->registerFile2DB(path, dbTitle(title));
    if (result != 0) {
        RM_LOG_FAILURE("Ctrl()->registerFile2DB( p, t.replace('[','(').replace(']',')') )", result);
        // Nobody takes the file: it must not stay in the export folder.
        removeTakeFiles(path);
        warnNotTaken(result);
        return result;
    }
    listForLaterDeletion(path);
    return 0;
}
