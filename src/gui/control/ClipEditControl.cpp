/*
 * Edits one clip for its view, turning the selection, the locators and the view state into
 * commands for the command manager. setClip exchanges the clip, resets what is shown and starts
 * observing; notify then brings in later gain changes and the clip's removal. A typical edit
 * checks its preconditions, opens a CommandGroup and ends it after its commands succeeded; leaving
 * earlier destroys the guard unended, which rolls the group back. Edits that change the length
 * announce it before they adjust view and selection.
 */
#include "gui/control/ClipEditControl.h"

#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "basic/timetext.h"
#include "doc/actions/ClipActions.h"
#include "doc/actions/VolumeActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFile.h"

#include <algorithm>
#include <cmath>
#include <new>

ClipEditControl::ClipEditControl() = default;

ClipEditControl::~ClipEditControl()
{
    // The clip may outlive this control, so it must not keep it as an observer.
    if (_clip && _clip->isAttached(this))
        _clip->detach(this);
    // Innermost first: each guard that was not ended rolls its group back.
    while (!_openGroups.empty())
        _openGroups.pop_back();
    _clip = nullptr;
}

LocatorDiff ClipEditControl::docLength() const
{
    return _clip ? _clip->Length() : 0;
}

int ClipEditControl::playClip(LocatorPos start, LoopSettings &settings)
{
    if (!_player)
        return -990;
    return _player->playClip(_clip, start, settings);
}

void ClipEditControl::emitYViewChanged(LocatorPos start, LocatorDiff length)
{
    emit YViewChanged(start, length);
}

void ClipEditControl::setClip(ref_ptr<ClipDoc> clip)
{
    // The old clip is detached even when the same one is set again, which matches the attach at
    // the end and keeps the control registered once.
    if (_clip && _clip->isAttached(this))
        _clip->detach(this);
    if (clip != _clip)
        _clip = clip;
    emit DocLengthChanged(docLength());
    doSetXView(0, docLength());
    emitYViewChanged(0, LocatorDiff(yRange()));
    doSetSelection(-1, -1);
    doSetLocator(0);
    doSetEditLocator(-1);
    // Without a clip the global sample rate stands in, as formatTime needs one even for length 0.
    const int rate = _clip ? _clip->SampleRate() : ::sampleRate();
    emit TotalTime(formatTime(docLength(), rate, false));
    refreshMarkers();
    if (_clip) {
        _clip->attach(this);
        // notify reports only changes that come after attaching, so the starting gain is announced
        // here.
        showClipGain(_clip->Gain());
    }
}

int ClipEditControl::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (_clip && subject == static_cast<ObservedSubject *>(_clip.get())) {
            // Detaching comes first, while the handle still points to the clip. Once the handle is
            // overwritten, setClip(nullptr) finds no clip, so it resets the display without
            // detaching or releasing again.
            _clip->detach(this);
            // Sent from the clip's destructor: its count is no longer ours to give back.
            new (&_clip) ref_ptr<ClipDoc>();
            setClip(nullptr);
        }
        return 0;
    }
    if (dynamic_cast<ClipGainChangedEvent *>(event) && _clip)
        showClipGain(_clip->Gain());
    return 0;
}

// The slider runs opposite to the fader position: position 7000 is announced as 3000, and setGain
// turns 3000 back into 7000. The flag is up only during the two signals, so it stops echoes that
// arrive synchronously.
void ClipEditControl::showClipGain(float gain)
{
    _settingGain = true;
    emit ClipGain(10000 - gainToFaderPos(gain));
    emit ClipGainText(QString::number(linearToDb(gain), 'f', 1));
    _settingGain = false;
}

int ClipEditControl::setGain(int value)
{
    // The slider's echo of a gain the control just announced is no edit.
    if (_settingGain)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    return CmdMgr()->executeCommand(new SetClipGainCommand(_clip, float(faderPosToGain(10000 - value))), true);
}

int ClipEditControl::startCommandGroup(const QString &name)
{
    if (!CmdMgr())
        return -945;
    // The guard lives on the heap so that the group stays open after this call, until
    // endCommandGroup or the destructor removes it. Groups may nest.
    auto grp = std::make_unique<CommandGroup>(*CmdMgr(), name, true, false);
    // A guard that is already ended right after construction has no open group; it is dropped here
    // and not put on the stack.
    if (grp->ended())
        return -957;
    _openGroups.push_back(std::move(grp));
    return 0;
}

// Closes the innermost open group only. On cancel the guard is destroyed without end(), which
// rolls its group back. A call with no group open does nothing.
void ClipEditControl::endCommandGroup(bool cancel)
{
    if (_openGroups.empty())
        return;
    if (!cancel)
        _openGroups.back()->end(false);
    _openGroups.pop_back();
}

int ClipEditControl::clear()
{
    if (!_clip)
        return -945;
    setClip(nullptr);
    return 0;
}

int ClipEditControl::editClip(ref_ptr<const ClipDoc> clip)
{
    // A null clip empties the control; clear() returns -945 when it was empty already.
    if (!clip)
        return clear();
    // This very clip, shared: the editor edits the object the arrangement or pool holds.
    setClip(ref_ptr<ClipDoc>(const_cast<ClipDoc *>(clip.get())));
    doSetLocator(0);
    doSetEditLocator(-1);
    return 0;
}

// Keeps the view's start when p is visible, else centres p by the old view length. With a view
// from 1000 of length 500, p = 1200 leaves the start at 1000, while p = 4000 moves it to 3750. The
// sums are made in 64 bits and clamped before they are narrowed.
void ClipEditControl::xViewAround(LocatorPos p, int64_t newLength)
{
    const int64_t vs = ViewStart(), vl = ViewLength();
    const LocatorDiff len = LocatorDiff(std::clamp<int64_t>(newLength, INT32_MIN, INT32_MAX));
    if (vs <= p && p <= vs + vl)
        doSetXView(LocatorPos(vs), len);
    else
        doSetXView(LocatorPos(std::clamp<int64_t>(int64_t(p) - vl / 2, INT32_MIN, INT32_MAX)), len);
}

int ClipEditControl::Unskip()
{
    if (!_clip || !CmdMgr())
        return -945;
    CommandManager *mgr = CmdMgr();
    CommandGroup grp(*mgr, QObject::tr("Schnitt auflösen"));
    RM_CHECK(executeEditorSetupCommand());
    // The length before the edit is needed to find how much reappeared: growing from 1000 to 1300
    // selects 300 samples at the edit locator and widens the view by 300.
    const int64_t old = docLength();
    RM_CHECK(UnskipClipRegion(mgr, _clip, EditLocator()));
    emit DocLengthChanged(docLength());
    doSetSelection(EditLocator(), LocatorDiff(docLength() - old));
    xViewAround(EditLocator(), int64_t(ViewLength()) + docLength() - old);
    RM_CHECK(executeEditorSetupCommand());
    grp.end(false);
    return 0;
}

int ClipEditControl::addClip(LocatorPos pos, ref_ptr<const ClipDoc> clip)
{
    // With no clip open, the given clip itself is edited and not a copy, and pos is not used.
    if (!_clip)
        return editClip(clip);
    if (!clip)
        return -945;
    if (!CmdMgr())
        return -945;
    CommandManager *mgr = CmdMgr();
    CommandGroup grp(*mgr, QObject::tr("Clip einfügen"));
    RM_CHECK(executeEditorSetupCommand());
    // The insertion works on a copy, so the clip passed in stays as it is. A failed copy is
    // reported as -998 through the same path as a failed insertion.
    const ref_ptr<ClipDoc> copy = clip->clone(nullptr, clip->typeName(), false);
    const int rc = copy ? InsertClipIntoClip(mgr, _clip, copy, pos) : -998;
    if (rc != 0) {
        userDialogs().critical(tr("Fehler"), tr("Clip \"%1\" konnte nicht eingefügt werden!").arg(clip->Title()));
    } else {
        emit DocLengthChanged(docLength());
        xViewAround(pos, int64_t(ViewLength()) + docLength());
    }
    doSetSelection(pos, docLength());
    doSetEditLocator(pos);
    // Returning only now lets the user see the message first; the group is still unended and is
    // rolled back.
    if (rc != 0) {
        RM_LOG_FAILURE("InsertClipIntoClip( CmdMgr(), Clip(), copy, pos )", rc);
        return rc;
    }
    RM_CHECK(executeEditorSetupCommand());
    grp.end(false);
    return 0;
}

int ClipEditControl::newMarker(ref_ptr<MarkerListParent> parent, LocatorPos loc)
{
    if (!parent || !CmdMgr())
        return -945;
    const ref_ptr<TextMarkerList> tml = parent->TextMarkers();
    // In a bounded list the last usable position is Length - 1, so with length 1000 a marker asked
    // for at 1000 goes to 999. An empty parent has no such position and is refused.
    if (tml->isBounded()) {
        if (parent->Length() <= 0)
            return -945;
        if (loc == parent->Length())
            loc = parent->Length() - 1;
    }
    CommandGroup grp(*CmdMgr(), QObject::tr("Marker hinzufügen"));
    // The new marker is named one above the highest number in use: texts "1", "7" and "Intro" give
    // "8". Texts that are not whole numbers are ignored, and a list without numbers starts at "1".
    int maxNum = 0;
    for (int i = 0; i < tml->Count(); ++i) {
        bool ok = false;
        const int n = tml->Marker(i)->Text().toInt(&ok, 10);
        if (ok)
            maxNum = std::max(maxNum, n);
    }
    RM_CHECK(grp.execute(new AddMarkerCommand(tml, loc, QString().setNum(maxNum + 1))));
    return grp.end(false);
}

int ClipEditControl::delMarker(ref_ptr<MarkerListParent> parent, LocatorPos loc)
{
    if (!parent || !CmdMgr())
        return -945;
    const ref_ptr<TextMarkerList> tml = parent->TextMarkers();
    const int i = tml->indexOfMarkerAt(loc);
    // Checked before the group is opened, so a missing marker leaves no empty group behind.
    if (i < 0)
        return -988;
    CommandGroup grp(*CmdMgr(), QObject::tr("Marker löschen"));
    RM_CHECK(grp.execute(new RemoveMarkerCommand(tml, i)));
    return grp.end(false);
}

int ClipEditControl::addMarker()
{
    // A missing clip needs no check here: newMarker refuses it with -945, and the user gets the
    // same message as for other failures.
    const int rc = newMarker(_clip, Locator());
    if (rc != 0)
        userDialogs().critical(tr("Fehler"), tr("Marker konnte nicht eingefügt werden!"));
    refreshMarkers();
    return rc;
}

int ClipEditControl::deleteMarker()
{
    const int rc = delMarker(_clip, Locator());
    if (rc != 0)
        userDialogs().critical(tr("Fehler"), tr("Marker konnte nicht entfernt werden!"));
    refreshMarkers();
    return rc;
}

int ClipEditControl::fadeIn()
{
    // A selection of 4 samples or fewer counts as nothing to do and not as an error. This test
    // comes before the clip test, so it returns 0 even with no clip open.
    if (SelectionLength() <= 4)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    CommandGroup grp(*CmdMgr(), QObject::tr("Einblenden"));
    RM_CHECK(VolumeActions::fadeInCmd(CmdMgr(), _clip->VolumeMarkers(), SelectionStart(), SelectionLength()));
    grp.end(false);
    return 0;
}

int ClipEditControl::fadeOut()
{
    if (SelectionLength() <= 4)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    CommandGroup grp(*CmdMgr(), QObject::tr("Ausblenden"));
    RM_CHECK(VolumeActions::fadeOutCmd(CmdMgr(), _clip->VolumeMarkers(), SelectionStart(), SelectionLength()));
    grp.end(false);
    return 0;
}

int ClipEditControl::removeVolumeNodes()
{
    if (SelectionLength() <= 4)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    CommandGroup grp(*CmdMgr(), QObject::tr("Lautstärken entfernen"));
    RM_CHECK(VolumeActions::clearAndResetVolume(CmdMgr(), _clip->VolumeMarkers(), SelectionStart(),
                                                SelectionLength(), 1.0f));
    grp.end(false);
    return 0;
}

int ClipEditControl::insertVolumeMarker(LocatorPos start, GainType gain, CurveTypeValue ct)
{
    if (!_clip || !CmdMgr())
        return -945;
    CommandGroup grp(*CmdMgr(), QObject::tr("Lautstärkeknoten einfügen"));
    RM_CHECK(grp.execute(new AddVolumeMarkerCommand(_clip->VolumeMarkers(), start, gain, ct)));
    return grp.end(false);
}

int ClipEditControl::moveVolumeMarkers(int idxfrom, int idxto, LocatorDiff byl, GainType byv)
{
    if (!_clip || !CmdMgr())
        return -945;
    const int n = _clip->VolumeMarkers()->Count();
    // Both ends are inclusive: with 5 nodes the range 2 to 4 is accepted and 2 to 5 gives -971. A
    // reversed range is refused too, unlike in removeVolumeMarkers.
    if (idxfrom < 0 || idxto < idxfrom || idxto >= n)
        return -971;
    CommandGroup grp(*CmdMgr(), tr("Lautstärkeknoten verschieben"));
    RM_CHECK(VolumeActions::moveMarkers(CmdMgr(), _clip->VolumeMarkers(), idxfrom, idxto, byl, byv));
    return grp.end(false);
}

int ClipEditControl::removeVolumeMarkers(int idxfrom, int idxto)
{
    if (!_clip || !CmdMgr())
        return -945;
    const int n = _clip->VolumeMarkers()->Count();
    // A reversed range such as 1 to 0 means no nodes: it passes, the loop below does not run, and
    // the group ends empty.
    if (idxto >= idxfrom && (idxfrom < 0 || idxto >= n))
        return -971;
    CommandGroup grp(*CmdMgr(), QObject::tr("Lautstärkeknoten löschen"));
    // Always at idxfrom: the later nodes move down as each goes.
    for (int i = idxfrom; i <= idxto; ++i)
        RM_CHECK(grp.execute(new RemoveVolumeMarkerCommand(_clip->VolumeMarkers(), idxfrom)));
    return grp.end(false);
}

int ClipEditControl::setVolumeMarkerType(int idx, CurveTypeValue ct, int idxTo)
{
    if (!_clip || !CmdMgr())
        return -945;
    // An idxTo below idx means this one node: idx 3 with idxTo -1 changes node 3 only.
    const int last = std::max(idx, idxTo);
    if (idx < 0 || last >= _clip->VolumeMarkers()->Count())
        return -971;
    CommandGroup grp(*CmdMgr(), QObject::tr("Lautstärkeknoten-Typ ändern"));
    for (int i = idx; i <= last; ++i)
        RM_CHECK(grp.execute(new SetVolumeMarkerTypeCommand(_clip->VolumeMarkers(), i, ct)));
    return grp.end(false);
}

int ClipEditControl::peakLevel(LocatorPos start, LocatorDiff length)
{
    if (!_clip || _clip->Length() <= 0 || _clip->Channels() <= 0 || length <= 0)
        return 0;
    // The measurement reads the display files; they are made here when missing.
    checkClipDisplayFiles(_clip);
    DisplayData data;
    data.setSource(_clip);
    // The range starts inside out so that the first measured values replace both ends. If nothing
    // was measured it stays that way, and the test below returns 0.
    float minimum = 32767.0f, maximum = -32768.0f;
    if (data.applyEnvelope(start, length, minimum, maximum, nullptr, 0) != 0)
        return 0;
    if (maximum < minimum)
        return 0;
    // The larger magnitude wins, whichever its sign: -20000 and 15000 give 20000.
    return int(std::max(std::fabs(minimum), std::fabs(maximum)));
}

int ClipEditControl::normalize()
{
    const int64_t r = volumeRampLength();
    const int64_t len = SelectionLength();
    // The ramps at both ends are left out of the measurement, so more than 4 samples must remain
    // between them. With a ramp of 100, a selection of 204 is ignored and 205 measures 5 samples.
    if (len <= 2 * r + 4)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    const float target = dbToLinear(normalizeLevel());
    // Measured through the envelope as it stands: the constant gain below is multiplied
    // into that envelope, so a second run measures the target and changes nothing.
    const float peak =
        float(peakLevel(LocatorPos(SelectionStart() + r), LocatorDiff(len - 2 * r))) * 0.000030517578125f;
    // A peak of 0 means silence or a failed measurement; returning here also avoids the division
    // by zero below.
    if (!(peak > 0.0f))
        return 0;
    // The peak is scaled so that 32768 is 1.0: a measured 16384 is 0.5, and with a target of 1.0
    // the gain becomes 2.
    const float g = target / peak;
    CommandGroup grp(*CmdMgr(), QObject::tr("Normalisieren"));
    RM_CHECK(VolumeActions::fadeCmd(CmdMgr(), _clip->VolumeMarkers(), SelectionStart(), SelectionLength(), g, g,
                                    volumeRampLength()));
    grp.end(false);
    return 0;
}

int ClipEditControl::skipInner()
{
    if (SelectionLength() < 1)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    // Taken before the edit, because the calls further down replace the selection.
    const LocatorPos sel = SelectionStart();
    const LocatorDiff len = SelectionLength();
    CommandGroup grp(*CmdMgr(), QObject::tr("Inneren Bereich löschen"));
    RM_CHECK(executeEditorSetupCommand());
    RM_CHECK(SkipClipRegion(CmdMgr(), _clip, sel, len));
    emit DocLengthChanged(docLength());
    doSetXViewLocator(sel, ViewLength());
    // A view that reached the old end now reaches past the new one and would show
    // nothing at all: it is pulled back into the shorter clip.
    if (int64_t(ViewStart()) + ViewLength() > docLength())
        doSetXView(ViewStart(), ViewLength());
    doSetSelection(sel, 0);
    doSetEditLocator(sel);
    // The locator goes back by the pre-roll: a cut at 50000 with 44100 samples of pre-roll gives
    // 5900. Near the clip's start the value passed on can be negative; the bound here only guards
    // the integer range.
    setLocator(LocatorPos(std::max<int64_t>(int64_t(sel) - preRollSamples(), INT32_MIN)));
    RM_CHECK(executeEditorSetupCommand());
    grp.end(false);
    return 0;
}

int ClipEditControl::skipOuter()
{
    if (SelectionLength() < 1)
        return 0;
    if (!_clip || !CmdMgr())
        return -945;
    const LocatorPos s = SelectionStart();
    const LocatorDiff l = SelectionLength();
    CommandGroup grp(*CmdMgr(), QObject::tr("Äußeren Bereich löschen"));
    RM_CHECK(executeEditorSetupCommand());
    RM_CHECK(SkipClipRegion(CmdMgr(), _clip, 0, s));
    // The order matters: once the head is gone, the kept part starts at 0 and ends at l. For a
    // clip of 1000 with 300 selected at 200, the first cut leaves 800 and the second removes 500
    // from 300 on, with Length() read anew in between.
    RM_CHECK(SkipClipRegion(CmdMgr(), _clip, l, _clip->Length() - l));
    emit DocLengthChanged(docLength());
    doSetXView(0, docLength());
    doSetSelection(SelectionStart(), 0);
    RM_CHECK(executeEditorSetupCommand());
    grp.end(false);
    return 0;
}

int ClipEditControl::trimLeftRegion(LocatorPos pos, LocatorDiff samples)
{
    if (!_clip || !CmdMgr())
        return -945;
    if (!isRegionBoundary(_clip, pos))
        return 0;
    int idx = _clip->regionIndexAt(pos);
    if (idx <= 0)
        return 0;
    // Inside the clip the index names the region right of the cut, so the one to trim is its left
    // neighbour. At the clip's end there is no region to the right, and the index is used as it
    // is.
    if (pos < _clip->Length())
        idx -= 1;
    ClipRegion *rg = _clip->Region(idx);
    if (samples < 0) {
        // At least one sample of the region must remain: a region of 100 shrinks by 99 at most.
        samples = std::max<LocatorDiff>(samples, 1 - rg->Length());
    } else {
        // The region can grow only as far as its file reaches: a file of 10000 with the region
        // starting at 2000 and 3000 long leaves 5000. Without a file there is no room to grow.
        const int64_t room = rg->File() ? int64_t(rg->File()->Length()) - rg->FirstSample() - rg->Length() : 0;
        samples = LocatorDiff(std::min<int64_t>(samples, std::max<int64_t>(room, 0)));
    }
    CommandGroup grp(*CmdMgr(), tr("Linken Schnitt trimmen"));
    const int rc = trimRegionEnd(CmdMgr(), _clip, idx, samples);
    if (rc != 0)
        return rc;
    grp.end(false);
    emit DocLengthChanged(docLength());
    // Everything right of the cut moves by the trimmed amount, and shifting the view equally keeps
    // the cut at its place on the screen. The start is held at 0 or above.
    doSetXView(LocatorPos(std::max<int64_t>(int64_t(ViewStart()) + samples, 0)), ViewLength());
    emit doUpdate(true);
    return 0;
}

int ClipEditControl::trimRightRegion(LocatorPos pos, LocatorDiff samples)
{
    if (!_clip || !CmdMgr())
        return -945;
    // At the clip's end no region lies to the right of the boundary.
    if (!isRegionBoundary(_clip, pos) || pos >= _clip->Length())
        return 0;
    const int idx = _clip->regionIndexAt(pos);
    if (idx < 0)
        return 0;
    ClipRegion *rg = _clip->Region(idx);
    // The sign is the reverse of trimLeftRegion: a negative value lengthens the region towards the
    // start of its file, a positive one shortens it. With FirstSample 500 and length 100 the
    // limits are -500 and 99.
    if (samples < 0)
        samples = std::max<LocatorDiff>(samples, -rg->FirstSample());
    else
        samples = std::min<LocatorDiff>(samples, rg->Length() - 1);
    CommandGroup grp(*CmdMgr(), tr("Rechten Schnitt trimmen"));
    const int rc = trimRegionStart(CmdMgr(), _clip, idx, samples);
    if (rc != 0)
        return rc;
    grp.end(false);
    emit DocLengthChanged(docLength());
    // The view's start is not shifted here, since the material left of the cut keeps its length.
    doSetXView(ViewStart(), ViewLength());
    emit doUpdate(true);
    return 0;
}

// Callers run this before they use Region(idx) or the command manager, neither of which they check
// again.
int ClipEditControl::checkRegion(uint idx)
{
    if (!_clip || !CmdMgr())
        return -945;
    if (idx >= uint(_clip->RegionCount()))
        return -971;
    return 0;
}

// Requires a successful checkRegion beforehand. It opens its own group, so the change gets the
// given name.
int ClipEditControl::changeXFade(uint idx, const QString &group, const XFadeDoc &xf)
{
    CommandGroup grp(*CmdMgr(), group);
    RM_CHECK(SetRegionXFade(CmdMgr(), _clip, int(idx), xf, false));
    emit doUpdate(true);
    return grp.end(false);
}

int ClipEditControl::setXFadeCenter(uint idx, double x, double y)
{
    RM_CHECK(checkRegion(idx));
    const XFadeDoc &cur = _clip->Region(int(idx))->XFade();
    return changeXFade(idx, QStringLiteral("XFade Center verschieben"),
                       XFadeDoc(cur.LeftLength(), cur.RightLength(), cur.EqualPower(), y, x));
}

int ClipEditControl::setXFadeIn(uint idx, LocatorDiff len)
{
    RM_CHECK(checkRegion(idx));
    XFadeDoc xf(_clip->Region(int(idx))->XFade());
    // The "in" length is kept as the crossfade's right length; setXFadeOut changes the left one.
    // The other values come from the copy and stay as they were.
    xf.setRightLength(len);
    return changeXFade(idx, QStringLiteral("XFade In verschieben"), xf);
}

int ClipEditControl::setXFadeOut(uint idx, LocatorDiff len)
{
    RM_CHECK(checkRegion(idx));
    XFadeDoc xf(_clip->Region(int(idx))->XFade());
    xf.setLeftLength(len);
    return changeXFade(idx, QStringLiteral("XFade Out verschieben"), xf);
}

// Equal power is stored as a number, here only 1.0 or 0.0. Unlike the setters above, this one and
// setXFade open no group of their own.
int ClipEditControl::setXFadeEqualPower(uint idx, bool val)
{
    RM_CHECK(checkRegion(idx));
    XFadeDoc xf(_clip->Region(int(idx))->XFade());
    xf.setEqualPower(val ? 1.0 : 0.0);
    RM_CHECK(SetRegionXFade(CmdMgr(), _clip, int(idx), xf, false));
    emit doUpdate(true);
    return 0;
}

int ClipEditControl::setXFade(uint idx, const XFadeDoc &xf)
{
    RM_CHECK(checkRegion(idx));
    RM_CHECK(SetRegionXFade(CmdMgr(), _clip, int(idx), xf, false));
    emit doUpdate(true);
    return 0;
}

int ClipEditControl::clipInner()
{
    if (SelectionLength() <= 0)
        return -987;
    ErrorCode rc = 0;
    // The receiver reports its result through rc, so it has to run before emit returns; a queued
    // connection would come too late. With no receiver the result stays 0.
    emit addInnerClip(_clip, SelectionStart(), SelectionLength(), true, rc);
    return rc;
}
