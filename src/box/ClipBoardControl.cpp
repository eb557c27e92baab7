// The pool controller's binding, lookups, renaming, removal, preview, property window and
// colours. Importing, copying and merging audio live in ClipBoardControlImport.cpp.

#include "box/ClipBoardControl.h"
#include "basic/gui/QtColor.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "box/ClipList.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "engine/interface/EngineInterfaces.h"

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

namespace {
// The engine's state while nothing plays.
constexpr int kEngineStopped = 2;
// The one state in which timer() lets a preview run on; anything else ends it.
constexpr int kEnginePlaying = 1;
} // namespace

MTClipBoardControl::MTClipBoardControl(IClipBoardHost *host, QObject *parent) : QObject(parent), MTBoxControlBase(host)
{
}

MTClipBoardControl::~MTClipBoardControl()
{
    // Undoes the attach() of setDoc(), so the pool does not keep a destroyed observer.
    if (_doc)
        _doc->detach(this);
}

// The host's pool manager wins over _givenMgr, which counts only without a host. The result can be
// null, so removal and renaming test it before building a command.
CommandManager *MTClipBoardControl::CmdMgr() const
{
    if (_mt)
        return _mt->poolCmdMgr();
    return _givenMgr;
}

CommandManager *MTClipBoardControl::arrangerMgr() const
{
    // The qualified call is needed: a plain CmdMgr() here would find this class's own and give the
    // pool's manager.
    return MTBoxControlBase::CmdMgr();
}

CommandManager *MTClipBoardControl::CmdMgr(const ref_ptr<ClipDoc> &clip) const
{
    // Without a bound pool, notInPool() is true for any clip, so the arranger's manager is the
    // answer then too.
    return notInPool(clip) ? arrangerMgr() : CmdMgr();
}

UIRealtimeEngineInterface *MTClipBoardControl::Player() const
{
    return _mt ? _mt->previewPlayer() : nullptr;
}

QString MTClipBoardControl::projectDir() const
{
    return _mt ? _mt->projectDir() : QString();
}

int MTClipBoardControl::projectRate() const
{
    return _mt ? _mt->sampleRate() : 0;
}

// ---- binding ----

void MTClipBoardControl::setDoc(const ref_ptr<ClipBoardDoc> &pool)
{
    if (pool == _doc)
        return;
    // A preview of the old pool must not keep playing into the next project.
    if (_previewClip)
        playClip({});
    if (_doc)
        _doc->detach(this);
    _doc = pool;
    if (_doc)
        _doc->attach(this);
    else {
        _propertyClip = nullptr;
        _previewClip = nullptr;
    }
    // Queued removals were meant for the old pool; they are dropped here, not carried out.
    _delayedDeletes.clear();
}

int MTClipBoardControl::notify(ObservedSubject *, Event *)
{
    return 0;
}

bool MTClipBoardControl::notInPool(const ref_ptr<ClipDoc> &clip) const
{
    return !_doc || _doc->indexOf(clip.get()) < 0;
}

// ---- lookups ----

QString MTClipBoardControl::uniqueTitle(const QString &title) const
{
    // Without a host the title comes back unchanged, with no check for duplicates.
    if (!_mt)
        return title;
    // The host counts arrangement clips too when titles are to be unique program-wide.
    return _mt->uniqueName(title, true, false, true);
}

// Gives the index of the first clip whose title matches exactly, case included, or -1 for no match
// or no pool.
int MTClipBoardControl::findClipByTitle(const QString &title) const
{
    if (!_doc)
        return -1;
    for (int i = 0; i < _doc->ClipCount(); ++i)
        if (_doc->clipAt(i)->Title() == title)
            return i;
    return -1;
}

ref_ptr<ClipDoc> MTClipBoardControl::clipAt(int index) const
{
    if (!_doc || index < 0 || index >= _doc->ClipCount())
        return {};
    return _doc->clipAt(index);
}

ref_ptr<ClipDoc> MTClipBoardControl::findTakeByFile(const QString &file) const
{
    if (!_doc)
        return {};
    for (int i = 0; i < _doc->ClipCount(); ++i) {
        ref_ptr<ClipDoc> clip = _doc->clipAt(i);
        // The region count is tested before Region(0) is touched. File names are compared as plain
        // strings, so another spelling of the same path does not match.
        if (clip->isTake() && clip->RegionCount() == 1 && clip->Region(0)->Filename() == file)
            return clip;
    }
    return {};
}

// ---- the property window ----

int MTClipBoardControl::clipProperties(ref_ptr<ClipDoc> clip)
{
    IClipPropertyWindow *window = _mt ? _mt->propertyWindow(true) : nullptr;
    if (!window)
        return rc::NO_OBJECT;
    _propertyClip = clip;
    window->setClip(clip, CmdMgr(clip));
    window->showAndFocusTitle();
    return 0;
}

int MTClipBoardControl::updateClipProperties(ref_ptr<ClipDoc> clip)
{
    IClipPropertyWindow *window = _mt ? _mt->propertyWindow(false) : nullptr;
    // Having no open window that follows the clip is no error here, unlike in clipProperties(),
    // where a missing window gives NO_OBJECT.
    if (!window || !window->isOpen() || !window->followClip())
        return 0;
    _propertyClip = clip;
    window->setClip(clip, CmdMgr(clip));
    return 0;
}

// ---- removing and renaming ----

void MTClipBoardControl::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return;
    // Stopping through playClip() also clears _previewClip and tells the listeners through
    // playingClip.
    if (clip == _previewClip)
        playClip({});
    if (clip == _propertyClip)
        _propertyClip = nullptr;
}

int MTClipBoardControl::removeClipboardClip(const ref_ptr<ClipDoc> &clip)
{
    // A clip that is not in the pool counts as already removed and gives 0. So a clip queued twice
    // by delClipDelayed() does no harm: once the first removal has succeeded, the second ends
    // here.
    if (!_doc || !clip || _doc->indexOf(clip.get()) < 0)
        return 0;
    CommandManager *mgr = CmdMgr();
    if (!mgr)
        return rc::NO_OBJECT;
    // Preview and property clip are let go before the command runs; if it fails, they are not
    // restored.
    uneditClip(clip);
    const int result = mgr->executeCommand(new RemoveClipboardClipCommand(_doc, clip), true);
    if (result != 0)
        RM_LOG_FAILURE("executeCommand( new RemoveClipboardClipCommand( _doc, clip ) )", result);
    return result;
}

void MTClipBoardControl::delClipDelayed(ref_ptr<ClipDoc> clip)
{
    if (clip)
        _delayedDeletes.append(clip);
}

void MTClipBoardControl::processDelayedDeletes()
{
    // The count is read anew on each round, so clips queued during a removal are handled in the
    // same call. A removal that fails is logged and not queued again.
    while (_delayedDeletes.count() > 0) {
        // Taken off the queue first: a removal that reaches back here must not see it again.
        ref_ptr<ClipDoc> clip = _delayedDeletes.at(0);
        _delayedDeletes.removeAt(0);
        removeClipboardClip(clip);
    }
}

int MTClipBoardControl::setClipTitle(ref_ptr<ClipDoc> clip, const QString &title)
{
    if (!clip)
        return rc::NO_OBJECT;
    CommandManager *mgr = CmdMgr();
    if (!mgr)
        return rc::NO_OBJECT;
    // A take keeps the title exactly as given; other clips get one made unique by the host.
    const QString wanted = clip->isTake() ? title : uniqueTitle(title);
    const int result = mgr->executeCommand(new SetClipTitleCommand(clip, wanted), true);
    if (result != 0)
        RM_LOG_FAILURE("executeCommand( new SetClipTitleCommand( clip, title ) )", result);
    return result;
}

// ---- preview ----

int MTClipBoardControl::playClip(ref_ptr<ClipDoc> clip)
{
    UIRealtimeEngineInterface *player = Player();
    int result = 0;
    if (player) {
        if (player->State() != kEngineStopped)
            if (const int rc = player->stop()) {
                RM_LOG_FAILURE("Player()->stop()", rc);
                result = rc;
            }
        // A failed stop does not prevent this call, but its code stays in result and blocks the
        // start below. An error while setting an empty clip is ignored.
        if (const int rc = player->setClip(clip, 0); rc != 0 && clip) {
            RM_LOG_FAILURE("Player()->setClip( clip, 0 )", rc);
            result = rc;
        }
    } else if (clip) {
        result = rc::NO_ENGINE;
        RM_LOG_FAILURE("Player()", result);
    }
    // A player implies a host, since Player() returns null without one; that is why _mt is used
    // unchecked here.
    if (clip && player && result == 0) {
        _mt->setFXMode(0);
        int rc = player->setOuterRange(0, clip->Length());
        // Each step runs only if the one before returned 0, so rc keeps the first error.
        if (rc == 0)
            rc = player->setLoopMode(0);
        if (rc == 0)
            rc = player->setLocator(0);
        if (rc == 0 && player->State() == kEngineStopped)
            rc = player->start();
        if (rc != 0) {
            RM_LOG_FAILURE("Player()->start()", rc);
            result = rc;
        }
    }
    // A preview that did not start is not shown as playing.
    _previewClip = result == 0 ? clip : ref_ptr<ClipDoc>();
    // Sent on stopping and on failure as well, then with an empty clip, so listeners can reset
    // their display.
    emit playingClip(_previewClip);
    return result;
}

void MTClipBoardControl::timer()
{
    if (!_previewClip)
        return;
    UIRealtimeEngineInterface *player = Player();
    // The preview runs on while the locator is below the clip's length: with a length of 1000 it
    // continues at 999 and is ended at 1000. Ending it empties _previewClip, so the next call
    // returns at once.
    if (player && player->State() == kEnginePlaying && player->PlayLocator(0) < _previewClip->Length())
        return;
    playClip({});
}

// ---- colours ----

void MTClipBoardControl::applyColors(const ColorSettings &colors)
{
    QWidget *form = _mt ? _mt->boxForm() : nullptr;
    if (!form)
        return;
    // Widgets are found by type and object name; one that the form lacks is skipped.
    if (auto *list = form->findChild<ClipListView *>(QStringLiteral("clipBoard"))) {
        list->setClipColor(toQColor(colors.color(43)));
        list->setTakeColor(toQColor(colors.color(42)));
        list->setNotInCBColor(toQColor(colors.color(44)));
        list->setSelectedColor(toQColor(colors.color(45)));
        list->setMultiSelection(true);
    }
    // The buttons share their colour indices with the list above: 43 for clips, 42 for takes, 44
    // for clips not in the pool.
    const std::pair<const char *, int> buttons[] = {
        {"showClipsButton", 43}, {"showTakesButton", 42}, {"showArrClipsButton", 44}};
    for (const auto &[name, index] : buttons)
        if (auto *button = form->findChild<QAbstractButton *>(QLatin1String(name))) {
            // The button's own palette is copied and one role changed, so its other colours stay.
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, toQColor(colors.color(index)));
            button->setPalette(palette);
        }
}
