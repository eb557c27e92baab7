// "CD&R → CD erstellen": the CD dialog, made through its factory and bound to the project.

#include "app/shell/MT.h"
#include "app/shell/window/MainWindowHosts.h"
#include "app/project/MTDoc.h"
#include "box/MTBoxControl.h"
#include "cd/MTCDRDialog.h"
#include "control/CdDialogSeam.h"

#include <QAction>
#include <QMenu>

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
    if (mainWindowHosts().cdDialog)
        _cdHost = mainWindowHosts().cdDialog(*this);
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
