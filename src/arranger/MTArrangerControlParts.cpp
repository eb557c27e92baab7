// The arranger controller's colours, settings, view setup, timer step and meters, and the
// mixdowns of the time selection.
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadControl.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/gui/QtColor.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/IPlayer.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandManager.h"
#include "doc/setup/MTBoxControlSetupCommand.h"
#include "engine/interface/EngineInterfaces.h"
#include "engine/level/LevelInfo.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/SettingsOnScreen.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>

namespace {

// The colour of a scheme by its untranslated name.
QColor schemeColor(const ColorSettings &colors, const char *key)
{
    // The keys are UTF-8 literals, some with umlauts, so they are decoded before the comparison; a
    // Latin-1 reading would never match "Spuren ausgewählter Clip".
    const QString name = QString::fromUtf8(key);
    for (int i = 0; i < ColorSettings::kColorCount; ++i)
        if (colorKey(i) == name)
            return toQColor(colors.color(i));
    // A key that matches no scheme entry gives an invalid QColor rather than an error, so a
    // misspelt key shows up only as a wrong colour on screen.
    return QColor();
}

} // namespace

// Hands the scheme out to the widgets. Each one is tested before use, so a controller that has
// only some of its widgets can still be coloured. The keys are the untranslated German names and
// must match colorKey() letter for letter.
void MTArrangerControl::applyColors(const ColorSettings &colors)
{
    const auto c = [&colors](const char *key) { return schemeColor(colors, key); };
    if (_tracks) {
        _tracks->setTrackColor(c("Spuren Hintergrund"));
        // The palette is copied, changed in two roles and set again, so its other roles stay as
        // they were.
        QPalette pal = _tracks->palette();
        pal.setColor(QPalette::Window, c("Spuren Rahmen"));
        pal.setColor(QPalette::WindowText, c("Spuren Text"));
        _tracks->setPalette(pal);
        _tracks->setClipColor(c("Spuren Clip"));
        _tracks->setWaveColor(c("Spuren Clip Wellenform"));
        _tracks->setHeadColor(c("Spuren Tonkopf"));
        _tracks->setTextMarkerColor(c("Spuren Textmarker"));
        _tracks->setCDMarkerColor(c("Spuren CD-Marker"));
        _tracks->setExtraColor(c("Spuren inaktive Textmarker"));
        _tracks->setSelectClipColor(c("Spuren ausgewählter Clip"));
        _tracks->setFrozenClipColor(c("Spuren eingefrorener Clip"));
        _tracks->setSelectFrozenClipColor(c("Spuren ausgewählter eingefrorener Clip"));
        _tracks->setDragClipColor(c("Spuren Drag 'n Drop Clip"));
        _tracks->setSelectionColor(c("Spuren Bereichsauswahl"));
        _tracks->setSelectionTextColor(c("allgemein Bereichstext"));
        _tracks->setXFadeColor(c("Spuren Kreuzblende"));
        _tracks->setFadeColor(c("Spuren Ein- und Ausblenden"));
        _tracks->setDuckEditColor(c("Spuren Ducking"));
        _tracks->setOtoneBackColor(c("Spuren Hintergrund O-Ton"));
        _tracks->setMutedBackColor(c("Spuren Hintergrund stummgeschaltet"));
        _tracks->setMutedClipColor(c("Spuren Clip stummgeschaltet"));
        _tracks->setMutedWaveColor(c("Spuren Clip Wellenform stummgeschaltet"));
        _tracks->setMutedOtoneColor(c("Spuren Hintergrund O-Ton stummgeschaltet"));
        _tracks->setTitleBackColor(c("Spuren Clip-Titel Hintergrund"));
    }
    if (_timePositionBar)
        _timePositionBar->setLocatorColor(c("Spuren Tonkopf"));
    if (_markerLine) {
        _markerLine->setHeadColor(c("Spuren Tonkopf"));
        _markerLine->setAbMarkerColor(c("allgemein Bereichsmarker"));
        _markerLine->setViewColor(c("allgemein Hintergrund"));
        // The marker lists belong to the document, so without one the line gets only its own
        // colours. Text markers go in through setMarkerLists, and the CD markers are then added as
        // a second list with their own colour.
        if (_doc) {
            _markerLine->setMarkerLists(_doc->TextMarkers(), c("Spuren Textmarker"));
            _markerLine->addMarkerList(_doc->CDMarkers(), c("Spuren CD-Marker"));
        }
    }
    for (QTimeDisplay *display : {_locatorDisplay, _selectionDisplay, _totalDisplay})
        applyToWidget(colors, display);
    if (_captionFrame) {
        // These two roles are left out because colourCaption() sets them according to the focus;
        // filling them here as well would give the caption two sources for the same colour.
        static const QPalette::ColorRole skipped[2] = {QPalette::Window, QPalette::WindowText};
        applyPalette(colors, _captionFrame, skipped, 2);
    }
    shadeTrackHeads(_tracks ? _tracks->otoneTrack() : -1, colors);
    // colourCaption() takes its colours from the host's settings and not from the colors argument,
    // so the caption follows a new scheme only once the settings hold it.
    colourCaption();
}

// Gives the caption frame and the maximize button the active or inactive colour, depending on
// _focused. It runs both when the scheme changes and when displayFocus() records a new focus, so
// _focused must be set before the call.
void MTArrangerControl::colourCaption()
{
    if (!_captionFrame || !_host)
        return;
    const ColorSettings &colors = _host->settings().colorSettings;
    const QColor back = schemeColor(colors, _focused ? "aktives Editfenster" : "inaktives Editfenster");
    const QColor text = schemeColor(colors, _focused ? "aktives Editfenster Text" : "inaktives Editfenster Text");
    // The casts give the two pointers one common type, which the braced list needs. Either may be
    // null and is then skipped.
    for (QWidget *w : {static_cast<QWidget *>(_captionFrame), static_cast<QWidget *>(_maximizeButton)}) {
        if (!w)
            continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Button, back);
        // Only the frame gets the text colour; the button keeps the WindowText it had.
        if (w == _captionFrame)
            pal.setColor(QPalette::WindowText, text);
        // Qt does not paint a child widget's Window colour by itself; without the automatic fill
        // the new background would not show.
        w->setAutoFillBackground(true);
        w->setPalette(pal);
    }
}

// Darkens the heads of the tracks that are not the O-Ton track. With otoneTrack 2 and four heads,
// heads 0, 1 and 3 are shaded and head 2 is reset; with -1 no track is singled out and all
// existing heads are reset.
void MTArrangerControl::shadeTrackHeads(int otoneTrack, const ColorSettings &colors)
{
    if (!_doc || !_trackHeads)
        return;
    // A factor of 120 divides the brightness by 1.2, so a value of 240 becomes 200.
    const QColor shade = schemeColor(colors, "allgemein Hintergrund").darker(120);
    // The head count and the track count may differ for a while, so the loop stops at the smaller
    // one and neither index runs out of range.
    const int n = std::min(_doc->TrackCount(), _trackHeads->headCount());
    for (int i = 0; i < n; ++i) {
        TrackHeadControl *head = _trackHeads->head(i);
        if (!head)
            continue;
        if (otoneTrack == -1 || otoneTrack == i) {
            // An empty palette drops the head's own colours, so it takes them from its parent and
            // the application again.
            head->setPalette(QPalette());
            continue;
        }
        QPalette pal = head->palette();
        pal.setColor(QPalette::Window, shade);
        head->setAutoFillBackground(true);
        head->setPalette(pal);
    }
}

bool MTArrangerControl::otoneMode() const
{
    // Track 0 is a valid O-Ton track, hence the comparison with 0; the view reports -1 when there
    // is none.
    return _tracks && _tracks->otoneTrack() >= 0;
}

void MTArrangerControl::applyEditSettings(const MTSettings &settings)
{
    if (!_tracks)
        return;
    // One setting drives both trimming and fading of a single clip, so the two cannot be switched
    // apart here.
    _tracks->setTrimSingleClip(settings.arrangerTrimSingleClip);
    _tracks->setFadeSingleClip(settings.arrangerTrimSingleClip);
}

void MTArrangerControl::updateTrackIODevices()
{
    if (!_host || !_trackHeads)
        return;
    _trackHeads->setInputNames(_host->inputChannelNames(3));
    _trackHeads->setOutputNames(_host->outputChannelNames(3));
}

void MTArrangerControl::enableMultiIO(bool on)
{
    // The settings hold no switch that disables input yet: with several streams the
    // record button is there.
    const bool input = on;
    if (_trackRecButton) {
        _trackRecButton->setVisible(input);
        _trackRecButton->setEnabled(input);
    }
    if (_resetTrackRecord) {
        _resetTrackRecord->setVisible(on);
        _resetTrackRecord->setEnabled(on);
    }
    _multiIO = on;
    // The flag is shared by the track heads through static functions, so they are laid out anew
    // only when it really changes, not on each call.
    if (on != TrackHead::multiIO()) {
        TrackHead::setMultiIO(on);
        TrackHead::relayoutAll();
    }
}

void MTArrangerControl::enableDBButtons(bool on)
{
    // The flag is stored before enableActions() runs, so the actions are worked out with the new
    // value; the focus is passed on unchanged.
    _dbButtons = on;
    enableActions(_focused);
    if (_mixer)
        _mixer->enableDatabase(on);
}

void MTArrangerControl::refreshLocatorDisplays()
{
    showLocator();
    showTotalTime();
}

void MTArrangerControl::displayFocus(bool focused)
{
    _focused = focused;
    colourCaption();
    enableActions(focused);
}

void MTArrangerControl::timePositionBarGrabbed(bool grabbed)
{
    _positionBarGrabbed = grabbed;
}

// Puts a stored setup back into the view, the counterpart of storeSetup(). The order matters: the
// selection comes before the locator, because both write to the second time display and the
// locator is meant to have the last word. Setups that belong to a clip editor are ignored.
void MTArrangerControl::applySetup(const EditorSetup &setup)
{
    if (setup.isClipEdit)
        return;
    timeViewChanged(setup.viewStart, setup.viewLength);
    selectionChanged(setup.selectionStart, setup.selectionLength);
    // The stored locator may lie beyond an arrangement that has become shorter: with a length of
    // 1000 a locator of 1500 becomes 1000. The inner max keeps the upper bound from falling below
    // 0, which std::clamp requires.
    const LocatorPos loc = std::clamp<LocatorPos>(setup.locator, 0, std::max<LocatorDiff>(docLength(), 0));
    if (loc != _locator) {
        _locator = loc;
        showLocator();
        // The switch tested here is the one in the settings before this setup's own value is
        // written further down.
        if (_host && _host->settings().arrangerSyncLocator)
            _host->syncCutterLocators(_locator);
    } else {
        // The selection just put its length into the second display; the locator placed
        // after it takes that display back, wherever it stands, as it does when it moves.
        showLocatorTexts();
    }
    trackViewChanged(setup.trackStart, setup.trackLength);
    if (!_host)
        return;
    MTSettings &s = _host->settings();
    s.arrangerSnapMarker = setup.snapToMarker;
    s.arrangerSnapSample = setup.snapToSample;
    s.arrangerFollowLocator = setup.followLocator;
    s.arrangerSyncLocator = setup.syncLocator;
    s.arrangerAdjustFollowing = setup.adjustFollowing;
    // The snap switches live in the settings and in the view too, so both are set to the same
    // values.
    if (_tracks) {
        _tracks->setSnapMarker(setup.snapToMarker);
        _tracks->setSnapSample(setup.snapToSample);
    }
    _host->setCutterSnapMarker(setup.snapToMarker);
}

// Collects the current state into setup and tells whether anything changed. On false the caller's
// setup is left untouched; on true it holds the new state.
bool MTArrangerControl::storeSetup(EditorSetup &setup)
{
    // Starting from a copy means that fields without a source here, such as the view range when
    // the position bar is missing, keep the caller's values and do not count as a change.
    EditorSetup now = setup;
    now.isClipEdit = false;
    now.locator = _locator;
    now.selectionStart = _selectionStart;
    now.selectionLength = _selectionLength;
    if (_timePositionBar) {
        now.viewStart = _timePositionBar->viewStart();
        now.viewLength = _timePositionBar->viewLength();
    }
    if (_trackPositionBar) {
        now.trackStart = _trackPositionBar->viewStart();
        now.trackLength = _trackPositionBar->viewLength();
    }
    if (_host) {
        const MTSettings &s = _host->settings();
        now.followLocator = s.arrangerFollowLocator;
        now.snapToMarker = s.arrangerSnapMarker;
        now.snapToSample = s.arrangerSnapSample;
        now.syncLocator = s.arrangerSyncLocator;
        now.adjustFollowing = s.arrangerAdjustFollowing;
    }
    if (now == setup)
        return false;
    setup = now;
    return true;
}

int MTArrangerControl::executeEditorSetupCommand()
{
    CommandManager *mgr = CmdMgr();
    if (!mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // A result other than 0 is logged and also returned, so the caller can still react to it.
    const int result = mgr->executeCommand(new MTBoxControlSetupCommand(this));
    if (result != 0)
        RM_LOG_FAILURE("executeCommand(MTBoxControlSetupCommand)", result);
    return result;
}

// One step of the periodic work: blink the record button, follow playback, feed the recorder,
// refresh the meters. The recorder states used here are 1 for prepared and 2 for the state in
// which it is given positions; 0 means idle.
void MTArrangerControl::timer()
{
    const bool prepared = _trackRecorder && _trackRecorder->state() == 1;
    // tickDue() is asked only when playback is stopped and the recorder is prepared, since the
    // conditions before it end the test early.
    if (!_playing && prepared && _host && _host->tickDue(500) && _trackRecButton) {
        // Switches between 0 and 1, which are the two picture states of the button.
        _blinkState = 1 - _blinkState;
        _trackRecButton->setPixmapState(_blinkState);
    }
    if (_playing && !followPlayback())
        stopPlay(false);
    // _playing is tested again because stopPlay() may just have ended playback, and _locator is
    // read only after followPlayback() has run.
    if (_playing && _trackRecorder && _trackRecorder->state() == 2)
        if (const int rc = _trackRecorder->setPosition(_locator); rc != 0)
            RM_LOG_FAILURE("TrackRecorder::setPosition", rc);
    updateTrackMeters();
}

// Shows one stereo level per track head. A track armed for recording shows the recorder's input
// level; otherwise, or when the recorder has none to give, the player's level is shown after pan
// and gain.
void MTArrangerControl::updateTrackMeters()
{
    UIRealtimeEngineInterface *player = Player();
    if (!player || !_doc || !_trackHeads)
        return;
    const int n = std::min(_doc->TrackCount(), _trackHeads->headCount());
    const bool recording = _trackRecorder && _trackRecorder->state() != 0;
    LevelInfos infos;
    for (int i = 0; i < n; ++i) {
        const ref_ptr<TrackDoc> track = _doc->Track(i);
        TrackHeadControl *head = _trackHeads->head(i);
        if (!track || !head || !head->meter())
            continue;
        double v[4] = {0, 0, 0, 0}; // left level, left peak, right level, right peak
        if (!(recording && track->Record() && _trackRecorder->inputLevel(track.get(), v))) {
            // The list is reused for the next track, so it is emptied first; old entries must not
            // be taken for this track's levels.
            infos.clear();
            if (player->TrackLevel(i, infos) == 0 && !infos.empty()) {
                const LevelInfo &l = infos[0];
                // A mono track delivers one entry, which then feeds both sides.
                const LevelInfo &r = infos.size() > 1 ? infos[1] : infos[0];
                const float pan = track->Pan();
                const double gain = track->Gain();
                // Pan lowers only the opposite side. With pan -0.5 and gain 2 the left factor is 1
                // * 2 = 2 and the right one 0.5 * 2 = 1, so a level of 0.25 shows as 0.5 left and
                // 0.25 right.
                const double left = double(pan <= 0 ? 1.0f : 1.0f - pan) * gain;
                const double right = double(pan >= 0 ? 1.0f : 1.0f + pan) * gain;
                v[0] = l.level * left;
                v[1] = l.maximum * left;
                v[2] = r.level * right;
                v[3] = r.maximum * right;
            }
        }
        VUMeterDisplay *meter = head->meter();
        // When neither source gave a level, v is still all zeros and the meter is set to silence
        // instead of keeping its last reading.
        meter->setLevel(0, linearToDb(float(v[0])));
        meter->setLevel(1, linearToDb(float(v[2])));
        meter->setPeak(0, linearToDb(float(v[1])));
        meter->setPeak(1, linearToDb(float(v[3])));
        meter->refresh();
    }
}

void MTArrangerControl::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    if (_tracks)
        _tracks->forgetClip(clip);
    // The mixer removes strips by list, so the single clip is wrapped in one; a null clip is not
    // passed to it.
    if (_mixer && clip) {
        ClipDocList gone;
        gone.append(clip);
        _mixer->removeStrips(gone);
    }
}

void MTArrangerControl::forgetClipEverywhere(const ref_ptr<ClipDoc> &clip)
{
    // The local call is made only if there is no host or the host reports that it did not handle
    // the clip.
    if (!_host || !_host->uneditClip(clip))
        uneditClip(clip);
}

void MTArrangerControl::startRecord()
{
    if (_host)
        _host->openRecordDialog();
}

bool MTArrangerControl::canChangeSpeed()
{
    // Any recorder state but 0 blocks a change of speed, so a recorder that is merely prepared
    // blocks it too.
    return !otoneMode() && !(_trackRecorder && _trackRecorder->state() != 0);
}

// The time selection mixed down: a take in the pool (the clipboard holds takes), the
// database, or a file the user names.
int MTArrangerControl::SelectionToClipboard()
{
    return SelectionToTake();
}

int MTArrangerControl::SelectionToTake()
{
    if (!_doc)
        return rc::NO_OBJECT;
    // This calls the overload with arguments directly. The overload without arguments goes through
    // invokeRange(), which looks the operation up by name.
    return merge2TakeArrangerSelection(_doc, _selectionStart, _selectionLength);
}

int MTArrangerControl::SelectionToDB()
{
    if (!_doc)
        return rc::NO_OBJECT;
    return merge2DBArrangerSelection(_doc, _selectionStart, _selectionLength);
}

int MTArrangerControl::SelectionToFile()
{
    if (!_doc)
        return rc::NO_OBJECT;
    return merge2FileArrangerSelection(_doc, _selectionStart, _selectionLength);
}
