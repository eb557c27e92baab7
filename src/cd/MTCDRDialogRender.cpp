// The renders behind the CD dialog's burn button: one file per track, either one render per
// track or, for an audio CD without pauses, one gapless render split at the boundaries.

#include "cd/MTCDRDialog.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/levels.h"
#include "control/FXMergeTools.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/BounceEngine.h"
#include "engine/bounce/FXBounceEngine.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/SrcConverter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <climits>

namespace {
// How often a running render is looked at.
constexpr int kPollMs = 100;
// The mix mode of the bounce engines: all tracks into one stereo pair.
constexpr int kRecordMix = 7;
} // namespace

bool MTCDRDialog::effectsWanted()
{
    return _applyEffects->isChecked() && _host.masterEffectsActive();
}

int MTCDRDialog::_mergeTracks(std::vector<TrackInfo> &tracks, const QString &exportFolder)
{
    QWidget *main = _host.mainWindow();
    if (main)
        main->setEnabled(false);
    setEnabled(true);
    QString folder = exportFolder;
    if (folder.isEmpty()) {
        folder = tempFolder();
        if (QFileInfo::exists(folder)) {
            QDir dir(folder);
            for (const QString &f : dir.entryList(QDir::Files))
                dir.remove(f);
        }
    }
    int result = rc::OK;
    if (!QDir().mkpath(folder)) {
        appendLog(tr("Verzeichnis %1 kann nicht angelegt werden.").arg(folder));
        result = rc::FILE_WRITE;
    }
    const int projectRate = Globals::AudioConfig().sampleRate();
    const int dest = destination();
    AudioFormat format;
    AudioFormatParameters parameters;
    if (dest == AudioCD) {
        format = AudioFormat("Linear Wave", 44100, 2, 1, 0);
    } else {
        format = AudioFormat(_formatCombo->currentText().toUtf8().constData(), projectRate, 2, 4, 0);
        parameters["Bitrate"] = _bitrateCombo->currentText().section(' ', 0, 0).toStdString();
        format.parameters = &parameters;
    }
    _ratio = projectRate > 0 ? double(format.sampleRate) / double(projectRate) : 1.0;
    if (result == rc::OK) {
        if (!format.create)
            result = rc::NOT_SUPPORTED;
        else if (pauseSeconds() >= 1 || dest != AudioCD)
            result = _mergeSeparatedTracks(tracks, format, folder, dest != AudioCD);
        else
            result = _mergeContinuousTracks(tracks, format, folder);
    }
    if (main)
        main->setEnabled(true);
    return result;
}

void MTCDRDialog::noteFrameAlignment(int n, const TrackInfo &t)
{
    // Without pauses the tracks play as one: one that ends between CD frames leaves a gap
    // or a click at the boundary.
    const int64_t len = int64_t(t.length) + 1;
    if (int64_t(double(len) * _ratio) % cdplan::kFramesPerSector != 0) {
        const QString text = tr("Track %1 ( %2, %3) ist nicht auf CDR Frames ausgerichtet ").arg(n).arg(t.start).arg(len);
        logMessage("%s", text.toUtf8().constData());
        appendLog(text);
    }
}

int MTCDRDialog::_mergeSeparatedTracks(std::vector<TrackInfo> &tracks, const AudioFormat &format,
                                       const QString &folder, bool nameByTitle)
{
    FXMergeTools mt(this, _host.fxModeSwitch());
    if (effectsWanted())
        mt.setFXStack(_host.masterEffects());
    mt.setCreateDisplayData(false);
    // The written clip converts the rate when the disc's differs from the project's.
    if (_ratio != 1.0)
        mt.setRateRatio(float(_ratio));
    int answer = 2;
    const QString dir = QDir(folder).absolutePath();
    const QString ext = QString::fromStdString(format.extension());
    const bool checkFrames = destination() == AudioCD && pauseSeconds() == 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        TrackInfo &t = tracks[i];
        const int n = int(i) + 1;
        _progressBar->setValue(0);
        _phaseLabel->setText(tr("Mische Spur %1").arg(n));
        _lastPhase = _phaseLabel->text();
        const int len = int(t.length + 1);
        if (checkFrames)
            noteFrameAlignment(n, t);
        if (nameByTitle)
            t.filename = dir + "/" + QString::asprintf("%02i ", n) + toSafeFileName(t.title) + ext;
        else
            t.filename = dir + "/track" + QString::asprintf("%02i", n) + ext;
        const int r = mt.mergeArrangement(_arrangement, t.filename, &format, t.start, len, -1, &answer, true);
        if (r != rc::OK) {
            logFailure("mtcdrdialog", __LINE__, "MTCDRDialog::_mergeSeparatedTracks()",
                       "mt.mergeArrangement( _arrangement, ti->filename, fmt, start, len, -1, &warn )", r);
            return r;
        }
        AudioFileHandle check(Globals::AudioFab() ? Globals::AudioFab()->open(t.filename, true) : nullptr);
        if (!check)
            return rc::FILE_WRITE;
        t.frames = check->Length();
        t.bytes = QFileInfo(t.filename).size();
    }
    return rc::OK;
}

int MTCDRDialog::_mergeContinuousTracks(std::vector<TrackInfo> &tracks, const AudioFormat &format,
                                        const QString &folder)
{
    if (tracks.empty() || !_arrangement)
        return rc::NO_OBJECT;
    IFXModeSwitch *fxSwitch = _host.fxModeSwitch();
    const int savedMode = fxSwitch ? fxSwitch->FXMode() : 0;
    std::unique_ptr<UIBounceEngineInterface> engine;
    FXBounceEngine *fxEngine = nullptr;
    if (effectsWanted()) {
        const bool addTail = settings() ? settings()->fxAddTail : true;
        fxEngine = new FXBounceEngine(_arrangement, _host.masterEffects(), addTail, 1.0);
        engine.reset(fxEngine);
        // The live output must not run the stack the render runs.
        if (fxSwitch)
            fxSwitch->setFXMode(0);
    } else {
        engine.reset(createArrangementBounce(_arrangement));
    }
    if (!engine) {
        if (fxSwitch)
            fxSwitch->setFXMode(savedMode);
        return rc::NO_ENGINE;
    }

    const QString dir = QDir(folder).absolutePath();
    const QString ext = QString::fromStdString(format.extension());
    ref_ptr<WritableClipDoc> clip(new WritableClipDoc(format, dir + "/track %c" + ext, _ratio));
    clip->setCreateDisplayData(false);
    clip->setUseFilegen(true);
    clip->setChannelSelection(-1);
    clip->setConversionThreads(parallelConversionThreads());
    // Every file holds exactly one track; the last takes whatever remains.
    _fileLengths.clear();
    for (std::size_t i = 0; i < tracks.size(); ++i)
        _fileLengths.push_back(i + 1 < tracks.size()
                                   ? int32_t(std::max<int64_t>(int64_t(double(int64_t(tracks[i].length) + 1) * _ratio), 1))
                                   : INT32_MAX);
    clip->setMaxLenPerFile(_fileLengths.front());
    _renderClip = clip;
    clip->attach(this);

    int result = rc::OK;
    LocatorPos filePosition = 0;
    for (std::size_t i = 0; i < tracks.size() && result == rc::OK; ++i) {
        const TrackInfo &t = tracks[i];
        const int n = int(i) + 1;
        _progressBar->setValue(0);
        _phaseLabel->setText(tr("Mische Spur %1").arg(n));
        _lastPhase = _phaseLabel->text();
        const int len = int(t.length + 1);
        noteFrameAlignment(n, t);
        // The effects' tail belongs after the last track, never between two.
        if (fxEngine)
            fxEngine->setFlushOnStop(i + 1 == tracks.size());
        if ((result = engine->setRecordRange(t.start, len)) != rc::OK) {
            logFailure("mtcdrdialog", __LINE__, "MTCDRDialog::_mergeContinuousTracks()",
                       "engine->setRecordRange( start, len )", result);
            break;
        }
        if ((result = engine->setRecordFile(clip, filePosition)) != rc::OK) {
            logFailure("mtcdrdialog", __LINE__, "MTCDRDialog::_mergeContinuousTracks()",
                       "engine->setRecordFile( wclip, filepos )", result);
            break;
        }
        filePosition += len;
        if ((result = engine->startRecord(kRecordMix)) != rc::OK) {
            logFailure("mtcdrdialog", __LINE__, "MTCDRDialog::_mergeContinuousTracks()",
                       "engine->startRecord( RecordMix )", result);
            break;
        }
        startProgress(QString(), QString());
        const int64_t end = int64_t(t.start) + len;
        // Looked at least once, so an abort given before a short track ends is still seen.
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            engine->waitForEnd(kPollMs);
            const int64_t position = engine->Locator();
            if (!setProgress(int((position - t.start) * 100 / len))) {
                result = rc::RENDER_CANCELLED;
                break;
            }
            if (const int error = engine->LastError(); error != 0) {
                result = error;
                break;
            }
            if (position >= end)
                break;
        }
        stopProgress();
        if (const int stopped = engine->stopRecord(); stopped != 0 && result == rc::OK) {
            logFailure("mtcdrdialog", __LINE__, "MTCDRDialog::_mergeContinuousTracks()", "engine->stopRecord()",
                       stopped);
            result = stopped;
        }
        // The peak of all the clip has written: after one clipping track every later one asks.
        if (result == rc::OK && clip->PeakLevel() > 1.0f) {
            const QString text = tr("Der Take \"%1\" hat einen Maximalpegel von %2 dB\nund wurde daher geclippt.")
                                     .arg("Track " + QString::asprintf("%02i", n))
                                     .arg(linearToDb(clip->PeakLevel()), 0, 'f', 1);
            if (userDialogs().question(tr("Take speichern"), text, {tr("&Ok"), tr("&Abbrechen")}, 0, 1) != 0)
                result = rc::RENDER_CANCELLED;
        }
    }

    engine->setRecordFile(nullptr, 0);
    // The converter still holds the last stretches: the files of the tracks they reach are
    // made while the dialog still hands each file its track's length.
    if (const int closed = clip->close(false); closed != 0 && result == rc::OK)
        result = closed;
    clip->detach(this);
    // Why a write failed was noted in the render thread; the log says it in this one.
    if (result != rc::OK)
        noteWriteFailure(clip->LastWriteFailure());
    if (result == rc::OK) {
        // A render that made fewer files than tracks failed; it was not the user's cancel.
        if (clip->RegionCount() < int(tracks.size()))
            result = rc::NO_SOURCE;
        else
            for (std::size_t i = 0; i < tracks.size(); ++i) {
                tracks[i].filename = clip->Region(int(i))->Filename();
                tracks[i].frames = clip->Region(int(i))->Length();
                tracks[i].bytes = QFileInfo(tracks[i].filename).size();
            }
    }
    _renderClip = nullptr;
    _fileLengths.clear();
    engine.reset();
    if (fxSwitch)
        fxSwitch->setFXMode(savedMode);
    return result;
}
