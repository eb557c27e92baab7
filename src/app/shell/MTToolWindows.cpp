// The main controller's windows that exist at most once (marker dialog, recording window,
// undo history), the undo and redo drop-downs, the next-window command, the audio import
// and the about box.

#include "app/shell/window/AboutBox.h"
#include "app/shell/window/DesktopFit.h"
#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/shell/window/MTFaderStart.h"
#include "app/shell/window/MainWindowHosts.h"
#include "recording/FaderStart.h"
#include "control/settings/MTSettings.h"
#include "app/shell/window/UndoRedoPopupMenu.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "doc/command/CommandManager.h"
#include "file/AudioFactory.h"
#include "gui/CopyProgress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// A stored rectangle, pulled onto the desktop; false when width or height is not
// positive, which leaves the window at its own default geometry.
bool storedGeometry(int left, int top, int width, int height, QRect &rect)
{
    // On false the output rectangle is left unwritten, so callers must test the result before
    // using it. One bad dimension is enough: a stored size of 0 by 400 is rejected as a whole.
    if (width <= 0 || height <= 0)
        return false;
    // The four values are by-value parameters, so pulling them onto the desktop changes only these
    // copies and the settings keep what was stored.
    fitToDesktop(left, top, width, height);
    rect = QRect(left, top, width, height);
    return true;
}

} // namespace

// Both popups share one set of callbacks and differ only in the flag that selects undo or redo.
// The toolbar and its two actions must exist before this runs.
void MT::createUndoRedoMenus()
{
    // The command manager is looked up at every call instead of being captured once, so the popups
    // follow the current box and get null while there is none.
    const UndoRedoSteps steps{[this] { return _controllers.box ? _controllers.box->CmdMgr() : nullptr; },
                              [this] { openUndoRedoList(); },
                              [this] {
                                  updateUndoRedoList(true);
                                  updateUndoRedoActions();
                              }};
    _undoPopup = new UndoRedoPopupMenu(true, steps, this);
    _redoPopup = new UndoRedoPopupMenu(false, steps, this);
    // widgetForAction finds a button only for an action that was already added to this toolbar;
    // otherwise it returns null, and the cast passes that null on.
    _undoPopup->installOn(qobject_cast<QToolButton *>(editToolbar->widgetForAction(editUndoAction)));
    _redoPopup->installOn(qobject_cast<QToolButton *>(editToolbar->widgetForAction(editRedoAction)));
    connect(editOpenUndoRedoListAction, &QAction::triggered, this, &MT::openUndoRedoList);
}

void MT::updateUndoRedoActions()
{
    CommandManager *mgr = _controllers.box ? _controllers.box->CmdMgr() : nullptr;
    // Without a command manager both actions keep the state they had.
    if (!mgr)
        return;
    // The text of entry 0 decides: an empty text counts as nothing to undo or redo, so a command
    // that supplies no text would leave its action disabled.
    editUndoAction->setEnabled(!mgr->undoText(0).isEmpty());
    editRedoAction->setEnabled(!mgr->redoText(0).isEmpty());
}

// ---- marker dialog ----

void MT::openMarkerDialog(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index)
{
    // The signal connections and the stored geometry belong to the creation branch only.
    // Connecting again on a later call would make each marker edit reach the box twice.
    if (_markerDialog) {
        _markerDialog->raise();
    } else {
        _markerDialog = makeMarkerDialog(this, "markerDialog", false, Qt::Tool);
        MTMarkerDialog *dialog = _markerDialog;
        connect(dialog, &QObject::destroyed, this, &MT::markerDialogDestroyed);
        if (QPushButton *ok = dialog->findChild<QPushButton *>(QStringLiteral("buttonOk")))
            connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        // The four edit signals go to the box as it is when the signal arrives, and are dropped if
        // it is gone by then. The dialog itself never holds the box.
        connect(dialog, &MTMarkerDialog::deleteMarker, this, [this](ref_ptr<MarkerListParent> o, ref_ptr<TextMarkerList> l, int i) {
            if (_controllers.box)
                _controllers.box->deleteMarker(o, l, i);
        });
        connect(dialog, &MTMarkerDialog::setMarkerText, this, [this](ref_ptr<MarkerListParent> o, ref_ptr<TextMarkerList> l, int i, const QString &t) {
            if (_controllers.box)
                _controllers.box->setMarkerText(o, l, i, t);
        });
        connect(dialog, &MTMarkerDialog::setMarkerCommand, this, [this](ref_ptr<MarkerListParent> o, ref_ptr<TextMarkerList> l, int i, const QString &c) {
            if (_controllers.box)
                _controllers.box->setMarkerCommand(o, l, i, c);
        });
        connect(dialog, &MTMarkerDialog::setMarkerLocator, this, [this](ref_ptr<MarkerListParent> o, ref_ptr<TextMarkerList> l, int i, LocatorPos p) {
            if (_controllers.box)
                _controllers.box->setMarkerLocator(o, l, i, p);
        });
        QRect rect;
        if (storedGeometry(_settings->markerWinLeft, _settings->markerWinTop, _settings->markerWinWidth,
                           _settings->markerWinHeight, rect))
            dialog->setGeometry(rect);
    }
    MTMarkerDialog *dialog = _markerDialog;
    // MIDI commands are sent only for markers of the arrangement.
    if (QWidget *midi = dialog->findChild<QWidget *>(QStringLiteral("boxMIDIEvents")))
        midi->setVisible(!owner);
    // The marker is set before the dialog is shown, so a reopened dialog does not appear with the
    // previous marker's data.
    dialog->setMarker(owner, list, index);
    // The description field gets the focus only when the dialog comes up from hidden. If it is
    // already open, switching markers leaves the focus where the user put it.
    if (!dialog->isVisible())
        if (QWidget *field = dialog->findChild<QWidget *>(QStringLiteral("markerDescription")))
            field->setFocus();
    dialog->show();
    dialog->activateWindow();
}

void MT::markerDialogDestroyed()
{
    _markerDialog = nullptr;
}

// ---- recording window ----

void MT::openRecordDialog()
{
    if (!_recordDialog) {
        _recordDialog = makeRecordDialog(tr("Aufnahme"), this, "recordDialog", Qt::Dialog | Qt::Tool);
        RecordDialog *dialog = _recordDialog;
        // Closing destroys the window instead of hiding it. That triggers recordDialogDestroyed,
        // and the next call here builds a new one with fresh connections.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QObject::destroyed, this, &MT::recordDialogDestroyed);
        connect(dialog, &RecordDialog::addToClipBoard, this, [this](ref_ptr<const ClipDoc> clip, bool take, bool select) {
            if (_controllers.pool)
                _controllers.pool->addClip(clip, take, select);
        });
        connect(dialog, &RecordDialog::addToArrangement, this, [this](ref_ptr<const ClipDoc> clip, LocatorPos pos) {
            if (_controllers.box)
                _controllers.box->arranger()->dropRecordClip(clip, pos);
        });
        connect(dialog, &RecordDialog::dropToArrangement, this, [this](ref_ptr<const ClipDoc> clip) {
            if (_controllers.box)
                _controllers.box->arranger()->addDropClip(clip);
        });
        connect(dialog, &RecordDialog::startStopArrangement, this, [this] {
            if (_controllers.box)
                _controllers.box->arranger()->startStop();
        });
        if (FaderStart *box = faderStartBox(*this))
            connect(box, &FaderStart::portChanged, dialog, &RecordDialog::faderChanged);
        const MainWindowHosts &hosts = mainWindowHosts();
        // The dialog receives the address of the recorder settings inside _settings, not a copy,
        // and a null first argument when no recording hook is installed.
        dialog->setRecorderSettings(hosts.recording ? hosts.recording(*this) : nullptr, &_settings->recorderSettings);
    }
    _recordDialog->showAndActivate();
}

FaderStartWindow MT::faderStartWindow()
{
    // Functions are handed out instead of pointers, so the receiver sees a recording window that
    // was opened or closed after this call.
    return {this, [this] { return Settings(); }, [this] { return recordDialog(); }, [this] { return BoxControl(); }};
}

void MT::recordDialogDestroyed()
{
    // Tied to destruction, so the project actions come back however the window goes away,
    // including through deleteToolWindows.
    enableProjectActions(true);
    _recordDialog = nullptr;
}

// ---- undo history ----

void MT::openUndoRedoList()
{
    // An existing list is brought up to date here, because updateUndoRedoList skips it while it is
    // hidden. A new one gets its command manager below instead, which needs a document to be
    // present.
    if (_undoRedoList) {
        _undoRedoList->update(true);
        _undoRedoList->raise();
    } else {
        _undoRedoList = makeUndoRedoList(this, "undoRedoList", false, Qt::Dialog | Qt::Tool);
        UndoRedoList *list = _undoRedoList;
        list->setWindowTitle(tr("Undo/Redo-Liste"));
        connect(list, &QObject::destroyed, this, &MT::undoRedoListDestroyed);
        if (list->undoButton)
            connect(list->undoButton, &QPushButton::clicked, this, &MT::editUndo);
        if (list->redoButton)
            connect(list->redoButton, &QPushButton::clicked, this, &MT::editRedo);
        if (list->closeButton)
            connect(list->closeButton, &QPushButton::clicked, list, &QDialog::accept);
        list->setCommandManager(_doc->ArrangerCmdMgr());
        QRect rect;
        if (storedGeometry(_settings->undoWinLeft, _settings->undoWinTop, _settings->undoWinWidth,
                           _settings->undoWinHeight, rect))
            list->setGeometry(rect);
    }
    _undoRedoList->show();
    _undoRedoList->activateWindow();
}

void MT::undoRedoListDestroyed()
{
    _undoRedoList = nullptr;
}

void MT::updateUndoRedoList(bool flag)
{
    if (_undoRedoList && _undoRedoList->isVisible())
        _undoRedoList->update(flag);
}

void MT::storeToolWindowGeometry()
{
    // Windows that do not exist leave their stored values untouched. Call this before
    // deleteToolWindows, since afterwards there is no geometry left to read.
    if (_markerDialog) {
        const QRect g = _markerDialog->geometry();
        _settings->markerWinLeft = g.x();
        _settings->markerWinTop = g.y();
        _settings->markerWinWidth = g.width();
        _settings->markerWinHeight = g.height();
    }
    if (_undoRedoList) {
        const QRect g = _undoRedoList->geometry();
        _settings->undoWinLeft = g.x();
        _settings->undoWinTop = g.y();
        _settings->undoWinWidth = g.width();
        _settings->undoWinHeight = g.height();
    }
}

void MT::deleteToolWindows()
{
    // Deleting a null pointer does nothing, so windows never opened need no check. Each deletion
    // emits destroyed, which runs the matching slot at once; the recording window's slot uses the
    // project actions, so they must still exist here.
    delete _recordDialog.data();
    delete _undoRedoList.data();
    delete _markerDialog.data();
    deleteCdDialog();
}

// ---- next window ----

void MT::focusNextWindow()
{
    QWidget *active = QApplication::activeWindow();
    QList<QWidget *> counting;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Desktop)
            counting.append(w);
    // The index is -1 when no window of this program is active, or when the active one was not
    // counted; the command then does nothing.
    const qsizetype at = counting.indexOf(active);
    if (at < 0)
        return;
    // The modulo wraps from the last window to the first: with three windows and the last active,
    // (2 + 1) % 3 gives 0. With a single window the result is that window itself, caught by the
    // next check.
    QWidget *target = counting.at((at + 1) % counting.size());
    if (target == active)
        return;
    target->activateWindow();
    target->raise();
}

// ---- audio import ----

void MT::importAudio()
{
    importAudioFiles(false);
}

void MT::importAudioToArrangement()
{
    importAudioFiles(true);
}

// Returns the number of files that failed. Zero also results when the user cancels the file
// dialog.
int MT::importAudioFiles(bool toArrangement)
{
    QString filter;
    if (AudioFactory *fab = Globals::AudioFab())
        filter = fab->fileDialogFilter(1);
    // Qt separates filter entries with two semicolons, so they are added only if the factory
    // supplied entries to stand before the catch-all one.
    if (!filter.isEmpty())
        filter += QStringLiteral(";;");
    filter += tr("Alle Dateien (*.*)");
    const QStringList files = userDialogs().openFileNames(tr("Audiodateien auswählen"), _settings->ImportedAudioDir, filter);
    if (files.isEmpty())
        return 0;
    // absolutePath leaves off the trailing slash, so it is added: /audio/a.wav gives /audio/.
    auto directoryOf = [](const QString &file) { return QFileInfo(file).absolutePath() + QLatin1Char('/'); };
    _settings->ImportedAudioDir = directoryOf(files.first());

    int failures = 0;
    // The progress window stays open at 1 % for the whole import, so the user sees that
    // the program is busy while large files are opened and their display data made.
    CopyProgress progress(this, QCoreApplication::translate("QObject", "Datei kopieren..."), 100);
    progress.progress(1);
    for (const QString &file : files) {
        // Overwritten for each file, so the directory of the last one remains and is where the
        // next file dialog starts.
        _settings->ImportedAudioDir = directoryOf(file);
        ref_ptr<ClipDoc> clip;
        const int rc = _controllers.pool->addClipFromFile(file, clip);
        // A failed file is counted and reported, but the loop goes on. A cancelled copy counts as
        // well, although warnImportFailed stays silent about it.
        if (rc != 0) {
            ++failures;
            warnImportFailed(file, rc);
        }
        // What decides whether a file is processed further is the clip, not the result code.
        if (!clip)
            continue;
        if (toArrangement) {
            // Handed over first and taken out of the pool only when the arranger took it, so
            // that a clip the arranger refuses stays in the pool instead of vanishing.
            if (_controllers.box->arranger()->addDropClip(clip) == 0)
                _controllers.pool->removeClipboardClip(clip);
        } else {
            _controllers.box->ClearFilter();
        }
    }
    return failures;
}

void MT::warnImportFailed(const QString &file, int result)
{
    // A cancelled copy was the user's own choice and needs no message.
    if (result == 0 || result == rc::COPY_CANCELLED)
        return;
    MessageRequest warning;
    warning.kind = MessageKind::Warning;
    warning.title = tr("Audio Import");
    // Why, in words: a full disk above all.
    warning.text = MTClipBoardControl::importFailureText(file, result, _doc ? _doc->SampleRate() : 0);
    warning.buttons = {tr("Abbruch")};
    // Index 0 is the only button, so Escape gives the same answer as pressing it.
    warning.escapeButton = 0;
    userDialogs().message(warning);
}

// ---- about box ----

void MT::helpAbout()
{
    // The box lives on the stack, so execDialog has to return only after the dialog is closed.
    AboutBox box(this, "AboutBox", true);
    userDialogs().execDialog(box);
}
