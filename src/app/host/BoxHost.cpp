/*
 * Gives the box controller access to the settings, engines, effect stacks, menus and dialogs of
 * the main controller. Calls are mostly plain forwarding, with null returned when the engine or
 * the document is missing. Preview control and the lookup of hot key menus and toolbars by title
 * hold the real decisions.
 */
#include "app/host/BoxHost.h"

#include "app/host/ArrangerHost.h"
#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"

MTSettings *BoxHost::settings()
{
    return _mt->Settings();
}

UIRealtimeEngineInterface *BoxHost::engine(int index)
{
    return _mt->Engine() ? _mt->Engine()->UIEngine(index) : nullptr;
}

void BoxHost::setFXMode(int mode)
{
    if (MTEngine *engine = _mt->Engine() ? _mt->Engine()->recordEngine() : nullptr)
        engine->setFXMode(mode);
}

// 0 selects the master stack, 1 the first cutter's, and any other value the second cutter's.
// MergeHost::fxStack counts differently: there the same stacks are 1, 2 and 3, so an index must
// not be carried from one to the other.
ref_ptr<FXStackDoc> BoxHost::fxStack(int which)
{
    const ref_ptr<MTDoc> &doc = _mt->Doc();
    if (!doc)
        return nullptr;
    return which == 0 ? doc->MasterFXStack() : which == 1 ? doc->Cutter1FXStack() : doc->Cutter2FXStack();
}

// The pool plays its previews on engine 1; while it runs, that engine plays.
bool BoxHost::previewRunning()
{
    UIRealtimeEngineInterface *preview = engine(1);
    return preview && preview->State() == 1;
}

void BoxHost::stopPreview()
{
    // Stops the engine only in state 1, the same test as previewRunning(), so calling this with no
    // preview running does nothing. The result of stop() is dropped on purpose.
    if (UIRealtimeEngineInterface *preview = engine(1); preview && preview->State() == 1)
        (void)preview->stop();
}

IArrangerHost *BoxHost::arrangerHost()
{
    return _mt->arrangerHost();
}

// With create false the answer may be null, and asking has no side effect of making the dialog.
ICdDialog *BoxHost::cdDialog(bool create)
{
    return create ? _mt->ensureCdDialog() : _mt->cdDialog();
}

// 0 and 1 name the two layout actions; other values give null.
QAction *BoxHost::layoutAction(int which)
{
    return which == 0 ? _mt->hideClipboardAction : which == 1 ? _mt->twoCutterViewAction : nullptr;
}

IClipBoardControl *BoxHost::clipBoard()
{
    return _mt->ClipBoardControl();
}

QWidget *BoxHost::actionOwner()
{
    return _mt;
}

// Titles must match exactly, ampersand included: "&Cutter" finds the cutter menu, while "Cutter"
// falls through to null. Changing a title here therefore breaks callers that pass the old text.
QMenu *BoxHost::hotKeyMenu(const QString &title)
{
    const struct {
        const char *title;
        QMenu *menu;
    } menus[] = {{"&Bearbeiten", _mt->editMenu}, {"&Cutter", _mt->cutterMenu}, {"&Arranger", _mt->arrangerMenu},
                 {"CD&R", _mt->cdrMenu},         {"An&sicht", _mt->viewMenu}};
    for (const auto &m : menus)
        if (title == QString::fromUtf8(m.title))
            return m.menu;
    return nullptr;
}

// These keys carry no ampersand, so the CD entry is "CDR" here but "CD&R" among the menus. Note
// that "Allgemein" leads to the marker toolbar.
QToolBar *BoxHost::hotKeyToolBar(const QString &title)
{
    const struct {
        const char *title;
        QToolBar *bar;
    } bars[] = {{"Edit", _mt->editToolbar},           {"Ansicht", _mt->viewToolbar},
                {"Arranger", _mt->arrangerToolbar},   {"Allgemein", _mt->markerToolbar},
                {"Selektion", _mt->selectionToolbar}, {"Cutter", _mt->cutterToolbar},
                {"CDR", _mt->cdrToolbar}};
    for (const auto &b : bars)
        if (title == QString::fromUtf8(b.title))
            return b.bar;
    return nullptr;
}

void BoxHost::focusNextTopLevel()
{
    _mt->focusNextWindow();
}

bool BoxHost::dbAvailable()
{
    return _mt->dbAvailable();
}

void BoxHost::clipProperties(const ref_ptr<ClipDoc> &clip)
{
    _mt->ClipProperties(clip);
}

void BoxHost::openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index)
{
    _mt->openMarkerDialog(owner, list, index);
}

void BoxHost::loadDefaultXFade()
{
    _mt->loadDefaultXFade();
}
