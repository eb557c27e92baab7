// The box's live parts on every UI tick: the master meter and its peak read-out, the play
// position; the master gain from its slider and field; the locators of the arranger and
// the cutters kept in step. A tick with steady levels repaints nothing.

#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "box/MasterLevels.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/track/TrackDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/control/TimeViewControl.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QPushButton>

#include <algorithm>

// Without a form there is nothing to connect. Slider and field start from the output gain of the
// audio configuration, which both of them write to later.
void MTBoxControl::connectLevelWidgets()
{
    if (!_box)
        return;
    connect(_box->marginButton, &QPushButton::pressed, this, &MTBoxControl::resetMargin);
    connect(_box->GainSlider, &QSlider::valueChanged, this, &MTBoxControl::masterGainChanged);
    connect(_box->MasterGainLineEdit, &WheelLineEdit::textEditFinished, this, &MTBoxControl::masterGainTextChanged);
    const double gain = Globals::AudioConfig().outputGain();
    _box->setMasterGain(gain);
    _box->MasterGainLineEdit->setText(masterlevels::gainText(gain));
}

void MTBoxControl::timer()
{
    if (UIRealtimeEngineInterface *engine = Engine()) {
        if (_box)
            masterlevels::showOutputLevels(*_box, engine);
        // The position is read only while playing, so after a stop _playPosition keeps the last
        // value until stop() is called again.
        if (_playState != 0) {
            _playPosition = engine->PlayLocator(1);
            emit LocatorChanged(_playPosition);
        }
    }
    if (_arranger)
        _arranger->timer();
}

void MTBoxControl::resetMargin()
{
    if (UIRealtimeEngineInterface *engine = Engine())
        engine->resetMargins();
}

// gainFromSlider has already stored the gain and rewritten the field; what it returns is the
// clamped gain.
void MTBoxControl::masterGainChanged(int value)
{
    if (_box)
        _box->setMasterGain(masterlevels::gainFromSlider(*_box, value));
}

void MTBoxControl::masterGainTextChanged(const QString &text)
{
    double wanted = 0.0;
    // The slider keeps the gain asked for, so a too loud one stays at its loud end.
    if (_box && masterlevels::gainFromText(*_box, text, wanted))
        _box->setMasterGain(wanted);
}

// _syncing breaks the circle between the panes: a locator change that comes back into this method
// or syncLocatorFromCutter during the update is dropped.
void MTBoxControl::syncCutterLocators(LocatorPos pos)
{
    if (!_doc || _syncing)
        return;
    _syncing = true;
    syncCutter(0, pos);
    syncCutter(1, pos);
    _syncing = false;
}

// Does not look at _syncing, because its callers have set it by then. A cutter without a clip, or
// with a clip that is not in the arrangement, is left alone.
void MTBoxControl::syncCutter(int index, LocatorPos pos)
{
    IClipEditControl *edit = _cutters[index].edit;
    const ref_ptr<ClipDoc> clip = edit ? edit->Clip() : nullptr;
    TimeViewControl *time = edit ? edit->timeControl() : nullptr;
    if (!clip || !time || !_doc)
        return;
    int k = -1;
    const int t = _doc->findTrackOfClip(clip.get(), &k);
    if (t < 0 || k < 0)
        return;
    const int64_t start = _doc->Track(t)->ClipLocator(k);
    // From arrangement time to clip time, held inside the clip. With a clip at 1000 of length 500,
    // position 1200 gives 200, 900 gives 0 and 1800 gives 500.
    const LocatorPos offset = LocatorPos(std::clamp<int64_t>(int64_t(pos) - start, 0, clip->Length()));
    time->setLocator(offset);
    // Scrolled into view at the same zoom.
    const LocatorDiff len = time->ViewLength();
    // The end of the view counts as outside. A view of length 100 starting at 0 moves to 200 for
    // offset 250, which puts the locator in its middle.
    if (len > 0 && (offset < time->ViewStart() || offset >= time->ViewStart() + len))
        time->setXView(std::max<LocatorPos>(0, offset - len / 2), len);
}

// The way back: a position in a cutter's clip moves the arranger and the other cutter. An index
// other than 0 or 1 is ignored.
void MTBoxControl::syncLocatorFromCutter(int cutter, LocatorPos pos)
{
    if (cutter != 0 && cutter != 1)
        return;
    IClipEditControl *edit = _cutters[cutter].edit;
    const ref_ptr<ClipDoc> clip = edit ? edit->Clip() : nullptr;
    if (!clip || !_doc || _syncing)
        return;
    int k = -1;
    const int t = _doc->findTrackOfClip(clip.get(), &k);
    if (t < 0 || k < 0)
        return;
    _syncing = true;
    // Added in 64 bits and capped at MaximumLocatorPosition before narrowing, so a late clip
    // cannot overflow the locator.
    const LocatorPos p = LocatorPos(
        std::min<int64_t>(int64_t(_doc->Track(t)->ClipLocator(k)) + pos, MaximumLocatorPosition));
    if (_arranger) {
        _arranger->setLocator(p);
        _arranger->ensureVisible(p, -1, t * 1000, -1);
    }
    // Calls syncCutter directly, since syncCutterLocators would return at once while _syncing is
    // set.
    syncCutter(1 - cutter, p);
    _syncing = false;
}
