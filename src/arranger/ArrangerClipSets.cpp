// The arranger's operations on its selected clips as a whole that reach beyond the
// arrangement: the clip mixer window opened on them, copies handed to the pool, the
// properties of the one selected clip and deleting the selection (into the pool when the
// settings say so).

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "control/IArrangerHost.h"
#include "control/IClipMixerHost.h"
#include "control/IMixdownTools.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"

namespace {

// The clip mixer's view of the arranger: the bound arrangement and its renders.
class MixerHost : public IClipMixerHost {
public:
    // Both objects are held by reference and must outlive this host.
    MixerHost(MTArrangerControl &control, IArrangerHost &host) : _control(control), _host(host) {}
    // Doc() is asked on each call instead of being stored, so the mixer gets the arrangement that
    // is bound at that moment.
    ref_ptr<ArrangerDoc> arrangement() override { return _control.Doc(); }
    CommandManager *arrangerCmdMgr() override { return _control.CmdMgr(); }
    const MTSettings &settings() override { return _host.settings(); }
    bool dbAvailable() override { return _control.dbButtons(); }
    IMergeController *mergeController() override { return nullptr; }
    ref_ptr<ArrangerDoc> createArrangementFromSelection(const ClipDocList &clips, LocatorPos &start,
                                                        LocatorPos &end) override
    {
        // The control takes start and end before the clips, the reverse of this interface's order.
        return _control.createArrangementFromSelection(start, end, clips);
    }
    int merge2DBArrangerSelection(ref_ptr<ArrangerDoc> a, LocatorPos start, LocatorDiff length) override
    {
        return _control.merge2DBArrangerSelection(a, start, length);
    }
    int merge2FileArrangerSelection(ref_ptr<ArrangerDoc> a, LocatorPos start, LocatorDiff length) override
    {
        return _control.merge2FileArrangerSelection(a, start, length);
    }
    int merge2TakeArrangerSelection(ref_ptr<ArrangerDoc> a, LocatorPos start, LocatorDiff length) override
    {
        return _control.merge2TakeArrangerSelection(a, start, length);
    }

private:
    MTArrangerControl &_control;
    IArrangerHost &_host;
};

} // namespace

// Deletes the clips as one undo step and then brings the mixer and the track view into line with
// the result. Each clip is also forgotten through the callback while deleteClips walks the list.
int MTArrangerControl::removeClips(const ref_ptr<ArrangerDoc> &arrangement, const ClipDocList &clips)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return rc::NO_OBJECT;
    const int r = arrangeractions::deleteClips(*mgr, *arrangement, clips,
                                               [this](const ref_ptr<ClipDoc> &clip) { forgetClipEverywhere(clip); });
    // Strips go only after a successful deletion; after a failure the group is rolled back and the
    // clips are still placed. The track view below is told in both cases.
    if (r == 0 && _mixer)
        _mixer->removeStrips(clips);
    if (_tracks)
        _tracks->forgetRemovedClips();
    return r;
}

// The arrangement argument is ignored, since the mixer asks its host for the bound one. An open
// mixer window is reused and gets the clips added.
int MTArrangerControl::mixClips(ref_ptr<ArrangerDoc>, const ClipDocList &clips)
{
    if (!_mixer) {
        if (!_host)
            return rc::NO_OBJECT;
        // The host is kept in a member because the mixer is given a reference to it. It is made
        // once and serves later mixer windows as well.
        if (!_mixerHost)
            _mixerHost = std::make_unique<MixerHost>(*this, *_host);
        _mixer = _host->createClipMixer(*_mixerHost, _box.data());
        if (!_mixer) {
            RM_LOG_FAILURE("_host->createClipMixer", rc::NO_OBJECT);
            return rc::NO_OBJECT;
        }
        _mixerObject = _mixer->windowObject();
        // When the window is destroyed, mixerDestroyed clears the pointers; otherwise the next
        // removeClips or mixClips would call into a deleted mixer.
        connect(_mixerObject.data(), &QObject::destroyed, this, &MTArrangerControl::mixerDestroyed);
    }
    _mixer->addStrips(clips);
    _mixer->showActive();
    return 0;
}

void MTArrangerControl::mixerDestroyed()
{
    // With _mixer null again, the next mixClips creates a new window.
    _mixer = nullptr;
    _mixerObject = nullptr;
}

int MTArrangerControl::copyClipsToClipboard(const ClipDocList &clips, bool newTime)
{
    IClipBoardControl *pool = _host ? _host->clipPool() : nullptr;
    if (!pool) {
        RM_LOG_FAILURE("_host->clipPool()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    RM_CHECK(arrangeractions::copyClipsToClipboard(*pool, clips, newTime));
    return 0;
}

int MTArrangerControl::editProperties()
{
    // Properties apply to exactly one clip, so an empty or multiple selection is refused before
    // at(0) is reached.
    if (!_tracks || _tracks->selectedClips().count() != 1)
        return rc::INVALID_ARGUMENT;
    return propertiesClip(_tracks->selectedClips().at(0));
}

int MTArrangerControl::moveSelectionToPool(const ClipDocList &selection)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr)
        return rc::NO_OBJECT;
    // The list is copied: deleting changes the view's selection.
    const ClipDocList clips = selection;
    // Opened before removeClips, so that the group made by deleteClips falls inside this one and
    // carries its name for the user.
    CommandGroup grp(*mgr, tr("Clips ins Clipboard verschieben"));
    RM_CHECK(removeClips(_doc, clips));
    // The list's references keep the removed clips alive until they are cloned here. Passing false
    // lets the copies keep the clips' creation times.
    RM_CHECK(copyClipsToClipboard(clips, false));
    return grp.end();
}

int MTArrangerControl::deleteSelected()
{
    if (!_doc)
        return rc::NO_OBJECT;
    // Nothing selected counts as success, whereas a missing arrangement is an error.
    if (!_tracks || _tracks->selectedClips().isEmpty())
        return 0;
    // A copy is needed for the plain removal as well, since removeClips still uses its list after
    // the view has begun to forget the clips.
    const ClipDocList clips = _tracks->selectedClips();
    // Without a host there are no settings to ask, and the clips are simply removed.
    if (_host && _host->settings().deleteMovesClip)
        return moveSelectionToPool(clips);
    return removeClips(_doc, clips);
}
