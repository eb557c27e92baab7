#pragma once
// The CD dialog as the main controller and the box reach it: it lives in a folder above
// this one, so they create it through a factory installed at start-up and talk to it through
// ICdDialog; what the dialog needs of the application it asks of ICdDialogHost. GUI thread.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "VST/FXStackDoc.h"
#include "doc/track/ArrangerDoc.h"

#include <QString>

#include <functional>

class CommandManager;
class IFXModeSwitch;
class IMergeController;
class MTSettings;
class QWidget;

class ICdDialogHost {
public:
    virtual ~ICdDialogHost() = default;
    // Null when there are none (a tool without a settings file).
    virtual MTSettings *settings() = 0;
    // Answers the project directory, the export format questions and the bit rate.
    virtual IMergeController *mergeHost() = 0;
    virtual CommandManager *arrangerCmdMgr() = 0;
    // The project's CD title (the project name while none is stored).
    virtual QString cdTitle() = 0;
    virtual void setCdTitle(const QString &title) = 0;
    // Disabled while a render runs; null without a main window.
    virtual QWidget *mainWindow() = 0;
    // The project's master effect stack; null without a project.
    virtual ref_ptr<FXStackDoc> masterEffects() { return {}; }
    // The live engine's effect mode, which must not run the stack a render runs; null
    // without a sound output.
    virtual IFXModeSwitch *fxModeSwitch() { return nullptr; }
    // The master effect stack holds an active effect.
    virtual bool masterEffectsActive();
    // ---- the preview player: 1 while playing ----
    virtual int playState() { return 0; }
    // Plays the arrangement's range once; 0 or a result code.
    virtual int playRange(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length);
    virtual void stopPlay() {}
    virtual LocatorPos playPosition() { return 0; }
};

class ICdDialog {
public:
    virtual ~ICdDialog() = default;
    // Shows the dialog, binds the arrangement, brings it to the front and passes the locator.
    virtual void openFor(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos locator) = 0;
    // Empty when the project is detached.
    virtual void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) = 0;
    virtual void setLocator(LocatorPos pos) = 0;
    // One UI tick.
    virtual void timer() = 0;
    virtual QWidget *widget() = 0;
    // The track selected in the dialog: removed (Remove), one number higher (Up) or lower
    // (Down); the dialog's own result.
    enum TrackAction { Remove, Up, Down };
    virtual int selectedTrackAction(TrackAction action) = 0;
};

// Makes the dialog (owned by parent as a widget); null when none can be made.
using CdDialogFactory = std::function<ICdDialog *(ICdDialogHost &host, QWidget *parent)>;
// Installs the factory and returns the previous one.
CdDialogFactory setCdDialogFactory(CdDialogFactory factory);
// The dialog from the installed factory; null without one.
ICdDialog *createCdDialog(ICdDialogHost &host, QWidget *parent);
