// The recording window at work: starting, playing back and stopping a take, and the poll
// that follows the recorder, the meters and the split points.

#include "recording/RecordDialog.h"

#include "basic/Globals.h"
#include "basic/HotKey.h"
#include "basic/fileutil.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"
#include "recording/RecordingRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace {

// A message of the log for the one line of the status bar.
QString statusLineOf(const QString &text)
{
    // The reason of a failure is appended after a line break, and a status bar has one line, so
    // inner breaks become blanks.
    return text.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// ---- recording -------------------------------------------------------------------------

void RecordDialog::record()
{
    // Arms the recorder without starting it: attaching to the chosen input leads from Idle to
    // Attached, and play() opens and starts from there.
    updateRecorder();
    if (!_recorder || channelComboBox->count() == 0 || channelComboBox->currentIndex() < 0)
        return;
    // A recorder already attached or running is left alone, so stop() can call this each time
    // without attaching twice.
    if (_recorder->State() != IRecorder::Idle)
        return;
    const recording::ChannelChoice ch = recording::channelOfEntry(channelComboBox->currentIndex());
    // The host's sample rate wins; the window's own setting counts only without a host. The play
    // button becomes usable once the input is attached.
    if (_recorder->attach(ch.first, ch.count, _host ? _host->sampleRate() : sampleRate()))
        playButton->setEnabled(true);
}

void RecordDialog::observeClip(bool on)
{
    // Keeps this window registered with at most one clip, and _observed holds a reference to it
    // until it is detached.
    if (on) {
        ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
        // play() calls this twice, and the second call must not register the window again with the
        // same clip.
        if (clip == _observed)
            return;
        // The recorder may have changed to another clip, or to none, so the old one is released
        // first.
        observeClip(false);
        if (clip) {
            clip->attach(this);
            _observed = clip;
        }
    } else if (_observed) {
        _observed->detach(this);
        _observed = nullptr;
    }
}

void RecordDialog::play()
{
    if (!_recorder)
        return;
    ref_ptr<WritableClipDoc> existing = _recorder->Clip();
    // Regions left from earlier in the same clip make open() carry on with that clip instead of
    // starting afresh.
    const bool continueClip = existing && regionCountLocked(*existing) > 0;
    setFocus();
    // Only an attached recorder still needs its file settings; in other states the call goes
    // straight to start().
    if (_recorder->State() == IRecorder::Attached) {
        const QString folder = targetPath();
        const QString title = titleEdit->text();
        const QString format = FormatComboBox->currentText();
        // An entry such as "128 kBit/s" gives 128; a text without a number gives 0.
        const int bitrate = cbBitrate->currentText().remove(QStringLiteral("kBit/s")).trimmed().toInt();
        if (!checkTargetDir(folder))
            return;
        if (!_recorder->open(folder, title, format, bitrate, continueClip)) {
            // Why, as the recorder tells it: the sound card, the folder, the disk.
            const QString text = tr("Aufnahme konnte nicht gestartet werden.\n") + _recorder->LastErrorText();
            LogEntry(text, true);
            // The status line keeps saying it while the window waits for the next start.
            _failureShown = statusLineOf(text);
            statusBar()->showMessage(_failureShown);
            return;
        }
    }
    // Observing begins before start(), so that the event for the first file already finds this
    // window.
    observeClip(true);
    // The settings are published before setNextSplit(), which works out the first split length
    // from them.
    publishSplitSettings();
    if (_observed)
        setNextSplit();
    if (_recorder->start()) {
        _failureShown.clear();
        playButton->setPixmapState(1);
        _recOnPicture = true;
        // Picks up a clip the recorder may have changed while starting; with the same clip this
        // does nothing.
        observeClip(true);
    }
    updateSplitControls();
}

void RecordDialog::stop()
{
    // An open marker editor is finished first, before the marker list is rebuilt below.
    endMarkerRename();
    if (_recorder && _recorder->stop()) {
        // Detached only after the recorder has stopped, so that events raised while it closes its
        // file still reach notify().
        observeClip(false);
        updateMarkerList();
        playButton->setPixmapState(0);
        _recOnPicture = false;
        playButton->setEnabled(false);
        if (_ready)
            updateSplitControls();
    } else if (!_recorder) {
        playButton->setPixmapState(0);
        playButton->setEnabled(false);
    }
    // Arms the window again for the next take. If the recorder did not stop, record() sees a state
    // other than Idle and returns.
    if (_ready)
        record();
}

void RecordDialog::stopButtonClicked()
{
    stop();
}

void RecordDialog::recstartstop()
{
    // One key walks through the states: from Idle it only arms, from Attached it starts, and from
    // any other state it stops and arms again.
    if (!_recorder)
        return;
    switch (_recorder->State()) {
    case IRecorder::Idle:
        record();
        break;
    case IRecorder::Attached:
        play();
        LogEntry(tr("Aufnahme gestartet."));
        break;
    default:
        stop();
        LogEntry(tr("Aufnahme gestoppt."));
        break;
    }
}

void RecordDialog::cutAudio()
{
    endMarkerRename();
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    // Asks for the split without waiting for it, unlike separateRecording(), because nothing is
    // taken out of the clip here.
    if (clip && isWritingLocked(*clip))
        _recorder->requestUpdate(false);
    LogEntry(tr("Datei getrennt."));
}

// ---- the poll --------------------------------------------------------------------------

int RecordDialog::notify(ObservedSubject *, Event *event)
{
    // Widgets must not be touched here, so each event is only noted for the next timer() pass.
    if (dynamic_cast<TextMarkerChangedEvent *>(event)) {
        _markersChanged = true;
    } else if (dynamic_cast<ClosedAudioFileEvent *>(event)) {
        _fileClosed = true;
        // Set right here and not in timer(), so that the length for the following file does not
        // depend on the poll.
        setNextSplit();
    } else if (auto *created = dynamic_cast<CreateAudioFileEvent *>(event)) {
        ref_ptr<WritableClipDoc> clip = _observed;
        // The queue is filled here and emptied in timer(), on different threads.
        QMutexLocker lock(&_queueMutex);
        _fileQueue.enqueue({clip ? clip->Title() : QString(), created->filename});
    }
    return 0;
}

void RecordDialog::timer()
{
    if (_recorder) {
        double l1 = 0, p1 = 0, l2 = 0, p2 = 0;
        // InputLevel() returns 0 when it delivered values; otherwise the meter keeps its last
        // picture.
        if (_recorder->InputLevel(l1, p1, l2, p2) == 0) {
            vuMeterInDisplay->setLevel(0, linearToDb(float(l1)));
            vuMeterInDisplay->setPeak(0, linearToDb(float(p1)));
            vuMeterInDisplay->setLevel(1, linearToDb(float(l2)));
            vuMeterInDisplay->setPeak(1, linearToDb(float(p2)));
            vuMeterInDisplay->refresh();
        }
    }
    // exchange() reads and clears in one step, so a file closed just now is not lost. Several
    // closed between two passes give one log entry.
    if (_fileClosed.exchange(false)) {
        LogEntry(tr("Datei abgeschlossen."));
        updateMarkerList();
    }
    if (_markersChanged.exchange(false)) {
        updateMarkerList();
        // A marker set with the wish to name it opens for editing in its text column; the last row
        // is taken as the new one. The wish ends with this change even if the list is hidden.
        if (_renameNewMarker && !AdditionalInfo->isHidden() && markerListView->topLevelItemCount() > 0) {
            QTreeWidgetItem *last = markerListView->topLevelItem(markerListView->topLevelItemCount() - 1);
            markerListView->setCurrentItem(last, 2);
            markerListView->editItem(last, 2);
        }
        _renameNewMarker = false;
    }
    {
        FileEntry entry;
        bool have = false;
        {
            // The lock covers just the dequeue, so the disk thread never waits for the log view.
            QMutexLocker lock(&_queueMutex);
            if (!_fileQueue.isEmpty()) {
                // One name is taken per pass; further names stay queued in order for the next
                // passes.
                entry = _fileQueue.dequeue();
                have = true;
            }
        }
        if (have)
            LogEntry(tr("Datei angelegt: %1").arg(entry.file));
    }
    // _tick runs from 0 to 19. The free space is looked up once per round, the clocks on every
    // second pass, the status line at 0 and 10.
    if (_tick == 10)
        showFreeTime();
    if (_tick % 2 == 0) {
        showWallClock();
        showRecordLength();
    }
    const int state = _recorder ? _recorder->State() : IRecorder::Idle;
    if (_tick == 0 || _tick == 10) {
        // A kept failure text takes precedence over the idle and prepared messages, which would
        // otherwise replace it at the next status pass.
        if (!_failureShown.isEmpty() && (state == IRecorder::Idle || state == IRecorder::Attached)) {
            statusBar()->showMessage(_failureShown);
        } else if (state == IRecorder::Idle) {
            statusBar()->showMessage(tr("Aufnahme angehalten"));
        } else if (state == IRecorder::Attached) {
            statusBar()->showMessage(tr("Aufnahme wird vorbereitet..."));
        } else if (_recorder->LastError() != 0) {
            // The user must learn why it stopped: a full disk above all.
            QString text = tr("Fehler während der Aufnahme.");
            if (const QString reason = _recorder->LastErrorText(); !reason.isEmpty())
                text += QLatin1Char('\n') + reason;
            LogEntry(text, true);
            // Stored before stop(), which arms the recorder again; from then on the first branch
            // shows this text.
            _failureShown = statusLineOf(text);
            statusBar()->showMessage(_failureShown);
            stop();
        } else {
            ref_ptr<WritableClipDoc> clip = _recorder->Clip();
            if (!clip) {
                LogEntry(tr("Fehler beim Starten der Aufnahme."), true);
                // The picture changes at each status pass, so the button blinks while there is no
                // clip.
                _recOnPicture = !_recOnPicture;
                playButton->setPixmapState(_recOnPicture ? 1 : 0);
            } else if (isWritingLocked(*clip)) {
                QString name;
                {
                    // The disk pass adds regions under this lock. If it does not come free in
                    // time, the name stays empty and the poll goes on.
                    std::unique_lock<QMutex> lock = _recorder->tryLockClip(kClipLockWaitMs);
                    const int last = lock.owns_lock() ? clip->RegionCount() - 1 : -1;
                    if (last >= 0)
                        name = clip->Region(last)->Filename();
                }
                statusBar()->showMessage(tr("Aufnahme in %1...").arg(name));
                playButton->setPixmapState(1);
                _recOnPicture = true;
            } else if (PegelSteuerungCheckBox->isChecked()) {
                statusBar()->showMessage(tr("Warte auf Startpegel..."));
                _recOnPicture = !_recOnPicture;
                playButton->setPixmapState(_recOnPicture ? 1 : 0);
            }
        }
    }
    // The state is read anew, since stop() above may have ended the recording in this same pass.
    if (_tick == 0 && _recorder && _recorder->State() == IRecorder::Recording) {
        const QString folder = targetPath();
        if (!QFileInfo(folder).isDir())
            LogEntry(tr("Zielverzeichnis %1 existiert nicht.").arg(folder), true);
        else if (freeRecordSeconds() < 600)
            LogEntry(tr("Platz im Zielverzeichnis wird knapp oder es ist nicht beschreibbar."), true);
    }
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    const bool hasAudio = clip && clip->Length() >= 1;
    // States 2 and 3 both count as recording, with or without an open file.
    const bool recording = recordState() > 1;
    cutButton->setEnabled(hasAudio && recording);
    setMarkerButton->setEnabled(hasAudio && recording);
    // Taking over and deleting also work on a stopped recording, so they need only audio; cutting
    // and setting markers need a running one.
    cutAndPlaceButton->setEnabled(hasAudio);
    cutAndDropButton->setEnabled(hasAudio);
    deleteButton->setEnabled(hasAudio);
    _tick = (_tick + 1) % 20;
}

