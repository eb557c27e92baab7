#pragma once
// What the CD dialog asks of the editor: the settings, the merge questions, the project's
// CD title and command manager, the master effects, and the box's player for the preview.

#include "control/CdDialogSeam.h"

class MT;

class MTCdDialogHost : public ICdDialogHost {
public:
    explicit MTCdDialogHost(MT &mt) : _mt(mt) {}
    MTSettings *settings() override;
    IMergeController *mergeHost() override;
    CommandManager *arrangerCmdMgr() override;
    QString cdTitle() override;
    void setCdTitle(const QString &title) override;
    QWidget *mainWindow() override;
    ref_ptr<FXStackDoc> masterEffects() override;
    IFXModeSwitch *fxModeSwitch() override;
    int playState() override;
    int playRange(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length) override;
    void stopPlay() override;
    LocatorPos playPosition() override;

private:
    MT &_mt;
};
