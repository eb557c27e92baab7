// The CD dialog's back-end choice, recorders and speeds, and the flow behind its burn button.

#include "cd/MTCDRDialog.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/MergeTools.h"
#include "control/settings/MTSettings.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>

// ---- back ends, recorders, speeds ----

void MTCDRDialog::chooseBackEnd(bool tryLibrary, bool zeroPausesNotNeeded)
{
    // The choice comes first because everything below reads the personality that is active
    // afterwards: which fields show, which recorders are listed and which pauses are offered.
    QStringList log;
    _backEnds.choose(tryLibrary, zeroPausesNotNeeded, log);
    for (const QString &line : log)
        appendLog(line.trimmed());
    if (_backEnds.active() == CdPersonality::Library)
        appendLog(CdBurner::versionText());
    else if (_backEnds.active() != CdPersonality::None)
        appendLog(CdBackEnds::startText(_backEnds.active()));
    // The title's enabled state follows the back end alone. The artist field also depends on the
    // destination, so updateDestinationControls() at the end enables or disables that one.
    _titleEdit->setEnabled(_backEnds.titleAndArtistShown());
    _titleEdit->setVisible(_backEnds.titleAndArtistShown());
    _titleLabel->setVisible(_backEnds.titleAndArtistShown());
    _artistEdit->setVisible(_backEnds.titleAndArtistShown());
    _artistLabel->setVisible(_backEnds.titleAndArtistShown());
    _pauseCombo->setVisible(_backEnds.pauseShown());
    _pauseLabel->setVisible(_backEnds.pauseShown());
    // With the library active a scanned list has at least the image recorder, so the message below
    // then appears only for a list fixed by setRecorders().
    listRecorders();
    if (_cdrCombo->count() == 0)
        LogAndPhaseMsg(tr("Keine CD-Brenner gefunden."));
    fillPauseList();
    updateDestinationControls();
}

// Returns true when the back end needs no new listing or when the recorder selected before is
// found again in the rebuilt list. False means that recorder is gone and the box now shows
// whatever listRecorders() selected.
bool MTCDRDialog::switchBackEnd(bool zeroPausesNotNeeded)
{
    QStringList log;
    // The name has to be taken now, since listRecorders() clears the box. An index would not do,
    // because the new list may have another order or length.
    const QString item = _cdrCombo->currentText();
    const CdPersonality before = _backEnds.active();
    if (_backEnds.switchBackEnd(zeroPausesNotNeeded, log))
        return true;
    for (const QString &line : log)
        appendLog(line.trimmed());
    // Only a personality that takes over announces itself; one that stays lists again.
    if (_backEnds.active() != before && _backEnds.active() != CdPersonality::None
        && _backEnds.active() != CdPersonality::Library)
        appendLog(CdBackEnds::startText(_backEnds.active()));
    listRecorders();
    if (_cdrCombo->count() == 0)
        LogAndPhaseMsg(tr("Keine CD-Brenner gefunden."));
    fillPauseList();
    updateDestinationControls();
    const int i = _cdrCombo->findText(item);
    if (i < 0)
        return false;
    _cdrCombo->setCurrentIndex(i);
    return true;
}

// Fills _recorders and _cdrCombo in the same order, so a row of the box is also an index into
// _recorders. currentDeviceIndex() and the methods that take a recorder number depend on this.
void MTCDRDialog::listRecorders()
{
    // A list given through setRecorders() is kept as it is; only the box is filled again from it.
    if (!_recordersFixed) {
        _recorders.clear();
        if (_backEnds.active() != CdPersonality::None)
            _recorders = _burner.scanDrives();
        // The library's image recorder comes after the real drives.
        if (_backEnds.active() == CdPersonality::Library)
            _recorders.push_back({QString(), tr(kImageRecorderName)});
    }
    _cdrCombo->clear();
    for (const CdDrive &d : _recorders)
        _cdrCombo->addItem(d.name);
    QString device = settings() ? settings()->getString("/CDR/Device") : QString();
    // The image recorder is stored under its German name.
    if (device == QString::fromUtf8(kImageRecorderName))
        device = tr(kImageRecorderName);
    // The device from the settings is looked up by its name. If it is empty or not listed, the box
    // keeps the row it chose while being filled.
    const int i = device.isEmpty() ? -1 : _cdrCombo->findText(device);
    if (i >= 0)
        _cdrCombo->setCurrentIndex(i);
    _mediumRefresh = true;
}

// Replaces the scanned drives for good: with _recordersFixed set, listRecorders() no longer scans
// and drivePoll() returns at once.
void MTCDRDialog::setRecorders(const std::vector<CdDrive> &drives)
{
    _recorders = drives;
    _recordersFixed = true;
    listRecorders();
}

// Replaces the pause items with those of the active back end and keeps the selected pause if the
// new list has it too; otherwise the first item is selected.
void MTCDRDialog::fillPauseList()
{
    // Read before the box is cleared, because pauseSeconds() parses the current item's text and an
    // empty box would give 0.
    const int pause = pauseSeconds();
    _pauseCombo->clear();
    _pauseCombo->addItems(_backEnds.pauseItems());
    const int i = _pauseCombo->findText(QString::asprintf("%d sec", pause));
    _pauseCombo->setCurrentIndex(std::max(0, i));
}

// Parses the first two characters of the item: "2 sec" gives "2 " and so 2, "10 sec" gives 10. An
// empty box gives 0. Items must therefore start with a number of at most two digits.
int MTCDRDialog::pauseSeconds() const
{
    return _pauseCombo->currentText().left(2).trimmed().toInt();
}

void MTCDRDialog::setPauseSeconds(int seconds)
{
    const int i = _pauseCombo->findText(QString::asprintf("%d sec", seconds));
    if (i >= 0)
        _pauseCombo->setCurrentIndex(i);
    // Called even if no item matched, so the track list and the back end are brought in line with
    // whatever pause is now selected.
    pauseChanged(_pauseCombo->currentIndex());
}

int MTCDRDialog::destination() const
{
    // The group reports -1 while no button is checked; that counts as an audio CD.
    const int id = _destGroup->checkedId();
    return id < 0 ? AudioCD : id;
}

void MTCDRDialog::setDestination(int id)
{
    // An id without a button leaves the checked one alone. destTypeActivated() ignores its
    // argument and asks destination() again, so the controls follow the button that is really
    // checked.
    if (QAbstractButton *b = _destGroup->button(id))
        b->setChecked(true);
    destTypeActivated(id);
}

void MTCDRDialog::selectFormat(const QString &name)
{
    const int i = _formatCombo->findText(name);
    if (i >= 0)
        _formatCombo->setCurrentIndex(i);
    // The new format can change whether a bitrate applies, so the controls are brought up to date
    // as well.
    updateDestinationControls();
}

void MTCDRDialog::destTypeActivated(int)
{
    updateDestinationControls();
    // An audio CD passes true from 2 seconds on and false for 0 or 1; a data CD or a folder passes
    // true whatever the pause box reads. pauseChanged() uses the same rule, and the two must stay
    // alike.
    switchBackEnd(destination() != AudioCD || pauseSeconds() > 1);
    updateBurnButton();
}

void MTCDRDialog::pauseChanged(int)
{
    updateTrackList();
    switchBackEnd(destination() != AudioCD || pauseSeconds() > 1);
}

void MTCDRDialog::updateDestinationControls()
{
    const int dest = destination();
    // The format matters only where files are the product, on a data CD or in a folder. Audio CD
    // renders use a fixed format in _mergeTracks().
    _formatCombo->setEnabled(dest != AudioCD);
    _pauseCombo->setEnabled(dest == AudioCD);
    _artistEdit->setEnabled(dest == AudioCD && _backEnds.active() == CdPersonality::Library);
    bool bitrate = false;
    // The bitrate box stays disabled for an audio CD, without an audio factory, for a format name
    // the factory does not know, and for a format whose flags lack this bit.
    if (dest != AudioCD && Globals::AudioFab())
        if (const AudioFormat *f = Globals::AudioFab()->formatByName(_formatCombo->currentText()))
            bitrate = (f->flags & 0x10) != 0;
    _bitrateCombo->setEnabled(bitrate);
    // The two CD destinations share page 0; the folder export has page 1.
    _optionStack->setCurrentIndex(dest == Folder ? 1 : 0);
}

void MTCDRDialog::updateBurnButton()
{
    _burnButton->setText(destination() == Folder ? tr("Exportieren") : tr("Brennen"));
}

// Returns -1 when nothing is selected or the row has no entry in _recorders, so callers can index
// the vector after testing for a negative value.
int MTCDRDialog::currentDeviceIndex() const
{
    const int i = _cdrCombo->currentIndex();
    return i >= 0 && i < int(_recorders.size()) ? i : -1;
}

// Returns -1 for "maximum", which is row 0, and for an empty box. Other rows are parsed from their
// first three characters: "16  x" gives 16.
int MTCDRDialog::currentSpeed() const
{
    if (_speedCombo->currentIndex() <= 0)
        return -1;
    return _speedCombo->currentText().left(3).trimmed().toInt();
}

void MTCDRDialog::applySpeedList(const std::vector<int> &speeds)
{
    // The row "maximum" is not part of speeds, hence the minus one. An empty box gives -1, which
    // matches no size, so the first call always fills it.
    bool same = int(speeds.size()) == _speedCombo->count() - 1;
    for (std::size_t i = 0; same && i < speeds.size(); ++i)
        same = _speedCombo->itemText(int(i) + 1).left(3).trimmed().toInt() == speeds[i];
    if (same && _speedCombo->count() > 0)
        return;
    // Must be read before the box is cleared. If 16 was selected and the new list has only 8 and
    // 24, the lookup below fails and the selection falls back to "maximum"; a remembered -1 ends
    // there too.
    const int remembered = currentSpeed();
    _speedCombo->clear();
    _speedCombo->addItem(tr("maximum"));
    // The two blanks matter: currentSpeed() takes three characters, and for a one-digit speed such
    // as "4  x" they keep the x out of the number. The lookups by text need exactly the same
    // spelling.
    for (int s : speeds)
        _speedCombo->addItem(QString("%1  x").arg(s));
    const int i = _speedCombo->findText(QString::asprintf("%d  x", remembered));
    _speedCombo->setCurrentIndex(std::max(0, i));
}

// A negative speed stands for "maximum". Returns false and leaves the selection alone if the speed
// is not listed or the box is still empty.
bool MTCDRDialog::selectSpeed(int speed)
{
    const int i = speed < 0 ? 0 : _speedCombo->findText(QString::asprintf("%d  x", speed));
    if (i < 0 || i >= _speedCombo->count())
        return false;
    _speedCombo->setCurrentIndex(i);
    return true;
}

int MTCDRDialog::progressValue() const
{
    return _progressBar->value();
}

void MTCDRDialog::refreshSpeedList()
{
    // The drive is not asked for its speeds while a flow is running or the dialog is about to
    // close.
    if (_busy || _closeRequested)
        return;
    const int i = currentDeviceIndex();
    if (i < 0)
        return;
    std::vector<int> speeds;
    const QString address = _recorders[size_t(i)].address;
    // The image recorder has no address. Its speed list stays empty, which leaves just "maximum"
    // in the box.
    if (!address.isEmpty()) {
        speeds = _burner.speeds(address);
        if (_backEnds.active() == CdPersonality::ServiceV1 && !speeds.empty())
            speeds = v1SpeedList(speeds.front(), speeds.front());
    }
    applySpeedList(speeds);
}

void MTCDRDialog::drivePoll()
{
    // A drive that came or went changes the list; the medium's change the speeds.
    if (_recordersFixed || _backEnds.active() == CdPersonality::None)
        return;
    std::vector<CdDrive> drives = _burner.scanDrives();
    // Added as in listRecorders(). Without it the sizes would differ at every poll and the list
    // would be rebuilt each time.
    if (_backEnds.active() == CdPersonality::Library)
        drives.push_back({QString(), tr(kImageRecorderName)});
    // Drives are compared by address and position, so a drive that only moved in the list counts
    // as a change too.
    bool same = drives.size() == _recorders.size();
    for (std::size_t i = 0; same && i < drives.size(); ++i)
        same = drives[i].address == _recorders[i].address;
    if (!same) {
        // listRecorders() goes back to the device from the settings. The user's own selection is
        // put back by name, unless that drive is the one that disappeared.
        const QString item = _cdrCombo->currentText();
        listRecorders();
        const int i = _cdrCombo->findText(item);
        if (i >= 0)
            _cdrCombo->setCurrentIndex(i);
    }
    _mediumRefresh = true;
}

// Returns 1 for a writable medium, 0 for one that cannot be written and a negative value for an
// empty drive, and puts the matching sentence for the user into text. The recorder must be a valid
// index into _recorders.
int MTCDRDialog::mediumReady(int recorder, QString &text)
{
    int state = 1;
    const QString address = _recorders[size_t(recorder)].address;
    // The library and the image recorder wait for a medium themselves.
    if (_backEnds.active() != CdPersonality::Library && !address.isEmpty())
        state = _burner.mediumState(address);
    text = _cdrCombo->itemText(recorder) + ":"
        + (state < 0 ? tr("Kein Medium im Laufwerk.")
                     : state > 0 ? tr("Ein beschreibbares Medium wurde gefunden.") : tr("Das Medium ist nicht beschreibbar."));
    return state;
}

// Returns true if the flow may go on, false if the user cancelled or no recorder is left. When
// asked comes back true, the back end and the recorder number may have changed, so burn() checks
// the medium again before it renders.
bool MTCDRDialog::offerPausesWhenGaplessFails(int &recorder, bool &asked)
{
    asked = false;
    // A data disc has no pauses to ask about, whatever the hidden pause item reads.
    if (_backEnds.active() != CdPersonality::ServiceV2 || destination() != AudioCD || pauseSeconds() != 0)
        return true;
    const QString address = _recorders[size_t(recorder)].address;
    // A probe that is set answers instead of the burner.
    if (rawAudioProbe ? rawAudioProbe(address) : _burner.canWriteRawAudio(address))
        return true;
    asked = true;
    const int answer = userDialogs().question(
        tr("CD Brennen"),
        tr("Der Rekorder unterstützt das Brennen von Audio-CDs\nohne Pausen nicht. Möchten Sie die CD mit Pausen brennen?"),
        {tr("&Ja"), tr("&Abbrechen")}, 0, 1);
    if (answer != 0) {
        LogAndPhaseMsg(tr("Abbruch durch Benutzer."));
        return false;
    }
    const CdBackEnds::Switches &sw = _backEnds.switches;
    if (_backEnds.active() != CdPersonality::Library && _backEnds.active() != CdPersonality::ServiceV1 && !sw.disableV1
        && !sw.disableV2) {
        // chooseBackEnd() rebuilds the recorder list, so the selection is carried over by name.
        const QString item = _cdrCombo->currentText();
        _backEnds.shutdownAll();
        chooseBackEnd(false, true);
        const int i = _cdrCombo->findText(item);
        if (i >= 0)
            _cdrCombo->setCurrentIndex(i);
        // The user chose pauses: the version that takes over writes the usual two seconds
        // rather than the zero still selected.
        if (_backEnds.active() == CdPersonality::ServiceV1)
            setPauseSeconds(2);
    }
    // The old number may point to another drive in the rebuilt list. If it is now negative, burn()
    // reports NO_OBJECT instead of a cancel.
    recorder = currentDeviceIndex();
    return recorder >= 0;
}

// Shows the state of a burn and returns the abort flag to the caller. A phase is logged only when
// it differs from the last one, since the same phase can arrive with many percentages.
bool MTCDRDialog::cdProgress(double percent, const QString &phase)
{
    _progressBar->setValue(int(percent));
    if (!phase.isEmpty() && phase != _lastPhase)
        LogAndPhaseMsg(phase);
    // The burn runs from within an event handler's call, so without this the window would not
    // repaint and no event could set _abort or _stopWaiting in the meantime.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return _abort;
}

QString MTCDRDialog::tempFolder()
{
    // _mergeTracks() empties this folder of files before a CD render, and burn() deletes it with
    // all its contents after the last attempt. Nothing that must last belongs in it.
    return projectDir() + "/__cdrtmp__";
}

// ---- the flow ----

void MTCDRDialog::burn()
{
    // Events are processed during renders and burns, so the flow could otherwise be started a
    // second time from within itself.
    if (_busy)
        return;
    _busy = true;
    _abort = false;
    // A close asked for during an earlier flow that ended open is not this flow's.
    _closeRequested = false;
    _lastResult = 0;
    _lastRender.clear();
    const int dest = destination();
    int recorder = currentDeviceIndex();
    // Once the controls are disabled, every way out has to pass through here, or the dialog stays
    // locked and _busy stays set. The early return for a missing recorder or an empty track list
    // comes before that and only resets _busy.
    const auto finish = [this](int result) {
        _lastResult = result;
        enableControls(true);
        _progressBar->setValue(0);
        _busy = false;
    };
    if (dest == Folder) {
        LogAndPhaseMsg(tr("Export wird gestartet"));
    } else {
        if (recorder < 0 || recorder >= int(_recorders.size()) || _tracks.empty()) {
            _busy = false;
            _lastResult = rc::NO_OBJECT;
            return;
        }
        LogAndPhaseMsg(tr("Brennvorgang wird gestartet"));
    }
    // The renders write file names and lengths into this copy, so the dialog's own track list is
    // unchanged however the flow ends.
    std::vector<TrackInfo> copy = _tracks;
    for (TrackInfo &t : copy) {
        t.filename.clear();
        t.frames = -1;
    }
    enableControls(false);
    // Tested before the render, which would be wasted on a list that cannot fit on the disc. Data
    // CDs and folders have no such limit here.
    if (dest == AudioCD && int(copy.size()) > cdplan::kMaxAudioTracks) {
        const QString text = tr("Eine Audio-CD kann höchstens 99 Spuren enthalten.");
        LogAndPhaseMsg(text);
        userDialogs().warning(tr("CD Brennen"), text);
        finish(rc::OUT_OF_RANGE);
        return;
    }
    if (dest == Folder) {
        QString folder = _folderEdit->text();
        if (folder.isEmpty())
            folder = userDialogs().existingDirectory(tr("Ausgabeverzeichnis auswählen"),
                                                     settings() ? settings()->ExportDir : QString());
        if (folder.isEmpty()) {
            LogAndPhaseMsg(tr("Abbruch durch Benutzer."));
            finish(rc::CANCELLED);
            return;
        }
        // Kept in the field, so the next export goes to the same folder without asking.
        _folderEdit->setText(folder);
        // Drops a failure noted earlier, so that it is not given as the reason if this render
        // fails.
        clearWriteFailure();
        const int r = _mergeTracks(copy, folder);
        if (r == rc::OK)
            _lastRender = copy;
        else if (r == rc::RENDER_CANCELLED || _abort)
            LogAndPhaseMsg(tr("Mischen durch Benutzer abgebrochen."));
        else
            LogAndPhaseMsg(withFailureReason(tr("Mischen der Spuren fehlgeschlagen.")));
        finish(r);
        if (_closeRequested)
            accept();
        return;
    }
    // The medium.
    for (;;) {
        QString text;
        const int state = mediumReady(recorder, text);
        if (state == 1) {
            bool asked = false;
            if (!offerPausesWhenGaplessFails(recorder, asked)) {
                // After a cancel the recorder number is still valid; a negative one means the
                // recorder was lost when the back end changed.
                finish(recorder < 0 ? rc::NO_OBJECT : rc::CANCELLED);
                return;
            }
            // The medium was checked through the previous back end, so the check starts over with
            // the one active now.
            if (asked)
                continue;
            break;
        }
        const int answer = userDialogs().question(tr("CD Brennen"),
                                                  text + tr("\nBitte legen Sie ein leeres Medium in den Rekorder."),
                                                  {tr("&Neu versuchen"), tr("&Abbrechen")}, 0, 1);
        if (answer != 0) {
            LogAndPhaseMsg(tr("Abbruch durch Benutzer."));
            finish(rc::CANCELLED);
            return;
        }
        // Read again in case the recorder list was rebuilt while the question was open.
        recorder = currentDeviceIndex();
        if (recorder < 0) {
            finish(rc::NO_OBJECT);
            return;
        }
    }
    // Render.
    clearWriteFailure();
    // The empty folder name makes _mergeTracks() render into tempFolder().
    int r = _mergeTracks(copy, QString());
    if (r == rc::RENDER_CANCELLED)
        _abort = true;
    if (r != rc::OK || _abort) {
        LogAndPhaseMsg(_abort ? tr("Mischen durch Benutzer abgebrochen.")
                              : withFailureReason(tr("Mischen der Spuren fehlgeschlagen.")));
        // An abort can be noticed although the render itself returned OK; it is still reported as
        // a cancelled render.
        finish(r != rc::OK ? r : rc::RENDER_CANCELLED);
        return;
    }
    _lastRender = copy;
    // Burn, with retries.
    _cdArtist = _artistEdit->text();
    // Artist and title are read once, before the first attempt, so every retry writes the same
    // texts.
    _cdTitle = _titleEdit->text();
    bool ok = false;
    for (;;) {
        _abortButton->setEnabled(false);
        ok = burnTracks(recorder, copy);
        _abortButton->setEnabled(true);
        // A cancel inside burnTracks() also returns false, but with _abort set, and so ends here
        // without the offer to try again.
        if (ok || _abort || prepareOnly)
            break;
        const int answer = userDialogs().question(
            tr("CD Brennen"),
            tr("Das Brennen der CD ist fehlgeschlagen.\nBitte beheben Sie den Fehler (siehe Reportfenster)."),
            {tr("&Neu versuchen"), tr("&Abbrechen")}, 0, 1);
        if (answer != 0)
            break;
        // If it stayed set, the next attempt would give up waiting for a blank medium at once.
        _stopWaiting = false;
    }
    // The rendered files are needed by each retry and can go only after the last one.
    const QString temp = tempFolder();
    if (QFileInfo::exists(temp))
        QDir(temp).removeRecursively();
    finish(ok || prepareOnly ? rc::OK : (_abort ? rc::CANCELLED : rc::FILE_WRITE));
    if (_closeRequested)
        accept();
}

// Makes one attempt with the files already rendered, and burn() may call it again with the same
// ones. False covers failure and cancel alike; _abort tells them apart.
bool MTCDRDialog::burnTracks(int recorder, const std::vector<TrackInfo> &tracks)
{
    const bool data = destination() == DataCD;
    std::vector<cdplan::PlanInput> files;
    for (const TrackInfo &t : tracks)
        files.push_back({t.filename, t.title});
    const bool library = _backEnds.active() == CdPersonality::Library;
    const int pause = _backEnds.active() == CdPersonality::ServiceV2 && pauseSeconds() == 0 ? 0 : pauseSeconds();
    CdWritePlan plan = cdplan::makePlan(files, library ? _cdArtist : QString(), library ? _cdTitle : QString(), data,
                                        pause);
    // Artist and title go into the plan only for the library, but a data disc gets its title with
    // every back end.
    if (data)
        plan.discTitle = _cdTitle;
    lastPlan = plan;
    if (!data)
        for (const QString &note : CdBurner::lossyTextNotes(plan))
            appendLog(note);
    if (!data) {
        // Cleared first, so a failed description does not leave the layout of an earlier burn
        // behind.
        lastLayout = {};
        QStringList messages;
        const int r = _burner.describeAudio(plan, lastLayout, messages);
        if (r != rc::OK) {
            for (const QString &m : messages)
                appendLog(m);
            LogAndPhaseMsg(tr("Preparation failed."));
            return false;
        }
    }
    // By now lastPlan and, for audio, lastLayout are filled, and no medium has been touched.
    if (prepareOnly)
        return true;
    QString address = _recorders[size_t(recorder)].address;
    if (address.isEmpty()) {
        // The image recorder asks for its file at each burn.
        QString start = settings() ? settings()->getString("/CDR/ImagePath") : QString();
        if (start.isEmpty())
            start = QDir::homePath() + "/arrangement.iso";
        const QString path = userDialogs().saveFileName(tr("Imagedatei auswählen"), start,
                                                        tr("ISO Dateien (*.iso);;Alle Dateien (*)"));
        if (path.isEmpty()) {
            // Marks the closed file dialog as a cancel, so burn() does not ask whether to retry.
            _abort = true;
            LogAndPhaseMsg(tr("Abbruch durch Benutzer."));
            return false;
        }
        if (settings())
            settings()->setString("/CDR/ImagePath", path);
        // Only a regular file is replaced: a pipe or a device of that name is somebody
        // else's, and writing into a pipe waits for a reader for ever.
        if (const QString problem = CdBurner::imageTargetProblem("stdio:" + path); !problem.isEmpty()) {
            LogAndPhaseMsg(problem);
            return false;
        }
        // The save dialog asked before an existing file is replaced.
        QFile::remove(path);
        address = "stdio:" + path;
    } else if (const QString problem = CdBurner::imageTargetProblem(address); !problem.isEmpty()) {
        // No medium would ever show in it: said at once instead of waiting for one.
        LogAndPhaseMsg(problem);
        return false;
    } else if (library) {
        // The library waits for a blank medium until there is one or the user gives up.
        while (_burner.mediumState(address) != 1) {
            // This ends the waiting only; the write below is still called, and its result decides
            // what is reported.
            if (_abort || _stopWaiting)
                break;
            // Besides showing the state, this processes the events through which the flags tested
            // above can change.
            cdProgress(0, tr("Kein Medium im Laufwerk."));
            QThread::msleep(500);
        }
    }
    const CdPersonality personality = _backEnds.active();
    if (personality == CdPersonality::ServiceV2) {
        // With "maximum" selected the log shows the first listed speed: 24 for the rows "maximum",
        // "24  x" and "16  x", or 0 if no speeds are listed. The write itself still gets -1.
        const int speed = currentSpeed();
        appendLog(tr("Aktuelle Schreibgeschwindigkeit: %1x")
                      .arg(speed > 0 ? speed : (_speedCombo->count() > 1 ? _speedCombo->itemText(1).left(3).trimmed().toInt() : 0)));
        if (data)
            appendLog(tr("Erzeuge Dateisystem..."));
    }
    // The personality is captured by value because the function stays in _burner after this method
    // has returned.
    _burner.phaseText = [personality](CdBurnStage stage, int track, bool isData) {
        return CdBackEnds::phaseText(personality, isData, stage, track);
    };
    const CdBurner::Result r = _burner.write(address, plan, currentSpeed(),
                                             [this](double p, const QString &phase) { return cdProgress(p, phase); });
    if (r.ok) {
        for (const QString &m : r.messages)
            appendLog(m);
        LogAndPhaseMsg(tr("Brennvorgang erfolgreich abgeschlossen"));
        return true;
    }
    // For the library the collected messages come before the closing reason. For the services the
    // failure text comes first and their messages follow.
    if (personality == CdPersonality::Library) {
        appendLog(tr("Brennvorgang fehlgeschlagen:"));
        for (const QString &m : r.messages)
            if (!m.isEmpty())
                appendLog(m);
        if (_abort)
            LogAndPhaseMsg(tr("Abbruch durch Benutzer."));
        else
            LogAndPhaseMsg(tr("Unbekannter Fehler."));
        return false;
    }
    // The services report a cancel like any failure; the abort flag spares the retry.
    LogAndPhaseMsg(CdBackEnds::failureText(personality, r.cancelled ? rc::CANCELLED : rc::FILE_WRITE));
    for (const QString &m : r.messages)
        if (!m.isEmpty())
            appendLog(m);
    return false;
}
