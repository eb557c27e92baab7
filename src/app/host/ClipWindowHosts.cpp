// The merge tools', the clip property window's view of the main controller.

#include "app/host/ClipWindowHosts.h"

#include "app/host/ClipBoardHost.h"
#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "cutter/ClipPropertyDialog.h"
#include "file/AudioFormat.h"
#include "recording/MTMergeTools.h"

IMergeController *MergeHost::mergeController()
{
    return _mt;
}

// Null without a project engine, so users of the merge host must be ready to work without an
// effect switch.
IFXModeSwitch *MergeHost::fxModeSwitch()
{
    IProjectEngine *engine = _mt->Engine();
    return engine ? engine->recordEngine() : nullptr;
}

// Modes 1, 2 and 3 select the master, first cutter and second cutter stacks. Any other mode, 0
// included, gives null, just as a missing document does.
ref_ptr<FXStackDoc> MergeHost::fxStack(int mode)
{
    const ref_ptr<MTDoc> &doc = _mt->Doc();
    if (!doc)
        return nullptr;
    switch (mode) {
    case 1:
        return doc->MasterFXStack();
    case 2:
        return doc->Cutter1FXStack();
    case 3:
        return doc->Cutter2FXStack();
    default:
        return nullptr;
    }
}

const MTSettings &MergeHost::settings()
{
    return *_mt->Settings();
}

MTSettings &ClipPropertyHost::settings()
{
    return *_mt->Settings();
}

ref_ptr<ArrangerDoc> ClipPropertyHost::arrangement()
{
    return _mt->Doc() ? _mt->Doc()->Arranger() : ref_ptr<ArrangerDoc>();
}

CommandManager *ClipPropertyHost::poolCmdMgr()
{
    return _mt->Doc() ? _mt->Doc()->ClipBoardCmdMgr() : nullptr;
}

QString ClipPropertyHost::projectDir()
{
    return _mt->Doc() ? _mt->Doc()->ProjectDir() : QString();
}

bool ClipPropertyHost::dbAvailable()
{
    return _mt->dbAvailable();
}

// The main controller takes separate arrangement and pool flags. Exactly one is set here: inPool
// true becomes (false, true), and false becomes (true, false), so one call never searches both
// places.
bool ClipPropertyHost::clipTitleUsed(const QString &title, bool inPool)
{
    return _mt->clipTitleUsed(title, !inPool, inPool);
}

// Goes through the pool controller because the copying is done there. NO_OBJECT also covers a pool
// controller of another class.
int ClipPropertyHost::copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip)
{
    auto *pool = dynamic_cast<MTClipBoardControl *>(_mt->ClipBoardControl());
    return pool ? pool->copyExternalAudioFiles(clip) : rc::NO_OBJECT;
}

// Asks for a file name and then merges the clip into that file. Null is refused first, since the
// clip's channels and length are needed for the question.
int ClipPropertyHost::mergeClip2File(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return rc::NO_OBJECT;
    MTMergeTools mt(_merge);
    int channels = MergeTools::CHANNELSELECTION_ALL;
    AudioFormat format = defaultAudioFormat();
    // Starts from the default format but takes the clip's channel count: a clip with 1 channel
    // sets format.channels to 1 whatever the default holds.
    format.channels = clip->Channels();
    const QString path = mt.askTakeFileName(clip->Channels(), channels, clip->Length(), format, 0);
    // With no file name nothing is written, and the 0 returned is not an error code.
    if (path.isEmpty())
        return 0;
    return mt.mergeClip(clip, 0, -1, channels, path, &format, true, true);
}

// Covers the clip from 0 to its full length and stores it under the given title, which may differ
// from the clip's own.
int ClipPropertyHost::mergeClip2DB(const ref_ptr<ClipDoc> &clip, const QString &title)
{
    if (!clip)
        return rc::NO_OBJECT;
    MTMergeTools mt(_merge);
    return mt.mergeClip2DB(clip, title, 0, clip->Length());
}

// The dialog may already have deleted itself. The QPointer is then null, and deleting null does
// nothing, so no second deletion can occur.
ClipPropertyWindow::~ClipPropertyWindow()
{
    // The window refers to the host held here: it must not outlive it.
    delete _dialog.data();
}

// The QPointer turns null when the dialog is destroyed, so the next call asks for a new one.
// Methods that must show or fill the window come through here; followClip() and isOpen() do not.
ClipPropertyDialog *ClipPropertyWindow::ensure()
{
    if (!_dialog)
        _dialog = ClipPropertyDialog::instance(_host, _mt);
    return _dialog;
}

void ClipPropertyWindow::setClip(const ref_ptr<ClipDoc> &clip, CommandManager *manager)
{
    // Handing over a clip makes the dialog if there is none. Callers who want to update only an
    // open window should ask isOpen() first.
    if (ClipPropertyDialog *d = ensure())
        d->setClip(clip, manager);
}

// A query never makes the window: without one the answer is simply false.
bool ClipPropertyWindow::followClip() const
{
    return _dialog && _dialog->followClip();
}

bool ClipPropertyWindow::isOpen() const
{
    return _dialog && _dialog->isOpen();
}

void ClipPropertyWindow::showAndFocusTitle()
{
    if (ClipPropertyDialog *d = ensure())
        d->showAndFocusTitle();
}
