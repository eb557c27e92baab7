// The clip pool controller's view of the main controller.

#include "app/host/ClipBoardHost.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "box/MTBoxControl.h"
#include "control/MergeTools.h"
#include "gui/CopyProgress.h"

namespace {

// Null when there is no box, no arranger, or an arranger of another class. Callers must test the
// result.
MTArrangerControl *arrangerOf(MT *mt)
{
    return dynamic_cast<MTArrangerControl *>(mt->BoxControl() ? mt->BoxControl()->arranger() : nullptr);
}

} // namespace

MTSettings &ClipBoardHost::settings()
{
    return *_mt->Settings();
}

CommandManager *ClipBoardHost::poolCmdMgr()
{
    return _mt->Doc() ? _mt->Doc()->ClipBoardCmdMgr() : nullptr;
}

CommandManager *ClipBoardHost::arrangerCmdMgr()
{
    return _mt->Doc() ? _mt->Doc()->ArrangerCmdMgr() : nullptr;
}

ref_ptr<ArrangerDoc> ClipBoardHost::arrangement()
{
    return _mt->Doc() ? _mt->Doc()->Arranger() : ref_ptr<ArrangerDoc>();
}

QString ClipBoardHost::projectDir()
{
    return _mt->Doc() ? _mt->Doc()->ProjectDir() : QString();
}

int ClipBoardHost::sampleRate()
{
    // 0 means that no document is open, so check it before dividing by the rate.
    return _mt->Doc() ? _mt->Doc()->SampleRate() : 0;
}

// Engine 1 is the one BoxHost watches and stops as the preview; changing the index here means
// changing it there too.
UIRealtimeEngineInterface *ClipBoardHost::previewPlayer()
{
    return _mt->Engine() ? _mt->Engine()->UIEngine(1) : nullptr;
}

void ClipBoardHost::setFXMode(int mode)
{
    if (IProjectEngine *engine = _mt->Engine())
        if (MTEngine *sound = engine->recordEngine())
            sound->setFXMode(mode);
}

QString ClipBoardHost::uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool)
{
    return _mt->uniqueName(title, roundBrackets, inArrangement, inPool);
}

// Without create, this returns null until someone has asked with create set. After that the same
// wrapper is returned for the life of this host, even if its dialog has been closed meanwhile; use
// isOpen() to learn about the dialog.
IClipPropertyWindow *ClipBoardHost::propertyWindow(bool create)
{
    if (!_properties && create)
        _properties = std::make_unique<ClipPropertyWindow>(_mt);
    return _properties.get();
}

QWidget *ClipBoardHost::boxForm()
{
    return _mt->centralWidget();
}

progressFileCallBack *ClipBoardHost::copyProgress()
{
    return _mt->copyProgress();
}

IMergeController *ClipBoardHost::mergeController()
{
    return _mt;
}

ClipRing *ClipBoardHost::clipRing()
{
    MTBoxControl *box = _mt->MTCtrl();
    return box ? &box->Ring() : nullptr;
}

void ClipBoardHost::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    _mt->uneditClip(clip);
}

// Needs both an arranger and a document and returns NO_OBJECT if either is missing. The deletion
// goes through the arranger controller, with the document's arrangement as its target.
int ClipBoardHost::deleteArrangementClips(const ClipDocList &clips)
{
    MTArrangerControl *arranger = arrangerOf(_mt);
    if (!arranger || !_mt->Doc())
        return rc::NO_OBJECT;
    return arranger->deleteClips(_mt->Doc()->Arranger(), clips);
}

void ClipBoardHost::selectInArrangement(const ClipDocList &clips, bool replace)
{
    MTArrangerControl *arranger = arrangerOf(_mt);
    if (!arranger)
        return;
    arranger->selectClips(clips, replace);
    // The view moves only when the selection is replaced; adding clips to a selection leaves the
    // zoom as it was.
    if (replace)
        arranger->zoomToClips(clips);
}

// Stops first and then starts with the same two flags. With arrangement true and pool false, both
// calls receive true and false in that order, so the pool's journal is not requested in either
// step. Without a document nothing happens.
void ClipBoardHost::restartJournals(bool arrangement, bool pool)
{
    MTDoc *doc = _mt->Doc().get();
    if (!doc)
        return;
    doc->stopLogging(arrangement, pool);
    doc->startLogging(false, arrangement, pool);
}

bool ClipBoardHost::dbAvailable()
{
    return _mt->dbAvailable();
}

// Uses the clip's own title and a MergeTools object that lives only for this call. A null clip is
// refused first because its title is read straight away.
int ClipBoardHost::exportClipToDB(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return rc::NO_OBJECT;
    MergeTools tools(_mt);
    return tools.mergeClip2DB(clip, clip->Title(), 0, -1);
}
