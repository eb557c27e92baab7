// The clip pool controller's view of the main controller.

#include "app/ClipBoardHost.h"

#include "app/MT.h"
#include "app/engine/MTEngine.h"
#include "gui/CopyProgress.h"

// Dereferences without a test, so it may be called only while MT holds its settings; the
// destructor of MT deletes them.
MTSettings &ClipBoardHost::settings()
{
    return *_mt->Settings();
}

// Looked up through the current project on each call, so a replaced project takes effect at once;
// null while none is open.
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

// 0 means that no project is open, so test the result before dividing by it.
int ClipBoardHost::sampleRate()
{
    return _mt->Doc() ? _mt->Doc()->SampleRate() : 0;
}

UIRealtimeEngineInterface *ClipBoardHost::previewPlayer()
{
    return _mt->Engine() ? _mt->Engine()->UIEngine(1) : nullptr;
}

// Without an engine or a record engine the mode is dropped, not kept for later.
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

// The first call with create set builds the window and later calls return that same one; until
// then the result is null. The host keeps ownership.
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
