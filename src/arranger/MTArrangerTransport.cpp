// The arranger's transport: playing the arrangement from the locator through the box's
// player, stopping, the way back to where playback started, the loop modes, the speed
// slider and field, and the view following the play position.

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/MTArrangerControl.h"
#include "control/IHotKeyActionSetup.h"

#include <QAction>
#include "arranger/TextMarkerBar.h"
#include "basic/Globals.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/IPlayer.h"
#include "control/settings/MTSettings.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The engine answers State() 1 while it plays.
constexpr int kEnginePlaying = 1;

} // namespace

// Works out where the view should start, given view start S, view length L, arrangement length D
// and the play position. With fixedHead the position is held three quarters into the view;
// otherwise the view stays put and turns like a page. Getting S back means no scrolling.
LocatorPos arrangerFollowStart(int64_t S, int64_t L, int64_t D, int64_t pos, bool fixedHead, int sampleRate)
{
    int64_t start = S;
    if (fixedHead) {
        // The largest scroll step: a tenth of a second or a twentieth of the view, whichever is
        // longer. At 48000 Hz and L = 480000 that is 24000.
        const int64_t m = std::max<int64_t>(int64_t(sampleRate) * 2 / 20, L / 20);
        // With S = 0 and L = 480000 the mark is 360000. Position 370000 gives start 10000;
        // position 400000 is over one step beyond, so the view moves by 24000 and catches up over
        // the next calls.
        const int64_t mark = S + 3 * L / 4;
        // A view shorter than two steps is too small for gradual catching up, so the position is
        // put on the mark directly.
        if (L < 2 * m)
            start = pos - 3 * L / 4;
        else if (pos < S)
            start = pos - L / 8;
        else if (pos > S + L)
            start = pos - 7 * L / 8;
        else if (pos <= mark)
            start = S;
        else if (pos < mark + m)
            start = pos - 3 * L / 4;
        else
            start = S + m;
    } else {
        // With S = 0 and L = 1000, position 950 is past the nine tenths and gives start 850, a
        // tenth before the position. A position before the view lands an eighth into it.
        if (pos < S)
            start = pos - L / 8;
        else if (pos > S + 9 * L / 10)
            start = pos - L / 10;
    }
    // Returned before the clamp, so a view that needs no scrolling is not shifted by the limits
    // either.
    if (start == S)
        return LocatorPos(S);
    // The inner maximum keeps the upper limit at 0 when the view is longer than the arrangement.
    return LocatorPos(std::clamp<int64_t>(start, 0, std::max<int64_t>(D - L, 0)));
}

IPlayer *MTArrangerControl::boxPlayer() const
{
    return _host ? _host->boxPlayer() : nullptr;
}

// Moves without snapping and without telling the engine, which moveLocatorByHotkey does itself.
// The signal and the cutters follow only a real change, but the position is scrolled into view
// even if it stays the same.
void MTArrangerControl::moveLocatorTo(LocatorPos pos)
{
    if (pos != _locator) {
        _locator = pos;
        showLocator();
        emit LocatorChanged(_locator);
        if (_host && _host->settings().arrangerSyncLocator)
            _host->syncCutterLocators(pos);
    }
    ensureVisible(pos, -1, -1, -1);
}

void MTArrangerControl::startPlay()
{
    IPlayer *player = boxPlayer();
    UIRealtimeEngineInterface *engine = Player();
    if (!player || !engine || !_doc)
        return;
    // The player belongs to the whole box and may be busy with something else, so it is stopped
    // before the engine's state is read.
    if (!_playing)
        player->stop(false);
    // A start during playback switches the speed on instead of starting again.
    if (engine->State() == kEnginePlaying) {
        playFaster();
        return;
    }
    int64_t end = docLength();
    for (int t = 0; t < _doc->TrackCount(); ++t)
        if (_doc->Track(t) && _doc->Track(t)->Record()) {
            // A recording may run past the end of what is there.
            end = MaximumLocatorPosition;
            break;
        }
    const bool selected = _selectionLength > 0;
    LoopSettings loop;
    loop.loopStart = selected ? _selectionStart : 0;
    loop.loopLength = selected ? _selectionLength : LocatorDiff(end);
    int64_t outerStart = 0, outerEnd = end;
    // Mode 4 plays some time before and after the selection. At 48000 Hz, with innerOuterPlayTime
    // 2 and a selection at 480000 of length 96000, the outer range is 384000 to 672000, cut to the
    // arrangement.
    if (_loopMode == 4 && selected) {
        const int64_t pre = int64_t(Globals::AudioConfig().sampleRate()) * _host->settings().innerOuterPlayTime;
        outerStart = std::max<int64_t>(0, int64_t(_selectionStart) - pre);
        outerEnd = std::min<int64_t>(end, int64_t(_selectionStart) + _selectionLength + pre);
    }
    loop.rangeStart = LocatorPos(outerStart);
    loop.rangeLength = LocatorDiff(outerEnd - outerStart);
    // Without a selection mode 0 is handed over whatever _loopMode says, as there is no range to
    // repeat or skip.
    loop.mode = selected ? _loopMode : 0;
    player->setSpeedMode(1);
    // Kept for the way back in resetLocator and clickedStopButton, and as the start handed to the
    // recorder.
    _playStartLocator = _locator;
    _playEndLocator = LocatorPos(outerEnd);
    const int rc = player->playArranger(_playStartLocator, loop);
    if (rc != 0) {
        RM_LOG_FAILURE("IPlayer::playArranger", rc);
        return;
    }
    // Set before updatePlayButton, which shows the speed mode only while _playing is true.
    _playing = true;
    updatePlayButton();
    updateSpeedControls();
    _startTrackRekord();
}

void MTArrangerControl::stopPlay(bool resetLocator)
{
    IPlayer *player = boxPlayer();
    UIRealtimeEngineInterface *engine = Player();
    if (engine && player && engine->State() == kEnginePlaying) {
        const int rc = player->stop(resetLocator);
        if (rc != 0)
            RM_LOG_FAILURE("IPlayer::stop", rc);
    }
    // Checked apart from the engine, which may have stopped by itself; the arranger's own state
    // still has to be cleared.
    if (_playing) {
        if (_recButton)
            _recButton->setPixmapState(0);
        if (_playButton)
            _playButton->setPixmapState(0);
        _playing = false;
        // Clears the target that moveLocatorSnapped may have left during playback.
        if (_tracks)
            _tracks->setStopLocator(-1);
        otoneLocatorAfterStop();
        // State 2 is a running recording. It is stopped before the disarming below, and its
        // position is set after the O-Ton step has settled the locator.
        if (_trackRecorder && _trackRecorder->state() == 2) {
            if (const int rc = _trackRecorder->stopRecord(); rc != 0)
                RM_LOG_FAILURE("TrackRecorder::stopRecord", rc);
            (void)_trackRecorder->setPosition(_locator);
        }
    }
    // Every recording is armed anew.
    _unprepareTrackRecord();
}

void MTArrangerControl::resetLocator()
{
    // At the play start already, a further call goes on to the beginning.
    if (_locator == _playStartLocator) {
        moveLocatorTo(0);
        return;
    }
    if (_playing) {
        // The stop has to come first: with the engine still playing, startPlay would only change
        // the speed.
        stopPlay(false);
        moveLocatorTo(_playStartLocator);
        startPlay();
    } else {
        moveLocatorTo(_playStartLocator);
    }
}

void MTArrangerControl::startStop()
{
    UIRealtimeEngineInterface *engine = Player();
    if (engine && engine->State() == kEnginePlaying)
        stopPlay(false);
    else
        startPlay();
}

void MTArrangerControl::clickedStopButton()
{
    // Read before stopPlay clears _playing. A first click stops, a second one returns to the play
    // start; in O-Ton mode the locator keeps its block.
    const bool idle = !_playing && !otoneMode();
    stopPlay(false);
    if (idle)
        moveLocatorTo(_playStartLocator);
}

void MTArrangerControl::moveLocatorByHotkey(LocatorPos pos)
{
    if (otoneMode()) {
        // Stopping moves the locator to the next block, but pos still holds the requested target
        // and decides the final place.
        if (_playing)
            stopPlay(false);
        pos = otoneLocator(pos);
    }
    moveLocatorTo(std::clamp<LocatorPos>(pos, 0, LocatorPos(std::max<LocatorDiff>(docLength(), 0))));
    // The engine has to jump as well, or followPlayback would set the locator back to the old play
    // position.
    if (_playing)
        if (UIRealtimeEngineInterface *engine = Player())
            engine->setLocator(_locator);
}

// Steps through the modes 0, 3, 4 and back to 0. While the recorder is busy mode 4 is left out, so
// 3 goes straight to 0.
void MTArrangerControl::loopModeChanged()
{
    UIRealtimeEngineInterface *engine = Player();
    const bool recorderBusy = _trackRecorder && _trackRecorder->state() != 0;
    int state = 0;
    if (_loopMode == 0) {
        _loopMode = 3;
        state = 2;
        if (_playing && engine) {
            if (_selectionLength > 0) {
                engine->setInnerRange(_selectionStart, _selectionLength);
                engine->setLoopMode(3);
            } else {
                engine->setLoopMode(0);
            }
        }
    } else if (_loopMode == 3 && !recorderBusy) {
        _loopMode = 4;
        state = 1;
        if (_playing) {
            // The outer range is built anew around the selection.
            stopPlay(false);
            startPlay();
        }
    } else {
        _loopMode = 0;
        state = 0;
        if (_playing && engine)
            engine->setLoopMode(0);
    }
    if (_loopButton)
        _loopButton->setPixmapState(state);
    updateLoopToolTip();
}

void MTArrangerControl::updateLoopToolTip()
{
    if (!_loopButton)
        return;
    // The three modes in the tool tip's order, with the button state that shows each; the
    // lines carry the box's actions' tool tips, which name their keys.
    static const struct {
        // The text is both the key for boxAction and the source for the translation, so changing
        // it breaks both lookups.
        const char *text;
        int state;
    } modes[] = {{QT_TR_NOOP("Alles ab Tonkopf abspielen"), 0},
                 {QT_TR_NOOP("Zeitbereich wiederholt abspielen"), 2},
                 {QT_TR_NOOP("Zeitbereich beim Abspielen überspringen"), 1}};
    // Turns the loop mode into the button state the table uses: 3 into 2, 4 into 1, anything else
    // into 0.
    const int shown = _loopMode == 3 ? 2 : _loopMode == 4 ? 1 : 0;
    QString tip;
    for (const auto &m : modes) {
        const QString name = QString::fromUtf8(m.text);
        QAction *box = _hotKeySetup ? _hotKeySetup->boxAction(name) : nullptr;
        const QString line = box && !box->toolTip().isEmpty() ? box->toolTip() : tr(m.text);
        tip += (m.state == shown ? QStringLiteral("-> ") : QStringLiteral("   ")) + line + QLatin1Char('\n');
    }
    _loopButton->setToolTip(tip);
}

void MTArrangerControl::playFaster()
{
    IPlayer *player = boxPlayer();
    if (!player)
        return;
    // Where the speed may not change, the call goes back to mode 1 instead of one step up.
    player->setSpeedMode(canChangeSpeed() ? player->speedMode() + 1 : 1);
    updatePlayButton();
    updateSpeedControls();
}

void MTArrangerControl::increaseSpeed()
{
    if (UIRealtimeEngineInterface *engine = Player()) {
        // Steps of 0.1 that end at 2.0, so 1.95 becomes 2.0; decreaseSpeed ends at 0.5.
        const float f = std::min(engine->Speed(0) + 0.1f, 2.0f);
        engine->setSpeed(0, f);
        updateSpeedControls();
    }
}

void MTArrangerControl::decreaseSpeed()
{
    if (UIRealtimeEngineInterface *engine = Player()) {
        const float f = std::max(engine->Speed(0) - 0.1f, 0.5f);
        engine->setSpeed(0, f);
        updateSpeedControls();
    }
}

void MTArrangerControl::updatePlayButton()
{
    IPlayer *player = boxPlayer();
    // The speed mode serves directly as the picture's number, and 0 stands for not playing.
    const int state = _playing && player ? player->speedMode() : 0;
    if (_playButton && _playButton->pixmapState() != state)
        _playButton->setPixmapState(state);
}

int MTArrangerControl::speedChanged(int pos)
{
    // The slider has two scales around 0, which is normal speed: -5000 gives 0.5, 2500 gives 1.5
    // and 5000 gives 2.
    const double factor = pos < 0 ? pos * 0.0001 + 1 : pos * 0.0002 + 1;
    return setSpeed(float(factor));
}

int MTArrangerControl::speedTextChanged(const QString &text)
{
    bool ok = false;
    const double number = fieldNumber(text, &ok);
    if (!ok || !std::isfinite(number)) {
        // Text without a number changes nothing, so the field shows the speed that plays.
        updateSpeedControls();
        return 0;
    }
    // The field holds percent: 150 becomes 1.5, and 500 is held at 4.
    return setSpeed(float(std::clamp(number * 0.01, 0.0, 4.0)));
}

// Stores the factor for the speed index in use and reports the engine's code. At index 1 the
// factor goes to index 2, even if the speed may not change now and the player therefore stays in
// its mode.
int MTArrangerControl::setSpeed(float factor)
{
    UIRealtimeEngineInterface *engine = Player();
    if (!engine)
        return rc::NO_OBJECT;
    int e = engine->SpeedIndex();
    if (e == 1) {
        // Normal speed keeps its factor 1: the first faster speed takes the new one.
        if (canChangeSpeed())
            if (IPlayer *player = boxPlayer()) {
                player->setSpeedMode(2);
                updatePlayButton();
            }
        e = 2;
    }
    const int rc = engine->setSpeed(e, factor);
    if (rc != 0)
        RM_LOG_FAILURE("UIRealtimeEngineInterface::setSpeed", rc);
    updateSpeedControls();
    return rc;
}

int MTArrangerControl::updateSpeedControls()
{
    UIRealtimeEngineInterface *engine = Player();
    if (!engine)
        return rc::NO_OBJECT;
    const int e = engine->SpeedIndex();
    const float f = engine->Speed(0);
    if (_speedEdit) {
        QString text = QString::number(double(f) * 100.0, 'f', 1);
        if (text.endsWith(QLatin1String(".0")))
            text.chop(2);
        _speedEdit->setText(text);
        QPalette pal = _speedEdit->palette();
        QColor normal = pal.color(QPalette::Base);
        // The field's own background may still be yellow from an earlier call, so the normal
        // colour is read from the gain field if there is one.
        if (auto *gain = _box ? _box->findChild<QLineEdit *>(QStringLiteral("MasterGainLineEdit")) : nullptr)
            normal = gain->palette().color(QPalette::Base);
        // The tolerance keeps rounding in the float from marking normal speed as changed.
        pal.setColor(QPalette::Base, std::fabs(f - 1.0f) >= 0.001f ? QColor(Qt::yellow) : normal);
        _speedEdit->setPalette(pal);
    }
    if (_speedSlider) {
        const float d = f - 1.0f;
        // The reverse of speedChanged: 0.5 gives -5000 and 1.5 gives 2500. The value is set
        // blocked, so showing a speed does not set it again.
        _speedSlider->blockedSetValue(int(f < 1.0f ? d * 10000.0f : d * 5000.0f));
        // The default follows the speed index: 5000 stands for factor 2 and 2500 for 1.5.
        _speedSlider->setDefValue(e == 3 ? 5000 : e == 2 ? 2500 : 0);
    }
    if (_box)
        if (auto *frame = _box->findChild<QFrame *>(QStringLiteral("speedFrame")))
            frame->setEnabled(canChangeSpeed());
    if (_speedmode)
        _speedmode->setText(e == 2 ? QStringLiteral(">>") : e == 3 ? QStringLiteral(">>>") : QString());
    return 0;
}

// One step of following the player; false means that it is not in play state 1 and nothing was
// done.
bool MTArrangerControl::followPlayback()
{
    IPlayer *player = boxPlayer();
    if (!player || player->playState() != 1)
        return false;
    const LocatorPos pos = player->playPosition();
    // Only mode 0 stops at the end found by startPlay.
    if (pos >= _playEndLocator && _loopMode == 0) {
        stopPlay(false);
    } else if (pos != _locator) {
        // Written directly and not through moveLocatorTo, whose ensureVisible would scroll the
        // view outside the rule of arrangerFollowStart.
        _locator = pos;
        showLocator();
        emit LocatorChanged(_locator);
        if (_host && _host->settings().arrangerSyncLocator)
            _host->syncCutterLocators(pos);
    }
    // Scrolling rests while the position bar or the locator is held, so the view does not move
    // under the mouse. The result is still true.
    if (!_host || !_host->settings().arrangerFollowLocator || _positionBarGrabbed || _locatorDragging || !_tracks)
        return true;
    const int64_t S = _tracks->viewStart(), L = _tracks->viewLength();
    const LocatorPos start = arrangerFollowStart(S, L, docLength(), pos, _host->settings().fixheadScrolling,
                                                 Globals::AudioConfig().sampleRate());
    if (start != S)
        timeViewChanged(start, LocatorDiff(L));
    return true;
}
