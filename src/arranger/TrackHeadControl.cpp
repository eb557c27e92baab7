/*
 * Ties the widgets of one track head to a track in both directions. A user's edit runs from a
 * widget signal to a slot here, which emits a signal of the owning scroll view with the track
 * looked up by index. A change of the track comes back through notify to refresh, which copies the
 * state into the widgets without letting the copy count as a new edit. Presses and releases of the
 * gain, pan and record gain sliders put a command group around the requests of a drag. The stream
 * and clip menus use entry ids as list indices, which the click handlers depend on.
 */
#include "arranger/TrackHeadControl.h"

#include "arranger/TrackHeadLabels.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/levels.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>

namespace {

// QT_TRANSLATE_NOOP at the callers only marks a text for extraction; the lookup happens here. The
// context must therefore be the same in both places, or no translation is found.
QString trControl(const char *text) { return QCoreApplication::translate("TrackHeadControl", text); }

// The slider runs opposite to the fader position: position 10000 is slider value 0, position 7500
// is value 2500. sliderGain mirrors back the same way, so the two must be changed together.
int gainSliderValue(float gain) { return 10000 - gainToFaderPos(gain); }
float sliderGain(int value) { return float(faderPosToGain(10000 - value)); }

} // namespace

TrackHeadControl::TrackHeadControl(TrackHeadScrollView *owner, int trackIndex, QWidget *parent, const char *name)
    : TrackHead(parent, name), _owner(owner), _trackIndex(trackIndex)
{
    // The accessors return widgets of the base class, so its constructor must have created them
    // before these connections are made.
    connect(nameEdit(), &WheelLineEdit::textEditFinished, this, &TrackHeadControl::setName);
    connect(muteButton(), &QPushButton::toggled, this, &TrackHeadControl::setMute);
    connect(soloButton(), &QPushButton::toggled, this, &TrackHeadControl::setSolo);
    connect(gainSlider(), &QSlider::valueChanged, this, &TrackHeadControl::setGain);
    connect(gainSlider(), &QSlider::sliderPressed, this, &TrackHeadControl::startGain);
    connect(gainSlider(), &QSlider::sliderReleased, this, &TrackHeadControl::endGain);
    connect(panSlider(), &QSlider::valueChanged, this, &TrackHeadControl::setPan);
    connect(panSlider(), &QSlider::sliderPressed, this, &TrackHeadControl::startPan);
    connect(panSlider(), &QSlider::sliderReleased, this, &TrackHeadControl::endPan);
    connect(recordGainSlider(), &QSlider::valueChanged, this, &TrackHeadControl::setRecordGain);
    connect(recordGainSlider(), &QSlider::sliderPressed, this, &TrackHeadControl::startRecordGain);
    connect(recordGainSlider(), &QSlider::sliderReleased, this, &TrackHeadControl::endRecordGain);
    connect(recordButton(), &QPushButton::toggled, this, &TrackHeadControl::setRecord);
    connect(inputLabel(), &IOStreamLabel::clicked, this, &TrackHeadControl::trackInputClicked);
    connect(outputLabel(), &IOStreamLabel::clicked, this, &TrackHeadControl::trackOutputClicked);
}

TrackHeadControl::~TrackHeadControl()
{
    // The track is told about this head by raw pointer and can outlive it, so it must forget the
    // head first.
    if (_track)
        _track->detach(this);
}

void TrackHeadControl::setTrack(const ref_ptr<TrackDoc> &track)
{
    // rebind passes every head its track again on each call; returning here avoids a second attach
    // and a needless refresh.
    if (track == _track)
        return;
    // Detaching comes before the assignment, which may drop the last reference to the old track.
    if (_track)
        _track->detach(this);
    _track = track;
    if (_track) {
        _track->attach(this);
        // Events report only later changes, so the present state is fetched once here.
        refresh();
    }
}

// Gives null without an owner or an arrangement. The slots put the result into their signals as it
// is, so a receiver has to expect a null track.
ref_ptr<TrackDoc> TrackHeadControl::ownerTrack() const
{
    if (!_owner || !_owner->arrangement())
        return ref_ptr<TrackDoc>();
    return _owner->arrangement()->Track(_trackIndex);
}

// Writes a text, a check state or a slider value only where it differs from what is shown, so an
// event about one property leaves the other widgets alone.
void TrackHeadControl::refresh()
{
    if (!_track)
        return;
    const TrackDoc &t = *_track;
    if (nameEdit()->text() != t.Name()) {
        const QSignalBlocker b(nameEdit());
        nameEdit()->setText(t.Name());
    }
    {
        // setChecked emits toggled, which is connected to setMute; unblocked, showing a mute would
        // send a new mute request.
        const QSignalBlocker b(muteButton());
        if (muteButton()->isChecked() != t.Muted())
            muteButton()->setChecked(t.Muted());
        // State 1 is muted, 0 is heard, 2 is silent because another track is soloed. With two
        // unmuted tracks and solo on the second, the first head gets 2 and the second 0. Mute
        // wins: a track both muted and soloed shows 1.
        int state = 1;
        if (!t.Muted())
            state = (t.Solo() || !_owner || !_owner->anySolo()) ? 0 : 2;
        muteButton()->setPixmapState(state);
    }
    {
        const QSignalBlocker b(soloButton());
        if (soloButton()->isChecked() != t.Solo())
            soloButton()->setChecked(t.Solo());
        soloButton()->setPixmapState(t.Solo() ? 1 : 0);
    }
    // Compared in slider units, so a gain that falls on the position already shown does not touch
    // the slider.
    if (gainSlider()->value() != gainSliderValue(t.Gain()))
        gainSlider()->blockedSetValue(gainSliderValue(t.Gain()));
    if (panSlider()->value() != gainToInt5000(t.Pan()))
        panSlider()->blockedSetValue(gainToInt5000(t.Pan()));
    const QString count = QString::number(t.ClipCount());
    if (clipCountLabel()->text() != count)
        clipCountLabel()->setText(count);
    if (recordGainSlider()->value() != gainSliderValue(t.InputGain()))
        recordGainSlider()->blockedSetValue(gainSliderValue(t.InputGain()));
    setRecordMode(t.Record());
    // The label text is also what streamMenu compares with the names to tick the current entry.
    if (inputLabel()->text() != t.InputDevice())
        inputLabel()->setText(t.InputDevice());
    if (outputLabel()->text() != t.OutputDevice())
        outputLabel()->setText(t.OutputDevice());
}

// Every listed event leads to the same full refresh. A newly displayed property needs its event
// added here, or the head goes stale. Solo changes of other tracks do not arrive this way; the
// scroll view refreshes all heads for them, since the mute picture depends on them.
int TrackHeadControl::notify(ObservedSubject *, Event *event)
{
    if (dynamic_cast<TrackNameChangedEvent *>(event) || dynamic_cast<TrackMuteChangedEvent *>(event) ||
        dynamic_cast<TrackSoloChangedEvent *>(event) || dynamic_cast<TrackGainChangedEvent *>(event) ||
        dynamic_cast<TrackPanChangedEvent *>(event) || dynamic_cast<TrackRecordChangedEvent *>(event) ||
        dynamic_cast<TrackInputDeviceChangedEvent *>(event) || dynamic_cast<TrackInputGainChangedEvent *>(event) ||
        dynamic_cast<TrackOutputDeviceChangedEvent *>(event) || dynamic_cast<AddedClipEvent *>(event) ||
        dynamic_cast<RemovedClipEvent *>(event))
        refresh();
    return 0;
}

void TrackHeadControl::resizeEvent(QResizeEvent *event)
{
    TrackHead::resizeEvent(event);
    relayout(event->size());
}

void TrackHeadControl::setName(const QString &name)
{
    if (_owner)
        emit _owner->setTrackName(ownerTrack(), name);
}

// The button has already switched when this runs. The track follows only when a receiver acts on
// the signal, and its event then brings refresh.
void TrackHeadControl::setMute(bool on)
{
    if (_owner)
        emit _owner->setTrackMute(ownerTrack(), on);
}

void TrackHeadControl::setSolo(bool on)
{
    if (_owner)
        emit _owner->setTrackSolo(ownerTrack(), on);
}

// Runs for each new slider value, so one drag sends many requests. Value 2500 becomes fader
// position 7500 before it is turned into a gain.
void TrackHeadControl::setGain(int value)
{
    if (_owner)
        emit _owner->setTrackGain(ownerTrack(), sliderGain(value));
}

void TrackHeadControl::setPan(int value)
{
    // Pan is not mirrored as the gains are; refresh uses gainToInt5000 for the way back.
    if (_owner)
        emit _owner->setTrackPan(ownerTrack(), float(int5000ToGain(value)));
}

void TrackHeadControl::setRecord(bool on)
{
    if (_owner)
        emit _owner->setTrackRecord(ownerTrack(), on);
}

void TrackHeadControl::setRecordGain(int value)
{
    if (_owner)
        emit _owner->setTrackRecordGain(ownerTrack(), sliderGain(value));
}

void TrackHeadControl::trackInputActivated(int n)
{
    if (_owner)
        emit _owner->setTrackInput(ownerTrack(), QString::number(n));
}

void TrackHeadControl::trackOutputActivated(int n)
{
    if (_owner)
        emit _owner->setTrackOutput(ownerTrack(), QString::number(n));
}

// Ids are indices into the name list, and the entry for the default stream takes the next free
// number: two names get 0 and 1, "Standard" gets 2. Without an owner only the separator and
// "Standard" remain. A current name that is not in the list leaves all entries unticked.
std::vector<MenuItem> TrackHeadControl::streamMenu(bool input) const
{
    const QStringList names = _owner ? (input ? _owner->inputNames() : _owner->outputNames()) : QStringList();
    const QString current = (input ? inputLabel() : outputLabel())->text();
    std::vector<MenuItem> menu;
    for (int i = 0; i < names.size(); ++i) {
        MenuItem m;
        m.text = names[i];
        m.id = i;
        m.checkable = true;
        m.checked = names[i] == current;
        menu.push_back(m);
    }
    MenuItem sep;
    sep.separator = true;
    menu.push_back(sep);
    MenuItem standard;
    standard.text = trControl(QT_TRANSLATE_NOOP("TrackHeadControl", "Standard"));
    standard.id = int(names.size());
    standard.checkable = true;
    standard.checked = current.isEmpty();
    menu.push_back(standard);
    return menu;
}

void TrackHeadControl::streamClicked(bool input)
{
    if (!_owner)
        return;
    // Copied before the menu opens, so the chosen index still fits if the owner's list changes
    // meanwhile.
    const QStringList names = input ? _owner->inputNames() : _owner->outputNames();
    const int chosen = userDialogs().chooseMenu(streamMenu(input));
    // An id equal to the size is valid, as it means "Standard"; with two names, 2 yields the empty
    // name that stands for the default stream, and 3 is refused.
    if (chosen < 0 || chosen > names.size())
        return;
    const QString name = chosen == names.size() ? QString() : names[chosen];
    if (input)
        emit _owner->setTrackInput(ownerTrack(), name);
    else
        emit _owner->setTrackOutput(ownerTrack(), name);
}

void TrackHeadControl::trackInputClicked() { streamClicked(true); }

void TrackHeadControl::trackOutputClicked() { streamClicked(false); }

void TrackHeadControl::endRecordGain()
{
    if (_owner)
        emit _owner->endCommandGroup(false);
}

void TrackHeadControl::startRecordGain()
{
    // The German source text is the lookup key for the translation, so changing it here loses the
    // existing entry.
    if (_owner)
        emit _owner->startCommandGroup(trControl(QT_TRANSLATE_NOOP("TrackHeadControl", "Aufnahmeverstärkung ändern")));
}

// The press comes before the value changes of a drag, so the group is open when the first setGain
// request goes out; endGain closes it on release.
void TrackHeadControl::startGain()
{
    if (_owner)
        emit _owner->startCommandGroup(trControl(QT_TRANSLATE_NOOP("TrackHeadControl", "Verstärkung ändern")));
}

void TrackHeadControl::endGain()
{
    if (_owner)
        emit _owner->endCommandGroup(false);
}

void TrackHeadControl::startPan()
{
    if (_owner)
        emit _owner->startCommandGroup(trControl(QT_TRANSLATE_NOOP("TrackHeadControl", "Panorama ändern")));
}

void TrackHeadControl::endPan()
{
    if (_owner)
        emit _owner->endCommandGroup(false);
}

// The shown numbers count from 1, the ids from 0, as ClipLocator expects them. A null clip still
// gets an entry with its number alone, so the later ids keep matching their clips.
std::vector<MenuItem> TrackHeadControl::clipMenu() const
{
    std::vector<MenuItem> menu;
    if (!_track)
        return menu;
    for (int i = 0; i < _track->ClipCount(); ++i) {
        const ref_ptr<ClipDoc> clip = _track->Clip(i);
        MenuItem m;
        m.text = QString::number(i + 1) + QLatin1Char(' ') + (clip ? clip->Title() : QString());
        m.id = i;
        menu.push_back(m);
    }
    return menu;
}

void TrackHeadControl::sampleCountClicked()
{
    if (!_track || _track->ClipCount() == 0)
        return;
    const int chosen = userDialogs().chooseMenu(clipMenu());
    // The track is tested again because it may have been unset while the menu was open.
    if (chosen < 0 || !_track)
        return;
    const int32_t pos = _track->ClipLocator(chosen);
    // Position 0 is a valid target; a negative one means there is nowhere to jump.
    if (pos >= 0 && _owner)
        emit _owner->setLocator(pos);
}
