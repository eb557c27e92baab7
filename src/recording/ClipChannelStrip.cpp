/*
 * Shows one clip of the arrangement as a strip of controls and turns what the user does there into
 * undoable commands on the shared command manager. The way from document to widgets runs through
 * setClip, notify and updateClip, the way back from the slots through sliderMoved, gainText,
 * panText and muteToggled. Slider changes are bundled in undo groups: press and release hold one
 * for a whole drag, openStep and closeStep one for a single step. The depth of that group lies in
 * the MixerGroup shared with the mixer, which may cancel and reopen the group while it handles a
 * change-all signal.
 */
#include "recording/ClipChannelStrip.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IClipMixerHost.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/track/SetTrackMuteClipCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/TextRoom.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kShift = 0x100;
constexpr int kControl = 0x200;

QPixmap picture(const char *name) { return MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(name)); }

// The strip's width as the form gives it; it grows only where its fields need more.
constexpr int kStripWidth = 65;
constexpr int kScaleWidth = 16;

// The widest texts the fields show: a level of one decimal down to -100.0 dB (below that
// whole numbers, shorter) and a pan at either end.
const QStringList kWidestGains = {QStringLiteral("-100.0"), QStringLiteral("+100.0")};
const QStringList kWidestPans = {QStringLiteral("L 100"), QStringLiteral("R 100")};

// Functions rather than constants, so each use translates into the language set at that moment.
// ClipMixer asks for the same texts in the same context, so a change of all strips carries the
// same undo name.
QString gainGroupName() { return ClipChannelStrip::tr("Clipverstärkung ändern"); }
QString panGroupName() { return ClipChannelStrip::tr("Clippanorama ändern"); }

} // namespace

// Widgets get their ranges and first texts before any signal is connected, so building the strip
// runs no command. The clip comes later through setClip.
ClipChannelStrip::ClipChannelStrip(IClipMixerHost &host, MixerGroup &group, QWidget *parent, const char *name)
    : QFrame(parent), _host(host), _group(group)
{
    if (name)
        setObjectName(QLatin1String(name));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setFixedWidth(kStripWidth);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);

    clipTitle = new QLabel(this);
    clipTitle->setObjectName(QStringLiteral("clipTitle"));
    clipTitle->setAlignment(Qt::AlignCenter);
    clipTitle->setMaximumWidth(52);
    grid->addWidget(clipTitle, 0, 0, 1, 2);

    clipPan = new MTSlider(Qt::Horizontal, this, "clipPan");
    clipPan->setFixedHeight(20);
    clipPan->setRange(-5000, 5000);
    clipPan->setDefValue(0);
    clipPan->setDisplayMode(MTSlider::Pan);
    grid->addWidget(clipPan, 1, 0, 1, 2);

    clipMute = new Q2PixmapButton(this, "clipMute");
    clipMute->setCheckable(true);
    clipMute->setFixedSize(20, 20);
    clipMute->setPixmap(picture("MuteOff.png"));
    clipMute->setPixmap2(picture("MuteOn.png"));
    clipMute->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(clipMute, 2, 0);

    clipPanEdit = new WheelLineEdit(this, "clipPanEdit", &panWheelStep);
    clipPanEdit->setAlignment(Qt::AlignCenter);
    clipPanEdit->setMinimumSize(33, 20);
    clipPanEdit->setFixedHeight(20);
    grid->addWidget(clipPanEdit, 2, 1);

    clipGain = new MTSlider(Qt::Vertical, this, "clipGain");
    clipGain->setRange(0, 9999);
    clipGain->setDefValue(2000);
    clipGain->setDisplayMode(MTSlider::Gain);
    clipGain->setTickPosition(QSlider::TicksBothSides);
    clipGain->setTickInterval(2000);
    // Position 0 (+12 dB) is at the top, as on a desk.
    clipGain->setInvertedAppearance(true);
    // The inverted appearance alone would turn the handle's travel but not the input: the up key
    // and the wheel would still raise the value and so move the fader down.
    clipGain->setInvertedControls(true);
    grid->addWidget(clipGain, 3, 0);

    dbScala = new QFrame(this);
    dbScala->setObjectName(QStringLiteral("dbScala"));
    dbScala->setMaximumWidth(16);
    QFont small = dbScala->font();
    small.setPixelSize(8);
    dbScala->setFont(small);
    auto *scale = new QVBoxLayout(dbScala);
    scale->setContentsMargins(0, 0, 0, 0);
    const char *marks[] = {"+12", "0 dB", "-5", "-12", "-24", "-inf"};
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            scale->addStretch(1);
        scale->addWidget(new QLabel(QLatin1String(marks[i]), dbScala));
    }
    grid->addWidget(dbScala, 3, 1);

    clipGainDB = new WheelLineEdit(this, "clipGainDB");
    clipGainDB->setFixedHeight(20);
    clipGainDB->setText(QStringLiteral("0dB"));
    grid->addWidget(clipGainDB, 4, 0);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    grid->addWidget(textLabel1, 4, 1);

    // The form's sizes were made for a narrower font: with a wider one the fields would
    // cut the sign of a level and the scale its labels, so they get what their texts need.
    clipGainDB->setMinimumWidth(fieldWidthFor(clipGainDB, kWidestGains));
    clipPanEdit->setMinimumWidth(std::max(clipPanEdit->minimumWidth(), fieldWidthFor(clipPanEdit, kWidestPans)));
    QStringList scaleMarks;
    for (const char *mark : marks)
        scaleMarks << QLatin1String(mark);
    dbScala->setMaximumWidth(std::max(kScaleWidth, widestText(dbScala, scaleMarks)));

    connect(clipPan, &QSlider::sliderPressed, this, &ClipChannelStrip::panSliderPressed);
    connect(clipPan, &QSlider::sliderReleased, this, &ClipChannelStrip::panSliderReleased);
    connect(clipPan, &QSlider::valueChanged, this, &ClipChannelStrip::panSliderChanged);
    connect(clipPanEdit, &WheelLineEdit::textEditFinished, this, &ClipChannelStrip::clipPanTextChanged);
    connect(clipGain, &QSlider::sliderPressed, this, &ClipChannelStrip::gainSliderPressed);
    connect(clipGain, &QSlider::sliderReleased, this, &ClipChannelStrip::gainSliderReleased);
    connect(clipGain, &QSlider::valueChanged, this, &ClipChannelStrip::gainSliderChanged);
    connect(clipGainDB, &WheelLineEdit::textEditFinished, this, &ClipChannelStrip::clipGainTextChanged);
    connect(clipMute, &QAbstractButton::toggled, this, &ClipChannelStrip::clipMuteToggled);
    // Order matters: the unit label gets its text only here, scaling then changes the sizes, and
    // the layout's minimum is measured last. A minimum of 72 gives a strip of 72, one of 60 leaves
    // it at 65.
    languageChange();
    scaleWidgetTree(this);
    setFixedWidth(std::max(kStripWidth, minimumSizeHint().width()));
}

// Detaches from the clip, which would otherwise go on notifying a strip that no longer exists.
ClipChannelStrip::~ClipChannelStrip()
{
    setClip(nullptr);
}

void ClipChannelStrip::languageChange()
{
    clipPan->setToolTip(tr("Clippanorama"));
    clipMute->setToolTip(tr("Spur stumm an-/ausschalten"));
    clipGain->setToolTip(tr("Clipverstärkung"));
    clipGainDB->setToolTip(tr("Clipverstärkung"));
    textLabel1->setText(tr("dB"));
}

// Changes the observed clip. The same clip again is ignored, so the strip is not attached twice;
// with null it only detaches, and the widgets keep what they showed last.
void ClipChannelStrip::setClip(ref_ptr<ClipDoc> clip)
{
    if (clip == _clip)
        return;
    if (_clip)
        _clip->detach(this);
    _clip = clip;
    if (_clip) {
        _clip->attach(this);
        updateClip();
    }
}

// Gain, pan and title are read again as a whole, whichever of them changed. The mute belongs to
// the placement in the track, so ClipMixer::notify looks out for it and calls updateClip from
// there.
int ClipChannelStrip::notify(ObservedSubject *subject, Event *event)
{
    if (subject != _clip.get())
        return 0;
    if (dynamic_cast<ClipGainChangedEvent *>(event) || dynamic_cast<ClipPanChangedEvent *>(event)
        || dynamic_cast<ClipTitleChangedEvent *>(event))
        updateClip();
    return 0;
}

// Starts a drag. While _dragging is set openStep opens nothing, so every value until the release
// falls into this one group. Without a clip or manager the flag stays false and the release does
// nothing.
void ClipChannelStrip::press(const QString &name)
{
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!mgr || !_clip)
        return;
    if (mgr->startGroup(name, true) == 0)
        _group.depth = mgr->depth();
    _dragging = true;
}

void ClipChannelStrip::release()
{
    if (!_dragging)
        return;
    _dragging = false;
    CommandManager *mgr = _host.arrangerCmdMgr();
    // Only the group of the press is ended, never one another editor opened meanwhile.
    if (mgr && _group.depth > 0 && mgr->depth() == _group.depth) {
        if (const int r = mgr->endGroup(); r != 0)
            RM_LOG_FAILURE("mgr->endGroup()", r);
    }
    _group.depth = 0;
}

// Opens the group for a change that comes without a press, such as a key step. The result must be
// handed to closeStep; false means that there is nothing for it to end, as during a drag.
bool ClipChannelStrip::openStep(const QString &name)
{
    if (_dragging)
        return false;
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!mgr || mgr->startGroup(name, true) != 0)
        return false;
    _group.depth = mgr->depth();
    return true;
}

// Compares with _group.depth as it stands now, not as openStep left it: a change-all may have
// cancelled and reopened the group in between and stored the new depth, or 0 if reopening failed.
void ClipChannelStrip::closeStep(bool opened)
{
    if (!opened)
        return;
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (mgr && _group.depth > 0 && mgr->depth() == _group.depth)
        mgr->endGroup();
    _group.depth = 0;
}

void ClipChannelStrip::panSliderPressed() { press(panGroupName()); }
void ClipChannelStrip::panSliderReleased() { release(); }
void ClipChannelStrip::gainSliderPressed() { press(gainGroupName()); }
void ClipChannelStrip::gainSliderReleased() { release(); }
// The modifiers are read at each value, so pressing or letting go of Shift in the middle of a drag
// changes the route from the next value on.
void ClipChannelStrip::panSliderChanged(int value) { panSliderMoved(value, keyboardModifiers()); }
void ClipChannelStrip::gainSliderChanged(int value) { gainSliderMoved(value, keyboardModifiers()); }

int ClipChannelStrip::gainSliderMoved(int value, int modifiers) { return sliderMoved(true, value, modifiers); }
int ClipChannelStrip::panSliderMoved(int value, int modifiers) { return sliderMoved(false, value, modifiers); }

int ClipChannelStrip::sliderMoved(bool gain, int value, int modifiers)
{
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!_clip || !mgr)
        return rc::NO_OBJECT;
    const ref_ptr<ClipDoc> clip = _clip; // the strip may lose its clip in the commands' events
    // Opened before the signals go out, because ClipMixer::beginAll looks for this very group to
    // roll back and reopen.
    const bool opened = openStep(gain ? gainGroupName() : panGroupName());
    // Pan positions map to -1.0 to 1.0: 2500 becomes 0.5, -5000 becomes -1.0.
    const double v = gain ? faderPosToGain(value) : value / 5000.0;
    int result = 0;
    // Shift is tested first, so Shift and Control together act as Shift alone.
    if (modifiers & kShift) {
        gain ? emit changeAllChannelsGain(clip, v) : emit changeAllChannelsPan(clip, v);
    } else if (modifiers & kControl) {
        gain ? emit changeAllChannelsGain(v) : emit changeAllChannelsPan(v);
    } else {
        Command *cmd = gain ? static_cast<Command *>(new SetClipGainCommand(clip, float(v)))
                            : static_cast<Command *>(new SetClipPanCommand(clip, float(v)));
        result = mgr->executeCommand(cmd, true);
    }
    closeStep(opened);
    return result;
}

int ClipChannelStrip::muteToggled(bool on)
{
    const ref_ptr<ArrangerDoc> arrangement = _host.arrangement();
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!_clip || !arrangement || !mgr)
        return rc::NO_OBJECT;
    // The mute is set on the track that holds the clip, so that track has to be found first. A
    // clip that lies in no track counts as nothing to do, not as an error.
    const int t = arrangement->findTrackOfClip(_clip.get());
    if (t < 0)
        return 0;
    return mgr->executeCommand(new SetTrackMuteClipCommand(arrangement->Track(t), _clip, on), true);
}

void ClipChannelStrip::clipMuteToggled(bool on) { muteToggled(on); }

// Takes a typed level in dB, converts it to the linear gain the clip keeps and sets it as one undo
// step. The field is rewritten by updateClip when the clip reports its new gain.
int ClipChannelStrip::gainText(const QString &text)
{
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!_clip || !mgr)
        return rc::NO_OBJECT;
    bool ok = false;
    const double db = fieldNumber(text, &ok);
    // A typo is no level: nothing changes, and the next refresh shows the clip's gain again.
    if (!ok) {
        updateClip();
        return rc::INVALID_ARGUMENT;
    }
    CommandGroup grp(*mgr, gainGroupName());
    int result = grp.execute(new SetClipGainCommand(_clip, dbToLinear(db)));
    if (result != 0) {
        RM_LOG_FAILURE("grp.execute( SetClipGainCommand )", result);
        return result;
    }
    return grp.end();
}

int ClipChannelStrip::panText(const QString &text)
{
    CommandManager *mgr = _host.arrangerCmdMgr();
    if (!_clip || !mgr)
        return rc::NO_OBJECT;
    bool ok = false;
    const double pan = parsePanText(text, &ok);
    if (!ok)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*mgr, panGroupName());
    int result = grp.execute(new SetClipPanCommand(_clip, float(pan)));
    if (result != 0) {
        RM_LOG_FAILURE("grp.execute( SetClipPanCommand )", result);
        return result;
    }
    return grp.end();
}

void ClipChannelStrip::clipGainTextChanged(const QString &text) { gainText(text); }
void ClipChannelStrip::clipPanTextChanged(const QString &text) { panText(text); }

// One _dragging flag serves both sliders and does not tell which is held, so both are asked.
// ClipMixer calls this when its window is deactivated.
void ClipChannelStrip::ensureEndActions()
{
    clipGain->ensureEndAction();
    clipPan->ensureEndAction();
}

void ClipChannelStrip::updateClip()
{
    if (!_clip)
        return;
    bool muted = false;
    if (const ref_ptr<ArrangerDoc> arrangement = _host.arrangement()) {
        int index = -1;
        const int t = arrangement->findTrackOfClip(_clip.get(), &index);
        if (t >= 0 && index >= 0)
            muted = arrangement->Track(t)->isClipMuted(index);
    }
    {
        // setChecked would emit toggled, and clipMuteToggled would then run a mute command for a
        // state the document already has.
        const QSignalBlocker block(clipMute);
        clipMute->setPixmapState(muted ? 1 : 0);
        clipMute->setChecked(muted);
    }
    // A title longer than the strip is shortened with an ellipsis; the tool tip holds it whole.
    const int room = clipTitle->maximumWidth() - 2 * clipTitle->margin();
    clipTitle->setText(clipTitle->fontMetrics().elidedText(_clip->Title(), Qt::ElideRight, room));
    clipTitle->setToolTip(_clip->Title());
    clipPan->blockedSetValue(gainToInt5000(_clip->Pan()));
    // The leading :: is needed, as the strip's own panText and gainText hide the free functions
    // that format a value.
    clipPanEdit->setText(::panText(_clip->Pan()));
    clipGain->blockedSetValue(gainToFaderPos(_clip->Gain()));
    clipGainDB->setText(::gainText(linearToDb(_clip->Gain())));
}
