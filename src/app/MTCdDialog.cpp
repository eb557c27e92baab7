// "CD&R → CD erstellen": the CD dialog, made through its factory and bound to the project.

#include "app/MT.h"
#include "app/MTDoc.h"
#include "box/MTBoxControl.h"
#include "app/ProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "basic/resultcodes.h"
#include "cd/MTCDRDialog.h"
#include "control/CdDialogSeam.h"
#include "control/ControllerInterfaces.h"

#include <QAction>
#include <QMenu>

namespace {

class MTCdDialogHost : public ICdDialogHost {
public:
    explicit MTCdDialogHost(MT &mt) : _mt(mt) {}
    MTSettings *settings() override { return _mt.Settings(); }
    IMergeController *mergeHost() override { return &_mt; }
    CommandManager *arrangerCmdMgr() override { return _mt.Doc() ? _mt.Doc()->ArrangerCmdMgr() : nullptr; }
    QString cdTitle() override { return _mt.Doc() ? _mt.Doc()->CdrTitle() : QString(); }
    void setCdTitle(const QString &title) override
    {
        if (_mt.Doc())
            _mt.Doc()->setCdrTitle(title);
    }
    QWidget *mainWindow() override { return &_mt; }
    ref_ptr<FXStackDoc> masterEffects() override { return _mt.Doc() ? _mt.Doc()->MasterFXStack() : nullptr; }
    IFXModeSwitch *fxModeSwitch() override { return _mt.Engine() ? _mt.Engine()->recordEngine() : nullptr; }
    int playState() override { return _mt.BoxControl() ? _mt.BoxControl()->playState() : 0; }
    // The preview is the box's own playback of its arrangement, so the arranger and the
    // clocks follow it and the transport keys stop it.
    int playRange(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length) override
    {
        MTBoxControl *box = _mt.MTCtrl();
        if (!box || !arrangement || arrangement != box->Doc())
            return rc::NO_OBJECT;
        LoopSettings loop{0, start, length, start, length};
        return box->playArranger(start, loop);
    }
    void stopPlay() override
    {
        if (MTBoxControl *box = _mt.MTCtrl())
            (void)box->stop(false);
    }
    LocatorPos playPosition() override { return _mt.MTCtrl() ? _mt.MTCtrl()->playPosition() : 0; }

private:
    MT &_mt;
};

} // namespace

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
