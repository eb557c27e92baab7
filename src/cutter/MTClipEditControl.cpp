/*
 * Joins one cutter pane's widgets to the clip it edits. Gestures in the waveform view, the bars
 * and the sliders arrive as signals and become commands or new locator, selection and view values,
 * which go back to the widgets through signals of the base class. Clip events only raise flags,
 * and the periodic timer() later brings caption, sliders and length up to date from them.
 * setClip() must run as a whole, because it stops playback and rolls back open command groups
 * before the new clip reaches the widgets. Settings, player and command manager come from the
 * host, which may be null.
 */
#include "cutter/MTClipEditControl.h"

#include "gui/fxrack/FXRackControl.h"

#include "basic/startup.h"
#include "basic/Globals.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/QtColor.h"
#include "basic/gui/guiscale.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ICutterHost.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "cutter/ClipPositionBar.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditor.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/setup/EditorSetup.h"
#include "doc/setup/MTBoxControlSetupCommand.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/SettingsOnScreen.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/FocusControl.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/TextRoom.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace cutterctl {

// The colour of a scheme by its untranslated name; black for a name the scheme lacks.
QColor schemeColor(const ColorSettings &colors, const char *key)
{
    // The keys contain umlauts ("Lautstärke"), so the literal has to be decoded as UTF-8 to match.
    const QString name = QString::fromUtf8(key);
    for (int i = 0; i < ColorSettings::kColorCount; ++i)
        if (colorKey(i) == name)
            return toQColor(colors.color(i));
    return QColor(Qt::black);
}

} // namespace cutterctl

using cutterctl::schemeColor;

// The order matters: the view is registered and its signals connected before the widgets get their
// ranges, and the focus object exists before displayFocus(false) sets the unfocused colours and
// the state of the global actions.
MTClipEditControl::MTClipEditControl(ICutterHost *host, MTClipEditor *form, int index)
    : _host(host), _form(form), _index(index)
{
    MTClipEdit *view = form->clipEdit;
    setTimeView(view);
    setPlayer(host ? host->player() : nullptr);
    view->setBorderWidthLR(5);
    view->setMarkerLineHeight(11);
    connectView();
    setupWidgets();
    _focus = std::make_unique<FocusControl>(form, this);
    connect(_focus.get(), &FocusControl::setFocus, this, &MTClipEditControl::displayFocus);
    connect(_focus.get(), &FocusControl::setFocus, this, &MTClipEditControl::focusChanged);
    view->setShowPanMarker(true);
    view->setShowVolumeMarker(true);
    form->fxRackFrame->hide();
    displayFocus(false);
}

// The rack goes first, while the frame it sits in is still reachable through the form. The global
// actions are disconnected one by one, skipping empty slots, so that none of them can call into
// this object afterwards. The tool bar pointer may be null here, and deleting null does nothing.
MTClipEditControl::~MTClipEditControl()
{
    showFXRack(false);
    for (int i = 0; i < GlobalActionCount; ++i)
        if (QAction *a = globalAction(i))
            QObject::disconnect(a, nullptr, this, nullptr);
    forgetGlobalActions();
    delete _toolBar.data();
    _focus.reset();
}

MTClipEdit *MTClipEditControl::clipEdit() const
{
    return _form->clipEdit;
}

QWidget *MTClipEditControl::viewWidget() const
{
    return _form->clipEdit;
}

bool MTClipEditControl::isFocused() const
{
    // The first test matters when _focus is not set: a null _focus would otherwise compare equal
    // to a null focusControl() and report a focus that nobody has.
    return _focus && FocusControl::focusControl() == _focus.get();
}

// Most connections form a loop: a widget asks for a change, the control applies it and its own
// signal sets the result back into the widgets showing it. The calls must stay direct, in the same
// thread, since the view expects the answer before its emit returns; moveTextMarker even hands the
// new index back through a reference.
void MTClipEditControl::connectView()
{
    MTClipEdit *v = _form->clipEdit;
    ClipPositionBar *bar = _form->positionBar;
    AxisLine *time = _form->timeLine;
    using TVC = TimeViewControl;
    using CEC = ClipEditControl;
    using Self = MTClipEditControl;

    connect(bar, &PositionBar::ViewChanged, this, &TVC::setXView);
    connect(this, &TVC::XViewChanged, bar, &PositionBar::setView);
    connect(this, &TVC::DocLengthChanged, bar, &PositionBar::setDocLength);
    time->setMinVal(0);
    // The largest 32-bit position, counted in samples: at 48000 Hz it is reached after about 12.4
    // hours.
    time->setMaxVal(2147483647);
    time->setTickFormat(QStringLiteral("%t"));
    // AxisLine has two ViewChanged and two setView overloads. The time line uses the one with
    // integer positions, the amplitude line further down the one with doubles.
    connect(time, qOverload<LocatorPos, LocatorDiff>(&AxisLine::ViewChanged), this, &TVC::setXView);
    connect(this, &TVC::XViewChanged, time, qOverload<LocatorPos, LocatorDiff>(&AxisLine::setView));
    connect(this, &TVC::DocLengthChanged, time, &AxisLine::setDocLength);

    connect(v, &TimeViewBase::ViewChanged, this, &TVC::setXView);
    connect(this, &TVC::XViewChanged, v, &TimeViewBase::setView);
    connect(this, &TVC::doUpdate, v, &TimeViewBase::doUpdate);
    connect(this, &TVC::doRepaint, v, &TimeViewBase::doRepaint);
    // The view repaints what a change of its selection touches (a drag step repaints the
    // strip at the moving end), so the change asks for no repaint of the whole view.
    connect(v, &TimeViewBase::SelectionChanged, this,
            [this](LocatorPos start, LocatorDiff length) { doSetSelection(start, length); });
    connect(this, &TVC::SelectionChanged, v, &TimeViewBase::setSelection);
    connect(v, &TimeViewBase::LocatorChanged, this, &TVC::setLocator);
    connect(v, &TimeViewBase::LocatorChangedFinished, this, &TVC::setLocatorFinished);
    connect(this, &TVC::LocatorChanged, v, &TimeViewBase::setLocator);
    connect(this, &TVC::LocatorChanged, bar, &ClipPositionBar::setLocator);
    connect(this, &TVC::StopLocatorChanged, v, &TimeViewBase::setStopLocator);

    connect(v, &MTClipEdit::startCommandGroup, this, [this](const QString &n) { startCommandGroup(n); });
    connect(v, &MTClipEdit::endCommandGroup, this, [this](bool c) { endCommandGroup(c); });
    connect(v, &MTClipEdit::openMarkerMenu, this, &Self::openMarkerMenu);
    connect(v, &MTClipEdit::openRegionBorderMenu, this, &Self::openRegionBorderMenu);
    connect(v, &MTClipEdit::openMenu, this, &Self::openMenu);
    connect(v, &MTClipEdit::openSelectionMenu, this, &Self::openSelectionMenu);
    connect(v, &MTClipEdit::openXFadeMenu, this, &Self::openXFadeMenu);
    connect(v, &MTClipEdit::openVolumeMarkerMenu, this, &Self::openVolumeMarkerMenu);
    connect(v, &MTClipEdit::openPanMarkerMenu, this, &Self::openPanMarkerMenu);
    connect(v, &MTClipEdit::openFadeOutMenu, this, &Self::openFadeOutMenu);
    connect(v, &MTClipEdit::openFadeInMenu, this, &Self::openFadeInMenu);

    connect(v, &TimeViewBase::EditLocatorChanged, this, &Self::setEditLocator);
    connect(this, &TVC::EditLocatorChanged, v, &TimeViewBase::setEditLocator);
    connect(v, &MTClipEdit::ScrollBarModeChanged, this, &TVC::ScrollBarModeChanged);
    connect(bar, &PositionBar::modeChanged, this, &TVC::ScrollBarModeChanged);

    connect(v, &MTClipEdit::insertVolumeMarker, this, &CEC::insertVolumeMarker);
    connect(v, &MTClipEdit::moveVolumeMarkers, this, &CEC::moveVolumeMarkers);
    connect(v, &MTClipEdit::removeVolumeMarkers, this, &CEC::removeVolumeMarkers);
    connect(v, &MTClipEdit::insertPanMarker, this, &Self::insertPanMarker);
    connect(v, &MTClipEdit::movePanMarkers, this, &Self::movePanMarkers);
    connect(v, &MTClipEdit::removePanMarkers, this, &Self::removePanMarkers);
    connect(v, &MTClipEdit::moveTextMarker, this, &Self::moveTextMarker);
    connect(v, &MTClipEdit::trimLeftRegion, this, &CEC::trimLeftRegion);
    connect(v, &MTClipEdit::trimRightRegion, this, &CEC::trimRightRegion);
    connect(v, &MTClipEdit::setXFadeOut, this, &CEC::setXFadeOut);
    connect(v, &MTClipEdit::setXFadeIn, this, &CEC::setXFadeIn);
    connect(v, &MTClipEdit::setXFadeEqualPower, this, &CEC::setXFadeEqualPower);
    connect(v, &MTClipEdit::setXFadeCenter, this, &CEC::setXFadeCenter);
    connect(v, &MTClipEdit::setFadeInLength, this, &Self::setFadeInLength);
    connect(v, &MTClipEdit::setFadeInStretch, this, &Self::setFadeInStretch);
    connect(v, &MTClipEdit::setFadeInType, this, &Self::setFadeInType);
    connect(v, &MTClipEdit::setFadeOutLength, this, &Self::setFadeOutLength);
    connect(v, &MTClipEdit::setFadeOutStretch, this, &Self::setFadeOutStretch);
    connect(v, &MTClipEdit::setFadeOutType, this, &Self::setFadeOutType);
    connect(v, &MTClipEdit::moveRegionTo, this, &Self::moveRegionTo);
    connect(v, &TimeViewBase::startPlay, this, &Self::startPlayFromView);
    connect(v, &MTClipEdit::stopPlay, this, &Self::stopPlayFromView);

    connect(this, &TVC::stopplaying, this, &Self::stopPlayFromView);
    connect(_form->playButton, &QAbstractButton::clicked, this, &Self::startPlayFromView);
    connect(_form->stopButton, &QAbstractButton::clicked, this, &Self::clickedStopButton);
    connect(_form->loopButton, &QAbstractButton::clicked, this, &Self::LoopButtonClicked);

    AxisLine *amp = _form->ampLine;
    connect(amp, qOverload<double, double>(&AxisLine::ViewChanged), this, &Self::setAxisView);
    connect(this, &Self::AxisViewChanged, amp, qOverload<double, double>(&AxisLine::setView));
    connect(this, &CEC::YViewChanged, v, &TimeViewBase::setYView);

    // A plain setValue() would emit valueChanged, which is connected to setGain below, and so turn
    // a mere display update into another gain change.
    connect(this, &CEC::ClipGain, _form->gainSlider, &MTSlider::blockedSetValue);
    connect(this, &CEC::ClipGainText, _form->gainEdit, &QLineEdit::setText);
    connect(_form->gainEdit, &WheelLineEdit::textEditFinished, this, &Self::setGainByText);
    connect(_form->gainSlider, &QAbstractSlider::valueChanged, this, [this](int value) { setGain(value); });
    // Press and release bracket the value changes of a drag in one command group, so the whole
    // drag is one undo step. The pan slider works the same way.
    connect(_form->gainSlider, &QAbstractSlider::sliderPressed, this, &Self::startGain);
    connect(_form->gainSlider, &QAbstractSlider::sliderReleased, this, &Self::endGain);
    connect(_form->panSlider, &QAbstractSlider::valueChanged, this, &Self::setPan);
    connect(_form->panSlider, &QAbstractSlider::sliderPressed, this, &Self::startPan);
    connect(_form->panSlider, &QAbstractSlider::sliderReleased, this, &Self::endPan);
    connect(_form->panEdit, &WheelLineEdit::textEditFinished, this, &Self::setPanByText);
    _form->panEdit->setStepFunction(panWheelStep);
    connect(this, &TVC::LocatorTime, _form->locatorDisplay, &QTimeDisplay::setTime);
    connect(this, &TVC::TotalTime, _form->totalTimeDisplay, &QTimeDisplay::setTime);
    connect(_form->titleEdit, &WheelLineEdit::textEditFinished, this, &Self::setClipTitle);
}

void MTClipEditControl::setupWidgets()
{
    MTSlider *gain = _form->gainSlider;
    gain->setOrientation(Qt::Horizontal);
    // The scale runs against the fader position: slider value 0 is position 10000 and slider value
    // 10000 is position 0. Code that moves a gain between clip and slider has to do the same
    // subtraction.
    gain->setRange(0, 10000);
    // The slider shows 10000 minus the fader position: 8000 is unity gain.
    gain->setDefValue(8000);
    MTSlider *pan = _form->panSlider;
    pan->setOrientation(Qt::Horizontal);
    // The integer scale of gainToInt5000() and int5000ToGain(), which convert between the slider
    // and the clip's pan of -1 to 1.
    pan->setRange(-5000, 5000);
    pan->setDefValue(0);
    pan->setDisplayMode(MTSlider::Pan);
    AxisLine *amp = _form->ampLine;
    amp->setTickFormat(QStringLiteral("%dB"));
    amp->setMinVal(-1);
    amp->setMaxVal(1);
    amp->setMinViewLen(0.001);
    // Start and length, not start and end: -1.0 plus 2.0 reaches 1, so the full amplitude range is
    // visible.
    amp->setView(-1.0, 2.0);
    // The view takes its lane spacing from the amplitude axis, so the channel lanes and the axis
    // scales beside them use the same gap.
    _form->clipEdit->setChannelSpacing(amp->channelSpacing());
}

// ---- settings the base asks for ----

bool MTClipEditControl::followPlayback()
{
    return _host && _host->settings().arrangerFollowLocator;
}

bool MTClipEditControl::fixedHeadScrolling()
{
    return _host && _host->settings().fixheadScrolling;
}

double MTClipEditControl::leadOutSeconds()
{
    return _host ? double(_host->settings().innerOuterPlayTime) : 0.0;
}

float MTClipEditControl::normalizeLevel()
{
    return _host ? _host->settings().normalizeLevel : -3.0f;
}

int MTClipEditControl::volumeRampLength()
{
    return _host ? _host->settings().volumeRampLength : 0;
}

int MTClipEditControl::preRollSamples()
{
    // The product is formed in 64 bits because 48000 Hz times 50000 seconds is 2.4 billion, more
    // than an int holds. The clamp then makes a negative setting 0 and caps a huge one at
    // INT32_MAX. Ten seconds at 48000 Hz give 480000 samples.
    const int64_t n = int64_t(::sampleRate()) * (_host ? _host->settings().innerOuterPlayTime : 0);
    return int(std::clamp<int64_t>(n, 0, INT32_MAX));
}

double MTClipEditControl::yRange()
{
    // The full height of the view in integer units. The view itself works with fractions of its
    // height, so a start of 0.25 is handed out as 25000. The setup stores the vertical view in
    // these units too.
    return 100000.0;
}

double MTClipEditControl::yViewStart()
{
    return clipEdit()->yViewStart() * yRange();
}

double MTClipEditControl::yViewEnd()
{
    return (clipEdit()->yViewStart() + clipEdit()->yViewLength()) * yRange();
}

double MTClipEditControl::yViewLength()
{
    return clipEdit()->yViewLength() * yRange();
}

CommandManager *MTClipEditControl::CmdMgr()
{
    // Null without a host, so each caller has to test the result before it executes a command.
    return _host ? _host->arrangerCmdMgr() : nullptr;
}

// ---- colours and focus ----

void MTClipEditControl::setEditor(const ColorSettings &colors)
{
    MTClipEdit *v = clipEdit();
    v->setClipColor(schemeColor(colors, "Clip-Editor Wellenform"));
    v->setViewColor(schemeColor(colors, "Clip-Editor Hintergrund"));
    v->setHeadColor(schemeColor(colors, "Clip-Editor Tonkopf"));
    v->setAbMarkerColor(schemeColor(colors, "allgemein Bereichsmarker"));
    v->setSelectionColor(schemeColor(colors, "Clip-Editor Bereichsauswahl"));
    v->setSelectionTextColor(schemeColor(colors, "allgemein Bereichstext"));
    v->setSkipMarkerColor(schemeColor(colors, "Clip-Editor Schnittmarker"));
    v->setTextMarkerColor(schemeColor(colors, "Clip-Editor Textmarker"));
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, schemeColor(colors, "allgemein Hintergrund"));
    v->setPalette(pal);
    v->setEditMarkerColor(schemeColor(colors, "Clip-Editor Schnittkopf"));
    v->setFadeMarkerColor(schemeColor(colors, "Clip-Editor Ein- und Ausblenden"));
    v->setXfadeMarkerColor(schemeColor(colors, "Clip-Editor Kreuzblenden"));
    v->setZeroLineColor(schemeColor(colors, "Clip-Editor Nulllinie"));
    // The curve colour depends on whether that curve is editable at the time of this call, so a
    // later switch of the edited curve does not change it by itself. The volume curve below
    // follows the same rule.
    v->setPanMarkerColor(schemeColor(colors, v->editPanMarker() ? "Clip-Editor Balance Kurve"
                                                                : "Clip-Editor Inaktive Balance Kurve"));
    v->setVolMarkerColor(schemeColor(colors, v->editVolMarker() ? "Clip-Editor Lautstärke Kurve"
                                                                : "Clip-Editor Inaktive Lautstärke Kurve"));
    applyToWidget(colors, _form->totalTimeDisplay);
    applyToWidget(colors, _form->locatorDisplay);
    applyToWidget(colors, _form->realTimeDisplay);
    applyFocusColors(colors, isFocused());
    ClipPositionBar *bar = _form->positionBar;
    bar->setMarkerColor(schemeColor(colors, "Clip-Editor Textmarker"));
    bar->setLocatorColor(schemeColor(colors, "Clip-Editor Tonkopf"));
    bar->setWaveColor(schemeColor(colors, "Scroll-Leiste Wellenform"));
    // Asked for once, after the last colour is set, so the view is redrawn with the complete
    // scheme.
    v->doUpdate(true);
}

void MTClipEditControl::applyFocusColors(const ColorSettings &colors, bool focused)
{
    for (QWidget *w : {static_cast<QWidget *>(_form->Caption), static_cast<QWidget *>(_form->titleEdit),
                       static_cast<QWidget *>(_form->gainSlider), static_cast<QWidget *>(_form->panSlider),
                       static_cast<QWidget *>(_form->gainEdit), static_cast<QWidget *>(_form->panEdit)})
        applyEditColors(colors, w, focused);
    const QColor button = schemeColor(colors, focused ? "aktives Editfenster" : "inaktives Editfenster");
    for (QWidget *w : {static_cast<QWidget *>(_form->maximizeButton), static_cast<QWidget *>(_form->closeButton)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, button);
        pal.setColor(QPalette::Button, button);
        w->setPalette(pal);
    }
}

void MTClipEditControl::displayFocus(bool focused)
{
    if (_host)
        applyFocusColors(_host->settings().colorSettings, focused);
    // The global actions stay enabled as long as either cutter pane has the focus. When the focus
    // moves from one pane to the other, the pane losing it asks the host first instead of
    // switching them off.
    bool enable = focused;
    if (!enable && _host)
        enable = _host->cutterFocused(0) || _host->cutterFocused(1);
    // Compared first, so the actions are touched only when their state really changes.
    if (enable != globalActionsEnabled())
        enableGlobalActions(enable);
}

void MTClipEditControl::focusChanged(bool focused)
{
    if (!_toolBar)
        return;
    // A docked tool bar stays usable without the focus; one that floats outside the dock area is
    // enabled only while this pane is focused.
    const bool docked = _toolBar->parentWidget() == _form->dockArea();
    _toolBar->setEnabled(docked || focused);
}

void MTClipEditControl::setFocusToView()
{
    clipEdit()->setFocus(Qt::ActiveWindowFocusReason);
}

void MTClipEditControl::snapMarkerChanged(bool on)
{
    if (MTClipEdit *v = clipEdit())
        v->setSnapMarker(on);
}

// ---- the clip ----

void MTClipEditControl::setClip(const ref_ptr<ClipDoc> &clip)
{
    // Playback stops first, while the old clip is still attached.
    if (playingHere())
        TimeViewControl::stop(false);
    // A gesture cannot outlive its clip: what it started is rolled back.
    while (openGroupCount() > 0)
        endCommandGroup(true);
    // While this flag is set, doSetLocator() passes no position on to the arranger. Without it,
    // merely opening a clip would move the arranger's locator.
    _attaching = true;
    ClipEditControl::editClip(clip);
    clipEdit()->setClip(clip);
    _form->positionBar->setClip(clip);
    // Without a clip the axis keeps its last channel count.
    if (clip)
        _form->ampLine->setChannels(clip->Channels());
    updateClipProperties();
    _form->ampLine->setView(-1.0, 2.0);
    // Everything was just read from the new clip, so changes flagged during the attaching need no
    // second refresh in timer().
    _lengthChanged = false;
    _propertiesChanged = false;
    _attaching = false;
}

// The base handles the event first, and its failure ends the call before a flag is set. Changes of
// title, gain, pan or length are only noted here, so a burst of events during a drag costs one
// widget refresh at the next timer tick.
int MTClipEditControl::notify(ObservedSubject *subject, Event *event)
{
    const int rc = ClipEditControl::notify(subject, event);
    if (rc != 0) {
        RM_LOG_FAILURE("ClipEditControl::notify( subject, event )", rc);
        return rc;
    }
    if (dynamic_cast<ClipTitleChangedEvent *>(event) || dynamic_cast<ClipGainChangedEvent *>(event) ||
        dynamic_cast<ClipPanChangedEvent *>(event))
        _propertiesChanged = true;
    else if (dynamic_cast<ClipLengthChangedEvent *>(event))
        _lengthChanged = true;
    // The clip went away under the pane: the view and the bar forget it with it.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && !ClipEditControl::Clip()) {
        // The base has already run, so a null Clip() means the pane holds no clip any more. If
        // another subject is removed while the clip stays, this branch is skipped.
        clipEdit()->setClip(nullptr);
        _form->positionBar->setClip(nullptr);
        updateClipProperties();
    }
    return 0;
}

bool MTClipEditControl::playingHere() const
{
    return _playing;
}

void MTClipEditControl::setPlayButtonState()
{
    // State 0 is the idle picture; otherwise the button shows the player's speed mode. _playing is
    // asked as well, because the player belongs to the host and its play state alone does not say
    // that this pane started it.
    const int state = (playingHere() && _player && _player->playState() != 0) ? _player->speedMode() : 0;
    if (_form->playButton->pixmapState() != state)
        _form->playButton->setPixmapState(state);
}

void MTClipEditControl::timer()
{
    // Without a clip the whole tick is skipped, including the base class's part.
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return;
    // The player has stopped by itself, for example at the end, while this pane still counts as
    // playing. The locator returns to where playback began, before the base tick below looks at
    // the state.
    if (_playing && _player && _player->playState() == 0) {
        _playing = false;
        setLocator(_playStart);
        _form->playButton->setPixmapState(0);
    }
    TimeViewControl::timer();
    setPlayButtonState();
    if (_playing && _host && _host->settings().arrangerSyncLocator)
        _host->syncLocatorFromCutter(_index, Locator());
    // The new length goes out first, then the current view is set again so that it is applied
    // against that length.
    if (_lengthChanged) {
        emit DocLengthChanged(docLength());
        setXView(ViewStart(), ViewLength());
        _lengthChanged = false;
    }
    if (_propertiesChanged) {
        ++_captionRefreshes;
        // Text fields are written only when they differ: QLineEdit::setText() moves the cursor to
        // the end and drops the selection and the undo history. The signal blocker keeps the
        // update from looking like user input.
        if (_form->titleEdit->text() != clip->Title()) {
            const QSignalBlocker block(_form->titleEdit);
            _form->titleEdit->setText(clip->Title());
        }
        const int gainValue = 10000 - gainToFaderPos(clip->Gain());
        if (_form->gainSlider->value() != gainValue)
            _form->gainSlider->blockedSetValue(gainValue);
        // Also after a refused text: the field shows the clip's gain again.
        const QString gainString = QString::number(linearToDb(clip->Gain()), 'f', 1);
        if (_form->gainEdit->text() != gainString) {
            const QSignalBlocker block(_form->gainEdit);
            _form->gainEdit->setText(gainString);
        }
        const int panValue = gainToInt5000(clip->Pan());
        if (_form->panSlider->value() != panValue)
            _form->panSlider->blockedSetValue(panValue);
        {
            const QSignalBlocker block(_form->panEdit);
            _form->panEdit->setText(panText(clip->Pan()));
        }
        _propertiesChanged = false;
    }
    // The channel count is compared at every tick and does not depend on the flags above.
    if (_form->ampLine->channels() != clip->Channels())
        _form->ampLine->setChannels(clip->Channels());
}

void MTClipEditControl::doSetLocator(LocatorPos pos)
{
    // With arranger sync on, a locator set while a clip is being attached is dropped altogether.
    // With sync off it still takes effect in this pane but is not passed on.
    const bool sync = _host && _host->settings().arrangerSyncLocator;
    if (_attaching && sync)
        return;
    TimeViewControl::doSetLocator(pos);
    // Locator() is passed on instead of pos, so the arranger gets the position the base class
    // settled on. Without the sync setting this happens only if the 0x200 bit of the modifiers is
    // set.
    if (_host && !_attaching && (sync || (keyboardModifiers() & 0x200)))
        _host->syncLocatorFromCutter(_index, Locator());
}

// Shows the clock time belonging to the sample under the locator, taken from the date of the
// region's audio file. If the locator lies in no region or the file has no valid date, that
// display keeps its last content; the base class's time texts are updated in any case.
void MTClipEditControl::updateTimeTexts()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (clip) {
        const LocatorPos loc = Locator();
        const int idx = clip->regionIndexAt(loc);
        if (idx >= 0 && idx < clip->RegionCount()) {
            int64_t regionStart = 0;
            // Regions store only their length, so the start of this one is the sum of the lengths
            // before it.
            for (int i = 0; i < idx; ++i)
                regionStart += clip->Region(i)->Length();
            const ClipRegion *rg = clip->Region(idx);
            const QFileInfo info(rg->Filename());
            QDateTime t = info.birthTime();
            // Some file systems report no creation time; the last modification stands in for it.
            if (!t.isValid())
                t = info.lastModified();
            if (t.isValid()) {
                const int rate = std::max(1, ::sampleRate());
                // The offset into the region plus the region's first sample gives the place within
                // the file. With locator 960000, region start 480000, first sample 96000 and 48000
                // Hz this is 576000 / 48000 = 12 seconds, so a file dated 10:00:00 shows 10:00:12.
                // The rate is at least 1, which rules out a division by zero.
                const double seconds = double(int64_t(loc) - regionStart + rg->FirstSample()) / rate;
                t = t.addMSecs(qint64(std::llround(seconds * 1000.0)));
                _form->realTimeDisplay->setHeader(currentLanguageLocale().toString(t, QStringLiteral("ddd d.MMM yy")));
                _form->realTimeDisplay->setTime(t.toString(QStringLiteral("hh:mm:ss")));
            }
        }
    }
    TimeViewControl::updateTimeTexts();
}

// ---- vertical view ----

void MTClipEditControl::emitYViewChanged(LocatorPos start, LocatorDiff length)
{
    ClipEditControl::emitYViewChanged(start, length);
    const double r = yRange();
    // The view counts from the top down, the amplitude axis from -1 at the bottom up, so the start
    // is mirrored. Start 0 with length 50000 of 100000 is the upper half: 2 * 50000 / 100000 - 1 =
    // 0 as the axis start and 1.0 as its length.
    emit AxisViewChanged(2.0 * (r - length - start) / r - 1.0, 2.0 * length / r);
}

void MTClipEditControl::setAxisView(double a, double b)
{
    const double r = yRange();
    // The inverse of the conversion in emitYViewChanged(): axis start 0 and length 1 give 100000 *
    // (1 - 0.5 - 0.5) = 0 and 50000. The casts cut off fractions of a unit. Going through
    // emitYViewChanged() also sends the result back to the axis.
    emitYViewChanged(LocatorPos(r * (1.0 - (a + 1.0) / 2.0 - b / 2.0)), LocatorDiff(r * b / 2.0));
}

// ---- area of interest ----

int MTClipEditControl::showAreaOfInterest()
{
    if (!ClipEditControl::Clip())
        return rc::NO_OBJECT;
    // Scrolls only if the locator is outside the view, and keeps the zoom. A locator to the left
    // ends up a tenth into the view, one to the right at eight tenths. With a view length of 4000,
    // locator 5000 gives start 4600 and locator 20000 gives start 16800, if the clip is long
    // enough.
    const int64_t L = Locator(), S = ViewStart(), V = ViewLength(), D = docLength();
    int64_t start = S;
    if (L < S)
        start = L - V / 10;
    else if (L > S + V)
        start = L - 8 * V / 10;
    // The upper bound first: a view longer than the clip must still start at 0, not
    // before it, or the view would paint nothing.
    start = std::max<int64_t>(0, std::min(start, D - V));
    if (start != S)
        setXView(LocatorPos(start), LocatorDiff(V));
    return 0;
}

// ---- effect rack ----

IFXRackControl *MTClipEditControl::fxRack()
{
    return _rackControl.get();
}

void MTClipEditControl::showFXRack(bool on)
{
    // Asking for the present state does nothing, so the destructor may call this whether or not a
    // rack is open.
    if (on == hasFXRack())
        return;
    QFrame *frame = _form->fxRackFrame;
    if (on) {
        // The layout must exist before makeFXRack(), which receives it.
        _rackLayout = new QHBoxLayout(frame);
        _rackLayout->setContentsMargins(0, 0, 0, 0);
        _rackHeader = _index == 0 ? QStringLiteral("Cutter1FX-Hdr.png") : QStringLiteral("Cutter2FX-Hdr.png");
        _rackControl = makeFXRack(frame, _index == 0 ? tr("Cutter1 Insert ") : tr("Cutter2 Insert "), _rackLayout);
        _rackForm = _rackControl->form();
        // The rack form carries the master's header; a cutter's rack shows its own.
        _rackControl->form()->rackHeader->setPixmap(MimeSourceFactory::defaultFactory()->pixmap(_rackHeader));
        keepWidthForContents(frame, 120);
        frame->setMaximumWidth(200);
        frame->show();
    } else {
        // The control takes its form and its effect windows with it.
        _rackControl.reset();
        _rackForm = nullptr;
        // A widget can have only one layout at a time, so the old one has to go before the next
        // opening can install a new one on the frame.
        delete _rackLayout;
        _rackLayout = nullptr;
        _rackHeader.clear();
        keepWidthForContents(frame, 10);
        frame->hide();
    }
}

// ---- caption ----

void MTClipEditControl::updateClipProperties()
{
    // Writes all caption fields at once, unlike timer(), which waits for a flag. Signals are
    // blocked so that no field reports an edit. Without a clip the pane shows an empty title,
    // unity gain (0.0 dB) and centred pan.
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    {
        const QSignalBlocker block(_form->titleEdit);
        _form->titleEdit->setText(clip ? clip->Title() : QString());
    }
    _form->gainSlider->blockedSetValue(10000 - gainToFaderPos(clip ? clip->Gain() : 1.0));
    {
        const QSignalBlocker block(_form->gainEdit);
        _form->gainEdit->setText(QString::number(linearToDb(clip ? clip->Gain() : 1.0f), 'f', 1));
    }
    const double pan = clip ? clip->Pan() : 0.0;
    _form->panSlider->blockedSetValue(gainToInt5000(pan));
    const QSignalBlocker block(_form->panEdit);
    _form->panEdit->setText(panText(pan));
}

int MTClipEditControl::setClipTitle(const QString &title)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    // An unchanged title is no error and executes no command, so leaving the field untouched adds
    // no undo step.
    if (!clip || !CmdMgr() || clip->Title() == title)
        return 0;
    return CmdMgr()->executeCommand(new SetClipTitleCommand(clip, title), true);
}

int MTClipEditControl::setGainByText(const QString &text)
{
    if (!ClipEditControl::Clip())
        return rc::NO_OBJECT;
    bool ok = false;
    const double db = fieldNumber(text, &ok);
    // A typo is no level: it must not silently become unity gain. The field shows the
    // clip's gain again at the next tick.
    if (!ok || !std::isfinite(db)) {
        _propertiesChanged = true;
        return rc::INVALID_ARGUMENT;
    }
    // The level is limited to -192 to 12 dB, then converted to the slider's reversed scale,
    // because setGain() expects a slider value: 0 dB is gain 1.0 and arrives as 8000.
    const double gain = dbToLinear(std::clamp(db, -192.0, 12.0));
    return setGain(10000 - gainToFaderPos(gain));
}

int MTClipEditControl::setPanByText(const QString &text)
{
    bool ok = false;
    // Upper-casing lets the user type in either case. On a text that cannot be read, the flag
    // makes timer() put the clip's pan back into the field.
    const double pan = parsePanText(text.trimmed().toUpper(), &ok);
    if (!ok) {
        _propertiesChanged = true;
        return rc::INVALID_ARGUMENT;
    }
    // The pan passes through the slider's integer scale, so a typed value is rounded to a slider
    // step. A missing clip is caught in setPan().
    return setPan(gainToInt5000(std::clamp(pan, -1.0, 1.0)));
}

int MTClipEditControl::setPan(int value)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    return CmdMgr()->executeCommand(new SetClipPanCommand(clip, float(int5000ToGain(value))), true);
}

void MTClipEditControl::startGain()
{
    startCommandGroup(tr("Clipverstärkung ändern"));
}

void MTClipEditControl::endGain()
{
    // false commits the group opened at the press; true would roll it back, as setClip() does.
    endCommandGroup(false);
}

void MTClipEditControl::startPan()
{
    startCommandGroup(tr("Clippanorama ändern"));
}

void MTClipEditControl::endPan()
{
    endCommandGroup(false);
}

// ---- editor setup ----

void MTClipEditControl::applySetup(const EditorSetup &setup)
{
    // The view is set after the locator and the selection, so the stored view has the last word if
    // setting those scrolls. The vertical values are in the units of yRange(), as storeSetup()
    // wrote them.
    setLocator(setup.locator);
    setSelection(setup.selectionStart, setup.selectionLength);
    setXView(setup.viewStart, setup.viewLength);
    setYView(LocatorPos(setup.yviewstart), LocatorDiff(setup.yviewlength));
}

// Writes the pane's state into setup and returns whether that changed anything. Without a clip
// only the uid is reset and compared, and the other values stay as they were. With a clip, a setup
// not yet marked as a clip edit counts as changed even if all its values agree.
bool MTClipEditControl::storeSetup(EditorSetup &setup)
{
    const EditorSetup before = setup;
    setup.isClipEdit = true;
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip) {
        // Compared before the assignment below, which would otherwise make the two equal every
        // time.
        const bool changed = !(setup.clipUid == Uid());
        setup.clipUid = Uid();
        return changed;
    }
    setup.locator = Locator();
    setup.selectionStart = SelectionStart();
    setup.selectionLength = SelectionLength();
    setup.viewStart = ViewStart();
    setup.viewLength = ViewLength();
    setup.clipUid = clip->uid();
    setup.yviewstart = yViewStart();
    setup.yviewlength = yViewLength();
    return !(before.locator == setup.locator && before.selectionStart == setup.selectionStart &&
             before.selectionLength == setup.selectionLength && before.viewStart == setup.viewStart &&
             before.viewLength == setup.viewLength && before.clipUid == setup.clipUid &&
             before.yviewstart == setup.yviewstart && before.yviewlength == setup.yviewlength &&
             before.isClipEdit);
}

int MTClipEditControl::executeEditorSetupCommand()
{
    // No command manager counts as success, since there is nothing to record the setup in.
    if (!CmdMgr())
        return 0;
    const int rc = CmdMgr()->executeCommand(new MTBoxControlSetupCommand(this), true);
    if (rc != 0)
        RM_LOG_FAILURE("CmdMgr()->executeCommand( new MTBoxControlSetupCommand( this ) )", rc);
    return rc;
}

void MTClipEditControl::clickedStopButton()
{
    // The first click stops playback. A click while nothing plays returns the locator to the last
    // play start and brings that position into view at the current zoom.
    if (isPlaying()) {
        stopPlay(false);
        return;
    }
    setLocator(_playStart);
    setXViewLocator(_playStart, ViewLength());
}

void MTClipEditControl::setEditLocator(LocatorPos pos)
{
    // Works as a toggle: setting the position the edit locator already has removes it (-1).
    // Calling this twice with the same value therefore does not leave it set.
    if (pos == EditLocator())
        TimeViewControl::setEditLocator(-1);
    else
        TimeViewControl::setEditLocator(pos);
}
