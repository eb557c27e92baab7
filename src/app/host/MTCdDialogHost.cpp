/*
 * Answers the CD dialog by passing its questions on to the main controller. The title, command
 * manager and master effects come from the open document, the play state and the preview from the
 * box. Where such an object does not exist, the getters give null, an empty title or 0, so the
 * dialog needs no checks of its own for a closed project.
 */
#include "app/host/MTCdDialogHost.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "box/MTBoxControl.h"
#include "app/engine/ProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"

MTSettings *MTCdDialogHost::settings()
{
    return _mt.Settings();
}

IMergeController *MTCdDialogHost::mergeHost()
{
    return &_mt;
}

CommandManager *MTCdDialogHost::arrangerCmdMgr()
{
    return _mt.Doc() ? _mt.Doc()->ArrangerCmdMgr() : nullptr;
}

QString MTCdDialogHost::cdTitle()
{
    return _mt.Doc() ? _mt.Doc()->CdrTitle() : QString();
}

void MTCdDialogHost::setCdTitle(const QString &title)
{
    if (_mt.Doc())
        _mt.Doc()->setCdrTitle(title);
}

QWidget *MTCdDialogHost::mainWindow()
{
    return &_mt;
}

ref_ptr<FXStackDoc> MTCdDialogHost::masterEffects()
{
    return _mt.Doc() ? _mt.Doc()->MasterFXStack() : nullptr;
}

IFXModeSwitch *MTCdDialogHost::fxModeSwitch()
{
    return _mt.Engine() ? _mt.Engine()->recordEngine() : nullptr;
}

int MTCdDialogHost::playState()
{
    return _mt.BoxControl() ? _mt.BoxControl()->playState() : 0;
}

int MTCdDialogHost::playRange(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length)
{
    // The preview is the box's own playback of its arrangement, so the arranger and the
    // clocks follow it and the transport keys stop it.
    MTBoxControl *box = _mt.MTCtrl();
    // The box plays just the arrangement it holds, so a different one is refused with NO_OBJECT
    // before playback is touched.
    if (!box || !arrangement || arrangement != box->Doc())
        return rc::NO_OBJECT;
    LoopSettings loop{0, start, length, start, length};
    return box->playArranger(start, loop);
}

void MTCdDialogHost::stopPlay()
{
    if (MTBoxControl *box = _mt.MTCtrl())
        (void)box->stop(false);
}

LocatorPos MTCdDialogHost::playPosition()
{
    // A result of 0 can mean the very start or that there is no box.
    return _mt.MTCtrl() ? _mt.MTCtrl()->playPosition() : 0;
}
