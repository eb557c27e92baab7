/*
 * Wires the editor box's widgets to the arranger and cutter controllers and passes requests
 * between these panes, the host and the application's dialogs. Construction only hooks into the
 * box; createControls then makes the pane controllers, and setDoc binds an arrangement to them.
 * Edit commands go through forward to whichever controller FocusControl names, while marker edits
 * run on the command manager that the arranger host supplies. The panes share one clip ring and
 * one arrangement, so both are changed together in setDoc. Host, box and arranger may each be
 * absent, and the methods here test for that before using them.
 */
#include "box/MTBoxControl.h"

#include "control/IArrangerHost.h"
#include "control/IMergeHost.h"
#include "recording/MTMergeTools.h"

#include "box/ClipBoardPane.h"
#include "box/ClipBoardView.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MarkerEdits.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "control/CdDialogSeam.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditor.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/QPixmapButton.h"
#include "gui/SettingsOnScreen.h"
#include "gui/widgets/FocusControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QSplitter>

// Only stores the two pointers and hooks into the box; no pane controller exists until
// createControls runs, so focusedPane answers 0 up to then.
MTBoxControl::MTBoxControl(IBoxHost *host, MTBox *box) : _host(host), _box(box)
{
    // The box gets callbacks for asking which pane has the focus and for focusing a cutter. Both
    // capture this, so the destructor has to take them back.
    if (_box)
        _box->setFocusHooks([this] { return focusedPane(); }, [this](int i) { focusCutter(i); });
}

MTBoxControl::~MTBoxControl()
{
    // Cleared before anything is torn down, so that the box, which is not deleted here, cannot
    // call into a half-destroyed controller.
    if (_box)
        _box->setFocusHooks({}, {});
    // The arranger lets go of its arrangement on the way out: the cutters follow no more.
    _syncing = true;
    _arranger.reset();
    // The cutters go after the arranger and before the arrangement reference and the clip ring are
    // released. They were created with this object as their host, so they must not outlive it.
    for (CutterParts &c : _cutters)
        c.object.reset();
    _doc = nullptr;
    _ring.clear();
}

void MTBoxControl::createControls()
{
    // An existing arranger marks the work as done; a second call returns here instead of replacing
    // controllers that are in use.
    if (_arranger || !_box)
        return;
    // Without an arranger host the box runs with cutters only, which is why later uses of
    // _arranger test it first.
    if (_host && _host->arrangerHost())
        _arranger = std::make_unique<MTArrangerControl>(_host->arrangerHost(), _box);
    if (_arranger)
        _arranger->setHotKeySetup(this);
    for (int i = 0; i < 2; ++i)
        _cutters[i] = createCutterControl(_box->cutterPane(i), i, this);
    // The colours are applied only after the arranger has been made, because applyColors skips an
    // arranger that does not exist yet.
    MTSettings *settings = _host ? _host->settings() : nullptr;
    if (settings)
        applyColors(settings->colorSettings);
    connectLevelWidgets();
}

QObject *MTBoxControl::cutterObject(int index) const
{
    // An index other than 0 or 1 gives null instead of reading past the two-element array.
    return index == 0 || index == 1 ? _cutters[index].object.get() : nullptr;
}

ICommonControl *MTBoxControl::cutterCommon(int index) const
{
    return index == 0 || index == 1 ? _cutters[index].common : nullptr;
}

IArrangerControl *MTBoxControl::arranger()
{
    return _arranger.get();
}

IClipEditControl *MTBoxControl::cutter(int index)
{
    return index == 0 || index == 1 ? _cutters[index].edit : nullptr;
}

IFXRackControl *MTBoxControl::masterRack()
{
    return _box ? _box->masterRack() : nullptr;
}

// Rebinds everything that shows the arrangement. Cutters and CD dialog let go of the old one
// first, then playback is stopped if needed, then _doc changes, and the arranger and the dialog
// receive the new one last. The cutters lose their clips even when the same arrangement is bound
// again.
void MTBoxControl::setDoc(const ref_ptr<ArrangerDoc> &arrangement)
{
    for (CutterParts &c : _cutters)
        if (c.edit)
            c.edit->setClip(nullptr);
    ICdDialog *cd = _host ? _host->cdDialog(false) : nullptr;
    if (cd)
        cd->setArrangement(nullptr);
    // An arrangement with 0 tracks is treated like null: _doc becomes null, the clip ring is
    // emptied and the arranger is unbound. The playback test below needs _doc to hold the old
    // arrangement still, so the assignment has to follow it; binding the same arrangement again
    // leaves playback running.
    ref_ptr<ArrangerDoc> doc = arrangement && arrangement->TrackCount() >= 1 ? arrangement : nullptr;
    // The engine must not go on playing an arrangement the box lets go of.
    if (_playState == 1 && doc != _doc)
        (void)stop(false);
    _doc = doc;
    // Directly connected receivers of update() already see the new _doc, but the arranger is bound
    // to it only afterwards.
    if (_doc)
        emit update();
    else
        _ring.clear();
    if (_arranger)
        _arranger->setDoc(_doc);
    if (cd)
        cd->setArrangement(_doc);
}

void MTBoxControl::applyColors(const ColorSettings &colors)
{
    if (_arranger)
        _arranger->applyColors(colors);
    // Starts from the current application palette, so the entries that fillColorGroup leaves alone
    // keep their values.
    QPalette palette = QApplication::palette();
    fillColorGroup(colors, palette);
    // Installing a palette makes Qt notify the whole application, so an unchanged one is not
    // installed again and does not count in _paletteInstalls.
    if (palette != QApplication::palette()) {
        QApplication::setPalette(palette);
        ++_paletteInstalls;
    }
}

void MTBoxControl::showMasterFXRack(bool on)
{
    if (_box)
        _box->showMasterFXRack(on);
}

void MTBoxControl::showSpeedFrame(bool on)
{
    if (_box)
        _box->speedFrame->setVisible(on);
}

void MTBoxControl::enableRecord(bool on)
{
    if (_box) {
        _box->recButton->setVisible(on);
        _box->recButton->setEnabled(on);
    }
    if (_arranger)
        _arranger->enableMultiIO(true);
}

// The marker dialog's edits, each one step on the arrangement's manager; a failure is not
// reported to the user.
void MTBoxControl::deleteMarker(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &list, int index)
{
    // The edit goes to the arranger host's command manager, not to the one set by setCmdMgr, and
    // the owner argument is ignored. The three setters below work the same way.
    markeredits::deleteMarker(arrangerCmdMgr(), list, index);
}

void MTBoxControl::setMarkerText(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &list, int index,
                                 const QString &text)
{
    markeredits::setMarkerText(arrangerCmdMgr(), list, index, text);
}

void MTBoxControl::setMarkerCommand(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &list, int index,
                                    const QString &command)
{
    markeredits::setMarkerCommand(arrangerCmdMgr(), list, index, command);
}

void MTBoxControl::setMarkerLocator(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &list, int index,
                                    LocatorPos pos)
{
    markeredits::setMarkerLocator(arrangerCmdMgr(), list, index, pos);
}

void MTBoxControl::ClearFilter()
{
    // The field is looked up by object name on each call, so no pointer to it can go stale;
    // without such a field nothing happens.
    if (auto *edit = _box ? _box->findChild<QLineEdit *>(QStringLiteral("filterEdit")) : nullptr)
        edit->clear();
}

void MTBoxControl::FocusFilter()
{
    if (auto *edit = _box ? _box->findChild<QLineEdit *>(QStringLiteral("filterEdit")) : nullptr)
        edit->setFocus(Qt::OtherFocusReason);
}

void MTBoxControl::selectAllInClipboard()
{
    if (auto *list = _box ? findClipBoardView(_box) : nullptr)
        list->selectAll();
}

void MTBoxControl::deselectAllInClipboard()
{
    if (auto *list = _box ? findClipBoardView(_box) : nullptr)
        list->clearSelection();
}

// Loads the clip into one of the two cutters and focuses it. A single open cutter is used each
// time; with both open an empty one is preferred, cutter 0 before cutter 1, and when both are
// filled they take turns.
void MTBoxControl::editClip(ref_ptr<ClipDoc> clip)
{
    if (!_box || !_cutters[0].edit || !_cutters[1].edit)
        return;
    // The arranger is restored before the open states are read, so the choice rests on the layout
    // the clip will appear in.
    if (_box->isArrangerMaximized())
        _box->restoreArranger();
    const bool open[2] = {_box->isCutterOpen(0), _box->isCutterOpen(1)};
    // Example: only cutter 0 is open and _nextCutter is 1. As open[1] is false, _nextCutter
    // becomes 0 and the clip goes there; the end of the method sets it to 1 again, and the next
    // call corrects it in the same way.
    if (!(open[0] && open[1])) {
        if (!open[_nextCutter])
            _nextCutter = 1 - _nextCutter;
    } else if (!_cutters[0].edit->Clip()) {
        _nextCutter = 0;
    } else if (!_cutters[1].edit->Clip()) {
        _nextCutter = 1;
    }
    const int chosen = _nextCutter;
    _cutters[chosen].edit->setClip(clip);
    focusCutter(chosen);
    // With both cutters open and filled, this alone makes the alternation: a clip put into 0 sends
    // the next one to 1.
    _nextCutter = 1 - chosen;
}

void MTBoxControl::openCDDialog()
{
    ICdDialog *cd = _host ? _host->cdDialog(true) : nullptr;
    if (!cd)
        return;
    // The connections are made once for each dialog object, as a second round would run every
    // request twice. Without an arranger they are put off to a later call.
    if (!_cdConnected && _arranger) {
        _cdConnected = true;
        QWidget *dialog = cd->widget();
        // The dialog may go before the box; the connections go with it.
        connect(_arranger.get(), &MTArrangerControl::LocatorChanged, dialog, [cd](LocatorPos pos) { cd->setLocator(pos); });
        // Once the dialog is destroyed the flag falls, so that a newly made dialog is connected
        // again. With this as context the lambda cannot run after the controller is gone.
        connect(dialog, &QObject::destroyed, this, [this] { _cdConnected = false; });
        connectCdTrackRequests(dialog);
        shareCdTrackKeys(dialog);
    }
    // Runs on each call, also for a dialog already connected, so it is handed the current
    // arrangement and locator; without an arranger the locator is 0.
    cd->openFor(_doc, _arranger ? _arranger->locator() : 0);
}

void MTBoxControl::connectCdTrackRequests(QObject *dialog)
{
    // The dialog's buttons ask for the arranger's CD-track changes by signal; the dialog
    // lives in a folder beside this one, so they are found by their signatures.
    static const char *const pairs[][2] = {
        {SIGNAL(actionNewCDTrack()), SLOT(actionNewCDTrack())},
        {SIGNAL(actionAppendCDTrack()), SLOT(actionAppendCDTrack())},
        {SIGNAL(actionEndCDTrack()), SLOT(actionEndCDTrack())},
        {SIGNAL(actionAutoCreateCDTrack()), SLOT(actionAutoCreateCDTrack())},
        {SIGNAL(setCDTrackIdx(LocatorPos,int)), SLOT(setCDTrackIdx(LocatorPos,int))},
        {SIGNAL(removeCDTrack(LocatorPos)), SLOT(removeCDTrack(LocatorPos))},
        {SIGNAL(selectionChanged(LocatorPos,LocatorDiff)), SLOT(selectionChanged(LocatorPos,LocatorDiff))},
    };
    // The signatures in the table are written without spaces because indexOfSignal expects the
    // normalized form. A signal the dialog does not have is skipped, which avoids a failing
    // connect and its run-time warning.
    for (const auto &pair : pairs) {
        // SIGNAL() prefixes a code digit that the meta object does not know.
        if (dialog->metaObject()->indexOfSignal(pair[0] + 1) < 0)
            continue;
        connect(dialog, pair[0], _arranger.get(), pair[1]);
    }
}

void MTBoxControl::shareCdTrackKeys(QWidget *dialog)
{
    // The dialog is a window of its own: the keys of the main window's actions do not reach
    // into it, so its buttons for the same commands take them over.
    static const char *const pairs[][2] = {{"addButton", "Trackanfang setzen"},
                                           {"endButton", "Trackende setzen"},
                                           {"nextButton", "Neuen Track setzen"},
                                           {"upButton", "Index höher"},
                                           {"downButton", "Index tiefer"}};
    for (const auto &[buttonName, command] : pairs) {
        auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(buttonName));
        QAction *action = nullptr;
        // Destroyed actions leave a null QPointer in the list and are passed over. The command
        // names are compared as UTF-8 because some contain umlauts.
        for (const QPointer<QAction> &a : _madeActions)
            if (a && a->objectName() == QString::fromUtf8(command))
                action = a;
        if (!button || !action)
            continue;
        button->setShortcut(action->shortcut());
        // The button is the context object, so the connection ends with either the button or the
        // action, and the captured pointers are not used after that.
        connect(action, &QAction::changed, button, [button, action] { button->setShortcut(action->shortcut()); });
    }
}

// ---- focus ----

int MTBoxControl::focusedPane() const
{
    QObject *owner = FocusControl::focusOwner();
    // This test must come before the comparisons: ahead of createControls the cutter objects are
    // null too, and a null owner would be taken for cutter 1.
    if (!owner)
        return 0;
    if (owner == _cutters[0].object.get())
        return 1;
    if (owner == _cutters[1].object.get())
        return 2;
    return 0;
}

ICommonControl *MTBoxControl::focusControl() const
{
    // The focus owner is known only as a QObject, so the cast checks at run time whether it offers
    // the common operations. Null or another kind of object falls through to the arranger, which
    // may itself be null.
    if (auto *pane = dynamic_cast<ICommonControl *>(FocusControl::focusOwner()))
        return pane;
    return _arranger.get();
}

bool MTBoxControl::isArrangerVisible() const
{
    return _box && _box->ArrangerFrame->isVisible();
}

void MTBoxControl::restoreArranger()
{
    if (_box)
        _box->restoreArranger();
}

MTSettings &MTBoxControl::settings()
{
    // A box without a settings file (a tool) lends its cutters defaults.
    static MTSettings defaults;
    // The method returns a reference and so needs an object that outlives the call; the static
    // defaults are shared by all boxes without settings, and a change made through one shows in
    // the others.
    MTSettings *s = _host ? _host->settings() : nullptr;
    return s ? *s : defaults;
}

CommandManager *MTBoxControl::arrangerCmdMgr()
{
    IArrangerHost *host = _host ? _host->arrangerHost() : nullptr;
    return host ? host->arrangerCmdMgr() : nullptr;
}

int MTBoxControl::insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos,
                                         const QString &title)
{
    // Both are needed: an arranger without a bound arrangement has nothing to insert into. The
    // failure is logged and also returned to the caller.
    if (!_arranger || !_doc) {
        RM_LOG_FAILURE("ArrangerCtrl()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    return _arranger->insertClip(clip, track, pos, title);
}

std::unique_ptr<ITakeTools> MTBoxControl::takeTools()
{
    IMergeHost *merge = _host ? _host->mergeHost() : nullptr;
    if (!merge)
        return nullptr;
    // The caller owns the tools, and each call makes a new set; null means that there is no merge
    // host.
    return std::make_unique<MTMergeTools>(*merge);
}

IClipBoardControl *MTBoxControl::clipBoard()
{
    return _host ? _host->clipBoard() : nullptr;
}

QString MTBoxControl::uniqueName(const QString &title)
{
    IArrangerHost *arranger = _host ? _host->arrangerHost() : nullptr;
    // Without an arranger host there is nothing to check the title against, so it comes back
    // unchanged.
    return arranger ? arranger->uniqueName(title, true, true, true) : title;
}

void MTBoxControl::clipProperties(const ref_ptr<ClipDoc> &clip, bool focusTitle)
{
    // The window always opens with its title field focused.
    (void)focusTitle;
    if (_host && clip)
        _host->clipProperties(clip);
}

void MTBoxControl::openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                                    int index)
{
    if (_host)
        _host->openMarkerDialog(owner, list, index);
}

void MTBoxControl::updateSpeedControls()
{
    if (MTArrangerControl *arranger = arrangerControl())
        arranger->updateSpeedControls();
}

void MTBoxControl::loadDefaultXFade()
{
    if (_host)
        _host->loadDefaultXFade();
}

void MTBoxControl::focusCutter(int index)
{
    // Also reached from the box through the hook set in the constructor, so the index is checked
    // here and a cutter without a focusView is ignored.
    if ((index == 0 || index == 1) && _cutters[index].focusView)
        _cutters[index].focusView();
}

void MTBoxControl::focusArranger()
{
    if (_box && _box->tracks)
        _box->tracks->setFocus(Qt::ActiveWindowFocusReason);
}

// Moves the focus from the arranger to cutter 1, then cutter 2, then back to the arranger, passing
// over a closed cutter 1 or 2. If the pane being left was maximized, the next one is maximized in
// its place.
void MTBoxControl::focusNextWindow()
{
    if (!_box)
        return;
    // QSplitter reports size 0 for a collapsed pane, so anything up to 1 pixel counts as closed;
    // the index test covers a splitter with fewer panes.
    const auto open = [this](int i) {
        const QList<int> sizes = _box->clipSplitter->sizes();
        return i < sizes.size() && sizes.at(i) > 1;
    };
    switch (focusedPane()) {
    case 0: {
        const bool was = _box->isArrangerMaximized();
        // The arranger is restored before open() is asked, since the sizes should be those of the
        // normal layout.
        if (was)
            _box->maximizeArranger(false);
        const int next = open(0) ? 0 : 1;
        if (was)
            _box->maximizeCutter(next, true);
        focusCutter(next);
        break;
    }
    case 1: {
        const bool was = _box->isCutter1Maximized();
        if (was)
            _box->maximizeCutter(0, false);
        // Example: cutter 1 is maximized and cutter 2 is closed. Cutter 1 has just been restored,
        // open(1) is false, so the arranger is maximized and takes the focus.
        if (open(1)) {
            if (was)
                _box->maximizeCutter(1, true);
            focusCutter(1);
        } else {
            if (was)
                _box->maximizeArranger(true);
            focusArranger();
        }
        break;
    }
    default:
        if (_box->isCutter2Maximized())
            _box->maximizeArranger(true);
        focusArranger();
        break;
    }
}

void MTBoxControl::maximizeOrRestoreFocusWindow()
{
    if (!_box)
        return;
    // Each branch flips the state of its own pane; with the focus outside both cutters it is the
    // arranger that toggles.
    switch (focusedPane()) {
    case 0:
        _box->maximizeArranger(!_box->isArrangerMaximized());
        break;
    case 1:
        _box->maximizeCutter(0, !_box->isCutter1Maximized());
        break;
    default:
        _box->maximizeCutter(1, !_box->isCutter2Maximized());
        break;
    }
}

// ---- forwarding ----

template <typename Op> int MTBoxControl::forward(Op op)
{
    // The pane is looked up at the moment of the call, so a command follows the focus. Calling
    // through the member pointer is still virtual and runs the pane's own override; with neither a
    // focused pane nor an arranger the result is NO_OBJECT.
    ICommonControl *pane = focusControl();
    return pane ? (pane->*op)() : rc::NO_OBJECT;
}

// Defines a member that calls the ICommonControl method of the same name, so the spelling must
// match in both classes. A further operation needs its slot declared in the header as well as a
// line here.
#define RM_BOX_FORWARD(name)                                                                                           \
    int MTBoxControl::name() { return forward(&ICommonControl::name); }

RM_BOX_FORWARD(editCut)
RM_BOX_FORWARD(editCopy)
RM_BOX_FORWARD(editPaste)
RM_BOX_FORWARD(editProperties)
RM_BOX_FORWARD(setMarker)
RM_BOX_FORWARD(delMarker)
RM_BOX_FORWARD(nextMarker)
RM_BOX_FORWARD(prevMarker)
RM_BOX_FORWARD(deleteSelected)
RM_BOX_FORWARD(zoomIn)
RM_BOX_FORWARD(zoomOut)
RM_BOX_FORWARD(zoomInVert)
RM_BOX_FORWARD(zoomOutVert)
RM_BOX_FORWARD(zoomComplete)
RM_BOX_FORWARD(jumpToLocator)
RM_BOX_FORWARD(zoom300s)
RM_BOX_FORWARD(zoom60s)
RM_BOX_FORWARD(zoom30s)
RM_BOX_FORWARD(zoom10s)
RM_BOX_FORWARD(zoom2s)
RM_BOX_FORWARD(setLocatorToSelectionStart)
RM_BOX_FORWARD(setLocatorToSelectionEnd)
RM_BOX_FORWARD(setLocatorToStart)
RM_BOX_FORWARD(setLocatorToEnd)
RM_BOX_FORWARD(setSelectionStartToLocator)
RM_BOX_FORWARD(setSelectionEndToLocator)
RM_BOX_FORWARD(scrollLeft)
RM_BOX_FORWARD(scrollRight)
RM_BOX_FORWARD(scrollUp)
RM_BOX_FORWARD(scrollDown)
RM_BOX_FORWARD(clearSelection)
RM_BOX_FORWARD(selectAll)
RM_BOX_FORWARD(selectIncludeLoopMode)
RM_BOX_FORWARD(selectExcludeLoopMode)
RM_BOX_FORWARD(selectNoLoopMode)
RM_BOX_FORWARD(SelectionToClipboard)
RM_BOX_FORWARD(SelectionToTake)
RM_BOX_FORWARD(SelectionToDB)
RM_BOX_FORWARD(SelectionToFile)

#undef RM_BOX_FORWARD
