/*
 * Answers the arranger's requests by forwarding them to the main controller. The document, engine,
 * box and pool are looked up again at each call instead of being cached, so a project change needs
 * no update here, and a missing one turns into null, an empty list or a fallback code. Recording
 * runs in both directions: the arranger drives AppTrackRecording, which passes the calls to its
 * TrackRecorder, and that recorder calls back through ITrackRecorderHost for the engine, the pool
 * and unique names.
 */
#include "app/host/ArrangerHost.h"
#include "box/MTBoxControl.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/ProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/Recorder.h"
#include "app/engine/record/TrackRecorder.h"
#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/CdDialogSeam.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditControl.h"
#include "doc/track/TrackDoc.h"

namespace {

// The track recorder behind the arranger's view of it, with the main controller as its host.
class AppTrackRecording : public ITrackRecording, public ITrackRecorderHost {
public:
    // The recorder receives this object as its host while construction is still going on. _mt and
    // _host are declared before _recorder, so they are already set if its constructor calls back;
    // keep that member order.
    AppTrackRecording(MT *mt, ArrangerHost *host) : _mt(mt), _host(host), _recorder(this) {}

    int state() const override { return _recorder.State(); }
    int setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override { return _recorder.setArrangement(arrangement); }
    int setPosition(LocatorPos position) override { return _recorder.setPosition(position); }
    // True only when the track has a recorder and InputLevel returns 0. On false the levels should
    // not be read, since without a recorder they are left untouched. The caller supplies room for
    // four values.
    bool inputLevel(const TrackDoc *track, double levels[4]) override
    {
        Recorder *r = _recorder.recorderOf(track);
        return r && r->InputLevel(levels[0], levels[1], levels[2], levels[3]) == 0;
    }
    int prepareRecord() override { return _recorder.prepareRecord(); }
    int unprepareRecord() override { return _recorder.unprepareRecord(); }
    int startRecord(CommandManager *manager, LocatorPos playStart, LocatorPos loopStart, int loopLength,
                    const QString &folder, const QString &format) override
    {
        return _recorder.startRecord(manager, playStart, loopStart, loopLength, folder, format);
    }
    int stopRecord() override { return _recorder.stopRecord(); }

    // Null while there is no project engine.
    MTEngine *recordEngine() override { return _mt->Engine() ? _mt->Engine()->recordEngine() : nullptr; }
    int playerLoopMode() override
    {
        IPlayer *player = _mt->MTCtrl();
        return player ? player->LoopMode() : 0;
    }
    void setMinDocLength(LocatorPos length) override
    {
        // A missing box controller becomes a null pointer, and dynamic_cast of null is null again,
        // so one test covers a missing box, a missing arranger and an arranger of another class.
        if (auto *control = dynamic_cast<MTArrangerControl *>(_mt->BoxControl() ? _mt->BoxControl()->arranger() : nullptr))
            control->setMinDocLength(length);
    }
    // The unnamed second argument is ignored. The take flag moves from third place here to second
    // place in the pool's addClip, so take care when changing either signature.
    void addClip(const ref_ptr<const ClipDoc> &clip, bool, bool take) override
    {
        if (IClipBoardControl *pool = _mt->ClipBoardControl())
            pool->addClip(clip, take, false);
    }
    void addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        // The recorder's callback returns nothing, so a failure can only be logged here. That
        // includes NO_OBJECT when there is no pool.
        if (const int rc = _host->addTakesFromClip(clip); rc != 0)
            RM_LOG_FAILURE("IClipBoardControl::addTakesFromClip", rc);
    }
    int recordDelayCorrection() override { return _mt->Settings()->recordDelayCorrection; }
    // Turns on all three options, so recorded names use round brackets and are checked with both
    // the arrangement and the pool flag set.
    QString uniqueName(const QString &title) override { return _host->uniqueName(title, true, true, true); }

private:
    MT *_mt;
    ArrangerHost *_host;
    TrackRecorder _recorder;
};

} // namespace

// The drop pool gets a lookup function instead of a pointer, so the pool controller need not exist
// yet when this host is made.
ArrangerHost::ArrangerHost(MT *mt)
    : _mt(mt), _dropPool([mt] { return dynamic_cast<MTClipBoardControl *>(mt ? mt->ClipBoardControl() : nullptr); })
{
}

// Null tells the arranger that there is no pool to drop to. Otherwise the pointer leads to a
// member of this host and is valid only as long as the host.
IDropPool *ArrangerHost::dropPool()
{
    return _dropPool.available() ? &_dropPool : nullptr;
}

MTSettings &ArrangerHost::settings()
{
    return *_mt->Settings();
}

CommandManager *ArrangerHost::arrangerCmdMgr()
{
    return _mt->Doc() ? _mt->Doc()->ArrangerCmdMgr() : nullptr;
}

// Engine 0 serves the arranger; the pool's previews use engine 1, so the two are separate requests
// to UIEngine.
UIRealtimeEngineInterface *ArrangerHost::player()
{
    return _mt->Engine() ? _mt->Engine()->UIEngine(0) : nullptr;
}

bool ArrangerHost::tickDue(qint64 periodMs) const
{
    return _mt->tickDue(periodMs);
}

QStringList ArrangerHost::inputChannelNames(int flags)
{
    MTEngine *engine = _mt->Engine() ? _mt->Engine()->recordEngine() : nullptr;
    return engine ? engine->inputChannelNames(flags) : QStringList();
}

QStringList ArrangerHost::outputChannelNames(int flags)
{
    MTEngine *engine = _mt->Engine() ? _mt->Engine()->recordEngine() : nullptr;
    return engine ? engine->outputChannelNames(flags) : QStringList();
}

void ArrangerHost::openMarkerDialog(const ref_ptr<TextMarkerList> &list, int index)
{
    _mt->openMarkerDialog(nullptr, list, index);
}

void ArrangerHost::openRecordDialog()
{
    _mt->openRecordDialog();
}

QString ArrangerHost::uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool)
{
    return _mt->uniqueName(title, roundBrackets, inArrangement, inPool);
}

// Without a pool this reports NO_OBJECT, whereas updateClipProperties returns 0 in the same
// situation.
int ArrangerHost::addTakesFromClip(const ref_ptr<ClipDoc> &clip)
{
    IClipBoardControl *pool = _mt->ClipBoardControl();
    return pool ? pool->addTakesFromClip(clip) : rc::NO_OBJECT;
}

// The caller owns the result, but it keeps plain pointers to this host and the main controller, so
// it must be destroyed before either of them.
std::unique_ptr<ITrackRecording> ArrangerHost::createTrackRecorder()
{
    return std::make_unique<AppTrackRecording>(_mt, this);
}

ClipRing *ArrangerHost::clipRing()
{
    MTBoxControl *box = _mt->MTCtrl();
    return box ? &box->Ring() : nullptr;
}

IPlayer *ArrangerHost::boxPlayer()
{
    return _mt->MTCtrl();
}

void ArrangerHost::editClip(const ref_ptr<ClipDoc> &clip)
{
    if (MTBoxControl *box = _mt->MTCtrl())
        box->editClip(clip);
}

// The result is true whatever happens, because the main controller's call gives nothing to pass
// on.
bool ArrangerHost::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    _mt->uneditClip(clip);
    return true;
}

int ArrangerHost::clipProperties(const ref_ptr<ClipDoc> &clip)
{
    return _mt->ClipProperties(clip);
}

// No pool, or one of another class, counts as nothing to update and gives 0, not an error code.
int ArrangerHost::updateClipProperties(const ref_ptr<ClipDoc> &clip)
{
    auto *pool = dynamic_cast<MTClipBoardControl *>(_mt->ClipBoardControl());
    return pool ? pool->updateClipProperties(clip) : 0;
}

void ArrangerHost::syncCutterLocators(LocatorPos pos)
{
    if (MTBoxControl *box = _mt->MTCtrl())
        box->syncCutterLocators(pos);
}

bool ArrangerHost::dbAvailable()
{
    return _mt->dbAvailable();
}

// Returns the dialog only while its widget is visible; one that exists but is hidden counts as
// closed. It never creates one, unlike BoxHost::cdDialog(true).
ICdDialog *ArrangerHost::openCdDialog()
{
    ICdDialog *dialog = _mt->cdDialog();
    return dialog && dialog->widget() && dialog->widget()->isVisible() ? dialog : nullptr;
}

void ArrangerHost::setCutterSnapMarker(bool on)
{
    // The cutters snap to markers as the arranger does.
    MTBoxControl *box = _mt->MTCtrl();
    // Visits cutters 0 and 1. A null box ends the loop before its first pass, and a cutter that is
    // not an MTClipEditControl is skipped without stopping the other.
    for (int i = 0; box && i < 2; ++i)
        if (auto *cutter = dynamic_cast<MTClipEditControl *>(box->cutter(i)))
            cutter->snapMarkerChanged(on);
}
