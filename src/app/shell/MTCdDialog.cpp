// "CD&R → CD erstellen": the CD dialog, made through its factory and bound to the project.

#include "app/host/MTCdDialogHost.h"

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "box/MTBoxControl.h"
#include "app/engine/ProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "basic/resultcodes.h"
#include "cd/MTCDRDialog.h"
#include "control/CdDialogSeam.h"
#include "control/ControllerInterfaces.h"

#include <QAction>
#include <QMenu>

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
    return _mt.MTCtrl() ? _mt.MTCtrl()->playPosition() : 0;
}

void MT::createCdDialogEntry()
{
    // The real dialog unless a test or tool installed its own.
    CdDialogFactory installed = setCdDialogFactory({});
    if (!installed)
        installed = [](ICdDialogHost &host, QWidget *parent) -> ICdDialog * {
            auto *dialog = new MTCDRDialog(host, parent);
            dialog->setWindowFlag(Qt::Window);
            return dialog;
        };
    setCdDialogFactory(installed);
    _cdHost = std::make_unique<MTCdDialogHost>(*this);
    // The box's key table puts "CD erstellen" into the menu itself.
    if (MTCtrl())
        return;
    QAction *action = cdrMenu->addAction(tr("CD erstellen"));
    action->setObjectName(QStringLiteral("cdrCreateAction"));
    connect(action, &QAction::triggered, this, &MT::openCDDialog);
}

ICdDialog *MT::ensureCdDialog()
{
    if (!_cdDialog && _cdHost) {
        _cdDialog = createCdDialog(*_cdHost, this);
        if (!_cdDialog)
            return nullptr;
        connect(_cdDialog->widget(), &QObject::destroyed, this, [this] { _cdDialog = nullptr; });
    }
    return _cdDialog;
}

void MT::openCDDialog()
{
    // The box binds the dialog to its arrangement and the arranger's locator.
    if (MTBoxControl *box = MTCtrl()) {
        box->openCDDialog();
        return;
    }
    if (ICdDialog *dialog = ensureCdDialog())
        dialog->openFor(_doc ? _doc->Arranger() : ref_ptr<ArrangerDoc>(), 0);
}

void MT::deleteCdDialog()
{
    if (_cdDialog) {
        QWidget *w = _cdDialog->widget();
        _cdDialog = nullptr;
        delete w;
    }
}
